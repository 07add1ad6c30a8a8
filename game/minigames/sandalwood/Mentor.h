#pragma once
// The garden's mentor holds the row of commands: dark icons of the products
// to catch. She judges every catch the garden reports (message 0 with the
// product), ticks commands off, undoes the last tick after two wrong
// catches in a row, and once the row is complete consumes its icons one by
// one, pays the combo, draws a new row and has the garden refill its spawn
// queue to match.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "base/TMath.h"
#include "game/core/entities/Entity.h"
#include "game/minigames/sandalwood/ProductPick.h"
#include "graphics/TLuaParticleSystem.h"

class TLuaTable;
class TSprite;

namespace QVR::Core::Tweening {
class AnimatedTSprite;
class Animator;
}  // namespace QVR::Core::Tweening

namespace QVR::SandalwoodMinigame {

class Sandalwood;

// One command of the row.
struct MentorCommand {
    MentorCommand();
    ~MentorCommand();
    MentorCommand(const MentorCommand&) = delete;
    MentorCommand& operator=(const MentorCommand&) = delete;

    int32_t kind = 0;
    int32_t variant = 0;
    std::unique_ptr<QVR::Core::Tweening::Animator> enter;
    std::unique_ptr<QVR::Core::Tweening::AnimatedTSprite> darkIcon;
    // Hidden until the command is caught.
    std::shared_ptr<TSprite> icon;
};

class Mentor : public QVR::Core::Entity {
    QVR_GAME_CLASS(Mentor, Entity)

    static constexpr const char* kRightSound = "audio/sfx/sandalwood/sand_catch_right.ogg";
    static constexpr const char* kWrongSound = "audio/sfx/sandalwood/sand_catch_wrong.ogg";
    static constexpr const char* kComboSound = "audio/sfx/sandalwood/sand_combo_resets.ogg";
    static constexpr const char* kParticles = "level/sandalwood/texture/command_complete_particles.lua";
    // The next icon enters when the one before reaches this keyframe.
    static constexpr int kEnterStaggerFrame = 15;
    enum Reaction : int { kRightCatch = 0, kWrongCatch = 1, kLoseCatch = 2 };
    // The message the garden sends for a catch.
    static constexpr int kCatchMessage = 0;

    // Script constructor "Mentor": "Position", "CommandSize" {max, min},
    // "CommandPosition"; then the first row.
    static void Create(TLuaTable* description);

    // Registers with the garden (into its main layer) and builds the three
    // reactions.
    explicit Mentor(Sandalwood* game);
    ~Mentor() override;

    void Update() override;
    // A catch (code 0, the product as extra); never answers true.
    bool HandleMessage(const QVR::Core::EntityMessage& message) override;

    // Rows of at least 1 command; a max below the min is taken as the min.
    void SetCommandSize(int32_t max, int32_t min);
    void SetCommandPosition(float x, float y) { mCommandPosition = TVec3(x, y, 1.0f); }
    // A new row of min up to max - 1 commands.
    void NewCommandSet();
    // A new row of exactly these commands.
    void SetCommands(const std::vector<ProductPick>& commands);
    // Appends one command drawn at random (kind 0, 1, 2 at 1/4, 1/2, 1/4).
    void AddCommand();
    // Appends that command (its icons, and its entry when it is the first).
    void AddCommand(int32_t kind, int32_t variant);
    // The first command of the row the product matches that is not done
    // yet becomes the current one.
    bool FindCommand(const QVR::Core::Entity* product);
    // A fresh row, nothing done.
    void Reset();

    const std::vector<std::unique_ptr<MentorCommand>>& GetRow() const { return mRow; }
    const std::vector<MentorCommand*>& GetDone() const { return mDone; }
    size_t GetCurrentIndex() const { return mCurrent; }
    uint32_t GetRowCount() const { return mRowCount; }
    int32_t GetCommandSizeMax() const { return mSizeMax; }
    int32_t GetCommandSizeMin() const { return mSizeMin; }
    const TVec3& GetCommandPosition() const { return mCommandPosition; }
    uint32_t GetWrongInARow() const { return mWrongInARow; }
    bool IsEntering() const { return mEntering; }
    bool IsRowComplete() const { return mRowComplete; }
    uint32_t GetConsumeStep() const { return mConsumeStep; }
    QVR::Core::Tweening::Animator* GetReactionAnimator(Reaction r) const { return mReactions[r].get(); }
    QVR::Core::Tweening::AnimatedTSprite* GetReactionSprite(Reaction r) const { return mReactionSprites[r].get(); }
    TLuaParticleSystem& GetParticles() { return mParticles; }

private:
    void CreateReactions();
    void DestroyRow();
    void StopReactions();
    void HideReaction(Reaction r);
    // The reaction takes the icon's picture and place and plays.
    void React(Reaction r, const std::shared_ptr<TSprite>& icon);
    void AttachReactions();
    void PlayCompleteParticles(const MentorCommand& command);
    void PayCombo();
    bool ReactionPlaying(Reaction r) const;

    Sandalwood* mGame;
    uint32_t mRowCount = 0;
    int32_t mSizeMax = 0;
    int32_t mSizeMin = 0;
    TVec3 mCommandPosition{0, 0, 1};
    std::vector<std::unique_ptr<MentorCommand>> mRow;
    std::vector<MentorCommand*> mDone;
    size_t mCurrent = 0;
    std::array<std::unique_ptr<QVR::Core::Tweening::Animator>, 3> mReactions;
    std::array<std::unique_ptr<QVR::Core::Tweening::AnimatedTSprite>, 3> mReactionSprites;
    uint32_t mWrongInARow = 0;
    bool mEntering = false;
    bool mRowComplete = false;
    uint32_t mConsumeStep = 0;
    TLuaParticleSystem mParticles;
};

}  // namespace QVR::SandalwoodMinigame
