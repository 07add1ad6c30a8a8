/*
 * Runs a particle effect that a Lua script describes. CompileParam flattens the script's
 * expression tables into instructions in mPending, and the two Accumulate methods move them onto
 * the stream for new particles or the one for live particles. RunStream applies a stream to
 * particle records, through a compiled program when Prepare accepts it and through the interpreter
 * otherwise. Attributes have to be allocated before the particle count is set, because the record
 * stride sizes the buffer. In shared mode the systems use one script state, and each keeps its own
 * Update function under a numbered global.
 */
#include "graphics/TLuaParticleSystem.h"

#include <cmath>
#include <cstring>
#include <new>
#include <random>

#include "base/DebugLog.h"
#include "base/MersenneTwister.h"
#include "base/TPlatform.h"
#include "fs/TAsset.h"
#include "fs/TFile.h"
#include "graphics/ParticleFunctors.h"
#include "graphics/TParticleCollection.h"
#include "graphics/TParticleProgram.h"
#include "graphics/TParticleRenderer.h"
#include "graphics/TTexture.h"
#include "lua/lauxlib.h"
#include "lua/lua.h"
#include "lua/lualib.h"
#include "script/TLuaBinding.h"
#include "script/TScript.h"
#include "script/TScriptCode.h"

extern const unsigned char qvr_particles_lua[];
extern const unsigned qvr_particles_lua_size;

namespace {

// Shared mode: one script state for every system.
TScript* gSharedScript = nullptr;
// Counts systems, not calls to Reset: mUsesSharedScript keeps a system that resets twice from
// being counted twice. The system that brings it to 0 deletes the state.
int gSharedRefs = 0;
// Only ever goes up, so a destroyed system's number is not handed out again and its Update global
// cannot be mistaken for a newer one's.
int32_t gNextSharedIndex = 0;

bool IsSharedMode() { return TPlatform::IsEnabled("lpsonescript"); }

// Fills four 32-bit words, the size of a GUID, from the platform, or from std::random_device when
// there is no platform instance yet.
void SeedParticleRandom() {
    uint32_t words[4];
    if (TPlatform* platform = TPlatform::GetInstance()) {
        platform->CreateGuid(words);
    } else {
        std::random_device device;
        for (uint32_t& w : words) w = device();
    }
    ParticleRandom().SeedByArray(words, 4);
}

int RandomRange(int lo, int hi) { return ParticleRandom().RandomInt(lo, hi); }

// The factor is a little below 1/2^32, so even the largest 32-bit draw rounds to a float under 1.
// A factor of exactly 1/2^32 would let the top draws round up to 1.0 in the cast.
double RandomFloat() {
    return static_cast<float>(ParticleRandom().RandomUInt32() * 2.3283063671497593e-10);
}

// Leaves exactly one value on the stack, nil if the global is unset. Raw access goes past any
// metatable a script has put on the globals table.
void RawGetGlobal(lua_State* L, const char* name) {
    lua_pushstring(L, name);
    lua_rawget(L, LUA_GLOBALSINDEX);
}

// Sets the global `name` to the value on top, popping it.
void RawSetGlobal(lua_State* L, const char* name) {
    lua_pushstring(L, name);
    // lua_rawset expects the key below the value, so the name just pushed is moved under it.
    lua_insert(L, -2);
    lua_rawset(L, LUA_GLOBALSINDEX);
}

// Drops what a nested compile appended when it does not finish.
class PendingMark {
public:
    // Remembers only the length of the stream, so the mark stays valid when push_back reallocates
    // the vector.
    explicit PendingMark(std::vector<TParticleInstruction>& stream) : mStream(stream), mMark(stream.size()) {}
    ~PendingMark() {
        if (!mKept) Rollback();
    }
    // A copy would have its own mKept flag and could roll back instructions that the first mark
    // had kept.
    PendingMark(const PendingMark&) = delete;
    PendingMark& operator=(const PendingMark&) = delete;
    void Keep() { mKept = true; }
    void Rollback() {
        // The size test covers a stream that has become shorter than the mark, where begin() +
        // mMark would lie past the end.
        if (mStream.size() > mMark) mStream.erase(mStream.begin() + static_cast<std::ptrdiff_t>(mMark), mStream.end());
    }

private:
    std::vector<TParticleInstruction>& mStream;
    size_t mMark;
    bool mKept = false;
};

}  // namespace

