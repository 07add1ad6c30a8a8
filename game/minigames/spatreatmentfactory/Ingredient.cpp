#include "game/minigames/spatreatmentfactory/Ingredient.h"

#include <algorithm>

#include <box2d/b2_body.h>

#include "game/core/entities/TransformMath.h"
#include "game/minigames/spatreatmentfactory/FactoryHost.h"
#include "game/minigames/spatreatmentfactory/IngredientGenerator.h"
#include "game/minigames/spatreatmentfactory/PhysicsWorld.h"
#include "graphics/TSprite.h"

namespace QVR::SpaTreatmentFactory {

namespace {

// Above this many overlapping pairs every ingredient leaves the world.
constexpr int kCrowdedPairCount = 3000;

}  // namespace

Ingredient::Ingredient(FactoryHost& host, IngredientGenerator* generator, const TString& textureName, int type,
                       const TVec3& maxVelocity)
    : Core::Entity(TSprite::Create(1, host.GetTexture(textureName))),
      mHost(host),
      mType(type),
      mMaxVelocity(maxVelocity),
      mGenerator(generator) {
    SetZ(100);
}

Ingredient::~Ingredient() = default;

void Ingredient::CreateBody(float friction, float radius, float restitution, float density) {
    PhysicsWorld* world = mHost.GetWorld();
    if (!world || mBody) return;
    PhysicsBodyDef def;
    def.position = FactoryHost::ToWorld(GetPosition(), true);
    def.angle = 0.0f;
    def.allowSleep = true;
    def.userData = this;
    mBody = world->CreateBody(def);
    PhysicsCircleDef circle;
    circle.radius = FactoryHost::ToWorldLength(radius);
    circle.friction = friction;
    circle.restitution = restitution;
    circle.density = density;
    world->CreateShape(mBody, circle);
    world->SetMassFromShapes(mBody);
}

void Ingredient::DestroyBody() {
    mDestroyed = true;
    if (!mBody) return;
    if (PhysicsWorld* world = mHost.GetWorld()) world->DestroyBody(mBody);
    mBody = nullptr;
}

void Ingredient::QueueForRemoval() {
    if (mGenerator) mGenerator->QueueRemoval(this);
}

void Ingredient::Update() {
    if (!mBody) return;
    // Written back only when limited: the library wakes a body whose
    // velocity is set.
    b2Vec2 v = mBody->GetLinearVelocity();
    if (v.y < -mMaxVelocity.y) {
        v.x = std::max(-mMaxVelocity.x, std::min(mMaxVelocity.x, v.x));
        mBody->SetLinearVelocity(v);
    }
    const TVec2 pixels = FactoryHost::ToPixels(mBody->GetPosition(), true);
    // The sprite through a plain pointer: this runs for every ingredient in
    // every frame.
    TMat3* turned = nullptr;
    if (TSprite* sprite = GetSpritePtr()) {
        TMat3& m = sprite->params.matrix;
        m[2].x = pixels.x;
        m[2].y = pixels.y;
        const float turn = -(mBody->GetAngle() / 20.0f);
        if (!mTurned || turn != mTurn || m[0] != mTurnedRows[0] || m[1] != mTurnedRows[1]) {
            Core::SetTransformRotation(m, turn);
            mTurn = turn;
            turned = &m;
        }
    }
    PhysicsWorld* world = mHost.GetWorld();
    if (pixels.y > FactoryHost::kScreenHeight || (world && world->GetPairCount() > kCrowdedPairCount))
        QueueForRemoval();
    mLastPosition = pixels;
    // The new axes are kept last: read straight after the turn wrote them
    // field by field, they would wait for those writes to land.
    if (turned) {
        mTurnedRows[0] = (*turned)[0];
        mTurnedRows[1] = (*turned)[1];
        mTurned = true;
    }
}

}  // namespace QVR::SpaTreatmentFactory
