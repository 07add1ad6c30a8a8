/*
 * Drives a sprite's frames with Lua code. Play builds the root script on first use, then resumes
 * the named function in a new coroutine; the library's frame functions end in WaitLuaNextFrame,
 * which schedules the next resume and yields. SetCurrentFrame stores the frame number, and
 * drawing, hit testing and bounds hand it to the texture again before they use it. Every stretch
 * of animation code raises a shared counter, and scripts taken out of service are deleted only
 * when it is back at zero. StopAnimation must run before the root script is dropped, because it
 * still needs that state.
 */
#include "graphics/TAnimatedSprite.h"

#include <vector>

#include "base/DebugLog.h"
#include "base/TPlatform.h"
#include "graphics/TAnimatedTexture.h"
#include "lua/lauxlib.h"
#include "script/TLuaBinding.h"
#include "script/TLuaObjectWrapper.h"
#include "script/TScript.h"

bool LuaCanYield(const lua_State* L);  // LuaCallState.cpp

namespace {

// Frame lists count from 1, so frames subtracts 1 before calling SetCurrentFrame. Fades advance
// only inside frames, one step per frame shown: fadeout(4) at alpha 1 sets a step of -0.25, and
// the next four frames get 0.75, 0.5, 0.25 and 0. The frame delay is a local shared by delay,
// showFrame and frames, so scripts can change it only through delay.
const char kLibrary[] =
    "local frameDelay = 16\n"
    "alpha = 1\n"
    "alphadelta = 0\n"
    "alphacount = 0\n"
    "function delay(ms) frameDelay = ms end\n"
    "function pause(ms) WaitLuaNextFrame(ms) end\n"
    "function showFrame() WaitLuaNextFrame(frameDelay) end\n"
    "function fadeout(n) alphadelta = -alpha / n; alphacount = n end\n"
    "function fadein(n) alphadelta = (1 - alpha) / n; alphacount = n end\n"
    "function setAlpha(a) alpha = a; SetAlpha(a) end\n"
    "function frames(list)\n"
    "  count = table.getn(list)\n"
    "  for i = 1, count do\n"
    "    frame = list[i]\n"
    "    if alphacount ~= 0 then\n"
    "      alpha = alpha + alphadelta\n"
    "      SetAlpha(alpha)\n"
    "      alphacount = alphacount - 1\n"
    "      if alphacount == 0 then alphadelta = 0 end\n"
    "    end\n"
    "    SetCurrentFrame(frame - 1)\n"
    "    WaitLuaNextFrame(frameDelay)\n"
    "  end\n"
    "end\n"
    "function loop(n, list) for i = 1, n do frames(list) end end\n"
    "function run(t)\n"
    "  local name = t[1]\n"
    "  local image = t.image or ''\n"
    "  local mask = t.mask or ''\n"
    "  local anim = t.anim or 'DoAnim'\n"
    "  if Load(name, image, mask) then\n"
    "    local f = loadstring(GetScript() .. '; ' .. anim .. '()')\n"
    "    if f then f() end\n"
    "  end\n"
    "end\n"
    "function die() Die() end\n"
    "function halt() Pause(true, -1) end\n"
    "function isPlaying(depth) return IsPlaying(depth or -1) end\n"
    "function endReferences() end\n"
    "function stop(depth) Pause(true, depth or -1) end\n"
    "function random(a, b) return Random(a, b) end\n";

// Animation code of any sprite is running: retired scripts wait.
int gRunning = 0;

// Scopes nest, for instance when one sprite's script plays another sprite, so this is a count and
// not a flag. A copy would lower the count twice, hence no copying.
class RunningScope {
public:
    RunningScope() { ++gRunning; }
    ~RunningScope() { --gRunning; }
    RunningScope(const RunningScope&) = delete;
    RunningScope& operator=(const RunningScope&) = delete;
};

// Scripts and coroutines taken out of service. They are deleted only while
// no animation code runs (a script may retire itself, or destroy its
// sprite), coroutines before the states they live in.
class Graveyard {
public:
    // Runs at program exit. The count is forced to zero because Sweep would otherwise return early
    // and leave the scripts undeleted.
    ~Graveyard() {
        gRunning = 0;
        Sweep();
    }
    // Takes ownership: the script must already be stopped and off the task list, as Retire sees
    // to.
    void Add(TScript* script, bool root) { mRetired.push_back({script, root}); }
    void Sweep() {
        if (gRunning > 0 || mRetired.empty()) return;
        // The list is swapped out first, so a script retired during these deletions lands in the
        // emptied member and waits for the next sweep instead of changing the vector being walked.
        std::vector<Retired> list;
        list.swap(mRetired);
        for (const Retired& r : list)
            if (!r.root) delete r.script;
        for (const Retired& r : list)
            if (r.root) delete r.script;
    }

private:
    struct Retired {
        TScript* script;
        bool root;
    };
    std::vector<Retired> mRetired;
};

Graveyard& Retired() {
    static Graveyard graveyard;
    return graveyard;
}

// Without a platform the task is not queued, so nothing resumes it later.
void AddTask(TTask* task) {
    if (TPlatform* platform = TPlatform::GetInstance()) platform->AddTask(task);
}

// Takes a script off the task list and out of service.
void Retire(TScript* script, bool root) {
    if (!script) return;
    // Removed from the task list at once, although deletion may come much later, so the platform
    // cannot run a retired script.
    if (TPlatform* platform = TPlatform::GetInstance()) platform->RemoveTask(script);
    script->Stop();
    Retired().Add(script, root);
}

// The coroutine of an animation: a script on a thread of the sprite's
// state whose resumes count as running animation code.
class AnimationCoroutine final : public TScript {
public:
    // The thread has to exist before the object, because the TScript base is constructed from the
    // thread's state. The new object owns the thread.
    static AnimationCoroutine* Create(TScript& root) {
        auto* thread = new TLuaThread(root.GetState());
        return new AnimationCoroutine(thread);
    }
    ~AnimationCoroutine() override { delete mThread; }
    // Covers resumes that come through the task list; Play resumes directly and opens a scope of
    // its own.
    bool Body() override {
        RunningScope running;
        return TScript::Body();
    }

private:
    explicit AnimationCoroutine(TLuaThread* thread) : TScript(thread->GetState()), mThread(thread) {}
    TLuaThread* mThread;
};

}  // namespace

