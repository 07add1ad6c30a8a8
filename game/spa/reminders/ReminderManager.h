#pragma once
// Hints outside the tutorial. Game code reports numbered reminder events
// with the entity they concern; a table of definitions decides per event
// either to count reports and show a hint once the count is reached, or to
// show a hint after a delay, again every delay, until a cancelling event is
// reported for the same entity. Hints open "scripts/windows/wndreminder.lua"
// in the top modal window; while that window is open no other hint shows.
//
// The spa level owns one for its life, the mixer minigame another; the
// newest manager answers the script function "DestroyReminderWindow".

#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>

#include "base/TString.h"
#include "game/spa/reminders/ReminderEvents.h"

class TClock;
class TLuaBindings;
class TWindow;

namespace QVR::Core {
class Entity;
}

namespace QVR::Tovereld2 {

// A row of the events' table with its text.
struct ReminderDefinition {
    TString text;
    // Above 0: a counting reminder shown on its repeatCount-th report; 0: timed.
    int32_t repeatCount = 0;
    ReminderEvent cancelEvent = ReminderEvent::kNone;
    // Seconds, timed reminders only.
    int32_t delay = 0;
};

struct PendingReminder {
    const Core::Entity* entity = nullptr;  // may be null
    ReminderEvent event = ReminderEvent::kNone;
    ReminderEvent cancelEvent = ReminderEvent::kNone;
    // Milliseconds of the owner's activity clock.
    uint32_t dueTime = 0;
};

struct ReminderCounter {
    ReminderEvent event = ReminderEvent::kNone;
    int32_t count = 0;
};

class ReminderManager {
public:
    static constexpr const char* kWindowScript = "scripts/windows/wndreminder.lua";
    static constexpr const char* kWindowName = "WndReminder";
    static constexpr const char* kTextName = "txtReminder";

    // The clock is the owner's activity clock (not owned; null: time 0).
    // Builds the definitions of kReminderRows with their texts from the
    // string table and binds "DestroyReminderWindow" in the GUI script to
    // this manager.
    explicit ReminderManager(TClock* clock);
    // The script function stops working.
    ~ReminderManager();
    ReminderManager(const ReminderManager&) = delete;
    ReminderManager& operator=(const ReminderManager&) = delete;

    // Reports an event: closes the open hint when the event cancels it,
    // cancels what it cancels for that entity, then counts it or schedules
    // its hint.
    void Trigger(ReminderEvent event, const Core::Entity* entity);
    // Whether what the hint of an event names still holds, for the entity
    // that reported it (or null). Without one every hint holds until its
    // cancel event.
    using Situation = std::function<bool(ReminderEvent event, const Core::Entity* entity)>;
    void SetSituation(Situation situation) { mSituation = std::move(situation); }
    // Once per frame with the owner's activity clock time: a hint whose
    // situation is over goes, open or pending; then the first due timed hint
    // shows, unless a hint window is open.
    void Update(uint32_t now);
    // Runs the hint window's script and puts the text in it; false when the
    // script made no window of the right name.
    bool ShowHint(const TString& text);
    // Closes an open hint window (the level does on every left press it
    // passes to its scene).
    void CloseReminderWindow();
    // "DestroyReminderWindow": the hint window's script closes it.
    void DestroyReminderWindow();
    // An open hint window in the top modal window, or null.
    static TWindow* FindReminderWindow();
    // A window of that name in the top modal window, or null.
    static TWindow* FindHintWindow(const char* name);
    // Runs a hint window's script in the top modal window and puts the text
    // into its "txtReminder"; the window of that name, or null when the
    // script made none.
    static TWindow* OpenHintWindow(const char* script, const char* name, const TString& text);

    const std::map<ReminderEvent, ReminderDefinition>& GetDefinitions() const { return mDefinitions; }
    const std::list<PendingReminder>& GetPending() const { return mPending; }
    // The counter under a cancel event, or null.
    const ReminderCounter* GetCounter(ReminderEvent cancelEvent) const;

private:
    uint32_t Now() const;
    void BindScriptFunctions();

    std::map<ReminderEvent, ReminderDefinition> mDefinitions;
    std::list<PendingReminder> mPending;
    std::map<ReminderEvent, ReminderCounter> mCounters;
    TClock* mClock;
    std::unique_ptr<TLuaBindings> mBindings;
    Situation mSituation;
    // The hint this manager showed last: its window (compared, never
    // used), the event that cancels it and its entity (null: any), the
    // event it was shown for and the entity that reported that.
    struct ShownHint {
        const TWindow* window = nullptr;
        ReminderEvent cancelEvent = ReminderEvent::kNone;
        const Core::Entity* entity = nullptr;
        ReminderEvent event = ReminderEvent::kNone;
        const Core::Entity* reporter = nullptr;
    } mShown;
};

}  // namespace QVR::Tovereld2