TLuaParticleSystem::TLuaParticleSystem(TParticleRenderer* renderer)
    : mRenderer(renderer), mCollection(std::make_unique<TParticleCollection>()),
      mInitProgram(std::make_unique<TParticleProgram>()), mAnimProgram(std::make_unique<TParticleProgram>()),
      mBindings(std::make_unique<TLuaBindings>()) {
    if (!mRenderer) {
        mRenderer = new T2dParticleRenderer();
        mOwnsRenderer = true;
    }
    // Seeding happens only when AcquireParticleRandom reports true; the destructor makes the
    // matching release call.
    if (AcquireParticleRandom()) SeedParticleRandom();
    if (IsSharedMode()) mSharedIndex = gNextSharedIndex++;
    // Comes last because Reset asks the renderer for its init string and so needs mRenderer to be
    // set.
    Reset();
}

TLuaParticleSystem::~TLuaParticleSystem() {
    ReleaseParticleRandom();
    if (mUsesSharedScript) {
        // The last user deletes the whole state. Otherwise the state lives on for other systems,
        // so only this system's Update global is removed; with index 3 that is Update3.
        if (--gSharedRefs == 0) {
            delete gSharedScript;
            gSharedScript = nullptr;
        } else {
            lua_State* L = gSharedScript->GetState();
            lua_pushnil(L);
            RawSetGlobal(L, TString::Format("Update%d", mSharedIndex).CStr());
            // A threshold of 0 makes Lua collect at once, so the function just dropped is freed
            // now. The second call then sets the threshold to 20 KB.
            lua_setgcthreshold(L, 0);
            lua_setgcthreshold(L, 20);
        }
    }
    mOwnScript.reset();
    // The collection holds a raw pointer into the particle buffer, so it goes before the buffer is
    // freed.
    mCollection.reset();
    FreeParticleBuffer();
    if (mOwnsRenderer) delete mRenderer;
}

void TLuaParticleSystem::FreeParticleBuffer() { mParticleBuffer.reset(); }

// Returns the system to an empty state and makes its script ready for Load. Streams, registered
// functions and attributes are all dropped, so callers have to register their functions again
// afterwards. A shared state is reused rather than rebuilt, so globals set by earlier scripts
// remain in it.
void TLuaParticleSystem::Reset() {
    mSizePoolIndex = 0;
    mPending.clear();
    mAnimStream.clear();
    mInitStream.clear();
    // Programs are prepared against this number, so it has to change whenever a stream does,
    // clearing included.
    ++mStreamVersion;
    mRegistered.clear();
    mAttributeSizes.clear();
    mCollection->Clear();
    FreeParticleBuffer();

    const bool shared = IsSharedMode();
    bool created = false;
    if (shared && gSharedScript) {
        mScript = gSharedScript;
        if (!mUsesSharedScript) {
            ++gSharedRefs;
            mUsesSharedScript = true;
        }
    } else {
        mOwnScript.reset();
        auto* script = new TScript();
        lua_State* L = script->GetState();
        const int top = lua_gettop(L);
        luaopen_math(L);
        // Drops whatever luaopen_math left on the stack.
        lua_settop(L, top);
        lua_newtable(L);
        RawSetGlobal(L, "ParticleMemberMT");
        TLuaBindings::Function(L, "RandomRange", &RandomRange);
        TLuaBindings::Function(L, "RandomFloat", &RandomFloat);
        if (shared) {
            // The creating system counts as the first user, hence 1 here and an increment in the
            // branch above for those that join later.
            gSharedScript = script;
            gSharedRefs = 1;
            mUsesSharedScript = true;
        } else {
            mOwnScript.reset(script);
        }
        mScript = script;
        created = true;
    }

    mOperators.clear();
    for (const TParticleOperator& op : kParticleOperators) mOperators[op.name] = op.create;
    for (const TParticleOperator& op : kParticleBuilders) {
        mOperators[op.name] = op.create;
        // Gives each builder a Lua function of the same name that passes its arguments on as a
        // table. CreateValue is looked up when that function is called, so it need not exist yet.
        mScript->DoLuaString(
            TString::Format("function %s(...) return CreateValue('%s',arg); end", op.name, op.name));
    }

    lua_State* L = mScript->GetState();
    BindSystem(L);
    const int top = lua_gettop(L);
    // The library runs once per state; a system joining an existing shared state finds its globals
    // already there.
    if (created &&
        lua_dobuffer(L, reinterpret_cast<const char*>(qvr_particles_lua), qvr_particles_lua_size, "particles.lua") != 0)
        DebugLog("TLuaParticleSystem: the particle library did not run");
    lua_settop(L, top);

    // Has to be zeroed before the init string runs, so that attributes allocated by that string
    // start at offset 0. RunStream copies the renderer's defaults to the start of each record.
    mStride = 0;
    const TString init = mRenderer->GetInitString();
    lua_dobuffer(L, init.CStr(), static_cast<size_t>(init.Length()),
                 "TLuaParticleSystem ParticleRenderer init string");
    lua_settop(L, top);
}