// The function's own address serves as the identifier, unique to the class without any registry.
TClassId TAnimatedSprite::ClassId() { return reinterpret_cast<TClassId>(&TAnimatedSprite::ClassId); }

const char* TAnimatedSprite::LibraryText() { return kLibrary; }

TAnimatedSprite::TAnimatedSprite(int layer) : TSprite(layer), mBindings(std::make_unique<TLuaBindings>()) {}

// If the sprite is destroyed by its own script, the count is above zero, Sweep does nothing and
// the scripts outlive the sprite. Revoking the bindings covers that case.
TAnimatedSprite::~TAnimatedSprite() {
    Die();
    Retired().Sweep();
    mBindings->Revoke();
}

// Uses new directly because std::make_shared cannot reach the protected constructor.
std::shared_ptr<TAnimatedSprite> TAnimatedSprite::Create(int layer) {
    return std::shared_ptr<TAnimatedSprite>(new TAnimatedSprite(layer));
}

void TAnimatedSprite::CreateScript() {
    StopAnimation();
    Retire(mScript, true);
    mScript = nullptr;
    Retired().Sweep();

    mScript = new TScript();
    mScript->SetClock(mClock);
    AddTask(mScript);
    // Keeps the new script alive while its own code runs, even if that code calls Die.
    RunningScope running;
    lua_State* L = mScript->GetState();
    // The library may run before the globals are bound: its top level only sets variables and
    // defines functions, and the bound names are looked up when those functions are called. The
    // size leaves out the terminating zero.
    lua_dobuffer(L, kLibrary, sizeof(kLibrary) - 1, "ganimationscript");
    BindGlobals();
    if (mAnimatedTexture) {
        const TString folder = mAnimatedTexture->GetFolder();
        // The folder is joined directly to the question mark, so a folder of "fx/" yields "fx/?"
        // and "fx/?.lua".
        SetScriptSearchPath(TString::Format("?;?.lua;scripts/?;scripts/?.lua;%s?;%s?.lua", folder.CStr(), folder.CStr()));
        // The script may load another texture or even die while it runs.
        const TString script = mAnimatedTexture->GetScript();
        // mScript can be null once this returns, so no later step here may use it; Play tests it
        // again.
        mScript->DoLuaString(script);
    }
}

