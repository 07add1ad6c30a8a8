#pragma once
// A spa customer: a draggable character that walks in, asks for stations one
// after the other, loses patience while it waits, gains and loses hearts,
// pays its bill with a tip at the cash register and leaves. The twenty-five
// kinds derive from it and change its data and some of its virtual
// operations (slots 39 to 68 below, in slot order).
//
// Times are milliseconds of the top modal window's clock, taken as unsigned
// 32-bit differences. Money is float. The customer reaches its level through
// CustomerLevel; stations, treatment jars, pots and buttons are the level's.

#include <cstdint>
#include <list>
#include <memory>
#include <optional>
#include <set>

#include "base/TMath.h"
#include "base/TString.h"
#include "game/core/entities/DraggableEntity.h"
#include "game/core/entities/StateMachine.h"
#include "game/spa/customers/IdeaBubble.h"
#include "game/spa/reminders/ReminderEvents.h"
#include "game/spa/stations/StationLinks.h"

class TAnimatedSprite;
class TLuaParticleSystem;
class TSound;
class TSprite;

namespace QVR::Core {
class TextSprite;
class WalkController;
namespace Tweening {
class AnimatedTSprite;
class Animator;
}  // namespace Tweening
}  // namespace QVR::Core

namespace QVR::Tovereld2 {

class CustomerLevel;
class CustomerLiveBar;
class Food;
class Station;
class StoneMassagePot;
class TanningBedButton;
class Treatment;

class Customer : public Core::DraggableEntity, public StationCustomer {
    QVR_GAME_CLASS(Customer, Core::DraggableEntity)
    // The states run the customer's life on its own fields.
    friend class StateCustomerWaiting;
    friend class StateCustomerWalking;
    friend class StateCustomerAwaitingService;
    friend class StateCustomerServing;
    friend class StateCustomerDestroyed;
    friend class StateCustomerMole;
    friend class StateCustomerThrowingRobes;
    friend class StateCustomerStealingJacuzziBottles;
    friend class StateCustomerStealingMoney;
    friend class StateCustomerStealingMoneyFromQueue;
    friend class StateCustomerStealingTreatments;

    // Message codes a customer receives.
    enum Message : int {
        kMsgSeated = 1,            // drop accepted, or arrived (extra: station or request id)
        kMsgServiceStarts = 2,
        kMsgServiceDone = 3,
        kMsgTreatment = 4,         // sender: the jar used
        kMsgTea = 5,               // sender: the cup
        kMsgLeaveRelaxing = 6,     // extra: pointer to a float amount
        kMsgEnterRelaxing = 7,     // extra: pointer to a float amount
        kMsgCalled = 9,            // sender: the calling station
        kMsgStartMinigame = 11,
        kMsgWaypoint = 12,         // extra: pointer to the next waypoint
        kMsgStone = 13,            // sender: the pot used
        kMsgTanLevel = 14,         // sender: the tanning button chosen
    };
    static constexpr int kMaxHearts = 5;
    static constexpr const char* kStyleScript = "scripts/styles/customeranimations.lua";
    // The heart effect's pictures for a gain and a loss.
    static constexpr const char* kHeartPlusPicture = "common/characters/overlays/heartplus";
    static constexpr const char* kHeartMinusPicture = "common/characters/overlays/heartminus";

    // Builds the sprite tree, bubble and hearts bar and places the customer at
    // an entry node of the level. The kind's constructor then sets the
    // appearance and its values, enters the first state and sets up the
    // money pop-up and the heart effect.
    explicit Customer(CustomerLevel& level);
    ~Customer() override;

    // ---- Entity slots
    // Hearts bar, dragging, the current state, the effects, the frame time.
    void Update() override;
    // The customer-level part (items, tea, relaxing areas), then the state's.
    bool HandleMessage(const Core::EntityMessage& message) override;
    // Head, then body, then the thought bubble; answers the customer itself.
    Core::Entity* HitTest(const TPoint& point, const TDrawParams& parent, int alphaThreshold) override;

