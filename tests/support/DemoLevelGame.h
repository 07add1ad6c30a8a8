#pragma once
// The game object a headless demo level asks for its activity manager,
// progress record and generator. It owns a manager and a record; a test that
// runs the real game object points `shared` and `sharedRecord` at its ones.

#include <memory>

#include "base/MersenneTwister.h"
#include "game/core/activities/ActivityManager.h"
#include "game/core/profiles/GameUserData.h"
#include "game/spa/level/LevelGame.h"

class DemoLevelGame : public QVR::Tovereld2::LevelGame {
public:
    QVR::Core::ActivityManager* GetActivityManager() override { return shared ? shared : activities.get(); }
    QVR::Tovereld2::GameUserData* GetUserData() override { return sharedRecord ? sharedRecord : &record; }
    MersenneTwister* GetRandom() override { return &random; }
    QVR::Core::BGMManager* GetMusic() override { return nullptr; }
    void StoreUserData() override { ++stores; }
    void SubmitHighScore(float) override {}

    std::unique_ptr<QVR::Core::ActivityManager> activities;
    QVR::Core::ActivityManager* shared = nullptr;
    QVR::Tovereld2::GameUserData* sharedRecord = nullptr;
    QVR::Tovereld2::GameUserData record;
    MersenneTwister random;
    int stores = 0;
};
