#include "game/spa/reminders/FirstTimeHints.h"

#include <algorithm>

#include "fs/TStringTable.h"
#include "game/spa/reminders/ReminderManager.h"
#include "gui/TWindow.h"
#include "gui/TWindowManager.h"
#include "gui/WidgetServices.h"

namespace QVR::Tovereld2 {

const char* FirstTimeHints::Label(Lesson lesson, int clicks) {
    switch (lesson) {
    case kRobes: return "lesson_robes";
    case kMoles: return clicks > 1 ? "lesson_moles" : "lesson_moles_1";
    case kEvidence: return "lesson_evidence";
    case kJacuzzi: return "lesson_jacuzzi";
    case kChangingRooms: return "lesson_changing_rooms";
    case kLessonCount: break;
    }
    return "";
}

bool FirstTimeHints::IsDue(Lesson lesson) const {
    return std::any_of(mDue.begin(), mDue.end(), [lesson](const Due& due) { return due.lesson == lesson; });
}

void FirstTimeHints::Meet(Lesson lesson, int clicks) {
    if (lesson < 0 || lesson >= kLessonCount || mShown[lesson] || IsDue(lesson)) return;
    mDue.push_back(Due{lesson, clicks});
}

void FirstTimeHints::Withdraw(Lesson lesson) {
    const auto due = std::find_if(mDue.begin(), mDue.end(), [lesson](const Due& d) { return d.lesson == lesson; });
    if (due == mDue.end()) return;
    mDue.erase(due);
    // Also one that gave way to a panel, cut short: met anew, it shows whole.
    mShown[lesson] = false;
}

void FirstTimeHints::Reset() {
    CloseWindow();
    mDue.clear();
    mOpen.reset();
    mShown.fill(false);
}

void FirstTimeHints::CloseWindow() {
    TWindow* window = FindWindow();
    if (!window) return;
    if (TWindow* parent = window->GetParent()) parent->RemoveChild(window);
    if (TWindowManager* wm = GetWindowManager()) wm->DestroyWindowLater(window);
}

void FirstTimeHints::Taught(Lesson lesson) {
    if (lesson < 0 || lesson >= kLessonCount) return;
    mDue.erase(std::remove_if(mDue.begin(), mDue.end(), [lesson](const Due& d) { return d.lesson == lesson; }),
               mDue.end());
    mShown[lesson] = true;
}

TWindow* FirstTimeHints::FindWindow() { return ReminderManager::FindHintWindow(kWindowName); }

void FirstTimeHints::Update(bool panelOpen) {
    if (panelOpen) {
        if (FindWindow()) {
            CloseWindow();
            if (mOpen) mDue.insert(mDue.begin(), *mOpen);
        }
        mOpen.reset();
        return;
    }
    if (mDue.empty() || FindWindow()) return;
    const Due due = mDue.front();
    mDue.erase(mDue.begin());
    mShown[due.lesson] = true;
    const TStringTable* strings = WidgetStringTable();
    const TString text =
        strings ? strings->GetString(Label(due.lesson, due.clicks), TString::Format("%d", due.clicks)) : TString();
    if (ReminderManager::OpenHintWindow(kWindowScript, kWindowName, text)) mOpen = due;
}

}  // namespace QVR::Tovereld2
