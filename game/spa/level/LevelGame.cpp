#include "game/spa/level/LevelGame.h"

#include "game/spa/level/LevelTutorial.h"

namespace QVR::Tovereld2 {

namespace {
LevelGame* gGame = nullptr;
LevelTutorial::Factory& TutorialFactory() {
    static LevelTutorial::Factory factory;
    return factory;
}
}  // namespace

LevelGame* LevelGame::Get() { return gGame; }
void LevelGame::Set(LevelGame* game) { gGame = game; }

void LevelTutorial::SetFactory(Factory factory) { TutorialFactory() = std::move(factory); }

std::unique_ptr<LevelTutorial> LevelTutorial::Create(BaseLevel& level) {
    return TutorialFactory() ? TutorialFactory()(level) : nullptr;
}

}  // namespace QVR::Tovereld2
