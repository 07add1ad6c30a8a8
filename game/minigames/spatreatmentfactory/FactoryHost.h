#pragma once
// What the treatment factory's objects find in the activity that hosts them:
// the physics world with its contact listener, filter and contact records,
// the pixel/world conversion, the shape tables, the lists of generators and
// holes, the script functions that make them, and the per-frame step with
// its contact processing. The activity supplies its layers, assets, random
// numbers and tutorial through the pure virtual operations; tests host the
// objects on a bare world the same way.

#include <cstdint>
#include <memory>
#include <vector>

#include <box2d/b2_math.h>

#include "base/TMath.h"
#include "base/TString.h"
#include "game/minigames/spatreatmentfactory/ContactListener.h"

class TLuaTable;
class TTexture;

namespace QVR::Core {
class Entity;
}

namespace QVR::SpaTreatmentFactory {

class Hole;
class IngredientGenerator;
class PhysicsWorld;

class FactoryHost {
public:
    // The single-precision float nearest to 200/3.
    static constexpr float PixelsPerUnit = 66.666664f;
    static constexpr float kScreenHeight = 768.0f;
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
    // The first generator of that ingredient type starts working.
    void SwitchOnGeneratorFor(int type);
    void SwitchOffGenerators();

    // ---- script functions (each creates the world first when missing)
    void CreateIngredientGenerator(TLuaTable* description);
    void CreateHole(TLuaTable* description);

private:
    std::unique_ptr<PhysicsWorld> mWorld;
    ContactBuffer mContacts;
    ContactListener mContactListener;
    QvrContactFilter mContactFilter;
    std::vector<IngredientGenerator*> mIngredientGenerators;
    std::vector<Hole*> mHoles;
};

}  // namespace QVR::SpaTreatmentFactory
