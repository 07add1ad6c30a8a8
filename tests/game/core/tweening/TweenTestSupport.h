#pragma once
// Script tables written inline for the tweening tests.

#include <memory>
#include <string>

#include "script/TLuaObjectWrapper.h"
#include "support/ScriptTestSupport.h"

class TweenTableTest : public ScriptTest {
protected:
    // The table an expression builds; null when it is not a table.
    std::unique_ptr<TLuaTable> Table(const std::string& expression) {
        Run(("__tweenTestTable = " + expression).c_str());
        return Global("__tweenTestTable");
    }
    std::unique_ptr<TLuaTable> Global(const char* name) {
        lua_pushstring(L, name);
        lua_rawget(L, LUA_GLOBALSINDEX);
        if (!lua_istable(L, -1)) {
            lua_pop(L, 1);
            return nullptr;
        }
        return std::make_unique<TLuaTable>(L);
    }
};
