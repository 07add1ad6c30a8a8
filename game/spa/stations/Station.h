#pragma once
// A service point of the spa floor: the base of every station kind. A
// station holds at most one customer and one worker, runs a state machine
// over the shared station states (StationStates.h), times its work and
// set-up with a work bar, plays particles, overlays and sounds, glows under
// the pointer and while a customer of its kind is dragged over it, and sends
// the heroine to itself when clicked.
//
// Kinds derive from it, answer their kind code and type name (the folder
// "common/stations/<type name>/" of their pictures), and replace the
// behaviour flags and value getters the states and the level read. Values
// come from the kind's StationKindConfig, the upgrade level (the entity's
// upgrade state) and the variation (the entity's eco level).
//
// Virtual operations are declared in their fixed slot order: Entity's, then
// the station's own.

#include <algorithm>
#include <cstdint>
#include <memory>

#include "base/TMath.h"
#include "base/TString.h"
#include "game/core/entities/Entity.h"
#include "game/core/entities/StateMachine.h"
#include "game/spa/reminders/ReminderEvents.h"
#include "game/spa/stations/StationKindConfig.h"

class TAnimatedSprite;
class TLuaParticleSystem;
class TSound;
class TSoundInstance;
class TSprite;
class TTexture;

namespace QVR::Core {
class ProgressBar;
namespace Tweening {
class AnimatedTSprite;
class Animator;
}  // namespace Tweening
}  // namespace QVR::Core

namespace QVR::Tovereld2 {

class Customer;
class StationMinigameActivity;
class JacuzziBottle;
class StationCustomer;
class StationHost;
class StationWorker;
class StoneMassagePot;
class TanningBedButton;
class Treatment;

class Station : public Core::Entity {
    QVR_GAME_CLASS(Station, Core::Entity)

    // Kind codes.
    enum Kind : int {
        kWaitingChair = 0,
        kChangingRoomIn = 1,
        kTreatmentChair = 2,
        kMassageTable = 3,
        kShiatsuMat = 4,
        kTreatmentTable = 5,
        kShower = 6,
        kJacuzzi = 7,
        kChangingRoomOut = 8,
        kStoneMassage = 9,
        kTanningBed = 10,
        kCashRegister = 11,
        kCashRegisterSlot = 12,
        kFoodTable = 13,
        kIncense = 15,
        kRadio = 16,
        kRestRoom = 18,
        kAngelCaller = 19,
    };

    static constexpr const char* kWorkBarTexture = "common/gui/patience";
    static constexpr const char* kEcoSound = "audio/sfx/core/eco_station_used.ogg";
    static constexpr const char* kEcoParticles = "particlesystems/eco_particles.lua";
    static constexpr const char* kWorkingParticles = "working_particles.lua";
    static constexpr const char* kSetupParticles = "setup_particles.lua";
    static constexpr const char* kPulseAnimations = "animations.lua";
    // The highest upgrade level with a record; higher states count as it.
    static constexpr int kTopLevel = 3;

    // Joins the host's level; makes the hidden work bar, the glow and
    // overlay sprites and takes the eco sound. The kind's constructor puts
    // the machine in its first state. The host is not owned.
    explicit Station(StationHost* host);
    // The same with a sprite of the kind's own (an animated one).
    Station(StationHost* host, std::shared_ptr<TSprite> sprite);
    // Stops the working sound; the work bar goes with the entity tree.
    ~Station() override;

