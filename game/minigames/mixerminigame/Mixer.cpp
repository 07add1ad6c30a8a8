/*
 * Runs the mixer round and is the host its objects call back into. Start reads the GUI script's
 * global tables and builds the mixing tool, dispenser, band and pipes from them; the wheels then
 * go on the layer. After that spoons drive the play: a completed wheel calls ProduceBottle, which
 * adds score and raises the count that ApplyRewards later uses. Update ends the tutorial round
 * when its clock runs out, and ResetGame brings wheels, band, rewards and spoon back to the start.
 */
#include "game/minigames/mixerminigame/Mixer.h"

#include "base/DebugLog.h"
#include "base/TClock.h"
#include "base/TPlatform.h"
#include "game/core/activities/ActivityFactory.h"
#include "game/core/activities/ActivityManager.h"
#include "game/core/activities/ScoreCounter.h"
#include "game/core/activities/TutorialGuide.h"
#include "game/core/entities/DraggableEntity.h"
#include "game/core/object/BaseGame.h"
#include "game/core/profiles/GameUserData.h"
#include "game/core/profiles/UserProfiles.h"
#include "game/core/scripting/GuiScript.h"
#include "game/core/widgets/WidgetSupport.h"
#include "game/core/widgets/WindowHelpers.h"
#include "game/minigames/mixerminigame/Band.h"
#include "game/minigames/mixerminigame/Bottle.h"
#include "game/minigames/mixerminigame/IngredientDispenser.h"
#include "game/minigames/mixerminigame/MixerRefreshTask.h"
#include "game/minigames/mixerminigame/MixingTool.h"
#include "game/spa/reminders/ReminderManager.h"
#include "graphics/TSprite.h"
#include "graphics/TTexture.h"
#include "gui/TText.h"
#include "script/TLuaBinding.h"
#include "script/TLuaObjectWrapper.h"
#include "script/TScript.h"
#include "sound/TSound.h"

