/*
 * Decides which shapes may touch and turns the resulting contacts into removals. During a physics
 * step the filter is asked about pairs of shapes, and the listener copies contact points into the
 * host's buffer. ProcessContacts then reads that buffer, credits holes and standing baskets, and
 * queues the ingredients involved. The filter rule exists twice, once on entities and once on
 * fixtures with a remembered kind, and the two must be changed together.
 */
#include "game/minigames/spatreatmentfactory/ContactListener.h"

#include <algorithm>

#include <box2d/b2_fixture.h>

#include "game/core/entities/DraggableEntity.h"
#include "game/core/entities/Entity.h"
#include "game/minigames/spatreatmentfactory/Basket.h"
#include "game/minigames/spatreatmentfactory/BasketManager.h"
#include "game/minigames/spatreatmentfactory/ConveyorBelt.h"
#include "game/minigames/spatreatmentfactory/FactoryHost.h"
#include "game/minigames/spatreatmentfactory/Hole.h"
#include "game/minigames/spatreatmentfactory/Ingredient.h"
#include "game/minigames/spatreatmentfactory/PlanePiece.h"

namespace QVR::SpaTreatmentFactory {

// Keeps the earliest records when the buffer is full. The count is not reset here, so it has to be
// back at 0 before the next step records.
void ContactListener::Add(const PhysicsContactPoint& point) {
    ContactBuffer& buffer = mOwner->GetContacts();
    if (buffer.count >= ContactBuffer::kCapacity) return;
    ContactRecord& r = buffer.records[buffer.count++];
    r.shape1 = point.shape1;
    r.shape2 = point.shape2;
    r.normal = point.normal;
    r.position = point.position;
    r.id = point.id;
}

bool IsActiveIngredient(const Core::Entity* entity) {
    const auto* ingredient = Core::GameCast<Ingredient>(entity);
    return ingredient && !ingredient->IsInactive();
}

namespace {

// What an active ingredient may collide with. The kinds exclude each other,
// so the commonest pair, two ingredients, is settled first.
bool IngredientMeets(const Core::Entity* other) {
    // A shape without an entity is an obstacle like any other.
    if (!other) return true;
    if (Core::GameCast<Ingredient>(other)) return false;
    const Core::DraggableEntity* dragged = Core::DraggableEntity::GetDragged();
    // A belt being dragged lets ingredients through, as does one that isn't solid; a dragged plane
    // piece does so below.
    if (const auto* belt = Core::GameCast<ConveyorBelt>(other)) return belt->IsSolid() && belt != dragged;
    return !(other == dragged && Core::GameCast<PlanePiece>(other));
}

}  // namespace

// The order of the arguments doesn't matter. An inactive ingredient meets nothing: it fails both
// tests, or IngredientMeets turns it down as another ingredient.
bool QvrContactFilter::ShouldCollide(const Core::Entity* a, const Core::Entity* b) {
    if (IsActiveIngredient(a)) return IngredientMeets(b);
    if (IsActiveIngredient(b)) return IngredientMeets(a);
    return false;
}

namespace {

// What the filter needs to know of a shape's entity, worked out once per
// shape and kept in the shape's own user data, which nothing else uses: the
// world asks about every new pair of boxes in every step. An entity keeps
// its class, so only its state is read again.
enum ShapeKind : uintptr_t { kNotKnown, kIngredientShape, kBeltShape, kPieceShape, kOtherShape };

ShapeKind KindOf(b2Fixture* shape) {
    // A reference, so the assignments below write into the fixture itself. Box2D starts this value
    // at 0, which equals kNotKnown. The shape's entity must be in place before the first question,
    // since the kind is not worked out again.
    uintptr_t& kept = shape->GetUserData().pointer;
    if (kept == kNotKnown) {
        const Core::Entity* entity = GetEntity(shape);
        if (Core::GameCast<Ingredient>(entity))
            kept = kIngredientShape;
        else if (Core::GameCast<ConveyorBelt>(entity))
            kept = kBeltShape;
        else if (Core::GameCast<PlanePiece>(entity))
            kept = kPieceShape;
        else
            kept = kOtherShape;
    }
    return static_cast<ShapeKind>(kept);
}

}  // namespace

bool QvrContactFilter::ShouldCollide(b2Fixture* shape1, b2Fixture* shape2) {
    // Without an ingredient nothing collides, and two ingredients never do.
    const ShapeKind kind1 = KindOf(shape1), kind2 = KindOf(shape2);
    // Equal answers mean both or neither are ingredients; past this line exactly one of them is.
    if ((kind1 == kIngredientShape) == (kind2 == kIngredientShape)) return false;
    // The rule of ShouldCollide on entities, with the classes known.
    const bool first = kind1 == kIngredientShape;
    // The remembered kind came from a successful GameCast, which makes the plain cast valid here
    // and for the belt below.
    if (static_cast<const Ingredient*>(GetEntity(first ? shape1 : shape2))->IsInactive()) return false;
    const Core::Entity* other = GetEntity(first ? shape2 : shape1);
    switch (first ? kind2 : kind1) {
        case kBeltShape:
            return static_cast<const ConveyorBelt*>(other)->IsSolid() && other != Core::DraggableEntity::GetDragged();
        case kPieceShape: return other != Core::DraggableEntity::GetDragged();
        // Takes in shapes without an entity, so other may be null and is not followed. A basket's
        // shapes end here too, which lets its sensor report ingredients.
        default: return true;
    }
}

// Works in two passes: the first reads the records and collects bodies, the second queues their
// ingredients. No ingredient is queued before the reading is done, so one that appears in several
// records can still be looked up each time.
void ProcessContacts(FactoryHost& host) {
    const ContactBuffer& buffer = host.GetContacts();
    const std::vector<Hole*>& holes = host.GetHoles();
    BasketManager* manager = host.GetBasketManager();
    b2Body* queue[kMaxRemovalsPerStep];
    int queued = 0;
    const int count = std::clamp<int32_t>(buffer.count, 0, ContactBuffer::kCapacity);
    for (int i = 0; i < count && queued < kMaxRemovalsPerStep; ++i) {
        const ContactRecord& r = buffer.records[i];
        for (Hole* h : holes) {
            if (queued >= kMaxRemovalsPerStep) break;
            b2Fixture* other = nullptr;
            if (r.shape1 == h->GetSensorShape() && Core::GameCast<Ingredient>(GetEntity(r.shape2)))
                other = r.shape2;
            else if (r.shape2 == h->GetSensorShape() && Core::GameCast<Ingredient>(GetEntity(r.shape1)))
                other = r.shape1;
            if (!other) continue;
            // Counted per record, so an ingredient with two contact points on the hole adds 2
            // here, though its body is removed once.
            h->CountSwallowed();
            queue[queued++] = other->GetBody();
        }
        if (!manager) continue;
        for (Basket* k : manager->GetBasketList()) {
            if (queued >= kMaxRemovalsPerStep) break;
            b2Fixture* other = nullptr;
            b2Fixture* sensor = k->GetSensorShape();
            // A closed basket has no sensor and takes nothing more.
            if (!sensor) continue;
            if (r.shape1 == sensor && Core::GameCast<Ingredient>(GetEntity(r.shape2)))
                other = r.shape2;
            else if (r.shape2 == sensor && GetEntity(r.shape2) && Core::GameCast<Ingredient>(GetEntity(r.shape1)))
                other = r.shape1;
            if (!other) continue;
            // A basket on the move still swallows the ingredient, but it isn't credited.
            if (!k->IsMoving()) k->AddIngredient(Core::GameCast<Ingredient>(GetEntity(other))->GetType());
            queue[queued++] = other->GetBody();
        }
    }
    // Sorting brings equal pointers together, as unique drops only neighbours: B, A, B becomes A,
    // B, B and then two distinct bodies. Without this an ingredient would be queued for removal
    // more than once.
    std::sort(queue, queue + queued);
    const int distinct = static_cast<int>(std::unique(queue, queue + queued) - queue);
    for (int i = 0; i < distinct; ++i) {
        if (auto* ingredient = Core::GameCast<Ingredient>(GetEntity(queue[i]))) ingredient->QueueForRemoval();
    }
}

}  // namespace QVR::SpaTreatmentFactory