    // ---- Entity's operations the station replaces
    // Runs the current state's Execute, then steps the pulse.
    void Update() override;
    // Station::OnMessage.
    bool HandleMessage(const Core::EntityMessage& message) override;
    // The entity keys, then "node", "dispX", "dispY", "customerOffsetX" and
    // "customerOffsetY".
    void ReadDescription(TLuaTable* description) override;
    // Station::SetUpgradeLevel.
    bool SetUpgradeState(int state) override;
    void ShowHighlight() override { HighlightOn(); }
    void HideHighlight() override { HighlightOff(); }
    bool AcceptsDragged() override { return AcceptsDraggedCustomer(); }
    // Station::OnMousePress.
    bool OnMouseDownOwn(const TPoint& point) override;
    // Station::OnSecondButtonDown.
    bool OnMouse2Own(const TPoint& point) override;
    // The station's mouse move: the highlight follows the pointer and a
    // dragged customer of the station's kind.
    bool OnMouseMoveOwn(const TPoint& point) override;

    // ---- the station's own operations, in slot order
    // Idle and without a customer.
    virtual bool IsFree();
    virtual void ReservedStationHook() {}
    virtual int GetKind() const = 0;
    virtual StationCustomer* GetCustomer() { return mCustomer; }
    virtual void SetCustomer(StationCustomer* customer, bool ready);
    // Where a customer sent to this station should go instead (the register).
    virtual Station* GetQueueTarget() { return nullptr; }
    // ready also ends the player's call.
    virtual void SetWorker(StationWorker* worker, bool ready);
    // No worker set and not in PostWork.
    virtual bool AcceptsVeza();
    // A mole acts at the station.
    virtual void SetDisturbed(bool disturbed) { mDisturbed = disturbed; }
    virtual bool IsDisturbed() { return mDisturbed; }
    virtual bool IsReadyForItem() { return false; }
    virtual TVec3 GetWorkerPosition() { return mWorkerPosition; }
    // The station position plus the customer offset.
    virtual TVec3 GetCustomerPosition();
    // The serving worker's gear makes the work shorter by this share.
    virtual float GetWorkerBonus() { return 0.0f; }
    // A customer was placed somewhere on the floor (the level tells every
    // station).
    virtual void RelaxNearbyCustomer(Customer* /*customer*/) {}
    virtual bool UsesItem() { return false; }
    virtual bool NeedsSetupAfterWork() { return false; }
    virtual bool HasPostWork() { return false; }
    virtual bool WorksOnWorkerArrival() { return true; }
    virtual bool WorkerServes() { return false; }
    virtual bool StartsWithWorkerPresent() { return false; }
    virtual bool KeepsCustomerAfterWork() { return false; }
    virtual bool WorkerWorksDuringService() { return WorkerServes(); }
    // Answers whether the worker works (2) or waits (5) during the set-up.
    virtual bool OnSetupStart() { return true; }
    virtual bool NeedsWorker() { return false; }
    virtual bool StartsOnCustomerArrival() { return true; }
    virtual bool HasNextCustomer() { return false; }
    virtual void OnItemApplied() {}
    // Milliseconds, never below 0.
    virtual int GetWorkingTime();
    virtual float GetWorkingTimeFactor() { return 1.0f; }
    virtual uint16_t GetBaseWorkingTime() { return 0; }
    virtual uint16_t GetBaseSetupTime() { return 0; }
    virtual int32_t GetPatienceIncrement();
    // What the station has left to give (robes).
    virtual int GetSupply() { return 0; }
    virtual float GetBasePrice() { return 0.0f; }
    virtual float GetBaseRelaxationFactor() { return 0.0f; }
    virtual int32_t GetBasePatienceIncrement() { return 0; }
    virtual uint16_t GetBaseGreenPoints() { return 0; }
    virtual float GetBasePatienceUpkeepIncrement() { return 0.0f; }
    // Record 0 (level 2) or 1 (level 3); null without records.
    virtual const StationUpgradeRecord* GetUpgradeRecord(uint32_t /*index*/) { return nullptr; }
    virtual int GetBaseCapacity() { return 0; }
    virtual void StartWorkTimer(uint32_t duration);
    virtual void StopWork();
    virtual void StartSetupTimer(uint32_t duration);
    virtual void StopSetup();
    // Starts the working particle system on the kind's script `name` at the
    // station position moved by the displacement (in texture sizes).
    virtual void PlayParticles(const TString& name, const TVec3& displacement);
    virtual void PlayEcoParticles(const TVec3& displacement);
    // The work timer's frame: the bar, and message 8 once it is over.
    virtual void UpdateTimer();
    virtual void OnIdle();
    virtual void ShowWorkingOverlay();
    virtual void OnPostWork();
    virtual void OnWaitingSetup() { RebuildSprite(); }
    virtual void ShowSetupOverlay() { ShowOverlay("Setup", "setup_overlay"); }
    virtual const char* GetTypeName() const = 0;
    // The timing game a customer starts at this station (message 11); the
    // level runs it. Stations without a game make none.
    virtual StationMinigameActivity* CreateMinigameFor(Customer* /*customer*/) { return nullptr; }
    virtual void OnCustomerArrived() {}
    // The player called the heroine here.
    virtual void OnCalled() {}
    virtual void OnWorkerArrived() {}
    // No customer, worker or treatment; flags cleared; back to Idle.
    virtual void Reset();
    virtual bool LoopsWorkingSound() { return true; }
    virtual bool ReservedQuery() { return false; }
    // The sprite-name part after a state ("_<state>_<variant>").
    virtual TString GetSpriteVariant() { return TString(); }
    virtual TString GetWorkingSoundName() { return TString(); }
    virtual TString GetSetupSoundName() { return TString(); }
    virtual void RebuildSprite();
    // Sets the picture of the upgrade level (and state) on the sprite; makes
    // a sprite when the pointer is empty.
    virtual void BuildSpriteName(std::shared_ptr<TSprite>& sprite, const TString& state);
    // Plays `animation` of the kind's animated texture `overlay` over the
    // station.
    virtual void ShowOverlay(const TString& animation, const TString& overlay);
    virtual TVec3 GetWorkingOverlayDisp() { return TVec3(0, 0, 1); }
    virtual TVec3 GetGreenPointsDisp() { return TVec3(0, 0, 1); }

