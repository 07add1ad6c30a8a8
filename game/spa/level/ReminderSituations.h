#pragma once
// What the spa's reminders name, asked of the floor while their hints wait
// or show: a hint goes once its situation is over (a table given its jar or
// left by its customer, a register no longer calling, a mother calmed, a
// customer gone), not only at the report that cancels it.

#include "game/spa/level/BaseLevel.h"
#include "game/spa/reminders/ReminderEvents.h"

namespace QVR::Tovereld2 {

// Whether what the hint of a reminder event names still holds, for the
// entity that reported it. An entity no longer on the floor is never read:
// what it reported is over. Events that tell of a moment (a bad drop, a jar
// used up) hold until their hint has lived its time.
bool ReminderSituationHolds(const BaseLevel::Registry& floor, ReminderEvent event, const Core::Entity* entity);

}  // namespace QVR::Tovereld2
