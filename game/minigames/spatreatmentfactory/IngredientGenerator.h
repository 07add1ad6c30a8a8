#pragma once
// A box that, while working, drops ingredients of one type from its drop
// point at a fixed interval, up to a limit between resets. It removes the
// ingredients it dropped when they are queued for removal or at a reset.

#include <cstdint>
#include <vector>

#include "base/TMath.h"
#include "base/TString.h"
#include "game/core/entities/Entity.h"

namespace QVR::SpaTreatmentFactory {

class FactoryHost;
class Ingredient;

class IngredientGenerator : public Core::Entity {
public:
    // The generator's own image from the activity's assets.
    IngredientGenerator(FactoryHost& host, const TString& generatorTexture);
    ~IngredientGenerator() override;

    // Removes the queued ingredients, then drops one when due.
    void Update() override;
    // Clicks pass through.
    bool OnMouseDownOwn(const TPoint& point) override;

    void SetPhysics(float friction, float radius, float restitution, float density);
    void QueueRemoval(Ingredient* ingredient);
    // Destroys and removes every ingredient still in play; a new round of
    // drops may begin.
    void ResetIngredients();
    // Every ingredient still in play collides with nothing from now on.
    void MarkIngredientsInactive();

    void SetTextureName(const TString& prefix) { mTextureName = prefix; }
    void SetGeneratorPosition(const TVec3& position);
    const TVec3& GetGeneratorPosition() const { return mPosition; }
    void SetDropPosition(const TVec3& offset) { mDropPosition = offset; }
    void SetMaxVelocity(const TVec3& velocity) { mMaxVelocity = velocity; }
    void SetMaxDropNum(int32_t n) { mMaxDropNum = n; }
    // How many ingredients a generator with that "maxDropNum" drops between
    // two resets: one more than the number, as the level tables expect.
    static int64_t DropsBetweenResets(int32_t maxDropNum) { return static_cast<int64_t>(maxDropNum) + 1; }
    void SetDropInterval(uint32_t ms) { mDropInterval = ms; }
    void SetIngredientType(int32_t type) { mIngredientType = type; }
    int32_t GetIngredientType() const { return mIngredientType; }
    void SetWorking(bool working) { mWorking = working; }
    bool IsWorking() const { return mWorking; }

    // In drop order; null where an ingredient was removed.
    const std::vector<Ingredient*>& GetDropped() const { return mDropped; }
    float GetFriction() const { return mFriction; }
    float GetRadius() const { return mRadius; }
    float GetRestitution() const { return mRestitution; }
    float GetDensity() const { return mDensity; }

private:
    void DropIngredient();

    FactoryHost& mHost;
    std::vector<Ingredient*> mRemovalQueue;
    std::vector<Ingredient*> mDropped;
    int32_t mMaxDropNum = 0;
    int32_t mExtraDrops = 0;
    uint32_t mLastDropMs = 0;
    uint32_t mDropInterval = 0;
    TString mTextureName;
    TVec3 mPosition{0.0f, 0.0f, 1.0f};
    TVec3 mDropPosition;
    float mFriction = 0.9f;
    float mRadius = 0.9f;
    float mRestitution = 0.2f;
    float mDensity = 0.1f;
    int32_t mIngredientType = -1;
    bool mWorking = false;
    TVec3 mMaxVelocity;
};

}  // namespace QVR::SpaTreatmentFactory
