/*
 * Runs one basket from its empty state to its departure. Contact handling feeds AddIngredient
 * while the basket accepts; Update notices that the requirements are met, shows the bottle,
 * reports to the host and closes the body, then sets the basket moving once the show time is over.
 * The line that owns the slot decides about parking and replacement through the flags kept here.
 * The sprite's position leads and the physics body is placed after it, so a position must be set
 * before CreateBody.
 */
#include "game/minigames/spatreatmentfactory/Basket.h"

#include <cstdio>

#include <box2d/b2_body.h>

#include "base/TClock.h"
#include "game/core/entities/TopModalClock.h"
#include "game/minigames/spatreatmentfactory/IngredientScore.h"
#include "game/minigames/spatreatmentfactory/PhysicsWorld.h"
#include "graphics/TSprite.h"
#include "sound/TSound.h"

namespace QVR::SpaTreatmentFactory {

namespace {

// Without a modal clock the time reads as 0.
uint32_t ClockMs() {
    TClock* clock = Core::GetTopModalClock();
    return clock ? static_cast<uint32_t>(clock->GetTime()) : 0u;
}

}  // namespace

Basket::Basket(FactoryHost& host, const TString& texture, const TString& filledTexture,
               std::vector<FactoryHost::Polygon> polygons, uint32_t treatment, const TVec3& firstBoxPosition,
               const TVec3& secondBoxPosition, float showTime)
    : Core::MovableEntity(TSprite::Create(1, host.GetTexture(texture))),
      mHost(host),
      mPolygons(std::move(polygons)),
      mTreatment(treatment),
      mFilledTextureName(filledTexture),
      mFirstBox(new Core::Entity(TSprite::Create(1, host.GetTexture(kBoxTexture)))),
      mSecondBox(new Core::Entity(TSprite::Create(1, host.GetTexture(kBoxTexture)))),
      mShowTime(showTime),
      mBottleSound(host.GetSound(kBottleSound)) {
    mFirstBox->SetPosition(TVec3(firstBoxPosition.x, firstBoxPosition.y, 1.0f));
    mSecondBox->SetPosition(TVec3(secondBoxPosition.x, secondBoxPosition.y, 1.0f));
    AddChild(mSecondBox);
    AddChild(mFirstBox);
}

Basket::~Basket() = default;

// Walks the polygons from last to first. With three of them, number 2 is only stored as the lid,
// number 1 becomes a solid shape and number 0 the sensor. A second call while a body exists does
// nothing.
void Basket::CreateBody() {
    PhysicsWorld* world = mHost.GetWorld();
    if (!world || mBody) return;
    PhysicsBodyDef def;
    def.position = FactoryHost::ToWorld(GetPosition(), true);
    def.userData = this;
    mBody = world->CreateBody(def);
    const int n = static_cast<int>(mPolygons.size());
    for (int i = n - 1; i >= 0; --i) {
        PhysicsPolygonDef shape = FactoryHost::PolygonDef(mPolygons[static_cast<size_t>(i)]);
        shape.friction = 0.2f;
        shape.restitution = 0.0f;
        shape.density = 0.0f;
        shape.isSensor = i == 0;
        if (i == n - 1) mLidDef = shape;
        // The lid must stay off while the basket fills, or it would be a solid shape from the
        // start. A single polygon is still created, as it is the sensor too.
        if (i == n - 1 && n > 1) continue;
        b2Fixture* fixture = world->CreateShape(mBody, shape);
        if (i == 0) mSensorShape = fixture;
    }
}

// Both pointers are cleared even without a world. The sensor fixture goes with its body, and
// contact handling takes a null sensor as a basket to skip.
void Basket::DestroyBody() {
    if (mBody)
        if (PhysicsWorld* world = mHost.GetWorld()) world->DestroyBody(mBody);
    mBody = nullptr;
    mSensorShape = nullptr;
}

// The first type sits at the first box and later ones at the second, so a third type would share
// the second's place. As emplace doesn't overwrite, a repeated type also keeps its first count.
void Basket::AddRequirement(int type, int count) {
    mRequired.emplace(type, count);
    mCollected.emplace(type, 0);
    char icon[96];
    std::snprintf(icon, sizeof icon, "%s%d", kIconPrefix, type);
    auto* score = new IngredientScore(mHost, icon, count);
    const TVec3 box = (mScores.empty() ? mFirstBox : mSecondBox)->GetPosition();
    score->SetPosition(TVec3(box.x - 1.0f, box.y - 20.0f, 1.0f));
    AddChild(score);
    // A second requirement of one type keeps the first counter.
    if (!mScores.emplace(type, score).second) {
        RemoveChild(score);
        delete score;
    }
}

void Basket::AddIngredient(int type) {
    if (!mAccepting) return;
    auto collected = mCollected.find(type);
    if (collected == mCollected.end()) return;
    // The tally goes on past the requirement while the label stops: with 5 required, a sixth
    // leaves "5/5" on show but 6 collected.
    const int count = ++collected->second;
    auto score = mScores.find(type);
    auto required = mRequired.find(type);
    if (score == mScores.end() || required == mRequired.end() || count > required->second) return;
    char text[32];
    std::snprintf(text, sizeof text, "%d/%d", count, required->second);
    score->second->SetText(text);
}

// A basket without requirements counts as complete at once.
bool Basket::IsComplete() const {
    for (const auto& [type, count] : mRequired) {
        auto collected = mCollected.find(type);
        if (collected == mCollected.end() || collected->second < count) return false;
    }
    return true;
}

void Basket::SetAllRequiredCounts(int count) {
    for (auto& entry : mRequired) entry.second = count;
    char text[32];
    std::snprintf(text, sizeof text, "0/%d", count);
    for (auto& entry : mScores) entry.second->SetText(text);
}

void Basket::SwitchOnNeededGenerators() {
    for (const auto& entry : mRequired) mHost.SwitchOnGeneratorFor(entry.first);
}

void Basket::SetParked(bool parked) {
    mParked = parked;
    if (parked) SetXForm(mBody, FactoryHost::ToWorld(GetPosition(), true), 0.0f);
}

// Swaps the open body for one that has only the stored lid. Accepting ends even if there is no
// world or body, and a second call has no effect.
void Basket::Close() {
    if (!mAccepting) return;
    mAccepting = false;
    PhysicsWorld* world = mHost.GetWorld();
    if (!world || !mBody) return;
    PhysicsBodyDef def;
    // Read before DestroyBody, which clears mBody.
    def.position = mBody->GetPosition();
    DestroyBody();
    mBody = world->CreateBody(def);
    world->CreateShape(mBody, mLidDef);
}

void Basket::SetTexture(const TString& name) {
    if (auto texture = mHost.GetTexture(name)) GetSprite()->SetTexture(texture);
}

int Basket::GetCollected(int type) const {
    auto it = mCollected.find(type);
    return it == mCollected.end() ? 0 : it->second;
}

int Basket::GetRequired(int type) const {
    auto it = mRequired.find(type);
    return it == mRequired.end() ? 0 : it->second;
}

IngredientScore* Basket::GetScore(int type) const {
    auto it = mScores.find(type);
    return it == mScores.end() ? nullptr : it->second;
}

void Basket::Update() {
    Core::MovableEntity::Update();
    // Once set, the flag stays, so raising the required counts later doesn't reopen a finished
    // basket.
    if (!mComplete) mComplete = IsComplete();
    if (mComplete && !mBottleShown) {
        mBottleShown = true;
        mBottleShownMs = ClockMs();
        mHost.CountTreatment(static_cast<int>(mTreatment));
        mHost.OnBasketCompleted();
        if (mBottleSound) mBottleSound->Play(false);
        SetTexture(TString::Format("%s%u", mFilledTextureName.CStr(), mTreatment));
        // The show starts here and lasts mShowTime seconds: 1.5 lets the branch below act after
        // 1500 ms. The unsigned difference stays right if the millisecond count wraps.
        Close();
    } else if (mComplete && mShowTime * 1000.0f <= static_cast<float>(ClockMs() - mBottleShownMs)) {
        ResetFrameClock();
        mMoving = true;
    }
    if (mMoving) {
        // The body gets the position from before this update's step, so it trails the sprite by
        // one step until SetParked lines them up.
        SetXForm(mBody, FactoryHost::ToWorld(GetPosition(), true), 0.0f);
        const TVec3 v = GetVelocity();
        const float step = GetSpeed() * GetFrameTime();
        const TVec3 p = GetPosition();
        SetPosition(TVec3(p.x + v.x * step, p.y + v.y * step, 1.0f));
    }
    for (auto& entry : mScores) entry.second->RenderText();
}

bool Basket::OnMouseDownOwn(const TPoint& point) {
    // Accepting ends only in Close, so a click on a basket still being filled falls through; a
    // later one cuts the show time short.
    if (mAccepting || !HitTest(point, GetParentWorldTransform(), -1)) return false;
    ResetFrameClock();
    mMoving = true;
    return true;
}

}  // namespace QVR::SpaTreatmentFactory
