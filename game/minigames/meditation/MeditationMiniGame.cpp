/*
 * Runs a round of the meditation game: it reads the script's tables, spawns thoughts on two timers
 * and turns clicks into relaxation. The script calls fill the spawn parameters and draw the first
 * delays, Start builds the heroine, OnPlayStart turns the delays into clock times, and from then
 * on Update spawns through the ThoughtManager. Catches and wrong clicks both go through
 * AddRelaxation and UpdateRelaxationBar, which ends the round once the relaxation reaches the
 * minimum score. ApplyRewards stores the results and stops the spawning; after Reset, spawning
 * again waits for OnPlayStart.
 */
#include "game/minigames/meditation/MeditationMiniGame.h"

#include <algorithm>
#include <cstdint>

#include "base/DebugLog.h"
#include "base/MersenneTwister.h"
#include "base/TClock.h"
#include "fs/TFile.h"
#include "game/core/activities/ActivityFactory.h"
#include "game/core/activities/ActivityManager.h"
#include "game/core/activities/ScoreCounter.h"
#include "game/core/drawing/ProgressBar.h"
#include "game/core/object/BaseGame.h"
#include "game/core/profiles/GameUserData.h"
#include "game/core/profiles/UserProfiles.h"
#include "game/core/widgets/WidgetSupport.h"
#include "game/minigames/meditation/MeditatingVeza.h"
#include "game/minigames/meditation/RelaxingThought.h"
#include "game/minigames/meditation/ThoughtManager.h"
#include "game/minigames/meditation/ThoughtStates.h"
#include "graphics/TAnimatedTexture.h"
#include "graphics/TLuaParticleSystem.h"
#include "script/TLuaObjectWrapper.h"
#include "script/TScript.h"
#include "sound/TSound.h"

