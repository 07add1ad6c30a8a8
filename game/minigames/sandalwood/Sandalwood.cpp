/*
 * Runs a round of falling products. Script globals set speeds and delays, Update drops a product
 * once the spawn clock passes a random delay, and a product touching the basket is taken out and
 * reported to the mentor by message. The spawn queue ties the mentor's row to what falls, because
 * its refill gives the row's products the command probability. Entities belong to the layers and
 * are held here as raw pointers, so the product list is only cleared or erased while RemoveEntity
 * does the removal. Gardener, basket and mentor may each be absent. When time is up, spawning and
 * catching stop, and ApplyRewards adds the score to the player's record.
 */
#include "game/minigames/sandalwood/Sandalwood.h"

#include <cmath>

#include "base/DebugLog.h"
#include "base/MersenneTwister.h"
#include "fs/TFile.h"
#include "game/core/activities/ActivityFactory.h"
#include "game/core/activities/ScoreCounter.h"
#include "game/core/display/DisplayMode.h"
#include "game/core/drawing/AnimationHelpers.h"
#include "game/core/entities/DraggableEntity.h"
#include "game/core/entities/MessageDispatcher.h"
#include "game/core/object/BaseGame.h"
#include "game/core/profiles/GameUserData.h"
#include "game/core/profiles/UserProfiles.h"
#include "game/core/tweening/AnimatedTSprite.h"
#include "game/core/tweening/Animator.h"
#include "game/core/tweening/ScriptTables.h"
#include "game/core/widgets/WidgetSupport.h"
#include "game/core/widgets/WindowHelpers.h"
#include "game/minigames/sandalwood/Basket.h"
#include "game/minigames/sandalwood/GardenerVeza.h"
#include "game/minigames/sandalwood/Mentor.h"
#include "game/minigames/sandalwood/TreeProduct.h"
#include "graphics/TAnimatedSprite.h"
#include "graphics/TAnimatedTexture.h"
#include "graphics/TLuaParticleSystem.h"
#include "graphics/TSprite.h"
#include "graphics/TTexture.h"
#include "gui/TText.h"
#include "script/TLuaBinding.h"
#include "script/TLuaObjectWrapper.h"
#include "script/TScript.h"
#include "sound/TSound.h"