// Apart from SetLayer and RemoveSprite, the library calls each of these by name, so a rename must
// be made in both places.
void TAnimatedSprite::BindGlobals() {
    lua_State* L = mScript->GetState();
    TLuaBindings& b = *mBindings;
    b.Global(L, "SetCurrentFrame", this, &TAnimatedSprite::SetCurrentFrame);
    b.Global(L, "WaitLuaNextFrame", this, &TAnimatedSprite::WaitLuaNextFrame);
    b.Global(L, "Die", this, &TAnimatedSprite::Die);
    b.Global(L, "Pause", this, &TAnimatedSprite::Pause);
    b.Global(L, "IsPlaying", this, &TAnimatedSprite::IsPlaying);
    b.Global(L, "Load", this, &TAnimatedSprite::Load);
    b.Global(L, "GetScript", this, &TAnimatedSprite::GetScript);
    b.Global(L, "SetAlpha", this, &TAnimatedSprite::SetAlpha);
    b.Global(L, "SetLayer", static_cast<TSprite*>(this), &TSprite::SetLayer);
    b.Global(L, "RemoveSprite", this, &TAnimatedSprite::RemoveSprite);
    b.Global(L, "Random", this, &TAnimatedSprite::Random);
}

// Needs a root script, which Play ensures. Any earlier coroutine is retired first, so a sprite has
// at most one in service.
void TAnimatedSprite::StartCoroutine() {
    StopAnimation();
    mCoroutine = AnimationCoroutine::Create(*mScript);
    if (mClock) mCoroutine->SetClock(mClock);
    AddTask(mCoroutine);
}

void TAnimatedSprite::Play(const TString& name) {
    if (!mScript) {
        if (!mAnimatedTexture) return;
        CreateScript();
        if (!mScript) return;  // its texture's script made it die
    }
    StartCoroutine();
    if (name.IsEmpty()) return;
    // The first resume happens here and not through the task list, so the code up to the first
    // wait has run when Play returns. That code may stop or replace the coroutine; the local
    // pointer is used from here on, and the scope keeps its state from being deleted.
    lua_State* co = mCoroutine->GetState();
    RunningScope running;
    LuaSafeGetGlobal(co, name.CStr());
    const int status = lua_resume(co, 0);
    if (status != 0) {
        const char* message = lua_tostring(co, -1);
        DebugLog("TAnimatedSprite::Play: lua_resume error: %s", message ? message : "(no message)");
        // The message belongs to the Lua stack, so it is logged before the stack is cleared.
        lua_settop(co, 0);
    }
}

int TAnimatedSprite::WaitLuaNextFrame(lua_State* L) {
    // Top-level code of the texture's script runs before any coroutine:
    // there is nothing to schedule then.
    if (mCoroutine) {
        // With one argument the coroutine resumes after that many milliseconds. With none it is
        // stopped, and stays so until Pause(false) schedules it or Play starts another.
        if (lua_gettop(L) == 1)
            mCoroutine->Schedule(LuaNumberToInt(lua_tonumber(L, 1)), true, true, false);
        else
            mCoroutine->Stop();
    }
    // Where yielding is impossible the call returns at once with no results and the script simply
    // runs on. Lua requires lua_yield to be the return expression, so the scheduling has to come
    // first.
    if (!LuaCanYield(L)) return 0;
    return lua_yield(L, 0);
}

