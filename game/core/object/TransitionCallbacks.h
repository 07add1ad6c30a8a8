#pragma once
// The tasks a transition window runs while the screen is covered: ending
// every running activity (back to the level selector), and telling a newly
// opened loading window what to load (a launch).

#include <cstdint>

#include "base/TString.h"
#include "base/TTaskList.h"

namespace QVR::Core {

class TransitionActivityEndCallback : public TTask {
public:
    // Pops every running activity of the game object (each one's Exit runs,
    // then it is deleted); nothing without a game object. True.
    bool Run() override;
};

class TransitionAssetLoaderCallback : public TTask {
public:
    TransitionAssetLoaderCallback(const TString& assetList, int32_t sublevel, bool isLevel,
                                  bool continueToLevel);

    // Hands the list to the loading window in the top modal window (and its
    // continue flag when set); nothing without one. True either way.
    bool Run() override;

    const TString& GetAssetList() const { return mAssetList; }
    int32_t GetSublevel() const { return mSublevel; }

private:
    TString mAssetList;
    int32_t mSublevel;
    bool mIsLevel;
    bool mContinueToLevel;
};

}  // namespace QVR::Core