// The globals are bound to this object, so in a shared state they belong to whichever system bound
// them last. Update therefore binds again the two it needs before running the script.
void TLuaParticleSystem::BindSystem(lua_State* L) {
    TLuaBindings& b = *mBindings;
    b.Global(L, "SetRendererOption1", this, &TLuaParticleSystem::SetRendererOption1);
    b.Global(L, "SetRendererOption2", this, &TLuaParticleSystem::SetRendererOption2);
    b.Global(L, "SetRendererOption3", this, &TLuaParticleSystem::SetRendererOption3);
    b.Global(L, "SetRendererOption4", this, &TLuaParticleSystem::SetRendererOption4);
    b.Global(L, "SetNumParticles", this, &TLuaParticleSystem::SetNumParticles);
    b.Global(L, "_SetTexture", this, &TLuaParticleSystem::SetTextureByName);
    b.Global(L, "CreateParticles", this, &TLuaParticleSystem::CreateParticles);
    b.Global(L, "Allocate", this, &TLuaParticleSystem::Allocate);
    b.Global(L, "CompileParam", this, &TLuaParticleSystem::CompileParam);
    b.Global(L, "GetParticleMemberParts", this, &TLuaParticleSystem::GetParticleMemberParts);
    b.Global(L, "GetParticleCount", this, &TLuaParticleSystem::GetParticleCountForScript);
    b.Global(L, "AccumulateInitStream", this, &TLuaParticleSystem::AccumulateInitStream);
    b.Global(L, "AccumulateAnimStream", this, &TLuaParticleSystem::AccumulateAnimStream);
    b.Global(L, "Done", this, &TLuaParticleSystem::SetDone);
}

// A name containing ".lua" is treated as a file; any other text is itself run as Lua code. A file
// that is missing or does not compile gives false and leaves mDone as it was.
bool TLuaParticleSystem::Load(const TString& name) {
    mSpawnAccumulator = 0;
    lua_State* L = mScript->GetState();
    if (name.Find(".lua") < 0) {
        mScript->DoLuaString(name);
    } else {
        if (!TFile::Exists(name)) return false;
        const int slash = name.Find('/', TString::kBackwards);
        // Keeps the slash: "fx/fire/a.lua" gives "fx/fire/", and a name without a slash gives an
        // empty folder. SetTextureByName later puts this in front of texture names.
        mScriptFolder = slash >= 0 ? name.Substr(0, slash + 1) : TString();
        TString error;
        mScriptCode = TScriptCode::Get(name, mScriptFolder + "?;assets/?;assets/fx/?", &error);
        if (!mScriptCode) {
            Alert(error);
            return false;
        }
        const int top = lua_gettop(L);
        const TString bytes = mScriptCode->GetCode();
        // The leading "@" tells Lua that the chunk name is a file name, which it then shows in
        // error messages.
        const TString chunkName = TString("@") + name;
        if (luaL_loadbuffer(L, bytes.CStr(), static_cast<size_t>(mScriptCode->GetSize()), chunkName.CStr()) != 0) {
            // The error text sits on the Lua stack, so it is reported before the stack is cut
            // back.
            Alert(lua_tostring(L, -1));
            lua_settop(L, top);
            return false;
        }
        mScript->RunFunction(0, 0);
        lua_settop(L, top);
    }
    if (mUsesSharedScript) {
        // The next script loaded into the shared state may define its own Update, so this one is
        // saved under the system's number, where Update(ms) looks for it.
        RawGetGlobal(L, "Update");
        RawSetGlobal(L, TString::Format("Update%d", mSharedIndex).CStr());
    }
    mDone = false;
    return true;
}

