#pragma once
// Shared set-up for script tests: a root script, an engine log in a temporary
// folder, a fake engine timer, an asset manager and script files held in
// memory under virtual names.

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "base/TPlatform.h"
#include "fs/FileIndex.h"
#include "fs/TAsset.h"
#include "lua/lua.h"
#include "script/TScript.h"
#include "support/FakeTimer.h"
#include "support/VfsFixture.h"

class ScriptTest : public ::testing::Test {
protected:
    ScriptTest() {
        ShutdownFileSystem();
        TPlatform::ClearConfig();
        TFileSystemSetup setup = vfstest::FolderSetup(tmp);
        setup.commonFolder = (tmp / "common").c_str();
        setup.desktopFolder = (tmp / "desk").c_str();
        tmp.MakeFolder("assets");
        InitFileSystem(setup);
        script = new TScript();
        L = script->GetState();
    }
    ~ScriptTest() override {
        delete script;
        for (auto& f : files) RegisterMemoryFile(f.first.c_str(), nullptr, 0);
        ShutdownFileSystem();
    }

    // Puts (or replaces) a file under a virtual name.
    void PutFile(const std::string& name, const std::string& text) {
        std::string& held = files[name];
        RegisterMemoryFile(name.c_str(), nullptr, 0);
        held = text;
        RegisterMemoryFile(name.c_str(), held.data(), static_cast<unsigned>(held.size()));
    }

    // Runs text that must succeed.
    void Run(const char* text) { ASSERT_EQ(script->DoLuaString(text), 0) << text << "\n" << log.Text(); }

    double Number(const char* global) { return script->GetGlobalNumber(global); }
    std::string String(const char* global) { return GlobalString(L, global); }
    static std::string GlobalString(lua_State* state, const char* global) {
        lua_pushstring(state, global);
        lua_rawget(state, LUA_GLOBALSINDEX);
        const char* s = lua_tostring(state, -1);
        std::string out = s ? s : "<not a string>";
        lua_pop(state, 1);
        return out;
    }

    // Entries of the registry keyed by light userdata: value handles and the
    // engine's own private keys.
    int AnchoredValues() {
        int n = 0;
        lua_pushnil(L);
        while (lua_next(L, LUA_REGISTRYINDEX)) {
            if (lua_type(L, -2) == LUA_TLIGHTUSERDATA) ++n;
            lua_pop(L, 1);
        }
        return n;
    }

    vfstest::TempFolder tmp;
    vfstest::LogCapture log;
    FakeTimer timer;
    TAssetManager assets;
    std::map<std::string, std::string> files;
    TScript* script = nullptr;
    lua_State* L = nullptr;
};
