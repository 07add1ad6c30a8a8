/*
 * Turns a Lua file into a shared asset holding its dumped bytecode. A request by asset kind
 * reaches LoadLuaKind, which strips the options and calls Get; direct callers enter at Get. There
 * the asset manager is asked first, and on a miss a temporary Lua state compiles the file without
 * running it.
 */
#include "script/TScriptCode.h"

#include <string>

#include "lua/lauxlib.h"
#include "script/LuaFileSystem.h"
#include "script/TScript.h"

namespace {

// Lua may deliver the dump in several pieces, so each is appended to the string behind data.
int AppendChunk(lua_State*, const void* p, size_t size, void* data) {
    static_cast<std::string*>(data)->append(static_cast<const char*>(p), size);
    return 1;
}

TString LuaKindKey(const TString& requested, const TString&, const TString&) { return requested; }

// "a.lua?x" loads "a.lua"; the null error pointer drops any compiler message.
std::shared_ptr<TAsset> LoadLuaKind(const TString& nameWithOptions) {
    TString name = nameWithOptions;
    const int q = name.Find('?');
    if (q >= 0) name = name.Substr(0, q);
    return TScriptCode::Get(name, TString(), nullptr);
}

// The comma expression runs the registration during static initialization.
[[maybe_unused]] const bool kKindRegistered = (TScriptCode::RegisterAssetKind(), true);

}  // namespace

// The function's own address serves as the id.
TClassId TScriptCode::ClassId() { return reinterpret_cast<TClassId>(&TScriptCode::ClassId); }

TScriptCode::TScriptCode(const char* bytes, int size) : mCode(bytes, size), mSize(size < 0 ? 0 : size) {}

std::shared_ptr<TScriptCode> TScriptCode::FromAsset(const std::shared_ptr<TAsset>& asset) {
    return AssetCast<TScriptCode>(asset);
}

void TScriptCode::RegisterAssetKind() { TAssetMap::RegisterKind("lua", {&LuaKindKey, &LoadLuaKind}); }

std::shared_ptr<TScriptCode> TScriptCode::Get(const TString& file, const TString& searchPath, TString* error) {
    if (file.IsEmpty()) return {};
    TAssetManager* manager = TAssetManager::GetInstance();
    if (manager) {
        // The lookup uses the file name alone, so searchPath has no effect on a hit.
        if (auto cached = FromAsset(manager->Find(file))) return cached;
    }

    std::shared_ptr<TScriptCode> result;
    lua_State* L = lua_open();
    if (L) {
        SetLuaPathGlobal(L, searchPath.IsEmpty() ? TString("assets/?;../?;?") : searchPath);
        // Through the engine's files, as loadfile and require read: text mode
        // (carriage returns dropped), raw bytes for a compiled chunk.
        UseEngineFilesForScripts();
        const int status = luaL_loadfile(L, file.CStr());
        if (status != 0) {
            if (error) {
                const char* msg = lua_tostring(L, -1);
                *error = msg ? msg : "";
            }
        } else {
            std::string chunk;
            // Nonzero means success here, the reverse of luaL_loadfile's status.
            if (lua_dump(L, &AppendChunk, &chunk) && !chunk.empty())
                result = std::make_shared<TScriptCode>(chunk.data(), static_cast<int>(chunk.size()));
            else if (error)
                *error = "cannot dump the compiled chunk";
        }
        // Closing frees the text msg points to, so *error is filled before this.
        lua_close(L);
    } else if (error) {
        *error = "not enough memory";
    }

    // A failure caches nothing, so the next request compiles again.
    if (manager) manager->Register(file, result);
    return result;
}
