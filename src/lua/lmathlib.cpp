// Mathematical library, with the global __pow used by `^' on numeric strings.
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "lua/lauxlib.h"
#include "lua/llibs.h"
#include "lua/lualib.h"

// Wraps the C math functions for scripts. Each wrapper reads its arguments with luaL_checknumber
// or luaL_checkint, which raise a Lua error on a bad one, pushes its results and returns how many
// it pushed. luaopen_math registers them through the mathlib table, then adds pi and the global
// __pow. The random functions share the state of the C library's rand, which belongs to the whole
// process.
#define RADIANS_PER_DEGREE (3.14159265358979323846 / 180.0)

static int math_abs(lua_State* L) {
  lua_pushnumber(L, std::fabs(luaL_checknumber(L, 1)));
  return 1;
}
static int math_sin(lua_State* L) {
  lua_pushnumber(L, std::sin(luaL_checknumber(L, 1)));
  return 1;
}
static int math_cos(lua_State* L) {
  lua_pushnumber(L, std::cos(luaL_checknumber(L, 1)));
  return 1;
}
static int math_tan(lua_State* L) {
  lua_pushnumber(L, std::tan(luaL_checknumber(L, 1)));
  return 1;
}
static int math_asin(lua_State* L) {
  lua_pushnumber(L, std::asin(luaL_checknumber(L, 1)));
  return 1;
}
static int math_acos(lua_State* L) {
  lua_pushnumber(L, std::acos(luaL_checknumber(L, 1)));
  return 1;
}
static int math_atan(lua_State* L) {
  lua_pushnumber(L, std::atan(luaL_checknumber(L, 1)));
  return 1;
}
// The order is y, then x, as in std::atan2: atan2(1, 0) is pi / 2.
static int math_atan2(lua_State* L) {
  lua_pushnumber(L, std::atan2(luaL_checknumber(L, 1), luaL_checknumber(L, 2)));
  return 1;
}
static int math_ceil(lua_State* L) {
  lua_pushnumber(L, std::ceil(luaL_checknumber(L, 1)));
  return 1;
}
static int math_floor(lua_State* L) {
  lua_pushnumber(L, std::floor(luaL_checknumber(L, 1)));
  return 1;
}
// fmod is exact, so for whole operands the integer remainder is the same
// value (its sign is the dividend's, zero included) at a fraction of the cost.
static lua_Number l_fmod(lua_Number a, lua_Number b) {
  // The strict bound keeps both casts in range and leaves out -2147483648, whose remainder by -1
  // would overflow. NaN fails this test and the next one, and so reaches std::fmod.
  if (std::fabs(a) < 2147483648.0 && std::fabs(b) < 2147483648.0) {
    const int32_t ia = static_cast<int32_t>(a), ib = static_cast<int32_t>(b);
    // Comparing back with a and b rejects fractions: 5.5 becomes 5 and goes on to std::fmod. For
    // -6 and 3 the integer result 0 has no sign, so copysign turns it into -0, as fmod gives.
    if (ia == a && ib == b && ib != 0) return std::copysign(static_cast<lua_Number>(ia % ib), a);
  } else if (std::fabs(a) <= 9007199254740992.0 && std::fabs(b) <= 9007199254740992.0) {
    // Up to 2^53 a double holds every whole number exactly. For 4294967296 and 10 the remainder is
    // 6.
    const int64_t ia = static_cast<int64_t>(a), ib = static_cast<int64_t>(b);
    if (static_cast<lua_Number>(ia) == a && static_cast<lua_Number>(ib) == b && ib != 0)
      return std::copysign(static_cast<lua_Number>(ia % ib), a);
  }
  return std::fmod(a, b);
}

