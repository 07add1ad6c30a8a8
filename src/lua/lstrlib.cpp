// String library; its table is also the metatable of string values.
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "lua/lauxlib.h"
#include "lua/llibs.h"
#include "lua/lualib.h"

// Implements the Lua string functions, which luaopen_string registers. They take arguments from
// the Lua stack, build a result in a luaL_Buffer or push it directly, and return how many values
// they leave. find, gfind and gsub share one backtracking matcher: they set up a MatchState, clear
// its level and call match at one position after another, then read the captures that a successful
// match has left behind. format, lualex, pack and unpack instead walk a string of codes or escapes
// from left to right, one item at a time.
typedef long sint32;

static int str_len(lua_State* L) {
  size_t l;
  luaL_checklstring(L, 1, &l);
  lua_pushnumber(L, static_cast<lua_Number>(l));
  return 1;
}

// Turns a position counted from the end into one counted from the start: with length 5, -3 becomes
// 3. Zero and positive positions pass unchanged and -9 becomes -3, so callers must still check the
// range.
static sint32 posrelat(sint32 pos, size_t len) {
  return (pos >= 0) ? pos : static_cast<sint32>(len) + pos + 1;
}

static int str_sub(lua_State* L) {
  size_t l;
  const char* s = luaL_checklstring(L, 1, &l);
  sint32 start = posrelat(luaL_checklong(L, 2), l);
  sint32 end = posrelat(luaL_optlong(L, 3, -1), l);
  // Clamping first keeps the pointer and length below inside the string. For sub("hello", -3, 99),
  // start is 3 and end drops to 5, giving 3 characters from offset 2; sub("hello", 4, 2) gives an
  // empty string.
  if (start < 1) start = 1;
  if (end > static_cast<sint32>(l)) end = static_cast<sint32>(l);
  if (start <= end)
    lua_pushlstring(L, s + start - 1, static_cast<size_t>(end - start + 1));
  else
    lua_pushliteral(L, "");
  return 1;
}

// Pushes argument 1 with every byte mapped through `convert`.
static int map_bytes(lua_State* L, int (*convert)(int)) {
  size_t l;
  luaL_Buffer b;
  const char* s = luaL_checklstring(L, 1, &l);
  luaL_buffinit(L, &b);
  for (size_t i = 0; i < l; i++) luaL_putchar(&b, convert(static_cast<unsigned char>(s[i])));
  luaL_pushresult(&b);
  return 1;
}

static int str_lower(lua_State* L) { return map_bytes(L, tolower); }

static int str_upper(lua_State* L) { return map_bytes(L, toupper); }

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
    // The comparison rejects what does not survive the cast to a byte: 256 becomes 0 and -1
    // becomes 255, and neither equals the original.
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

// State of one match attempt. src_init and src_end bound the whole subject, so %f can look at the
// character before the current start. level counts the captures opened so far, closed or not;
// entries from level upward are stale. Callers must set level to 0 before each attempt, because a
// successful match leaves its captures in place.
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

// Takes the digit as a character: '1' becomes index 0, and '0' becomes -1 and is refused. A
// capture that is still open has no length yet, so (a%1) raises the error too.
static int check_capture(MatchState* ms, int l) {
  l -= '1';
  if (l < 0 || l >= ms->level || ms->capture[l].len == CAP_UNFINISHED)
    return luaL_error(ms->L, "invalid capture index");
  return l;
}

// Searches from the top so that a `)' closes the innermost open capture. In ((a)b) the first one
// closes index 1, and the second skips that finished entry and closes index 0.
static int capture_to_close(MatchState* ms) {
  int level = ms->level;
  for (level--; level >= 0; level--)
    if (ms->capture[level].len == CAP_UNFINISHED) return level;
  return luaL_error(ms->L, "invalid pattern capture");
}

