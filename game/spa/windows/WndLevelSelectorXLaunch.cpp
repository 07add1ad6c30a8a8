// Starting sublevels and minigames from the level selector: the button
// commands, the launch script functions, the minigame difficulty table, and
// the minigame buttons with their reminders.

#include <algorithm>

#include "base/DebugLog.h"
#include "game/core/activities/ActivityFactory.h"
#include "game/core/object/BaseGame.h"
#include "game/core/object/TransitionCallbacks.h"
#include "game/core/profiles/GameUserData.h"
#include "game/core/profiles/UserProfiles.h"
#include "game/core/widgets/QvrButton.h"
#include "game/core/widgets/WindowHelpers.h"
#include "game/spa/windows/LevelSelectorActions.h"
#include "game/spa/windows/WndLevelSelectorX.h"
#include "game/spa/windows/WndReminder.h"
#include "game/spa/windows/WndTransition.h"
#include "gui/TModalWindow.h"
#include "gui/TWindowManager.h"
#include "gui/TWindowScript.h"
#include "script/TScript.h"

namespace QVR::Core {

using Tovereld2::GameUserData;

namespace {

constexpr const char* kLoadingWindow = "wndloading.lua";

// Whether a reminder lies in the window's subtree.
bool ReminderShown(const TWindow* window) {
    // Searches depth first through the descendants; the window itself is not tested.
    for (const TWindow* child : window->GetChildren())
        if (child->IsKindOf(&Tovereld2::WndReminder::kClass) || ReminderShown(child)) return true;
    return false;
}

constexpr const char* kReplayScript = "scripts/windows/wndreplaylevel.lua";

// Null while there is no game, so callers test the result before they read the record.
GameUserData* UserData() {
    BaseGame* game = BaseGame::Instance();
    return game ? &game->GetUserData() : nullptr;
}

void PopMusic() {
    if (BaseGame* game = BaseGame::Instance()) game->GetBGMManager().PopSound();
}

// The level key of a level of the progress record; empty (logged) when the
// record names a level outside the levels table.
TString LevelKeyOf(int level, const char* what) {
    BaseGame* game = BaseGame::Instance();
    if (!game) return TString();
    ActivityManager& activities = game->GetActivityManager();
    // Both limits are needed: the activity manager's table and the map's ten levels are separate
    // counts, and a level has to lie inside both.
    if (level < 0 || level >= activities.GetLevelKeyCount() || level >= WndLevelSelectorX::kLevelCount) {
        DebugLog("ERROR: WndLevelSelectorX: %s %d is outside the levels table; nothing starts", what, level);
        return TString();
    }
    return activities.GetLevelKey(level);
}

}  // namespace

void SublevelAction::Run(QvrButton*) {
    PopMusic();
    if (mSelector) mSelector->StartSublevel(mLevel, mSublevel);
}

void PlayAction::Run(QvrButton*) {
    PopMusic();
    if (mSelector) mSelector->LaunchNextLevel();
}

namespace {

struct DifficultyRow {
    const char* name;
    int sublevel[WndLevelSelectorX::kLevelCount];  // -1: no entry
};
// The columns are the level indexes 0 to 9. Mixer, for example, has no entry at level 0, gets
// sublevel 0 at levels 1 to 3, sublevel 1 at levels 4 to 6 and sublevel 2 from level 7 on.
const DifficultyRow kDifficultyRows[] = {
    {"MeditationMiniGame", {-1, -1, 0, 0, 0, 1, 1, 1, 2, 2}},
    {"Mixer", {-1, 0, 0, 0, 1, 1, 1, 2, 2, 2}},
    {"Sandalwood", {-1, -1, -1, 0, 0, 0, 1, 1, 1, 2}},
    {"BalloonMiniGame", {-1, -1, 0, 0, 1, 1, 1, 2, 2, 2}},
    {"TreatmentFactoryMiniGame", {-1, 0, 0, 0, 1, 1, 1, 2, 2, 2}},
    {"DeliveryTruckMiniGame", {-1, -1, -1, 0, 1, 1, 1, 2, 2, 2}},
};

}  // namespace

// The range test comes first because the level indexes the row directly. A -1 is raised to 0, so
// Sandalwood at level 2 gives 0, the same answer GetMinigameSublevel gives for a missing entry.
// The names are compared as TString so that their text counts, not their pointers.
int WndLevelSelectorX::MinigameSublevelAt(const char* name, int level) {
    if (level < 0 || level >= kLevelCount) return 0;
    for (const DifficultyRow& row : kDifficultyRows)
        if (TString(row.name) == TString(name)) return std::max(row.sublevel[level], 0);
    return 0;
}

// Entries of -1 are left out of the map, which is how GetMinigameSublevel comes to its fallback of
// 0 for them.
void WndLevelSelectorX::FillDifficultyTable() {
    for (const DifficultyRow& row : kDifficultyRows)
        for (int level = 0; level < kLevelCount; ++level)
            if (row.sublevel[level] >= 0) mDifficulty[{TString(row.name), level}] = row.sublevel[level];
}

int WndLevelSelectorX::GetMinigameSublevel(const TString& name, int level) const {
    const auto found = mDifficulty.find({name, level});
    return found == mDifficulty.end() ? 0 : found->second;
}

void WndLevelSelectorX::LaunchActivity(const TString& key, int sublevel, bool isLevel, bool continueToLevel) {
    // This also covers LaunchSublevel being called before any replay question was asked, when the
    // pending key is still empty.
    if (key.IsEmpty()) return;
    // The key, the sublevel and both flags travel in the callback that the fade runs after the
    // swap. When no fade is returned, no callback is made and the activity does not start.
    WndTransition* fade = WndTransition::SwapToModalWithTransition(kLoadingWindow);
    if (fade)
        fade->SetAfterSwapTask(std::make_unique<TransitionAssetLoaderCallback>(key, sublevel, isLevel, continueToLevel));
}

void WndLevelSelectorX::StartSublevel(int level, int sublevel) {
    const TString key = LevelKeyOf(level, "level");
    if (key.IsEmpty()) return;
    if (sublevel < 0 || sublevel >= kSublevelCount) {
        DebugLog("ERROR: WndLevelSelectorX: sublevel %d is outside the level; nothing starts", sublevel);
        return;
    }
    GameUserData* record = UserData();
    // The key and sublevel must be stored before the replay script runs, since LaunchSublevel
    // takes no arguments and reads them from these fields. A later question overwrites them.
    // Without a record there is no question and the sublevel launches at once.
    if (record && record->IsSublevelPassed(level, sublevel)) {
        mPendingKey = key;
        mPendingSublevel = sublevel;
        if (TWindowManager* wm = GetWindowManager())
            if (TWindowScript* script = wm->GetWindowScript()) script->RunScript(kReplayScript);
        return;
    }
    LaunchActivity(key, sublevel, true, false);
}

void WndLevelSelectorX::LaunchSublevel() { LaunchActivity(mPendingKey, mPendingSublevel, true, false); }

void WndLevelSelectorX::LaunchNextLevel() {
    GameUserData* record = UserData();
    if (!record) return;
    // Going through StartSublevel keeps its range checks and the replay question for this path as
    // well.
    StartSublevel(record->highestLevel, record->highestSublevel);
}

void WndLevelSelectorX::LaunchMiniGame(const TString& name, bool continueToLevel) {
    StartMiniGame(name, continueToLevel);
}

bool WndLevelSelectorX::StartMiniGame(const TString& name, bool continueToLevel) {
    BaseGame* game = BaseGame::Instance();
    if (game) game->GetBGMManager().PopSound();
    // The game window would wait for ever on an activity that never starts.
    const ActivityDescription* description = game ? game->GetActivityManager().FindDescription(name) : nullptr;
    // A description alone is not enough: its factory must be registered too. Without a game the
    // description is null, so that case also ends here.
    if (!description || !ActivityFactory::Instance().GetEntries().count(description->factoryName)) {
        DebugLog("WndLevelSelectorX: no activity \"%s\" is built in; nothing starts", name.CStr());
        return false;
    }
    GameUserData* record = UserData();
    // The furthest level reached picks the difficulty: with highestLevel 7, Mixer starts at
    // sublevel 2. Without a record level 0 is used, where the table has no entries and the
    // sublevel is 0.
    const int level = record ? record->highestLevel : 0;
    LaunchActivity(name, GetMinigameSublevel(name, level), false, continueToLevel);
    return true;
}

bool WndLevelSelectorX::LaunchPendingMinigame() {
    // The name is copied and the field emptied before the launch, so that a later tick does not
    // start the same minigame again.
    const TString name = mPendingMinigame;
    mPendingMinigame = TString();
    const bool started = StartMiniGame(name, true);
    BaseGame* game = BaseGame::Instance();
    GameUserData* record = UserData();
    if (!game || !record) return started;
    const int index = game->GetActivityManager().GetMinigameIndex(name);
    if (index == ActivityManager::kNoMinigame) return started;
    // Only a state of 0 is raised to 1, so a minigame that already has another state keeps it. The
    // record is saved only when the setter reports success, and the unlock does not depend on
    // whether the launch started.
    if (record->GetMinigameUnlocked(index) == 0 && record->SetMinigameUnlocked(index, 1)) SaveUserData();
    return started;
}

void WndLevelSelectorX::RunReminder(const char* script) {
    // The script is queued first and shown only if ShowNextReminder finds the way clear; otherwise
    // it stays in the queue for a later call.
    mPendingReminders.emplace_back(script);
    ShowNextReminder();
}

void WndLevelSelectorX::ShowNextReminder() {
    TWindowManager* wm = GetWindowManager();
    TModalWindow* modal = GetModalParent();
    // Pop-ups over the selector first; a reminder under them would wait
    // unseen, or lie across them.
    if (!wm || mFirstTick || !modal || wm->GetTopModal() != modal) return;
    // A script that opens a reminder ends the loop, because ReminderShown then finds it under the
    // modal window. A script that opens none lets the next one run straight away.
    while (!mPendingReminders.empty() && !ReminderShown(modal)) {
        const TString script = mPendingReminders.front();
        // The entry leaves the queue before its script runs, so a call that comes back here from
        // the script cannot run it a second time.
        mPendingReminders.erase(mPendingReminders.begin());
        wm->RunScriptFile(modal, script);
    }
}

void WndLevelSelectorX::RefreshMinigames() {
    BaseGame* game = BaseGame::Instance();
    GameUserData* record = UserData();
    if (!game || !record) return;
    ActivityManager& activities = game->GetActivityManager();
    // Every refresh builds the queue anew from the record; without clearing, reminders still
    // waiting would be queued twice.
    mPendingReminders.clear();
    int right = 0;
    for (int i = 0; i < activities.GetMinigameCount(); ++i) {
        const TString name = activities.GetMinigameName(i);
        QvrButton* button = FindChildButton(this, name);
        if (!button) continue;
        const bool unlocked = record->GetMinigameUnlocked(i) > 0;
        if (unlocked) {
            // Keeps the furthest right edge of the unlocked buttons plus a gap of 15: edges at 200
            // and 290 give 305. Locked buttons do not count.
            right = std::max(right, button->GetRect().right + 15);
            if (name == "BalloonMiniGame") {
                if (record->incenseStock < 3) RunReminder("scripts/windows/wndballoonreminder.lua");
            } else if (name == "TreatmentFactoryMiniGame") {
                // One reminder covers all treatments, so the search stops at the first unlocked
                // one with a stock below 5.
                for (int j = 0; j < GameUserData::kTreatmentCount; ++j) {
                    if (record->treatmentUnlocked[j] == 1 && record->treatmentStock[j] < 5) {
                        RunReminder("scripts/windows/wndtreatmentfactoryreminder.lua");
                        break;
                    }
                }
            } else if (name == "DeliveryTruckMiniGame") {
                if (record->teaStock < 5) RunReminder("scripts/windows/wnddeliverytruckreminder.lua");
            }
        }
        button->SetEnabled(unlocked);
        SetWindowVisible(unlocked, button);
    }
    // While the notice of a new garment is still due, it tells it.
    if (record->newGarmentPending != 0 && record->newGarmentPending != kGarmentNew)
        RunReminder("scripts/windows/wndcustomizationreminder.lua");
    // Puts the bar's right edge at the value found above: with 305 and a bar 400 wide, its left
    // edge goes to -95. With no minigame unlocked the value is 0 and the bar lies wholly left of
    // the window's edge.
    if (TWindow* bar = FindChild("left_bar")) bar->SetPosition(right - bar->Width(), bar->Top());
}

}  // namespace QVR::Core
