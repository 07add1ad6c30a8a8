#pragma once
// A basket of the factory: a static body whose first polygon is a sensor
// that counts the ingredients it was asked for while it stands still. Once
// it has them all it turns into a bottle of its treatment, closes its lid
// and, after a short show or a click, moves on.

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "base/TMath.h"
#include "base/TString.h"
#include "game/core/entities/MovableEntity.h"
#include "game/minigames/spatreatmentfactory/FactoryHost.h"

class TSound;
class b2Body;
class b2Fixture;

namespace QVR::SpaTreatmentFactory {

class IngredientScore;

class Basket : public Core::MovableEntity {
    QVR_GAME_CLASS(Basket, Core::MovableEntity)

    static constexpr const char* kBoxTexture = "level/treatmentfactory/textures/box_treatment";
    static constexpr const char* kIconPrefix = "level/treatmentfactory/textures/generator";
    static constexpr const char* kBottleSound = "audio/sfx/treatmentfactory/factory_bottle_mixed.ogg";

    // polygons: pixels relative to the basket's position.
    Basket(FactoryHost& host, const TString& texture, const TString& filledTexture,
           std::vector<FactoryHost::Polygon> polygons, uint32_t treatment, const TVec3& firstBoxPosition,
           const TVec3& secondBoxPosition, float showTime);
    // Leaves its body to the world.
    ~Basket() override;

    // Completion, the bottle, and moving along with its body.
    void Update() override;
    // A finished basket leaves at once when clicked.
    bool OnMouseDownOwn(const TPoint& point) override;

    // The static body at the sprite's position: polygon 0 the sensor, the
    // last one kept as the lid.
    void CreateBody();
    void DestroyBody();
    void AddRequirement(int type, int count);
    // Counted only while accepting and when the type is asked for.
    void AddIngredient(int type);
    bool IsComplete() const;
    void SetAllRequiredCounts(int count);
    void SwitchOnNeededGenerators();
    void SetParked(bool parked);
    // No more counting: the body keeps only the lid.
    void Close();
    void SetTexture(const TString& name);

    void SetMoving(bool moving) { mMoving = moving; }
    bool IsMoving() const { return mMoving; }
    bool IsAccepting() const { return mAccepting; }
    bool IsParked() const { return mParked; }
    bool IsCompleteFlag() const { return mComplete; }
    bool IsBottleShown() const { return mBottleShown; }
    bool IsRemoved() const { return mRemoved; }
    void SetRemoved() { mRemoved = true; }
    uint32_t GetTreatment() const { return mTreatment; }
    const TVec3& GetTarget() const { return mTarget; }
    void SetTarget(const TVec3& target) { mTarget = target; }
    b2Body* GetBody() const { return mBody; }
    b2Fixture* GetSensorShape() const { return mSensorShape; }
    int GetCollected(int type) const;
    int GetRequired(int type) const;
    IngredientScore* GetScore(int type) const;
    Core::Entity* GetFirstBox() const { return mFirstBox; }
    Core::Entity* GetSecondBox() const { return mSecondBox; }

private:
    FactoryHost& mHost;
    b2Body* mBody = nullptr;
    b2Fixture* mSensorShape = nullptr;
    std::vector<FactoryHost::Polygon> mPolygons;
    PhysicsPolygonDef mLidDef;
    uint32_t mTreatment;
    std::map<int, int> mRequired;
    std::map<int, int> mCollected;
    std::map<int, IngredientScore*> mScores;
    bool mMoving = false;
    bool mAccepting = true;
    bool mParked = false;
    bool mBottleShown = false;
    bool mComplete = false;
    bool mRemoved = false;
    TString mFilledTextureName;
    Core::Entity* mFirstBox;
    Core::Entity* mSecondBox;
    float mShowTime;
    uint32_t mBottleShownMs = 0;
    TVec3 mTarget{0.0f, 0.0f, 1.0f};
    std::shared_ptr<TSound> mBottleSound;
};

}  // namespace QVR::SpaTreatmentFactory
