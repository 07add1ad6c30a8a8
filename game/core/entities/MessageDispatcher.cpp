/*
 * Keeps delayed messages in a map sorted by due time, then by sending order, so equal times go out
 * first sent, first delivered. Send bypasses the map when there is no delay; the rest waits for
 * DispatchDue. Records hold raw pointers, so RemoveFor must run before a queued receiver is
 * deleted.
 */
#include "game/core/entities/MessageDispatcher.h"

#include "base/TClock.h"
#include "game/core/entities/Entity.h"

namespace QVR::Core {

MessageDispatcher::MessageDispatcher(TClock* clock) : mClock(clock) {}

MessageDispatcher::~MessageDispatcher() = default;

uint32_t MessageDispatcher::Now() const { return mClock ? static_cast<uint32_t>(mClock->GetTime()) : 0u; }

bool MessageDispatcher::Send(uint32_t delay, void* sender, Entity* receiver, int message, intptr_t extra) {
    if (!receiver) return false;
    EntityMessage record;
    record.message = message;
    record.extra = extra;
    record.sender = sender;
    record.receiver = receiver;
    if (delay == 0) return receiver->HandleMessage(record);

    const uint32_t now = Now();
    const uint32_t due = now + delay;
    // With now 4294967290 and delay 10 the sum wraps to 4, below now, so the key time becomes 0.
    record.deliveryTime = due < now ? 0u : due;
    mQueue.emplace(Key{record.deliveryTime, mNextSequence++}, record);
    return true;
}

void MessageDispatcher::DispatchDue() {
    const uint32_t now = Now();
    const uint64_t passEnd = mNextSequence;
    for (;;) {
        // Handlers may add, remove or queue earlier messages: look again from
        // the front each time, passing over what was queued during this pass.
        auto it = mQueue.begin();
        while (it != mQueue.end() && it->first.time < now && it->first.sequence >= passEnd) ++it;
        if (it == mQueue.end() || !(it->first.time < now)) return;
        // Copied because erase destroys the map's record, and the handler may itself change the
        // queue.
        const EntityMessage record = it->second;
        mQueue.erase(it);
        record.receiver->HandleMessage(record);
    }
}

void MessageDispatcher::RemoveFor(const void* object) {
    if (!object) return;
    for (auto it = mQueue.begin(); it != mQueue.end();) {
        if (it->second.receiver == object || it->second.sender == object) it = mQueue.erase(it);
        else ++it;
    }
}

}  // namespace QVR::Core