namespace QVR::SpaMeditation {

namespace {

const QVR::Core::ActivityRegistration kRegistration(MeditationMiniGame::kClassName, &MeditationMiniGame::Create);

float Number(TLuaTable& table, const char* key, double def = 0) {
    return static_cast<float>(table.GetNumber(key, def));
}

// "Is this a table handed over by the script?"
bool IsTable(TLuaTable* table) { return table != nullptr && table->GetState() != nullptr; }

}  // namespace

QVR::Core::BaseActivity* MeditationMiniGame::Create() { return new MeditationMiniGame(); }

// The binding runs even without a script, since it also makes this game the live one that the
// script functions act on. mBar must exist from here on: ReadLevelTable, Reset and
// UpdateRelaxationBar use it without a null check.
MeditationMiniGame::MeditationMiniGame() : mThoughts(std::make_unique<ThoughtManager>(*this)) {
    TScript* script = GetScript();
    BindScriptFunctions(script ? script->GetState() : nullptr);
    mBar = new QVR::Core::ProgressBar(kBarTexture, QVR::Core::ProgressBar::kFromBottom);
    AddHudEntity(mBar);
}

MeditationMiniGame::~MeditationMiniGame() {
    // Clears the live-game pointer only if it still points here, so deleting an older game does
    // not cut off a newer one.
    UnbindScriptFunctions();
    // The thoughts' and the heroine's particle systems go with the main layer.
    ClearParticleLists();
}

// ---- activity operations

void MeditationMiniGame::ReadLevelTable(TLuaTable* table, TLuaTable* subTable, int sublevel) {
    // The base gets the table first, because the minimum score asked for below becomes the top of
    // the bar. With a minimum of 200 the bar is full at a relaxation of 200.
    BaseMiniGame::ReadLevelTable(table, subTable, sublevel);
    mBar->SetMin(0);
    mBar->SetMax(GetScoreCounter().GetMinimumScore());
}

// Missing tables do not stop the start. Without "veza" mHeroine stays null, which is why the
// scoring, click and reset code checks it; without "bar" the bar is not moved.
bool MeditationMiniGame::Start() {
    BaseMiniGame::Start();
    TScript* script = GetScript();
    std::unique_ptr<TLuaTable> veza{script ? script->GetGlobalTable("veza") : nullptr};
    if (veza) {
        CreateHeroine(*veza);
    } else {
        DebugLog("ERROR: MeditationMiniGame: the level script has no \"veza\" table; the heroine stays away");
    }
    if (std::unique_ptr<TLuaTable> bar{script ? script->GetGlobalTable("bar") : nullptr})
        mBar->SetPosition(TVec3(Number(*bar, "x"), Number(*bar, "y"), 1));
    return true;
}

void MeditationMiniGame::CreateHeroine(TLuaTable& table) {
    MeditatingVeza::Settings s;
    s.texture = table.GetString("texture");
    s.radius = Number(table, "radius");
    s.maxHeight = Number(table, "maxHeight");
    s.initialHeight = Number(table, "initialHeight");
    s.happyHeight = Number(table, "happyHeight");
    s.dustHeight = Number(table, "dustHeight");
    s.gravity = Number(table, "gravity");
    s.maxSwingingAngle = Number(table, "maxSwingingAngle");
    s.swingingSpeed = Number(table, "swingingSpeed");
    // A missing key reads as 0 too, so this check covers both an absent and a zero height.
    if (s.maxHeight == 0) DebugLog("ERROR: MeditationMiniGame: \"veza\" has no \"maxHeight\"; catches score 0");
    mHeroine = new MeditatingVeza(*this, s);
    mHeroine->SetSpeed(Number(table, "speed"));
    mHeroine->CreateShadow(table.GetString("shadowTexture"),
                           TVec3(Number(table, "shadowPosX"), Number(table, "shadowPosY"), 1),
                           Number(table, "shadowInitialScale", 1), Number(table, "shadowMinScale"),
                           Number(table, "shadowScaleRate"));
    AddEntity(mHeroine);
}

// Turns the delays drawn earlier into absolute clock times, so the time between loading and play
// does not count. A delay of 3000 at clock time 10000 puts the spawn at 13000.
void MeditationMiniGame::OnPlayStart() {
    TClock* clock = GetClock();
    const uint32_t now = clock ? static_cast<uint32_t>(clock->GetTime()) : 0;
    mNextRelaxingSpawn = now + static_cast<uint32_t>(mRelaxingDelay);
    mNextStressingSpawn = now + static_cast<uint32_t>(mStressingDelay);
    mSpawning = true;
}

void MeditationMiniGame::Update() {
    BaseMiniGame::Update();
    if (!mSpawning) return;
    TClock* clock = GetClock();
    const uint32_t now = clock ? static_cast<uint32_t>(clock->GetTime()) : 0;
    // Each condition guards the next. After a refused spawn the time stays put, so the next Update
    // tries again. With an interval of 1 no new delay is drawn even after a success: the time
    // stays in the past and a spawn is tried at each Update, which leaves the limit to the
    // manager.
    if (now > mNextRelaxingSpawn && mThoughts->SpawnRelaxing(mRelaxingParams) && mRelaxingInterval != 1) {
        mRelaxingDelay = DrawDelay(mRelaxingInterval);
        mNextRelaxingSpawn = now + static_cast<uint32_t>(mRelaxingDelay);
    }
    // Has its own timer, so a refused relaxing thought does not hold up the stressing ones.
    if (now > mNextStressingSpawn && mThoughts->SpawnStressing(mStressingParams, false) && mStressingInterval != 1) {
        mStressingDelay = DrawDelay(mStressingInterval);
        mNextStressingSpawn = now + static_cast<uint32_t>(mStressingDelay);
    }
    mThoughts->PurgeDead();
}

void MeditationMiniGame::OnEntityRemoved(QVR::Core::Entity* entity) { mThoughts->OnEntityRemoved(entity); }

// Draws whole seconds and returns milliseconds: a draw of 4 gives 4000.
int MeditationMiniGame::DrawDelay(int interval) {
    // In 64 bits: a huge interval must not overflow the milliseconds.
    const int64_t ms = static_cast<int64_t>(GetRandom().RandomInt(1, interval)) * 1000;
    // A draw of 3000000 seconds would be 3000000000 ms, so it is cut to 2147483647.
    return static_cast<int>(std::clamp<int64_t>(ms, INT32_MIN, INT32_MAX));
}

// ---- script functions

void MeditationMiniGame::CreateRelaxingThoughts(TLuaTable* table) {
    if (!IsTable(table)) return;
    SpawnKeys keys;
    // Overwrites the member in place; Update passes it along at each spawn, so later thoughts use
    // the new values.
    ReadRelaxingParams(*table, mRelaxingParams, keys);
    mRelaxingInterval = keys.interval;
    // An interval of 1 gives a fixed 1000 ms instead of a draw. Only the delay changes here, not
    // the next spawn time: a spawn already scheduled during play keeps its time.
    mRelaxingDelay = keys.interval != 1 ? DrawDelay(keys.interval) : 1000;
    // The count is read only along with a texture list, so without a list the manager keeps both
    // its textures and its cap.
    if (keys.hasTextures) {
        mThoughts->SetRelaxingTextures(keys.textures, true);
        mThoughts->SetRelaxingCap(keys.count);
    }
}

void MeditationMiniGame::CreateStressingThoughts(TLuaTable* table) {
    if (!IsTable(table)) return;
    SpawnKeys keys;
    bool fromBorders = false;
    ReadStressingParams(*table, mStressingParams, keys, fromBorders);
    // The flag sits on the shared state object, not in the parameters, so the latest call decides
    // for the stressing thoughts as a group.
    StressingBorningState::Instance()->appearFromBorders = fromBorders;
    mStressingInterval = keys.interval;
    mStressingDelay = keys.interval != 1 ? DrawDelay(keys.interval) : 1000;
    if (keys.hasTextures) {
        mThoughts->SetStressingTextures(keys.textures, true);
        mThoughts->SetStressingCap(keys.count);
    }
}

void MeditationMiniGame::ReadIntervals(TLuaTable* table) {
    if (IsTable(table)) ReadCatchIntervals(*table, mIntervals);
}

// ---- relaxation

void MeditationMiniGame::AddRelaxation(float delta) {
    // Changes only the number; callers follow with UpdateRelaxationBar, where the target is
    // checked. A penalty of 50 at a relaxation of 30 leaves 0, not -20. There is no upper limit.
    mRelaxation += delta;
    if (mRelaxation < 0) mRelaxation = 0;
}

void MeditationMiniGame::UpdateRelaxationBar() {
    mBar->SetValue(mRelaxation);
    // mTargetReached works as a latch: the sound and the early end come once per crossing,
    // although each catch or wrong click gets here. Dropping below the minimum releases it.
    if (mRelaxation >= GetScoreCounter().GetMinimumScore()) {
        if (!mTargetReached) {
            PlaySound(kTargetSound);
            mTargetReached = true;
            EndEarly(kRelaxedLabel);
        }
    } else {
        mTargetReached = false;
    }
}

// Keeps two tallies: the score counter goes up by 1 per catch, while the points go into the
// relaxation. A catch that matches no interval earns 0 points and no label but still counts as a
// catch.
MeditationMiniGame::CatchResult MeditationMiniGame::ScoreCaughtThought(uint32_t ageMs) {
    const CatchScore score = ScoreCatch(mIntervals, ageMs);
    int points = static_cast<int>(score.points);
    if (mHeroine) {
        mHeroine->ShowCatchPose();
        // Scaled before Rise, so the rise from this catch does not affect its own points. Without
        // a heroine the points count unscaled.
        points = mHeroine->ScalePoints(static_cast<float>(score.points));
        mHeroine->Rise(score.rise);
    }
    GetScoreCounter().Add(1);
    AddRelaxation(static_cast<float>(points));
    UpdateRelaxationBar();
    CatchResult result;
    result.points = points;
    if (score.label) result.labelText = LabelText(score.label);
    return result;
}

void MeditationMiniGame::OnRelaxingClicked(RelaxingThought& thought) {
    if (mHeroine) {
        mHeroine->ShowHurtPose();
        mHeroine->FallBy(thought.GetParams().fallDistance);
    }
    AddRelaxation(-thought.GetParams().penalty);
    UpdateRelaxationBar();
    // The thought calls this after its own press handling, so 0 is the toughness left after this
    // click.
    if (thought.GetToughness() == 0) ++mDestroyedCount;
}

void MeditationMiniGame::RunParticles(bool resetFirst, TLuaParticleSystem* system, const TVec3& position,
                                      const TString& file) {
    if (!system) return;
    // An empty name means no particles and is not logged; a name without a file is. Both leave the
    // system done.
    if (file.IsEmpty() || !TFile::Exists(file)) {
        if (!file.IsEmpty()) DebugLog("ERROR: MeditationMiniGame: no particle script \"%s\"", file.CStr());
        system->SetDone();
        return;
    }
    if (resetFirst) system->Reset();
    system->Load(file);
    AttachFrontParticles(system, position.x, position.y);
    if (TScript* script = system->GetScript()) script->DoLuaString("gActive = true");
}

// ---- end

void MeditationMiniGame::MarkLevelsMeditated(QVR::Tovereld2::GameUserData& record) {
    const int n = GetRecordedSublevel();
    if (n >= kStageFlags)
        DebugLog("ERROR: MeditationMiniGame::MarkLevelsMeditated: sublevel %d has no stage flag; flags 0-%d only", n,
                 kStageFlags - 1);
    // Starts at stage 0, so earlier stages still unmarked are made up for. The flag limits the
    // bonus to once per stage: sublevel 1 with no flags set adds 2 * 20 = 40, and a repeat adds
    // nothing. The bound keeps the index inside the flags, so sublevel 5 marks only 0 to 2.
    for (int i = 0; i <= std::min(n, kStageFlags - 1); ++i) {
        if (record.meditationStageDone[i] != 0) continue;
        record.shiatsuPriceBonus = static_cast<uint16_t>(record.shiatsuPriceBonus + kBonusPerLevel);
        record.meditationStageDone[i] = 1;
    }
}

// Hands back the best score from before this round, or -1 without a record. With an old best of 12
// and a successful 15, the record gets 15 and the caller gets 12.
void MeditationMiniGame::ApplyRewards(int result, float* best) {
    float oldBest = -1.0f;
    if (QVR::Tovereld2::GameUserData* record = GetUserData()) {
        const int index = GetMinigameIndex();
        oldBest = record->GetMinigameBestScore(index);
        const float score = GetScoreCounter().GetScore();
        if ((result == kResultSuccess || result == kResultExpert) && score > oldBest)
            record->SetMinigameBestScore(index, score);
        // Depends on the relaxation alone, not on the result. The record must be complete at this
        // point, as the save below covers both changes.
        if (mRelaxation >= GetScoreCounter().GetMinimumScore()) MarkLevelsMeditated(*record);
        if (!SaveUserData(*record))
            DebugLog("ERROR: MeditationMiniGame: the rewards could not be stored for the current player");
    } else {
        DebugLog("ERROR: MeditationMiniGame: no progress record; rewards not stored");
    }
    if (best) *best = oldBest;
    mThoughts->HideAll();
    mSpawning = false;
}

// Draws fresh delays but schedules nothing: the spawn times stay stale until OnPlayStart sets them
// and turns spawning on. The script's parameters and intervals are kept.
void MeditationMiniGame::Reset() {
    if (mHeroine) mHeroine->Reset();
    mRelaxation = 0;
    // Set directly rather than through UpdateRelaxationBar, which would end the round at once if
    // the minimum score were 0.
    mBar->SetValue(0);
    mTargetReached = false;
    SetGameOver(false);
    mThoughts->Reset();
    mRelaxingDelay = mRelaxingInterval != 1 ? DrawDelay(mRelaxingInterval) : 1000;
    mStressingDelay = mStressingInterval != 1 ? DrawDelay(mStressingInterval) : 1000;
    mSpawning = false;
}

// ---- from the game object

MersenneTwister& MeditationMiniGame::GetRandom() {
    if (QVR::Core::BaseGame* game = QVR::Core::BaseGame::Instance()) return game->GetRandom();
    // Made on first use and then kept, so later draws continue one sequence instead of starting
    // over.
    if (!mRandom) mRandom = std::make_unique<MersenneTwister>();
    return *mRandom;
}

QVR::Tovereld2::GameUserData* MeditationMiniGame::GetUserData() {
    QVR::Core::BaseGame* game = QVR::Core::BaseGame::Instance();
    // Points at the record the game holds, so ApplyRewards edits it in place before saving it.
    return game ? &game->GetUserData() : nullptr;
}

int MeditationMiniGame::GetMinigameIndex() const {
    QVR::Core::BaseGame* game = QVR::Core::BaseGame::Instance();
    return game ? game->GetActivityManager().GetMinigameIndex(kClassName) : QVR::Tovereld2::GameUserData::kNoMinigame;
}

bool MeditationMiniGame::SaveUserData(const QVR::Tovereld2::GameUserData& record) {
    return QVR::Core::UserProfiles::Instance().SaveUserData(record);
}

int MeditationMiniGame::GetRecordedSublevel() const {
    QVR::Core::BaseGame* game = QVR::Core::BaseGame::Instance();
    int sublevel = 0;
    // A failed lookup gives 0, the same value as the first sublevel.
    if (!game || !game->GetActivityManager().GetActivityInfo(this, nullptr, nullptr, &sublevel)) return 0;
    return sublevel;
}

void MeditationMiniGame::PlaySound(const TString& name) {
    if (name.IsEmpty()) return;
    if (std::shared_ptr<TSound> sound = GetSound(name)) sound->Play(false);
}

std::shared_ptr<TAnimatedTexture> MeditationMiniGame::FindAnimation(const TString& name) const {
    return GetAnimatedTexture(name);
}

TString MeditationMiniGame::LabelText(const char* label) const { return QVR::Core::LocalizeLabel(label); }

}  // namespace QVR::SpaMeditation
