/*
 * Losing a heart switches a customer's noise on, and resetting her patience switches it off again.
 * While mActive is set, the looked-up sound is held in mSound and the disturbed customers are kept
 * in mNeighbours; a customer who moves is dropped from the disturbance. The two kinds at the end
 * differ only in the data and the noise they pass to the shared constructor.
 */
#include "game/spa/customers/CustomerDisturber.h"

#include "game/spa/customers/CustomerLevel.h"
#include "graphics/TAnimatedSprite.h"
#include "sound/TSound.h"

namespace QVR::Tovereld2 {

namespace {

constexpr uint8_t k0 = 1, k2 = 4;

const CustomerKindData kMother{"common/characters/mother/mother", "mother", "mother",
                               3, 0.03f, 0.75f, 1.0f, k0, 0, 0, 0};
const CustomerKindData kPregnantWoman{"common/characters/pregnantwoman/pregnant", "pregnant", "pregnant",
                                      2, 0.04f, 1.0f, 1.0f, k2, k0, 0, 0,
                                      CustomerKindData::RandomTaste::kNone, false, k0};

const CustomerDisturber::Noise kSnoring{"audio/sfx/core/core_snoring.ogg", ReminderEvent::kMotherSnores,
                                          ReminderEvent::kMotherCalmed, false};
const CustomerDisturber::Noise kCrying{"audio/sfx/core/core_crying.ogg", ReminderEvent::kMotherToBeCries,
                                         ReminderEvent::kMotherToBeCalmed, true};

}  // namespace

// Only a reference to the noise is kept, so it must outlive the customer, as the constants above
// do.
CustomerDisturber::CustomerDisturber(CustomerLevel& level, const CustomerKindData& data, const Noise& noise)
    : CustomerKind(level, data), mNoise(noise) {}

CustomerDisturber::~CustomerDisturber() {
    if (mSound) mSound->Stop();
}

void CustomerDisturber::RemoveHearts(int n) {
    Customer::RemoveHearts(n);
    // Further losses during the noise still cost hearts but do not start it twice.
    if (mActive) return;
    // The tutorial suppresses only the reminders; sound and disturbance go on.
    const bool report = !mLevel.IsTutorialRunning();
    if (report && mNoise.reportFirst) mLevel.TriggerReminder(mNoise.startReminder, this);
    mActive = true;
    PlayHeadAnimation("Stress");
    // Without the sound the noise still disturbs.
    if (auto sound = mLevel.GetSound(mNoise.sound)) mSound = sound->Play(true);
    for (Customer* other : mLevel.GetCustomers())
        if (other && other != this) Disturb(other);
    if (report && !mNoise.reportFirst) mLevel.TriggerReminder(mNoise.startReminder, this);
}

void CustomerDisturber::ResetPatience() {
    Customer::ResetPatience();
    if (!mActive) return;
    mActive = false;
    if (!mLevel.IsTutorialRunning()) mLevel.TriggerReminder(mNoise.stopReminder, this);
    UpdateMoodAnimation(true);
    // The sound may be missing even though the noise was active.
    if (mSound) {
        mSound->Stop();
        mSound.reset();
    }
    // Only the customers she disturbed: another disturber's share stays.
    for (Customer* other : mNeighbours) RemoveDisturbance(other);
    mNeighbours.clear();
}

void CustomerDisturber::OnCustomerMoved(Customer* other) {
    // While she is quiet there is nobody to release.
    if (other != this && mActive) Undisturb(other);
}

CustomerMother::CustomerMother(CustomerLevel& level) : CustomerDisturber(level, kMother, kSnoring) { Build(); }

CustomerPregnantWoman::CustomerPregnantWoman(CustomerLevel& level)
    : CustomerDisturber(level, kPregnantWoman, kCrying) {
    Build();
}

}  // namespace QVR::Tovereld2