    // ---- slots 39 to 68, the contract with the kinds
    virtual void AddDisturbance(Customer* other);
    virtual void RemoveDisturbance(Customer* other);
    virtual void UpdateChatting() {}
    virtual void StopChatting() {}
    virtual void OnCustomerMoved(Customer* /*other*/) {}
    virtual void OnTreatmentApplied(Treatment* /*jar*/) {}
    virtual void OnStoneApplied(StoneMassagePot* /*pot*/) {}
    virtual void OnTeaServed(int hearts) { AddHearts(hearts); }
    void AddHearts(int n) override;
    virtual void RemoveHearts(int n);
    // The next wished station kind (the station choice).
    virtual void ChooseNextStation();
    virtual void ResetPatience();
    // When ready to pay: the whole bill pops up.
    virtual void ShowBill();
    virtual TString GetHumSound() const { return "core_uh_place.ogg"; }
    virtual TString GetMoleWarningSound() const {
        return "audio/sfx/core/core_mole_about_to_perform_evil_action.ogg";
    }
    // Stations ask it before they serve (false while a mole acts).
    virtual bool IsAvailable() const { return mAvailable; }
    virtual void SetAvailable(bool available) { mAvailable = available; }
    virtual void UpdateMoodAnimation(bool show);
    // Offset of the figure at a station kind, as fractions of the body size.
    virtual TVec2 GetStationOffset(int /*stationKind*/) { return TVec2(0, 0); }
    virtual void PlayIdle();
    virtual void HideForStation();
    virtual void ShowAfterStation();
    // Walking speed in pixels per second per axis.
    virtual TVec3 GetVelocity() { return TVec3(200, 200, 1); }
    virtual void PlayStationIdle();
    virtual TString GetDragSound() const { return "core_uh_place.ogg"; }
    virtual void SetAppearance(const TString& spriteSet);
    virtual void SetFurious() { mFurious = true; }
    virtual float GetHeadOffsetY() const { return -36.0f; }
    virtual void OnHeartGained() {}
    virtual void OnHeartLost() {}

    // ---- MovableEntity and DraggableEntity slots
    // Message 1 to itself with the request id.
    void OnArrived(intptr_t requestId) override;
    // Message 12 to itself; at the entry door the level takes it into its
    // main layer.
    void OnWaypointReached(TVec3 nextWaypoint) override;
    void OnDragBegin(const TPoint& point) override;
    // Seats the customer at the first free station of its wished kind that
    // its figure overlaps, or puts it back.
    void OnDrop(const TPoint& point) override;
    // Back where she was taken from, drawn whole, her wish shown again.
    void OnDragCancel(const TPoint& pickupPoint) override;

    // ---- station choice and walking
    // 3 (massage table) or 4 (shiatsu mat).
    int ChooseMassageKind();
    // A drop on a busy station of the wished kind explains itself; true when
    // it did.
    bool ReportBusyStation(Station* station);
    // A drop whose figure lies on the changing room of the other kind than
    // the one wished for is taught where she can go; true when it was.
    bool ReportOtherChangingRoom(const TRect& figure);
    void ReportWishToTutorial();
    void ReportDragToTutorial();
    // Back at the pick-up place after a drop nobody took or a drag a window
    // cut short.
    void GoBackUnseated(bool tutorial);
    // One frame of walking.
    void WalkStep();
    // Queues the station's customer position (id: the station) and walks.
    void WalkTo(Station* station);
    // Customers lower on the screen are drawn over those above them: the
    // depth of the place she stands at.
    void TakeDepthOfPosition();
    // A tea cup may serve the customer now.
    bool AcceptsFood();
    // A message from the customer to the station, delivered at once.
    void SendToStation(Station* station, int code);
    void SetLastMassageChoice(int kind) { mLastMassageChoice = kind; }
    int GetLastMassageChoice() const { return mLastMassageChoice; }
    void SetRepeatMassageChoice(bool repeat) { mRepeatMassageChoice = repeat; }
    bool GetRepeatMassageChoice() const { return mRepeatMassageChoice; }
    void StartMoleWait() { mMoleWaitStart = Now(); }
    uint32_t GetMoleWaitStart() const { return mMoleWaitStart; }
    void SetMoleWaitStart(uint32_t ms) { mMoleWaitStart = ms; }
    void SetWalkDirection(int direction) { mWalkDirection = direction; }
    uint32_t GetNow() const { return Now(); }
    // Clicks on a mole at work count down to its stop; a press on her is
    // hers, whatever stands behind her, and so are the rest of the quick
    // clicks that stopped her.
    bool OnMouseDownOwn(const TPoint& point) override;
    // Clicks less than this apart are one burst of clicks on a mole.
    static constexpr uint32_t kMoleClickBurstMs = 500;
    // A mole at work, in one of the five mole states.
    bool IsActingMole() const;

