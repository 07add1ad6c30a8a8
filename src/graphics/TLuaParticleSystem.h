#pragma once
// A particle effect written as a Lua script. The script allocates the floats
// each particle carries, states once how new particles are initialised and
// how live ones change (expressions compiled into functor streams, not run in
// Lua per particle) and spawns particles from its Update function.
//
// Each system has a Lua state of its own, unless the setting "lpsonescript"
// is on: then all systems share one state and each keeps its Update under a
// numbered name. Main thread only.

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "base/TMath.h"
#include "base/TString.h"
#include "graphics/TParticleFunction.h"

class TLuaBindings;
class TParticleCollection;
class TParticleProgram;
class TParticleRenderer;
class TScript;
class TScriptCode;
struct lua_State;

class TLuaParticleSystem {
public:
    // Most particles one system may hold.
    static constexpr int kMaxParticles = 1 << 20;

    // Null: the system makes (and later deletes) a 2D renderer.
    explicit TLuaParticleSystem(TParticleRenderer* renderer = nullptr);
    virtual ~TLuaParticleSystem();
    TLuaParticleSystem(const TLuaParticleSystem&) = delete;
    TLuaParticleSystem& operator=(const TLuaParticleSystem&) = delete;

    // A name containing ".lua" is a file, anything else script text. False
    // for a missing file or one that does not compile.
    virtual bool Load(const TString& name);
    // Runs the script's Update(seconds), then animates every particle.
    virtual void Update(int32_t ms);

    // Forgets everything the script built and sets up the script state again.
    void Reset();
    void Draw(const TVec3& origin);
    bool IsDone() const { return mDone; }
    void SetDone() { mDone = true; }
    // Publishes a functor the caller keeps owning as the script global
    // `name`; returns minus its 1-based position.
    int32_t RegisterFunction(const TString& name, TParticleFunction* functor);
    unsigned GetParticleCount() const;

    // Inspection.
    TScript* GetScript() const { return mScript; }
    const TParticleCollection& GetCollection() const { return *mCollection; }
    TParticleRenderer* GetRenderer() const { return mRenderer; }
    int GetStride() const { return mStride; }
    size_t GetInitStreamLength() const { return mInitStream.size(); }
    size_t GetAnimStreamLength() const { return mAnimStream.size(); }
    size_t GetPendingStreamLength() const { return mPending.size(); }
    // Whether the last pass of each stream ran compiled rather than through its functors.
    bool IsInitStreamCompiled() const;
    bool IsAnimStreamCompiled() const;

private:
    // Script bindings.
    void SetRendererOption1(TString name, float a);
    void SetRendererOption2(TString name, float a, float b);
    void SetRendererOption3(TString name, float a, float b, float c);
    void SetRendererOption4(TString name, float a, float b, float c, float d);
    void SetNumParticles(double n);
    void SetTextureByName(TString name);
    void CreateParticles(float n);
    int Allocate(lua_State* L);
    int CompileParam(lua_State* L);
    int GetParticleMemberParts(lua_State* L);
    unsigned GetParticleCountForScript() const { return GetParticleCount(); }
    void AccumulateInitStream();
    void AccumulateAnimStream();

    void BindSystem(lua_State* L);
    void RunStream(const std::vector<TParticleInstruction>& stream, TParticleProgram& program, uint32_t elapsedMs,
                   bool spawning);
    void Animate(int32_t ms);
    void FreeParticleBuffer();
    std::shared_ptr<TParticleFunction> CreateFunctor(const TString& name);
    void Alert(const TString& message);
    void PushMemberHandle(lua_State* L, int base, int size);

    bool mOwnsRenderer = false;
    TParticleRenderer* mRenderer = nullptr;
    std::unique_ptr<TParticleCollection> mCollection;
    TScript* mScript = nullptr;          // the own script, or the shared one
    std::unique_ptr<TScript> mOwnScript;
    bool mUsesSharedScript = false;
    int32_t mSharedIndex = 0;
    std::shared_ptr<TScriptCode> mScriptCode;
    TString mScriptFolder;
    std::unique_ptr<float[]> mParticleBuffer;
    uint8_t mStride = 0;
    std::vector<uint8_t> mAttributeSizes;
    std::vector<TParticleFunction*> mRegistered;
    std::map<TString, TParticleCreator> mOperators;
    uint8_t mSizePool[1024] = {};
    uint8_t mSizePoolIndex = 0;
    std::vector<TParticleInstruction> mInitStream, mAnimStream, mPending;
    // The streams compiled for a pass; the version changes with the streams.
    std::unique_ptr<TParticleProgram> mInitProgram, mAnimProgram;
    uint64_t mStreamVersion = 0;
    float mDrawAlpha = 1.0f;
    bool mDone = false;
    float mSpawnAccumulator = 0;
    std::unique_ptr<TLuaBindings> mBindings;  // revoked when the system dies
};
