/*
 * Loads an activity's assets one queue entry per animation tick, so that the bar can move between
 * loads. The constructor takes an asset map and publishes the script function; LoadAssetList then
 * runs the list scripts, whose calls append to mQueue, and OnTaskAnimate works through it with
 * mNext as cursor. At the end the window sets mClosedByQueue and pops its modal, and the
 * destructor reads that flag to tell a finished load from a window torn down early. The lists must
 * be queued before the first tick, because an empty queue counts as a finished one.
 */
#include "game/spa/windows/WndLoading.h"

#include "base/DebugLog.h"
#include "fs/TAsset.h"
#include "fs/TFile.h"
#include "game/core/activities/ActivityManager.h"
#include "game/core/activities/BaseMiniGame.h"
#include "game/core/drawing/ProgressBar.h"
#include "game/core/object/BaseGame.h"
#include "game/core/object/SoundGroups.h"
#include "game/core/screens/GameWindowTypes.h"
#include "game/core/scripting/GuiScript.h"
#include "game/core/widgets/WindowHelpers.h"
#include "game/spa/windows/WndGame.h"
#include "graphics/TDrawParams.h"
#include "graphics/TRenderer.h"
#include "gui/TModalWindow.h"
#include "gui/TWindowManager.h"
#include "gui/TWindowStyle.h"
#include "script/TLuaBinding.h"
#include "script/TLuaObjectWrapper.h"
#include "script/TScript.h"
#include "sound/TSound.h"

