// String library; its table is also the metatable of string values.
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "lua/lauxlib.h"
#include "lua/lualib.h"

typedef long sint32;

static int str_len(lua_State* L) {
  size_t l;
  luaL_checklstring(L, 1, &l);
  lua_pushnumber(L, static_cast<lua_Number>(l));
  return 1;
}

static sint32 posrelat(sint32 pos, size_t len) {
  return (pos >= 0) ? pos : static_cast<sint32>(len) + pos + 1;
}

static int str_sub(lua_State* L) {
  size_t l;
  const char* s = luaL_checklstring(L, 1, &l);
  sint32 start = posrelat(luaL_checklong(L, 2), l);
  sint32 end = posrelat(luaL_optlong(L, 3, -1), l);
  if (start < 1) start = 1;
  if (end > static_cast<sint32>(l)) end = static_cast<sint32>(l);
  if (start <= end)
    lua_pushlstring(L, s + start - 1, static_cast<size_t>(end - start + 1));
  else
    lua_pushliteral(L, "");
  return 1;
}

static int str_lower(lua_State* L) {
  size_t l;
  luaL_Buffer b;
  const char* s = luaL_checklstring(L, 1, &l);
  luaL_buffinit(L, &b);
  for (size_t i = 0; i < l; i++) luaL_putchar(&b, tolower(static_cast<unsigned char>(s[i])));
  luaL_pushresult(&b);
  return 1;
}

static int str_upper(lua_State* L) {
  size_t l;
  luaL_Buffer b;
  const char* s = luaL_checklstring(L, 1, &l);
  luaL_buffinit(L, &b);
  for (size_t i = 0; i < l; i++) luaL_putchar(&b, toupper(static_cast<unsigned char>(s[i])));
  luaL_pushresult(&b);
  return 1;
}

static int str_rep(lua_State* L) {
  size_t l;
  luaL_Buffer b;
  const char* s = luaL_checklstring(L, 1, &l);
  int n = luaL_checkint(L, 2);
  luaL_buffinit(L, &b);
  while (n-- > 0) luaL_addlstring(&b, s, l);
  luaL_pushresult(&b);
  return 1;
}

static int str_byte(lua_State* L) {
  size_t l;
  const char* s = luaL_checklstring(L, 1, &l);
  sint32 pos = posrelat(luaL_optlong(L, 2, 1), l);
  if (pos <= 0 || static_cast<size_t>(pos) > l) return 0;  // index out of range
  lua_pushnumber(L, static_cast<lua_Number>(static_cast<unsigned char>(s[pos - 1])));
  return 1;
}

static int str_char(lua_State* L) {
  int n = lua_gettop(L);
  luaL_Buffer b;
  luaL_buffinit(L, &b);
  for (int i = 1; i <= n; i++) {
    int c = luaL_checkint(L, i);
    luaL_argcheck(L, static_cast<unsigned char>(c) == c, i, "invalid value");
    luaL_putchar(&b, static_cast<unsigned char>(c));
  }
  luaL_pushresult(&b);
  return 1;
}

static int writer(lua_State*, const void* b, size_t size, void* B) {
  luaL_addlstring(static_cast<luaL_Buffer*>(B), static_cast<const char*>(b), size);
  return 1;
}

static int str_dump(lua_State* L) {
  luaL_Buffer b;
  luaL_checktype(L, 1, LUA_TFUNCTION);
  luaL_buffinit(L, &b);
  if (!lua_dump(L, writer, &b)) luaL_error(L, "unable to dump given function");
  luaL_pushresult(&b);
  return 1;
}

// ---- pattern matching

#define MAX_CAPTURES 32
#define CAP_UNFINISHED (-1)
#define CAP_POSITION (-2)
#define L_ESC '%'
#define SPECIALS "^$*+?.([%-"

struct MatchState {
  const char* src_init;
  const char* src_end;
  lua_State* L;
  int level;
  struct {
    const char* init;
    sint32 len;
  } capture[MAX_CAPTURES];
};

