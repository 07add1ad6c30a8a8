#pragma once
// What the treatment factory's objects find in the activity that hosts them:
// the physics world with its contact listener, filter and contact records,
// the pixel/world conversion, the shape tables, the lists of generators,
// holes, pieces, stocks and the basket line, the script functions that make
// them, the placing rules, and the per-frame step with its contact
// processing. The activity supplies its layers, assets, random numbers and
// tutorial through the virtual operations; tests host the objects on a bare
// world the same way.

#include <cstdint>
#include <memory>
#include <vector>

#include <box2d/b2_math.h>

#include "base/TMath.h"
#include "base/TString.h"
#include "game/minigames/spatreatmentfactory/ContactListener.h"

class TLuaTable;
class TSound;
class TTexture;

namespace QVR::Core {
class Entity;
class TextSprite;
}

namespace QVR::SpaTreatmentFactory {

class Basket;
class BasketManager;
class ConveyorBeltGenerator;
class Hole;
class IngredientGenerator;
class PhysicsWorld;
class PlanePiece;
class PlanePieceGenerator;

class FactoryHost {
public:
    // The single-precision float nearest to 200/3.
    static constexpr float PixelsPerUnit = 66.666664f;
    static constexpr float kScreenHeight = 768.0f;
    static constexpr float kScreenWidth = 1024.0f;
    // The physics step of every frame.
    static constexpr float kTimeStep = 1.0f / 60.0f;
    static constexpr int kIterations = 10;

    // flip: screen y (down) to world y (up) first.
    static b2Vec2 ToWorld(const TVec2& point, bool flip);
    static b2Vec2 ToWorld(const TVec3& point, bool flip) { return ToWorld(TVec2(point.x, point.y), flip); }
    static TVec2 ToPixels(const b2Vec2& point, bool flip);
    static float ToWorldLength(float length) { return length / PixelsPerUnit; }

    // One polygon: points in pixels relative to the shape's centre.
    using Polygon = std::vector<TVec2>;
    // The "shapePoints" polygons of a description, less its "center".
    static std::vector<Polygon> ReadShapePoints(TLuaTable* description);
    // The polygon, as the bodies turn it into world vertices ((x, -y), no
    // flip), makes a usable convex shape.
    static bool IsUsableOutline(const Polygon& polygon);
    // A shape definition of the polygon on a body at its centre (vertices
    // (x, -y) in world units); more than 8 points keep their count, so the
    // world refuses it with a log line.
    static PhysicsPolygonDef PolygonDef(const Polygon& polygon);
    // What the placing rules answer for "no target".
    static TVec3 NoTarget() { return TVec3(-1.0f, -1.0f, -1.0f); }
    static bool IsNoTarget(const TVec3& t) { return t.x == -1.0f && t.y == -1.0f && t.z == -1.0f; }

    // The stock tray, whole pixels; x2 and y2 lie outside.
    struct PieceArea {
        int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        bool Contains(float x, float y) const;
    };

    FactoryHost();
    virtual ~FactoryHost();
    FactoryHost(const FactoryHost&) = delete;
    FactoryHost& operator=(const FactoryHost&) = delete;

    // ---- what the activity supplies
    // Into the main layer, which owns it.
    virtual void AddEntity(Core::Entity* entity) = 0;
    // Out of the scene at the next update, deleted later.
    virtual void RemoveEntity(Core::Entity* entity) = 0;
    // From the activity's assets; null when it has none of that name.
    virtual std::shared_ptr<TTexture> GetTexture(const TString& name) const = 0;
    // Uniform in [0, 1), from the game's random generator.
    virtual double RandomUnit() = 0;
    // A hole swallowed its 26th ingredient.
    virtual void OnHoleFilled() = 0;
    // From the activity's assets; null when it has none of that name.
    virtual std::shared_ptr<TSound> GetSound(const TString& /*name*/) const { return nullptr; }
    // A tutorial runs; its events go to the tutorial manager.
    virtual bool IsTutorialRunning() const { return false; }
    virtual void TutorialEvent(int /*event*/) {}
    // One more treatment of that number (0-2).
    virtual void CountTreatment(int /*treatment*/) {}
    // A basket has everything it asked for.
    virtual void OnBasketCompleted() {}
    // A belt or a piece was taken from its stock.
    virtual void OnStockTaken() {}
    // A belt dropped at (x, y) lies where the tutorial wants the next one.
    virtual bool IsBeltOnTarget(int /*x*/, int /*y*/) { return false; }
    virtual void OnBeltPlacedOnTarget() {}

