#pragma once
// What the spa level asks of the game object: its activity manager, the
// player's progress record, the random generator, the music, the finish
// tutorial button and the heroine's pictures. The game object answers while
// it exists; tests register a fake. Without either the level records nothing
// and plays no music.

#include <memory>

class MersenneTwister;
class TAnimatedTexture;
class TTexture;
struct TVec4;

namespace QVR::Core {
class ActivityManager;
class BGMManager;
}  // namespace QVR::Core

namespace QVR::Tovereld2 {

struct GameUserData;

class LevelGame {
public:
    virtual ~LevelGame() = default;
    virtual Core::ActivityManager* GetActivityManager() = 0;
    virtual GameUserData* GetUserData() = 0;
    virtual MersenneTwister* GetRandom() = 0;
    virtual Core::BGMManager* GetMusic() = 0;
    virtual void ShowFinishTutorialButton(bool /*shown*/) {}
    virtual std::shared_ptr<TAnimatedTexture> GetHeroineTexture() { return nullptr; }
    virtual std::shared_ptr<TTexture> GetGlowTexture(const std::shared_ptr<TTexture>& /*texture*/, int /*size*/,
                                                     const TVec4& /*colour*/, float /*strength*/, int /*passes*/) {
        return nullptr;
    }
    // Writes the progress record as the player's "userdata", saved at once.
    virtual void StoreUserData() = 0;
    virtual void SubmitHighScore(float score) = 0;

    // The registered answer, else the game object while it exists, else null.
    static LevelGame* Get();
    static void Set(LevelGame* game);
};

}  // namespace QVR::Tovereld2