// Runs the script first and animates afterwards, so particles spawned by the script in this call
// also get their first animation step in it. The script receives seconds: 16 ms arrives as 0.016.
void TLuaParticleSystem::Update(int32_t ms) {
    lua_State* L = mScript->GetState();
    const int top = lua_gettop(L);
    if (mUsesSharedScript) {
        mBindings->Global(L, "CreateParticles", this, &TLuaParticleSystem::CreateParticles);
        mBindings->Global(L, "Done", this, &TLuaParticleSystem::SetDone);
        RawGetGlobal(L, TString::Format("Update%d", mSharedIndex).CStr());
    } else {
        RawGetGlobal(L, "Update");
    }
    lua_pushnumber(L, ms / 1000.0);
    mScript->RunFunction(1, 0);
    lua_settop(L, top);
    Animate(ms);
}

// With spawning set, takes free slots and runs the stream on each new record; otherwise runs it on
// every live particle and kills those it reports dead. Does nothing if no view can be built from
// the attribute sizes.
void TLuaParticleSystem::RunStream(const std::vector<TParticleInstruction>& stream, TParticleProgram& program,
                                   uint32_t elapsedMs, bool spawning) {
    TParticleView view;
    if (!BuildParticleView(view, mAttributeSizes, mCollection->GetRecordFloats())) return;
    view.elapsedMs = elapsedMs;
    TParticleScratch scratch;
    TParticleContext ctx;
    ctx.stack = &scratch.regs;
    ctx.registered = mRegistered.data();
    ctx.registeredCount = static_cast<int>(mRegistered.size());

    // Run takes only a record, so the view, with its elapsed time, reaches the program through
    // this call; elapsedMs must be set before it.
    const bool compiled = program.Prepare(stream, mStreamVersion, view);
    TParticleCollection& c = *mCollection;
    if (spawning) {
        const int floats = c.GetRecordFloats();
        int defaults = mRenderer->GetDefaultCount();
        // Keeps the copy below inside the record. With 10 floats and 6 defaults, 6 are copied and
        // the other 4 stay zero from the memset.
        if (defaults > floats) defaults = floats;
        if (defaults < 0) defaults = 0;
        // Any positive fraction yields a whole particle and the debt carries over. Adding 0.4 per
        // call spawns one and leaves -0.6, then reaches -0.2 with none, then 0.2, which spawns
        // again.
        while (mSpawnAccumulator > 0) {
            mSpawnAccumulator -= 1;
            const int slot = c.TakeFree();
            if (slot == TParticleCollection::kNone) break;
            float* record = c.Record(slot);
            std::memset(record, 0, sizeof(float) * static_cast<size_t>(floats));
            if (defaults > 0) std::memcpy(record, mRenderer->GetDefaults(), sizeof(float) * static_cast<size_t>(defaults));
            if (compiled) {
                program.Run(record);
            } else {
                view.data = record;
                view.alive = true;
                RunParticleStream(stream, view, ctx);
            }
            c.AddLive(slot);  // new particles stay whatever the stream says
        }
        return;
    }
    if (compiled) {
        for (int i = c.FirstLive(); i != TParticleCollection::kNone;) {
            // Read before the particle runs, because Kill takes slot i off the live list.
            const int next = c.NextLive(i);
            if (!program.Run(c.Record(i))) c.Kill(i);
            i = next;
        }
        return;
    }
    for (int i = c.FirstLive(); i != TParticleCollection::kNone;) {
        const int next = c.NextLive(i);
        view.data = c.Record(i);
        // Reset for each particle, since the stream clears it to report a death and the view is
        // reused.
        view.alive = true;
        RunParticleStream(stream, view, ctx);
        if (!view.alive) c.Kill(i);
        i = next;
    }
}

