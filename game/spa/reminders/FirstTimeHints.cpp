/*
 * Queues the day's lessons and shows them one at a time. Meet adds an entry to mDue or refreshes
 * the one waiting there; Update takes the front entry, marks it shown, opens its window and keeps
 * it in mOpen. Whether a lesson still shows is decided by looking for its window, so one closed
 * elsewhere is noticed at the next Update. Draw hides the window and skips the arrows while
 * another modal window covers them.
 */
#include "game/spa/reminders/FirstTimeHints.h"

#include <algorithm>

#include "fs/TStringTable.h"
#include "game/core/widgets/WindowHelpers.h"
#include "game/spa/reminders/ReminderManager.h"
#include "game/spa/windows/WndReminder.h"
#include "gui/TModalWindow.h"
#include "gui/TWindow.h"
#include "gui/TWindowManager.h"
#include "gui/WidgetServices.h"

namespace QVR::Tovereld2 {

namespace {

// The open lesson in whichever modal level it lies, covered or not.
TWindow* FindLessonAnywhere() {
    TWindowManager* wm = GetWindowManager();
    TWindow* root = wm ? wm->GetScreen() : nullptr;
    return root ? root->FindChild(FirstTimeHints::kWindowName, -1) : nullptr;
}

TString Text(const char* label, const std::vector<TString>& values) {
    const TStringTable* strings = WidgetStringTable();
    if (!strings) return TString();
    // A lesson with fewer than five values passes empty strings for the rest; values past the
    // fifth are not used.
    auto value = [&values](size_t i) { return i < values.size() ? values[i] : TString(); };
    return strings->GetString(label, value(0), value(1), value(2), value(3), value(4));
}

}  // namespace

const char* FirstTimeHints::Label(Lesson lesson, int form) {
    switch (lesson) {
    case kRobes: return "lesson_robes";
    case kMoles: return form > 1 ? "lesson_moles" : "lesson_moles_1";
    case kEvidence: return "lesson_evidence";
    case kJacuzzi: return form == kJacuzziCalled ? "lesson_jacuzzi_called" : "lesson_jacuzzi";
    case kChangingRooms: return "lesson_changing_rooms";
    case kGreen: return "lesson_green";
    case kLessonCount: break;
    }
    return "";
}

bool FirstTimeHints::IsDue(Lesson lesson) const {
    return std::any_of(mDue.begin(), mDue.end(), [lesson](const Due& due) { return due.lesson == lesson; });
}

void FirstTimeHints::Meet(Lesson lesson, int form) {
    // The form doubles as the first value: Meet(kMoles, 3) picks "lesson_moles" and passes it "3".
    Meet(lesson, Details{{TString::Format("%d", form)}, {}}, form);
}

void FirstTimeHints::Meet(Lesson lesson, Details details, int form) {
    if (lesson < 0 || lesson >= kLessonCount) return;
    // The queue is searched before mShown is asked, because a lesson that gave way waits here
    // although it is already marked shown. It keeps its place and takes the new label and details.
    const auto due = std::find_if(mDue.begin(), mDue.end(), [lesson](const Due& d) { return d.lesson == lesson; });
    if (due != mDue.end()) {
        due->label = Label(lesson, form);
        due->details = std::move(details);
        return;
    }
    if (mShown[lesson]) return;
    mDue.push_back(Due{lesson, Label(lesson, form), std::move(details)});
}

void FirstTimeHints::Withdraw(Lesson lesson) {
    const auto due = std::find_if(mDue.begin(), mDue.end(), [lesson](const Due& d) { return d.lesson == lesson; });
    if (due == mDue.end()) return;
    mDue.erase(due);
    // Also one that gave way to a panel, cut short: met anew, it shows whole.
    mShown[lesson] = false;
}

void FirstTimeHints::End(Lesson lesson) {
    // The open lesson is not in mDue, so this leaves its shown mark alone; only a waiting one has
    // its mark cleared.
    Withdraw(lesson);
    if (!mOpen || mOpen->lesson != lesson) return;
    CloseWindow();
    mOpen.reset();
    mArrows.Clear();
}

void FirstTimeHints::Reset() {
    CloseWindow();
    mDue.clear();
    mOpen.reset();
    mShown.fill(false);
    mArrows.Clear();
}

void FirstTimeHints::CloseWindow() {
    TWindow* window = FindWindow();
    if (!window) return;
    Core::DestroyWindowLater(window);
}

void FirstTimeHints::Taught(Lesson lesson) {
    if (lesson < 0 || lesson >= kLessonCount) return;
    // Unlike Withdraw, this leaves the lesson marked shown, so a later Meet does not queue it
    // again.
    mDue.erase(std::remove_if(mDue.begin(), mDue.end(), [lesson](const Due& d) { return d.lesson == lesson; }),
               mDue.end());
    mShown[lesson] = true;
}

TWindow* FirstTimeHints::FindWindow() { return ReminderManager::FindHintWindow(kWindowName); }

bool FirstTimeHints::IsAboutTheFloor(Lesson lesson) { return lesson != kGreen && lesson != kEvidence; }

bool FirstTimeHints::GivesWayToTheFloor() const {
    return mOpen && !IsAboutTheFloor(mOpen->lesson) &&
           std::any_of(mDue.begin(), mDue.end(), [](const Due& d) { return IsAboutTheFloor(d.lesson); });
}

void FirstTimeHints::Update(bool held) {
    if (held) {
        // A lesson goes back to the front of the queue only if its window is still found; one the
        // player has closed is dropped instead.
        if (FindWindow()) {
            CloseWindow();
            if (mOpen) mDue.insert(mDue.begin(), *mOpen);
        }
        mOpen.reset();
        mArrows.Clear();
        return;
    }
    if (FindWindow()) {
        if (!GivesWayToTheFloor()) {
            mArrows.Update();
            return;
        }
        // What the floor shows now comes first; the day's own lesson comes
        // back whole after it.
        CloseWindow();
        // GivesWayToTheFloor was true, so this search finds an entry and mOpen holds a value; both
        // are dereferenced without another check.
        const auto at = std::find_if(mDue.begin(), mDue.end(), [](const Due& d) { return IsAboutTheFloor(d.lesson); });
        Due floor = std::move(*at);
        mDue.erase(at);
        // The second insert lands ahead of the first. With kGreen open and kEvidence, kMoles
        // waiting, the queue becomes kMoles, kGreen, kEvidence.
        mDue.insert(mDue.begin(), *mOpen);
        mDue.insert(mDue.begin(), std::move(floor));
    }
    // The open one was closed by the player, or gave way.
    mOpen.reset();
    mArrows.Clear();
    if (mDue.empty()) return;
    Due due = std::move(mDue.front());
    mDue.erase(mDue.begin());
    // Set before the window is tried: otherwise, after a script that makes none, each further Meet
    // would queue the lesson again.
    mShown[due.lesson] = true;
    if (!ReminderManager::OpenHintWindow(kWindowScript, kWindowName, Text(due.label, due.details.values))) return;
    // The arrow points are read before due is moved into mOpen, which takes its vectors away.
    for (const TVec2& point : due.details.arrows) mArrows.Add(TVec3(point.x, point.y, 0));
    mOpen = std::move(due);
}

void FirstTimeHints::Draw() {
    TWindow* window = FindLessonAnywhere();
    if (!window) return;
    TWindowManager* wm = GetWindowManager();
    const bool covered = !wm || window->GetModalParent() != wm->GetTopModal();
    const uint32_t flags = window->GetFlags();
    // Only the visible bit changes, and the flags are written back only when they differ.
    const uint32_t wanted = covered ? flags & ~TWindow::kVisible : flags | TWindow::kVisible;
    if (wanted != flags) window->SetFlags(wanted);
    // Uncovered, it comes back as it came first: not under the click that
    // took the cover away.
    if (covered && window->IsKindOf(&WndReminder::kClass)) static_cast<WndReminder*>(window)->Unseen();
    if (!covered) mArrows.Draw();
}

}  // namespace QVR::Tovereld2
