#pragma once
// A static sensor area that swallows every ingredient touching it, drawn by
// an animation. The tutorial waits for a hole to swallow 26 ingredients.

#include <memory>
#include <vector>

#include "base/TMath.h"
#include "base/TString.h"
#include "game/core/entities/Entity.h"

class TAnimatedSprite;
class b2Body;
class b2Fixture;

namespace QVR::SpaTreatmentFactory {

class FactoryHost;

class Hole : public Core::Entity {
    QVR_GAME_CLASS(Hole, Core::Entity)

    static constexpr int kFilledCount = 26;

    // outline: pixels relative to the hole's position. Plays "DoAnim" of the
    // animation.
    Hole(FactoryHost& host, const TString& animationName, std::vector<TVec2> outline);
    ~Hole() override;

    // ---- after the Entity operations
    // Shows and plays the sequence of the animation of that name, when it
    // exists.
    virtual void SetAnimation(const TString& name, const TString& sequence);

    // The static sensor body at the sprite's position; no shape when the
    // outline is no usable polygon.
    void CreateBody();
    // One more swallowed ingredient, up to 26; the 26th tells the host.
    void CountSwallowed();

    b2Body* GetBody() const { return mBody; }
    b2Fixture* GetSensorShape() const { return mSensorShape; }
    int GetSwallowed() const { return mSwallowed; }
    const std::vector<TVec2>& GetOutline() const { return mOutline; }
    std::shared_ptr<TAnimatedSprite> GetAnimation() const { return mAnimation; }

private:
    FactoryHost& mHost;
    b2Body* mBody = nullptr;
    b2Fixture* mSensorShape = nullptr;
    std::vector<TVec2> mOutline;
    std::shared_ptr<TAnimatedSprite> mAnimation;
    int mSwallowed = 0;
};

}  // namespace QVR::SpaTreatmentFactory