void TLuaParticleSystem::Animate(int32_t ms) {
    if (mCollection->GetCount() == 0) return;
    RunStream(mAnimStream, *mAnimProgram, static_cast<uint32_t>(ms), false);
}

// Adds to the running total rather than spawning n directly, so fractional amounts build up across
// calls. New particles run the init stream with an elapsed time of 0.
void TLuaParticleSystem::CreateParticles(float n) {
    if (mCollection->GetCapacity() == 0) return;
    // A rate that is not a number would stop spawning for good.
    if (std::isnan(n)) return;
    mSpawnAccumulator += n;
    RunStream(mInitStream, *mInitProgram, 0, true);
}

void TLuaParticleSystem::Draw(const TVec3& origin) {
    if (mCollection->GetCount() > 0) mRenderer->Render(&origin, mDrawAlpha, *mCollection, mCollection->GetCapacity());
}

bool TLuaParticleSystem::IsInitStreamCompiled() const { return mInitProgram->IsCompiled(); }
bool TLuaParticleSystem::IsAnimStreamCompiled() const { return mAnimProgram->IsCompiled(); }

unsigned TLuaParticleSystem::GetParticleCount() const { return static_cast<unsigned>(mCollection->GetCount()); }

// Gives the function a negative number, -1 for the first and -2 for the second, so it cannot clash
// with attribute offsets, which start at 0. The result 0 means no functor was passed. Only the raw
// pointer is stored, and Reset just clears the list, so the functor has to stay alive while
// streams use it.
int32_t TLuaParticleSystem::RegisterFunction(const TString& name, TParticleFunction* functor) {
    if (!functor) return 0;
    mRegistered.push_back(functor);
    const int k = static_cast<int>(mRegistered.size());
    lua_State* L = mScript->GetState();
    PushMemberHandle(L, -k, functor->GetResultSize(0, nullptr));
    RawSetGlobal(L, name.CStr());
    functor->SetName(name);
    return -k;
}

// Packs base and size into one handle and leaves it on the stack as a boxed userdata. A full
// userdata can carry a metatable, here the table Reset creates as ParticleMemberMT.
void TLuaParticleSystem::PushMemberHandle(lua_State* L, int base, int size) {
    const uint32_t handle = FGetParticleParam::MakeHandle(base, size);
    lua_boxpointer(L, reinterpret_cast<void*>(static_cast<uintptr_t>(handle)));
    RawGetGlobal(L, "ParticleMemberMT");
    lua_setmetatable(L, -2);
}

// Prefers the script's _ALERT function and falls back to the debug log. The call is protected and
// its error is discarded with the stack reset, so a failing handler cannot raise a further error
// here.
void TLuaParticleSystem::Alert(const TString& message) {
    lua_State* L = mScript->GetState();
    const int top = lua_gettop(L);
    RawGetGlobal(L, "_ALERT");
    if (lua_isfunction(L, -1)) {
        PushLuaString(L, message);
        lua_pcall(L, 1, 0, 0);
    } else {
        DebugLog("Lua error: %s", message.CStr());
    }
    lua_settop(L, top);
}

// ---- bindings

void TLuaParticleSystem::SetRendererOption1(TString name, float a) {
    const float v[1] = {a};
    mRenderer->SetOption(name, v);
}
void TLuaParticleSystem::SetRendererOption2(TString name, float a, float b) {
    const float v[2] = {a, b};
    mRenderer->SetOption(name, v);
}
void TLuaParticleSystem::SetRendererOption3(TString name, float a, float b, float c) {
    const float v[3] = {a, b, c};
    mRenderer->SetOption(name, v);
}
void TLuaParticleSystem::SetRendererOption4(TString name, float a, float b, float c, float d) {
    const float v[4] = {a, b, c, d};
    mRenderer->SetOption(name, v);
}

// Clamps the count to 0 through kMaxParticles and replaces the buffer, discarding current
// particles. The size uses the present stride, so 100 particles of 14 floats take 1400 floats, and
// attributes allocated later would not be in it.
void TLuaParticleSystem::SetNumParticles(double requested) {
    int n = LuaNumberToInt(requested);
    if (n < 0) n = 0;
    if (n > kMaxParticles) {
        DebugLog("SetNumParticles: %d particles are more than the %d a system holds", n, kMaxParticles);
        n = kMaxParticles;
    }
    // Emptied before the buffer it points into is released.
    mCollection->Clear();
    FreeParticleBuffer();
    const size_t floats = static_cast<size_t>(n) * mStride;
    if (floats > 0) {
        mParticleBuffer.reset(new (std::nothrow) float[floats]);
        if (!mParticleBuffer) {
            DebugLog("SetNumParticles: no memory for %d particles", n);
            return;
        }
    }
    mCollection->Reserve(n, mStride, mParticleBuffer.get());
}

