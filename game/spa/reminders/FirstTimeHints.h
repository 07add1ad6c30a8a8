#pragma once
// Hints that teach a mechanic of the spa the first time a day meets it: a
// changing room out of robes, a mole at work, a caught mole filling an
// evidence icon, a customer wishing for the jacuzzi, a customer dropped on
// the changing room that cannot take her. Each shows at most once
// a day and one at a time, in a window of its own ("wndlesson.lua", placed
// by its script) that lives out its life time instead of closing at the
// player's next click, so that she can read it while she does what it says.
// The level decides which days teach and reports what the day meets.

#include <array>
#include <optional>
#include <vector>

#include "base/TString.h"

class TWindow;

namespace QVR::Tovereld2 {

class FirstTimeHints {
public:
    enum Lesson { kRobes, kMoles, kEvidence, kJacuzzi, kChangingRooms, kLessonCount };

    static constexpr const char* kWindowScript = "scripts/windows/wndlesson.lua";
    static constexpr const char* kWindowName = "WndLesson";

    // The string-table label of a lesson's text. The moles' names the
    // clicks that stop a mole: a text for one click, another for more,
    // which writes the count in place of "%1%".
    static const char* Label(Lesson lesson, int clicks = 0);

    // The day meets a mechanic (the moles' with the clicks that stop one):
    // its hint is due unless it has shown this day.
    void Meet(Lesson lesson, int clicks = 0);
    // What the hint is about has passed before it could show (the mole was
    // stopped, the room restocked while a panel was open): it is no longer
    // due, and the next time the day meets it, it is.
    void Withdraw(Lesson lesson);
    // Taught another way (the tutorial's pop-up says it): it is shown for
    // the day without a window of its own.
    void Taught(Lesson lesson);
    // Shows the hint met first among those due, unless a lesson window is
    // open. A script that makes no window counts as shown. A station's panel
    // stands where the hint stands: while one is open no hint shows, and
    // the one open gives way and comes back once the panel is done.
    void Update(bool panelOpen = false);

    // The day starts again (a retry): the open lesson window goes, nothing is
    // due and every lesson may show again.
    void Reset();

    bool IsShown(Lesson lesson) const { return mShown[lesson]; }
    bool IsDue(Lesson lesson) const;
    // The open lesson window in the top modal window, or null.
    static TWindow* FindWindow();

private:
    static void CloseWindow();

    struct Due {
        Lesson lesson;
        int clicks;
    };
    std::vector<Due> mDue;
    std::optional<Due> mOpen;
    std::array<bool, kLessonCount> mShown{};
};

}  // namespace QVR::Tovereld2