// Returns the address just past one single-character item, where a repetition mark may stand: for
// [%a_]+ that is the `+'. Callers use it both as the end of the item and as the place to go on.
static const char* luaI_classend(MatchState* ms, const char* p) {
  switch (*p++) {
    case L_ESC:
      if (*p == '\0') luaL_error(ms->L, "malformed pattern (ends with `%%')");
      return p + 1;
    case '[':
      if (*p == '^') p++;
      // Testing at the bottom of the loop means the first character of a set is not taken for its
      // end, so []] is a set holding `]'.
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
  // A capital letter inverts its class: for %D and the character 7, isdigit holds and the answer
  // is false.
  return islower(cl) ? res : !res;
}

// p is on the opening `[' and ec on the closing `]'. sig is the answer for a character found in
// the set, 0 when the set starts with `^'; running off the end gives the opposite.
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
      // The test above needs a character between the `-' and the end of the set, so [a-] holds `a'
      // and `-', while [a-f] is a range.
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

// Handles %bxy, with p on x. cont counts the open x characters: on (a(b)c) it goes 1, 2, 1, 0 and
// the address after the last `)' is returned. The closing character is tested first, so when x and
// y are the same the second one ends the match.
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

// Greedy repetition with backtracking. It counts how many characters fit the item, then tries the
// rest of the pattern after the longest run and gives back one at a time: a*ab on aaab fails with
// 3 taken and succeeds with 2.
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

// The reverse of max_expand: the rest of the pattern is tried with nothing taken, and one more
// character is taken only after it fails. <.-> on <a><b> therefore stops at the first `>'.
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

// Opens a capture and matches the whole rest of the pattern inside this call. A failure comes back
// here, where the level is restored, so the caller can try another way without a leftover capture.
// A CAP_POSITION entry needs no closing.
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
  // The capture is reopened because the caller may backtrack and reach the same `)' with another
  // end: (a*)ab on aaab first closes at length 3 and then at length 2.
  if (res == nullptr) ms->capture[l].len = CAP_UNFINISHED;
  return res;
}

static const char* match_capture(MatchState* ms, const char* s, int l) {
  l = check_capture(ms, l);
  // A position capture has length -2, which becomes a huge unsigned number here, so a back
  // reference to one fails the length test.
  size_t len = static_cast<size_t>(ms->capture[l].len);
  if (static_cast<size_t>(ms->src_end - s) >= len && memcmp(ms->capture[l].init, s, len) == 0) return s + len;
  return nullptr;
}

// Matches the pattern from p against the subject from s and returns the address after the match,
// or null. Items that leave one way to go on loop back to init instead of recursing; captures,
// `*', `+', `-' and a fitting `?' call match for the rest, so that a failure there can return to a
// choice made here.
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
          // The frontier %f[set] takes no characters: it holds where the previous character is
          // outside the set and the current one inside. The start of the subject counts as
          // preceded by a zero byte, and at the end *s reads the terminating zero, so %f[%w] finds
          // a word even at offset 0.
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
      // `$' is an anchor only as the last character of the pattern; elsewhere it is an ordinary
      // character.
      if (*(p + 1) == '\0') return (s == ms->src_end) ? s : nullptr;
      goto dflt;
    default:
    dflt: {
      const char* ep = luaI_classend(ms, p);
      // The bounds test must come first: at src_end the terminating zero would otherwise be
      // offered to the item and could fit one such as `.'.
      int m = s < ms->src_end && luaI_singlematch(static_cast<unsigned char>(*s), p, ep);
      switch (*ep) {
        case '?': {
          const char* res;
          if (m && ((res = match(ms, s + 1, ep + 1)) != nullptr)) return res;
          p = ep + 1;
          goto init;
        }
        case '*': return max_expand(ms, s, p, ep);
        // One character is required, so max_expand starts after it and may then drop its own count
        // to zero.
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

// l1 is turned into the number of places where s2 could start. For bab in abab, l2 and l1 both
// become 2, so memchr looks at offsets 0 and 1 only and memcmp cannot read past the end. After a
// false hit s1 and l1 move past it.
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

// Pushes a 1-based number for a position capture and a substring otherwise. An open capture gets
// here if the pattern ends without its `)', as in (a, and raises an error.
static void push_onecapture(MatchState* ms, int i) {
  int l = static_cast<int>(ms->capture[i].len);
  if (l == CAP_UNFINISHED) luaL_error(ms->L, "unfinished capture");
  if (l == CAP_POSITION)
    lua_pushnumber(ms->L, static_cast<lua_Number>(ms->capture[i].init - ms->src_init + 1));
  else
    lua_pushlstring(ms->L, ms->capture[i].init, static_cast<size_t>(l));
}

// With no captures, a non-null s makes the whole match the single value, as gfind and gsub need.
// str_find passes null, since it has already pushed the two positions and wants nothing more.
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
  // a start before the first or past the last character is clamped to it
  if (init < 0)
    init = 0;
  else if (static_cast<size_t>(init) > l1)
    init = static_cast<sint32>(l1);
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
    // The body also runs with s1 at src_end, since an empty match or `$' can succeed there. An
    // anchored pattern gets one attempt, at init and not at the start of the subject.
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

// One step of the iteration that gfind starts. Subject, pattern and next start offset live in the
// closure's three upvalues, so each call resumes where the last one stopped; returning no values
// ends it. The pattern goes straight to match, so a leading `^' is an ordinary character here.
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
      // On ab with a pattern that matches only the empty string, the stored offsets are 1, 2 and
      // 3; 3 is past src_end, so the next call finds nothing instead of repeating the last match.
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
  luaI_trust(L, -1);
  return 1;
}

// Appends the replacement for one match. In a string, %1 to %9 insert captures; without captures
// in the pattern %1 raises an error, and so does %0. A function gets the captures, or the whole
// match if there are none, and a result that is not a string or number removes the match from the
// output.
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
  // One more than the length is enough, because each pass uses up a character or is the last:
  // replacing the empty pattern in abc with - makes 4 matches and gives -a-b-c-.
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
    // An empty match copies one subject character and moves on, as a failed match does; otherwise
    // src would stay put and the same empty match would be counted until max_s.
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
      // Three digits are written so that a digit following the zero byte is not read as part of
      // the escape.
      case '\0': luaL_addlstring(b, "\\000", 4); break;
      default: luaL_putchar(b, *s); break;
    }
    s++;
  }
  luaL_putchar(b, '"');
}

