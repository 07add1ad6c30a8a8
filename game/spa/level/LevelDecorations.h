#pragma once
// The level's decorations, made by its own scripts: particle systems behind
// the floor and in front of the level, animated sprites and sprites moved by
// an animator in the floor layer. The sprites stay hidden until play starts;
// from then on the animators advance once per frame.

#include <memory>
#include <vector>

#include "base/TMath.h"
#include "base/TString.h"

class TAnimatedSprite;
class TAnimatedTexture;
class TClock;
class TLuaBindings;
class TLuaParticleSystem;
class TLuaTable;
class TSprite;
class TTexture;
struct lua_State;

namespace QVR::Core {
class Entity;
namespace Tweening {
class AnimatedTSprite;
class Animator;
}  // namespace Tweening
}  // namespace QVR::Core

namespace QVR::Tovereld2 {

// What decorations need of the running activity.
class DecorationHost {
public:
    virtual ~DecorationHost() = default;
    // The activity's assets of that name, or empty.
    virtual std::shared_ptr<TAnimatedTexture> GetAnimatedTexture(const TString& name) = 0;
    virtual std::shared_ptr<TTexture> GetTexture(const TString& name) = 0;
    // The top modal window's clock (animations run on it), or null.
    virtual TClock* GetTopModalClock() = 0;
    virtual int GetFloorLayerZ() = 0;
    // The floor layer takes the entity and owns it from then on.
    virtual void AddToFloorLayer(Core::Entity* entity) = 0;
    // Lists the system in the activity's back particles at the position
    // (drawn behind the floor); the decorations keep owning it.
    virtual void AttachBackParticles(TLuaParticleSystem& system, const TVec3& position) = 0;
    // Starts the system with the file at the position among the activity's
    // front particles; the decorations keep owning it.
    virtual void RunFrontParticles(TLuaParticleSystem& system, const TString& file, const TVec3& position) = 0;
};

class LevelDecorations {
public:
    explicit LevelDecorations(DecorationHost& host);
    ~LevelDecorations();
    LevelDecorations(const LevelDecorations&) = delete;
    LevelDecorations& operator=(const LevelDecorations&) = delete;

    // The four decoration functions as globals of the state.
    void Publish(lua_State* L, TLuaBindings& bindings);

    // ---- script functions; every key has a default
    // {particleFileName, x, y}
    void CreateDecorationParticles(TLuaTable* description);
    // {animationFileName, x, y, scale, zBackGroundLayer}
    void CreateDecorationXmlAnimation(TLuaTable* description);
    // {imageName, animation, x, y, scale, zBackGroundLayer}
    void CreateDecorationLuaAnimation(TLuaTable* description);
    // {particleFileName, x, y}
    void SetLevelParticleSystem(TLuaTable* description);

    // Play starts: the sprites show, the animated ones play "DoAnim", the
    // animators play.
    void Start();
    // One frame of play: the animators advance.
    void Step();
    bool IsRunning() const { return mRunning; }

    // ---- inspection
    const std::vector<std::shared_ptr<TAnimatedSprite>>& GetAnimatedSprites() const { return mAnimatedSprites; }
    const std::vector<std::shared_ptr<TSprite>>& GetAnimatorSprites() const { return mAnimatorSprites; }
    size_t GetParticleSystemCount() const { return mParticles.size(); }

private:
    struct Animation;

    DecorationHost& mHost;
    bool mRunning = false;
    std::vector<std::unique_ptr<TLuaParticleSystem>> mParticles;
    std::vector<std::shared_ptr<TAnimatedSprite>> mAnimatedSprites;
    std::vector<std::shared_ptr<TSprite>> mAnimatorSprites;
    std::vector<std::unique_ptr<Animation>> mAnimations;
};

}  // namespace QVR::Tovereld2
