#pragma once
// A station minigame over a game object with a GUI script and the game
// screen's parent window: a test game with one bar of the script's making,
// a level that hands games over, forwards presses and runs meanwhile, and
// pictures of known sizes.

#include <cmath>
#include <string>
#include <vector>

#include <fstream>
#include <iterator>

#include "../windows/GameWindowTestSupport.h"
#include "base/DebugLog.h"
#include "game/core/screens/GameWindowTypes.h"
#include "game/spa/stations/StationMinigameActivity.h"
#include "game/spa/stations/StationMinigameBar.h"
#include "game/spa/stations/StationMinigameGauge.h"
#include "game/spa/stations/StationMinigameLevel.h"
#include "game/spa/windows/WndGame.h"
#include "game/spa/windows/WndStationMinigame.h"
#include "graphics/TDeviceTextureData.h"
#include "graphics/TSprite.h"
#include "graphics/TTexture.h"
#include "script/TLuaBinding.h"
#include "script/TLuaObjectWrapper.h"

namespace stationminigametest {

using Log = std::vector<std::string>;

// Slot 1 is the good option; a press over an empty slot is refused.
class TestGame : public QVR::Tovereld2::StationMinigameActivity {
    QVR_GAME_CLASS(TestGame, StationMinigameActivity)

    TestGame(QVR::Core::Entity* customer, Log* log) : StationMinigameActivity(nullptr, nullptr), customer(customer), log(log) {
        if (lua_State* L = GetScriptState())
            GetScriptBindings().Global(L, "CreateStationMinigameBar", this, &TestGame::CreateStationMinigameBar);
    }
    ~TestGame() override { log->push_back("deleted"); }

    void CreateStationMinigameBar(TLuaTable* table) {
        bar = new QVR::Tovereld2::StationMinigameBar(table->GetString("background", TString()),
                                                    static_cast<int>(table->GetNumber("direction", 0)),
                                                    static_cast<int>(table->GetNumber("optionCount", 3)));
        GetBackground()->AddChild(bar);
        bar->CreateGauge(table->GetString("gauge", TString()), static_cast<float>(table->GetNumber("speed", 0)), true);
    }
    TString GetMinigameName() const override { return "testgame"; }
    void SetupOptions() override {
        if (!bar) {
            DebugLog("[QVR]: TestGame: the script made no bar");
            return;
        }
        for (int i = 0; i < bar->GetOptionCount(); ++i) bar->AddOption(i == 0 ? "" : "pic/option");
    }
    void OnOptionsReady() override {
        if (bar) bar->Relayout();
    }
    bool CanFinishRound() override { return !bar || bar->GetOption(bar->GetGaugeSlot()) != nullptr; }
    void FinishRound() override {
        if (!bar) {
            log->push_back("no verdict");
            return;
        }
        const int slot = bar->GetGaugeSlot();
        log->push_back("round " + std::to_string(slot));
        SetResultText(slot == 1 ? "stationminigame_result_good" : "stationminigame_result_bad");
    }
    QVR::Core::Entity* GetCustomerEntity() const override { return customer; }

    QVR::Core::Entity* customer;
    Log* log;
    QVR::Tovereld2::StationMinigameBar* bar = nullptr;
};

// The level's part as the running level does it: the pending game goes to
// the overlay slot at the next update, presses go to the overlay first.
class FakeLevel : public QVR::Tovereld2::StationMinigameLevel {
public:
    FakeLevel(QVR::Core::ActivityManager& activities, const QVR::Core::BaseActivity* activity, Log* log)
        : activities(activities), activity(activity), log(log) {}
    const QVR::Core::BaseActivity* GetLevelActivity() const override { return activity; }
    void SetStationMinigame(QVR::Tovereld2::StationMinigameActivity* next) override {
        if (next) {
            game = next;
            pending = true;
            next->SetLevel(this);
            return;
        }
        if (game) log->push_back("result " + std::string(game->GetResultText().CStr()));
        game = nullptr;
    }
    void Update() {
        ++updates;
        if (pending && game) {
            pending = false;
            if (!activities.SetOverlayActivity(game)) game = nullptr;
        }
        QVR::Tovereld2::UpdateStationMinigameOverlay(activities);
    }
    bool Press(int x, int y) {
        QVR::Core::BaseActivity* overlay = activities.GetOverlayActivity();
        if (overlay && overlay->OnMouseDown(TPoint{x, y})) return true;
        ++levelPresses;
        return false;
    }

    QVR::Core::ActivityManager& activities;
    const QVR::Core::BaseActivity* activity;
    Log* log;
    QVR::Tovereld2::StationMinigameActivity* game = nullptr;
    bool pending = false;
    int updates = 0, levelPresses = 0;
};

class StationMinigameTest : public gamewindowtest::GameWindowTest {
protected:
    StationMinigameTest() {
        TDeviceTextureData::Install();
        TTexture::RegisterAssetKinds();
        QVR::Core::RegisterGameWindowTypes(*wm);
        // Four levels: the fourth has number 3.
        PutFile(QVR::Core::ActivityManager::kDescriptionsFile,
                "levels = { { script = 'level/l0', readableKey = 'l0' }, { script = 'level/l1', readableKey = 'l1' }, "
                "{ script = 'level/l2', readableKey = 'l2' }, { script = 'level/l3', readableKey = 'l3' } }\n"
                "minigames = {} activities = {}\n");
        QVR::Core::BaseGame::Destroy();
        game = QVR::Core::BaseGame::Create();
        std::ifstream in(std::string(QVR_ASSETS_DIR) + "/scripts/windows/wndstationminigame.lua", std::ios::binary);
        PutFile(QVR::Tovereld2::StationMinigameActivity::kWindowScript,
                std::string(std::istreambuf_iterator<char>(in), {}));
        dialog->GetClock().Start();
        PutPng("pic/hbar", 300, 40);
        PutPng("pic/vbar", 40, 300);
        PutPng("pic/gauge", 10, 20);
        PutPng("pic/column", 10, 200);
        PutPng("pic/option", 20, 20);
        PutPng("pic/background", 400, 200);
        PutPng("pic/customer", 50, 100);
    }

    ~StationMinigameTest() override {
        // The game's windows and activities go before the texture data.
        delete wm;
        wm = nullptr;
        delete gui;
        gui = nullptr;
        QVR::Core::BaseGame::Destroy();
        SetTextureDataFactory(nullptr);
    }

    // The panel has been in sight for the time in which a press does not
    // answer it.
    void PassPressGuard() { timer.Advance(QVR::Tovereld2::StationMinigameActivity::kPressGuardTime); }

    // Advances the clock and runs the entity's update.
    void Step(QVR::Core::Entity& entity, int ms) {
        timer.Advance(ms);
        entity.Update();
    }

    Log events;
};

}  // namespace stationminigametest
