/*
 * Runs one station minigame from opening its window to handing the result to the level. Start
 * opens the host window, runs the game's script, which can call back into CreateBackground, and
 * then lets the derived class set up its options. OnMouseDown filters presses and passes an
 * accepted one to EndGame, which closes the window, finishes the round and detaches the game from
 * the level. mWindow is the window still open, while mHostWindow lasts until that window is
 * deleted. Without a window, mEndOverlayPending tells UpdateStationMinigameOverlay to end the
 * overlay.
 */
#include "game/spa/stations/StationMinigameActivity.h"

#include <algorithm>
#include <cstdio>

#include "base/DebugLog.h"
#include "base/TClock.h"
#include "fs/TStringTable.h"
#include "game/core/activities/ActivityManager.h"
#include "game/core/drawing/TextSprite.h"
#include "game/core/entities/TopModalClock.h"
#include "game/core/object/BaseGame.h"
#include "game/core/scripting/GuiScript.h"
#include "game/core/widgets/WindowHelpers.h"
#include "game/spa/customers/Customer.h"
#include "game/spa/stations/StationMinigameBar.h"
#include "game/spa/stations/StationMinigameLevel.h"
#include "game/spa/windows/WndStationMinigame.h"
#include "graphics/TSprite.h"
#include "graphics/TTexture.h"
#include "gui/TWindow.h"
#include "gui/TWindowManager.h"
#include "gui/WidgetServices.h"
#include "script/TLuaBinding.h"
#include "script/TLuaObjectWrapper.h"
#include "script/TScript.h"

