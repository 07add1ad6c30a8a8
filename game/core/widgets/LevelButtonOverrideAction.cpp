#include "game/core/widgets/LevelButtonOverrideAction.h"

#include "game/core/GameObjectLink.h"
#include "game/core/WindowHelpers.h"
#include "script/TScript.h"

namespace QVR::Core {

LevelButtonOverrideAction::LevelButtonOverrideAction(const TString& storyScript, int storyArgument)
    : mStoryScript(storyScript), mStoryArgument(storyArgument) {}

void LevelButtonOverrideAction::Run(QvrButton*) {
    if (TScript* story = DoModalScript("wndstoryactivity.lua")) {
        story->RunScript(mStoryScript);
        if (mOwner) {
            mOwner->SetStoryText(mText);
            mOwner->SetStoryArgument(mStoryArgument);
        }
    }
    if (GameObjectLink* game = GameObjectLink::Get()) game->ClearPendingIntroduction();
}

}  // namespace QVR::Core
