#pragma once
// The reminder events and their hints, named once. Game code reports an
// event by its name, and a report, a cancel and a hint meet by the name: the
// numbers are stored and scripted nowhere, and only order the manager's
// maps. The table says per event whether its hint counts reports or waits a
// delay, which event cancels it, and its text.

#include <cstdint>

namespace QVR::Tovereld2 {

enum class ReminderEvent : int32_t {
    kNone = -1,              // no event: nothing reported, no hint shown
    kBadDrop = 0,            // a customer dropped where she cannot be seated
    kSeated = 1,             // a customer seated by a drop
    kTableWaitsForJar = 2,   // a treatment table waits for its jar
    kTableGivenJar = 3,      // ... given it, or its wait cancelled
    kStonesWaitForPot = 4,   // a stone massage waits for its pot
    kStonesGivenPot = 5,     // ... given it, or its wait cancelled
    kNoPlaceToPay = 6,       // a customer waiting to pay finds no place
    kPlaceToPay = 7,         // ... gets one
    kJacuzziNotReady = 8,    // a customer dropped on a jacuzzi not set up
    kJacuzziReady = 9,
    kMotherSnores = 10,      // a mother starts to snore
    kMotherCalmed = 11,      // ... her patience is reset
    kMotherToBeCries = 12,   // a pregnant woman starts to cry
    kMotherToBeCalmed = 13,  // ... her patience is reset
    kTreatmentDisliked = 14,
    kTreatmentLiked = 15,
    kWrongStones = 16,
    kRightStones = 17,
    kTableNotReady = 18,     // a customer dropped on a table not set up
    kTableReady = 19,
    kRoomOutOfRobes = 20,    // a customer dropped on a room without robes
    kRoomRestocked = 21,
    kRegisterCalls = 22,     // the cash register starts calling
    kPaymentEnds = 23,
    kJarUsedUp = 24,
    kIncenseBurntOut = 25,
    // The mixer's.
    kMixTurnedBlack = 26,
    kMixWorked = 27,
    kWrongSlot = 28,
    kRightSlot = 29,
    kSpoonfulOffered = 30,   // a spoonful waits to be dropped into a jar
    kSpoonfulUsed = 31,
    kColourMixed = 32,       // a mixed colour waits to go onto a wheel
    kColourUsed = 33,
};

struct ReminderRow {
    ReminderEvent event;
    // Above 0: a counting reminder shown on its repeatCount-th report; 0: timed.
    int32_t repeatCount;
    ReminderEvent cancelEvent;
    // Seconds, timed reminders only.
    int32_t delay;
    const char* label;
};

// Events not listed only cancel.
inline constexpr ReminderRow kReminderRows[] = {
    {ReminderEvent::kBadDrop, 3, ReminderEvent::kSeated, 0, "reminder_warning_1"},
    {ReminderEvent::kTableWaitsForJar, 0, ReminderEvent::kTableGivenJar, 5, "reminder_warning_2"},
    {ReminderEvent::kStonesWaitForPot, 0, ReminderEvent::kStonesGivenPot, 5, "reminder_warning_13"},
    {ReminderEvent::kNoPlaceToPay, 0, ReminderEvent::kPlaceToPay, 10, "reminder_warning_3"},
    {ReminderEvent::kJacuzziNotReady, 3, ReminderEvent::kJacuzziReady, 0, "reminder_warning_4"},
    {ReminderEvent::kMotherSnores, 0, ReminderEvent::kMotherCalmed, 10, "reminder_warning_5"},
    {ReminderEvent::kMotherToBeCries, 0, ReminderEvent::kMotherToBeCalmed, 10, "reminder_warning_6"},
    {ReminderEvent::kTreatmentDisliked, 5, ReminderEvent::kTreatmentLiked, 0, "reminder_warning_7"},
    {ReminderEvent::kWrongStones, 5, ReminderEvent::kRightStones, 0, "reminder_warning_14"},
    {ReminderEvent::kTableNotReady, 3, ReminderEvent::kTableReady, 0, "reminder_warning_8"},
    {ReminderEvent::kRoomOutOfRobes, 3, ReminderEvent::kRoomRestocked, 0, "reminder_warning_9"},
    {ReminderEvent::kRegisterCalls, 0, ReminderEvent::kPaymentEnds, 10, "reminder_warning_11"},
    // Cancels itself first: shown on every report.
    {ReminderEvent::kJarUsedUp, 1, ReminderEvent::kJarUsedUp, 0, "reminder_warning_10"},
    // Reported once, as the last incense burns out; nothing in the day
    // brings incense back (a balloon flight does), so no event of its own
    // could cancel it. It borrows the register's payment end: an open hint
    // goes when a customer pays, as it goes by itself after its time.
    {ReminderEvent::kIncenseBurntOut, 1, ReminderEvent::kPaymentEnds, 0, "reminder_warning_12"},
    {ReminderEvent::kMixTurnedBlack, 3, ReminderEvent::kMixWorked, 0, "reminder_mixer_5"},
    {ReminderEvent::kWrongSlot, 3, ReminderEvent::kRightSlot, 0, "reminder_mixer_6"},
    {ReminderEvent::kSpoonfulOffered, 0, ReminderEvent::kSpoonfulUsed, 10, "reminder_mixer_2"},
    {ReminderEvent::kColourMixed, 0, ReminderEvent::kColourUsed, 10, "reminder_mixer_4"},
};

}  // namespace QVR::Tovereld2