namespace QVR::Core {

const TWindowClass WndLoading::kClass{&WndLoading::Create};

TWindow* WndLoading::Create() { return new WndLoading(); }

namespace {

const GameWindowClass kBind("WndLoading", &WndLoading::kClass);

constexpr const char* kDefaultSoundGroup = "sfx_type";
// Asset lists nest a few levels; deeper means a table that holds itself.
constexpr int kMaxListDepth = 16;

// A missing file is passed over silently, so a sublevel without a list of its own needs no special
// case.
void RunIfExists(TScript* script, const TString& file) {
    if (script && TFile::Exists(file)) script->RunScript(file);
}

// Searches the whole subtree depth first; the window passed in is not tested itself, only what
// lies below it.
bool HoldsGameWindow(const TWindow* window) {
    for (const TWindow* child : window->GetChildren())
        if (child->IsKindOf(&WndGame::kClass) || HoldsGameWindow(child)) return true;
    return false;
}

// The game window opened: it waits in the top level.
bool GameWindowOnTop() {
    TWindowManager* wm = GetWindowManager();
    const TModalWindow* top = wm ? wm->GetTopModal() : nullptr;
    return top && HoldsGameWindow(top);
}

}  // namespace

WndLoading::WndLoading() : mBar(std::make_unique<ProgressBar>(TString(), ProgressBar::kFromLeft)) {
    mBar->SetMin(0);
    mBindings = std::make_unique<TLuaBindings>();
    if (TScript* script = GetGuiScript()) BindScriptFunctions(script->GetState());
    // Without a game object the map stays null; LoadNext then skips each name, but the queue still
    // runs to its end.
    if (BaseGame* game = BaseGame::Instance()) mAssetMap = game->GetAssetMaps().PushNew();
}

WndLoading::~WndLoading() {
    // The script global points at this object, so it goes before DoModalScript runs more script,
    // which could otherwise call into a window being destroyed.
    mBindings->Revoke();
    // Deleted with its screen (the game quitting mid-load): nothing starts.
    if (!mClosedByQueue) return;
    DoModalScript(kGameWindow);
    BaseGame* game = BaseGame::Instance();
    // A game window whose script failed was told, and its way on taken:
    // nothing is started behind it, and its assets go.
    if (!GameWindowOnTop()) {
        DebugLog("WndLoading: no game window opened; %s does not start", mActivityName.CStr());
        // ReleaseNewest takes no argument, so the check makes sure that the newest map is still
        // this window's and not one pushed later.
        if (game && game->GetAssetMaps().Current() == mAssetMap) game->GetAssetMaps().ReleaseNewest();
        return;
    }
    if (game) {
        ActivityManager& activities = game->GetActivityManager();
        activities.PopAllActivities();
        activities.StartActivity(mActivityName, mSublevel, mAssetMap);
        // The oldest map goes last, when the earlier activities have been popped and the new one
        // has been given its own map.
        game->GetAssetMaps().ReleaseOldest();
        if (mContinue) {
            if (auto* minigame = GameCast<BaseMiniGame>(game->GetCurrentActivity())) minigame->SetContinueToLevel(true);
        }
    }
}

void WndLoading::Init(TWindowStyle& style) {
    TWindow::Init(style);
    StartAnimation(4, true, true, false);
    const TString image = style.GetString("progBarImage", "");
    if (!image.IsEmpty()) mBar->SetTextures(image);
    // The offset shifts x only: progBarX 100 with xOffset 20 puts the bar at x 120.
    mBarXOffset = static_cast<float>(style.GetNumber("xOffset", 0));
    mBar->SetPosition(TVec3(static_cast<float>(style.GetNumber("progBarX", 0)) + mBarXOffset,
                            static_cast<float>(style.GetNumber("progBarY", 0)), 1));
}

void WndLoading::LoadAssetList(const TString& name, int sublevel, bool isLevel) {
    // Stored ahead of the early returns, because the destructor starts the activity by these
    // values even when it has no asset list.
    mActivityName = name;
    mSublevel = sublevel;
    BaseGame* game = BaseGame::Instance();
    const ActivityDescription* description = game ? game->GetActivityManager().FindDescription(name) : nullptr;
    if (!description) return;
    const TString path = description->script;
    // With the script path "level/a" and sublevel 3, the lists are "level/a_asset.lua" and
    // "level/a3_asset.lua". If the first is missing, neither the common list nor the sublevel's is
    // run.
    const TString list = path + "_asset.lua";
    if (!TFile::Exists(list)) return;
    TScript* script = GetGuiScript();
    if (isLevel) RunIfExists(script, kCommonAssets);
    RunIfExists(script, list);
    RunIfExists(script, path + TString::Format("%d", sublevel) + "_asset.lua");
}

void WndLoading::LoadAssetsFromScript(TLuaTable* table) {
    if (!table) return;
    lua_State* L = table->GetState();
    LuaStackGuard guard(L);
    table->Push();
    if (!lua_istable(L, -1)) return;
    lua_pushnil(L);
    while (lua_next(L, -2)) {
        // Only the entries that are tables are lists.
        if (lua_istable(L, -1)) {
            // The key's type is checked first because lua_tostring would turn a numeric key into a
            // string in place, and lua_next could not go on from it.
            const bool sounds = lua_type(L, -2) == LUA_TSTRING && TString(lua_tostring(L, -2)) == TString("sounds");
            if (sounds) {
                TLuaTable entries(L);  // takes the value
                QueueSounds(entries);
                // The value has already left the stack, so the pop below would remove the key that
                // lua_next needs.
                continue;
            }
            QueueNames(L, 1);
        }
        lua_pop(L, 1);
    }
}

// The list on top of the stack, at any depth; the stack is left as it was.
void WndLoading::QueueNames(lua_State* L, int depth) {
    // Counting starts at 1 for a list directly inside the outer table, so sixteen levels are read
    // and the seventeenth is skipped.
    if (depth > kMaxListDepth) {
        DebugLog("LoadAssetsFromScript: asset lists nested deeper than %d levels are skipped", kMaxListDepth);
        return;
    }
    lua_pushnil(L);
    while (lua_next(L, -2)) {
        const int type = lua_type(L, -1);
        if (type == LUA_TTABLE) {
            QueueNames(L, depth + 1);
        } else if (type == LUA_TSTRING || type == LUA_TNUMBER) {
            // Converting the value slot is safe; only the key must stay as is.
            const TString name(lua_tostring(L, -1));
            if (!name.IsEmpty()) mQueue.push_back(name);
        }
        lua_pop(L, 1);
    }
}

void WndLoading::QueueSounds(TLuaTable& sounds) {
    for (int i = 1;; ++i) {
        std::unique_ptr<TLuaTable> entry(sounds.GetTable(i));
        if (!entry) {
            // GetTable gives null for an absent index as well as for a value that is no table.
            // This second look tells them apart, so a plain string at index 2 does not hide the
            // entry at 3.
            if (!sounds.PushField(static_cast<double>(i))) break;
            lua_pop(sounds.GetState(), 1);  // not a sound entry; the list goes on
            continue;
        }
        const TString name = entry->GetString(1.0);
        if (name.IsEmpty()) continue;
        TString group = entry->GetString(2.0);
        if (group.IsEmpty()) group = kDefaultSoundGroup;
        mQueue.push_back(name);
        // Keyed by name: a sound listed twice is queued twice, but the later group replaces the
        // earlier one.
        mSoundGroups[name] = group;
    }
}

TString WndLoading::GetSoundGroup(const TString& name) const {
    const auto it = mSoundGroups.find(name);
    return it == mSoundGroups.end() ? TString() : it->second;
}

bool WndLoading::OnTaskAnimate() {
    if (TWindowManager* wm = GetWindowManager()) wm->Invalidate();
    if (mNext >= mQueue.size()) {
        TWindowManager* wm = GetWindowManager();
        TModalWindow* top = wm ? wm->GetTopModal() : nullptr;
        if (GetParent() && top) {
            // Set before the pop, so that the flag is in place whenever the destructor comes to
            // run.
            mClosedByQueue = true;
            wm->DoPopModal(top->GetName());
            return false;
        }
        // Nothing can close it: it stays, loading nothing more.
        if (!mReportedNoParent) {
            DebugLog("WndLoading: queue done but the window has no parent to close");
            mReportedNoParent = true;
        }
        return true;
    }
    LoadNext();
    ++mNext;
    // The maximum is taken anew on each tick, so names queued after loading began still count:
    // with 8 queued and 2 loaded the bar stands at 2 of 8.
    mBar->SetMax(static_cast<float>(mQueue.size()));
    mBar->SetValue(static_cast<float>(mNext));
    return true;
}

void WndLoading::LoadNext() {
    const TString& name = mQueue[mNext];
    if (!mAssetMap) return;
    if (name.Find(".ogg") >= 0) {
        // A name queued outside a sound list has no group of its own.
        TString group = GetSoundGroup(name);
        if (group.IsEmpty()) group = kDefaultSoundGroup;
        // A sound that cannot be had is left out of the map, and the queue moves on to the next
        // name.
        if (std::shared_ptr<TSound> sound = TSound::Get(name, true, SoundGroups::Instance().GetId(group)))
            mAssetMap->AddAsset(name, sound);
    } else {
        mAssetMap->AddAsset(name);
    }
}

void WndLoading::Draw() {
    TRenderer* renderer = TRenderer::GetInstance();
    if (!renderer->Begin2d()) return;
    mBar->Draw(TDrawParams());
    renderer->End2d();
}

}  // namespace QVR::Core
