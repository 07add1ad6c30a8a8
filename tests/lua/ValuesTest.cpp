// Values, wide strings, tables, per-type metatables, the collector and the host API.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <pthread.h>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "LuaTestUtil.h"
#include "lua/lstate.h"

namespace {

std::u16string U(const char* s) {
  std::u16string r;
  for (; *s; s++) r.push_back(static_cast<unsigned char>(*s));
  return r;
}

void PushW(lua_State* L, const std::u16string& s) {
  lua_pushlwstring(L, reinterpret_cast<const lua_WChar*>(s.data()), s.size());
}

std::u16string ToW(lua_State* L, int idx) {
  const lua_WChar* w = lua_towstring(L, idx);
  if (w == nullptr) return u"<null>";
  return std::u16string(reinterpret_cast<const char16_t*>(w), lua_strlen(L, idx));
}

TEST(LuaValues, WideStringToNumber) {
  struct Case {
    const char* text;
    bool isnum;
    double value;
  } cases[] = {
      {"12", true, 12},       {"12 ", true, 12},    {"0x1F", true, 31},    {"0x1.8p1", true, 3},
      {"1e2", true, 100},     {" 12", false, 0},    {"0x10p1", false, 0},  {"-0x10", false, 0},
      {"-", true, 0},         {"+", true, 0},       {".", true, 0},        {"e5", true, 0},
      {"-2.5e-1", true, -0.25}, {"0X10", true, 16}, {"12a", false, 0},     {"", false, 0},
      {"1.5\t\r\n", true, 1.5},
  };
  LuaState s;
  for (const Case& c : cases) {
    PushW(s.L, U(c.text));
    EXPECT_EQ(lua_isnumber(s.L, -1) != 0, c.isnum) << c.text;
    if (c.isnum) {
      EXPECT_DOUBLE_EQ(lua_tonumber(s.L, -1), c.value) << c.text;
    }
    EXPECT_EQ(lua_type(s.L, -1), LUA_TWSTRING);
    lua_pop(s.L, 1);
  }
  // a unit above 255 is not white space, a unit whose low byte is a digit is no digit
  PushW(s.L, std::u16string(u"12") + char16_t(0x120));
  EXPECT_FALSE(lua_isnumber(s.L, -1));
  PushW(s.L, std::u16string(1, char16_t(0x131)));
  EXPECT_FALSE(lua_isnumber(s.L, -1));
}

TEST(LuaValues, NarrowStringToNumberIsDecimalOnly) {
  struct Case {
    const char* text;
    bool isnum;
    double value;
  } cases[] = {{"12", true, 12},   {" 12 ", true, 12},  {"1e2", true, 100}, {"0x10", false, 0},
               {"inf", false, 0},  {"nan", false, 0},   {"1,5", false, 0},  {"-.5", true, -0.5},
               {"1e", false, 0},    {".", false, 0},     {"", false, 0},     {"5.", true, 5}};
  LuaState s;
  for (const Case& c : cases) {
    lua_pushstring(s.L, c.text);
    EXPECT_EQ(lua_isnumber(s.L, -1) != 0, c.isnum) << c.text;
    if (c.isnum) {
      EXPECT_DOUBLE_EQ(lua_tonumber(s.L, -1), c.value) << c.text;
    }
    lua_pop(s.L, 1);
  }
}

TEST(LuaValues, ConcatenationModes) {
  LuaState s;
  struct Case {
    const char* expr;
    const char* result;
  } cases[] = {
      {"'a' .. 1", "a1 string"},
      {"L'a' .. 1", "a1 wstring"},
      {"1 .. L'a'", "1a wstring"},
      {"1 .. 2", "12 string"},
      {"1.5 .. L''", "1.5 wstring"},
      {"L'x' .. L'y' .. 3", "xy3 wstring"},
      {"'a' .. L'b'", "ERROR: test:1: attempt to concatenate a wstring value"},
      {"L'b' .. 'a'", "ERROR: test:1: attempt to concatenate a wstring value"},
      {"'a' .. {}", "ERROR: test:1: attempt to concatenate a table value"},
      {"{} .. 'a'", "ERROR: test:1: attempt to concatenate a table value"},
      {"1 .. {} .. L'w'", "ERROR: test:1: attempt to concatenate a table value"},
      // a wide string is not a string when the error picks its operand: it is named
      {"L'w' .. true", "ERROR: test:1: attempt to concatenate a wstring value"},
      {"L'w' .. {}", "ERROR: test:1: attempt to concatenate a wstring value"},
      {"'s' .. true", "ERROR: test:1: attempt to concatenate a boolean value"},
      {"true .. L'w'", "ERROR: test:1: attempt to concatenate a boolean value"},
  };
  for (const Case& c : cases) {
    // L'...' is not a wide literal (only L"..." is): build the wide strings with towstring
    std::string e = c.expr;
    for (size_t p; (p = e.find("L'")) != std::string::npos;) {
      size_t q = e.find('\'', p + 2);
      e = e.substr(0, p) + "towstring('" + e.substr(p + 2, q - p - 2) + "')" + e.substr(q + 1);
    }
    std::string code = "local v = " + e + " print(tostring(v) .. ' ' .. type(v))";
    std::string out = s.Run(code);
    if (!out.empty() && out.back() == '\n') out.pop_back();
    EXPECT_EQ(out, c.result) << c.expr;
  }
}

// Orders of `pairs' worked out by hand from the reference table algorithm: a key
// goes to its main position (a number: its double plus 1, the two 32-bit halves
// summed, modulo the node count minus 1 made odd; a string or wide string: its
// hash modulo the node count); a colliding key takes the free node, searched
// from the last node down; taking the last free node grows the table at once,
// the new key counted, and the array part becomes the largest power of two
// that is at least half full.
TEST(LuaTables, TraversalOrderOfTheReferenceAlgorithm) {
  LuaState s;
  s.Run(
      "function keys(t) local r = {} for k in pairs(t) do "
      "r[table.getn(r) + 1] = type(k) == 'wstring' and 'L' .. tostring(k) or tostring(k) end "
      "return table.concat(r, ' ') end "
      "function seq(list) local t = {} for _, k in ipairs(list) do t[k] = true end return keys(t) end");
  struct Case {
    const char* expr;
    const char* order;
  } cases[] = {
      {"seq{'a', 'b', 'c', 'd'}", "a c b d"},
      {"seq{1, 20, 7, 3, 11, 2, 5, 9}", "1 2 3 5 7 20 9 11"},
      {"seq{10, 9, 8, 7, 6, 5, 4, 3, 2, 1}", "1 2 3 4 5 6 7 8 9 10"},
      {"seq{'x', 2.5, true, -1, 0, 'y', 'z'}", "-1 true z 2.5 y 0 x"},
      // a wide string hashes as the string of the same characters: the two collide
      {"seq{L\"a\", 'a', L\"b\", 'b', L\"key\", 'key'}", "La Lkey Lb key a b"},
      {"seq{'alpha', 'beta', 'gamma', 'delta', 'epsilon', 'zeta', 'eta', 'theta'}",
       "theta epsilon alpha eta zeta beta delta gamma"},
      {"seq{'a', 'e'}", "e a"},
      // a removed key keeps its node: the next key takes another free one
      {"(function() local t = {} for _, c in ipairs{'a', 'b', 'c', 'd', 'e'} do t[c] = 1 end "
       "t.b = nil t.f = 1 return keys(t) end)()",
       "a c e d f"},
  };
  for (const Case& c : cases) EXPECT_EQ(s.Eval(c.expr), c.order) << c.expr;
}

// The placement of string keys written out plainly, for random runs of
// insertions and removals: a key goes to its main position (its hash modulo
// the node count); when a live key is there, the new key takes the free node
// (searched from the last node down), unless the key there is out of its own
// main position, in which case that key moves to the free node; taking the
// last free node grows the table to twice the largest power of two not above
// the live keys (the new one counted), placing the old nodes again from the
// last down. A removed key keeps its node until it is overwritten.
class StringKeyModel {
 public:
  void Set(const std::string& key) {
    const int at = Find(key);
    if (at >= 0) {
      nodes_[at].live = true;
      return;
    }
    NewKey(key);
  }
  void Remove(const std::string& key) {
    const int at = Find(key);
    if (at >= 0) nodes_[at].live = false;
  }
  std::string Order() const {
    std::string out;
    for (const Node& n : nodes_)
      if (n.live) out += (out.empty() ? "" : " ") + n.key;
    return out;
  }