static int check_capture(MatchState* ms, int l) {
  l -= '1';
  if (l < 0 || l >= ms->level || ms->capture[l].len == CAP_UNFINISHED)
    return luaL_error(ms->L, "invalid capture index");
  return l;
}

static int capture_to_close(MatchState* ms) {
  int level = ms->level;
  for (level--; level >= 0; level--)
    if (ms->capture[level].len == CAP_UNFINISHED) return level;
  return luaL_error(ms->L, "invalid pattern capture");
}

static const char* luaI_classend(MatchState* ms, const char* p) {
  switch (*p++) {
    case L_ESC:
      if (*p == '\0') luaL_error(ms->L, "malformed pattern (ends with `%%')");
      return p + 1;
    case '[':
      if (*p == '^') p++;
      do {  // look for a `]'
        if (*p == '\0') luaL_error(ms->L, "malformed pattern (missing `]')");
        if (*(p++) == L_ESC && *p != '\0') p++;  // skip escapes (e.g. `%]')
      } while (*p != ']');
      return p + 1;
    default: return p;
  }
}

static int match_class(int c, int cl) {
  int res;
  switch (tolower(cl)) {
    case 'a': res = isalpha(c); break;
    case 'c': res = iscntrl(c); break;
    case 'd': res = isdigit(c); break;
    case 'l': res = islower(c); break;
    case 'p': res = ispunct(c); break;
    case 's': res = isspace(c); break;
    case 'u': res = isupper(c); break;
    case 'w': res = isalnum(c); break;
    case 'x': res = isxdigit(c); break;
    case 'z': res = (c == 0); break;
    default: return (cl == c);
  }
  return islower(cl) ? res : !res;
}

static int matchbracketclass(int c, const char* p, const char* ec) {
  int sig = 1;
  if (*(p + 1) == '^') {
    sig = 0;
    p++;
  }
  while (++p < ec) {
    if (*p == L_ESC) {
      p++;
      if (match_class(c, static_cast<unsigned char>(*p))) return sig;
    } else if ((*(p + 1) == '-') && (p + 2 < ec)) {
      p += 2;
      if (static_cast<unsigned char>(*(p - 2)) <= c && c <= static_cast<unsigned char>(*p)) return sig;
    } else if (static_cast<unsigned char>(*p) == c) {
      return sig;
    }
  }
  return !sig;
}

static int luaI_singlematch(int c, const char* p, const char* ep) {
  switch (*p) {
    case '.': return 1;
    case L_ESC: return match_class(c, static_cast<unsigned char>(*(p + 1)));
    case '[': return matchbracketclass(c, p, ep - 1);
    default: return (static_cast<unsigned char>(*p) == c);
  }
}

static const char* match(MatchState* ms, const char* s, const char* p);

static const char* matchbalance(MatchState* ms, const char* s, const char* p) {
  if (*p == 0 || *(p + 1) == 0) luaL_error(ms->L, "unbalanced pattern");
  if (*s != *p) return nullptr;
  int b = *p;
  int e = *(p + 1);
  int cont = 1;
  while (++s < ms->src_end) {
    if (*s == e) {
      if (--cont == 0) return s + 1;
    } else if (*s == b) {
      cont++;
    }
  }
  return nullptr;
}

static const char* max_expand(MatchState* ms, const char* s, const char* p, const char* ep) {
  sint32 i = 0;
  while ((s + i) < ms->src_end && luaI_singlematch(static_cast<unsigned char>(*(s + i)), p, ep)) i++;
  while (i >= 0) {  // try with the longest repetition first
    const char* res = match(ms, (s + i), ep + 1);
    if (res) return res;
    i--;
  }
  return nullptr;
}

static const char* min_expand(MatchState* ms, const char* s, const char* p, const char* ep) {
  for (;;) {
    const char* res = match(ms, s, ep + 1);
    if (res != nullptr) return res;
    if (s < ms->src_end && luaI_singlematch(static_cast<unsigned char>(*s), p, ep))
      s++;
    else
      return nullptr;
  }
}

