/*
 * A hole is a motionless sensor body with an animated sprite on top. Construction sets up only the
 * picture. CreateBody later builds the body from the sprite's position and the outline, so the
 * hole must be placed first. CountSwallowed keeps the tally and reports to the host when it is
 * full.
 */
#include "game/minigames/spatreatmentfactory/Hole.h"

#include <algorithm>

#include "game/core/entities/TopModalClock.h"
#include "game/minigames/spatreatmentfactory/FactoryHost.h"
#include "game/minigames/spatreatmentfactory/PhysicsWorld.h"
#include "graphics/TAnimatedSprite.h"
#include "graphics/TAnimatedTexture.h"

namespace QVR::SpaTreatmentFactory {

Hole::Hole(FactoryHost& host, const TString& animationName, std::vector<TVec2> outline)
    : Core::Entity(TSprite::Create(1)),
      mHost(host),
      mOutline(std::move(outline)),
      mAnimation(TAnimatedSprite::Create(1)) {
    mAnimation->SetVisible(false);
    GetSprite()->AddChild(mAnimation);
    SetAnimation(animationName, "DoAnim");
}

Hole::~Hole() = default;

// An unknown name returns before anything is touched, so the current animation keeps playing;
// during construction it stays hidden.
void Hole::SetAnimation(const TString& name, const TString& sequence) {
    auto texture = TAnimatedTexture::Get(name);
    if (!texture) return;
    const auto sprite = GetSprite();
    sprite->RemoveChild(mAnimation);
    mAnimation->StopAnimation();
    mAnimation->SetTexture(texture);
    mAnimation->SetClock(Core::GetTopModalClock());
    sprite->AddChild(mAnimation);
    mAnimation->SetVisible(true);
    mAnimation->Play(sequence);
}

// Does nothing without a world or once a body exists, so a repeated call cannot create a second
// one.
void Hole::CreateBody() {
    PhysicsWorld* world = mHost.GetWorld();
    if (!world || mBody) return;
    PhysicsBodyDef def;
    def.position = FactoryHost::ToWorld(GetPosition(), true);
    def.userData = this;
    mBody = world->CreateBody(def);
    PhysicsPolygonDef polygon;
    polygon.vertexCount = static_cast<int>(mOutline.size());
    if (polygon.vertexCount <= kMaxPolygonVertices) {
        for (int i = 0; i < polygon.vertexCount; ++i) {
            const TVec2& p = mOutline[static_cast<size_t>(i)];
            // Points are offsets from the centre, so y is merely negated and scaled: 100 pixels
            // down becomes -1.5 units.
            polygon.vertices[i] = FactoryHost::ToWorld(TVec2(p.x, -p.y), false);
        }
    }
    polygon.friction = 0.2f;
    polygon.restitution = 0.0f;
    polygon.density = 0.0f;
    polygon.isSensor = true;
    mSensorShape = world->CreateShape(mBody, polygon);
}

void Hole::CountSwallowed() {
    if (mSwallowed < kFilledCount - 1) {
        ++mSwallowed;
    } else if (mSwallowed == kFilledCount - 1) {
        // Reached once, on the step from 25 to 26; later calls match neither branch, so the host
        // is told a single time.
        mSwallowed = kFilledCount;
        mHost.OnHoleFilled();
    }
}

}  // namespace QVR::SpaTreatmentFactory