 private:
  struct Node {
    std::string key;
    bool used = false;  // a key was ever put here
    bool live = false;  // its value is not nil
    int next = -1;
  };
  static unsigned Hash(const std::string& s) {
    unsigned h = static_cast<unsigned>(s.size());
    const size_t step = (s.size() >> 5) + 1;
    for (size_t l = s.size(); l >= step; l -= step) h ^= (h << 5) + (h >> 2) + static_cast<unsigned char>(s[l - 1]);
    return h;
  }
  int Main(const std::string& key) const { return static_cast<int>(Hash(key) & (nodes_.size() - 1)); }
  int Find(const std::string& key) const {
    for (int n = Main(key); n >= 0; n = nodes_[n].next)
      if (nodes_[n].used && nodes_[n].key == key) return n;
    return -1;
  }
  void NewKey(const std::string& key) {
    int mp = Main(key);
    if (nodes_[mp].live) {
      int other = Main(nodes_[mp].key);
      const int n = free_;
      if (other != mp) {
        while (nodes_[other].next != mp) other = nodes_[other].next;
        nodes_[other].next = n;
        nodes_[n] = nodes_[mp];
        nodes_[mp].next = -1;
        nodes_[mp].live = false;
      } else {
        nodes_[n].next = nodes_[mp].next;
        nodes_[mp].next = n;
        mp = n;
      }
    }
    nodes_[mp].key = key;
    nodes_[mp].used = true;
    nodes_[mp].live = true;
    for (;;) {
      if (!nodes_[free_].used) return;
      if (free_ == 0) break;
      --free_;
    }
    std::vector<Node> old;
    old.swap(nodes_);
    int live = 0;
    for (const Node& n : old) live += n.live ? 1 : 0;
    size_t size = 1;
    while (size <= static_cast<size_t>(live)) size *= 2;
    nodes_.assign(size, Node());
    free_ = static_cast<int>(size) - 1;
    for (int i = static_cast<int>(old.size()) - 1; i >= 0; --i)
      if (old[i].live) NewKey(old[i].key);
  }
  std::vector<Node> nodes_{1};
  int free_ = 0;
};

TEST(LuaTables, TraversalOrderOfRandomStringKeysFollowsTheReferencePlacement) {
  std::mt19937 rng(2024);
  std::vector<std::string> pool;
  for (int i = 0; i < 24; ++i) pool.push_back("k" + std::to_string(i));
  for (int i = 0; i < 8; ++i) pool.push_back(std::string(33 + i * 7, static_cast<char>('a' + i)) + "long");
  for (int round = 0; round < 300; ++round) {
    LuaState s;
    lua_setgcthreshold(s.L, 1 << 30);  // no collection: removed keys keep their nodes
    lua_newtable(s.L);
    StringKeyModel model;
    std::vector<std::string> present;
    const int ops = 1 + static_cast<int>(rng() % 60);
    for (int op = 0; op < ops; ++op) {
      const bool remove = !present.empty() && rng() % 3 == 0;
      const std::string key = remove ? present[rng() % present.size()] : pool[rng() % pool.size()];
      lua_pushstring(s.L, key.c_str());
      if (remove) {
        lua_pushnil(s.L);
        model.Remove(key);
        present.erase(std::find(present.begin(), present.end(), key));
      } else {
        lua_pushboolean(s.L, 1);
        model.Set(key);
        if (std::find(present.begin(), present.end(), key) == present.end()) present.push_back(key);
      }
      lua_rawset(s.L, -3);
    }
    std::string order;
    lua_pushnil(s.L);
    while (lua_next(s.L, -2) != 0) {
      order += (order.empty() ? "" : " ") + std::string(lua_tostring(s.L, -2));
      lua_pop(s.L, 1);
    }
    ASSERT_EQ(order, model.Order()) << "round " << round;
  }
}

TEST(LuaValues, LuaConcatThroughTheApi) {
  LuaState s;
  lua_pushnumber(s.L, 1);
  PushW(s.L, u"x");
  lua_concat(s.L, 2);
  EXPECT_EQ(lua_type(s.L, -1), LUA_TWSTRING);
  EXPECT_EQ(ToW(s.L, -1), u"1x");
  lua_concat(s.L, 0);
  EXPECT_EQ(lua_type(s.L, -1), LUA_TSTRING);
  EXPECT_EQ(lua_strlen(s.L, -1), 0u);
}

TEST(LuaValues, WideAndNarrowAreDifferentKeys) {
  LuaState s;
  EXPECT_EQ(s.Run("local t = {} t[L\"k\"] = 1 t.k = 2 print(t[L\"k\"], t.k, L\"k\" == 'k', L\"k\" == L\"k\")"),
            "1\t2\tfalse\ttrue\n");
  lua_newtable(s.L);
  PushW(s.L, u"key");
  lua_pushnumber(s.L, 7);
  lua_rawset(s.L, -3);
  lua_pushstring(s.L, "key");
  lua_rawget(s.L, -2);
  EXPECT_TRUE(lua_isnil(s.L, -1));
  lua_pop(s.L, 1);
  PushW(s.L, u"key");
  lua_rawget(s.L, -2);
  EXPECT_EQ(lua_tonumber(s.L, -1), 7);
}

TEST(LuaValues, WideAndNarrowHashesAgree) {
  std::string narrow = "hello";
  std::u16string wide = u"hello";
  EXPECT_EQ(luaS_hash(narrow.data(), narrow.size()),
            luaS_whash(reinterpret_cast<const lua_WChar*>(wide.data()), wide.size()));
  // 40 units: the step is 2, so only the units at positions 40, 38, ..., 2 count
  std::string n40(40, 'a');
  std::u16string w40(40, u'a');
  std::u16string w40b = w40;
  for (size_t i = 0; i < 40; i += 2) w40b[i] = u'z';  // positions 1, 3, ..., 39
  auto wh = [](const std::u16string& w) {
    return luaS_whash(reinterpret_cast<const lua_WChar*>(w.data()), w.size());
  };
  EXPECT_EQ(wh(w40), luaS_hash(n40.data(), n40.size()));
  EXPECT_EQ(wh(w40), wh(w40b));
  w40b[1] = u'z';  // position 2 is sampled
  EXPECT_NE(wh(w40), wh(w40b));
}

TEST(LuaValues, WideStringsAreInterned) {
  LuaState s;
  PushW(s.L, u"abc");
  PushW(s.L, u"abc");
  EXPECT_EQ(lua_topointer(s.L, -1), lua_topointer(s.L, -2));  // both null: not a pointer type
  EXPECT_TRUE(lua_rawequal(s.L, -1, -2));
  EXPECT_EQ(lua_towstring(s.L, -1), lua_towstring(s.L, -2));  // the same object
  EXPECT_EQ(lua_tostring(s.L, -1), nullptr);
  EXPECT_EQ(lua_strlen(s.L, -1), 3u);
  EXPECT_STREQ(lua_typename(s.L, lua_type(s.L, -1)), "wstring");
  EXPECT_STREQ(lua_typename(s.L, LUA_TNONE), "no value");
}

TEST(LuaApi, TowstringConvertsNumbersInPlace) {
  LuaState s;
  lua_pushnumber(s.L, 12.5);
  EXPECT_EQ(ToW(s.L, -1), u"12.5");
  EXPECT_EQ(lua_type(s.L, -1), LUA_TWSTRING);
  lua_pushstring(s.L, "12.5");
  EXPECT_EQ(lua_towstring(s.L, -1), nullptr);
  EXPECT_EQ(lua_type(s.L, -1), LUA_TSTRING);
  EXPECT_EQ(lua_towstring(s.L, 50), nullptr);  // invalid index
  lua_pushwstring(s.L, nullptr);
  EXPECT_TRUE(lua_isnil(s.L, -1));
  const lua_WChar z[] = {'h', 'i', 0, 'x'};
  lua_pushwstring(s.L, z);
  EXPECT_EQ(ToW(s.L, -1), u"hi");
}

TEST(LuaApi, BoxedPointersAndOddUserdata) {
  LuaState s;
  int target = 0;
  lua_boxpointer(s.L, &target);
  EXPECT_EQ(lua_type(s.L, -1), LUA_TUSERDATA);
  EXPECT_EQ(lua_touserdata(s.L, -1), &target);
  void* block = lua_newuserdata(s.L, 3);
  memset(block, 0x5A, 4);  // four usable bytes
  EXPECT_EQ(lua_touserdata(s.L, -1), block);
  lua_pushlightuserdata(s.L, &target);
  EXPECT_EQ(lua_touserdata(s.L, -1), &target);
  EXPECT_EQ(lua_type(s.L, -1), LUA_TLIGHTUSERDATA);
}

TEST(LuaApi, RegistryAndUpvaluePseudoIndices) {
  LuaState s;
  lua_pushstring(s.L, "first");
  lua_rawseti(s.L, LUA_REGISTRYINDEX, 1);
  lua_pushvalue(s.L, lua_registryintindex(1));
  EXPECT_STREQ(lua_tostring(s.L, -1), "first");
  EXPECT_EQ(lua_type(s.L, -40001), LUA_TSTRING);
  EXPECT_EQ(lua_type(s.L, -40077), LUA_TNIL);  // an absent key reads as nil
  lua_pushnumber(s.L, 5);
  lua_gettable(s.L, -40001);  // a string value: its per-type metatable answers
  EXPECT_TRUE(lua_isnil(s.L, -1));
  lua_settop(s.L, 0);
  // registry entries and pseudo-indices are no stack slots: insert, remove and replace leave them
  lua_pushstring(s.L, "other");
  lua_insert(s.L, -40001);
  lua_remove(s.L, LUA_GLOBALSINDEX);
  EXPECT_EQ(lua_gettop(s.L), 1);
  lua_replace(s.L, -40001);
  EXPECT_EQ(lua_gettop(s.L), 0);
  EXPECT_STREQ(lua_tostring(s.L, -40001), "first");
  EXPECT_EQ(lua_type(s.L, LUA_GLOBALSINDEX), LUA_TTABLE);

  lua_pushnumber(s.L, 10);
  lua_pushstring(s.L, "up2");
  lua_pushcclosure(
      s.L,
      [](lua_State* L) {
        lua_pushvalue(L, lua_upvalueindex(2));
        lua_pushvalue(L, lua_upvalueindex(1));
        lua_pushnumber(L, lua_type(L, lua_upvalueindex(3)));
        return 3;
      },
      2);
  lua_call(s.L, 0, 3);
  EXPECT_STREQ(lua_tostring(s.L, 1), "up2");
  EXPECT_EQ(lua_tonumber(s.L, 2), 10);
  EXPECT_EQ(lua_tonumber(s.L, 3), LUA_TNONE);
}

TEST(LuaApi, PushingGrowsTheStack) {
  LuaState s;
  lua_pushcfunction(s.L, [](lua_State* L) {
    for (int i = 0; i < 100; i++) lua_pushnumber(L, i);
    for (int i = 0; i < 100; i++) lua_pushstring(L, "s");
    return 200;
  });
  lua_call(s.L, 0, LUA_MULTRET);
  EXPECT_EQ(lua_gettop(s.L), 200);
  EXPECT_EQ(lua_tonumber(s.L, 100), 99);
  EXPECT_EQ(lua_checkstack(s.L, 5000), 0);
}

TEST(LuaApi, GetnCountsLikeTheEngine) {
  LuaState s;
  struct Case {
    const char* table;
    int n;
  } cases[] = {{"{10, 20, nil, 40}", 4}, {"{[7] = true}", 7}, {"{1, 2, [2.5] = 1}", 2},
               {"{a = 1}", 0},           {"{n = 3, 1, 2, 3, 4, 5}", 3}, {"{n = 'x', 1}", 1},
               {"{n = 2.9}", 2},         {"{}", 0},            {"{[-3] = 1}", 0}};
  for (const Case& c : cases) {
    std::string code = std::string("return ") + c.table;
    ASSERT_EQ(luaL_loadbuffer(s.L, code.data(), code.size(), "=t"), 0);
    lua_call(s.L, 0, 1);
    EXPECT_EQ(lua_getn(s.L, -1), c.n) << c.table;
    lua_pop(s.L, 1);
  }
}

TEST(LuaMetatables, PerTypeMetatablesThroughTheApi) {
  LuaState s;
  // a number answers fields of the number type's metatable
  lua_pushnumber(s.L, 3);
  ASSERT_EQ(lua_getmetatable(s.L, -1), 1);
  lua_pushstring(s.L, "half");
  lua_pushnumber(s.L, 0.5);
  lua_settable(s.L, -3);
  lua_settop(s.L, 0);
  lua_pushnumber(s.L, 8);
  lua_pushstring(s.L, "half");
  lua_gettable(s.L, 1);
  EXPECT_EQ(lua_tonumber(s.L, -1), 0.5);
  lua_settop(s.L, 0);

  // the string type's metatable is the string table
  lua_gettypemetatable(s.L, LUA_TSTRING);
  lua_pushstring(s.L, "string");
  lua_gettable(s.L, LUA_GLOBALSINDEX);
  EXPECT_TRUE(lua_rawequal(s.L, -1, -2));
  lua_settop(s.L, 0);

  // nil has none; a non-table does not replace a slot
  lua_pushnil(s.L);
  EXPECT_EQ(lua_getmetatable(s.L, -1), 0);
  lua_gettypemetatable(s.L, LUA_TBOOLEAN);
  const void* before = lua_topointer(s.L, -1);
  lua_pushnumber(s.L, 1);
  lua_settypemetatable(s.L, LUA_TBOOLEAN);
  lua_gettypemetatable(s.L, LUA_TBOOLEAN);
  EXPECT_EQ(lua_topointer(s.L, -1), before);
  lua_settop(s.L, 0);

  // every new table and userdata carries the shared metatable of its type
  lua_newtable(s.L);
  lua_getmetatable(s.L, -1);
  lua_gettypemetatable(s.L, LUA_TTABLE);
  EXPECT_TRUE(lua_rawequal(s.L, -1, -2));
  lua_newuserdata(s.L, 8);
  lua_getmetatable(s.L, -1);
  lua_gettypemetatable(s.L, LUA_TUSERDATA);
  EXPECT_TRUE(lua_rawequal(s.L, -1, -2));
  lua_settop(s.L, 0);

  // setmetatable: a table or nil on top; other objects refuse
  lua_newtable(s.L);
  lua_pushnil(s.L);
  EXPECT_EQ(lua_setmetatable(s.L, 1), 1);
  lua_getmetatable(s.L, 1);
  lua_getmetatable(s.L, -1);
  EXPECT_TRUE(lua_rawequal(s.L, -1, -2));  // the default metatable is its own
  lua_settop(s.L, 0);
  lua_pushnumber(s.L, 1);
  lua_newtable(s.L);
  EXPECT_EQ(lua_setmetatable(s.L, 1), 0);
  EXPECT_EQ(lua_gettop(s.L), 1);
}

TEST(LuaMetatables, BehaviourOfPerTypeMetatables) {
  LuaState s;
  struct Case {
    const char* code;
    const char* out;
  } cases[] = {
      {"print(('abc'):upper())", "ABC"},
      {"local s = 'x' s.y = 1 print(string.y)", "1"},
      {"print((5).x, (true).x, print.x)", "nil\tnil\tnil"},
      {"print.x = 1 print(type.x)", "1"},
      {"local mt = getmetatable({}) print(mt == getmetatable({}), mt ~= nil)", "true\ttrue"},
      {"local t = setmetatable({}, nil) local d = getmetatable(t) print(getmetatable(d) == d, d ~= getmetatable({}))",
       "true\ttrue"},
      {"getmetatable({}).__index = function(t, k) return k .. '!' end local t = {} print(t.foo) "
       "getmetatable({}).__index = nil",
       "foo!"},
      {"local V = {} V.__add = function(a, b) return 'added' end local v = setmetatable({}, V) print(v + 1) "
       "print(pcall(function() return 1 + v end))",
       "added\nfalse\ttest:1: attempt to perform arithmetic on a table value"},
      {"print(pcall(function() return L\"a\" < L\"b\" end))", "false\ttest:1: attempt to call a table value"},
      {"print(pcall(function() return true < false end))", "false\ttest:1: attempt to call a table value"},
      {"print(pcall(function() return 1 < '2' end))", "false\ttest:1: attempt to compare number with string"},
      {"print(pcall(function() return {} < {} end))", "false\ttest:1: attempt to compare two table values"},
      {"print(pcall(function() local x x.y = 1 end))",
       "false\ttest:1: attempt to index local `x' (a nil value)"},
      {"print(pcall(function() local x return x.y end))",
       "false\ttest:1: attempt to index local `x' (a nil value)"},
      {"getmetatable(newproxy()).field = 'ud' print(newproxy().field)", "ud"},
      {"print(pcall(function() local u = newproxy() u.a = 1 end))",
       "false\ttest:1: attempt to index local `u' (a userdata value)"},
      {"print(pcall(function() local f = 5 f() end))", "false\ttest:1: attempt to call local `f' (a number value)"},
      {"local mt = {__call = function(self, a) return a * 2 end} print(setmetatable({}, mt)(21))", "42"},
      {"local mt = {__eq = function() return true end} local a, b = setmetatable({}, mt), setmetatable({}, mt) "
       "print(a == b, a ~= b, rawequal(a, b))",
       "true\tfalse\tfalse"},
      {"local t = setmetatable({}, {__newindex = function(t, k, v) rawset(t, k, v * 10) end}) t.a = 1 print(t.a)",
       "10"},
      {"local t = setmetatable({}, {__index = {z = 3}}) print(t.z, t.w)", "3\tnil"},
      {"local t = setmetatable({}, {}) getmetatable(t).__index = t print(pcall(function() return t.x end))",
       "false\ttest:1: loop in gettable"},
  };
  for (const Case& c : cases) {
    std::string out = s.Run(c.code);
    if (!out.empty() && out.back() == '\n') out.pop_back();
    EXPECT_EQ(out, c.out) << c.code;
  }
}

// ---- collector

TEST(LuaCollector, FreesUnreachableTables) {
  LuaState s;
  lua_setgcthreshold(s.L, 0);
  int base = lua_getgccount(s.L);
  for (int i = 0; i < 2000; i++) {
    lua_newtable(s.L);
    lua_pushnumber(s.L, i);
    lua_rawseti(s.L, -2, 1);
    lua_pop(s.L, 1);
  }
  EXPECT_EQ(s.Run("local keep = {} for i = 1, 5000 do keep = {i, {}, 'x' .. i} end"), "");
  lua_setgcthreshold(s.L, 0);
  EXPECT_LE(lua_getgccount(s.L), base + 8);
  // the threshold becomes twice the memory in use
  EXPECT_NEAR(lua_getgcthreshold(s.L), 2 * lua_getgccount(s.L), 2);
}

TEST(LuaCollector, WeakTables) {
  LuaState s;
  std::string out = s.Run(R"(
    local function count(t) local n = 0 for _ in pairs(t) do n = n + 1 end return n end
    local keep = {}
    local wk = setmetatable({}, {__mode = 'k'})
    wk[{}] = 1 wk[keep] = 2 wk['str'] = 3 wk[L"w"] = 4
    local wv = setmetatable({}, {__mode = 'v'})
    wv[1] = {} wv[2] = keep wv[3] = 'text' wv[4] = L"wide" wv.f = function() end
    local wkv = setmetatable({}, {__mode = 'kv'})
    wkv[{}] = keep wkv[keep] = {} wkv[1] = 2
    collectgarbage()
    print(count(wk), wk[keep], wk.str, wk[L"w"])
    print(count(wv), wv[2] == keep, wv[3], wv[4])
    print(count(wkv), wkv[1])
  )");
  EXPECT_EQ(out, "3\t2\t3\t4\n3\ttrue\ttext\twide\n1\t2\n");
}

TEST(LuaCollector, FinalizersRunOnceAndLast) {
  LuaState s;
  static int finalized;
  finalized = 0;
  lua_newuserdata(s.L, 16);
  lua_newtable(s.L);
  lua_pushliteral(s.L, "__gc");
  lua_pushcfunction(s.L, [](lua_State* L) {
    EXPECT_EQ(lua_type(L, 1), LUA_TUSERDATA);
    finalized++;
    return 0;
  });
  lua_rawset(s.L, -3);
  lua_setmetatable(s.L, -2);
  lua_setgcthreshold(s.L, 0);
  EXPECT_EQ(finalized, 0);  // still on the stack
  lua_pop(s.L, 1);
  lua_setgcthreshold(s.L, 0);
  EXPECT_EQ(finalized, 1);
  lua_setgcthreshold(s.L, 0);
  EXPECT_EQ(finalized, 1);
  // script finalizers, and the ones still pending when the state closes
  EXPECT_EQ(s.Run("local mt = {__gc = function() print('gc') end} for i = 1, 3 do "
                  "local p = newproxy(true) getmetatable(p).__gc = mt.__gc end collectgarbage()"),
            "gc\ngc\ngc\n");
}

TEST(LuaCollector, ClosuresKeepUpvaluesOfDeadCoroutines) {
  LuaState s;
  EXPECT_EQ(s.Run(R"(
    local get
    do
      local co = coroutine.create(function()
        local v = 'kept'
        get = function() return v end
        coroutine.yield()
      end)
      coroutine.resume(co)
    end
    collectgarbage() collectgarbage()
    print(get())
  )"),
            "kept\n");
}

// ---- memory and errors

// Fails once its budget of allocations is spent; the state's own allocator,
// which owns every block, does the work.
struct FailingAlloc {
  static int budget;
  static lua_Alloc next;
  static void* Alloc(void* ud, void* ptr, size_t osize, size_t nsize) {
    if (nsize != 0 && budget-- <= 0) return nullptr;
    return next(ud, ptr, osize, nsize);
  }
};
int FailingAlloc::budget;
lua_Alloc FailingAlloc::next;

TEST(LuaApi, FailingAllocatorGivesTheMemoryStatus) {
  LuaState s;
  lua_State* L = s.L;
  lua_Alloc old = G(L)->frealloc;
  FailingAlloc::budget = 50;
  FailingAlloc::next = old;
  G(L)->frealloc = FailingAlloc::Alloc;
  const char* code = "local t = {} for i = 1, 100000 do t[i] = {i} end";
  int status = luaL_loadbuffer(L, code, strlen(code), "=mem");
  if (status == 0) status = lua_pcall(L, 0, 0, 0);
  EXPECT_EQ(status, LUA_ERRMEM);
  EXPECT_STREQ(lua_tostring(L, -1), "not enough memory");
  G(L)->frealloc = old;
  lua_pop(L, 1);
  EXPECT_EQ(s.Run("print(1 + 1)"), "2\n");  // the state stays usable
}

TEST(LuaApi, TooBigBlock) {
  LuaState s;
  int status = lua_cpcall(
      s.L,
      [](lua_State* L) {
        lua_newuserdata(L, 4294967293u);
        return 0;
      },
      nullptr);
  EXPECT_EQ(status, LUA_ERRRUN);
  EXPECT_STREQ(lua_tostring(s.L, -1), "memory allocation error: block too big");
  lua_pop(s.L, 1);
  // the largest size is odd: rounding it up must not wrap around to an empty block
  status = lua_cpcall(
      s.L,
      [](lua_State* L) {
        lua_newuserdata(L, ~static_cast<size_t>(0));
        return 0;
      },
      nullptr);
  EXPECT_EQ(status, LUA_ERRRUN);
  EXPECT_STREQ(lua_tostring(s.L, -1), "memory allocation error: block too big");
}

TEST(LuaApi, UnprotectedErrorCallsPanicAndExits) {
  EXPECT_EXIT(
      {
        lua_State* L = lua_open();
        lua_atpanic(L, [](lua_State*) {
          fputs("panic called\n", stderr);
          return 0;
        });
        lua_pushstring(L, "boom");
        lua_error(L);
      },
      testing::ExitedWithCode(1), "panic called");
}

TEST(LuaApi, ProtectedCallsAndHandlers) {
  LuaState s;
  lua_pushcfunction(s.L, [](lua_State* L) {
    lua_pushstring(L, "handled: ");
    lua_insert(L, 1);
    lua_concat(L, 2);
    return 1;
  });
  const char* code = "error('oops')";
  luaL_loadbuffer(s.L, code, strlen(code), "=chunk");
  EXPECT_EQ(lua_pcall(s.L, 0, 0, 1), LUA_ERRRUN);
  EXPECT_STREQ(lua_tostring(s.L, -1), "handled: chunk:1: oops");
  lua_settop(s.L, 0);
  // an error object that is not a string passes unchanged
  EXPECT_EQ(s.Run("local ok, e = pcall(error, {code = 7}) print(ok, e.code)"), "false\t7\n");
  // errors inside the handler
  EXPECT_EQ(s.Run("print(xpcall(function() error('a') end, function(m) error('b') end))"),
            "false\terror in error handling\n");
  EXPECT_EQ(s.Run("local function f() return f() + 1 end print(pcall(f))"),
            "false\ttest:1: stack overflow\n");
}

}  // namespace