    // ---- the kinds' item effects, which the states call
    // The stone massage marks its pot as chosen on its own stone (true) or
    // from an inner stone.
    virtual void OnPotChosen(bool /*directHit*/) {}
    // The treatment table uses one charge of its treatment.
    virtual void UseTreatmentCharge() {}
    // The jacuzzi plays its pouring sound as a bottle is poured in.
    virtual void PlayPourSound() {}
    // A particle system was reset and is about to load its script: the
    // kind registers the functions the script reads (the treatment table's
    // colours).
    virtual void RegisterParticleFunctions(TLuaParticleSystem& /*system*/) {}

    // ---- messages and states
    // The current state's OnMessage; false without a state.
    bool OnMessage(const Core::EntityMessage& message);
    Core::StateMachine<Station>& GetStateMachine() { return mMachine; }
    // Sends a message at once from this station; a null receiver is ignored.
    bool Send(Core::Entity* receiver, int code, intptr_t extra = 0);
    // The same from another sender (an item the station hands on).
    bool SendFrom(void* sender, Core::Entity* receiver, int code, intptr_t extra = 0);
    // Reminder and tutorial events of the station.
    void ReportReminder(ReminderEvent event);
    void ReportTutorialEvent(int event);
    StationHost* GetHost() const { return mHost; }

    // ---- upgrade values (StationKindConfig.h)
    // The upgrade state, counting states above kTopLevel as kTopLevel.
    int GetLevel() const;
    // Stores the level, empties the sprite-state suffix, rebuilds; true.
    bool SetUpgradeLevel(int level);
    int GetSetupTime();
    // PriceAtLevel with the station's level, base price and records.
    float GetPrice();
    // The price of a station at an upgrade level: the base price raised by
    // the price factors of the records below the level. `recordAt` answers
    // a record by index (null for none).
    template <class RecordAt>
    static float PriceAtLevel(int level, float basePrice, RecordAt&& recordAt) {
        float factor = 1.0f;
        for (int i = 0; i + 2 <= std::min(level, kTopLevel); ++i)
            if (const StationUpgradeRecord* r = recordAt(static_cast<uint32_t>(i))) factor += r->priceFactor;
        return factor * basePrice;
    }
    float GetRelaxationFactor();
    int GetCapacity();
    int GetGreenPoints();

