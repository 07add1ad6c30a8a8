/*
 * Checks immediate and delayed message delivery against a clock the tests set by hand. A delay of
 * 0 calls the receiver inside Send, while a longer one queues the message until a DispatchDue pass
 * finds its time in the past. Receivers write to a shared log, so its order is the delivery order.
 * Several cases send or remove messages from inside a handler, because the queue may change while
 * a pass is running over it.
 */
#include "game/core/entities/MessageDispatcher.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "base/TClock.h"
#include "game/core/entities/Entity.h"
#include "support/FakeTimer.h"

using QVR::Core::Entity;
using QVR::Core::EntityMessage;
using QVR::Core::MessageDispatcher;

namespace {

// Logs "<name>:<code>" for each message and answers `answer`; `onMessage`
// runs inside the handler.
class Receiver : public Entity {
public:
    Receiver(std::vector<std::string>* log, std::string name) : Entity(nullptr), mLog(log), mTag(std::move(name)) {}
    bool HandleMessage(const EntityMessage& m) override {
        // Logged and copied before onMessage runs, so that deliveries made inside it appear after
        // this one.
        mLog->push_back(mTag + ":" + std::to_string(m.message));
        last = m;
        if (onMessage) onMessage(m);
        return answer;
    }
    bool answer = true;
    EntityMessage last;
    std::function<void(const EntityMessage&)> onMessage;

private:
    std::vector<std::string>* mLog;
    std::string mTag;
};

using Log = std::vector<std::string>;

class DispatcherTest : public ::testing::Test {
protected:
    DispatcherTest() : dispatcher(&clock) {
        clock.Start();
        // Delays count from here: 500 is due at 1500.
        At(1000);
    }
    void At(int ms) { clock.SetTime(ms); }

