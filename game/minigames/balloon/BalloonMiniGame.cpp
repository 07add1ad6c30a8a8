/*
 * Builds a balloon flight from the level script's tables and passes events between its parts.
 * Start reads the balloon, the terrain, the items and then the optional bird. OnPlayStart halts
 * the clocks and puts up a prompt, and the press that OnMouseDown receives sets everything going.
 * A contact found by the balloon comes back through OnCrash to the terrain, the items and the
 * balloon itself. GetResult and ApplyRewards turn the score into a result, a best score and stock
 * in the player's record. The parts stay null when their tables are missing, so methods check them
 * before use.
 */
#include "game/minigames/balloon/BalloonMiniGame.h"

#include "base/DebugLog.h"
#include "base/MersenneTwister.h"
#include "base/TClock.h"
#include "game/core/activities/ActivityFactory.h"
#include "game/core/activities/ClockWidget.h"
#include "game/core/activities/ScoreCounter.h"
#include "game/core/entities/DraggableEntity.h"
#include "game/core/object/BaseGame.h"
#include "game/core/profiles/GameUserData.h"
#include "game/core/profiles/UserProfiles.h"
#include "game/core/widgets/WidgetSupport.h"
#include "game/minigames/balloon/Balloon.h"
#include "game/minigames/balloon/BalloonHitTest.h"
#include "game/minigames/balloon/Bird.h"
#include "game/minigames/balloon/ItemField.h"
#include "game/minigames/balloon/TerrainStrip.h"
#include "gui/TWindow.h"
#include "script/TLuaObjectWrapper.h"
#include "script/TScript.h"
#include "text/TTextGraphic.h"