// %Q: quoting with escapes, for narrow and wide strings.
static void addquotedunit(luaL_Buffer* b, unsigned u, bool wide) {
  static const char escapes[] = "abtnvfr";  // 7 to 13
  char buff[8];
  if (u >= 7 && u <= 13) {
    luaL_putchar(b, '\\');
    luaL_putchar(b, escapes[u - 7]);
  } else if (u == '"' || u == '\\') {
    luaL_putchar(b, '\\');
    luaL_putchar(b, u);
  } else if (u >= 256 || !isprint(static_cast<int>(u))) {
    // The width equals the most digits str_lualex takes, 2 for narrow and 4 for wide, so a hex
    // digit that follows is not swallowed. Units from 256 up are sorted out before isprint, which
    // is defined for byte values only.
    snprintf(buff, sizeof(buff), wide ? "\\x%04x" : "\\x%02x", u);
    luaL_addstring(b, buff);
  } else {
    luaL_putchar(b, u);
  }
}

static void addQuoted(lua_State* L, luaL_Buffer* b, int arg) {
  if (lua_type(L, arg) == LUA_TWSTRING) {
    size_t l;
    const lua_WChar* w = luaL_checklwstring(L, arg, &l);
    luaL_putchar(b, 'L');
    luaL_putchar(b, '"');
    for (size_t i = 0; i < l; i++) addquotedunit(b, w[i], true);
  } else {
    size_t l;
    const char* s = luaL_checklstring(L, arg, &l);
    luaL_putchar(b, '"');
    for (size_t i = 0; i < l; i++) addquotedunit(b, static_cast<unsigned char>(s[i]), false);
  }
  luaL_putchar(b, '"');
}

// Truncation toward zero through a 64-bit integer; values that do not fit give 0.
static int64_t trunc64(lua_Number n) {
  // Written as a negated range test so that NaN, which fails both comparisons, also gives 0
  // instead of reaching the cast.
  if (!(n > -9223372036854775808.0 && n < 9223372036854775808.0)) return 0;
  return static_cast<int64_t>(n);
}

// %b with a size letter: the raw bytes of a number, least significant first.
static void addRawNumber(lua_State* L, luaL_Buffer* b, int arg, char size) {
  lua_Number n = luaL_checknumber(L, arg);
  unsigned char bytes[8];
  size_t count = 0;
  switch (size) {
    case 'F': {
      double d = n;
      memcpy(bytes, &d, 8);
      count = 8;
      break;
    }
    case 'f': {
      float f = static_cast<float>(n);
      memcpy(bytes, &f, 4);
      count = 4;
      break;
    }
    case 'd': count = 4; break;
    case 'w': count = 2; break;
    case 'b': count = 1; break;
    default: return;  // nothing for an unknown size letter
  }
  if (size != 'F' && size != 'f') {
    // Values too large for the size keep their low bytes: 300 is 0x12C, so `w' gives 2C 01 and `b'
    // just 2C, while -1 gives FF in each place.
    uint64_t v = static_cast<uint64_t>(trunc64(n));
    for (size_t i = 0; i < count; i++) bytes[i] = static_cast<unsigned char>(v >> (8 * i));
  }
  luaL_addlstring(b, reinterpret_cast<const char*>(bytes), count);
}