// Safe to call with no coroutine; it then only sweeps.
void TAnimatedSprite::StopAnimation() {
    Retired().Sweep();
    if (mCoroutine) {
        if (mScript) {
            // The state adopts the coroutine's view of "_G" as its globals.
            lua_State* co = mCoroutine->GetState();
            lua_State* L = mScript->GetState();
            RunningScope running;
            LuaStackGuard coGuard(co);
            LuaStackGuard guard(L);
            // The raw access skips metamethods, so no script code runs during the lookup.
            // lua_xmove can pass the value because both threads belong to the same Lua state.
            lua_pushliteral(co, "_G");
            lua_rawget(co, LUA_GLOBALSINDEX);
            lua_xmove(co, L, 1);
            lua_pushliteral(L, "_tempGlobalEnv");
            // Puts the key below the value, the order lua_rawset expects.
            lua_insert(L, -2);
            lua_rawset(L, LUA_GLOBALSINDEX);
            lua_pushliteral(L, "setfenv");
            lua_rawget(L, LUA_GLOBALSINDEX);
            // Level 0 makes setfenv replace the globals of the calling thread, here the root
            // state, instead of one function's environment.
            lua_pushnumber(L, 0);
            lua_pushliteral(L, "_tempGlobalEnv");
            lua_rawget(L, LUA_GLOBALSINDEX);
            // A "_G" that is no table is refused by setfenv; the globals stay.
            if (lua_pcall(L, 2, 0, 0) != 0) lua_pop(L, 1);
            lua_pushliteral(L, "_tempGlobalEnv");
            lua_pushnil(L);
            lua_rawset(L, LUA_GLOBALSINDEX);
        }
        // Marked as no root, so Sweep deletes it in its first pass, ahead of the state it runs in.
        Retire(mCoroutine, false);
    }
    mCoroutine = nullptr;
}

// The retired scripts are not swept here; they go at the next sweep, such as the one in the
// destructor or in a later StopAnimation.
void TAnimatedSprite::Die() {
    StopAnimation();
    Retire(mScript, true);
    mScript = nullptr;
}

// A depth of 0 affects this sprite alone, 1 adds its children, and a negative depth is passed on
// unchanged and reaches all levels. A sprite without a coroutine ends the walk, so its children
// are not visited. Resuming schedules the coroutine 1 ms ahead, whatever was left of its wait.
void TAnimatedSprite::Pause(bool pause, int depth) {
    if (!mCoroutine) return;
    if (mScript) {
        if (pause) mCoroutine->Stop();
        else mCoroutine->Schedule(1, true, true, false);
    }
    if (depth == 0) return;
    for (const auto& child : GetChildren())
        if (child->IsKindOf(ClassId())) static_cast<TAnimatedSprite*>(child.get())->Pause(pause, depth < 0 ? depth : depth - 1);
}

// One yielded coroutine within the depth is enough; depth counts as in Pause, but a sprite without
// a coroutine still has its children asked.
bool TAnimatedSprite::IsPlaying(int depth) {
    if (mCoroutine && mCoroutine->IsYielded()) return true;
    if (depth == 0) return false;
    for (const auto& child : GetChildren())
        if (child->IsKindOf(ClassId()) &&
            static_cast<TAnimatedSprite*>(child.get())->IsPlaying(depth < 0 ? depth : depth - 1))
            return true;
    return false;
}

// Dead means having no script, so a sprite that never played counts as dead too. Every animated
// sprite within the depth must have none.
bool TAnimatedSprite::IsDead(int depth) {
    if (mScript) return false;
    if (depth == 0) return true;
    for (const auto& child : GetChildren())
        if (child->IsKindOf(ClassId()) &&
            !static_cast<TAnimatedSprite*>(child.get())->IsDead(depth < 0 ? depth : depth - 1))
            return false;
    return true;
}

