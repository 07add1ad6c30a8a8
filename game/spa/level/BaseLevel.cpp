/*
 * Runs one spa level from construction to its results window, as the hub that ties the registry of
 * stations, staff and customers to the spawner, the score, the hints and the HUD. The constructor
 * publishes the script functions and runs the floor's scripts, Start registers the hosts and
 * builds the picture, and Update steps the frame, ending with the flow. The day's stages are
 * separate methods: StartPlay, StepPlay, FinishTutorial, RetryLevel and ShowResults. Money passes
 * through mMoney into mScore and on to the texts. Customers and the station minigame are held by
 * plain pointers, so whatever removes one must also clear what points at it.
 */
#include "game/spa/level/BaseLevel.h"

#include <algorithm>
#include <cmath>

#include "base/DebugLog.h"
#include "base/MersenneTwister.h"
#include "base/TClock.h"
#include "fs/TStringTable.h"
#include "game/core/activities/ActivityFactory.h"
#include "game/core/activities/ActivityManager.h"
#include "game/core/activities/ClockWidget.h"
#include "game/core/activities/TutorialArrows.h"
#include "game/core/display/AspectHelpers.h"
#include "game/core/display/ScreenAspect.h"
#include "game/core/drawing/TextSprite.h"
#include "game/core/entities/DraggableEntity.h"
#include "game/core/entities/Entity.h"
#include "game/core/entities/MessageDispatcher.h"
#include "game/core/entities/TopModalClock.h"
#include "game/core/navigation/CurrentNavGraph.h"
#include "game/core/navigation/NavGraph.h"
#include "game/core/object/BGMManager.h"
#include "game/core/object/CheatMode.h"
#include "game/core/object/ScreenTransitions.h"
#include "game/core/profiles/GameUserData.h"
#include "game/core/tweening/AnimatedTSprite.h"
#include "game/core/tweening/Animator.h"
#include "game/core/widgets/WindowHelpers.h"
#include "game/spa/customers/Customer.h"
#include "game/spa/hud/ScoreBar.h"
#include "game/spa/level/LevelGame.h"
#include "game/spa/level/LevelHosts.h"
#include "game/spa/level/LevelScoring.h"
#include "game/spa/level/LevelTutorial.h"
#include "game/spa/level/ReminderSituations.h"
#include "game/spa/props/DestinationHighlighter.h"
#include "game/spa/props/Treatment.h"
#include "game/spa/props/TreatmentBin.h"
#include "game/spa/reminders/ReminderManager.h"
#include "game/spa/stations/JacuzziBottle.h"
#include "game/spa/stations/Station.h"
#include "game/spa/stations/StationMinigameActivity.h"
#include "game/spa/stations/StoneMassagePot.h"
#include "game/spa/stations/TanningBedButton.h"
#include "game/spa/windows/LevelStatsSource.h"
#include "game/spa/windows/WndLevelStats.h"
#include "game/spa/workers/Veza.h"
#include "game/spa/workers/Worker.h"
#include "game/spa/workers/WorkerStates.h"
#include "graphics/TAnimatedTexture.h"
#include "graphics/TLuaParticleSystem.h"
#include "graphics/TSprite.h"
#include "graphics/TTexture.h"
#include "gui/TModalWindow.h"
#include "gui/TText.h"
#include "gui/TWidgetRoles.h"
#include "gui/TWindowManager.h"
#include "gui/WidgetServices.h"
#include "script/TScript.h"
#include "sound/TSound.h"
#include "sound/TSoundManager.h"