namespace {

TEST(LuaCollector, ClosingRunsEveryFinalizerEvenAfterAnError) {
  static int ran;
  ran = 0;
  {
    LuaState s;
    lua_pushcfunction(s.L, [](lua_State*) {
      ran++;
      return 0;
    });
    lua_pushliteral(s.L, "count");
    lua_insert(s.L, -2);
    lua_settable(s.L, LUA_GLOBALSINDEX);
    EXPECT_EQ(s.Run("keep = {} for i = 1, 4 do local p = newproxy(true) keep[i] = p "
                    "getmetatable(p).__gc = function() count() if i == 2 then error('gc fails') end end end"),
              "");
  }
  EXPECT_EQ(ran, 4);
}

}  // namespace

namespace {

struct CountedGuard {
  static int destroyed;
  ~CountedGuard() { destroyed++; }
};
int CountedGuard::destroyed;

TEST(LuaApi, ErrorsThroughNativeCodeRunDestructors) {
  LuaState s;
  lua_register(s.L, "native_call", [](lua_State* L) {
    CountedGuard g;
    lua_call(L, lua_gettop(L) - 1, 0);
    return 0;
  });
  lua_register(s.L, "native_fail", [](lua_State* L) -> int {
    CountedGuard g;
    return luaL_error(L, "native %s", "failure");
  });
  CountedGuard::destroyed = 0;
  EXPECT_EQ(s.Run("print(pcall(native_call, function() error('deep', 0) end))"), "false\tdeep\n");
  EXPECT_EQ(CountedGuard::destroyed, 1);
  EXPECT_EQ(s.Run("print(pcall(native_call, native_call, native_fail))"), "false\tnative failure\n");
  EXPECT_EQ(CountedGuard::destroyed, 4);
  // inside a coroutine, and through the libraries' own frames
  EXPECT_EQ(s.Run("local co = coroutine.create(function() table.sort({3, 2, 1}, function(a, b) "
                  "native_call(error, 'in sort', 0) end) end) print(coroutine.resume(co))"),
            "false\tin sort\n");
  EXPECT_EQ(CountedGuard::destroyed, 5);
  // errors that cross only the interpreter's frames still reach their protected call
  EXPECT_EQ(s.Run("local n = 0 for i = 1, 100 do if not pcall(error, i) then n = n + 1 end end print(n)"), "100\n");
  EXPECT_EQ(s.Run("print(pcall(string.rep))"), "false\tbad argument #1 to `?' (string expected, got no value)\n");
}

}  // namespace