    // ---- parties and items
    StationWorker* GetWorker() const { return mWorker; }
    bool IsCustomerReady() const { return mCustomerReady; }
    bool IsWorkerReady() const { return mWorkerReady; }
    // The heroine was called here and has not arrived.
    bool IsPressed() const { return mPressed; }
    Treatment* GetTreatmentItem() const { return mTreatment; }
    void SetTreatmentItem(Treatment* item) { mTreatment = item; }
    JacuzziBottle* GetBottleItem() const { return mBottle; }
    void SetBottleItem(JacuzziBottle* item) { mBottle = item; }
    StoneMassagePot* GetPotItem() const { return mPot; }
    void SetPotItem(StoneMassagePot* item) { mPot = item; }
    TanningBedButton* GetButtonItem() const { return mButton; }
    void SetButtonItem(TanningBedButton* item) { mButton = item; }

    // ---- mouse
    // Sends the heroine here (message 0) unless a worker is set, the
    // station refuses her, the point misses or a mole steals here.
    bool OnMousePress(const TPoint& point);
    // Whether a press at the point lands on the station, as its press
    // handler tests it: the entity hit test at GetPressThreshold.
    bool IsPressHit(const TPoint& point);
    // The alpha the drawn station needs under a press; -1: the bounds of its
    // whole sprite tree, hidden children too.
    virtual int GetPressThreshold() const { return 255; }
    // Any right press ends the player's call; false.
    bool OnSecondButtonDown(const TPoint& point);
    // With nothing dragged: AcceptsVeza. With something dragged: it is a
    // customer wanting this kind, the station is Idle and has no customer.
    bool AcceptsDraggedCustomer();

    // ---- sprite, glow and overlays
    // The level part of the picture name ("0", "1", "3", "3_1").
    TString GetLevelPart() const;
    // The picture name BuildSpriteName sets for a state (empty: the suffix).
    TString MakeSpriteName(const TString& state);
    // The glow of the station picture; hidden until highlighted.
    void AttachGlow();
    // A glow picture stands with its foot, less 8 pixels, on the station's
    // reference point (the picture's foot).
    static void AnchorGlow(TSprite& glow);
    // Puts a sprite drawn with the glow's picture where the glow stands.
    void PlaceLikeGlow(TSprite& sprite) const;
    virtual void HighlightOn();
    void HighlightOff();
    std::shared_ptr<TSprite> GetGlowSprite() const { return mGlowSprite; }
    std::shared_ptr<TAnimatedSprite> GetOverlaySprite() const { return mOverlaySprite; }
    // The attention pulse of the kinds that call for their set-up: `sprite`
    // takes the glow picture and the glow's place under the station picture
    // and plays "Pulse" of the kind's "animations.lua" (restarting a pulse
    // that runs); the station's frames step it. False, and nothing plays,
    // without that animation.
    bool PlayPulse(const std::shared_ptr<TSprite>& sprite);
    bool IsPulsePlaying() const;
    // Stops the pulse; its sprite stays as it is.
    void StopPulse();
    // The running pulse's animator, or null.
    Core::Tweening::Animator* GetPulseAnimator() const { return mPulse.get(); }
    const TString& GetSpriteStateSuffix() const { return mSpriteStateSuffix; }
    void SetSpriteStateSuffix(const TString& suffix) { mSpriteStateSuffix = suffix; }
    // "common/stations/<type name>/<name>".
    TString AssetPath(const TString& name) const;

