/*
 * Runs the click that opens a level's story window, starts the story script in it and informs the
 * owning selector.
 */
#include "game/core/widgets/LevelButtonOverrideAction.h"

#include "game/core/object/BaseGame.h"
#include "game/core/widgets/WindowHelpers.h"
#include "script/TScript.h"

namespace QVR::Core {

LevelButtonOverrideAction::LevelButtonOverrideAction(const TString& storyScript, int storyArgument)
    : mStoryScript(storyScript), mStoryArgument(storyArgument) {}

void LevelButtonOverrideAction::Run(QvrButton*) {
    if (TScript* story = DoModalScript("wndstoryactivity.lua")) {
        story->RunScript(mStoryScript);
        // The owner is optional: without one the story still plays.
        if (mOwner) {
            mOwner->SetStoryText(mText);
            mOwner->SetStoryArgument(mStoryArgument);
        }
    }
    // Outside the branch above, so the pending story is cleared even if its window failed to open.
    if (BaseGame* game = BaseGame::Instance()) game->GetUserData().pendingLevelStory = 0;
}

}  // namespace QVR::Core