static const char* start_capture(MatchState* ms, const char* s, const char* p, int what) {
  int level = ms->level;
  if (level >= MAX_CAPTURES) luaL_error(ms->L, "too many captures");
  ms->capture[level].init = s;
  ms->capture[level].len = what;
  ms->level = level + 1;
  const char* res = match(ms, s, p);
  if (res == nullptr) ms->level--;  // undo capture
  return res;
}

static const char* end_capture(MatchState* ms, const char* s, const char* p) {
  int l = capture_to_close(ms);
  ms->capture[l].len = s - ms->capture[l].init;
  const char* res = match(ms, s, p);
  if (res == nullptr) ms->capture[l].len = CAP_UNFINISHED;
  return res;
}

static const char* match_capture(MatchState* ms, const char* s, int l) {
  l = check_capture(ms, l);
  size_t len = static_cast<size_t>(ms->capture[l].len);
  if (static_cast<size_t>(ms->src_end - s) >= len && memcmp(ms->capture[l].init, s, len) == 0) return s + len;
  return nullptr;
}

static const char* match(MatchState* ms, const char* s, const char* p) {
init:
  switch (*p) {
    case '(':
      if (*(p + 1) == ')') return start_capture(ms, s, p + 2, CAP_POSITION);
      return start_capture(ms, s, p + 1, CAP_UNFINISHED);
    case ')': return end_capture(ms, s, p + 1);
    case L_ESC:
      switch (*(p + 1)) {
        case 'b':
          s = matchbalance(ms, s, p + 2);
          if (s == nullptr) return nullptr;
          p += 4;
          goto init;
        case 'f': {
          p += 2;
          if (*p != '[') luaL_error(ms->L, "missing `[' after `%%f' in pattern");
          const char* ep = luaI_classend(ms, p);
          char previous = (s == ms->src_init) ? '\0' : *(s - 1);
          if (matchbracketclass(static_cast<unsigned char>(previous), p, ep - 1) ||
              !matchbracketclass(static_cast<unsigned char>(*s), p, ep - 1))
            return nullptr;
          p = ep;
          goto init;
        }
        default:
          if (isdigit(static_cast<unsigned char>(*(p + 1)))) {
            s = match_capture(ms, s, *(p + 1));
            if (s == nullptr) return nullptr;
            p += 2;
            goto init;
          }
          goto dflt;
      }
    case '\0': return s;  // end of pattern
    case '$':
      if (*(p + 1) == '\0') return (s == ms->src_end) ? s : nullptr;
      goto dflt;
    default:
    dflt: {
      const char* ep = luaI_classend(ms, p);
      int m = s < ms->src_end && luaI_singlematch(static_cast<unsigned char>(*s), p, ep);
      switch (*ep) {
        case '?': {
          const char* res;
          if (m && ((res = match(ms, s + 1, ep + 1)) != nullptr)) return res;
          p = ep + 1;
          goto init;
        }
        case '*': return max_expand(ms, s, p, ep);
        case '+': return (m ? max_expand(ms, s + 1, p, ep) : nullptr);
        case '-': return min_expand(ms, s, p, ep);
        default:
          if (!m) return nullptr;
          s++;
          p = ep;
          goto init;
      }
    }
  }
}

static const char* lmemfind(const char* s1, size_t l1, const char* s2, size_t l2) {
  if (l2 == 0) return s1;
  if (l2 > l1) return nullptr;
  l2--;  // first char is checked by memchr
  l1 = l1 - l2;
  const char* init;
  while (l1 > 0 && (init = static_cast<const char*>(memchr(s1, *s2, l1))) != nullptr) {
    init++;
    if (memcmp(init, s2 + 1, l2) == 0) return init - 1;
    l1 -= init - s1;
    s1 = init;
  }
  return nullptr;
}