    // ---- StationCustomer: what stations read of the customer
    Core::Entity* GetEntity() override { return this; }
    // Not while a mole acts, nor while the customer says it is unavailable
    // (a stressed business customer).
    bool CanBeServed() const override { return IsAvailable() && !IsActingMole(); }
    bool IsStealingTreatments() const override;
    void HideFigure() override { HideForStation(); }
    void ShowFigure() override { ShowAfterStation(); }
    bool IsWalking() const override;
    // The pointer in the logical 1024 x 768 view.
    static TVec2 LogicalPointer();
    uint32_t GetMoleActionStart() const { return mMoleActionStart; }
    bool IsMoleActionStarted() const { return mMoleActionStarted; }

    // ---- hearts, patience, payment
    // Called each frame by the waiting states.
    void UpdatePatience();
    void ArmIdleTimer();
    void UpdateIdleTimer();
    void AddToBill(float price);
    void PayAtCashRegister();
    void SetPatienceRate(float rate);
    void RestorePatienceRate() { mPatienceRate = mBasePatienceRate; }
    void MarkReadyToPay();
    void ShowAllergy();

    // ---- tastes
    // Type 0, 1 or 2, drawn anew on every call.
    int ChooseTreatment();
    // The treatment the wish bubble shows for the visit (drawn with the
    // bubble; drawn here when no bubble showed one yet).
    int GetWishedTreatment();
    // 0 low, 1 medium, 2 high.
    int ChooseTanLevel();
    // The tan level the wish bubble shows for the visit (drawn once, with
    // the bubble or here, whichever asks first).
    int GetWantedTanLevel();
    void ReceiveTreatment(Treatment* jar);
    void ReceiveStone(StoneMassagePot* pot);
    void ReceiveTanLevel(TanningBedButton* button);

    // ---- disturbance by neighbours
    void Disturb(Customer* other);
    void Undisturb(Customer* other);

    // ---- set by the spawner
    void SetStationRequests(uint16_t n) { mStationRequests = n; }
    void SetTanningTime(int ms) { mTanningTime = ms; }
    void MarkAsMole() { mIsMole = true; }
    void SetMoleWaitTime(uint32_t ms) { mMoleWaitTime = ms; }
    void SetStealTreatmentsWait(uint32_t ms) { mStealTreatmentsWait = ms; }
    void SetStealCashWait(uint32_t ms) { mStealCashWait = ms; }
    void SetTreatmentsToSteal(uint16_t n) { mTreatmentsToSteal = n; }
    void SetMoneyToSteal(float percent) { mMoneyToSteal = percent; }
    void SetClicksToStop(int clicks) { mClicksLeft = clicks; }