    // ---- timers
    // The set-up timer's frame (SettingUp's Execute).
    void UpdateSetupTimer();
    // (now - start) / duration; 0 before the start, 1 for a zero-length
    // timer until time passes, then above 1.
    double GetTimerProgress() const;
    bool IsTimerOver() const;
    uint32_t GetTimerStart() const { return mTimerStart; }
    uint32_t GetTimerDuration() const { return mTimerDuration; }
    Core::ProgressBar* GetWorkBar() const { return mWorkBar; }
    TSoundInstance* GetWorkingSound() const { return mWorkingSound.get(); }
    TLuaParticleSystem* GetWorkingParticles() const { return mWorkingParticles.get(); }
    TLuaParticleSystem* GetEcoParticles() const { return mEcoParticles.get(); }
    void SetWorkBarOffset(const TVec3& offset) { mWorkBarOffset = offset; }
    const TVec3& GetWorkBarOffset() const { return mWorkBarOffset; }

protected:
    // Clock time in ms (0 without a modal window).
    static uint32_t Now();

    void SetWorkerPosition(const TVec3& position) { mWorkerPosition = position; }
    void SetCustomerOffset(const TVec3& offset) { mCustomerOffset = offset; }
    // Stops the timer's sound and plays the kind's sound file of that name,
    // kept as the working sound; nothing when the file is missing.
    void PlayTimerSound(const TString& soundName, bool loop) { StartTimerSound(soundName, loop); }
    const TVec3& GetCustomerOffset() const { return mCustomerOffset; }

private:
    // Timer start and bar, shared by the work and set-up timers.
    void StartTimer(uint32_t duration);
    uint32_t GetTimerElapsed() const;
    std::shared_ptr<TTexture> FetchGlow() const;
    void StartTimerSound(const TString& soundName, bool loop);
    void ShowTimerProgress();
    // Lets the working particles die out.
    void FadeWorkingParticles();
    void StopWorkingSound();
    // The world bounds of the station picture.
    TRect GetStationBounds();
    // The station texture's size, (0, 0) without one.
    TVec2 GetTextureSize() const;
    TVec3 DisplacedPosition(const TVec3& displacement) const;
    // Starts the system on the file at the displaced position; false (and
    // not listed with the activity) when the file is missing or broken.
    bool StartParticles(TLuaParticleSystem& system, const TString& file, const TVec3& displacement);

    StationHost* mHost;
    TString mSpriteStateSuffix;
    StationCustomer* mCustomer = nullptr;
    TVec3 mWorkerPosition{0, 0, 1};
    TVec3 mCustomerOffset{0, 0, 1};
    TVec3 mWorkBarOffset{0, 0, 0};
    StationWorker* mWorker = nullptr;
    Core::StateMachine<Station> mMachine;
    Treatment* mTreatment = nullptr;
    JacuzziBottle* mBottle = nullptr;
    StoneMassagePot* mPot = nullptr;
    TanningBedButton* mButton = nullptr;
    bool mCustomerReady = false;
    bool mWorkerReady = false;
    bool mPressed = false;
    Core::ProgressBar* mWorkBar = nullptr;  // a child entity
    uint32_t mTimerStart = 0;
    uint32_t mTimerDuration = 0;
    std::shared_ptr<TSprite> mGlowSprite;
    std::shared_ptr<TAnimatedSprite> mOverlaySprite;
    std::shared_ptr<TSoundInstance> mWorkingSound;
    std::shared_ptr<TSound> mWorkingSoundAsset;
    std::shared_ptr<TSound> mEcoSound;
    std::unique_ptr<TLuaParticleSystem> mWorkingParticles;
    std::unique_ptr<TLuaParticleSystem> mEcoParticles;
    bool mWorkingParticlesLoaded = false;
    bool mDisturbed = false;
    std::unique_ptr<Core::Tweening::AnimatedTSprite> mPulseTarget;
    std::unique_ptr<Core::Tweening::Animator> mPulse;
};

}  // namespace QVR::Tovereld2