static void push_onecapture(MatchState* ms, int i) {
  int l = static_cast<int>(ms->capture[i].len);
  if (l == CAP_UNFINISHED) luaL_error(ms->L, "unfinished capture");
  if (l == CAP_POSITION)
    lua_pushnumber(ms->L, static_cast<lua_Number>(ms->capture[i].init - ms->src_init + 1));
  else
    lua_pushlstring(ms->L, ms->capture[i].init, static_cast<size_t>(l));
}

static int push_captures(MatchState* ms, const char* s, const char* e) {
  int nlevels = (ms->level == 0 && s) ? 1 : ms->level;
  luaL_checkstack(ms->L, nlevels, "too many captures");
  for (int i = 0; i < nlevels; i++) {
    if (i == 0 && ms->level == 0)
      lua_pushlstring(ms->L, s, static_cast<size_t>(e - s));
    else
      push_onecapture(ms, i);
  }
  return nlevels;
}

static int str_find(lua_State* L) {
  size_t l1, l2;
  const char* s = luaL_checklstring(L, 1, &l1);
  const char* p = luaL_checklstring(L, 2, &l2);
  sint32 init = posrelat(luaL_optlong(L, 3, 1), l1) - 1;
  luaL_argcheck(L, init >= 0 && static_cast<size_t>(init) <= l1, 3, "out of range");
  if (lua_toboolean(L, 4) || strpbrk(p, SPECIALS) == nullptr) {  // plain search
    const char* s2 = lmemfind(s + init, l1 - init, p, l2);
    if (s2) {
      lua_pushnumber(L, static_cast<lua_Number>(s2 - s + 1));
      lua_pushnumber(L, static_cast<lua_Number>(s2 - s + l2));
      return 2;
    }
  } else {
    MatchState ms;
    int anchor = (*p == '^') ? (p++, 1) : 0;
    const char* s1 = s + init;
    ms.L = L;
    ms.src_init = s;
    ms.src_end = s + l1;
    do {
      const char* res;
      ms.level = 0;
      if ((res = match(&ms, s1, p)) != nullptr) {
        lua_pushnumber(L, static_cast<lua_Number>(s1 - s + 1));
        lua_pushnumber(L, static_cast<lua_Number>(res - s));
        return push_captures(&ms, nullptr, nullptr) + 2;
      }
    } while (s1++ < ms.src_end && !anchor);
  }
  lua_pushnil(L);
  return 1;
}

static int gfind_aux(lua_State* L) {
  MatchState ms;
  const char* s = lua_tostring(L, lua_upvalueindex(1));
  size_t ls = lua_strlen(L, lua_upvalueindex(1));
  const char* p = lua_tostring(L, lua_upvalueindex(2));
  ms.L = L;
  ms.src_init = s;
  ms.src_end = s + ls;
  for (const char* src = s + static_cast<size_t>(lua_tonumber(L, lua_upvalueindex(3))); src <= ms.src_end;
       src++) {
    const char* e;
    ms.level = 0;
    if ((e = match(&ms, src, p)) != nullptr) {
      int newstart = static_cast<int>(e - s);
      if (e == src) newstart++;  // empty match: go at least one position
      lua_pushnumber(L, static_cast<lua_Number>(newstart));
      lua_replace(L, lua_upvalueindex(3));
      return push_captures(&ms, src, e);
    }
  }
  return 0;
}

static int gfind(lua_State* L) {
  luaL_checkstring(L, 1);
  luaL_checkstring(L, 2);
  lua_settop(L, 2);
  lua_pushnumber(L, 0);
  lua_pushcclosure(L, gfind_aux, 3);
  return 1;
}

