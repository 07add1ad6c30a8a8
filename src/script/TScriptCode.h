#pragma once
// A script file compiled once and cached as an asset.
//
// Get compiles the file in a throw-away state and keeps the chunk it dumps;
// later requests find the live entry in the asset manager, so the file is
// compiled again only after every holder let go of it (or after a failed
// compilation, which caches nothing). The bytes load with luaL_loadbuffer.

#include <memory>

#include "fs/TAsset.h"

class TScriptCode : public TAsset {
public:
    TScriptCode(const char* bytes, int size);

    static TClassId ClassId();
    const char* GetClassName() const override { return "TScriptCode"; }
    bool IsKindOf(TClassId id) const override { return id == ClassId() || TAsset::IsKindOf(id); }

    // The compile-once cache. An empty search path means "assets/?;../?;?".
    // Empty on failure, with the compiler's message in *error when given.
    static std::shared_ptr<TScriptCode> Get(const TString& file, const TString& searchPath, TString* error);
    static std::shared_ptr<TScriptCode> FromAsset(const std::shared_ptr<TAsset>& asset);
    // Registers the "lua" kind with the asset maps.
    static void RegisterAssetKind();

    // The chunk bytes (may hold zero bytes: use GetSize, not the length).
    TString GetCode() const { return mCode; }
    int GetSize() const { return mSize; }

private:
    TString mCode;
    int mSize;
};