// Tries the name as given, then the script's folder with automatic loading on. If neither gives a
// texture, the renderer keeps the one it has.
void TLuaParticleSystem::SetTextureByName(TString name) {
    TAssetMap map;
    map.AddAsset(name);
    std::shared_ptr<TTexture> texture;
    if (map.HasAsset(name)) texture = map.GetTexture(name);
    if (!texture) {
        map.SetAutoLoad(true);
        texture = map.GetTexture(mScriptFolder + name);
    }
    if (texture) mRenderer->SetTexture(texture);
}

// Reserves n floats in each record and returns a handle to them. At stride 12, asking for 4 gives
// a handle with base 12 and moves the stride to 16. A request that would pass 255, such as 6 more
// at 250, returns no value, and the stride has to fit in a uint8_t.
int TLuaParticleSystem::Allocate(lua_State* L) {
    const int n = LuaNumberToInt(lua_tonumber(L, 1)) & 0xFF;
    if (mAttributeSizes.size() >= TParticleRegisters::kMaxSlots || mStride + n > 255) {
        DebugLog("Allocate: a particle holds at most 255 floats in 255 attributes (asked %d more after %d)", n,
                 int(mStride));
        return 0;
    }
    PushMemberHandle(L, mStride, n);
    mStride = static_cast<uint8_t>(mStride + n);
    mAttributeSizes.push_back(static_cast<uint8_t>(n));
    return 1;
}

int TLuaParticleSystem::GetParticleMemberParts(lua_State* L) {
    if (lua_type(L, 1) != LUA_TUSERDATA) return 0;
    const auto handle = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(lua_touserdata(L, 1)));
    lua_pushnumber(L, FGetParticleParam::HandleBase(handle));
    lua_pushnumber(L, FGetParticleParam::HandleSize(handle));
    return 2;
}

// Appends, so several compiled expressions run in the order they were accumulated. Emptying
// mPending keeps them from also landing in the next stream.
void TLuaParticleSystem::AccumulateInitStream() {
    mInitStream.insert(mInitStream.end(), mPending.begin(), mPending.end());
    mPending.clear();
    ++mStreamVersion;
}

void TLuaParticleSystem::AccumulateAnimStream() {
    mAnimStream.insert(mAnimStream.end(), mPending.begin(), mPending.end());
    mPending.clear();
    ++mStreamVersion;
}

std::shared_ptr<TParticleFunction> TLuaParticleSystem::CreateFunctor(const TString& name) {
    const auto it = mOperators.find(name);
    if (it != mOperators.end()) return std::shared_ptr<TParticleFunction>(it->second());
    // Through the API: the name is the script's text and must not become code.
    Alert(TString::Format("Type not found: %s", name.CStr()));
    return nullptr;
}

