#pragma once
// Hints that teach a mechanic of the spa the first time a day meets it: a
// customer who needs a robe at a changing room out of them, a mole at work,
// a caught mole filling an evidence icon, a customer wishing for the
// jacuzzi, a customer dropped on the changing room that cannot take her,
// the first day with a green target. Each shows at most once a day and one
// at a time, in a window of its own ("wndlesson.lua", placed by its script
// clear of the customers' wish bubbles) that stays until the player closes
// it with a click on it or what it names is over, and not at her clicks in
// the spa, so that she can read it while she does what it says. A lesson
// about the floor does not wait behind the day's own (its goals): that one
// gives way and comes back after it. A lesson may point at what it names
// with arrows while it shows. The level decides which days teach and
// reports what the day meets.

#include <array>
#include <optional>
#include <vector>

#include "base/TMath.h"
#include "base/TString.h"
#include "game/core/activities/TutorialArrows.h"

class TWindow;

namespace QVR::Tovereld2 {

class FirstTimeHints {
public:
    enum Lesson { kRobes, kMoles, kEvidence, kJacuzzi, kChangingRooms, kGreen, kLessonCount };

    static constexpr const char* kWindowScript = "scripts/windows/wndlesson.lua";
    static constexpr const char* kWindowName = "WndLesson";

    // What a lesson says of the day: the values its text writes in place of
    // "%1%", "%2%" and on, and the points (the level's units) its arrows
    // point at while it shows.
    struct Details {
        std::vector<TString> values;
        std::vector<TVec2> arrows;
    };

    // The jacuzzi's words once no jacuzzi waits for the janitor's call: it
    // is filled or he is on his way.
    static constexpr int kJacuzziCalled = 1;

    // The string-table label of a lesson's text, in the form the day meets.
    // The moles' form is the clicks that stop a mole: a text for one click,
    // another for more, which writes the count in place of "%1%". The
    // jacuzzi's asks for the janitor only in form 0, while it waits for him.
    static const char* Label(Lesson lesson, int form = 0);

    // The day meets a mechanic in a form (see Label): its hint is due unless
    // it has shown this day. Met again while it waits, it speaks of what the
    // day meets now (the mole at work then, the jacuzzi filled meanwhile).
    void Meet(Lesson lesson, int form = 0);
    void Meet(Lesson lesson, Details details, int form = 0);
    // What the hint is about has passed before it could show (the room
    // restocked while a panel was open): it is no longer due, and the next
    // time the day meets it, it is.
    void Withdraw(Lesson lesson);
    // What the hint is about is over (the room called or restocked, the
    // bather in the jacuzzi, the mole it points at stopped or gone): one
    // waiting is withdrawn, the one open goes at once, arrows and all, and
    // stays shown for the day.
    void End(Lesson lesson);
    // Taught another way (the tutorial's pop-up says it): it is shown for
    // the day without a window of its own.
    void Taught(Lesson lesson);
    // Shows the hint met first among those due, unless a lesson window is
    // open, and steps the arrows of the one open. A script that makes no
    // window counts as shown. The one open goes for good once the player
    // has closed it. While another window stands over the floor
    // (a station's panel, a reminder) no hint shows, and the one open gives
    // way and comes back whole once that window is gone.
    void Update(bool held = false);
    // Draws the open lesson's arrows. Under a window over the game (the
    // closing notice, the pause, the results) the open lesson waits unseen:
    // the game stands still under it, and it shows again once uncovered.
    void Draw();

    // The day starts again (a retry): the open lesson window goes, nothing is
    // due and every lesson may show again.
    void Reset();

    bool IsShown(Lesson lesson) const { return mShown[lesson]; }
    bool IsDue(Lesson lesson) const;
    // Its window is on screen (not waiting, not closed).
    bool IsOpen(Lesson lesson) const { return mOpen && mOpen->lesson == lesson; }
    // The open lesson window in the top modal window, or null.
    static TWindow* FindWindow();
    const Core::TutorialArrows& GetArrows() const { return mArrows; }

private:
    static void CloseWindow();
    // Lessons about what stands on the floor now (a room out of robes, a
    // mole at work, a bath wished for, the wrong room) end once it is over;
    // the day's own (its goals, the evidence icons) stay until closed.
    static bool IsAboutTheFloor(Lesson lesson);
    // The open lesson is the day's own and one about the floor is due.
    bool GivesWayToTheFloor() const;

    struct Due {
        Lesson lesson;
        const char* label;
        Details details;
    };
    std::vector<Due> mDue;
    std::optional<Due> mOpen;
    std::array<bool, kLessonCount> mShown{};
    Core::TutorialArrows mArrows;
};

}  // namespace QVR::Tovereld2
