#include "game/core/activities/ActivityManager.h"

#include <algorithm>
#include <memory>

#include "game/core/activities/ActivityFactory.h"
#include "game/core/activities/BaseActivity.h"
#include "game/core/scripting/GuiScript.h"
#include "game/core/scripting/ScriptHelpers.h"
#include "game/core/tweening/ScriptTables.h"
#include "script/TLuaObjectWrapper.h"
#include "script/TScript.h"

namespace QVR::Core {

using Tweening::ForEachSubTable;
using Tweening::TruncateToInt;

ActivityManager::ActivityManager() { LoadDescriptions(kDescriptionsFile); }

ActivityManager::~ActivityManager() {
    // The overlay and the front activities lean on those behind them: they go first.
    BaseActivity* overlay = mOverlay;
    mOverlay = nullptr;
    delete overlay;
    while (!mRunning.empty()) {
        BaseActivity* activity = mRunning.front();
        mRunning.pop_front();
        mRecords.erase(activity);
        delete activity;
    }
}

// ---- descriptions

void ActivityManager::LoadDescriptions(const TString& file) {
    TScript* script = GetGuiScript();
    if (!script) return;
    script->RunScript(file);
    if (std::unique_ptr<TLuaTable> levels{script->GetGlobalTable("levels")}) ReadLevels(*levels);
    if (std::unique_ptr<TLuaTable> minigames{script->GetGlobalTable("minigames")})
        ReadOtherActivities(*minigames, true);
    if (std::unique_ptr<TLuaTable> activities{script->GetGlobalTable("activities")})
        ReadOtherActivities(*activities, false);
}

void ActivityManager::ReadLevels(TLuaTable& table) {
    ForEachSubTable(table, [this](TLuaTable& entry) {
        ActivityDescription d;
        d.script = entry.GetString("script");
        d.readableKey = entry.GetString("readableKey");
        d.factoryName = "BaseLevel";
        d.levelIndex = static_cast<int32_t>(mDescriptions.size());
        d.propsTable = entry.GetString("propsTable");
        d.introductionStory = entry.GetString("introductionStory");
        d.startingMiniGame = entry.GetString("startingMiniGame");
        d.colorSwatch = static_cast<int16_t>(TruncateToInt(entry.GetNumber("colorSwatch", -1.0)));
        d.dressDetail = static_cast<int16_t>(TruncateToInt(entry.GetNumber("dressDetail", -1.0)));
        // A repeated key keeps the first description but is listed again.
        mLevelKeys.push_back(d.readableKey);
        mDescriptions.emplace(d.readableKey, d);
    });
}

void ActivityManager::ReadOtherActivities(TLuaTable& table, bool listAsMinigame) {
    ForEachSubTable(table, [this, listAsMinigame](TLuaTable& entry) {
        ActivityDescription d;
        d.factoryName = entry.GetString("factoryName");
        d.script = entry.GetString("script");
        d.propsTable = entry.GetString("propsTable");
        d.readableKey = d.factoryName;
        if (listAsMinigame) mMinigameNames.push_back(d.factoryName);
        mDescriptions.emplace(d.readableKey, d);
    });
}

const ActivityDescription* ActivityManager::FindDescription(const TString& name) const {
    auto it = mDescriptions.find(name);
    return it == mDescriptions.end() ? nullptr : &it->second;
}

TString ActivityManager::GetLevelKey(int index) const {
    return index >= 0 && index < GetLevelKeyCount() ? mLevelKeys[static_cast<size_t>(index)] : TString();
}

bool ActivityManager::GetNextLevelKey(const TString& key, TString* next) const {
    for (size_t i = 0; i + 1 < mLevelKeys.size(); ++i) {
        if (mLevelKeys[i] == key) {
            if (next) *next = mLevelKeys[i + 1];
            return true;
        }
    }
    return false;
}

TString ActivityManager::GetMinigameName(int index) const {
    return index >= 0 && index < GetMinigameCount() ? mMinigameNames[static_cast<size_t>(index)] : TString();
}

int ActivityManager::GetMinigameIndex(const TString& name) const {
    auto it = std::find(mMinigameNames.begin(), mMinigameNames.end(), name);
    return it == mMinigameNames.end() ? kNoMinigame : static_cast<int>(it - mMinigameNames.begin());
}

TLuaTable* ActivityManager::FindInitTable(const TString& name) {
    TScript* script = GetGuiScript();
    if (!script) return nullptr;
    script->RunScript(kInitializationFile);
    // The global of exactly that name, read raw as a walk of the globals finds it.
    lua_State* L = script->GetState();
    LuaStackGuard guard(L);
    lua_pushlstring(L, name.CStr(), static_cast<size_t>(name.Length()));
    lua_rawget(L, LUA_GLOBALSINDEX);
    if (!lua_istable(L, -1)) return nullptr;
    return new TLuaTable(L);
}

// ---- running list

void ActivityManager::StartActivity(const TString& name, int sublevel, TAssetMap* assets) {
    const ActivityDescription* description = FindDescription(name);
    if (!description) return;
    BaseActivity* activity = ActivityFactory::Instance().Create(description->factoryName);
    if (!activity) return;

    activity->SetAssetMap(assets);
    activity->SetScript(description->script, sublevel);
    mRecords[activity] = RunningActivity{description->levelIndex, sublevel, name};

    if (!description->propsTable.IsEmpty()) {
        std::unique_ptr<TLuaTable> table(FindInitTable(description->propsTable));
        if (table) {
            const TString subName = TString::Format("sub%i", sublevel + 1);
            std::unique_ptr<TLuaTable> sub(GetSubTable(table.get(), subName.CStr()));
            activity->ReadLevelTable(table.get(), sub.get(), sublevel);
        }
    }
    PushActivity(activity);
}

void ActivityManager::PushActivity(BaseActivity* activity) {
    if (!activity) return;
    mRunning.push_front(activity);
    activity->Start();
}

void ActivityManager::PopActivity() {
    if (mRunning.empty()) return;
    BaseActivity* activity = mRunning.front();
    mRunning.pop_front();
    activity->Exit();
    mRecords.erase(activity);
    delete activity;
}

void ActivityManager::PopAllActivities() {
    while (GetCurrentActivity()) PopActivity();
}

bool ActivityManager::GetActivityInfo(const BaseActivity* activity, TString* name, int* levelIndex,
                                      int* sublevel) const {
    auto it = mRecords.find(activity);
    if (it == mRecords.end()) return false;
    if (name) *name = it->second.name;
    if (levelIndex) *levelIndex = it->second.levelIndex;
    if (sublevel) *sublevel = it->second.sublevel;
    return true;
}

// ---- overlay

bool ActivityManager::SetOverlayActivity(BaseActivity* activity) {
    if (!activity) return false;
    if (mOverlay) {
        delete activity;
        return false;
    }
    mOverlay = activity;
    activity->Start();
    return true;
}

void ActivityManager::EndOverlayActivity() {
    BaseActivity* overlay = mOverlay;
    if (!overlay) return;
    overlay->Exit();
    mOverlay = nullptr;
    delete overlay;
}

}  // namespace QVR::Core