static int math_mod(lua_State* L) {
  lua_pushnumber(L, l_fmod(luaL_checknumber(L, 1), luaL_checknumber(L, 2)));
  return 1;
}
static int math_sqrt(lua_State* L) {
  lua_pushnumber(L, std::sqrt(luaL_checknumber(L, 1)));
  return 1;
}
static int math_pow(lua_State* L) {
  lua_pushnumber(L, std::pow(luaL_checknumber(L, 1), luaL_checknumber(L, 2)));
  return 1;
}
static int math_log(lua_State* L) {
  lua_pushnumber(L, std::log(luaL_checknumber(L, 1)));
  return 1;
}
static int math_log10(lua_State* L) {
  lua_pushnumber(L, std::log10(luaL_checknumber(L, 1)));
  return 1;
}
static int math_exp(lua_State* L) {
  lua_pushnumber(L, std::exp(luaL_checknumber(L, 1)));
  return 1;
}
static int math_deg(lua_State* L) {
  // One degree is pi / 180 radians, so dividing pi by it gives 180; math_rad multiplies instead.
  lua_pushnumber(L, luaL_checknumber(L, 1) / RADIANS_PER_DEGREE);
  return 1;
}
static int math_rad(lua_State* L) {
  lua_pushnumber(L, luaL_checknumber(L, 1) * RADIANS_PER_DEGREE);
  return 1;
}
// Returns two values, fraction and exponent: 8 gives 0.5 and 4, since 8 = 0.5 * 2^4. math_ldexp
// puts them together again.
static int math_frexp(lua_State* L) {
  int e;
  lua_pushnumber(L, std::frexp(luaL_checknumber(L, 1), &e));
  lua_pushnumber(L, e);
  return 2;
}
static int math_ldexp(lua_State* L) {
  lua_pushnumber(L, std::ldexp(luaL_checknumber(L, 1), luaL_checkint(L, 2)));
  return 1;
}

// At least one argument is needed. Comparisons with NaN are false, so a NaN in first place stays
// the result and a later one is passed over; math_max behaves the same way.
static int math_min(lua_State* L) {
  int n = lua_gettop(L);
  lua_Number dmin = luaL_checknumber(L, 1);
  for (int i = 2; i <= n; i++) {
    lua_Number d = luaL_checknumber(L, i);
    if (d < dmin) dmin = d;
  }
  lua_pushnumber(L, dmin);
  return 1;
}

static int math_max(lua_State* L) {
  int n = lua_gettop(L);
  lua_Number dmax = luaL_checknumber(L, 1);
  for (int i = 2; i <= n; i++) {
    lua_Number d = luaL_checknumber(L, i);
    if (d > dmax) dmax = d;
  }
  lua_pushnumber(L, dmax);
  return 1;
}

static int math_random(lua_State* L) {
  // a generator of range 0..32767, as the platform's rand was
  lua_Number r = static_cast<lua_Number>(rand() % 32768) / static_cast<lua_Number>(32768);
  switch (lua_gettop(L)) {
    case 0: lua_pushnumber(L, r); break;
    case 1: {
      int u = luaL_checkint(L, 1);
      luaL_argcheck(L, 1 <= u, 1, "interval is empty");
      // Since r stays below 1, the result stays within 1..u: for u = 6 the largest r gives
      // floor(5.9998) + 1 = 6, and r = 0 gives 1.
      lua_pushnumber(L, std::floor(r * u) + 1);
      break;
    }
    case 2: {
      int l = luaL_checkint(L, 1);
      int u = luaL_checkint(L, 2);
      luaL_argcheck(L, l <= u, 2, "interval is empty");
      lua_pushnumber(L, std::floor(r * (u - l + 1)) + l);
      break;
    }
    default: return luaL_error(L, "wrong number of arguments");
  }
  return 1;
}

static int math_randomseed(lua_State* L) {
  // The cast lets negative seeds through by wrapping them to unsigned.
  srand(static_cast<unsigned>(luaL_checkint(L, 1)));
  return 0;
}

// The null pair at the end marks the end of the list for luaI_openlib and must stay last.
static const luaL_reg mathlib[] = {{"abs", math_abs},     {"sin", math_sin},       {"cos", math_cos},
                                   {"tan", math_tan},     {"asin", math_asin},     {"acos", math_acos},
                                   {"atan", math_atan},   {"atan2", math_atan2},   {"ceil", math_ceil},
                                   {"floor", math_floor}, {"mod", math_mod},       {"frexp", math_frexp},
                                   {"ldexp", math_ldexp}, {"sqrt", math_sqrt},     {"min", math_min},
                                   {"max", math_max},     {"log", math_log},       {"log10", math_log10},
                                   {"exp", math_exp},     {"deg", math_deg},       {"pow", math_pow},
                                   {"rad", math_rad},     {"random", math_random}, {"randomseed", math_randomseed},
                                   {nullptr, nullptr}};

int luaopen_math(lua_State* L) {
  luaI_openlib(L, LUA_MATHLIBNAME, mathlib, 0);
  lua_pushliteral(L, "pi");
  lua_pushnumber(L, 3.14159265358979323846);
  // Index -3 is the library table, below the key and value. Both are popped, which leaves the
  // table on top to be returned at the end.
  lua_settable(L, -3);
  lua_pushliteral(L, "__pow");
  lua_pushcfunction(L, math_pow);
  // Must come before lua_settable, which pops the function from the stack.
  luaI_trust(L, -1);
  lua_settable(L, LUA_GLOBALSINDEX);
  return 1;
}
