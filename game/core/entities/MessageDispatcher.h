#pragma once
// Delivers entity messages at once, or queued until their time on the
// activity's clock has passed. Every activity owns one.

#include <cstddef>
#include <cstdint>
#include <map>

#include "game/core/entities/EntityMessage.h"

class TClock;

namespace QVR::Core {

class MessageDispatcher {
public:
    // The clock (not owned; null: the time stays 0) is the activity's.
    explicit MessageDispatcher(TClock* clock);
    // Queued messages are dropped undelivered.
    ~MessageDispatcher();
    MessageDispatcher(const MessageDispatcher&) = delete;
    MessageDispatcher& operator=(const MessageDispatcher&) = delete;

    // delay 0: the receiver's HandleMessage runs now and its answer is the
    // result. Otherwise the message is queued for now + delay (a sum past
    // 2^32 - 1 is due at the next DispatchDue) and the result is true. A
    // null receiver is ignored (false).
    bool Send(uint32_t delay, void* sender, Entity* receiver, int message, intptr_t extra = 0);
    // Delivers, earliest first, the messages queued before this call whose
    // time is strictly earlier than the clock's. Each leaves the queue before
    // its receiver sees it; what handlers queue waits for a later call.
    void DispatchDue();
    // Drops every queued message with `object` as receiver or sender.
    void RemoveFor(const void* object);

    std::size_t GetQueuedCount() const { return mQueue.size(); }

private:
    // Delivery time, then the order of sending.
    struct Key {
        uint32_t time;
        uint64_t sequence;
        bool operator<(const Key& o) const { return time != o.time ? time < o.time : sequence < o.sequence; }
    };

    uint32_t Now() const;

    TClock* mClock;
    std::map<Key, EntityMessage> mQueue;
    uint64_t mNextSequence = 0;
};

}  // namespace QVR::Core
