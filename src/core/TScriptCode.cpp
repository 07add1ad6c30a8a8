/*
 * Turns Lua script files into shared code assets once they compile. Get asks the asset manager for
 * a live copy first; otherwise it reads the file, compiles it in a short-lived Lua state and keeps
 * either the dumped chunk or the source text. The "lua" asset kind reaches the same path through a
 * loader that strips options from the name, and it is registered during static initialisation.
 */
#include "core/TScriptCode.h"

#include <string>

#include "core/TFile.h"
#include "core/TScript.h"
#include "lua/lauxlib.h"

namespace {

// True means that the file could be opened, even if it held nothing; a Read result of 0 or less
// ends the loop.
bool ReadWholeFile(const TString& name, std::string* out) {
    TFile file;
    if (!file.Open(name, kFileReadBinary)) return false;
    char buffer[16384];
    for (;;) {
        const int n = file.Read(buffer, static_cast<int>(sizeof buffer));
        if (n <= 0) break;
        out->append(buffer, static_cast<size_t>(n));
    }
    return true;
}

int AppendChunk(lua_State*, const void* p, size_t size, void* data) {
    static_cast<std::string*>(data)->append(static_cast<const char*>(p), size);
    return 1;
}

TString LuaKindKey(const TString& requested, const TString&, const TString&) { return requested; }

std::shared_ptr<TAsset> LoadLuaKind(const TString& nameWithOptions) {
    TString name = nameWithOptions;
    // Options start at the first "?", so "a.lua?x" is loaded and cached as "a.lua".
    const int q = name.Find('?');
    if (q >= 0) name = name.Substr(0, q);
    return TScriptCode::Get(name, TString(), nullptr);
}

[[maybe_unused]] const bool kKindRegistered = (TScriptCode::RegisterAssetKind(), true);

}  // namespace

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
        if (auto cached = FromAsset(manager->Find(file))) return cached;
    }

    std::shared_ptr<TScriptCode> result;
    lua_State* L = lua_open();
    if (L) {
        SetLuaPathGlobal(L, searchPath.IsEmpty() ? TString("assets/?;../?;?") : searchPath);
        std::string source;
        int status;
        if (ReadWholeFile(file, &source)) {
            // The "@" tells Lua that the chunk name is a file name, which error messages then show
            // with the line.
            const TString chunkName = TString("@") + file;
            status = luaL_loadbuffer(L, source.data(), source.size(), chunkName.CStr());
        } else {
            // Pushed where a compile error would leave its message, so the branch below reports
            // both failures alike.
            lua_pushfstring(L, "cannot read %s", file.CStr());
            status = LUA_ERRFILE;
        }
        if (status != 0) {
            if (error) {
                // The text belongs to the Lua state and has to be taken before lua_close frees it.
                const char* msg = lua_tostring(L, -1);
                *error = msg ? msg : "";
            }
        } else {
            std::string chunk;
            // Until chunks can be dumped, the checked source is what loads.
            const std::string& bytes = (lua_dump(L, &AppendChunk, &chunk) && !chunk.empty()) ? chunk : source;
            result = std::make_shared<TScriptCode>(bytes.data(), static_cast<int>(bytes.size()));
        }
        lua_close(L);
    } else if (error) {
        *error = "not enough memory";
    }

    // A failure caches nothing, so the next request compiles again.
    if (manager) manager->Register(file, result);
    return result;
}