// Compiles one script value to the end of mPending and returns how many floats it yields.
// Arguments are emitted before their operator, so they are on the stack when it runs. Values that
// cannot be compiled, such as nil or a string, return 0 and emit nothing.
int TLuaParticleSystem::CompileParam(lua_State* L) {
    // Drops extra arguments and pads a missing one with nil, so the fixed stack indices used below
    // hold.
    lua_settop(L, 1);
    const int type = lua_type(L, 1);
    if (type == LUA_TNUMBER) {
        const float v = static_cast<float>(lua_tonumber(L, 1));
        mPending.push_back({std::make_shared<FPush<1>>(&v), 0, {}, 0});
        lua_pushnumber(L, 1);
        return 1;
    }
    if (type == LUA_TUSERDATA) {
        const auto handle = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(lua_touserdata(L, 1)));
        mPending.push_back({std::make_shared<FGetParticleParam>(handle), 0, {}, 0});
        lua_pushnumber(L, FGetParticleParam::HandleSize(handle));
        return 1;
    }
    if (type != LUA_TTABLE) {
        lua_pushnumber(L, 0);
        return 1;
    }

    const int n = lua_getn(L, 1);
    bool numeric = true;
    for (int i = 1; i <= n && numeric; ++i) {
        lua_rawgeti(L, 1, i);
        numeric = lua_isnumber(L, -1) != 0;
        lua_pop(L, 1);
    }
    lua_pushliteral(L, "cmd");
    lua_rawget(L, 1);  // 2: cmd
    // A plain table of 2 to 4 numbers becomes a single push: {1, 2, 3} emits one FPush<3> and
    // returns 3. An empty table also counts as numeric and leaves through the size check.
    if (lua_isnil(L, 2) && numeric) {
        if (n < 2 || n > 4) return 0;
        float v[4];
        for (int i = 0; i < n; ++i) {
            lua_rawgeti(L, 1, i + 1);
            v[i] = static_cast<float>(lua_tonumber(L, -1));
            lua_pop(L, 1);
        }
        std::shared_ptr<TParticleFunction> push;
        if (n == 2) push = std::make_shared<FPush<2>>(v);
        else if (n == 3) push = std::make_shared<FPush<3>>(v);
        else push = std::make_shared<FPush<4>>(v);
        mPending.push_back({push, 0, {}, 0});
        lua_pushnumber(L, n);
        return 1;
    }

    TString name;
    const char* cmd = lua_type(L, 2) == LUA_TSTRING || lua_type(L, 2) == LUA_TNUMBER ? lua_tostring(L, 2) : nullptr;
    if (cmd && *cmd) {
        name = cmd;
        lua_pushliteral(L, "params");
        lua_rawget(L, 1);  // 3: the argument list
    } else {
        // A table without a usable cmd that mixes in other values is treated as a vector
        // constructor, with the table itself as its argument list.
        name = "fVec";
        lua_pushvalue(L, 1);
    }

    // Set before the arguments are compiled. If mPending holds 4 instructions and the arguments
    // add 3, an unknown operator brings it back to 4.
    PendingMark mark(mPending);
    int count = 0;
    uint8_t sizes[TParticleRegisters::kMaxSlots] = {};
    if (lua_istable(L, 3)) {
        count = lua_getn(L, 3);
        // The sizes array has kMaxSlots entries, so a longer list is turned away before anything
        // is written to it.
        if (count > TParticleRegisters::kMaxSlots) {
            DebugLog("CompileParam: %s has %d arguments, more than %d", name.CStr(), count,
                     TParticleRegisters::kMaxSlots);
            lua_pushnumber(L, 0);
            return 1;
        }
        RawGetGlobal(L, "CompileParameters");
        lua_pushvalue(L, 3);
        lua_call(L, 1, 1);  // 4: the argument sizes
        const bool sized = lua_istable(L, 4);
        for (int i = 0; i < count && sized; ++i) {
            lua_rawgeti(L, 4, i + 1);
            sizes[i] = static_cast<uint8_t>(LuaNumberToInt(lua_tonumber(L, -1)) & 0xFF);
            lua_pop(L, 1);
        }
    }

    std::shared_ptr<TParticleFunction> functor = CreateFunctor(name);
    if (!functor) {
        // The node yields nothing; its arguments go too.
        lua_pushnumber(L, 0);
        return 1;
    }
    TParticleInstruction in;
    in.functor = functor;
    in.argCount = static_cast<uint8_t>(count);
    // Up to three argument sizes fit in the instruction itself. Longer lists go to the shared
    // pool: with the pool index at 0, five arguments store poolIndex 0 and move the index to 5.
    if (count <= 3) {
        std::memcpy(in.sizes, sizes, static_cast<size_t>(count));
    } else {
        in.poolIndex = mSizePoolIndex;
        std::memcpy(mSizePool + mSizePoolIndex, sizes, static_cast<size_t>(count));
        mSizePoolIndex = static_cast<uint8_t>(mSizePoolIndex + count);
    }
    mPending.push_back(in);
    // From here the arguments and their operator stay together in mPending.
    mark.Keep();
    lua_pushnumber(L, functor->GetResultSize(static_cast<uint8_t>(count), sizes));
    return 1;
}