namespace QVR::MixerMinigame {

namespace {

Core::ActivityRegistration gRegistration(Mixer::kFactoryName, &Mixer::Create);

// A global table of the GUI script (the caller owns it), or null.
std::unique_ptr<TLuaTable> GlobalTable(const char* name) {
    TScript* script = Core::GetGuiScript();
    return std::unique_ptr<TLuaTable>(script ? script->GetGlobalTable(name) : nullptr);
}

float Number(TLuaTable& table, const char* key) { return static_cast<float>(table.GetNumber(key, 0)); }

}  // namespace

Core::BaseActivity* Mixer::Create() { return new Mixer; }

// The script functions need mBindings, which the initialiser list has made by now. The refresh
// task is left to the platform once added there; without a platform the mixer keeps ownership and
// deletes it itself.
Mixer::Mixer() : mWheels(this), mBindings(std::make_unique<TLuaBindings>()) {
    PublishScriptFunctions();
    mRefreshTask = new MixerRefreshTask(this);
    if (TPlatform* platform = TPlatform::GetInstance())
        platform->AddRestoreTask(mRefreshTask);
    else
        mOwnsRefreshTask = true;
}

Mixer::~Mixer() {
    // Bindings go first, so that no script function calls into a mixer that is being taken down.
    mBindings.reset();
    // The platform's list keeps the task; it does nothing from now on.
    mRefreshTask->Detach();
    if (mOwnsRefreshTask) delete mRefreshTask;
}

// ---- level table and start

void Mixer::ReadLevelTable(TLuaTable* table, TLuaTable* subTable, int sublevel) {
    // The base makes the tutorial round and holds the clock while it runs.
    BaseMiniGame::ReadLevelTable(table, subTable, sublevel);
    if (!subTable) return;
    mTreatmentMultiplier = static_cast<float>(subTable->GetNumber("treatmentMultiplier", 1.0));
    // Reminders are made when no tutorial is asked for, when it was done before, or when the round
    // could not be made. With a tutorial round, they wait until FinishTutorial.
    if (subTable->GetBool("tutorial", false) && !IsTutorialDoneBefore()) {
        if (GetTutorial()) return;
        DebugLog("ERROR: mixer: the sublevel asks for a tutorial but none can be made; reminders instead");
    }
    CreateReminders();
}

void Mixer::CreateReminders() {
    if (!mReminders) mReminders = std::make_unique<Tovereld2::ReminderManager>(GetClock());
}

bool Mixer::Start() {
    BaseMiniGame::Start();
    // The base's Start has to come first, as the scripts it runs set the globals read here. The
    // tool comes before the dispenser, which is given a pointer to it.
    ReadMixingTool();
    ReadDispenser();
    ReadConveyorBelt();
    ReadPipes();
    mWheels.AddToLayer();
    // Keeps the score at 0 and shows it.
    GetScoreCounter().Add(-1.0f);
    return true;
}

void Mixer::ReadMixingTool() {
    // Without the table the tool is still made, with 0 for position and spacing, because the
    // dispenser and its spoons take a pointer to it.
    const std::unique_ptr<TLuaTable> table = GlobalTable("mixingTool");
    float x = 0, y = 0, space = 0;
    if (table) {
        x = Number(*table, "x");
        y = Number(*table, "y");
        space = Number(*table, "spaceBetweenX");
    }
    mMixingTool = std::make_unique<MixingTool>(this, x, y, space);
}

void Mixer::ReadDispenser() {
    const std::unique_ptr<TLuaTable> table = GlobalTable("dispenser");
    TVec3 offset(0, 0, 1), at(0, 0, 1);
    if (table) {
        offset = TVec3(Number(*table, "spoonOffsetX"), Number(*table, "spoonOffsetY"), 1.0f);
        at = TVec3(Number(*table, "x"), Number(*table, "y"), 1.0f);
    }
    mDispenser = new IngredientDispenser(this, mMixingTool.get(), offset);
    mDispenser->SetPosition(at);
}

void Mixer::ReadConveyorBelt() {
    const std::unique_ptr<TLuaTable> table = GlobalTable("conveyorBelt");
    // Without this table there is no band: mBand stays null and completed wheels yield neither
    // bottle nor score.
    if (!table) return;
    mConveyor.bottleTexture = table->GetString("bottleTexture");
    mConveyor.bottleContentTexture = table->GetString("bottleContentTexture");
    mConveyor.tileTexture = table->GetString("tileTexture");
    mConveyor.slideTexture = table->GetString("slideTexture");
    mConveyor.conveyorSpeed = Number(*table, "conveyorSpeed");
    mConveyor.dispenserPos = Number(*table, "dispenserPos");
    mConveyor.slideX = Number(*table, "slidePosX");
    mConveyor.slideY = Number(*table, "slidePosY");
    mConveyor.slideFinalY = Number(*table, "slideFinalPosY");
    // Read as signed so that a negative value is caught: -3 and 0 both become 1, while 2.9 is cut
    // to 2.
    const auto maxBottles = static_cast<int32_t>(table->GetNumber("maxBottles", 0));
    if (maxBottles < 1) {
        // The stack place is a remainder by this count.
        DebugLog("ERROR: mixer: \"maxBottles\" is %d; 1 is used", maxBottles);
        mConveyor.maxBottles = 1;
    } else {
        mConveyor.maxBottles = static_cast<uint32_t>(maxBottles);
    }
    // The bottle states are single shared instances, so these values apply to the bottles
    // together, not one by one. They are set before the band is made.
    BottleEmptyState::Instance()->stopY = mConveyor.dispenserPos;
    BottleFilledState::Instance()->fallPosition = Number(*table, "fallPosition");
    BottleFallingState* falling = BottleFallingState::Instance();
    falling->acceleration = Number(*table, "bottleAcceleration");
    falling->upSpeed = Number(*table, "bottleUpSpeed");
    falling->bounceIncrease = Number(*table, "bottleUpSpeedIncreaseRate");
    falling->slideFinalY = mConveyor.slideFinalY;
    mBand = new Band(this, mConveyor);
    mBand->SetPosition(TVec3(Number(*table, "x"), Number(*table, "y"), 1.0f));
}

void Mixer::ReadPipes() {
    const std::unique_ptr<TLuaTable> table = GlobalTable("pipes");
    if (!table) return;
    const TString texture = table->GetString("texture");
    if (texture.IsEmpty()) return;
    mPipes = new Core::Entity(TSprite::Create(0, GetTexture(texture)));
    mPipes->SetPosition(TVec3(Number(*table, "x"), Number(*table, "y"), 0.0f));
    AddEntity(mPipes);
}

// ---- frame

void Mixer::Update() {
    // The base also animates the tutorial's arrows.
    BaseMiniGame::Update();
    if (mReminders) mReminders->Update(GetClock() ? static_cast<uint32_t>(GetClock()->GetTime()) : 0u);
    // Hands out the first spoon once, on the round's first active frame; in ordinary play
    // OnPlayStart does this.
    if (IsTutorialActive()) {
        if (!GetTutorial()) return;
        if (mFirstTutorialFrame) {
            HandOutIngredient();
            mFirstTutorialFrame = false;
        }
    }
    // True from 4500 ms on, not yet at 4499. FinishTutorial drops the clock, so this branch does
    // not run again on the next frame.
    if (GetTutorial() && mTutorialEndClock && mTutorialEndClock->GetTime() >= static_cast<int>(kTutorialEndDelay)) {
        FinishTutorial();
        ShowTutorialComplete();
    }
}

void Mixer::ShowTutorialComplete() {
    Core::DoModalScript(kTutorialEndScript);
    TWindow* complete = Core::FindChildWindow(Core::GetTopModalWindow(), "TutorialWindowComplete");
    if (TText* text = Core::FindChildText(complete, "txtTutorialComplete"))
        text->SetLabel(Core::LocalizeLabel(kTutorialCompleteLabel));
}

void Mixer::OnPlayStart() { HandOutIngredient(); }

// ---- tutorial

void Mixer::FinishTutorial() {
    if (GetTutorial()) {
        // Finishes the round with its pop-up, clears the tutorial flag and
        // starts a fresh play.
        BaseMiniGame::FinishTutorial();
        CreateReminders();
    }
    // From here on the steps run with or without a tutorial round. ResetGame drops the spoon
    // first, so that it is among the entities removed below. The particle lists are emptied before
    // deletion because spoons own the particle systems they started, and a list must not keep
    // pointers to deleted ones.
    mTutorialEndClock.reset();
    ResetGame();
    ClearParticleLists();
    FlushRemovedEntities();
    DeleteRemovedEntities();
}

void Mixer::TriggerReminder(Tovereld2::ReminderEvent event) {
    // No manager exists while the first tutorial round runs, so events raised then are dropped.
    if (mReminders) mReminders->Trigger(event, nullptr);
}

void Mixer::StartTutorialEndClock() {
    // Only the first right slot starts the clock: another one 3 s later leaves the end at 4.5 s
    // after the first.
    if (!GetTutorial() || mTutorialEndClock) return;
    mTutorialEndClock = std::make_unique<TClock>();
    mTutorialEndClock->Start();
}

// ---- play

void Mixer::ResetGame() {
    // No new spoon is handed out here; that is left to OnPlayStart or the first tutorial frame.
    mRewards = MixerRewards();
    mProduced = 0;
    mWheels.Reset();
    if (mBand) mBand->Reset();
    DropIngredient();
}

void Mixer::ProduceBottle() {
    if (!mBand) return;
    mBand->AddBottle(mConveyor.bottleTexture, mConveyor.bottleContentTexture);
    mBand->Advance();
    // The score depends on the sublevel's multiplier and the player's highest level, which counts
    // as 0 without the game object.
    GetScoreCounter().Add(MixerRewards::BottleScore(mTreatmentMultiplier, GetHighestLevel()));
    ++mProduced;
}

void Mixer::HandOutIngredient() {
    if (mDispenser) mDispenser->NewIngredient();
}

void Mixer::DropIngredient() {
    if (mDispenser) mDispenser->DropIngredient();
}

void Mixer::RefreshDispenserGlow() {
    if (mDispenser) mDispenser->RefreshGlow();
}

// ---- rewards

void Mixer::ApplyRewards(int result, float* best) {
    if (mBand) mBand->StopSound();
    if (Core::BaseGame* game = Core::BaseGame::Instance()) {
        Tovereld2::GameUserData& record = game->GetUserData();
        // The record is changed in place, so after a failed save the reward is still held in
        // memory.
        ApplyRewardsTo(record, game->GetActivityManager().GetMinigameIndex(kFactoryName), result, best);
        if (!Core::UserProfiles::Instance().SaveUserData(record))
            DebugLog("ERROR: mixer: the rewards could not be stored for the current player");
    } else {
        DebugLog("ERROR: mixer: no game object; the rewards are lost");
    }
    // Done on both paths, since the drag state is static and could otherwise outlast the round.
    Core::DraggableEntity::ClearDragged();
}

void Mixer::ApplyRewardsTo(Tovereld2::GameUserData& record, int minigameIndex, int result, float* best) {
    mRewards.Apply(record, minigameIndex, result, GetScoreCounter().GetScore(), mProduced, mTreatmentMultiplier, best);
}

// ---- script functions

void Mixer::WhiteIngredient(TLuaTable* table) {
    // Does nothing unless the script passes a table with "activate" set to true.
    if (table && table->GetBool("activate", false)) mColours.AddWhite();
}

// ---- host

std::shared_ptr<TTexture> Mixer::GetMixerTexture(const TString& name) const { return GetTexture(name); }

std::shared_ptr<TTexture> Mixer::GetMixerGlow(const std::shared_ptr<TTexture>& source, uint8_t size,
                                              const TVec4& colour, float strength, uint8_t passes) {
    // Null without the game object, in which case RefreshGlow gives the paint no texture.
    Core::BaseGame* game = Core::BaseGame::Instance();
    return game ? game->GetGlowTexture(source, size, colour, strength, passes) : nullptr;
}

std::shared_ptr<TSound> Mixer::GetMixerSound(const TString& name) const { return GetSound(name); }

int Mixer::GetHighestLevel() const {
    Core::BaseGame* game = Core::BaseGame::Instance();
    return game ? game->GetUserData().highestLevel : 0;
}

MersenneTwister& Mixer::GetRandom() {
    // Without the game object (tools, tests of parts) the mixer's own.
    Core::BaseGame* game = Core::BaseGame::Instance();
    return game ? game->GetRandom() : mRandom;
}

}  // namespace QVR::MixerMinigame