    FakeTimer timer;
    // Declared before the dispatcher, which is given its address, so it is built earlier and
    // destroyed later.
    TClock clock;
    MessageDispatcher dispatcher;
    Log log;
    Receiver a{&log, "a"}, b{&log, "b"};
};

TEST_F(DispatcherTest, ImmediateSendAnswersForTheReceiver) {
    int sender = 0;
    // The sender serves as a plain address here, so a local int will do. The extra value needs
    // more than 32 bits.
    EXPECT_TRUE(dispatcher.Send(0, &sender, &a, 4, 12345678901LL));
    EXPECT_EQ(a.last.sender, &sender);
    EXPECT_EQ(a.last.receiver, &a);
    EXPECT_EQ(a.last.extra, 12345678901LL) << "extra holds a pointer-sized value";
    EXPECT_EQ(a.last.deliveryTime, 0u);
    a.answer = false;
    EXPECT_FALSE(dispatcher.Send(0, nullptr, &a, 5));
    EXPECT_FALSE(dispatcher.Send(0, &a, nullptr, 6));
    // A null receiver is refused for delayed messages as well, and nothing is queued.
    EXPECT_FALSE(dispatcher.Send(100, &a, nullptr, 6));
    EXPECT_EQ(dispatcher.GetQueuedCount(), 0u);
    EXPECT_EQ(log, (Log{"a:4", "a:5"}));
}

TEST_F(DispatcherTest, DueStrictlyAfterItsTime) {
    dispatcher.Send(500, nullptr, &a, 1);
    dispatcher.Send(500, nullptr, &b, 2);  // same time: same pass
    dispatcher.Send(600, nullptr, &a, 3);
    At(1500);
    // The time is exactly 1500, which is not yet late enough; one millisecond later both messages
    // go out in sending order.
    dispatcher.DispatchDue();
    EXPECT_TRUE(log.empty());
    At(1501);
    dispatcher.DispatchDue();
    EXPECT_EQ(log, (Log{"a:1", "b:2"}));
    // The stored time is absolute, 1000 + 500, not the delay.
    EXPECT_EQ(a.last.deliveryTime, 1500u);
    At(5000);
    dispatcher.DispatchDue();
    EXPECT_EQ(log, (Log{"a:1", "b:2", "a:3"}));
    EXPECT_EQ(dispatcher.GetQueuedCount(), 0u);
}

TEST_F(DispatcherTest, RemoveForDropsReceiverAndSenderMessages) {
    dispatcher.Send(10, &b, &a, 1);  // from b
    dispatcher.Send(10, &a, &b, 2);  // to b
    dispatcher.Send(10, nullptr, &a, 3);
    dispatcher.Send(10, &a, &a, 4);
    // Two things could match null, a missing sender or a missing receiver, but message 3 must
    // survive this call.
    dispatcher.RemoveFor(nullptr);
    EXPECT_EQ(dispatcher.GetQueuedCount(), 4u);
    // Drops message 1 for its sender and message 2 for its receiver.
    dispatcher.RemoveFor(&b);
    At(2000);
    dispatcher.DispatchDue();
    EXPECT_EQ(log, (Log{"a:3", "a:4"}));
}

TEST_F(DispatcherTest, WrappedSumIsDueAtTheNextPass) {
    At(-10);  // 2^32 - 10
    // 2^32 - 10 + 100 does not fit in 32 bits. Such a message gets delivery time 0, so it is due
    // at once instead of far in the future.
    dispatcher.Send(100, nullptr, &a, 1);
    dispatcher.Send(5, nullptr, &a, 2);  // 2^32 - 5: no wrap
    EXPECT_EQ(dispatcher.GetQueuedCount(), 2u);
    dispatcher.DispatchDue();
    EXPECT_EQ(log, (Log{"a:1"}));
    EXPECT_EQ(a.last.deliveryTime, 0u);
    // One past 2^32 - 5, the time of the second message.
    At(-4);
    dispatcher.DispatchDue();
    EXPECT_EQ(log, (Log{"a:1", "a:2"}));
}

TEST_F(DispatcherTest, ReentrantHandlersNeverLoseRepeatOrMisdeliver) {
    // a's first message: queues an earlier (wrapped) one, a later one, sends
    // one at once, and removes everything that names b.
    Receiver c(&log, "c");
    a.onMessage = [&](const EntityMessage& m) {
        // Messages 10 and 11 come back to this same handler and must not queue new ones.
        if (m.message != 1) return;
        clock.SetTime(-10);
        dispatcher.Send(100, &a, &a, 10);  // wraps: due next pass
        clock.SetTime(3000);
        dispatcher.Send(1, &a, &a, 11);
        dispatcher.Send(0, &a, &c, 12);
        dispatcher.RemoveFor(&b);
    };
    dispatcher.Send(100, nullptr, &a, 1);
    // Due at the same time as message 1, so it is already deliverable in the pass that removes it.
    dispatcher.Send(100, nullptr, &b, 2);  // removed by a's handler
    dispatcher.Send(200, &b, &a, 3);       // names b: removed
    dispatcher.Send(300, nullptr, &c, 4);
    // c's handler queues a message for itself and takes it back.
    c.onMessage = [&](const EntityMessage& m) {
        if (m.message != 4) return;
        // Queued and withdrawn within one handler, while its own message is still being delivered.
        dispatcher.Send(1, nullptr, &c, 99);
        dispatcher.RemoveFor(&c);
    };
    At(2000);
    dispatcher.DispatchDue();
    // Message 12 was sent with no delay and therefore arrives inside a's handler. Message 10 has
    // time 0 and would be due, but has to wait for the next pass.
    EXPECT_EQ(log, (Log{"a:1", "c:12", "c:4"})) << "nothing queued during the pass is delivered in it";
    At(5000);
    dispatcher.DispatchDue();
    EXPECT_EQ(log, (Log{"a:1", "c:12", "c:4", "a:10", "a:11"}));
    EXPECT_EQ(dispatcher.GetQueuedCount(), 0u);
}

TEST_F(DispatcherTest, DestructionDropsTheQueue) {
    {
        MessageDispatcher local(&clock);
        // Still queued when the dispatcher is destroyed; it must be dropped, not delivered.
        local.Send(1, nullptr, &a, 1);
    }
    MessageDispatcher clockless(nullptr);
    // Without a clock there is no time to compare with: the calls are harmless, and nothing is
    // delivered.
    clockless.Send(1, nullptr, &a, 2);
    clockless.DispatchDue();
    EXPECT_TRUE(log.empty());
}

}  // namespace
