#pragma once
// The sandalwood garden: the gardener runs along the bottom of the screen
// after the mouse and catches the fruits, leaves and flowers that fall from
// the trees; the mentor shows a row of commands, and every row caught in
// full pays a fixed reward into the score (at most 50). When the clock runs
// out the score goes into the spa's incense stock (also capped at 50).
//
// The level script builds the gardener (with her basket) and the mentor
// through their script constructors; they register here as the game's
// current activity.

#include <cstdint>
#include <memory>
#include <vector>

#include "base/TClock.h"
#include "base/TMath.h"
#include "game/core/activities/BaseMiniGame.h"
#include "game/minigames/sandalwood/ProductPick.h"

class MersenneTwister;

namespace QVR::Core::Tweening {
class AnimatedTSprite;
class Animator;
}  // namespace QVR::Core::Tweening

namespace QVR::Tovereld2 {
struct GameUserData;
}

namespace QVR::SandalwoodMinigame {

class Basket;
class GardenerVeza;
class Mentor;
class TreeProduct;

class Sandalwood : public QVR::Core::BaseMiniGame {
    QVR_GAME_CLASS(Sandalwood, BaseMiniGame)

    static constexpr const char* kStatsScript = "wndsandalwoodstats.lua";
    static constexpr const char* kStatsTitle = "sandalwood_stats_title";
    static constexpr const char* kTextureFolder = "level/sandalwood/texture/";
    static constexpr const char* kAnimationsFile = "level/sandalwood/texture/sandalwoodanimations.lua";
    // Score and incense stock never pass this.
    static constexpr uint32_t kScoreCap = 50;
    // The spawn queue's weighted cells: six kinds by two variants.
    static constexpr int kCellCount = 12;
    // The progress record keeps best scores for this many minigames.

    static QVR::Core::BaseActivity* Create();
    // The game's current activity when it is a sandalwood garden, else null.
    static Sandalwood* Current();

    Sandalwood();
    ~Sandalwood() override;

    // ---- activity operations
    // The minigame start, then the configuration and the score label.
    bool Start() override;
    void Update() override;
    void Exit() override;
    // False while time is left; one more gardener update at time-up; then
    // the minigame's end sequence.
    bool CheckEnd() override;
    // The layers, then the mentor's row over the products, then the label.
    void Draw() override;
    // The gardener heads for the pointer's x.
    bool OnMouseMove(const TPoint& point) override;

    // ---- minigame operations
    // A fresh garden: no products, gardener and mentor reset.
    void Reset() override;
    TString GetStatsScript() override { return kStatsScript; }
    // Best score and incense into the
    // progress record, which is then saved for the current player.
    void ApplyRewards(int result, float* best) override;
    virtual TString GetStatsTitle();
    // The result lines of the statistics window, in markup.
    virtual TString GetStatsText();

    // The record's part of ApplyRewards; best: the stored best before.
    void ApplyRewardsToRecord(int result, float& best, QVR::Tovereld2::GameUserData& record,
                              int minigameIndex) const;

    // ---- play
    // The six configuration globals.
    void ReadConfig();
    void CreateScoreLabel();
    // A new product when the spawn delay has passed.
    void SpawnProduct();
    // Twelve weighted draws over the cells, the mentor's row weighing in.
    void RefillSpawnQueue();
    // The first product touching the basket is caught (one per frame).
    void CheckCatches();
    void ClearProducts();
    // "level/sandalwood/texture/" [prefix "_"] kind [variant] ["_" suffix].
    static TString BuildProductTextureName(int kind, int variant, const TString& prefix, const TString& suffix);

    // ---- registration by the garden's entities
    void SetGardener(GardenerVeza* gardener);
    void SetBasket(Basket* basket) { mBasket = basket; }
    void SetMentor(Mentor* mentor);
    // Out of the list and, deferred, out of the activity.
    void RemoveProduct(TreeProduct* product);

    // ---- for the entities
    // trunc(range x r) as the float product, saturated to 32 bits.
    static uint32_t ScaleRange(uint32_t range, float r);
    // A 32-bit draw of the game's generator times 2^-32, as a float.
    float UniformDraw();
    void PlaySound(const TString& name);
    // The score: min(score + reward per combo, 50); the HUD follows.
    void PayCombo();
    void AddCorrectCatch() { ++mCorrectCatches; }
    void AddMistake() { ++mMistakes; }
    // Loads the particle file into the system and shows it at the position
    // among the front particles; a file that is missing leaves it done.
    void RunFrontParticles(TLuaParticleSystem& system, const TString& file, const TVec3& position);

    // ---- script function
    // "SetRewardPerCombo"(integer).
    void SetRewardPerCombo(int reward) { mRewardPerCombo = static_cast<uint32_t>(reward); }