namespace QVR::SpaBalloon {

namespace {

// Constructing this object while the program loads is what registers Create under the class name;
// no other code here refers to it.
const QVR::Core::ActivityRegistration kRegistration(BalloonMiniGame::kClassName, &BalloonMiniGame::Create);

float Number(TLuaTable& table, const char* key) { return static_cast<float>(table.GetNumber(key)); }

// Fractions are cut off, so 2.9 reads as 2, and TruncToInt turns NaN into 0 and holds huge numbers
// at the int limits.
int Int(TLuaTable& table, const char* key) { return TruncToInt(static_cast<float>(table.GetNumber(key))); }

TVec3 Vector(TLuaTable& table, const char* key) {
    std::unique_ptr<TLuaTable> v{table.GetTable(key)};
    // A missing vector reads as zero, so an absent velocity or acceleration means no motion from
    // it.
    if (!v) return TVec3(0, 0, 0);
    return TVec3(Number(*v, "x"), Number(*v, "y"), Number(*v, "z"));
}

// "initialPosition" has x and y; z is 1.
TVec3 Position(TLuaTable& table) {
    const TVec3 v = Vector(table, "initialPosition");
    return TVec3(v.x, v.y, 1);
}

}  // namespace

QVR::Core::BaseActivity* BalloonMiniGame::Create() { return new BalloonMiniGame(); }

BalloonMiniGame::BalloonMiniGame()
    : mPrompt(TTextGraphic::Create(TString(), 200, 200, 0, kPromptFont, 30, TVec4(1, 1, 1, 1))) {}

BalloonMiniGame::~BalloonMiniGame() {
    // The balloon's particle systems go with the main layer.
    ClearParticleLists();
    mTerrain.reset();
    mItems.reset();
    // The prompt came from TTextGraphic::Create, so it goes back through the matching Delete; it
    // is a plain pointer that nothing else here frees.
    if (mPrompt) TTextGraphic::Delete(mPrompt);
    mPrompt = nullptr;
}

// ---- activity operations

std::unique_ptr<TLuaTable> BalloonMiniGame::GlobalTable(const char* name) const {
    TScript* script = GetScript();
    return std::unique_ptr<TLuaTable>(script ? script->GetGlobalTable(name) : nullptr);
}

bool BalloonMiniGame::Start() {
    BaseMiniGame::Start();
    std::unique_ptr<TLuaTable> balloon = GlobalTable("balloon");
    std::unique_ptr<TLuaTable> terrain = GlobalTable("terrain");
    std::unique_ptr<TLuaTable> item = GlobalTable("item");
    // These three tables are needed together: if one is missing, none is read and mBalloon,
    // mTerrain and mItems stay null. The activity still starts.
    if (!balloon || !terrain || !item) {
        DebugLog("ERROR: BalloonMiniGame: the level script lacks the \"%s\" table; nothing flies",
                 !balloon ? "balloon" : !terrain ? "terrain" : "item");
    } else {
        // The order matters: the terrain is given mBalloon, and the item field is given both
        // mBalloon and mTerrain.
        ReadBalloon(*balloon);
        ReadTerrain(*terrain);
        ReadItems(*item);
        ReadBird();
    }
    if (QVR::Core::BaseGame* game = QVR::Core::BaseGame::Instance()) game->ShowFinishTutorialButton(false);
    return true;
}

void BalloonMiniGame::ReadBalloon(TLuaTable& table) {
    // The balloon's constructor adds it to the game's entities, so there is no AddEntity here as
    // there is for the bird.
    mBalloon = new Balloon(this, table.GetString("textureName"));
    mBalloon->SetStartPosition(Position(table));
    mBalloon->SetVelocity(Vector(table, "balloonVelocity"));
    mBalloon->SetMaxUpVelocity(Number(table, "balloonMaxUpVelocity"));
    mBalloon->SetMaxDownVelocity(Number(table, "balloonMaxDownVelocity"));
    // Sets gravity and lift together: a table y of 300 gives a gravity of 300 downwards and a lift
    // of -300.
    mBalloon->SetAcceleration(Vector(table, "aceleration"));
    mBalloon->SetParticleSystemName(table.GetString("particleSystem"));
    mBalloon->SetCrashedParticleSystemName(table.GetString("crashedParticleSystem"));
}

void BalloonMiniGame::ReadTerrain(TLuaTable& table) {
    TerrainSettings settings;
    settings.tileCount = Int(table, "numofTextures");
    settings.texturePrefix = table.GetString("textureName");
    settings.velocity = Vector(table, "textureVelocity");
    settings.acceleration = Vector(table, "aceleration");
    settings.crashVelocity = Int(table, "crashVelocity");
    settings.crashAcceleration = Int(table, "crashAceleration");
    settings.power = Number(table, "power");
    mTerrain = std::make_unique<TerrainStrip>(this, mBalloon, settings);
}

void BalloonMiniGame::ReadItems(TLuaTable& table) {
    ItemFieldSettings settings;
    settings.texturePrefix = table.GetString("textureName");
    settings.textureCount = Int(table, "numofItems");
    // Without the grid table, rows and columns keep the defaults of ItemFieldSettings.
    if (std::unique_ptr<TLuaTable> grid{table.GetTable("positionMatrixProperties")}) {
        settings.rows = Int(*grid, "nRow");
        settings.columns = Int(*grid, "nColumns");
    }
    settings.velocity = Vector(table, "itemVelocity");
    settings.acceleration = Vector(table, "aceleration");
    settings.crashVelocity = Int(table, "crashVelocity");
    settings.crashAcceleration = Int(table, "crashAceleration");
    settings.power = Number(table, "power");
    mItems = std::make_unique<ItemField>(this, mBalloon, mTerrain.get(), settings);
}

void BalloonMiniGame::ReadBird() {
    std::unique_ptr<TLuaTable> table = GlobalTable("bird");
    if (!table) return;
    // Keeps the low 16 bits of the count: 65537 becomes 1 and -1 becomes 65535.
    const auto appearances = static_cast<uint16_t>(static_cast<uint32_t>(Int(*table, "numofAppearance")) & 0xFFFF);
    mBird = new Bird(this, table->GetString("textureName"), appearances, Number(*table, "maxTimeCreation"),
                     Number(*table, "minTimeCreation"), Number(*table, "power"));
    mBird->SetStartPosition(Position(*table));
    mBird->SetVelocity(Vector(*table, "birdVelocity"));
    AddEntity(mBird);
}

void BalloonMiniGame::Update() {
    BaseMiniGame::Update();
    if (mTerrain) mTerrain->Update();
    if (mItems) mItems->Update();
}

void BalloonMiniGame::Exit() { BaseActivity::Exit(); }

void BalloonMiniGame::Draw() {
    BaseMiniGame::Draw();
    if (mWaitingForClick && mPrompt) mPrompt->DrawVector(TVec2(400, 400), 200, 1.0f, 0, 1.0f);
}

bool BalloonMiniGame::OnMouseDown(const TPoint& point) {
    BaseActivity::OnMouseDown(point);
    // A press before the prompt (the first frame) must not leave the prompt
    // waiting on a flying balloon with the clocks stopped.
    if (mBalloon && (!mBalloon->IsActive() || mWaitingForClick)) {
        mBalloon->ResetFrameClock();
        mBalloon->SetActive(true);
        if (mTerrain) mTerrain->Start();
        if (mItems) mItems->Start();
        if (mBird) mBird->Start();
        if (QVR::Core::ClockWidget* clock = GetClockWidget()) clock->Start();
        mWaitingForClick = false;
        RestartClock();
    }
    return false;
}

// ---- minigame operations

void BalloonMiniGame::StopClocks() {
    // Two separate clocks are halted, the widget on screen and the activity's own; OnMouseDown
    // sets both going again.
    if (QVR::Core::ClockWidget* clock = GetClockWidget()) clock->Stop();
    if (TClock* clock = GetClock()) clock->Pause();
}

void BalloonMiniGame::OnPlayStart() {
    // Without a field nothing waits for a press: the time runs out by itself.
    if (!mBalloon) return;
    StopClocks();
    if (mPrompt) mPrompt->SetText(QVR::Core::LocalizeLabel(kPromptLabel));
    // From here Draw shows the prompt, until a press clears the flag.
    mWaitingForClick = true;
}

void BalloonMiniGame::OnTutorialStart() {
    // Runs before the balloon is checked, so a tutorial without a field still has a running clock.
    RestartClock();
    if (!mBalloon) return;
    StopClocks();
    if (mPrompt) mPrompt->SetText(QVR::Core::LocalizeLabel(kPromptLabel));
}

void BalloonMiniGame::Reset() {
    SetGameOver(false);
    if (mTerrain) mTerrain->Reset();
    if (mBalloon) mBalloon->Reset();
    if (mItems) mItems->Reset();
    if (mBird) {
        RemoveEntity(mBird);
        // Cleared before ReadBird, which returns early without a table and would otherwise leave a
        // pointer to the removed bird. The new bird is built afresh from the script, while the
        // other parts are reset in place.
        mBird = nullptr;
        ReadBird();
    }
}

// Only a score of exactly 0 is a failure. The expert result is never returned here.
int BalloonMiniGame::GetResult() { return GetScoreCounter().GetScore() == 0.0f ? kResultFailure : kResultSuccess; }

float BalloonMiniGame::GetFinalScore() const {
    const float score = GetScoreCounter().GetScore();
    const float final = score * GetScoreFactor();
    // A positive score is worth at least 1: a score of 3 with a factor of 0.2 gives 0.6 and is
    // raised to 1, while 0 stays 0.
    return final < 1.0f && score > 0.0f ? 1.0f : final;
}

void BalloonMiniGame::ApplyRewards(int result, float* best) {
    // The caller receives -1 when there is no record to read a best score from.
    float oldBest = -1.0f;
    if (QVR::Tovereld2::GameUserData* record = GetUserData()) {
        ApplyRewardsToRecord(result, oldBest, *record, GetMinigameIndex());
        // The record is the game's own and has already been changed, so after a failed save the
        // rewards remain in memory.
        if (!SaveUserData(*record))
            DebugLog("ERROR: BalloonMiniGame: the rewards could not be stored for the current player");
    } else {
        DebugLog("ERROR: BalloonMiniGame: no progress record; rewards not stored");
    }
    if (best) *best = oldBest;
    QVR::Core::DraggableEntity::ClearDragged();
}

void BalloonMiniGame::ApplyRewardsToRecord(int result, float& best, QVR::Tovereld2::GameUserData& record,
                                           int minigameIndex) const {
    const float final = GetFinalScore();
    // Read before the new score is stored, so the caller gets the previous best to compare with.
    // An equal score does not replace it.
    best = record.GetMinigameBestScore(minigameIndex);
    if ((result == kResultSuccess || result == kResultExpert) && final > best)
        record.SetMinigameBestScore(minigameIndex, final);
    // Added as doubles so that the sum cannot wrap round at 32 bits before the cap is applied. A
    // stock of 100 and a final score of 12.7 make 112, as the fraction is dropped.
    const double sum = static_cast<double>(static_cast<uint32_t>(record.incenseStock)) +
                       static_cast<double>(static_cast<uint32_t>(TruncToInt(final)));
    record.incenseStock = static_cast<int32_t>(sum > kIncenseCap ? kIncenseCap : static_cast<uint32_t>(sum));
}

// ---- crashes

void BalloonMiniGame::OnCrash(const TVec3& direction) {
    // Balloon::Update calls this on every frame of a contact, so the terrain and the items are
    // told each time, not just when it begins.
    if (mTerrain) mTerrain->OnCrash(direction);
    if (mItems) mItems->OnCrash(direction);
    if (mBalloon) mBalloon->Bounce(direction);
}

bool BalloonMiniGame::BirdHitsBalloon(Balloon& balloon) {
    if (!mBird) return false;
    const TVec3 p = mBird->GetPosition();
    const int w = static_cast<int>(EntityWidth(*mBird));
    const int h = static_cast<int>(EntityHeight(*mBird));
    // Three points on the bird's diagonal, from lower left to upper right, are tested against the
    // balloon's picture. A bird 60 by 40 at (500, 300) tests (470, 320), (500, 300) and (530,
    // 280).
    const int points[][2] = {{-w / 2, h / 2}, {0, 0}, {w / 2, -h / 2}};
    for (const auto& d : points)
        if (HitsEntity(balloon, TruncToInt(p.x + d[0]), TruncToInt(p.y + d[1]))) return true;
    return false;
}

// ---- from the game object

MersenneTwister& BalloonMiniGame::GetRandom() {
    if (QVR::Core::BaseGame* game = QVR::Core::BaseGame::Instance()) return game->GetRandom();
    // Without a game object one generator is made on first use and kept, so later draws continue
    // its sequence.
    if (!mRandom) mRandom = std::make_unique<MersenneTwister>();
    return *mRandom;
}

QVR::Tovereld2::GameUserData* BalloonMiniGame::GetUserData() {
    QVR::Core::BaseGame* game = QVR::Core::BaseGame::Instance();
    return game ? &game->GetUserData() : nullptr;
}

int BalloonMiniGame::GetMinigameIndex() const {
    QVR::Core::BaseGame* game = QVR::Core::BaseGame::Instance();
    // Without a game object there is no activity manager to ask, so the marker for no minigame is
    // returned.
    return game ? game->GetActivityManager().GetMinigameIndex(kClassName)
                : QVR::Tovereld2::GameUserData::kNoMinigame;
}

bool BalloonMiniGame::SaveUserData(const QVR::Tovereld2::GameUserData& record) {
    return QVR::Core::UserProfiles::Instance().SaveUserData(record);
}

}  // namespace QVR::SpaBalloon