// Returns the address of the conversion letter, which str_format then switches on. Width and
// precision are held to two digits each, and this keeps the formatted results within MAX_ITEM.
static const char* scanformat(lua_State* L, const char* strfrmt, char* form, int* hasprecision) {
  const char* p = strfrmt;
  while (*p != '\0' && strchr("-+ #0", *p)) p++;  // skip flags (a format may end after the `%')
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
// printf's %d and %i of a long, written here: the most common conversions of
// string.format, and printf's own set-up costs far more than the digits.
// Answers false for a form it leaves to printf (the flag `#').
static bool format_integer(char* buff, const char* form, long v) {
  const char* p = form + 1;
  bool left = false, zero = false, plus = false, space = false;
  for (;; p++) {
    if (*p == '-') left = true;
    else if (*p == '0') zero = true;
    else if (*p == '+') plus = true;
    else if (*p == ' ') space = true;
    else if (*p == '#') return false;
    else break;
  }
  int width = 0, precision = -1;
  while (isdigit(static_cast<unsigned char>(*p))) width = width * 10 + (*p++ - '0');
  if (*p == '.') {
    precision = 0;
    for (p++; isdigit(static_cast<unsigned char>(*p)); p++) precision = precision * 10 + (*p - '0');
  }
  char digits[24];
  int nd = 0;
  unsigned long m = v < 0 ? 0ul - static_cast<unsigned long>(v) : static_cast<unsigned long>(v);
  while (m != 0) {
    digits[nd++] = static_cast<char>('0' + m % 10);
    m /= 10;
  }
  // Zero leaves no digits after the loop, so one is added unless the precision is 0: %d of 0 gives
  // 0 and %.0d gives nothing.
  if (nd == 0 && precision != 0) digits[nd++] = '0';
  const int zeros = precision > nd ? precision - nd : 0;
  const char sign = v < 0 ? '-' : plus ? '+' : space ? ' ' : '\0';
  const int len = (sign ? 1 : 0) + zeros + nd;
  const int pad = width > len ? width - len : 0;
  // As in printf, `0' loses to `-' and to a precision. Zeros go after the sign and spaces before
  // it, hence the separate fills below: -42 has len 3, so %05d pads by 2 and gives -0042.
  const bool padZeros = zero && !left && precision < 0;
  char* out = buff;
  if (!left && !padZeros) out = static_cast<char*>(memset(out, ' ', pad)) + pad;
  if (sign) *out++ = sign;
  if (padZeros) out = static_cast<char*>(memset(out, '0', pad)) + pad;
  out = static_cast<char*>(memset(out, '0', zeros)) + zeros;
  while (nd > 0) *out++ = digits[--nd];
  if (left) out = static_cast<char*>(memset(out, ' ', pad)) + pad;
  *out = '\0';
  return true;
}

// Numbers outside 32 bits wrap to their low 32 bits, so 4294967295 gives -1, which the uint32_t
// cast in str_format prints as ffffffff for %x. From 9.2e18 in size, and for NaN, the result is 0.
static long to_long(lua_Number n) {
  if (!(n > -2147483649.0 && n < 2147483648.0)) {
    if (!(n > -9.2e18 && n < 9.2e18)) return 0;
    return static_cast<long>(static_cast<int32_t>(static_cast<uint32_t>(static_cast<int64_t>(n))));
  }
  return static_cast<long>(n);
}

// Copies a conversion spec with an 'l' put before its conversion letter, for
// a long argument.
static void long_form(char* lform, const char* form) {
  // For %5d, fl is 3: two characters are copied, then l, d and the terminator follow, so lform
  // needs room for one character more than form.
  size_t fl = strlen(form);
  memcpy(lform, form, fl - 1);
  lform[fl - 1] = 'l';
  lform[fl] = form[fl - 1];
  lform[fl + 1] = '\0';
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
      // The longest number comes from %f: 309 digits before the point, 99 after, the point and a
      // sign make 410 characters.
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
          char lform[MAX_FORMAT + 2];
          long_form(lform, form);
          if (strfrmt[-1] == 'c')
            snprintf(buff, sizeof(buff), form, static_cast<int>(to_long(luaL_checknumber(L, arg))));
          else if (!format_integer(buff, form, to_long(luaL_checknumber(L, arg))))
            snprintf(buff, sizeof(buff), lform, to_long(luaL_checknumber(L, arg)));
          break;
        }
        case 'o':
        case 'u':
        case 'x':
        case 'X': {
          char lform[MAX_FORMAT + 2];
          long_form(lform, form);
          snprintf(buff, sizeof(buff), lform,
                   static_cast<unsigned long>(static_cast<uint32_t>(to_long(luaL_checknumber(L, arg)))));
          break;
        }
        case 'e':
        case 'E':
        case 'f':
        case 'g':
        case 'G': snprintf(buff, sizeof(buff), form, luaL_checknumber(L, arg)); break;
        // This case and the others that use `continue' append to b themselves, so the copy from
        // buff at the end of the loop must not run for them.
        case 'q':
          luaI_addquoted(L, &b, arg);
          continue;
        case 'Q':
          addQuoted(L, &b, arg);
          continue;
        case 'B': {
          int t = lua_type(L, arg);
          if (t != LUA_TBOOLEAN && t != LUA_TNIL) luaL_typerror(L, arg, "boolean");
          luaL_addstring(&b, lua_toboolean(L, arg) ? "true" : "false");
          continue;
        }
        case 'b': {
          // The size letter stands after the `b', beyond what scanformat has read, so it is taken
          // here; at the end of the format there is none.
          char size = (strfrmt < strfrmt_end) ? *strfrmt++ : '\0';
          addRawNumber(L, &b, arg, size);
          continue;
        }
        case 's': {
          size_t l;
          const char* s = luaL_checklstring(L, arg, &l);
          if (!hasprecision && l >= 100) {
            // no precision and string is too long to be formatted: keep it as is
            lua_pushvalue(L, arg);
            luaL_addvalue(&b);
            continue;
          }
          if (form[1] == 's') {  // a plain %s: the characters up to the first zero, as printf takes them
            luaL_addlstring(&b, s, strlen(s));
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

// ---- lualex: the characters that the escapes of a literal's body stand for

static int hexval(int c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A wide character becomes two bytes, low byte first on any platform: 300 gives 2C 01, where the
// narrow form keeps just 2C.
static void lex_put(luaL_Buffer* b, unsigned v, bool wide) {
  luaL_putchar(b, v & 0xFF);
  if (wide) luaL_putchar(b, (v >> 8) & 0xFF);
}

static int str_lualex(lua_State* L) {
  size_t l;
  const char* s = luaL_checklstring(L, 1, &l);
  bool wide = luaL_checknumber(L, 2) != 0;
  luaL_Buffer b;
  luaL_buffinit(L, &b);
  size_t i = 0;
  while (i < l) {
    unsigned char c = static_cast<unsigned char>(s[i++]);
    if (c != '\\') {
      lex_put(&b, c, wide);
      continue;
    }
    if (i >= l) {  // a backslash at the very end
      lex_put(&b, 0, wide);
      break;
    }
    c = static_cast<unsigned char>(s[i++]);
    switch (c) {
      case 'a': lex_put(&b, 7, wide); break;
      case 'b': lex_put(&b, 8, wide); break;
      case 'f': lex_put(&b, 12, wide); break;
      case 'n': lex_put(&b, 10, wide); break;
      case 'r': lex_put(&b, 13, wide); break;
      case 't': lex_put(&b, 9, wide); break;
      case 'v': lex_put(&b, 11, wide); break;
      case 'x': {
        if (i >= l || hexval(static_cast<unsigned char>(s[i])) < 0) {
          lex_put(&b, 'x', wide);
          break;
        }
        unsigned v = 0;
        // The limit decides where the escape ends: \x414 is byte 65 and then the character 4 in a
        // narrow string, but the one character 0x414 in a wide one.
        int maxd = wide ? 4 : 2;
        for (int n = 0; n < maxd && i < l && hexval(static_cast<unsigned char>(s[i])) >= 0; n++)
          v = v * 16 + static_cast<unsigned>(hexval(static_cast<unsigned char>(s[i++])));
        lex_put(&b, v, wide);
        break;
      }
      default:
        if (isdigit(c)) {
          // Up to three decimal digits are taken, and a value above 255 keeps its low byte: \300
          // gives 44.
          unsigned v = c - '0';
          for (int n = 1; n < 3 && i < l && isdigit(static_cast<unsigned char>(s[i])); n++)
            v = v * 10 + static_cast<unsigned>(s[i++] - '0');
          lex_put(&b, v & 0xFF, wide);
        } else {
          lex_put(&b, c, wide);
        }
        break;
    }
  }
  luaL_pushresult(&b);
  return 1;
}

// ---- pack and unpack

static bool native_little() {
  const int one = 1;
  return *reinterpret_cast<const char*>(&one) == 1;
}

// shift counts bytes from the low end: 0x0102 in 2 bytes is written 02 01 when little is true and
// 01 02 otherwise. Bytes of v beyond size are dropped.
static void put_uint(luaL_Buffer* b, uint64_t v, size_t size, bool little) {
  for (size_t i = 0; i < size; i++) {
    size_t shift = little ? i : size - 1 - i;
    luaL_putchar(b, static_cast<char>((v >> (8 * shift)) & 0xFF));
  }
}

// The inverse of put_uint, without sign extension; str_unpack narrows the result where a signed
// value is wanted. The caller must have checked that size bytes are there.
static uint64_t get_uint(const unsigned char* p, size_t size, bool little) {
  uint64_t v = 0;
  for (size_t i = 0; i < size; i++) {
    size_t shift = little ? i : size - 1 - i;
    v |= static_cast<uint64_t>(p[i]) << (8 * shift);
  }
  return v;
}

[[noreturn]] static void badcode(lua_State* L, char c) {
  char msg[16];
  snprintf(msg, sizeof(msg), "bad code `%c'", c);
  luaL_argerror(L, 1, msg);
  abort();  // not reached: the argument error unwinds
}

// Moves f past a repeat count; a missing count and 0 both give 1. n stops growing once it reaches
// 100000000, so it is at most 999999999 and fits an int, while further digits are still skipped.
static int readcount(const char*& f) {
  if (!isdigit(static_cast<unsigned char>(*f))) return 1;
  long n = 0;
  while (isdigit(static_cast<unsigned char>(*f))) {
    if (n < 100000000) n = n * 10 + (*f - '0');
    f++;
  }
  return n == 0 ? 1 : static_cast<int>(n);
}

static int str_pack(lua_State* L) {
  const char* f = luaL_checkstring(L, 1);
  int arg = 2;
  bool little = native_little();
  bool wide = false;
  bool field = false;
  size_t fieldstart = 0, fieldsize = 0;
  int fill = 0;
  size_t written = 0;  // bytes appended so far
  luaL_Buffer b;
  luaL_buffinit(L, &b);
  // Captures by reference, so a `<' or `>' in the format changes the byte order of the items after
  // it. Appends must add to written, because the padding of a field is computed from it.
  auto putc_count = [&](uint64_t v, size_t size) {
    put_uint(&b, v, size, little);
    written += size;
  };
  while (*f) {
    char c = *f++;
    if (isspace(static_cast<unsigned char>(c)) || c == ',') continue;
    // The first `@' opens a field with a size and an optional fill byte, and the next one closes
    // it. With @8:32z@ and abc, z writes 4 bytes and the close adds 4 bytes of value 32; longer
    // contents are not cut.
    if (c == '@') {
      if (!field) {
        fieldsize = 0;
        while (isdigit(static_cast<unsigned char>(*f))) fieldsize = fieldsize * 10 + static_cast<size_t>(*f++ - '0');
        fill = 0;
        if (*f == ':') {
          f++;
          while (isdigit(static_cast<unsigned char>(*f))) fill = fill * 10 + (*f++ - '0');
        }
        fieldstart = written;
        field = true;
      } else {
        while (written - fieldstart < fieldsize) putc_count(static_cast<unsigned>(fill) & 0xFF, 1);
        field = false;
      }
      continue;
    }
    if (c == 'w') {
      if (*f == '\0') break;  // a `w' at the end ends the format
      // Stays set over number codes until the next string code, which applies it to all its
      // repeats and then clears it.
      wide = true;
      continue;
    }
    int count = readcount(f);
    switch (c) {
      case '<': little = true; break;
      case '>': little = false; break;
      case '=': little = native_little(); break;
      case 'b':
      case 'c':
      case 'h':
      case 'H':
      case 'i':
      case 'l':
      case 'I':
      case 'L': {
        size_t size = (c == 'b' || c == 'c') ? 1 : (c == 'h' || c == 'H') ? 2 : 4;
        for (int k = 0; k < count; k++) putc_count(static_cast<uint64_t>(trunc64(luaL_checknumber(L, arg++))), size);
        break;
      }
      case 'B':
        for (int k = 0; k < count; k++) {
          luaL_argcheck(L, lua_type(L, arg) == LUA_TBOOLEAN, arg, "expected a boolean");
          putc_count(lua_toboolean(L, arg++) ? 1 : 0, 1);
        }
        break;
      case 'f':
        for (int k = 0; k < count; k++) {
          float v = static_cast<float>(luaL_checknumber(L, arg++));
          uint32_t bits;
          // The bit pattern is copied to an integer so that put_uint can apply the chosen byte
          // order to it.
          memcpy(&bits, &v, 4);
          putc_count(bits, 4);
        }
        break;
      case 'd':
      case 'n':
        for (int k = 0; k < count; k++) {
          double v = luaL_checknumber(L, arg++);
          uint64_t bits;
          memcpy(&bits, &v, 8);
          putc_count(bits, 8);
        }
        break;
      case 'A':
      case 'z':
      case 'p':
      case 'P':
      case 'a': {
        // p, P and a put a length of 1, 2 or 4 bytes before the string, counted in characters even
        // when they are wide; z puts a zero after it, and A adds neither.
        size_t prefix = (c == 'p') ? 1 : (c == 'P') ? 2 : (c == 'a') ? 4 : 0;
        for (int k = 0; k < count; k++) {
          size_t len;
          if (wide) {
            const lua_WChar* w = luaL_checklwstring(L, arg++, &len);
            if (prefix) putc_count(len, prefix);
            for (size_t u = 0; u < len; u++) putc_count(w[u], 2);
            if (c == 'z') putc_count(0, 2);
          } else {
            const char* str = luaL_checklstring(L, arg++, &len);
            if (prefix) putc_count(len, prefix);
            luaL_addlstring(&b, str, len);
            written += len;
            if (c == 'z') putc_count(0, 1);
          }
        }
        wide = false;
        break;
      }
      default: badcode(L, c);
    }
  }
  luaL_pushresult(&b);
  return 1;
}

static int str_unpack(lua_State* L) {
  size_t len;
  const unsigned char* data = reinterpret_cast<const unsigned char*>(luaL_checklstring(L, 1, &len));
  const char* f = luaL_checkstring(L, 2);
  long start = luaL_optlong(L, 3, 1);
  size_t pos = start > 0 ? static_cast<size_t>(start - 1) : 0;
  bool little = native_little();
  bool wide = false;
  int nresults = 0;
  lua_pushnil(L);  // the position, filled in at the end
  int posindex = lua_gettop(L);
  // Testing pos first keeps len - pos from wrapping when the start lies beyond the data; the call
  // then returns just the position.
  auto need = [&](size_t n) { return pos <= len && len - pos >= n; };
  while (*f) {
    char c = *f++;
    if (isspace(static_cast<unsigned char>(c)) || c == ',') continue;
    if (c == 'w') {
      if (*f == '\0') break;
      wide = true;
      continue;
    }
    int count = readcount(f);
    // Only a first share is reserved, since the count may be far larger than the data; each push
    // below asks for its own slot.
    luaL_checkstack(L, count < 100 ? count : 100, "too many results");
    switch (c) {
      case '<': little = true; break;
      case '>': little = false; break;
      case '=': little = native_little(); break;
      case 'b':
      case 'c':
      case 'B':
      case 'h':
      case 'H':
      case 'i':
      case 'l':
      case 'I':
      case 'L':
      case 'f':
      case 'd':
      case 'n': {
        size_t size = (c == 'b' || c == 'c' || c == 'B') ? 1 : (c == 'h' || c == 'H') ? 2 : (c == 'd' || c == 'n') ? 8 : 4;
        for (int k = 0; k < count; k++) {
          // When the data runs out, the values read so far are kept and the position is that of
          // the first item not read.
          if (!need(size)) goto done;
          uint64_t v = get_uint(data + pos, size, little);
          pos += size;
          luaL_checkstack(L, 1, "too many results");
          // The cast decides the sign: the bytes FF FF are -1 for h and 65535 for H.
          switch (c) {
            case 'b': lua_pushnumber(L, static_cast<lua_Number>(v)); break;
            case 'c': lua_pushnumber(L, static_cast<int8_t>(v)); break;
            case 'B': lua_pushboolean(L, v != 0); break;
            case 'h': lua_pushnumber(L, static_cast<int16_t>(v)); break;
            case 'H': lua_pushnumber(L, static_cast<lua_Number>(v)); break;
            case 'i':
            case 'l': lua_pushnumber(L, static_cast<int32_t>(v)); break;
            case 'I':
            case 'L': lua_pushnumber(L, static_cast<lua_Number>(v)); break;
            case 'f': {
              uint32_t bits = static_cast<uint32_t>(v);
              float fl;
              memcpy(&fl, &bits, 4);
              lua_pushnumber(L, fl);
              break;
            }
            default: {
              double d;
              memcpy(&d, &v, 8);
              lua_pushnumber(L, d);
              break;
            }
          }
          nresults++;
        }
        break;
      }
      case 'A':
      case 'z':
      case 'p':
      case 'P':
      case 'a': {
        size_t unit = wide ? 2 : 1;
        size_t prefix = (c == 'p') ? 1 : (c == 'P') ? 2 : (c == 'a') ? 4 : 0;
        // For A the number is the length of one string, not a repeat: A5 reads 5 characters, while
        // p5 reads 5 strings.
        int repeat = (c == 'A') ? 1 : count;
        for (int k = 0; k < repeat; k++) {
          size_t item = pos;
          size_t n;  // length in units
          bool skipzero = false;
          if (c == 'A') {
            n = static_cast<size_t>(count);
          } else if (c == 'z') {
            // n counts up to the zero, or to the end of the data if there is none. skipzero
            // records which it was: ab, zero, c gives ab and moves pos by 3, not 2.
            n = 0;
            while (pos + (n + 1) * unit <= len && get_uint(data + pos + n * unit, unit, little) != 0) n++;
            skipzero = pos + (n + 1) * unit <= len;
          } else {
            if (!need(prefix)) goto done;
            n = static_cast<size_t>(get_uint(data + pos, prefix, little));
            pos += prefix;
          }
          if (!need(n * unit)) {
            // The length prefix has been read already, so pos goes back to the start of the item
            // for the position returned.
            pos = item;
            goto done;
          }
          luaL_checkstack(L, 1, "too many results");
          if (wide) {
            luaL_Buffer wb;
            luaL_wbuffinit(L, &wb);
            for (size_t u = 0; u < n; u++) {
              lua_WChar w = static_cast<lua_WChar>(get_uint(data + pos + 2 * u, 2, little));
              luaL_addlwstring(&wb, &w, 1);
            }
            luaL_pushresult(&wb);
          } else {
            lua_pushlstring(L, reinterpret_cast<const char*>(data + pos), n);
          }
          pos += n * unit + (skipzero ? unit : 0);
          nresults++;
        }
        wide = false;
        break;
      }
      default: badcode(L, c);
    }
  }
done:
  // pos is the offset of the next unread byte, so one `i' from the start gives 5. lua_replace
  // moves it into the slot below the values, which makes it the first result and explains the
  // extra one in the count.
  lua_pushnumber(L, static_cast<lua_Number>(pos + 1));
  lua_replace(L, posindex);
  return nresults + 1;
}

// Registered by a second luaI_openlib call, once the table is the metatable of strings. Like
// strlib it ends with a null entry, and new functions must go before that.
static const luaL_reg strlib_after[] = {{"lualex", str_lualex}, {"pack", str_pack}, {"unpack", str_unpack},
                                        {nullptr, nullptr}};

static const luaL_reg strlib[] = {{"len", str_len},       {"sub", str_sub},       {"lower", str_lower},
                                  {"upper", str_upper},   {"char", str_char},     {"rep", str_rep},
                                  {"byte", str_byte},     {"format", str_format}, {"dump", str_dump},
                                  {"find", str_find},     {"gfind", gfind},       {"gsub", str_gsub},
                                  {nullptr, nullptr}};

int luaopen_string(lua_State* L) {
  luaI_openlib(L, LUA_STRLIBNAME, strlib, 0);
  lua_pushvalue(L, -1);
  lua_settypemetatable(L, LUA_TSTRING);  // string values answer the string functions as methods
  luaI_openlib(L, nullptr, strlib_after, 0);
  return 1;
}