    // ---- state
    GardenerVeza* GetGardener() const { return mGardener; }
    Basket* GetBasket() const { return mBasket; }
    Mentor* GetMentor() const { return mMentor; }
    const std::vector<TreeProduct*>& GetProducts() const { return mProducts; }
    const std::vector<ProductPick>& GetSpawnQueue() const { return mSpawnQueue; }
    void SetSpawnQueue(std::vector<ProductPick> queue) { mSpawnQueue = std::move(queue); }
    uint32_t GetNextSpawnDelay() const { return mNextSpawnDelay; }
    int32_t GetCreationIntervalMax() const { return mIntervalMax; }
    int32_t GetCreationIntervalMin() const { return mIntervalMin; }
    float GetCommandProbability() const { return mCommandProbability; }
    int32_t GetCorrectCatches() const { return mCorrectCatches; }
    int32_t GetMistakes() const { return mMistakes; }
    uint32_t GetRewardPerCombo() const { return mRewardPerCombo; }
    bool IsTimeOutSeen() const { return mTimeOutSeen; }
    TClock& GetSpawnClock() { return mSpawnClock; }
    const TVec3& GetFlowerMaxVelocity() const { return mFlowerMax; }
    const TVec3& GetFlowerMinVelocity() const { return mFlowerMin; }
    const TVec3& GetFruitMaxVelocity() const { return mFruitMax; }
    const TVec3& GetFruitMinVelocity() const { return mFruitMin; }
    const TVec3& GetLeafMaxAmplitude() const { return mLeafAmplitudeMax; }
    const TVec3& GetLeafMinAmplitude() const { return mLeafAmplitudeMin; }
    float GetLeafRotationMax() const { return mLeafRotationMax; }
    float GetLeafRotationMin() const { return mLeafRotationMin; }
    float GetLeafIncrementMax() const { return mLeafIncrementMax; }
    float GetLeafIncrementMin() const { return mLeafIncrementMin; }
    QVR::Core::Tweening::Animator* GetScoreAnimator() const { return mScoreAnimator.get(); }
    QVR::Core::Tweening::AnimatedTSprite* GetScoreLabel() const { return mScoreLabel.get(); }

    // ---- from the activity's asset map and the game object (tests replace them)
    virtual std::shared_ptr<TTexture> FindTexture(const TString& name);
    virtual std::shared_ptr<TAnimatedTexture> FindAnimatedTexture(const TString& name);
    virtual MersenneTwister& GetRandom();
    // The current player's progress record, or null.
    virtual QVR::Tovereld2::GameUserData* GetUserData();
    // This minigame's place in the list of minigames (1000: not listed).
    virtual int GetMinigameIndex() const;
    // Stores the record as the current player's "userdata".
    virtual bool SaveUserData(const QVR::Tovereld2::GameUserData& record);

private:
    void BindScriptFunctions(lua_State* L);
    std::unique_ptr<TLuaTable> GlobalTable(const char* name) const;
    // The one log line for a part the level script did not build.
    bool HasGardener();
    bool HasBasket();
    bool HasMentor();

    TClock mSpawnClock;
    uint32_t mNextSpawnDelay = 0;
    int32_t mIntervalMax = 0;
    int32_t mIntervalMin = 0;
    std::vector<TreeProduct*> mProducts;  // owned by the main layer
    GardenerVeza* mGardener = nullptr;    // owned by the main layer
    Basket* mBasket = nullptr;            // a child of the gardener
    Mentor* mMentor = nullptr;            // owned by the main layer
    TVec3 mFlowerMax, mFlowerMin;
    TVec3 mFruitMax, mFruitMin;
    TVec3 mLeafAmplitudeMax, mLeafAmplitudeMin;
    float mLeafRotationMax = 0, mLeafRotationMin = 0;
    float mLeafIncrementMax = 0, mLeafIncrementMin = 0;
    int32_t mCorrectCatches = 0;
    int32_t mMistakes = 0;
    uint32_t mRewardPerCombo = 1;
    std::unique_ptr<QVR::Core::Tweening::AnimatedTSprite> mScoreLabel;
    std::unique_ptr<QVR::Core::Tweening::Animator> mScoreAnimator;
    std::vector<ProductPick> mSpawnQueue;
    float mCommandProbability = 0;
    bool mTimeOutSeen = false;
    bool mMissingGardenerLogged = false;
    bool mMissingBasketLogged = false;
    bool mMissingMentorLogged = false;
    // Without a game object (a generator of our own).
    std::unique_ptr<MersenneTwister> mRandom;
    // Last, so the script function stops working before anything else goes.
    std::unique_ptr<TLuaBindings> mBindings;
};

}  // namespace QVR::SandalwoodMinigame