    // ---- station
    // The kind of the customer's station; -1 without one.
    int GetStationKind() const;
    void SetStation(Station* station) { mStation = station; }
    Station* GetPreviousStation() const { return mPreviousStation; }
    void SetPreviousStation(Station* station) { mPreviousStation = station; }
    void SetReservedStation(Station* station) { mReservedStation = station; }

    // ---- appearance
    // Mood pictures for walking and the animation towards the target (none:
    // standing).
    void TurnWalkAnimation(const TVec3* target);
    void RestoreSpriteSet();
    void PlayRobedStatic() override;
    void PlayLayingRobed();
    // Postures by the kind of the customer's station.
    void ShowArrivalPosture();
    void ShowStationPosture();
    void ShowServicePosture();
    void ShowAfterServicePosture();
    void ShowDragPosture();
    // The figure moves by the kind's offset at its station, as fractions of
    // width x height; the bubble follows.
    void ApplyStationOffset(float width, float height);
    // The wished station's picture in the thought bubble.
    void ShowWish(bool show);
    // The wanted stone, tan level or treatment, each at its own station kind.
    void ShowStoneBubble(bool show);
    void ShowTanBubble(bool show);
    void ShowTreatmentBubble(bool show);
    void ShowMoleBubble();
    // Body animation has ended.
    bool IsBodyAnimationDone() const;
    void PlayThrowRobesAnimation();
    void PlayRobCashAnimation();
    void PlayRobTreatmentsAnimation();
    void PlayRobJacuzziAnimation();
    void SetMoleWarning(bool on);
    void StartActionParticles();
    void StopActionParticles();
    void StartFinishParticles();
    void StartStopParticles();
    // Says over her head how her action ended (a string-table label): the
    // player who clicked too late sees the robes were thrown.
    void TellMoleOutcome(const char* label);
    // Stopped by the player's clicks: counted and told.
    void CountCaught();
    void CreateHeartOverlay();
    void CreateScorePopup();
    // A snapshot of the figure that the caller animates away; it owns both.
    void PlayDieEffect(std::unique_ptr<Core::Tweening::Animator>& animator,
                       std::unique_ptr<Core::Tweening::AnimatedTSprite>& sprite);
    // The tanning bed's pictures of this customer.
    TString GetTanningTextureName() const override { return mSpriteSetName; }
    TString GetTanningAnimationName() const override { return "Jacuzzi"; }
    // ---- StationCustomer: the tanning bed's
    bool IsWaiting() const override;
    void StartWaiting() override;

    // ---- reading
    CustomerLevel& GetLevel() const { return mLevel; }
    Core::StateMachine<Customer>& GetStateMachine() { return mStateMachine; }
    Core::WalkController& GetWalkController() { return *mWalker; }
    CustomerLiveBar* GetHeartsBar() const { return mHeartsBar; }
    IdeaBubble* GetIdeaBubble() const { return mIdeaBubble; }
    Core::Entity* GetBubbleIcon(int index) const;
    std::shared_ptr<TSprite> GetFigureSprite() const { return mFigure; }
    // For drop tests and working overlays.
    std::shared_ptr<TSprite> GetBodySprite() const override;
    std::shared_ptr<TAnimatedSprite> GetBody() const { return mBody; }
    std::shared_ptr<TAnimatedSprite> GetHeadSprite() const { return mHead; }
    std::shared_ptr<TSprite> GetShadowSprite() const { return mShadow; }
    TSprite* GetHeartOverlay() const;
    Core::TextSprite* GetScoreSprite() const;
    Core::Tweening::Animator* GetHeartAnimator() const { return mHeartAnimator.get(); }
    Core::Tweening::Animator* GetScoreAnimator() const { return mScoreAnimator.get(); }