static void add_s(MatchState* ms, luaL_Buffer* b, const char* s, const char* e) {
  lua_State* L = ms->L;
  if (lua_type(L, 3) == LUA_TSTRING || lua_type(L, 3) == LUA_TNUMBER) {
    const char* news = lua_tostring(L, 3);
    size_t l = lua_strlen(L, 3);
    for (size_t i = 0; i < l; i++) {
      if (news[i] != L_ESC) {
        luaL_putchar(b, news[i]);
      } else {
        i++;  // skip ESC
        if (!isdigit(static_cast<unsigned char>(news[i]))) {
          luaL_putchar(b, news[i]);
        } else {
          int level = check_capture(ms, news[i]);
          push_onecapture(ms, level);
          luaL_addvalue(b);
        }
      }
    }
  } else {  // a function
    lua_pushvalue(L, 3);
    int n = push_captures(ms, s, e);
    lua_call(L, n, 1);
    if (lua_type(L, -1) == LUA_TSTRING || lua_type(L, -1) == LUA_TNUMBER)
      luaL_addvalue(b);  // add the return to the accumulated result
    else
      lua_pop(L, 1);  // nothing is added for other values
  }
}

static int str_gsub(lua_State* L) {
  size_t srcl;
  const char* src = luaL_checklstring(L, 1, &srcl);
  const char* p = luaL_checkstring(L, 2);
  int max_s = luaL_optint(L, 4, static_cast<int>(srcl) + 1);
  int anchor = (*p == '^') ? (p++, 1) : 0;
  int n = 0;
  MatchState ms;
  luaL_Buffer b;
  int t3 = lua_type(L, 3);
  luaL_argcheck(L, t3 == LUA_TNUMBER || t3 == LUA_TSTRING || t3 == LUA_TFUNCTION, 3,
                "string or function expected");
  luaL_buffinit(L, &b);
  ms.L = L;
  ms.src_init = src;
  ms.src_end = src + srcl;
  while (n < max_s) {
    const char* e;
    ms.level = 0;
    e = match(&ms, src, p);
    if (e) {
      n++;
      add_s(&ms, &b, src, e);
    }
    if (e && e > src) {
      src = e;  // non-empty match: skip it
    } else if (src < ms.src_end) {
      luaL_putchar(&b, *src++);
    } else {
      break;
    }
    if (anchor) break;
  }
  luaL_addlstring(&b, src, static_cast<size_t>(ms.src_end - src));
  luaL_pushresult(&b);
  lua_pushnumber(L, static_cast<lua_Number>(n));
  return 2;
}

// ---- format

#define MAX_ITEM 512
#define MAX_FORMAT 20

static void luaI_addquoted(lua_State* L, luaL_Buffer* b, int arg) {
  size_t l;
  const char* s = luaL_checklstring(L, arg, &l);
  luaL_putchar(b, '"');
  while (l--) {
    switch (*s) {
      case '"':
      case '\\':
      case '\n':
        luaL_putchar(b, '\\');
        luaL_putchar(b, *s);
        break;
      case '\0': luaL_addlstring(b, "\\000", 4); break;
      default: luaL_putchar(b, *s); break;
    }
    s++;
  }
  luaL_putchar(b, '"');
}

static const char* scanformat(lua_State* L, const char* strfrmt, char* form, int* hasprecision) {
  const char* p = strfrmt;
  while (strchr("-+ #0", *p)) p++;  // skip flags
  if (isdigit(static_cast<unsigned char>(*p))) p++;  // skip width
  if (isdigit(static_cast<unsigned char>(*p))) p++;  // (2 digits at most)
  if (*p == '.') {
    p++;
    *hasprecision = 1;
    if (isdigit(static_cast<unsigned char>(*p))) p++;
    if (isdigit(static_cast<unsigned char>(*p))) p++;
  }
  if (isdigit(static_cast<unsigned char>(*p))) luaL_error(L, "invalid format (width or precision too long)");
  if (p - strfrmt + 2 > MAX_FORMAT) luaL_error(L, "invalid format (too long)");
  form[0] = '%';
  strncpy(form + 1, strfrmt, static_cast<size_t>(p - strfrmt + 1));
  form[p - strfrmt + 2] = 0;
  return p;
}