namespace QVR::Tovereld2 {

namespace {

// Registered during static initialisation, so a level can be made by this name without the caller
// knowing the class. The lambda hands out a plain new object that its receiver has to own.
Core::ActivityRegistration gRegistration("BaseLevel", []() -> Core::BaseActivity* { return new BaseLevel; });

// Walkers plan their routes on the running level's floor.
Core::GraphNavigation::NavGraph* RunningLevelGraph() {
    // Looked up at each call and not kept, so a walker cannot be given the floor of a level that
    // is gone. Null when the current activity is no level.
    BaseLevel* level = BaseLevel::GetCurrentLevel();
    return level ? &level->GetNavigationGraph() : nullptr;
}

constexpr const char* kVezaQueueOverlay = "common/stations/overlays/veza_queue";
constexpr const char* kJanitorQueueOverlay = "common/stations/overlays/janitor_queue";
constexpr const char* kMessageWindow = "wndmessage.lua";
constexpr const char* kTutorialWindow = "tutorial.lua";
constexpr const char* kTutorialEndWindow = "tutorialend.lua";
constexpr const char* kTimeUpWindow = "wndspatimeup.lua";
constexpr const char* kClosedTagWindow = "scripts/windows/wndspaclosedtag.lua";
constexpr const char* kLevelStatsWindow = "wndlevelstats.lua";
// Both keys are negative, so OnKey compares them with the whole character before it masks the
// letters: -123 & 0xff would be 133.
constexpr int kPageUp = -123;
constexpr int kPageDown = -122;
// The picture the level draws, whatever the screen.
constexpr float kPictureWidth = 1024.0f;
// ShowPopupText keeps its text inside these limits. The 512, 384 used for the scenery and the
// popup is the middle of this picture.
constexpr float kPictureHeight = 768.0f;

// Without a string table the label itself is returned, so a text shows its label and not nothing.
TString Localized(const TString& label) {
    const TStringTable* strings = WidgetStringTable();
    return strings ? strings->GetString(label) : label;
}

// The tutorial window's words: the first city's label, or in a later city
// its own ("tutorial_desc_1_0") when the table has one: its player has run a
// spa before, and its tutorial teaches something else.
TString TutorialWords(int level, int sublevel, const TString& firstCityLabel, const char* stem) {
    // For level 2, sublevel 1 and the stem "tutorial_desc" the label looked up is
    // "tutorial_desc_2_1". The count test comes first, so a city without a label of its own falls
    // back to the first city's words.
    const TStringTable* strings = WidgetStringTable();
    const TString own = TString::Format("%s_%i_%i", stem, level, sublevel);
    if (level > 0 && strings && strings->Labels().count(own)) return strings->GetString(own);
    return Localized(firstCityLabel);
}

TClock* TopModalClock() { return Core::GetTopModalClock(); }

// Zero when no modal window has a clock. The result popup is both started and stepped with this
// time, so the two calls must keep using the same function.
unsigned TopModalNow() {
    TClock* clock = TopModalClock();
    return clock ? static_cast<unsigned>(clock->GetTime()) : 0;
}

// A missing worker counts as idle; otherwise a level without a janitor or a helper would never
// find its staff at rest.
bool WorkerIsIdle(Worker* worker) {
    return !worker || worker->GetStateMachine().IsInState(*WorkerIdle::Instance());
}

}  // namespace

BaseLevel::BaseLevel() {
    mReminders = std::make_unique<ReminderManager>(GetClock());
    // The callback keeps a pointer to this level. The manager is a member, so it goes with the
    // level and cannot call into one already destroyed.
    mReminders->SetSituation([this](ReminderEvent event, const Core::Entity* entity) {
        return ReminderSituationHolds(mRegistry, event, entity);
    });
    mHosts = std::make_unique<LevelHosts>(*this);
    // The spawner shares the game's random generator when there is one; without a game it keeps
    // what it was built with.
    if (LevelGame* game = LevelGame::Get())
        if (MersenneTwister* random = game->GetRandom()) mSpawner.SetRandom(*random);
    // The functions are published before the configuration scripts run, because a script can only
    // call what its state already holds. The spawner is passed along for those scripts, so its
    // random generator is set above, before them.
    if (TScript* script = GetScript()) {
        mFloor.Publish(script->GetState(), mBindings);
        mDecorations.Publish(script->GetState(), mBindings);
        PublishScriptFunctions();
        mFloor.RunConfigurationScripts(*script, mSpawner);
    }
    // This uses the settings as they stand during construction; ReadLevelTable sets the duration
    // and the seconds left again once it has read the tables.
    SetDurationSeconds(static_cast<unsigned>(mSettings.duration));
    RestartClock();
}

BaseLevel::~BaseLevel() {
    // The floor's entities talk to the level's hosts while they go: they
    // go first.
    FlushRemovedEntities();
    // Entities already taken out of the layers are no longer children, so the loop below would not
    // reach them.
    DeleteRemovedEntities();
    // The layers are emptied from the HUD back to the background.
    for (Core::Entity* layer : {GetHudLayer(), GetOverLayer(), GetMainLayer(), GetFloorLayer(), GetBackground2Layer(),
                                GetBackgroundLayer()}) {
        while (layer->GetChildCount() > 0) {
            // Taking the last child until none is left needs no index that a removal could shift.
            // The child leaves its layer before it is deleted, so the layer holds no dead pointer.
            Core::Entity* child = layer->GetChild(layer->GetChildCount() - 1);
            layer->RemoveChild(child);
            delete child;
        }
    }
    // Only now, with the layers empty, can the hosts go: entities still call them from their
    // destructors.
    mHosts->Unregister();
    // Pops only when StartMusic has pushed a sound; otherwise the pop would take away a sound that
    // belongs to someone else.
    if (mMusicStarted)
        if (LevelGame* game = LevelGame::Get())
            if (Core::BGMManager* music = game->GetMusic()) music->PopSound();
    mTutorial.reset();
    mVezaHighlighter.reset();
    mJanitorHighlighter.reset();
}

// Null without a game, without an activity manager, or while the current activity is something
// other than a level, such as a menu. Callers have to test it.
BaseLevel* BaseLevel::GetCurrentLevel() {
    LevelGame* game = LevelGame::Get();
    Core::ActivityManager* activities = game ? game->GetActivityManager() : nullptr;
    return activities ? Core::GameCast<BaseLevel>(activities->GetCurrentActivity()) : nullptr;
}

// False when there is no game or the manager does not know this activity. Callers start both
// numbers at 0 and trust them only after a true result.
bool BaseLevel::GetActivityInfo(int* level, int* sublevel) const {
    LevelGame* game = LevelGame::Get();
    Core::ActivityManager* activities = game ? game->GetActivityManager() : nullptr;
    return activities && activities->GetActivityInfo(this, nullptr, level, sublevel);
}

CustomerLevel& BaseLevel::GetCustomerLevel() { return mHosts->GetCustomerLevel(); }

StationHost& BaseLevel::GetStationHost() { return mHosts->GetStationHost(); }

// ---- start

bool BaseLevel::Start() {
    // Stations, staff and props the scripts make join this level.
    mHosts->Register();
    // Set after the hosts and before the GUI script, so anything made from here on finds the
    // floor.
    Core::SetNavGraphSource(&RunningLevelGraph);
    if (LevelGame* game = LevelGame::Get()) game->ShowFinishTutorialButton(false);
    // These lists belong to the class and not to a level, so entries from an earlier level would
    // still be in them when this one starts.
    Treatment::ClearEnhancedLists();
    Treatment::ClearPlainJars();
    BaseActivity::Start();
    PlaceFinishTutorialButton();
    FitHudToAspect();
    int level = 0, sublevel = 0;
    LevelGame* game = LevelGame::Get();
    GameUserData* record = game ? game->GetUserData() : nullptr;
    // The order of the && matters: GetActivityInfo fills level and sublevel before
    // IsSublevelPassed reads them. Without a record the sublevel counts as not passed.
    mFlow.SetPassedBefore(record && GetActivityInfo(&level, &sublevel) && record->IsSublevelPassed(level, sublevel));
    mFlow.SetTutorialRequested(mSettings.tutorial);
    BuildScenery();
    if (TScript* script = GetScript()) script->RunScript(kGuiConfiguration);
    // Follows the GUI script, so the upgrades are applied to a level that is already set up.
    ApplyBoughtUpgrades();
    // If the upgrade shop opens, the unowned entities are left in place here. If it is not due, or
    // the level's place is unknown, they are removed at once.
    if (!GetActivityInfo(&level, &sublevel) || !OpenUpgradeShopIfDue(*this, level, sublevel))
        QVR::Tovereld2::RemoveUnownedEntities(*this);
    CreateResultPopup();
    return true;
}

// Builds the level's fixed pictures from a table, one entity for each, and adds them to their
// layers in the table's order.
void BaseLevel::BuildScenery() {
    // The image is a reference into mSettings, which outlives the table. A piece marked always is
    // made even when its name is empty; z is added to the layer's own z.
    struct Piece {
        const TString& image;
        Core::Entity* layer;
        bool always;
        int z;
    };
    const Piece pieces[] = {
        {mSettings.backgroundImage, GetBackgroundLayer(), true, 0},
        {mSettings.middleImage, GetBackground2Layer(), false, 0},
        {mSettings.stairsImage, GetFloorLayer(), false, 0},
        {mSettings.floorImage, GetFloorLayer(), true, 2},
        {mSettings.wallImage, GetFloorLayer(), true, 2},
        {mSettings.frontImage, GetOverLayer(), false, 0},
    };
    for (const Piece& piece : pieces) {
        if (!piece.always && piece.image.IsEmpty()) continue;
        std::shared_ptr<TTexture> texture = BaseActivity::GetTexture(piece.image);
        auto* entity = new Core::Entity(TSprite::Create(0, texture));
        entity->SetPosition(TVec3(512, 384, 1));
        // The floor and wall pictures get the layer's z plus 2 and the stairs, in the same layer,
        // plus 0: with a layer z of 10 they stand at 12 and the stairs at 10.
        entity->SetZ(piece.layer->GetZ() + piece.z);
        piece.layer->AddChild(entity);
        // The layer owns the entity, and the destructor deletes it from there; mScenery keeps only
        // a plain pointer to it, beside a shared hold on the texture.
        mScenery.push_back({entity, texture});
    }
}

// The qualified name reaches the free function. Unqualified, the name would find this method,
// which takes no argument.
void BaseLevel::ApplyBoughtUpgrades() { QVR::Tovereld2::ApplyBoughtUpgrades(*this); }

Core::Entity* BaseLevel::GetHeroine() { return mRegistry.GetVeza(); }

Core::Entity* BaseLevel::GetJanitor() { return mRegistry.GetJanitor(); }

// One hidden text entity serves every result; ShowPopupText fills and places it. The casts to
// TextSprite elsewhere rely on the sprite made here, so a different kind of sprite must not be set
// on this entity.
void BaseLevel::CreateResultPopup() {
    std::shared_ptr<Core::TextSprite> text = Core::TextSprite::Create(0, 150, 50, 0, kPopupFont);
    text->SetFontSize(ResultPopupTimer::kInitialFontSize);
    text->SetColor(TVec4(1, 1, 1, 1));
    mPopupEntity = new Core::Entity(text);
    mPopupEntity->SetZ(1000);
    mPopupEntity->SetVisible(false);
    AddEntity(mPopupEntity);
}

// ---- frame

void BaseLevel::Update() {
    // Pending entities join first, so they are updated and sorted in the same frame.
    mRegistry.MovePendingToMainLayer();
    BaseActivity::Update();
    SortMainLayerStep();
    // Messages go out after the entities have moved, and the flow comes last, so it judges the
    // frame by its final state.
    GetDispatcher().DispatchDue();
    mFlow.Update();
}

// Create may give no tutorial; the active flag follows the pointer, so the two cannot disagree.
void BaseLevel::CreateTutorial() {
    mTutorial = LevelTutorial::Create(*this);
    SetTutorialActive(mTutorial != nullptr);
}

// Remembered so that FinishTutorial can send this customer away even with no tutorial object.
// OnEntityRemoved forgets a customer who leaves earlier.
void BaseLevel::SpawnTutorialCustomer() { mTutorialCustomer = mSpawner.SpawnNext(mHosts->GetSpawnerLevel()); }

// False with no tutorial at all: there is then nothing that could have finished.
bool BaseLevel::IsTutorialFinished() { return mTutorial && mTutorial->IsFinished(); }

// The modal is opened first and then searched for its text. In the first city sublevel 2 asks for
// "tutorial_desc_2"; level 1, sublevel 0 tries "tutorial_desc_1_0" before it falls back to
// "tutorial_desc_0". If a window or label is not found, the text stays as the script made it.
void BaseLevel::OpenTutorialWindow() {
    Core::DoModalScript(kTutorialWindow);
    TWindowManager* wm = GetWindowManager();
    TModalWindow* top = wm ? wm->GetTopModal() : nullptr;
    TWindow* window = top ? top->FindChild("TutorialWindow") : nullptr;
    int level = 0, sublevel = 0;
    if (window && GetActivityInfo(&level, &sublevel))
        if (TWindow* desc = window->FindChild("txtTutorialDesc"))
            if (TLabelRole* label = TLabelRole::Of(desc))
                label->SetLabel(
                    TutorialWords(level, sublevel, TString::Format("tutorial_desc_%i", sublevel), "tutorial_desc"));
}

void BaseLevel::ShowFinishTutorialButton(bool shown) {
    if (LevelGame* game = LevelGame::Get()) game->ShowFinishTutorialButton(shown);
}

void BaseLevel::StepTutorialArrows() {
    if (mTutorial) mTutorial->StepArrows();
}

// Stepped only while the arrow is seen, so its movement does not run on while it is hidden.
void BaseLevel::StepGreenPointsArrow() {
    if (mGreenArrowAnimator && mGreenArrow && mGreenArrow->IsSpriteVisible()) mGreenArrowAnimator->Update();
}

void BaseLevel::DeleteTutorial() {
    mTutorial.reset();
    SetTutorialActive(false);
}

// Works like OpenTutorialWindow, but the first city has just two closing texts: one for sublevel 3
// and one shared by the other sublevels.
void BaseLevel::ShowTutorialComplete() {
    TScript* script = Core::DoModalScript(kTutorialEndWindow);
    (void)script;
    TWindowManager* wm = GetWindowManager();
    TModalWindow* top = wm ? wm->GetTopModal() : nullptr;
    TWindow* text = top ? top->FindChild("txtTutorialComplete") : nullptr;
    int level = 0, sublevel = 0;
    if (text && GetActivityInfo(&level, &sublevel))
        if (TLabelRole* label = TLabelRole::Of(text))
            label->SetLabel(TutorialWords(level, sublevel, sublevel == 3 ? "tutorial_complete_3" : "tutorial_complete_0",
                                          "tutorial_complete"));
}

bool BaseLevel::HasHeroine() { return mRegistry.GetVeza() != nullptr; }

bool BaseLevel::IsHeroineIdle() { return WorkerIsIdle(mRegistry.GetVeza()); }

// The heroine is left out, as IsHeroineIdle answers for her. A level without helpers passes,
// because a missing worker counts as idle.
bool BaseLevel::IsStaffIdle() {
    return WorkerIsIdle(mRegistry.GetJanitor()) && WorkerIsIdle(mRegistry.GetFoodHelper()) &&
           WorkerIsIdle(mRegistry.GetMassageHelper());
}

// Writes the texts from the current score and settings. StartPlay calls it so that the HUD is
// right before the first payment.
void BaseLevel::RefreshHudTexts() {
    UpdateMoneyText(mScore.GetScore());
    UpdateTargetTexts();
    UpdateGreenTargetText();
    UpdateGreenLevelDisplay();
    UpdateGreenExpertText();
}

void BaseLevel::StartMusic() {
    // The flag keeps a second call from pushing the music again; RetryLevel clears it after
    // silencing the sounds. A level with no music named leaves it false, so the destructor pops
    // nothing.
    if (mMusicStarted || mSettings.bgm.IsEmpty()) return;
    LevelGame* game = LevelGame::Get();
    Core::BGMManager* music = game ? game->GetMusic() : nullptr;
    if (!music) return;
    music->PushSound(mSettings.bgm, false);
    mMusicStarted = true;
}

void BaseLevel::ResetStations() {
    // Walks a copy of the list, so a Reset that changes the registry's list cannot break the loop.
    for (Station* station : std::vector<Station*>(mRegistry.GetStations())) station->Reset();
    // No table waits for a jar any more.
    if (TreatmentBin* bin = mRegistry.GetTreatmentBin()) bin->PlayIdle();
}

// Opens the day with its message window, fills the HUD and sets the staff idle, and only then sets
// the clock back to the full day.
void BaseLevel::StartPlay() {
    Core::DoModalScript(kMessageWindow);
    if (Core::ClockWidget* clock = GetClockWidget()) clock->Start();
    RefreshHudTexts();
    // The cast on the first entry gives the braced list a single type, Worker*, which the range
    // loop needs.
    for (Worker* worker : {static_cast<Worker*>(mRegistry.GetVeza()), mRegistry.GetJanitor(),
                           mRegistry.GetFoodHelper(), mRegistry.GetMassageHelper()})
        if (worker) worker->GoIdle();
    StartMusic();
    RestartClock();
    StartDecorations();
}

void BaseLevel::StartDecorations() {
    // StepPlay moves the decorations only once this is set, so none is stepped before its Start.
    mDecorationsRunning = true;
    mDecorations.Start();
}

void BaseLevel::StepPlay() {
    if (mDecorationsRunning) mDecorations.Step();
    const uint32_t now = TopModalNow();
    // New customers stop coming when the time is up, while the steps below go on for those still
    // inside.
    if (BaseActivity::GetSecondsLeft() > 0) mSpawner.Update(now, mHosts->GetSpawnerLevel());
    mReminders->Update(now);
    MeetFirstTimeHints();
    StepStationMinigame();
    StepResultPopup();
}

// Hints stay away during a tutorial, which does its own teaching, and on a sublevel the player has
// already passed.
bool BaseLevel::TeachesFirstTimeHints() const { return !IsTutorialRunning() && !mFlow.IsPassedBefore(); }

// Runs each frame of play. It looks once over the stations and customers, then tells each lesson
// whether its reason still holds, so a lesson can come and go as the floor changes.
void BaseLevel::MeetFirstTimeHints() {
    if (TeachesFirstTimeHints()) {
        // What the day needs, before it can fail: met at the start of play.
        if (!mFirstTimeHints.IsShown(FirstTimeHints::kGreen) && !mFirstTimeHints.IsDue(FirstTimeHints::kGreen) &&
            IsFirstGreenDay())
            mFirstTimeHints.Meet(FirstTimeHints::kGreen, GreenLessonDetails());
        // A room out of robes is met once a customer needs a robe and no
        // changing room has one left, one of them empty and not yet called:
        // its last customer gone, a click on it calls the janitor.
        const bool emptyRoom = mRegistry.FindStationAwaitingCall(Station::kChangingRoomIn) != nullptr;
        const bool jacuzziUncalled = mRegistry.FindStationAwaitingCall(Station::kJacuzzi) != nullptr;
        bool robeLeft = false, robeWanted = false, bathWished = false;
        Customer* mole = nullptr;
        for (Station* station : mRegistry.GetStations())
            if (station->GetKind() == Station::kChangingRoomIn && station->GetSupply() > 0) robeLeft = true;
        for (Customer* customer : mRegistry.GetCustomers()) {
            // The first acting mole in the registry's order is taken; MeetMole may still keep one
            // it chose earlier.
            if (!mole && customer->IsActingMole()) mole = customer;
            // A wish counts only until she is at the station she wished for; from then on the
            // lesson is over for her.
            if (customer->GetWishedKind() == Station::kJacuzzi && customer->GetStationKind() != Station::kJacuzzi)
                bathWished = true;
            if (customer->GetWishedKind() == Station::kChangingRoomIn &&
                customer->GetStationKind() != Station::kChangingRoomIn)
                robeWanted = true;
        }
        // A hint goes once what it names is over: one waiting for a panel
        // to close says nothing, the one on screen goes at once.
        auto report = [this](FirstTimeHints::Lesson lesson, bool met, int form = 0) {
            if (met)
                mFirstTimeHints.Meet(lesson, form);
            else
                mFirstTimeHints.End(lesson);
        };
        // One customer wants a robe, room A is empty and uncalled, and room B has one robe left:
        // robeLeft is true, so the hint ends. When B's last robe goes, and A is still uncalled,
        // the hint is met.
        report(FirstTimeHints::kRobes, robeWanted && emptyRoom && !robeLeft);
        MeetMole(mole);
        // The jacuzzi is filled by the janitor, and a bottle is poured
        // before the bath: nothing else tells of either. Once she bathes,
        // both are done. Filled before it could show (behind a panel), or
        // before she wished, it no longer asks for the janitor.
        report(FirstTimeHints::kJacuzzi, bathWished, jacuzziUncalled ? 0 : FirstTimeHints::kJacuzziCalled);
        // The lesson about the other room ends when its customer wishes for something else or has
        // reached the kind of room she wished for.
        if (mRoomsLesson.customer && (mRoomsLesson.customer->GetWishedKind() != mRoomsLesson.wishedKind ||
                                      mRoomsLesson.customer->GetStationKind() == mRoomsLesson.wishedKind))
            EndRoomsLesson();
    }
    // A station's panel and a reminder stand over the floor as a lesson does.
    mFirstTimeHints.Update(mStationMinigame != nullptr || ReminderManager::FindReminderWindow() != nullptr);
}

void BaseLevel::MeetMole(Customer* mole) {
    // A mole who has stopped is let go first, so that another one at work can take her place
    // below.
    if (mLessonMole && !mLessonMole->IsActingMole()) LoseLessonMole();
    // Due means met but not yet read; a lesson that is shown and no longer due is finished with.
    const bool waiting = mFirstTimeHints.IsDue(FirstTimeHints::kMoles);
    // Read (or on screen about its mole): done with for the day.
    if (mFirstTimeHints.IsShown(FirstTimeHints::kMoles) && !waiting) return;
    // Once chosen, the mole is kept while she acts, so the arrow does not jump from one to
    // another.
    if (!mLessonMole) mLessonMole = mole;
    if (!mLessonMole && !waiting) return;
    // Not read yet: it points at the mole at work when it shows. With none
    // at work any more (she was done while a panel stood over the floor) it
    // still shows, without an arrow, before the player meets the next.
    const int clicks = mSettings.moleRequiredClicks;
    FirstTimeHints::Details details{{TString::Format("%d", clicks)}, {}};
    if (mLessonMole) {
        const TVec3 at = mLessonMole->GetPosition();
        details.arrows.push_back(TVec2(at.x, at.y));
    }
    // The click count goes in twice, as a word for the text and as the lesson's form. With 3
    // clicks the details hold "3" and the form is 3.
    mFirstTimeHints.Meet(FirstTimeHints::kMoles, std::move(details), clicks);
}

// Called when the mole stops acting and when she is removed, so the pointer is gone before
// anything could read a deleted customer.
void BaseLevel::LoseLessonMole() {
    mLessonMole = nullptr;
    // The lesson on screen points at her: it goes with what it shows.
    if (mFirstTimeHints.IsOpen(FirstTimeHints::kMoles)) mFirstTimeHints.End(FirstTimeHints::kMoles);
}

// The lesson and the remembered customer go together; otherwise the next frame would go on testing
// a customer who may have left.
void BaseLevel::EndRoomsLesson() {
    mFirstTimeHints.End(FirstTimeHints::kChangingRooms);
    mRoomsLesson = RoomsLesson();
}

bool BaseLevel::IsFirstGreenDay() const {
    // A day without a green target has nothing to teach about green points, whatever the record
    // says.
    if (mSettings.targetGreenPoints == 0) return false;
    LevelGame* game = LevelGame::Get();
    const GameUserData* record = game ? game->GetUserData() : nullptr;
    // With no record nothing speaks for an earlier green pass, so the day is treated as the first.
    if (!record) return true;
    // Only a green target met passes a day that has one.
    for (int level = 0; level < GameUserData::kLevelCount; ++level)
        for (int sublevel = 0; sublevel < GameUserData::kSublevelCount; ++sublevel)
            if (record->GetSublevelState(level, sublevel) >= kOutcomeGreen) return false;
    return true;
}

FirstTimeHints::Details BaseLevel::GreenLessonDetails() const {
    FirstTimeHints::Details details;
    // The order has to match the lesson's text: money target, expert target, green level, green
    // points. The cast drops the cents, so 250.75 is shown as 250.
    details.values = {TString::Format("%i", static_cast<int>(mScore.GetMinimumScore())),
                      TString::Format("%i", static_cast<int>(mScore.GetExpertScore())), GetRequiredGreenLevelText(),
                      TString::Format("%u", mSettings.targetGreenPoints)};
    // Down onto the HUD's texts it names: the money target, the green
    // target under its bar and the green level in its box. The texts stand
    // in the screen's units, the arrows in the level's.
    const Core::ScreenAspect& aspect = Core::ScreenAspect::Instance();
    for (const char* name : {"txtTargetScore", "txtGreenTargetScore", "txtGreenPointsScore"}) {
        const TText* text = FindHudText(name);
        // A HUD text that is not there only costs its own arrow; the lesson still shows.
        if (!text) continue;
        const TRect rect = text->GetScreenRect();
        // The arrow aims at the middle of the text: edges at 100 and 180 give 140 in screen units,
        // which is then turned into the level's x.
        const float x = aspect.ToPictureX(static_cast<float>(rect.left + rect.right) / 2.0f);
        details.arrows.push_back(TVec2(x, static_cast<float>(rect.top + Core::TutorialArrows::kTipLift)));
    }
    return details;
}

void BaseLevel::StepStationMinigame() {
    LevelGame* game = LevelGame::Get();
    Core::ActivityManager* activities = game ? game->GetActivityManager() : nullptr;
    if (!activities) return;
    // SetStationMinigame only stores the game; it becomes the overlay here, in the frame step. The
    // flag is cleared before the attempt, so a refused game is not tried again each frame.
    if (mStationMinigameStartPending && mStationMinigame) {
        mStationMinigameStartPending = false;
        // A refused game is forgotten, so the level does not go on as if a panel were open.
        if (!activities->SetOverlayActivity(mStationMinigame)) mStationMinigame = nullptr;
        auto* panel = Core::GameCast<StationMinigameActivity>(mStationMinigame);
        if (panel && mTutorial) mTutorial->OnPanelOpened(*panel);
    }
    UpdateStationMinigameOverlay(*activities);
}

void BaseLevel::StepResultPopup() {
    // The timer is stepped only while it shows a text, so an idle popup costs nothing.
    if (!mPopupEntity || !mPopupTimer.IsVisible()) return;
    bool grew = false;
    const bool visible = mPopupTimer.Step(TopModalNow(), &grew);
    auto* text = static_cast<Core::TextSprite*>(mPopupEntity->GetSprite().get());
    if (!visible) {
        mPopupEntity->SetVisible(false);
        return;
    }
    // The timer's alpha may be above 1 for a while, and the cap holds the text fully opaque until
    // it falls below: 1.4 shows as 1, 0.6 as 0.6.
    text->params.alpha = std::min(1.0f, mPopupTimer.GetAlpha());
    // The text is rendered again only when its size has changed; a fade alone needs just the new
    // alpha.
    if (grew) {
        text->SetFontSize(mPopupTimer.GetFontSize());
        text->Render();
    }
}

// Gives the day its full time back from the duration, so a changed duration must be set before
// this is called.
void BaseLevel::RestartClock() {
    BaseActivity::RestartClock();
    SetSecondsLeft(static_cast<int>(GetDurationSeconds()));
    if (Core::ClockWidget* clock = GetClockWidget()) {
        clock->Stop();
        clock->Start();
    }
}

// ---- tutorial end, retry, restart

void BaseLevel::SetTutorial(std::unique_ptr<LevelTutorial> tutorial) {
    mTutorial = std::move(tutorial);
    SetTutorialActive(mTutorial != nullptr);
}

void BaseLevel::StaffToRest() {
    for (Worker* worker : {static_cast<Worker*>(mRegistry.GetVeza()), mRegistry.GetJanitor(),
                           mRegistry.GetFoodHelper(), mRegistry.GetMassageHelper()}) {
        if (!worker) continue;
        // The work in hand is dropped before the walk to rest is given; in the other order the
        // stop would cancel the walk.
        worker->StopAndIdle();
        worker->GoToRest();
    }
}

// Clears away what the practice left behind, so that the real day starts from nothing: customers,
// green points, evidence icons, particles and an open panel.
void BaseLevel::FinishTutorial() {
    ShowFinishTutorialButton(false);
    // Nobody comes in while a tutorial runs but for it: its customers all
    // go, so that none is left to be served, or to pay, once the day counts.
    std::vector<Customer*> practice;
    // With a tutorial running, the whole customer list is practice; without one, only the customer
    // spawned for it is. The list is a copy, so removals from the registry do not disturb the
    // loop.
    if (mTutorial) practice = mRegistry.GetCustomers();
    else if (mTutorialCustomer) practice.push_back(mTutorialCustomer);
    for (Customer* customer : practice) BaseActivity::RemoveEntity(customer);
    // The customer being dragged may be among those just removed, and the drag must not keep hold
    // of her.
    if (!practice.empty()) Core::DraggableEntity::ClearDragged();
    mTutorialCustomer = nullptr;
    mSpawner.ClearNextSpawnDelay();
    // The whole staff, not the heroine alone: the stations are reset when
    // the tutorial ends, and a helper still holding one (the massage helper
    // at its table) would never be called to it again.
    StaffToRest();
    mFlow.OnTutorialFinished();
    if (mTutorial) mTutorial->ForceFinish();
    // AddGreenPoints also counts during a tutorial, so practice points are taken back here, in the
    // number and on the bar.
    mGreenPoints = 0.0f;
    if (mGreenBar) mGreenBar->Reset();
    UpdateGreenLevelDisplay();
    if (LevelGame* game = LevelGame::Get())
        if (GameUserData* record = game->GetUserData()) record->tutorialEventCount = 0;
    RefreshEvidenceHoles();
    ClearParticleLists();
    // The spawner starts over once the practice customers are gone, so the day's own customers
    // begin from its first step.
    mSpawner.Reset(mHosts->GetSpawnerLevel());
    CloseStationMinigame();
    HideGreenPointsTutorialArrow();
}

// Sets the same day back to its start but leaves the customers on the floor; RestartLevel removes
// them as well.
void BaseLevel::RetryLevel() {
    mFlow.OnRetry();
    RestartClock();
    // Both sums must go to zero: MoneyChanged copies mMoney into mScore, so an old amount left in
    // mMoney would come back with the next payment.
    mMoney.Reset();
    mScore.SetScore(0.0f);
    UpdateMoneyText(0.0f);
    mCounts = DayCounts();
    // The day's catches no longer count: their icons go with them.
    RefreshEvidenceHoles();
    OnScoreChanged();
    if (mMoneyBar) mMoneyBar->Reset();
    mGreenPoints = 0.0f;
    if (mGreenBar) mGreenBar->Reset();
    UpdateGreenLevelDisplay();
    ResetStations();
    StaffToRest();
    // This silences the music too, so the flag is cleared before StartMusic, which would otherwise
    // return at once.
    StopAllSounds();
    mMusicStarted = false;
    Core::DraggableEntity::ClearDragged();
    // The hints can be met again on the new try. The mole and the customer they pointed at are
    // forgotten with them.
    mFirstTimeHints.Reset();
    mLessonMole = nullptr;
    mRoomsLesson = RoomsLesson();
    StartMusic();
    if (LevelGame* game = LevelGame::Get())
        if (Core::ActivityManager* activities = game->GetActivityManager()) activities->EndOverlayActivity();
    // The manager has just ended the overlay, so the pointer is dropped without a delete.
    mStationMinigame = nullptr;
    mStationMinigameStartPending = false;
}

void BaseLevel::RestartLevel() {
    RetryLevel();
    // Walks a copy, because removing a customer may shorten the registry's own list during the
    // loop.
    for (Customer* customer : std::vector<Customer*>(mRegistry.GetCustomers())) BaseActivity::RemoveEntity(customer);
    mRegistry.ClearCustomers();
    mTutorialCustomer = nullptr;
    mSpawner.ClearNextSpawnDelay();
}

void BaseLevel::StopAllSounds() {
    if (TSoundManager* sounds = TSoundManager::GetInstance()) sounds->StopAll(-1);
}

// ---- end of the sublevel

void BaseLevel::AnnounceTimeUp() {
    PlayAssetSound(kTimeUpSound);
    Core::DoModalScript(kTimeUpWindow);
    // The closed tag goes into the notice's own level: a level of its own
    // over the notice would take every click, and the notice's OK would
    // never answer the mouse. Either button closes both.
    TWindowManager* wm = GetWindowManager();
    if (wm && wm->GetTopModal()) wm->RunScriptFile(wm->GetTopModal(), kClosedTagWindow);
    TWindow* root = wm ? wm->GetScreen() : nullptr;
    // The windows are fitted only after both scripts have run, as they do not exist before.
    if (root) {
        Core::FitWindowToAspect(root->FindChild("WndReminder"));
        Core::FitWindowToAspect(root->FindChild("closeTagWindow"));
    }
}

void BaseLevel::PrepareResults() {
    // Comes before the results music is set; the other way round it would silence that music as
    // well.
    StopAllSounds();
    if (LevelGame* game = LevelGame::Get())
        if (Core::BGMManager* music = game->GetMusic()) music->SetSound(kResultsMusic);
}

// ShowResults and IsGameFinished both ask here, so the window and the end of the game go by the
// same rules. It reads the current sums and stores nothing.
int BaseLevel::ComputeOutcome() {
    return Tovereld2::ComputeOutcome(mScore.GetScore(), mScore.GetMinimumScore(), mScore.GetExpertScore(),
                                     mSettings.targetGreenPoints, mGreenPoints);
}

namespace {

// What the results window reads of the level that ended, and of what its
// record kept.
class LevelStatsView : public LevelStatsSource {
public:
    // The level is held by reference and read live, so the view must not outlive it. The green
    // target and moneyKept are copied, because they are fixed when the results open.
    LevelStatsView(const BaseLevel& level, float greenTarget, bool moneyKept)
        : mLevel(level), mGreenTarget(greenTarget), mMoneyKept(moneyKept) {}
    const Core::BaseActivity* GetActivity() const override { return &mLevel; }
    float GetMoneyScore() const override { return mLevel.GetMoney(); }
    float GetTotalBills() const override { return mLevel.GetTotalBills(); }
    float GetTotalTips() const override { return mLevel.GetTotalTips(); }
    int GetCustomerCount() const override { return mLevel.GetCustomerCount(); }
    int GetFuriousCustomerCount() const override { return mLevel.GetAngryCustomers(); }
    int GetMolesCaught() const override { return mLevel.GetMolesCaught(); }
    int GetMoleActions() const override { return mLevel.GetMoleActions(); }
    float GetGreenTarget() const override { return mGreenTarget; }
    TString GetRequiredGreenLevelText() const override { return mLevel.GetRequiredGreenLevelText(); }
    TString GetAchievedGreenLevelText() const override { return mLevel.GetAchievedGreenLevelText(); }
    bool IsMoneyKept() const override { return mMoneyKept; }

private:
    const BaseLevel& mLevel;
    float mGreenTarget;
    bool mMoneyKept;
};

}  // namespace

void BaseLevel::ShowResults() {
    // Worked out once and passed on, so the sound, the record and the window agree on one outcome.
    const int outcome = ComputeOutcome();
    // Every pass sounds like one; the expert and green passes too.
    PlayAssetSound(outcome < kOutcomePassed ? kFailSound : kSuccessSound);
    // Recorded before the window opens, because the window is given the previous best and whether
    // the money was kept, both of which come from this step.
    const RecordedResult recorded = RecordResult(outcome);
    if (Core::ScreenTransitions* transitions = Core::ScreenTransitions::Get()) transitions->FadeOut();
    Core::DoModalScript(kLevelStatsWindow);
    auto* stats = Core::FindChildWindow<WndLevelStats>(Core::GetTopModalWindow(), "WndLevelStats");
    // The result is already recorded at this point, so a window that cannot be found loses the
    // display and not the day.
    if (!stats) {
        DebugLog("BaseLevel: \"%s\" has no \"WndLevelStats\"; the results are not shown", kLevelStatsWindow);
        return;
    }
    // The window reads the level while it is open; the level waits for it.
    mStatsView =
        std::make_unique<LevelStatsView>(*this, static_cast<float>(mSettings.targetGreenPoints), recorded.moneyKept);
    stats->ShowResults(mStatsView.get(), outcome, recorded.previousBest);
}

// Gathers what the rules need about this level into one ResultInput and leaves the decisions to
// the free function of the same name.
RecordedResult BaseLevel::RecordResult(int outcome) {
    LevelGame* game = LevelGame::Get();
    GameUserData* record = game ? game->GetUserData() : nullptr;
    Core::ActivityManager* activities = game ? game->GetActivityManager() : nullptr;
    // Without a record there is nothing to write; the default result lets the window open all the
    // same.
    if (!record || !activities) return {};
    ResultInput in;
    TString key;
    in.known = activities->GetActivityInfo(this, &key, &in.level, &in.sublevel);
    TString next;
    // hasNextLevel is set only when the key after this one also has a description. On the last
    // level the fields keep their defaults.
    if (in.known && activities->GetNextLevelKey(key, &next))
        if (const Core::ActivityDescription* description = activities->FindDescription(next)) {
            in.hasNextLevel = true;
            in.nextLevel = description->levelIndex;
        }
    in.outcome = outcome;
    in.score = mScore.GetScore();
    in.requiredEvidences = mSettings.requiredEvidences;
    in.garmentToUnlock = mSettings.garmentToUnlock;
    in.passedBefore = mFlow.IsPassedBefore();
    return Tovereld2::RecordResult(*record, in, *this);
}

void BaseLevel::StoreUserData() {
    if (LevelGame* game = LevelGame::Get()) game->StoreUserData();
}

void BaseLevel::SubmitHighScore(float totalEarnings) {
    if (LevelGame* game = LevelGame::Get()) game->SubmitHighScore(totalEarnings);
}

void BaseLevel::ShowExitStory() {
    // The story runs in the script of the window just opened; if that window fails to open, no
    // story is run.
    if (TScript* story = Core::DoModalScript(kStoryWindow)) story->RunScript(mSettings.exitStory);
}

bool BaseLevel::IsWindowOverLevel() {
    // The level's clock is the game window's: another top window covers it.
    TClock* top = Core::GetTopModalClock();
    // False if either clock is missing, so a level without a window does not count as covered.
    return top && GetClock() && top != GetClock();
}

bool BaseLevel::IsGameFinished() {
    int level = 0, sublevel = 0;
    // Levels and sublevels count from 0, so this is the fifth sublevel of the tenth city. A failed
    // last day does not finish the game.
    return ComputeOutcome() >= kOutcomePassed && GetActivityInfo(&level, &sublevel) && level == 9 && sublevel == 4;
}

// ---- money and green points

void BaseLevel::AddMoney(float bill, float tip) {
    // CountedDay gives null while the day does not count, so payments made then leave the money as
    // it is.
    if (!CountedDay()) return;
    mMoney.Pay(bill, tip);
    MoneyChanged();
}

// Returns what Take reports and not the amount asked for, so a caller should go on with the
// returned value. Unlike AddMoney, it does not ask for a counted day.
float BaseLevel::SubtractMoney(float amount) {
    const float taken = mMoney.Take(amount);
    MoneyChanged();
    return taken;
}

void BaseLevel::MoneyChanged() {
    // Set, not added: a float sum of the payments would drift from the
    // cents the results add up.
    mScore.SetScore(mMoney.GetMoney());
    OnScoreChanged();
    UpdateMoneyText(mScore.GetScore());
}

void BaseLevel::AddGreenPoints(float points) {
    // On a day without a green target the points stay at zero and the bar does not move.
    if (mSettings.targetGreenPoints == 0) return;
    mGreenPoints += points;
    // The fill is worked out from the whole sum and not from the points just added, so each bar
    // gets its final place. The share is a part of its own segment, and the score bar holds back
    // segments 2 and 3 until the ones before stand still.
    if (mGreenBar)
        for (const SegmentTarget& target : ComputeGreenFill(mGreenPoints, mSettings.greenThresholds)) {
            if (target.segment == 1) mGreenBar->SetFirstTarget(target.share);
            if (target.segment == 2) mGreenBar->SetSecondTarget(target.share);
            if (target.segment == 3) mGreenBar->SetThirdTarget(target.share);
        }
    UpdateGreenLevelDisplay();
}

// A furious customer counts in both numbers: after one calm and one furious customer, served is 2
// and furiousServed is 1.
void BaseLevel::CountServedCustomer(bool furious) {
    DayCounts* day = CountedDay();
    if (!day) return;
    ++day->served;
    if (furious) ++day->furiousServed;
}

void BaseLevel::CountAngryCustomer() {
    if (DayCounts* day = CountedDay()) ++day->angry;
}

void BaseLevel::CountMoleCaught() {
    DayCounts* day = CountedDay();
    if (!day) return;
    // Raised first, so that the lesson and the icon below work with a count that includes this
    // catch; the first catch passes 1.
    ++day->molesCaught;
    // What the icons count is taught where a catch fills an empty one (after
    // a passed day they all start filled).
    if (TeachesFirstTimeHints() && FillsEmptyEvidenceIcon(day->molesCaught))
        mFirstTimeHints.Meet(FirstTimeHints::kEvidence);
    ShowCaughtMole(day->molesCaught);
}

// Returns true only when this call teaches the lesson; false tells the caller that the player
// knows it already, from a passed day or an earlier showing.
bool BaseLevel::TeachChangingRooms(const Customer& customer, int wishedKind) {
    if (mFlow.IsPassedBefore() || mFirstTimeHints.IsShown(FirstTimeHints::kChangingRooms)) return false;
    if (mTutorial) {
        // A free room is the better one to point at; when all are taken, any room of that kind
        // will do.
        Station* room = mRegistry.FindFreeStation(wishedKind);
        // Marked as taught, so the hint does not explain the same thing again after the tutorial.
        mFirstTimeHints.Taught(FirstTimeHints::kChangingRooms);
        mTutorial->OnEvent(LevelTutorial::kOtherChangingRoomEvent, room ? room : mRegistry.FindStation(wishedKind));
    } else {
        mFirstTimeHints.Meet(FirstTimeHints::kChangingRooms);
        // The customer and her wish are kept so that MeetFirstTimeHints can end the lesson once
        // she arrives or changes her mind.
        mRoomsLesson = RoomsLesson{&customer, wishedKind};
    }
    return true;
}

// The flag belongs to the caller and stands for one mole act: the first call sets it and counts,
// later calls with the same flag add nothing. While the day does not count, the flag stays unset
// too.
void BaseLevel::CountMoleAction(bool* moleCounted) {
    DayCounts* day = CountedDay();
    if (!day || !moleCounted || *moleCounted) return;
    *moleCounted = true;
    ++day->moleActions;
}

void BaseLevel::RecordStolenMoney(float amount) {
    LevelGame* game = LevelGame::Get();
    GameUserData* record = game ? game->GetUserData() : nullptr;
    if (!record) return;
    // Stored at once, so the loss stays on record even if the day is left or tried again.
    record->stolenMoney += amount;
    StoreUserData();
}

void BaseLevel::RecordStolenTreatment(int type) {
    LevelGame* game = LevelGame::Get();
    GameUserData* record = game ? game->GetUserData() : nullptr;
    // The type is an index into the record's array, so a number outside 0 to kTreatmentCount - 1
    // is dropped before it could write elsewhere.
    if (!record || type < 0 || type >= GameUserData::kTreatmentCount) return;
    record->stolenTreatments[type] += 1;
    StoreUserData();
}

TString BaseLevel::GetRequiredGreenLevelText() const {
    return Localized(RequiredGreenLevelLabel(mSettings.gpLevel));
}

TString BaseLevel::GetAchievedGreenLevelText() const {
    return Localized(GreenLevelLabel(GreenLevelReached(mGreenPoints, mSettings.greenThresholds)));
}

// ---- drawing and input

void BaseLevel::Draw() {
    BaseActivity::Draw();
    // What is drawn later lies on top: the walk marks first, then the tutorial, the hints and at
    // last an open minigame panel.
    if (mVezaHighlighter) mVezaHighlighter->Draw();
    if (mJanitorHighlighter) mJanitorHighlighter->Draw();
    if (mTutorial) mTutorial->DrawOverlay();
    mFirstTimeHints.Draw();
    LevelGame* game = LevelGame::Get();
    Core::ActivityManager* activities = game ? game->GetActivityManager() : nullptr;
    if (Core::BaseActivity* overlay = activities ? activities->GetOverlayActivity() : nullptr) overlay->Draw();
}

bool BaseLevel::OnMouseDown(const TPoint& point) {
    LevelGame* game = LevelGame::Get();
    Core::ActivityManager* activities = game ? game->GetActivityManager() : nullptr;
    Core::BaseActivity* overlay = activities ? activities->GetOverlayActivity() : nullptr;
    // An open panel is asked first. If it takes the press, neither the floor nor a reminder window
    // gets it.
    if (overlay && overlay->OnMouseDown(point)) return false;
    BaseActivity::OnMouseDown(point);
    mReminders->CloseReminderWindow();
    return false;
}

bool BaseLevel::OnMouse2(const TPoint& point) {
    // The station is read before the panel closes, because the pointer to the panel is cleared by
    // then and the tutorial still needs to know which station it was.
    const auto* panel = Core::GameCast<StationMinigameActivity>(mStationMinigame);
    Station* station = panel ? panel->GetStation() : nullptr;
    CloseStationMinigame();
    // The heroine hears the press too, and lets go of the station.
    const bool handled = BaseActivity::OnMouse2(point);
    if (station && mTutorial) mTutorial->OnPanelClosed(station);
    return handled;
}

void BaseLevel::CloseStationMinigame() {
    if (!mStationMinigame) return;
    LevelGame* game = LevelGame::Get();
    Core::ActivityManager* activities = game ? game->GetActivityManager() : nullptr;
    // A running overlay is ended by the manager. A game still waiting for its start was never
    // handed over, so it is deleted here. In any other case the pointer is only forgotten.
    if (activities && activities->GetOverlayActivity() == mStationMinigame) activities->EndOverlayActivity();
    else if (mStationMinigameStartPending) delete mStationMinigame;
    mStationMinigame = nullptr;
    mStationMinigameStartPending = false;
}

// A game passed in becomes the level's and starts with the next StepStationMinigame. Null means
// that the current game is over, and the label passed with it is shown as its result.
void BaseLevel::SetStationMinigame(Core::BaseActivity* minigame, const TString& resultLabel) {
    if (minigame) {
        // Only one panel can be open. The newcomer is deleted, since the caller has given it away
        // and nobody else would free it.
        if (mStationMinigame) {
            DebugLog("BaseLevel: a station minigame runs already; the second is dropped");
            delete minigame;
            return;
        }
        mStationMinigame = minigame;
        mStationMinigameLabel = resultLabel;
        mStationMinigameStartPending = true;
        return;
    }
    if (!mStationMinigame) return;
    mStationMinigame = nullptr;
    mStationMinigameStartPending = false;
    if (!resultLabel.IsEmpty()) ShowResultPopup(resultLabel, TVec3(512, 384, 1));
}

// The station games' own form of the call. At the end it takes the result's words and place from
// the game itself and not from the caller.
void BaseLevel::SetStationMinigame(StationMinigameActivity* game) {
    if (game) {
        game->SetLevel(this);
        // The cast picks the other overload; without it this call would choose the present one
        // again and never end.
        SetStationMinigame(static_cast<Core::BaseActivity*>(game));
        return;
    }
    auto* current = Core::GameCast<StationMinigameActivity>(mStationMinigame);
    if (!current) {
        SetStationMinigame(static_cast<Core::BaseActivity*>(nullptr));
        return;
    }
    // The words and the position are read while the game is still at hand; the pointer is cleared
    // further down.
    const TString label = current->GetResultText();
    // Above the game's background; two station pictures need their own
    // nudge.
    TVec3 position = current->GetBackgroundPosition();
    const Station* station = current->GetStation();
    const TString name = station ? station->GetName() : TString();
    if (name == TString("stonemassage1")) position.x -= 13.0f;
    // Lifts the text over the top edge of the treatment table's panel: with a background 200 high
    // it moves up by 200 / 2 + 20 = 120.
    if (name == TString("treattable1") || name == TString("treattable2"))
        position.y -= current->GetBackgroundHeight() / 2.0f + 20.0f;
    mStationMinigame = nullptr;
    mStationMinigameStartPending = false;
    if (!label.IsEmpty()) ShowResultPopup(label, position);
}

void BaseLevel::ShowResultPopup(const TString& label, const TVec3& position) {
    ShowPopupText(Localized(label), position);
}

void BaseLevel::ShowMoleOutcome(const TString& label, const TVec3& position) {
    // The words are localized before the outline tags go around them; with the tags inside, the
    // label would not be found in the table.
    ShowPopupText(TString("<outline color='1E3A46' size='2'>") + Localized(label) + "</outline>", position);
}

void BaseLevel::ShowPopupText(const TString& words, const TVec3& position) {
    if (!mPopupEntity) return;
    auto* text = static_cast<Core::TextSprite*>(mPopupEntity->GetSprite().get());
    mPopupEntity->SetVisible(true);
    // The last popup may have left the text at a larger size, so each one starts again from the
    // initial size.
    text->SetFontSize(ResultPopupTimer::kInitialFontSize);
    text->SetText(words);
    text->Render();
    // Kept on the 1024 x 768 picture: a panel at the top of the screen
    // would put a result above it off the screen.
    const float w = static_cast<float>(text->GetBoxWidth()), h = static_cast<float>(text->GetBoxHeight());
    // The position is the wanted middle, so half the width is taken off. A text 200 wide at x 40
    // would begin at -60 and is moved to 0; at x 1000 it would begin at 900 and is held at 824.
    // The inner max keeps the upper limit from falling below 0, which std::clamp does not allow.
    const float left = std::clamp(position.x - w / 2.0f, 0.0f, std::max(0.0f, kPictureWidth - w));
    const float top = std::clamp(position.y - h / 2.0f, 0.0f, std::max(0.0f, kPictureHeight - h));
    mPopupEntity->SetPosition(TVec3(left, top, 1));
    mPopupTimer.Show(TopModalNow());
}

bool BaseLevel::OnKey(int character, int flags) {
    // The base activity comes first, so its keys work without cheats; the rest is for cheat mode
    // alone.
    if (BaseActivity::OnKey(character, flags)) return true;
    if (!Core::CheatMode::Instance().IsActive()) return false;
    LevelGame* game = LevelGame::Get();
    if (character == kPageDown || character == kPageUp) {
        TString story = mSettings.exitStory;
        // Page down shows the level's exit story and page up its introduction, which comes from
        // the activity's description.
        if (character == kPageUp) {
            Core::ActivityManager* activities = game ? game->GetActivityManager() : nullptr;
            TString key;
            const Core::ActivityDescription* description = nullptr;
            if (activities && activities->GetActivityInfo(this, &key, nullptr, nullptr))
                description = activities->FindDescription(key);
            story = description ? description->GetIntroductionStory() : TString();
        }
        // Nothing to show, but the key still counts as used.
        if (story.IsEmpty()) return true;
        if (TScript* window = Core::DoModalScript(kStoryWindow)) window->RunScript(story);
        return true;
    }
    // Only the low byte is compared, and only capital letters are listed.
    switch (character & 0xff) {
    case 'O':
        mFlow.ShowResultsNow();
        return true;
    case 'X':
        SetDurationSeconds(0);
        return true;
    // Money for the day alone: a passed day adds the day's money to the
    // cash, so the amount reaches the next shop once and as it was given.
    case 'P':
        // Goes the way of a customer's payment, so it does nothing while the day does not count.
        AddMoney(100.0f, 0.0f);
        return true;
    case 'I':
        AddMoney(100.01f, 0.0f);
        return true;
    case 'U':
        AddMoney(99.99f, 0.0f);
        return true;
    case 'R':
        AddGreenPoints(10.0f);
        return true;
    default:
        return false;
    }
}

void BaseLevel::Pause() {
    // A tutorial or the open upgrade shop gets the minigame's pause window, the running day the
    // normal one.
    const bool minigamePause = mTutorial || mUpgradeScreenOpen;
    Core::DoModalScript(minigamePause ? kPauseMinigameWindow : kPauseWindow);
}

void BaseLevel::OnDisplayChanged() {
    BaseActivity::OnDisplayChanged();
    if (mStationMinigame) mStationMinigame->OnDisplayChanged();
    // The text is rendered again for the new display, even while it is hidden, so the next popup
    // does not start from an old picture.
    if (mPopupEntity) static_cast<Core::TextSprite*>(mPopupEntity->GetSprite().get())->Render();
}

void BaseLevel::OnEntityRemoved(Core::Entity* entity) {
    // The registry lets go of the entity and hands it back only if it was a customer. The lines
    // below then clear each pointer the level keeps to her.
    Customer* customer = mRegistry.OnEntityRemoved(entity);
    if (!customer) return;
    if (customer == mTutorialCustomer) mTutorialCustomer = nullptr;
    if (customer == mLessonMole) LoseLessonMole();
    if (customer == mRoomsLesson.customer) EndRoomsLesson();
    // A game left without its customer would read a deleted customer.
    auto* game = Core::GameCast<StationMinigameActivity>(mStationMinigame);
    if (game && game->GetCustomer() == customer) {
        DebugLog("BaseLevel: the station minigame's customer left; the game ends");
        CloseStationMinigame();
    }
}

// ---- registries

void BaseLevel::AddToMainLayer(Core::Entity* entity) { AddEntity(entity); }

void BaseLevel::SetVeza(Veza* veza) {
    mRegistry.SetVeza(veza);
    // The highlighter keeps a pointer to this worker's walk controller, so it is made anew with
    // each heroine and dropped when null is set.
    mVezaHighlighter = veza ? std::make_unique<DestinationHighlighter>(&veza->GetWalkController(), kVezaQueueOverlay)
                            : nullptr;
}

void BaseLevel::SetJanitor(Worker* janitor) {
    mRegistry.SetJanitor(janitor);
    mJanitorHighlighter =
        janitor ? std::make_unique<DestinationHighlighter>(&janitor->GetWalkController(), kJanitorQueueOverlay)
                : nullptr;
}

void BaseLevel::SetFoodHelper(Worker* helper) { mRegistry.SetFoodHelper(helper); }

void BaseLevel::SetMassageHelper(Worker* helper) { mRegistry.SetMassageHelper(helper); }

void BaseLevel::NotifyCustomerMoved(Customer* customer) { mRegistry.NotifyCustomerMoved(customer); }

void BaseLevel::SetWorkersColor(const TVec4& rgba) {
    for (Worker* worker : {static_cast<Worker*>(mRegistry.GetVeza()), mRegistry.GetJanitor(),
                           mRegistry.GetMassageHelper(), mRegistry.GetFoodHelper()})
        if (worker) worker->SetColor(rgba);
}

// Valid nodes run from 0 to the count less one. A null position only asks whether the node exists;
// on false the position is left as it was.
bool BaseLevel::GetNodePosition(int node, TVec3* position) {
    Core::GraphNavigation::NavGraph& graph = mFloor.GetNavigationGraph();
    if (node < 0 || node >= graph.GetNodeCount()) return false;
    if (position) *position = graph.GetNode(node).position;
    return true;
}

void BaseLevel::PlayAssetSound(const TString& name) {
    // A sound that cannot be found is passed over in silence, so a missing file does not stop the
    // game.
    if (std::shared_ptr<TSound> sound = BaseActivity::GetSound(name)) sound->Play(false);
}

// ---- table reading and DecorationHost

void BaseLevel::ReadLevelTable(TLuaTable* table, TLuaTable* subTable, int sublevel) {
    BaseActivity::ReadLevelTable(table, subTable, sublevel);
    // The level's keys come first and the sublevel's after them into the same settings, so where
    // both give a value the sublevel's stands.
    if (table) ReadLevelKeys(*table, mSettings);
    if (subTable) {
        mScore.ReadThresholds(subTable);
        ReadSublevelKeys(*subTable, mSettings, mSpawner);
    }
    // Set once both tables are read, since either may change the duration. This replaces what the
    // constructor had set.
    SetDurationSeconds(static_cast<unsigned>(mSettings.duration));
    SetSecondsLeft(mSettings.duration);
}

std::shared_ptr<TAnimatedTexture> BaseLevel::GetAnimatedTexture(const TString& name) {
    // The base's method has the same name, so the call must be qualified; otherwise the method
    // would call itself without end.
    return BaseActivity::GetAnimatedTexture(name);
}

std::shared_ptr<TTexture> BaseLevel::GetTexture(const TString& name) { return BaseActivity::GetTexture(name); }

TClock* BaseLevel::GetTopModalClock() { return Core::GetTopModalClock(); }

int BaseLevel::GetFloorLayerZ() { return GetFloorLayer()->GetZ(); }

void BaseLevel::AddToFloorLayer(Core::Entity* entity) { AddFloorEntity(entity); }

void BaseLevel::AttachBackParticles(TLuaParticleSystem& system, const TVec3& position) {
    BaseActivity::AttachBackParticles(&system, position.x, position.y);
}

void BaseLevel::RunFrontParticles(TLuaParticleSystem& system, const TString& file, const TVec3& position) {
    // The system is emptied before it loads another script, so nothing of the last effect is left
    // in it. If the load fails, nothing is attached.
    system.Reset();
    if (system.Load(file)) BaseActivity::AttachFrontParticles(&system, position.x, position.y);
}

}  // namespace QVR::Tovereld2
