/*
 * Two tasks that look up their target only when they run, so a game object or loading window that
 * is absent at that moment is simply skipped. Both return true whatever happened.
 */
#include "game/core/object/TransitionCallbacks.h"

#include "game/core/activities/ActivityManager.h"
#include "game/core/object/BaseGame.h"
#include "game/core/screens/GameWindowRoles.h"

namespace QVR::Core {

bool TransitionActivityEndCallback::Run() {
    if (BaseGame* game = BaseGame::Instance()) game->EndActivities();
    return true;
}

TransitionAssetLoaderCallback::TransitionAssetLoaderCallback(const TString& assetList, int32_t sublevel,
                                                             bool isLevel, bool continueToLevel)
    : mAssetList(assetList), mSublevel(sublevel), mIsLevel(isLevel),
      mContinueToLevel(continueToLevel) {}

bool TransitionAssetLoaderCallback::Run() {
    LoadingWindowRole* loading = LoadingWindowRole::FindInTopModal();
    if (!loading) return true;
    loading->LoadAssetList(mAssetList, mSublevel, mIsLevel);
    // The flag is only ever raised here; a false mContinueToLevel leaves the window's own setting
    // as it was.
    if (mContinueToLevel) loading->SetContinueToLevel(true);
    return true;
}

}  // namespace QVR::Core
