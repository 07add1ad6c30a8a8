#pragma once
// The dress-up screen: the heroine's figure beside icons of every garment.
// Clicking an icon dresses the figure, moves that type's "wearing" marker
// onto it and describes it; "Save" keeps the worn garments in the player's
// progress record (the spa levels dress the heroine from it), "Close" ends
// the screen. The entry story shows once per player, then the music plays.

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "base/TString.h"
#include "game/core/activities/BaseActivity.h"

namespace QVR::Core {
class TextSprite;
}
namespace QVR::Tovereld2 {
struct GameUserData;
}

namespace QVR::CustomizationMiniGame {

class CustomizableVeza;
class Garment;

class CustomizeVezaGame : public QVR::Core::BaseActivity {
    QVR_GAME_CLASS(CustomizeVezaGame, BaseActivity)

    static constexpr const char* kButtonsScript = "scripts/windows/customizebuttons.lua";
    // The buttons script's way out of the screen.
    static constexpr const char* kBackButton = "txtBackCustomization";
    static constexpr const char* kBackground = "level/customization/background";
    static constexpr const char* kDescriptionFormat = "level/customization/texture/%s_desc";
    static constexpr const char* kWearingTexture = "level/customization/texture/wearing";
    static constexpr const char* kStoryWindowName = "WndStoryActivity";
    static constexpr const char* kGameWindowName = "WndGameParent";
    static constexpr const char* kLockedLabel = "garment_locked";
    static constexpr const char* kLockedWonByLabel = "garment_locked_won_by";
    static constexpr float kPanelX = 87.0f;
    static constexpr float kPanelY = 143.0f;

    static QVR::Core::BaseActivity* Create();
    // The game's current activity when it is a dress-up screen, else null.
    static CustomizeVezaGame* Current();

    CustomizeVezaGame();
    ~CustomizeVezaGame() override;

    bool Start() override;
    void Update() override;
    void Exit() override;
    void ReadLevelTable(TLuaTable* table, TLuaTable* subTable, int sublevel) override;
    bool CheckEnd() override { return mClosing; }
    // Nothing is earned here; only clothes put on since the last Save go.
    Core::LeaveLoss GetLeaveLoss() const override { return Core::LeaveLoss::kDressUp; }
    bool OnMouseDown(const TPoint& point) override;
    void OnDisplayChanged() override;

    void SetFigure(CustomizableVeza* figure);
    void AddGarment(Garment* garment) { mGarments.push_back(garment); }
    std::vector<Garment*> GetGarments() const { return mGarments; }
    // The type's marker, shown, moves to the position.
    void PlaceWearingMarker(int type, const TVec3& position);
    void HideWearingMarker(int type);
    // The garment's picture and text; a note (a locked garment's) goes on
    // a line of its own below the text.
    void ShowDescription(const TString& name, const TString& note = TString());
    // What a locked garment's description adds: that it is locked and,
    // where a day gives it, which one.
    TString LockedNote(int id);
    void LayoutButtons();
    void CreateWearingMarker(int type);
    // The icons learn of the pointer only from moves over the game window: a
    // pointer gone straight from an icon onto one of the screen's buttons
    // would leave the icon's glow on. Hides every glow while the pointer
    // stands over another window.
    void HideGlowsOffTheGame();

    // ---- script functions
    void Save();
    void Close() { mClosing = true; }
    // Whether the clothes worn differ from those kept when the screen opened
    // or at the last Save: leaving would lose them, so Back asks first.
    bool HasUnsavedClothes() const;

    CustomizableVeza* GetFigure() const { return mFigure; }
    QVR::Core::Entity* GetDescriptionPanel() const { return mPanel; }
    QVR::Core::Entity* GetWearingMarker(int type) const;
    const TString& GetBgm() const { return mBgm; }
    const TString& GetEntryStoryName() const { return mEntryStoryName; }
    bool IsMusicStarted() const { return mMusicStarted; }
    bool IsEntryStoryDone() const { return mEntryStoryDone; }
    bool IsClosing() const { return mClosing; }

    // ---- from the game object (tests replace them)
    virtual std::shared_ptr<TTexture> FindTexture(const TString& name);
    // The current player's progress record, or null.
    virtual QVR::Tovereld2::GameUserData* GetUserData();
    // Stores the record as the current player's "userdata".
    virtual bool SaveUserData(const QVR::Tovereld2::GameUserData& record);
    virtual void PlayMusic(const TString& name);
    virtual void StopMusic();
    virtual void OpenEntryStory() { ShowEntryStory(); }
    virtual bool IsStoryWindowOpen() const;
    virtual std::shared_ptr<TTexture> GetGlowTexture(const std::shared_ptr<TTexture>& source);
    // The level and day (each from 0) whose first pass gives the garment, as
    // the levels' "garmentToUnlock" says; false when no day gives it.
    virtual bool FindWinningDay(int id, int* level, int* day);

private:
    void BindScriptFunctions(lua_State* L);

    bool mClosing = false;
    CustomizableVeza* mFigure = nullptr;          // owned by the main layer
    std::vector<Garment*> mGarments;              // owned by the main layer
    std::map<int, QVR::Core::Entity*> mMarkers;   // owned here until placed
    std::vector<std::shared_ptr<QVR::Core::TextSprite>> mMarkerTexts;
    QVR::Core::Entity* mPanel = nullptr;          // owned by the main layer
    TString mBgm;
    TString mEntryStoryName;
    bool mEntryStoryDone = false;
    bool mMusicStarted = false;
    // The garment ids worn when the screen opened or last saved.
    std::set<int> mKeptClothes;
    // Garment id -> {level, day} that gives it, read once when first needed.
    std::optional<std::map<int, std::pair<int, int>>> mWinningDays;
    // Last, so the script functions stop working before anything else goes.
    std::unique_ptr<TLuaBindings> mBindings;
};

}  // namespace QVR::CustomizationMiniGame