    int GetHearts() const override { return mHearts; }
    float GetPatience() const { return mPatience; }
    float GetPatienceRate() const { return mPatienceRate; }
    bool IsFurious() const { return mFurious; }
    bool WasFurious() const { return mWasFurious; }
    float GetBill() const { return mBill; }
    float GetTipFactor() const { return mTipFactor; }
    float GetItemCharge() const { return mItemCharge; }
    int GetWishedKind() const override { return mWishedKind; }
    void SetWishedKind(int kind) { mWishedKind = kind; }
    uint16_t GetStationRequests() const { return mStationRequests; }
    int GetStonePreference() const { return mStonePreference; }
    int GetDisturbance() const { return mDisturbance; }
    float GetRelaxation() const { return mRelaxation; }
    void SetRelaxation(float relaxation) { mRelaxation = relaxation < 0 ? 0 : relaxation; }
    bool IsRelaxed() const { return mRelaxed; }
    bool IsReadyToPay() const { return mReadyToPay; }
    bool IsAllergic() const { return mAllergic; }
    bool IsMole() const { return mIsMole; }
    bool IsMoleStopped() const { return mMoleStopped; }
    void SetMoleStopped() { mMoleStopped = true; }
    uint32_t GetMoleWaitTime() const { return mMoleWaitTime; }
    uint16_t GetTreatmentsToSteal() const { return mTreatmentsToSteal; }
    float GetMoneyToSteal() const { return mMoneyToSteal; }
    int GetClicksLeft() const { return mClicksLeft; }
    int GetTanningTime() const override { return mTanningTime; }
    bool WasClicked() const override { return mWasClicked; }
    bool WasLikedTreatmentServed() const { return mLikedTreatmentServed; }
    bool WasStoneMatched() const { return mStoneMatched; }
    uint32_t GetIdleDue() const { return mIdleDue; }
    float GetFrameSeconds() const { return mFrameSeconds; }
    // The figure's height above the feet: minus half the body height.
    float GetFigureOffsetY() const { return mHeadOffsetY; }
    int GetWalkDirection() const { return mWalkDirection; }
    const TString& GetSpriteSetName() const { return mSpriteSetName; }
    const TString& GetHeadSetName() const { return mHeadSetName; }
    const TString& GetHeadAnimation() const { return mHeadAnimation; }
    // The last animation the body was asked to play.
    const TString& GetBodyAnimation() const { return mBodyAnimation; }
    const std::list<Customer*>& GetNeighbours() const { return mNeighbours; }
    Station* GetStation() const { return mStation; }
    Station* GetReservedStation() const { return mReservedStation; }

    // ---- the kinds' values
    std::set<int>& LikedTreatments() { return mLikedTreatments; }
    std::set<int>& HatedTreatments() { return mHatedTreatments; }
    std::set<int>& LikedTanLevels() { return mLikedTanLevels; }
    std::set<int>& HatedTanLevels() { return mHatedTanLevels; }
    void SetHearts(int hearts) { mHearts = hearts; }
    void SetTipFactor(float factor) { mTipFactor = factor; }
    void SetPatienceRates(float rate, float baseRate) {
        mPatienceRate = rate;
        mBasePatienceRate = baseRate;
    }
    void SetHeartBonus(int bonus) { mHeartBonus = bonus; }
    void SetItemCostFactor(int factor) { mItemCostFactor = factor; }
    void SetDisturbRadius(float radius) { mDisturbRadius = radius; }

protected:
    // Plays a head animation unless it is the one playing.
    void PlayHeadAnimation(const TString& name);
    void PlayBody(const TString& name);
    // The heart effect with the level's picture of that name.
    void PlayHeartEffect(const TString& picture);
    // The money pop-up with that text (red when asked).
    void ShowScore(const TString& text, bool red);
    // Icon 1 of the bubble shows the picture at that station kind; hidden
    // otherwise.
    void ShowPreference(bool show, int stationKind, const char* picture);
    TVec3 StationCustomerPosition() const;
    // At the customer's position, half its height up.
    void StartParticles(TLuaParticleSystem& system, const char* file);
    uint32_t Now() const;
    // A guidance event: the tutorial's while one runs, else the reminder's.
    void ReportEvent(int tutorialEvent, std::optional<ReminderEvent> reminderEvent = std::nullopt);

