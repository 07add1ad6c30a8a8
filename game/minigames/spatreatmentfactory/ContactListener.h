#pragma once
// What the factory learns from the physics step: the listener records every
// new contact point of a step into the host's fixed array, the filter lets
// only active ingredients collide, and ProcessContacts hands the ingredients
// that touched a hole (or a basket) to their generators for removal.

#include <cstdint>

#include <box2d/b2_math.h>

#include "game/minigames/spatreatmentfactory/PhysicsWorld.h"

class b2Body;
class b2Fixture;

namespace QVR::Core {
class Entity;
}

namespace QVR::SpaTreatmentFactory {

class FactoryHost;

struct ContactRecord {
    b2Fixture* shape1 = nullptr;
    b2Fixture* shape2 = nullptr;
    b2Vec2 normal{0.0f, 0.0f};
    b2Vec2 position{0.0f, 0.0f};
    float unused[2] = {0.0f, 0.0f};
    uint32_t id = 0;
};

// The records of one step; valid from the end of a step to the next.
struct ContactBuffer {
    static constexpr int kCapacity = 2048;
    int32_t count = 0;
    ContactRecord records[kCapacity];
};

class ContactListener : public PhysicsContactListener {
public:
    explicit ContactListener(FactoryHost* owner) : PhysicsContactListener(kAdd), mOwner(owner) {}
    // Copies the point into the next record; dropped once all are used.
    void Add(const PhysicsContactPoint& point) override;

private:
    FactoryHost* mOwner;
};

// True when the entity is an ingredient that still collides.
bool IsActiveIngredient(const Core::Entity* entity);

class QvrContactFilter : public PhysicsContactFilter {
public:
    bool ShouldCollide(b2Fixture* shape1, b2Fixture* shape2) override;
    // The rule on the two shapes' entities.
    static bool ShouldCollide(const Core::Entity* a, const Core::Entity* b);
};

// At most this many bodies leave the world per step.
constexpr int kMaxRemovalsPerStep = 1024;

// Holes count and queue the ingredients of the step's records, each body
// once (a hole hit counts per record).
void ProcessContacts(FactoryHost& host);

}  // namespace QVR::SpaTreatmentFactory
