// The game's process-wide objects, checked after every test of a program
// that links it: a test that leaves one set fails itself, rather than a
// later test that finds it (CTest runs each suite in a process of its own,
// so such a later test would fail only in a longer run). What was left is
// put back, so that the next test starts clean.

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "game/core/activities/ClockWidget.h"
#include "game/core/activities/TutorialGuide.h"
#include "game/core/display/DisplayMode.h"
#include "game/core/entities/DraggableEntity.h"
#include "game/core/object/BaseGame.h"
#include "game/core/object/CheatMode.h"
#include "game/core/object/ScreenTransitions.h"
#include "game/core/profiles/UserProfiles.h"
#include "game/core/scripting/GuiScript.h"
#include "game/spa/customers/CustomerKindTables.h"
#include "game/spa/level/LevelGame.h"
#include "game/spa/level/SpaHost.h"
#include "game/spa/upgrades/UpgradeRegistry.h"
#include "game/spa/workers/WorkerLevel.h"
#include "gui/TWindowManager.h"
#include "support/CheatSwitch.h"

// Named: test files compile in batches that share their file-scope names.
namespace leftovercheck {

using namespace QVR;

// What was installed before the first test: the game's own, registered
// from static initialisers.
Core::ClockWidget::Creator gClockCreator = nullptr;
Core::TutorialGuide::Creator gTutorialCreator = nullptr;
Core::ScreenTransitions* gTransitions = nullptr;

Core::ClockWidget::Creator CurrentClockCreator() {
    const Core::ClockWidget::Creator current = Core::ClockWidget::SetCreator(nullptr);
    Core::ClockWidget::SetCreator(current);
    return current;
}
Core::TutorialGuide::Creator CurrentTutorialCreator() {
    const Core::TutorialGuide::Creator current = Core::TutorialGuide::SetCreator(nullptr);
    Core::TutorialGuide::SetCreator(current);
    return current;
}

struct Leftover {
    const char* what;
    std::function<bool()> left;
    std::function<void()> putBack;
};

// In order: what a later entry puts back may lean on an earlier one gone.
const std::vector<Leftover>& Leftovers() {
    static const std::vector<Leftover> leftovers = {
        {"the game object alive", [] { return Core::BaseGame::Instance() != nullptr; },
         [] { Core::BaseGame::Destroy(); }},
        {"the player profiles made (a later test would read and write this one's preferences)",
         [] { return Core::UserProfiles::Peek() != nullptr; }, [] { Core::UserProfiles::Destroy(); }},
        {"the display reading its saved full-screen choice from the player profiles (they would open again)",
         [] { return Core::DisplayMode::GetSavedFullScreenSource() != nullptr; },
         [] { Core::DisplayMode::SetSavedFullScreenSource(nullptr); }},
        {"the shop's catalogue filled (a later level would open the shop on its days)",
         [] { return Tovereld2::UpgradeRegistry::Instance().GetUpgradeCount() != 0; },
         [] { Tovereld2::UpgradeRegistry::Instance().Clear(); }},
        {"the customer kinds' velocities or offsets set (a later level's customers would keep them)",
         [] { return !Tovereld2::CustomerKindTables::Instance().IsEmpty(); },
         [] { Tovereld2::CustomerKindTables::Instance().Clear(); }},
        {"a stand-in game object for the levels installed", [] { return Tovereld2::LevelGame::Get() != nullptr; },
         [] { Tovereld2::LevelGame::Set(nullptr); }},
        {"other screen transitions installed", [] { return Core::ScreenTransitions::Get() != gTransitions; },
         [] { Core::ScreenTransitions::Set(gTransitions); }},
        {"the spa host installed", [] { return Tovereld2::SpaHost::Get() != nullptr; },
         [] { Tovereld2::SpaHost::Set(nullptr); }},
        {"the workers' level installed", [] { return Tovereld2::WorkerLevel::Get() != nullptr; },
         [] { Tovereld2::WorkerLevel::Set(nullptr); }},
        {"cheats on or available",
         [] { return Core::CheatMode::Instance().IsActive() || Core::CheatMode::Instance().IsAvailable(); },
         &SwitchCheatsOff},
        {"an entity dragged", [] { return Core::DraggableEntity::GetDragged() != nullptr; },
         [] { Core::DraggableEntity::ClearDragged(); }},
        {"another clock creator installed", [] { return CurrentClockCreator() != gClockCreator; },
         [] { Core::ClockWidget::SetCreator(gClockCreator); }},
        {"another tutorial creator installed", [] { return CurrentTutorialCreator() != gTutorialCreator; },
         [] { Core::TutorialGuide::SetCreator(gTutorialCreator); }},
        {"a GUI script stand-in installed",
         [] { return GetWindowManager() == nullptr && Core::GetGuiScript() != nullptr; },
         [] { Core::SetGuiScriptOverride(nullptr); }},
    };
    return leftovers;
}

// Which were there: a suite may share one among its tests (made in
// SetUpTestSuite), so a test answers only for what it added, the suite for
// what is still there after its TearDownTestSuite.
std::vector<bool> Present() {
    std::vector<bool> present;
    for (const Leftover& leftover : Leftovers()) present.push_back(leftover.left());
    return present;
}

void CheckAgainst(const std::vector<bool>& before, const char* who) {
    const std::vector<Leftover>& leftovers = Leftovers();
    for (size_t i = 0; i < leftovers.size(); ++i) {
        if (before[i] || !leftovers[i].left()) continue;
        ADD_FAILURE() << who << " left " << leftovers[i].what;
        leftovers[i].putBack();
    }
}

class LeftoverCheck : public ::testing::EmptyTestEventListener {
    void OnTestProgramStart(const ::testing::UnitTest&) override {
        gClockCreator = CurrentClockCreator();
        gTutorialCreator = CurrentTutorialCreator();
        gTransitions = Core::ScreenTransitions::Get();
    }
    void OnTestSuiteStart(const ::testing::TestSuite&) override { mAtSuiteStart = Present(); }
    void OnTestStart(const ::testing::TestInfo&) override { mAtTestStart = Present(); }
    void OnTestEnd(const ::testing::TestInfo&) override { CheckAgainst(mAtTestStart, "the test"); }
    // A failure here is the suite's own, outside its tests.
    void OnTestSuiteEnd(const ::testing::TestSuite&) override { CheckAgainst(mAtSuiteStart, "the test suite"); }

    std::vector<bool> mAtSuiteStart;
    std::vector<bool> mAtTestStart;
};

[[maybe_unused]] const bool gInstalled = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new LeftoverCheck);
    return true;
}();

}  // namespace leftovercheck
