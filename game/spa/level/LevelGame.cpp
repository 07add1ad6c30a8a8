/*
 * Links the level to the running game. LevelGame::Get() answers with the registered object if
 * there is one, else with a forwarder to the BaseGame instance and the user profiles, else with
 * null, so callers check the result on each use. The tutorial factory is kept here too, so the
 * level can make a tutorial without knowing its concrete class.
 */
#include "game/spa/level/LevelGame.h"

#include "game/core/drawing/GlowManager.h"
#include "game/core/object/BaseGame.h"
#include "game/core/profiles/UserProfiles.h"
#include "game/spa/level/LevelTutorial.h"

namespace QVR::Tovereld2 {

namespace {

// The game object as the level sees it.
class GameObject : public LevelGame {
public:
    Core::ActivityManager* GetActivityManager() override { return &Game().GetActivityManager(); }
    GameUserData* GetUserData() override { return &Game().GetUserData(); }
    MersenneTwister* GetRandom() override { return &Game().GetRandom(); }
    Core::BGMManager* GetMusic() override { return &Game().GetBGMManager(); }
    void ShowFinishTutorialButton(bool shown) override { Game().ShowFinishTutorialButton(shown); }
    std::shared_ptr<TAnimatedTexture> GetHeroineTexture() override { return Game().GetHeroineTexture(); }
    std::shared_ptr<TTexture> GetGlowTexture(const std::shared_ptr<TTexture>& texture, int size, const TVec4& colour,
                                             float strength, int passes) override {
        // Size and passes are narrowed to 8 bits, so both must stay within 0 to 255; 256 would
        // arrive as 0.
        return Game().GetGlowManager().GetGlow(texture, static_cast<uint8_t>(size), colour, strength,
                                               static_cast<uint8_t>(passes));
    }
    void StoreUserData() override { Core::UserProfiles::Instance().SaveUserData(Game().GetUserData()); }
    void SubmitHighScore(float score) override { Core::UserProfiles::Instance().SubmitHighScore(score); }

private:
    // Dereferences without a check. Get() hands the forwarder out only while the instance exists,
    // so don't keep its pointer beyond that.
    static Core::BaseGame& Game() { return *Core::BaseGame::Instance(); }
};

LevelGame* gGame = nullptr;
// A function-local static is built on first use, so SetFactory works even from another file's
// static initialiser.
LevelTutorial::Factory& TutorialFactory() {
    static LevelTutorial::Factory factory;
    return factory;
}
}  // namespace

LevelGame* LevelGame::Get() {
    if (gGame) return gGame;
    static GameObject game;
    return Core::BaseGame::Instance() ? &game : nullptr;
}
void LevelGame::Set(LevelGame* game) { gGame = game; }

void LevelTutorial::SetFactory(Factory factory) { TutorialFactory() = std::move(factory); }

std::unique_ptr<LevelTutorial> LevelTutorial::Create(BaseLevel& level) {
    // Null without a factory; callers must accept having no tutorial.
    return TutorialFactory() ? TutorialFactory()(level) : nullptr;
}

}  // namespace QVR::Tovereld2
