/*
 * Checks in which order StateMachine runs Exit, Enter and Execute, and which state it reports as
 * current and previous. The states hold no data of their own and log into the Owner they are
 * handed, so one shared instance per class is enough. The Owner contains the machine, which lets a
 * state start another change from inside its own Enter.
 */
#include "game/core/entities/StateMachine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/core/entities/EntityMessage.h"

using QVR::Core::EntityMessage;
using QVR::Core::SingletonState;
using QVR::Core::State;
using QVR::Core::StateMachine;

namespace {

// Declared early because the states name Owner as a template argument, while their bodies need its
// members and so follow its definition.
struct Owner;

// Each state logs "<state>:<operation>" into its owner.
template <class Derived>
class LoggingState : public SingletonState<Derived, Owner> {
public:
    void Execute(Owner* owner) override;
    void Enter(Owner* owner) override;
    void Exit(Owner* owner) override;
};

class StateA : public LoggingState<StateA> {
public:
    // Read by the base class through Derived, so a state without this member does not compile once
    // its handlers are used.
    static constexpr const char* kName = "A";
};
class StateB : public LoggingState<StateB> {
public:
    static constexpr const char* kName = "B";
    // Accepts message 7 alone, so that a test can tell both answers apart.
    bool OnMessage(Owner*, const EntityMessage& message) override { return message.message == 7; }
};
// Its Enter moves straight on to A.
class StateRelay : public LoggingState<StateRelay> {
public:
    static constexpr const char* kName = "Relay";
    void Enter(Owner* owner) override;
};

struct Owner {
    // The machine gets the address of the object that contains it and hands it on to the states.
    Owner() : machine(this) {}
    StateMachine<Owner> machine;
    std::vector<std::string> log;
};

template <class Derived>
void LoggingState<Derived>::Execute(Owner* owner) {
    owner->log.push_back(std::string(Derived::kName) + ":execute");
}
template <class Derived>
void LoggingState<Derived>::Enter(Owner* owner) {
    owner->log.push_back(std::string(Derived::kName) + ":enter");
}
template <class Derived>
void LoggingState<Derived>::Exit(Owner* owner) {
    owner->log.push_back(std::string(Derived::kName) + ":exit");
}

void StateRelay::Enter(Owner* owner) {
    // Logs first: the nested change below runs to its end before this Enter returns.
    LoggingState<StateRelay>::Enter(owner);
    owner->machine.ChangeState(StateA::Instance());
}

using Log = std::vector<std::string>;

TEST(StateMachineTest, ChangesRunExitAndEnterInOrder) {
    Owner o;
    StateMachine<Owner>& m = o.machine;
    m.Update();  // no state: nothing runs
    // Without a current state a message counts as not handled.
    EXPECT_FALSE(m.HandleMessage(EntityMessage{}));

    m.ChangeState(StateA::Instance());
    EXPECT_EQ(o.log, (Log{"A:enter"}));
    EXPECT_EQ(m.GetPreviousState(), nullptr);
    // The first change leaves no previous state, and asking about one must cope with that.
    EXPECT_FALSE(m.WasInState(*StateA::Instance()));

    m.ChangeState(StateB::Instance());
    EXPECT_EQ(o.log, (Log{"A:enter", "A:exit", "B:enter"}));
    EXPECT_TRUE(m.WasInState(*StateA::Instance()));
    EXPECT_TRUE(m.IsInState(*StateB::Instance()));

    o.log.clear();
    // Changing to the current state is a full change: it exits, enters again and also becomes the
    // previous state.
    m.ChangeState(StateB::Instance());
    EXPECT_EQ(o.log, (Log{"B:exit", "B:enter"}));
    EXPECT_TRUE(m.WasInState(*StateB::Instance()));

    o.log.clear();
    m.Update();
    EXPECT_EQ(o.log, (Log{"B:execute"}));
    EntityMessage message;
    message.message = 7;
    // The answer comes from the current state's OnMessage, here true for 7 and false for 8.
    EXPECT_TRUE(m.HandleMessage(message));
    message.message = 8;
    EXPECT_FALSE(m.HandleMessage(message));
    // A null state is ignored and B stays current.
    m.ChangeState(nullptr);
    EXPECT_TRUE(m.IsInState(*StateB::Instance()));
}

TEST(StateMachineTest, ChangeInsideEnterLeavesTheNewerState) {
    Owner o;
    o.machine.ChangeState(StateB::Instance());
    o.log.clear();
    o.machine.ChangeState(StateRelay::Instance());
    // Relay is exited by the nested change while its Enter is still running. The outer change must
    // have set its state before calling Enter, or it would overwrite A with Relay on the way out.
    EXPECT_EQ(o.log, (Log{"B:exit", "Relay:enter", "Relay:exit", "A:enter"}));
    EXPECT_TRUE(o.machine.IsInState(*StateA::Instance()));
    EXPECT_TRUE(o.machine.WasInState(*StateRelay::Instance()));
}

TEST(StateMachineTest, IdentityIsTheDynamicType) {
    Owner o;
    StateA other;  // a second object of the class counts as the same state
    o.machine.ChangeState(StateA::Instance());
    EXPECT_TRUE(o.machine.IsInState(other));
    EXPECT_FALSE(o.machine.IsInState(*StateB::Instance()));
    // Seen through the base type the state must still be recognised as B, since the object's class
    // decides.
    const State<Owner>& asBase = *StateB::Instance();
    o.machine.ChangeState(StateB::Instance());
    EXPECT_TRUE(o.machine.IsInState(asBase));
    // Repeated calls return the same object.
    EXPECT_EQ(StateA::Instance(), StateA::Instance());
}

}  // namespace