namespace QVR::Tovereld2 {

// The background entity exists, with an empty sprite, before CreateBackground is bound, so the
// script only has to fill it in.
StationMinigameActivity::StationMinigameActivity(Customer* customer, Station* station)
    : mBackground(new Core::Entity(TSprite::Create(0))),
      mCustomer(customer),
      mStation(station),
      mBindings(std::make_unique<TLuaBindings>()) {
    mPressGuard.SetTime(kPressGuardTime);
    AddEntity(mBackground);
    if (lua_State* L = GetScriptState()) BindScriptFunctions(L);
}

StationMinigameActivity::~StationMinigameActivity() {
    // Scripts that still hold the functions get an error, not this game.
    mBindings->Revoke();
    // A game ended by the level's retry may leave its window open; that
    // window must not end the next game.
    if (mHostWindow) mHostWindow->SetGame(nullptr);
    // Does nothing after EndGame, as mWindow is null by then; only mHostWindow still reaches a
    // window that waits for its deletion.
    CloseWindow();
}

lua_State* StationMinigameActivity::GetScriptState() const {
    TScript* script = Core::GetGuiScript();
    return script ? script->GetState() : nullptr;
}

Core::LeaveLoss StationMinigameActivity::GetLeaveLoss() const {
    const Core::BaseActivity* level = mLevel ? mLevel->GetLevelActivity() : nullptr;
    return level ? level->GetLeaveLoss() : Core::LeaveLoss::kNothing;
}

bool StationMinigameActivity::Start() {
    TScript* script = Core::GetGuiScript();
    if (script) {
        TWindow* parent = Core::FindChildWindow(Core::GetRootWindow(), kParentWindow);
        TWindowManager* wm = GetWindowManager();
        if (parent && wm) {
            wm->RunScriptFile(parent, kWindowScript);
            mWindow = Core::FindChildWindow<WndStationMinigame>(parent, kWindowName);
        }
        if (mWindow) {
            mWindow->SetGame(this);
            mHostWindow = mWindow;
            mPressGuard.SetTime(mWindow->GetPressGuardTime());
        }
        else
            DebugLog("[QVR]: StationMinigameActivity: no \"%s\" under \"%s\"; the level ends the game", kWindowName,
                     kParentWindow);
        const TString name = GetMinigameName();
        char file[256];
        // The name serves as both folder and file prefix: a name N at level 3 gives
        // level/stationminigames/N/N_3.lua. A path over 255 characters is cut off.
        std::snprintf(file, sizeof file, kGameScript, name.CStr(), name.CStr(), GetLevelNumber());
        script->RunScript(file);
        // Runs after the script, so that derived games find what the script created through their
        // bound functions.
        SetupOptions();
        OnOptionsReady();
    }
    LayoutForAspect();
    // First drawn at the end of this frame: the guard counts from here. The
    // clock stands still while a window covers the game.
    mPressGuard.Shown(PanelTime());
    return true;
}

// Falls back to 0 without a game object or level, and for a negative number, so -1 selects the
// script ending in _0.lua.
int StationMinigameActivity::GetLevelNumber() const {
    Core::BaseGame* game = Core::BaseGame::Instance();
    int level = 0;
    if (game && mLevel && mLevel->GetLevelActivity())
        game->GetActivityManager().GetActivityInfo(mLevel->GetLevelActivity(), nullptr, &level, nullptr);
    return level < 0 ? 0 : level;
}

void StationMinigameActivity::Update() { GetMainLayer()->UpdateTree(); }

void StationMinigameActivity::Draw() { GetMainLayer()->Draw(TDrawParams()); }

int StationMinigameActivity::PanelTime() {
    const TClock* clock = Core::GetTopModalClock();
    return clock ? clock->GetTime() : 0;
}

bool StationMinigameActivity::IsEarlyPress() const { return mPressGuard.IsEarly(PanelTime()); }

Core::Entity* StationMinigameActivity::GetCustomerEntity() const { return mCustomer; }

bool StationMinigameActivity::HitsGame(const TPoint& point) const {
    if (mBackground->HitTest(point, mBackground->GetParentWorldTransform(), -1)) return true;
    Core::Entity* customer = GetCustomerEntity();
    return customer && customer->HitTest(point, customer->GetParentWorldTransform(), -1) != nullptr;
}

bool StationMinigameActivity::OnMouseDown(const TPoint& point) {
    if (IsEarlyPress() || !HitsGame(point)) return false;
    // A press that hits while CanFinishRound refuses still returns true: the game keeps the press
    // and the round goes on.
    if (!CanFinishRound()) return true;
    EndGame();
    return true;
}

void StationMinigameActivity::EndGame() {
    // Must be tested before CloseWindow, which clears mWindow; afterwards every game would look as
    // if it had no window.
    if (!mWindow) mEndOverlayPending = true;
    CloseWindow();
    FinishRound();
    OnGameFinished();
    // Comes last, so the level still refers to this game during FinishRound and OnGameFinished.
    if (mLevel) mLevel->SetStationMinigame(nullptr);
}

void StationMinigameActivity::CloseWindow() {
    WndStationMinigame* window = mWindow;
    if (!window) return;
    // Cleared before the window is touched, so a repeated call returns at once.
    mWindow = nullptr;
    TWindowManager* wm = GetWindowManager();
    if (TWindow* parent = window->GetParent()) {
        // The panel took the keys from the game window: they go back to it,
        // or Escape would reach nothing until the next click on the floor.
        if (wm && wm->GetFocus() == window) wm->SetFocus(parent);
        parent->RemoveChild(window);
    }
    // Deletion through the manager is deferred, so mHostWindow stays set until the window reports
    // its end; without a manager the window goes at once.
    if (wm)
        wm->DestroyWindowLater(window);
    else
        delete window;
}

TVec3 StationMinigameActivity::GetBackgroundPosition() const { return mBackground->GetPosition(); }

float StationMinigameActivity::GetBackgroundHeight() const { return static_cast<float>(mBackground->GetHeight()); }

void StationMinigameActivity::CreateBackground(TLuaTable* table) {
    const TString texture = table ? table->GetString("texture", TString()) : TString();
    const float x = table ? static_cast<float>(table->GetNumber("px", 0.0)) : 0.0f;
    const float y = table ? static_cast<float>(table->GetNumber("py", 0.0)) : 0.0f;
    if (auto sprite = mBackground->GetSprite()) sprite->SetTexture(texture.IsEmpty() ? nullptr : TTexture::Get(texture, 0));
    mBackground->SetPosition(TVec3(x, y, 1));
    if (table) AddHint(*table);
}

void StationMinigameActivity::AddHint(TLuaTable& table) {
    const TString label = table.GetString("hint", TString());
    // Only the first hint is kept: a later CreateBackground can change the picture and position,
    // but not this line.
    if (label.IsEmpty() || mHintText) return;
    auto number = [&table](const char* key, double fallback) {
        return static_cast<float>(table.GetNumber(key, fallback));
    };
    // Unusable sizes become 1: NaN truncates to 0 and -5.7 to -5, and both are raised to the
    // minimum.
    const int width = std::max(1, TruncateScriptNumber(number("hintWidth", kHintWidth)));
    const int height = std::max(1, TruncateScriptNumber(number("hintHeight", kHintHeight)));
    std::shared_ptr<Core::TextSprite> text =
        Core::TextSprite::Create(0, width, height, TWindow::kHAlignCenter | TWindow::kVAlignCenter, kHintFont);
    text->SetFontSize(kHintFontSize);
    // The ink of the hint windows.
    text->SetColor(TVec4(0.2f, 0.25f, 0.27f, 1.0f));
    const TStringTable* strings = WidgetStringTable();
    text->SetText(strings ? strings->GetString(label) : label);
    // Rendered before the box size is read below; a box of 400 by 40 is then shifted by (-200,
    // -20).
    text->Render();
    // The box's centre stands at the given point of the panel: the entity
    // places its own sprite, the text hangs from it.
    text->params.SetPosition(TVec2(-static_cast<float>(text->GetBoxWidth()) / 2.0f,
                                   -static_cast<float>(text->GetBoxHeight()) / 2.0f));
    std::shared_ptr<TSprite> holder = TSprite::Create(0);
    holder->AddChild(text);
    mHintText = text;
    mHint = new Core::Entity(holder);
    mHint->SetPosition(TVec3(number("hintX", 0.0), number("hintY", 0.0), 1));
    // As a child the hint moves with the background, so hintX and hintY count from the
    // background's position.
    mBackground->AddChild(mHint);
}

TString StationMinigameActivity::GetHintText() const {
    return mHintText ? mHintText->GetText() : TString();
}

void UpdateStationMinigameOverlay(Core::ActivityManager& activities) {
    Core::BaseActivity* overlay = activities.GetOverlayActivity();
    if (!overlay) return;
    // The slot can hold other overlays, so the class check guards the cast. A finished game is
    // ended without another update.
    if (overlay->IsA(StationMinigameActivity::ClassId()) &&
        static_cast<StationMinigameActivity*>(overlay)->NeedsOverlayEnd()) {
        activities.EndOverlayActivity();
        return;
    }
    overlay->Update();
}

}  // namespace QVR::Tovereld2