// Integer conversions as the runtime does them with a 32-bit `long'.
static long to_long(lua_Number n) {
  if (!(n > -2147483649.0 && n < 2147483648.0)) {
    if (!(n > -9.2e18 && n < 9.2e18)) return 0;
    return static_cast<long>(static_cast<int32_t>(static_cast<uint32_t>(static_cast<int64_t>(n))));
  }
  return static_cast<long>(n);
}

static int str_format(lua_State* L) {
  int arg = 1;
  size_t sfl;
  const char* strfrmt = luaL_checklstring(L, arg, &sfl);
  const char* strfrmt_end = strfrmt + sfl;
  luaL_Buffer b;
  luaL_buffinit(L, &b);
  while (strfrmt < strfrmt_end) {
    if (*strfrmt != L_ESC) {
      luaL_putchar(&b, *strfrmt++);
    } else if (*++strfrmt == L_ESC) {
      luaL_putchar(&b, *strfrmt++);  // %%
    } else {
      char form[MAX_FORMAT];
      char buff[MAX_ITEM];
      int hasprecision = 0;
      if (isdigit(static_cast<unsigned char>(*strfrmt)) && *(strfrmt + 1) == '$')
        return luaL_error(L, "obsolete option (d$) to `format'");
      arg++;
      strfrmt = scanformat(L, strfrmt, form, &hasprecision);
      switch (*strfrmt++) {
        case 'c':
        case 'd':
        case 'i': {
          // use a long conversion
          size_t fl = strlen(form);
          char lform[MAX_FORMAT + 2];
          memcpy(lform, form, fl - 1);
          lform[fl - 1] = 'l';
          lform[fl] = form[fl - 1];
          lform[fl + 1] = '\0';
          if (form[fl - 1] == 'c')
            snprintf(buff, sizeof(buff), form, static_cast<int>(to_long(luaL_checknumber(L, arg))));
          else
            snprintf(buff, sizeof(buff), lform, to_long(luaL_checknumber(L, arg)));
          break;
        }
        case 'o':
        case 'u':
        case 'x':
        case 'X': {
          size_t fl = strlen(form);
          char lform[MAX_FORMAT + 2];
          memcpy(lform, form, fl - 1);
          lform[fl - 1] = 'l';
          lform[fl] = form[fl - 1];
          lform[fl + 1] = '\0';
          snprintf(buff, sizeof(buff), lform,
                   static_cast<unsigned long>(static_cast<uint32_t>(to_long(luaL_checknumber(L, arg)))));
          break;
        }
        case 'e':
        case 'E':
        case 'f':
        case 'g':
        case 'G': snprintf(buff, sizeof(buff), form, luaL_checknumber(L, arg)); break;
        case 'q':
          luaI_addquoted(L, &b, arg);
          continue;
        case 's': {
          size_t l;
          const char* s = luaL_checklstring(L, arg, &l);
          if (!hasprecision && l >= 100) {
            // no precision and string is too long to be formatted: keep it as is
            lua_pushvalue(L, arg);
            luaL_addvalue(&b);
            continue;
          }
          snprintf(buff, sizeof(buff), form, s);
          break;
        }
        default:
          return luaL_error(L, "invalid option to `format'");
      }
      luaL_addlstring(&b, buff, strlen(buff));
    }
  }
  luaL_pushresult(&b);
  return 1;
}

static const luaL_reg strlib[] = {{"len", str_len},       {"sub", str_sub},       {"lower", str_lower},
                                  {"upper", str_upper},   {"char", str_char},     {"rep", str_rep},
                                  {"byte", str_byte},     {"format", str_format}, {"dump", str_dump},
                                  {"find", str_find},     {"gfind", gfind},       {"gsub", str_gsub},
                                  {nullptr, nullptr}};

int luaopen_string(lua_State* L) {
  luaL_openlib(L, LUA_STRLIBNAME, strlib, 0);
  lua_pushvalue(L, -1);
  lua_settypemetatable(L, LUA_TSTRING);  // string values answer the string functions as methods
  return 1;
}