    // ---- the world
    // Null until CreateWorld.
    PhysicsWorld* GetWorld() const { return mWorld.get(); }
    // Once: from the GUI script's global "world" table.
    void CreateWorld();
    // Once: from this table ("upperBound", "lowerBound", "gravity"; null
    // gives an empty box and no gravity).
    void CreateWorld(TLuaTable* table);
    // Destroys the world with every body, shape and joint in it.
    void DestroyWorld();
    // Clears the records, steps the world (when there is one) and processes
    // the contacts.
    void StepWorld();

    // ---- contacts
    ContactBuffer& GetContacts() { return mContacts; }
    QvrContactFilter& GetContactFilter() { return mContactFilter; }

    // ---- objects
    const std::vector<IngredientGenerator*>& GetIngredientGenerators() const { return mIngredientGenerators; }
    const std::vector<Hole*>& GetHoles() const { return mHoles; }
    const std::vector<PlanePiece*>& GetPlanePieces() const { return mPlanePieces; }
    const std::vector<PlanePieceGenerator*>& GetPieceGenerators() const { return mPieceGenerators; }
    const std::vector<ConveyorBeltGenerator*>& GetBeltGenerators() const { return mBeltGenerators; }
    // Null until "CreateBasketManager".
    BasketManager* GetBasketManager() const { return mBasketManager.get(); }
    // The stand-alone baskets of "CreateBasket", owned here.
    const std::vector<std::unique_ptr<Basket>>& GetLooseBaskets() const { return mLooseBaskets; }
    // Texts drawn over the game each frame.
    const std::vector<std::shared_ptr<Core::TextSprite>>& GetOverlayTexts() const { return mOverlayTexts; }
    // The first generator of that ingredient type starts working.
    void SwitchOnGeneratorFor(int type);
    void SwitchOffGenerators();
    // A basket left the screen: generators stop, pieces and belts slide off
    // along the basket line and what is still falling collides no more.
    void ClearField();

    // ---- the basket line's way, which pieces and belts leave along
    const TVec3& GetLineDirection() const { return mLineDirection; }
    float GetLineSpeed() const { return mLineSpeed; }
    void SetLine(const TVec3& direction, float speed);

    // ---- placing rules
    void SetPieceArea(const PieceArea& area) { mPieceArea = area; }
    const PieceArea& GetPieceArea() const { return mPieceArea; }
    // The centre (z 0) of the first hole whose rim the entity covers, or
    // NoTarget().
    TVec3 FindCoveredHole(Core::Entity* entity);
    // Where a dropped piece or belt must move away from, or NoTarget().
    TVec3 PushTarget(Core::Entity* entity);

    // ---- script functions (each creates the world first when missing)
    void CreateIngredientGenerator(TLuaTable* description);
    void CreateHole(TLuaTable* description);
    void CreateBasketManager(TLuaTable* description);
    void CreateBasket(TLuaTable* description);
    void CreatePlanePieces(TLuaTable* description);
    void CreatePieceGenerator(TLuaTable* description);
    void CreateConveyorBelt(TLuaTable* description);
    void CreateConveyorGenerator(TLuaTable* description);

private:
    std::unique_ptr<PhysicsWorld> mWorld;
    ContactBuffer mContacts;
    ContactListener mContactListener;
    QvrContactFilter mContactFilter;
    std::vector<IngredientGenerator*> mIngredientGenerators;
    std::vector<Hole*> mHoles;
    std::vector<PlanePiece*> mPlanePieces;
    std::vector<PlanePieceGenerator*> mPieceGenerators;
    std::vector<ConveyorBeltGenerator*> mBeltGenerators;
    std::unique_ptr<BasketManager> mBasketManager;
    std::vector<std::unique_ptr<Basket>> mLooseBaskets;
    std::vector<std::shared_ptr<Core::TextSprite>> mOverlayTexts;
    PieceArea mPieceArea;
    TVec3 mLineDirection{0.0f, 0.0f, 1.0f};
    float mLineSpeed = 0.0f;
};

}  // namespace QVR::SpaTreatmentFactory