namespace {

TEST(LuaCollector, CollectsAgainAfterAFinalizerFails) {
  LuaState s;
  EXPECT_EQ(s.Run("local p = newproxy(true) getmetatable(p).__gc = function() error('in gc', 0) end p = nil "
                  "print(pcall(collectgarbage))"),
            "false\tin gc\n");
  EXPECT_EQ(s.Run("local wk = setmetatable({}, {__mode = 'k'}) wk[{}] = 1 collectgarbage() "
                  "print(next(wk))"),
            "nil\n");
}

}  // namespace

namespace {

TEST(LuaValues, NumbersFormatAsPercent14g) {
  const double cases[] = {0, -0.0, 1, -1, 12.5, 1e14 - 1, 1e14, -1e14 + 1, 1e15, 123456789012345, 0.1, 1e-5,
                          1e100, 2147483648.0, -2147483649.0, 3.14159265358979, 1.0 / 3};
  for (double d : cases) {
    char ours[32], ref[32];
    luaO_num2str(d, ours);
    snprintf(ref, sizeof(ref), "%.14g", d);
    EXPECT_STREQ(ours, ref) << d;
  }
}

}  // namespace

namespace {

TEST(LuaApi, CoroutinesThroughTheApi) {
  LuaState s;
  // a new thread runs a function that yields twice
  const char* code = "return function(a) local b = coroutine.yield(a + 1) local c = coroutine.yield(b * 2) return 'done', c end";
  ASSERT_EQ(luaL_loadbuffer(s.L, code, strlen(code), "=co"), 0);
  lua_call(s.L, 0, 1);
  lua_State* co = lua_newthread(s.L);
  lua_pushvalue(s.L, -2);
  lua_xmove(s.L, co, 1);
  lua_pushnumber(co, 10);
  ASSERT_EQ(lua_resume(co, 1), 0);
  ASSERT_EQ(lua_gettop(co), 1);
  EXPECT_EQ(lua_tonumber(co, -1), 11);
  lua_pop(co, 1);
  lua_pushnumber(co, 4);
  ASSERT_EQ(lua_resume(co, 1), 0);
  EXPECT_EQ(lua_tonumber(co, -1), 8);
  lua_pop(co, 1);
  lua_pushstring(co, "last");
  ASSERT_EQ(lua_resume(co, 1), 0);
  ASSERT_EQ(lua_gettop(co), 2);
  EXPECT_STREQ(lua_tostring(co, 1), "done");
  EXPECT_STREQ(lua_tostring(co, 2), "last");
  lua_settop(co, 0);
  EXPECT_EQ(lua_resume(co, 0), LUA_ERRRUN);
  EXPECT_STREQ(lua_tostring(co, -1), "cannot resume dead coroutine");
  lua_settop(s.L, 0);

  // the main thread itself can run as a coroutine
  const char* body = "local x = coroutine.yield('first') return x .. '!'";
  ASSERT_EQ(luaL_loadbuffer(s.L, body, strlen(body), "=main"), 0);
  ASSERT_EQ(lua_resume(s.L, 0), 0);
  EXPECT_STREQ(lua_tostring(s.L, -1), "first");
  lua_pop(s.L, 1);
  lua_pushstring(s.L, "again");
  ASSERT_EQ(lua_resume(s.L, 1), 0);
  EXPECT_STREQ(lua_tostring(s.L, -1), "again!");
  lua_settop(s.L, 0);
  // an error inside kills the coroutine and leaves its message
  co = lua_newthread(s.L);
  const char* bad = "error('inside')";
  luaL_loadbuffer(co, bad, strlen(bad), "=bad");
  EXPECT_EQ(lua_resume(co, 0), LUA_ERRRUN);
  EXPECT_STREQ(lua_tostring(co, -1), "bad:1: inside");
}

// Nested resumes are bounded by the native stack they actually use, not by a
// count: a chain of 1,000 coroutines runs, an unbounded one ends in an error.
const char* kChains =
    "function nest(n) if n == 0 then return 0 end "
    "return coroutine.wrap(function() return nest(n - 1) + 1 end)() end "
    "function gen(n) return coroutine.wrap(function() for i = 2, n do coroutine.yield(i) end end) end "
    "function filter(p, g) return coroutine.wrap(function() while 1 do local n = g() "
    "if n == nil then return end if math.mod(n, p) ~= 0 then coroutine.yield(n) end end end) end "
    "function sieve(n) local x = gen(n) local count, last = 0, 0 while 1 do local p = x() "
    "if p == nil then break end count = count + 1 last = p x = filter(p, x) end return count, last end";

TEST(LuaCoroutines, ChainsOfAThousandRun) {
  LuaState s;
  ASSERT_EQ(s.Run(kChains), "");
  EXPECT_EQ(s.Eval("nest(1000)"), "1000");
  // the sieve of coroutine filters: the 1000th prime passes 999 filters
  EXPECT_EQ(s.Eval("sieve(7920)"), "1000\t7919");
}

struct ChainRun {
  std::string out;
};

void* RunUnboundedChain(void* arg) {
  auto* run = static_cast<ChainRun*>(arg);
  LuaState s;
  s.Run(kChains);
  run->out = s.Run(
      "local depth = 0 local function deeper() depth = depth + 1 return coroutine.wrap(deeper)() end "
      "local ok, msg = pcall(deeper) "
      "print(ok, string.sub(msg, -16), depth > 50) "
      "print(pcall(nest, 1e9)) ");
  run->out += s.Run("print(nest(20))");  // the state is usable afterwards
  return nullptr;
}

TEST(LuaCoroutines, UnboundedChainEndsInCStackOverflow) {
  // threads with small stacks, so that the chain ends soon
  for (size_t stack : {size_t(256) << 10, size_t(1) << 20}) {
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setstacksize(&attr, stack);
    ChainRun run;
    pthread_t thread;
    ASSERT_EQ(pthread_create(&thread, &attr, &RunUnboundedChain, &run), 0);
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attr);
    const size_t line = run.out.find('\n');
    ASSERT_NE(line, std::string::npos) << run.out;
    EXPECT_EQ(run.out.substr(0, line), "false\tC stack overflow\ttrue") << stack;
    EXPECT_NE(run.out.find("\nfalse\t"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("C stack overflow\n20\n"), std::string::npos) << run.out;
  }
}

}  // namespace

namespace {

TEST(LuaApi, NativeExceptionsBecomeErrors) {
  LuaState s;
  lua_register(s.L, "throws", [](lua_State*) -> int { throw std::runtime_error("native trouble"); });
  EXPECT_EQ(s.Run("print(pcall(throws))"), "false\tnative trouble\n");
  EXPECT_EQ(s.Run("local co = coroutine.create(function() throws() end) print(coroutine.resume(co))"), "false\tnative trouble\n");
  EXPECT_EQ(s.Run("print(1 + 1)"), "2\n");
}

}  // namespace