    CustomerLevel& mLevel;

    uint16_t mStationRequests = 1;
    int mHearts = 3;
    float mPatience = 1000.0f;
    float mPatienceRate = 1.0f;
    float mBasePatienceRate = 1.0f;
    bool mFurious = false;
    bool mWasFurious = false;
    float mBill = 0.0f;
    float mTipFactor = 0.05f;
    float mItemCharge = 0.0f;
    int mWishedKind = -1;
    int mLastMassageChoice = -1;
    Station* mStation = nullptr;
    Station* mPreviousStation = nullptr;
    Station* mReservedStation = nullptr;
    std::set<int> mLikedTreatments;
    std::set<int> mHatedTreatments;
    int mStonePreference = 0;
    std::set<int> mLikedTanLevels;
    std::set<int> mHatedTanLevels;
    int mDisturbance = 0;
    float mRelaxation = 0.0f;
    IdeaBubble* mIdeaBubble = nullptr;  // child
    std::list<Customer*> mNeighbours;
    float mDisturbRadius = 35.0f;
    bool mReadyToPay = false;
    int mHeartBonus = 0;
    int mItemCostFactor = 1;
    Core::StateMachine<Customer> mStateMachine;
    std::shared_ptr<TAnimatedSprite> mHead;
    std::shared_ptr<TAnimatedSprite> mBody;
    std::shared_ptr<TSprite> mFigure;
    std::shared_ptr<TSprite> mShadow;
    uint32_t mIdleDue = 0;
    float mHeadOffsetY = 0.0f;
    int mWalkDirection = -1;
    std::unique_ptr<Core::WalkController> mWalker;
    std::unique_ptr<Core::Tweening::AnimatedTSprite> mHeartOverlay;
    std::unique_ptr<Core::Tweening::Animator> mHeartAnimator;
    bool mAvailable = true;
    std::shared_ptr<TSound> mMoleWarningSound;
    CustomerLiveBar* mHeartsBar = nullptr;  // child
    std::unique_ptr<Core::Tweening::AnimatedTSprite> mScoreSprite;
    std::unique_ptr<Core::Tweening::Animator> mScoreAnimator;
    Core::Entity* mScoreEntity = nullptr;  // child
    bool mLikedTreatmentServed = false;
    bool mStoneMatched = false;
    bool mRelaxed = false;
    bool mIsMole = false;
    bool mMoleStopped = false;
    bool mMoleCounted = false;
    uint32_t mMoleWaitTime = 0;
    uint32_t mStealTreatmentsWait = 0;
    uint32_t mStealCashWait = 0;
    uint16_t mTreatmentsToSteal = 0;
    float mMoneyToSteal = 0.0f;
    int mTanningTime = 0;
    // -1 until a treatment wish is drawn.
    int mWishedTreatment = -1;
    // -1 until a tan level wish is drawn.
    int mWantedTanLevel = -1;
    TString mHeadSetName;
    TString mHeadAnimation;
    TString mBodyAnimation;
    TString mSpriteSetName;
    uint32_t mLastUpdateTime = 0;
    float mFrameSeconds = 0.0f;
    bool mAllergic = false;
    uint32_t mMoleWaitStart = 0;
    int mClicksLeft = 1;
    bool mRepeatMassageChoice = false;
    std::unique_ptr<TLuaParticleSystem> mStopParticles;
    std::unique_ptr<TLuaParticleSystem> mFinishParticles;
    std::unique_ptr<TLuaParticleSystem> mActionParticles;
    bool mWasClicked = false;
    // Each mole times its own action.
    uint32_t mMoleActionStart = 0;
    bool mMoleActionStarted = false;
    // When the last press on her as a mole came (0: none yet).
    uint32_t mLastMolePress = 0;
};

}  // namespace QVR::Tovereld2