namespace QVR::SandalwoodMinigame {

namespace {

const QVR::Core::ActivityRegistration kRegistration("Sandalwood", &Sandalwood::Create);

// Slightly less than 2^-32, so the largest draw, 4294967295, gives about 0.99999997 and rounds to
// the float just below 1. With exactly 2^-32 it would round to 1.0f.
constexpr double kUniformScale = 2.3283063671497593e-10;

// The fallback stands in only for a missing table. In a table that exists, a missing component
// becomes 0.
TVec3 ReadVector(TLuaTable& table, const char* key, const TVec3& fallback) {
    std::unique_ptr<TLuaTable> v(table.GetTable(key));
    if (!v) return fallback;
    return TVec3(static_cast<float>(v->GetNumber("x", 0)), static_cast<float>(v->GetNumber("y", 0)),
                 static_cast<float>(v->GetNumber("z", 0)));
}

// Leaves both outputs untouched when the table is missing. The maximum comes first in the
// parameter list.
void ReadRange(TLuaTable& table, const char* key, float& max, float& min) {
    std::unique_ptr<TLuaTable> range(table.GetTable(key));
    if (!range) return;
    max = static_cast<float>(range->GetNumber("max", 0));
    min = static_cast<float>(range->GetNumber("min", 0));
}

// One r serves all three components, so the result lies on the straight line from min to max: y
// from 100 to 200 with r 0.25 gives 125.
TVec3 Lerp(const TVec3& min, const TVec3& max, float r) { return min + (max - min) * r; }

}  // namespace

QVR::Core::BaseActivity* Sandalwood::Create() { return new Sandalwood(); }

Sandalwood* Sandalwood::Current() {
    QVR::Core::BaseGame* game = QVR::Core::BaseGame::Instance();
    return game ? QVR::Core::GameCast<Sandalwood>(game->GetCurrentActivity()) : nullptr;
}

Sandalwood::Sandalwood() : mBindings(std::make_unique<TLuaBindings>()) {
    // The next delay is still 0 here, so the first product is due as soon as this clock reads more
    // than 0.
    mSpawnClock.Start();
    if (TScript* script = GetScript()) BindScriptFunctions(script->GetState());
}

Sandalwood::~Sandalwood() {
    // Comes first so that a script call to SetRewardPerCombo cannot reach an object that is being
    // taken apart.
    mBindings->Revoke();
    // The entities live on in the layers until the activity goes; nothing
    // may reach them through these pointers any more.
    ClearParticleLists();
    mProducts.clear();
    mSpawnQueue.clear();
    mScoreAnimator.reset();
    mScoreLabel.reset();
    mGardener = nullptr;
    mBasket = nullptr;
    mMentor = nullptr;
}

// ---- activity operations

bool Sandalwood::Start() {
    BaseMiniGame::Start();
    ReadConfig();
    CreateScoreLabel();
    return true;
}

// Null without a script or without such a table. ReadConfig then skips that block and the members
// keep their values.
std::unique_ptr<TLuaTable> Sandalwood::GlobalTable(const char* name) const {
    TScript* script = GetScript();
    return std::unique_ptr<TLuaTable>(script ? script->GetGlobalTable(name) : nullptr);
}

void Sandalwood::ReadConfig() {
    if (std::unique_ptr<TLuaTable> t = GlobalTable("CreationInterval")) {
        mIntervalMax = QVR::Core::Tweening::TruncateToInt(t->GetNumber("max", 0));
        mIntervalMin = QVR::Core::Tweening::TruncateToInt(t->GetNumber("min", 0));
        // The delay is drawn unsigned: a negative min or a max below the min
        // would make some delays billions of milliseconds, and nothing would
        // fall for the rest of the round.
        if (mIntervalMin < 0) {
            DebugLog("ERROR: Sandalwood: CreationInterval min %d is below 0; taken as 0", mIntervalMin);
            mIntervalMin = 0;
        }
        // Tested after the min is repaired: min -300 and max -100 first give min 0, and only then
        // is the max found too low and raised to 0. SpawnProduct subtracts the two unsigned and
        // relies on max not being below min.
        if (mIntervalMax < mIntervalMin) {
            DebugLog("ERROR: Sandalwood: CreationInterval max %d is below the min %d; taken as the min", mIntervalMax,
                     mIntervalMin);
            mIntervalMax = mIntervalMin;
        }
    }
    if (std::unique_ptr<TLuaTable> t = GlobalTable("Probabilities"))
        mCommandProbability = static_cast<float>(t->GetNumber("commandProbability", 0));
    if (std::unique_ptr<TLuaTable> t = GlobalTable("Acceleration"))
        TreeProduct::Acceleration = TVec3(static_cast<float>(t->GetNumber("x", 0)),
                                          static_cast<float>(t->GetNumber("y", 0)),
                                          static_cast<float>(t->GetNumber("z", 0)));
    if (std::unique_ptr<TLuaTable> t = GlobalTable("Flowers")) {
        // The current value is passed as the fallback, so a Flowers table with only one of the two
        // limits leaves the other as it was.
        mFlowerMax = ReadVector(*t, "MaxVelocity", mFlowerMax);
        mFlowerMin = ReadVector(*t, "MinVelocity", mFlowerMin);
    }
    if (std::unique_ptr<TLuaTable> t = GlobalTable("Fruits")) {
        mFruitMax = ReadVector(*t, "MaxVelocity", mFruitMax);
        mFruitMin = ReadVector(*t, "MinVelocity", mFruitMin);
    }
    if (std::unique_ptr<TLuaTable> t = GlobalTable("Leaves")) {
        mLeafAmplitudeMax = ReadVector(*t, "MaxAmplitude", mLeafAmplitudeMax);
        mLeafAmplitudeMin = ReadVector(*t, "MinAmplitude", mLeafAmplitudeMin);
        ReadRange(*t, "AngleRotation", mLeafRotationMax, mLeafRotationMin);
        ReadRange(*t, "AngleIncrement", mLeafIncrementMax, mLeafIncrementMin);
    }
}

void Sandalwood::CreateScoreLabel() {
    float x = 0, y = 0;
    // Without a "txtScore" in the top window the label is created at 0, 0.
    if (TText* score = QVR::Core::FindChildText(QVR::Core::GetTopModalWindow(), "txtScore")) {
        x = static_cast<float>(score->GetRect().left);
        y = static_cast<float>(score->GetRect().top);
    }
    QVR::Core::CreateAnimatedTextSprite(mScoreAnimator, mScoreLabel, kAnimationsFile, "Score", x, y);
}

void Sandalwood::Update() {
    if (IsStarted()) {
        // Products move in their own updates, so those still in the air are not stopped here at
        // time-up; they just can no longer be caught.
        if (GetSecondsLeft() > 0) {
            SpawnProduct();
            CheckCatches();
        } else if (HasGardener()) {
            mGardener->GetBody()->Play("Idle");
        }
        if (mScoreAnimator) mScoreAnimator->Update();
    }
    BaseMiniGame::Update();
}

void Sandalwood::Exit() { BaseActivity::Exit(); }

// Truncates: 1500 with r 0.5 gives 750. The negated test also sends NaN to 0. As a float the upper
// limit is 4294967296, so whatever passes it fits 32 bits; converting a larger value would be
// undefined.
uint32_t Sandalwood::ScaleRange(uint32_t range, float r) {
    const float scaled = static_cast<float>(range) * r;
    if (!(scaled > 0.0f)) return 0;
    if (scaled >= 4294967295.0f) return UINT32_MAX;
    return static_cast<uint32_t>(scaled);
}

// The product is formed in double and rounded to float once, which keeps the result from 0 up to
// but not including 1.
float Sandalwood::UniformDraw() {
    return static_cast<float>(static_cast<double>(GetRandom().RandomUInt32()) * kUniformScale);
}

void Sandalwood::SpawnProduct() {
    // The comparison is strict and the clock restarts before anything is picked, so a turn that
    // spawns nothing still waits out a full new delay.
    if (!(static_cast<uint32_t>(mSpawnClock.GetTime()) > mNextSpawnDelay)) return;
    mSpawnClock.Stop();
    mSpawnClock.Start();

    const float r1 = UniformDraw();
    // With min 1000, max 3000 and r1 0.25 the next delay is 1000 + 500 = 1500 ms.
    mNextSpawnDelay = static_cast<uint32_t>(mIntervalMin) +
                      ScaleRange(static_cast<uint32_t>(mIntervalMax) - static_cast<uint32_t>(mIntervalMin), r1);

    const int w = QVR::Core::DisplayMode::Instance().GetWidth();
    const float r2 = UniformDraw();
    // Keeps a tenth of the width free on either side: for w 1000 the span is 800 and x runs from
    // 100 to just under 900, with r2 0.5 giving 500.
    const int span = w + static_cast<int>(w * static_cast<double>(-0.2f));
    const float x = static_cast<float>(w * static_cast<double>(0.1f) + span * static_cast<double>(r2));
    const TVec3 position(x, 0.0f, 0.0f);

    // Refilled only when used up, so a change in the mentor's row affects what falls only after
    // the picks already queued are gone.
    if (mSpawnQueue.empty()) RefillSpawnQueue();
    // Every draw of the refill missed: nothing to pick this time.
    if (mSpawnQueue.empty()) return;
    const size_t n = mSpawnQueue.size();
    size_t i = static_cast<size_t>(GetRandom().RandomReal53() * static_cast<double>(n));
    // Guards the index in case the product rounds up to n.
    if (i >= n) i = n - 1;
    // Copied, because the erase below would invalidate a reference into the queue.
    const ProductPick pick = mSpawnQueue[i];
    // Removes the first entry equal to the pick, which may not be the one at i. Equal entries are
    // interchangeable, so the queue's contents come out the same. The loop must stop after the
    // erase, which invalidates the iterator.
    for (auto it = mSpawnQueue.begin(); it != mSpawnQueue.end(); ++it)
        if (*it == pick) {
            mSpawnQueue.erase(it);
            break;
        }

    // A single draw sets all of a product's ranges together, so a leaf near its maximum rotation
    // is also near its maximum increment and amplitude.
    const float r3 = UniformDraw();
    TreeProduct* product = nullptr;
    switch (pick.kind) {
        case kFruit:
            product = new Fruit(this, pick.variant, Lerp(mFruitMin, mFruitMax, r3), position);
            break;
        case kLeaf:
            product = new Leaf(this, pick.variant, position,
                               mLeafRotationMin + (mLeafRotationMax - mLeafRotationMin) * r3,
                               mLeafIncrementMin + (mLeafIncrementMax - mLeafIncrementMin) * r3,
                               Lerp(mLeafAmplitudeMin, mLeafAmplitudeMax, r3));
            break;
        case kFlower:
            product = new Flower(this, pick.variant, Lerp(mFlowerMin, mFlowerMax, r3), position);
            break;
        default:
            // Kinds 3 to 5 use the pick up and spawn nothing.
            break;
    }
    // Only a record of what is falling: the TreeProduct constructor has already added the product
    // to the activity.
    if (product) mProducts.push_back(product);
}

// Gives each of the row's cells the command probability, shares the remainder evenly among the
// other cells, then makes twelve independent draws. Three different commands at 0.2 leave 0.4 for
// nine cells, about 0.044 each. The same product may be queued several times.
void Sandalwood::RefillSpawnQueue() {
    float weights[kCellCount] = {};
    float sum = 0.0f;
    uint32_t free = kCellCount;
    if (HasMentor()) {
        for (const std::unique_ptr<MentorCommand>& command : mMentor->GetRow()) {
            // Two cells per kind: flower "_b" is 2 * 2 + 1 = 5. The draw loop reverses this with
            // cell / 2 and cell % 2.
            const int cell = command->kind * 2 + command->variant;
            if (cell < 0 || cell >= kCellCount) continue;
            // With a probability above 0, a product asked for twice uses up one free cell but adds
            // to the sum twice. Two equal commands at 0.2 leave 0.6 for eleven cells, the weights
            // total 0.8, and a draw above that queues nothing.
            if (weights[cell] == 0.0f) --free;
            weights[cell] = mCommandProbability;
            sum += mCommandProbability;
        }
    }
    for (float& weight : weights)
        if (weight == 0.0f) weight = free ? (1.0f - sum) / static_cast<float>(free) : 0.0f;
    // Running totals let the draw take the first cell whose total exceeds r, so a cell's chance is
    // its own weight.
    for (int i = 1; i < kCellCount; ++i) weights[i] += weights[i - 1];

    mSpawnQueue.clear();
    for (int draw = 0; draw < kCellCount; ++draw) {
        const float r = UniformDraw();
        for (int cell = 0; cell < kCellCount; ++cell)
            if (weights[cell] > r) {
                mSpawnQueue.push_back(ProductPick{cell / 2, cell % 2});
                break;
            }
    }
}

void Sandalwood::CheckCatches() {
    if (!HasBasket()) return;
    // The iterator is used again by the erase at the end, so nothing called in between may change
    // mProducts.
    for (auto it = mProducts.begin(); it != mProducts.end(); ++it) {
        TreeProduct* product = *it;
        if (!product->Overlaps(*mBasket)) continue;
        mBasket->AddCaughtProduct(*product);
        // The product is still sent to the mentor below, which relies on the removal being
        // deferred.
        RemoveEntity(product);
        if (HasMentor())
            GetDispatcher().Send(0, nullptr, mMentor, Mentor::kCatchMessage, reinterpret_cast<intptr_t>(product));
        mProducts.erase(it);
        return;
    }
}

void Sandalwood::ClearProducts() {
    // Does not go through RemoveProduct, which erases from the list this loop is walking.
    for (TreeProduct* product : mProducts) RemoveEntity(product);
    mProducts.clear();
}

// A product calls this from inside its own Update, so it must outlive the call; the deferred
// removal provides that. One that is not in the list is still removed from the activity.
void Sandalwood::RemoveProduct(TreeProduct* product) {
    for (auto it = mProducts.begin(); it != mProducts.end(); ++it)
        if (*it == product) {
            mProducts.erase(it);
            break;
        }
    RemoveEntity(product);
}

bool Sandalwood::OnMouseMove(const TPoint& point) {
    if (HasGardener()) mGardener->OnMouseMoveOwn(point);
    return true;
}

bool Sandalwood::CheckEnd() {
    if (GetSecondsLeft() > 0) return false;
    if (!mTimeOutSeen) {
        // The gardener's last step of the play.
        if (HasGardener()) mGardener->Update();
        // Delays the end sequence by one call: the first check after time-up returns false, and
        // later ones go to the base class until Reset clears the flag.
        mTimeOutSeen = true;
        return false;
    }
    return BaseMiniGame::CheckEnd();
}

void Sandalwood::Draw() {
    BaseActivity::Draw();
    // The row again, over the falling products.
    if (mMentor) mMentor->Draw(GetMainLayer()->GetWorldTransform());
    // Drawn last, so the score lies over the layers and the mentor's row.
    if (mScoreLabel) {
        if (std::shared_ptr<TSprite> label = mScoreLabel->GetSprite()) label->Draw(TDrawParams(), -1);
    }
}

void Sandalwood::Reset() {
    // The queued picks were weighted by the old row; emptying the queue makes the next spawn draw
    // against the row that stands after the reset.
    mSpawnQueue.clear();
    ClearProducts();
    if (HasGardener()) mGardener->Reset();
    if (HasMentor()) mMentor->Reset();
    mTimeOutSeen = false;
}

// ---- registration

void Sandalwood::SetGardener(GardenerVeza* gardener) {
    // Registers and adds to the activity in one step. The basket's setter only stores the pointer,
    // since the basket is a child of the gardener.
    mGardener = gardener;
    AddEntity(gardener);
}

void Sandalwood::SetMentor(Mentor* mentor) {
    mMentor = mentor;
    AddEntity(mentor);
}

// Logs the absence once per activity, as this is asked on every mouse move and on each update
// after time-up. The basket and mentor checks work the same way.
bool Sandalwood::HasGardener() {
    if (mGardener) return true;
    if (!mMissingGardenerLogged) DebugLog("Sandalwood: the level script made no GardenerVeza; she is skipped");
    mMissingGardenerLogged = true;
    return false;
}

bool Sandalwood::HasBasket() {
    if (mBasket) return true;
    if (!mMissingBasketLogged) DebugLog("Sandalwood: there is no basket; nothing is caught");
    mMissingBasketLogged = true;
    return false;
}

bool Sandalwood::HasMentor() {
    if (mMentor) return true;
    if (!mMissingMentorLogged) DebugLog("Sandalwood: the level script made no Mentor; no commands are given");
    mMissingMentorLogged = true;
    return false;
}

// ---- scoring and rewards

void Sandalwood::PayCombo() {
    QVR::Core::ScoreCounter& score = GetScoreCounter();
    // Added in double, which holds any 32-bit reward exactly. A score of 48 with a reward of 5
    // makes 53 and is stored as 50.
    const double raised = static_cast<double>(score.GetScore()) + static_cast<double>(mRewardPerCombo);
    score.SetScore(static_cast<float>(raised > kScoreCap ? kScoreCap : raised));
    OnScoreChanged();
}

void Sandalwood::ApplyRewards(int result, float* best) {
    if (HasGardener()) mGardener->GetBody()->Play("Idle");
    // Stays -1 for the caller when there is no progress record.
    float oldBest = -1.0f;
    if (QVR::Tovereld2::GameUserData* record = GetUserData()) {
        ApplyRewardsToRecord(result, oldBest, *record, GetMinigameIndex());
        // A failed save is only logged; the record in memory keeps the new values.
        if (!SaveUserData(*record))
            DebugLog("ERROR: Sandalwood: the rewards could not be stored for the current player");
    } else {
        DebugLog("ERROR: Sandalwood: no progress record; rewards not stored");
    }
    if (best) *best = oldBest;
}

void Sandalwood::ApplyRewardsToRecord(int result, float& best, QVR::Tovereld2::GameUserData& record,
                                      int minigameIndex) const {
    const float score = GetScoreCounter().GetScore();
    // Past the record's places the best lives in the player's own item; an
    // unknown minigame reads no best and stores nothing.
    best = record.GetMinigameBestScore(minigameIndex);
    // Only a success or expert result that beats the old best replaces it. The best parameter
    // keeps the old value, so the caller can compare.
    if ((result == kResultSuccess || result == kResultExpert) && best < score) record.SetMinigameBestScore(minigameIndex, score);
    // The stock grows whatever the result, by whole points only: 45 in stock and a score of 12.7
    // make 57, which the cap brings down to 50.
    const double sum = static_cast<double>(static_cast<uint32_t>(record.incenseStock)) + std::trunc(score);
    // The range is tested before the cast, because converting an out-of-range double to an integer
    // is undefined.
    uint32_t stock = sum >= 4294967295.0 ? UINT32_MAX : (sum > 0 ? static_cast<uint32_t>(sum) : 0);
    if (stock > kScoreCap) stock = kScoreCap;
    record.incenseStock = static_cast<int32_t>(stock);
}

TString Sandalwood::GetStatsTitle() { return kStatsTitle; }

TString Sandalwood::GetStatsText() {
    const char* open = "<outline color='000000' size='0'>";
    // Every line after the title starts with its own break and outline, so lines can be appended
    // without separators.
    auto line = [open](const char* label, int value) {
        return TString("<br>") + open + QVR::Core::LocalizeLabel(label) + " " + TString::Format(" %i", value) +
               "</outline>";
    };
    return TString(open) + QVR::Core::LocalizeLabel("level_stats") + "</outline>" +
           line("correct_catches", mCorrectCatches) + line("mistakes", mMistakes) +
           line("points", static_cast<int>(GetScoreCounter().GetScore()));
}

// Kind 1, variant 1 and no prefix or suffix give "level/sandalwood/texture/leaf_b". A kind outside
// 0 to 2 or a variant other than 0 or 1 is left out of the name.
TString Sandalwood::BuildProductTextureName(int kind, int variant, const TString& prefix, const TString& suffix) {
    TString name = kTextureFolder;
    if (!prefix.IsEmpty()) name = name + prefix + "_";
    static const char* const kKinds[3] = {"fruit", "leaf", "flower"};
    if (kind >= 0 && kind < 3) name = name + kKinds[kind];
    if (variant == 0) name = name + "_a";
    if (variant == 1) name = name + "_b";
    if (!suffix.IsEmpty()) name = name + "_" + suffix;
    return name;
}

// ---- particles and sounds

void Sandalwood::RunFrontParticles(TLuaParticleSystem& system, const TString& file, const TVec3& position) {
    // Load is tried only on a file that exists, and a failed load ends the same way as a missing
    // file.
    if (!TFile::Exists(file) || !system.Load(file)) {
        // Nothing to wait for.
        system.SetDone();
        return;
    }
    AttachFrontParticles(&system, position.x, position.y);
    // Set in the particle system's own script, once the system has been attached at its position.
    if (TScript* script = system.GetScript()) script->DoLuaString("gActive = true");
}

void Sandalwood::PlaySound(const TString& name) {
    // A sound that is not found is skipped silently.
    if (std::shared_ptr<TSound> sound = GetSound(name)) sound->Play(false);
}

// ---- from the asset map and the game object

std::shared_ptr<TTexture> Sandalwood::FindTexture(const TString& name) { return GetTexture(name); }

std::shared_ptr<TAnimatedTexture> Sandalwood::FindAnimatedTexture(const TString& name) {
    return GetAnimatedTexture(name);
}

MersenneTwister& Sandalwood::GetRandom() {
    if (QVR::Core::BaseGame* game = QVR::Core::BaseGame::Instance()) return game->GetRandom();
    // Created once and kept, so successive draws continue one sequence instead of starting a new
    // generator each time.
    if (!mRandom) mRandom = std::make_unique<MersenneTwister>();
    return *mRandom;
}

QVR::Tovereld2::GameUserData* Sandalwood::GetUserData() {
    QVR::Core::BaseGame* game = QVR::Core::BaseGame::Instance();
    return game ? &game->GetUserData() : nullptr;
}

int Sandalwood::GetMinigameIndex() const {
    QVR::Core::BaseGame* game = QVR::Core::BaseGame::Instance();
    return game ? game->GetActivityManager().GetMinigameIndex("Sandalwood") : 1000;
}

bool Sandalwood::SaveUserData(const QVR::Tovereld2::GameUserData& record) {
    return QVR::Core::UserProfiles::Instance().SaveUserData(record);
}

}  // namespace QVR::SandalwoodMinigame
