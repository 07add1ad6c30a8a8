#pragma once
// The balloon flight: hold the button to lift the balloon between rows of
// terrain scrolling in from the right, gather the items floating on a grid,
// dodge the terrain and the bird. Nothing moves before the first press; the
// whole time counts from it. The final score goes into the incense stock.

#include <cstdint>
#include <memory>

#include "base/TMath.h"
#include "game/core/activities/BaseMiniGame.h"

class MersenneTwister;
class TTextGraphic;

namespace QVR::Tovereld2 {
struct GameUserData;
}

namespace QVR::SpaBalloon {

class Balloon;
class Bird;
class ItemField;
class TerrainStrip;

class BalloonMiniGame : public QVR::Core::BaseMiniGame {
public:
    static constexpr const char* kClassName = "BalloonMiniGame";
    static constexpr const char* kStatsScript = "wndballoonstats.lua";
    static constexpr const char* kPromptLabel = "clicktobegin";
    static constexpr const char* kPromptFont = "fonts/arial_rounded.mvec";
    static constexpr uint32_t kIncenseCap = 50;

    static QVR::Core::BaseActivity* Create();

    BalloonMiniGame();
    ~BalloonMiniGame() override;

    // ---- activity operations
    // The base's start, then the "balloon", "terrain", "item" and "bird"
    // tables.
    bool Start() override;
    void Update() override;
    void Exit() override;
    void Draw() override;
    // The press reaches the balloon; the first one starts the flight.
    bool OnMouseDown(const TPoint& point) override;

    // ---- minigame operations
    // Clocks stopped, prompt shown until the first press.
    void OnPlayStart() override;
    void Reset() override;
    TString GetStatsScript() override { return kStatsScript; }
    // Best score, incense stock, saved for the current player. best: the
    // stored best before this game.
    void ApplyRewards(int result, float* best) override;
    // 1 without a score, else 5.
    int GetResult() override;
    void RestartAfterTutorial() override { OnTutorialStart(); }
    void OnTutorialStart();

    // The record's part of ApplyRewards.
    void ApplyRewardsToRecord(int result, float& best, QVR::Tovereld2::GameUserData& record, int minigameIndex) const;
    // Score x score factor; at least 1 when anything was scored.
    float GetFinalScore() const;

    // ---- what the flying objects ask for
    // Terrain strip, item field, then the balloon's bounce (virtual: tests
    // watch the directions).
    virtual void OnCrash(const TVec3& direction);
    // Any of three bird points on the balloon.
    bool BirdHitsBalloon(Balloon& balloon);
    TerrainStrip* GetTerrainStrip() const { return mTerrain.get(); }
    ItemField* GetItemField() const { return mItems.get(); }
    Balloon* GetBalloon() const { return mBalloon; }
    Bird* GetBird() const { return mBird; }
    bool IsWaitingForClick() const { return mWaitingForClick; }
    TTextGraphic* GetPrompt() const { return mPrompt; }

    // ---- from the game object (tests replace them)
    virtual MersenneTwister& GetRandom();
    virtual QVR::Tovereld2::GameUserData* GetUserData();
    // This minigame's place in the list of minigames (1000: not listed).
    virtual int GetMinigameIndex() const;
    // Stores the record as the current player's "userdata".
    virtual bool SaveUserData(const QVR::Tovereld2::GameUserData& record);

private:
    std::unique_ptr<TLuaTable> GlobalTable(const char* name) const;
    void ReadBalloon(TLuaTable& table);
    void ReadTerrain(TLuaTable& table);
    void ReadItems(TLuaTable& table);
    void ReadBird();
    void StopClocks();

    std::unique_ptr<TerrainStrip> mTerrain;
    Balloon* mBalloon = nullptr;  // in the main layer
    std::unique_ptr<ItemField> mItems;
    Bird* mBird = nullptr;  // in the main layer
    TTextGraphic* mPrompt = nullptr;
    bool mWaitingForClick = false;
    // Without a game object (a generator of our own).
    std::unique_ptr<MersenneTwister> mRandom;
};

}  // namespace QVR::SpaBalloon