// The clock is borrowed. A running coroutine switches at once, while the root script gets the
// clock only when CreateScript makes it.
void TAnimatedSprite::SetClock(TClock* clock) {
    mClock = clock;
    if (mCoroutine) mCoroutine->SetClock(clock);
}

void TAnimatedSprite::SetCurrentFrame(int frame) {
    // Values below -1 leave the current frame as it was, while -1 passes both tests and reaches
    // the texture.
    if (frame < -1) return;
    mCurrentFrame = frame;
    if (mAnimatedTexture && frame < mAnimatedTexture->GetFrameCount()) mAnimatedTexture->SetFrame(frame);
}

bool TAnimatedSprite::Load(const TString& name, const TString& image, const TString& mask) {
    // Assigned before the test, so a failed load also drops the previous animated texture. The
    // script already running is not replaced.
    mAnimatedTexture = TAnimatedTexture::Get(name, image, mask);
    return mAnimatedTexture != nullptr;
}

TString TAnimatedSprite::GetScript() { return mAnimatedTexture ? mAnimatedTexture->GetScript() : TString(); }

void TAnimatedSprite::SetAlpha(float alpha) { params.alpha = alpha; }

void TAnimatedSprite::RemoveSprite() {
    // The parent may hold the last reference, so no member may be touched after this call.
    if (TSprite* parent = GetParent()) parent->RemoveChild(this);
}

unsigned TAnimatedSprite::Random(unsigned a, unsigned b) {
    // An empty or reversed range has no remainder to take.
    if (static_cast<int>(b) <= static_cast<int>(a)) return a;
    TPlatform* platform = TPlatform::GetInstance();
    const unsigned r = platform ? platform->Random() : 0u;
    // The upper end is excluded: for 3 and 7 with a random value of 10 the result is 3 + 10 % 4 =
    // 5. Without a platform the result is a.
    return a + r % (b - a);
}

void TAnimatedSprite::SetTexture(const std::shared_ptr<TTexture>& texture) {
    TSprite::SetTexture(texture);
    mAnimatedTexture = TAnimatedTexture::FromAsset(texture.get());
}

// The texture carries the frame being shown, so the sprite's own number is applied again before
// each use.
void TAnimatedSprite::ShowCurrentFrame() {
    if (mAnimatedTexture) mAnimatedTexture->SetFrame(mCurrentFrame);
}

void TAnimatedSprite::Draw(const TDrawParams& parent, int depth) {
    ShowCurrentFrame();
    TSprite::Draw(parent, depth);
}

bool TAnimatedSprite::HitTest(int x, int y, const TDrawParams& parent, int threshold, int depth) {
    ShowCurrentFrame();
    return TSprite::HitTest(x, y, parent, threshold, depth);
}

TRect TAnimatedSprite::GetBounds(const TDrawParams& parent, int depth) {
    ShowCurrentFrame();
    bool registered = false;
    // A registration point already set in the parameters wins; otherwise the current frame's point
    // is lent to the base class for this call.
    if (!(params.flags & TDrawParams::kRegistration) && mAnimatedTexture) {
        registered = true;
        params.flags |= TDrawParams::kRegistration;
        int rx = 0, ry = 0;
        mAnimatedTexture->GetFrameRegistration(mCurrentFrame, &rx, &ry);
        params.offset = TVec2(static_cast<float>(rx), static_cast<float>(ry));
        // Flipping mirrors the point: in a texture 64 wide, an x of 10 becomes 54.
        if (params.flags & TDrawParams::kFlipHorizontal)
            params.offset.x = static_cast<float>(static_cast<int>(mAnimatedTexture->GetWidth()) - rx);
        if (params.flags & TDrawParams::kFlipVertical)
            params.offset.y = static_cast<float>(static_cast<int>(mAnimatedTexture->GetHeight()) - ry);
    }
    const TRect r = TSprite::GetBounds(parent, depth);
    // Left set, the flag would make the next call take this offset for one set from outside and
    // ignore a change of frame.
    if (registered) params.flags &= ~TDrawParams::kRegistration;
    return r;
}
