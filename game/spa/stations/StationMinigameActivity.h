#pragma once
// The base of the station minigames: a short timing game a customer asks
// for at a station, run in the activity manager's overlay slot over the spa
// level while the level goes on. It shows a background picture with one
// option bar; a press on the background or the customer ends the round, and
// the host window's deletion at the next event ends the overlay.

#include <memory>

#include "base/TMath.h"
#include "base/TString.h"
#include "game/core/activities/BaseActivity.h"
#include "gui/TPressGuard.h"

class TLuaBindings;
class TLuaTable;
struct lua_State;

namespace QVR::Core {
class ActivityManager;
class TextSprite;
}

namespace QVR::Tovereld2 {

class Customer;
class Station;
class StationMinigameLevel;
class WndStationMinigame;

class StationMinigameActivity : public Core::BaseActivity {
    QVR_GAME_CLASS(StationMinigameActivity, BaseActivity)

    static constexpr const char* kParentWindow = "WndGameParent";
    static constexpr const char* kWindowScript = "scripts/windows/wndstationminigame.lua";
    static constexpr const char* kWindowName = "WndStationMinigame";
    static constexpr const char* kGameScript = "level/stationminigames/%s/%s_%i.lua";
    static constexpr const char* kHintFont = "fonts/arial.mvec";
    static constexpr int kHintFontSize = 16;
    static constexpr int kHintWidth = 400;
    static constexpr int kHintHeight = 40;
    // Milliseconds after the panel opens in which a press does not answer
    // it: the player aimed that press at the floor before the panel was
    // there. The host window's "pressGuardTime" sets it.
    static constexpr int kPressGuardTime = TPressGuard::kDefaultTime;

    // Binds "CreateBackground" to this game (the newest game wins).
    StationMinigameActivity(Customer* customer, Station* station);
    // Unbinds the script functions and closes a window still open.
    ~StationMinigameActivity() override;

    // Opens the window, runs the game's script for the level's number, sets
    // the options up; always true.
    bool Start() override;
    void Update() override;
    void Exit() override {}
    bool CheckEnd() override { return false; }
    // Played inside the level, whose loss leaving is (nothing without it).
    Core::LeaveLoss GetLeaveLoss() const override;
    void Draw() override;
    // A press on the background or the customer ends the round (true); any
    // other press, and one in the panel's first moments, is the level's
    // (false).
    bool OnMouseDown(const TPoint& point) override;

    // ---- the games' operations
    // The folder of the game's scripts.
    virtual TString GetMinigameName() const = 0;
    virtual TString GetResultText() const { return mResultText; }
    virtual void SetupOptions() = 0;
    virtual void OnOptionsReady() {}
    // Reads the option under the gauge, writes the result text, messages the
    // stations.
    virtual void FinishRound() = 0;

    void SetLevel(StationMinigameLevel* level) { mLevel = level; }
    StationMinigameLevel* GetLevel() const { return mLevel; }
    Station* GetStation() const { return mStation; }
    Customer* GetCustomer() const { return mCustomer; }
    TVec3 GetBackgroundPosition() const;
    float GetBackgroundHeight() const;
    Core::Entity* GetBackground() const { return mBackground; }
    WndStationMinigame* GetWindow() const { return mWindow; }
    // Asks the window's parent to remove it, has it deleted at the next event
    // and forgets it.
    void CloseWindow();
    // The window is being deleted.
    void OnWindowDestroyed() { mWindow = mHostWindow = nullptr; }
    // The round ended without a window to end the overlay: the level ends it.
    bool NeedsOverlayEnd() const { return mEndOverlayPending; }

    // "CreateBackground"(table): "texture", "px", "py"; "hint" names the
    // string label of a line telling what to click, centred at "hintX",
    // "hintY" of the panel in a box "hintWidth" x "hintHeight".
    void CreateBackground(TLuaTable* table);
    // The hint line's text; empty without one.
    TString GetHintText() const;
    Core::Entity* GetHint() const { return mHint; }

protected:
    // The customer's entity for the press test; tests give their own.
    virtual Core::Entity* GetCustomerEntity() const;
    // False keeps the round going on a press (the gauge is over no option).
    virtual bool CanFinishRound() { return true; }
    // After the last round's FinishRound, before the level shows the result.
    virtual void OnGameFinished() {}
    // The press is on the background or the customer.
    bool HitsGame(const TPoint& point) const;
    // A press now began before the panel was drawn, or within the guard time
    // after: it does not answer the panel.
    bool IsEarlyPress() const;
    // The last round: closes the window, finishes the round, hands the
    // result to the level.
    void EndGame();
    void SetResultText(const TString& text) { mResultText = text; }
    // The games bind "CreateStationMinigameBar" through these; null state
    // without a GUI script.
    TLuaBindings& GetScriptBindings() const { return *mBindings; }
    lua_State* GetScriptState() const;

private:
    void BindScriptFunctions(lua_State* L);
    void AddHint(TLuaTable& table);
    int GetLevelNumber() const;
    // The clock of the panel's time and motion: the top modal window's.
    static int PanelTime();

    Core::Entity* mBackground;  // owned by the main layer
    Core::Entity* mHint = nullptr;  // the background's child, or null
    std::shared_ptr<Core::TextSprite> mHintText;
    Customer* mCustomer;
    StationMinigameLevel* mLevel = nullptr;
    Station* mStation;
    TString mResultText;
    WndStationMinigame* mWindow = nullptr;  // owned by the window tree
    // The window hosting this game until its deletion, also once closed.
    WndStationMinigame* mHostWindow = nullptr;
    bool mEndOverlayPending = false;
    // On the panel's time; shown when the game starts.
    TPressGuard mPressGuard;
    std::unique_ptr<TLuaBindings> mBindings;
};

// The level's update of the overlay slot: a station minigame that ended
// without a window is ended here; any other overlay is updated.
void UpdateStationMinigameOverlay(Core::ActivityManager& activities);

}  // namespace QVR::Tovereld2
