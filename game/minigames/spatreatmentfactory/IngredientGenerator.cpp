/*
 * Drops ingredients on a timer and owns the bookkeeping for taking them out again. Ingredients
 * queue themselves through QueueRemoval, and the next Update destroys their bodies and hands the
 * entities to the host before it considers a new drop. The list of dropped ingredients doubles as
 * the drop counter, so removed ones leave a null behind until ResetIngredients empties it.
 */
#include "game/minigames/spatreatmentfactory/IngredientGenerator.h"

#include <cstdio>

#include "base/TClock.h"
#include "game/core/entities/TopModalClock.h"
#include "game/minigames/spatreatmentfactory/FactoryHost.h"
#include "game/minigames/spatreatmentfactory/Ingredient.h"
#include "game/minigames/spatreatmentfactory/PhysicsWorld.h"
#include "graphics/TSprite.h"

namespace QVR::SpaTreatmentFactory {

namespace {

// No drops while this many shape pairs overlap.
constexpr int kBusyPairCount = 1000;

}  // namespace

IngredientGenerator::IngredientGenerator(FactoryHost& host, const TString& generatorTexture)
    : Core::Entity(TSprite::Create(1, host.GetTexture(generatorTexture))), mHost(host) {}

IngredientGenerator::~IngredientGenerator() = default;

bool IngredientGenerator::OnMouseDownOwn(const TPoint& /*point*/) { return false; }

void IngredientGenerator::SetPhysics(float friction, float radius, float restitution, float density) {
    mFriction = friction;
    mRadius = radius;
    mRestitution = restitution;
    mDensity = density;
}

void IngredientGenerator::SetGeneratorPosition(const TVec3& position) {
    mPosition = TVec3(position.x, position.y, 1.0f);
    SetPosition(mPosition);
}

void IngredientGenerator::QueueRemoval(Ingredient* ingredient) { mRemovalQueue.push_back(ingredient); }

// Emptying the list also restores the full drop allowance. The working flag and the time of the
// last drop are kept, so the interval carries on across a reset.
void IngredientGenerator::ResetIngredients() {
    for (Ingredient* ingredient : mDropped) {
        if (!ingredient || ingredient->IsDestroyed()) continue;
        ingredient->DestroyBody();
        mHost.RemoveEntity(ingredient);
    }
    // Every queued ingredient was one of these, and the activity deletes
    // them soon: the queue must not reach them afterwards.
    mRemovalQueue.clear();
    mExtraDrops = 0;
    mDropped.clear();
}

void IngredientGenerator::MarkIngredientsInactive() {
    for (Ingredient* ingredient : mDropped)
        if (ingredient) ingredient->SetInactive(true);
}

void IngredientGenerator::Update() {
    PhysicsWorld* world = mHost.GetWorld();
    if (!world) return;

    Ingredient* previous = nullptr;
    // An ingredient may be queued several times, as it asks again each frame while below the
    // screen. Adjacent repeats are skipped here, others by the destroyed check, which works
    // because the host deletes entities later.
    for (Ingredient* ingredient : mRemovalQueue) {
        if (ingredient == previous) continue;
        previous = ingredient;
        for (Ingredient*& entry : mDropped)
            if (entry == ingredient) entry = nullptr;
        if (ingredient->IsDestroyed()) continue;
        ingredient->DestroyBody();
        mHost.RemoveEntity(ingredient);
    }
    mRemovalQueue.clear();

    if (!mWorking) return;
    // Counts removed ingredients too: with a maximum of 5, six drops pass and the seventh waits
    // for a reset.
    if (static_cast<int64_t>(mDropped.size()) >= DropsBetweenResets(mMaxDropNum) + mExtraDrops) return;
    if (world->GetPairCount() >= kBusyPairCount) return;
    TClock* clock = Core::GetTopModalClock();
    const uint32_t now = clock ? static_cast<uint32_t>(clock->GetTime()) : 0u;
    // Unsigned subtraction stays right when the millisecond counter wraps. The comparison is
    // strict: at an interval of 500, a drop at 1000 allows the next from 1501.
    if (now - mLastDropMs > mDropInterval) {
        mLastDropMs = now;
        DropIngredient();
    }
}

void IngredientGenerator::DropIngredient() {
    TString texture = mTextureName;
    // Type 3 appends "3" to the texture prefix; a negative type uses the prefix alone.
    if (mIngredientType >= 0) {
        char number[16];
        std::snprintf(number, sizeof number, "%d", mIngredientType);
        texture += number;
    }
    auto* ingredient = new Ingredient(mHost, this, texture, mIngredientType, mMaxVelocity);
    // Whole-pixel sideways scatter from -8 to 8: a random 0.5 gives 8 - 8 = 0.
    const int k = static_cast<int>(mHost.RandomUnit() * 17.0) - 8;
    ingredient->SetPosition(TVec3(mPosition.x + mDropPosition.x + static_cast<float>(k),
                                  mPosition.y + mDropPosition.y, mPosition.z));
    // Must follow SetPosition, since the body starts where the sprite is. The default radius 0.9
    // gives (0.9 - 0.2) * 8 = 5.6 pixels.
    ingredient->CreateBody(mFriction, (mRadius - 0.2f) * 8.0f, mRestitution, mDensity);
    mDropped.push_back(ingredient);
    mHost.AddEntity(ingredient);
}

}  // namespace QVR::SpaTreatmentFactory
