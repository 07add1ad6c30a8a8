// Value helpers: number conversions, formatted messages, chunk names.
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <string>

#include "lua/lstate.h"

// Converts between numbers and text, compares values without metamethods, and builds messages and
// printable chunk names. Both numeral readers return 1 and write the result on success, and return
// 0 with the result untouched on failure; narrow and wide strings follow different grammars.
// Message building pushes its pieces on the Lua stack and has them concatenated, so exactly one
// new string stays on top and the returned pointer refers to its characters.
const TValue luaO_nilobject = {{nullptr}, LUA_TNIL, 0};

// Index of the highest set bit: 5 has 29 leading zeros and gives 2. Zero is answered separately
// because __builtin_clz(0) is undefined; its -1 lets the table constructor store log2 + 1 as 0 for
// an empty hash part.
int luaO_log2(unsigned int x) {
  if (x == 0) return -1;
  return 31 - __builtin_clz(x);
}

// Floating-point byte: (mantissa 0..7) * 2^exponent, rounded up.
int luaO_int2fb(unsigned int x) {
  int m = 0;
  while (x >= 8) {
    // The halving rounds up: 17 becomes 9, then 5 with m = 2, so the byte is 21, which fb2int
    // expands to 20.
    x = (x + 1) >> 1;
    m++;
  }
  return (m << 3) | static_cast<int>(x);
}

// Collectable values, strings included, are equal here only when they are the same object; numbers
// compare as doubles, so NaN differs from itself.
int luaO_rawequalObj(const TValue* t1, const TValue* t2) {
  if (ttype(t1) != ttype(t2)) return 0;
  switch (ttype(t1)) {
    case LUA_TNIL: return 1;
    case LUA_TNUMBER: return nvalue(t1) == nvalue(t2);
    case LUA_TBOOLEAN: return bvalue(t1) == bvalue(t2);
    case LUA_TLIGHTUSERDATA: return pvalue(t1) == pvalue(t2);
    default: return gcvalue(t1) == gcvalue(t2);
  }
}

static locale_t c_locale() {
  // The function-local static builds the locale on the first call and keeps it for later ones.
  static locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return loc;
}

static bool is_space(int c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
static bool is_digit(int c) { return c >= '0' && c <= '9'; }

// Decimal only: the runtime's strtod would also take hex, inf, nan and a locale comma.
int luaO_str2d(const char* s, lua_Number* result) {
  const char* p = s;
  while (is_space(static_cast<unsigned char>(*p))) p++;
  const char* start = p;
  if (*p == '+' || *p == '-') p++;
  // Digits on both sides of the point count together, so "5." and ".5" pass while "." alone is
  // refused.
  int digits = 0;
  while (is_digit(*p)) { p++; digits++; }
  if (*p == '.') {
    p++;
    while (is_digit(*p)) { p++; digits++; }
  }
  if (digits == 0) return 0;
  if (*p == 'e' || *p == 'E') {
    // The exponent is taken only when a digit follows it; for "1e" the scan stays at the letter
    // and the end test refuses the string.
    const char* e = p + 1;
    if (*e == '+' || *e == '-') e++;
    if (is_digit(*e)) {
      while (is_digit(*e)) e++;
      p = e;
    }
  }
  const char* end = p;
  while (is_space(static_cast<unsigned char>(*p))) p++;
  if (*p != '\0') return 0;
  char buf[128];
  // Only the checked characters are copied, so strtod_l cannot read past them. Numerals of 128
  // characters or more go through the heap.
  size_t n = static_cast<size_t>(end - start);
  if (n < sizeof(buf)) {
    memcpy(buf, start, n);
    buf[n] = '\0';
    *result = strtod_l(buf, nullptr, c_locale());
  } else {
    std::string tmp(start, n);
    *result = strtod_l(tmp.c_str(), nullptr, c_locale());
  }
  return 1;
}

static int hexval(lua_WChar c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// No white space is skipped in front, and a sign is read only by the decimal branch: "-0x10" stops
// at the x and fails.
int luaO_wstr2d(const lua_WChar* s, size_t len, lua_Number* result) {
  size_t i = 0;
  lua_Number v = 0;
  if (len >= 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
    i = 2;
    int d;
    while (i < len && (d = hexval(s[i])) >= 0) { v = v * 16 + d; i++; }
    if (i < len && s[i] == '.') {
      i++;
      // Weight of the next hexadecimal digit. For 0x1.8p1 the 8 adds 8/16, giving 1.5, and the
      // binary exponent doubles it to 3.
      lua_Number w = 1.0 / 16;
      while (i < len && (d = hexval(s[i])) >= 0) { v += d * w; w /= 16; i++; }
      if (i < len && (s[i] == 'p' || s[i] == 'P')) {
        i++;
        bool neg = false;
        if (i < len && (s[i] == '+' || s[i] == '-')) { neg = s[i] == '-'; i++; }
        lua_Number e = 0;
        while (i < len && is_digit(s[i])) { e = e * 10 + (s[i] - '0'); i++; }
        v = neg ? v / std::pow(2.0, e) : v * std::pow(2.0, e);
      }
    }
  } else {
    bool neg = false;
    if (i < len && (s[i] == '-' || s[i] == '+')) { neg = s[i] == '-'; i++; }
    while (i < len && is_digit(s[i])) { v = v * 10 + (s[i] - '0'); i++; }
    if (i < len && s[i] == '.') {
      i++;
      lua_Number w = 0.1;
      while (i < len && is_digit(s[i])) { v += (s[i] - '0') * w; w /= 10; i++; }
    }
    if (i < len && (s[i] == 'e' || s[i] == 'E')) {
      i++;
      bool eneg = false;
      if (i < len && (s[i] == '+' || s[i] == '-')) { eneg = s[i] == '-'; i++; }
      lua_Number e = 0;
      while (i < len && is_digit(s[i])) { e = e * 10 + (s[i] - '0'); i++; }
      v = eneg ? v / std::pow(10.0, e) : v * std::pow(10.0, e);
    }
    if (neg) v = -v;
  }
  // Nothing was consumed: the string is empty or starts with a character no numeral can start
  // with.
  if (i == 0) return 0;
  for (; i < len; i++)
    if (s[i] >= 256 || !is_space(s[i])) return 0;
  *result = v;
  return 1;
}

int luaO_num2str(lua_Number n, char* buff) {
  // integers below 1e14 print the same as "%.14g" does, without the runtime's printf
  if (n > -1e14 && n < 1e14 && n == static_cast<lua_Number>(static_cast<int64_t>(n)) && !(n == 0 && std::signbit(n))) {
    // The range test above has to precede the conversion, which is undefined for doubles outside
    // int64_t. Negative zero takes the snprintf path to keep its sign.
    int64_t v = static_cast<int64_t>(n);
    char tmp[24];
    int len = 0;
    uint64_t u = v < 0 ? static_cast<uint64_t>(-v) : static_cast<uint64_t>(v);
    // Digits come out lowest first and are copied back in reverse; the do loop still yields one
    // digit for 0.
    do {
      tmp[len++] = static_cast<char>('0' + u % 10);
      u /= 10;
    } while (u);
    int l = 0;
    if (v < 0) buff[l++] = '-';
    while (len) buff[l++] = tmp[--len];
    buff[l] = '\0';
    return l;
  }
  int l = snprintf(buff, 32, "%.14g", n);
  for (int i = 0; i < l; i++)
    if (buff[i] == ',') buff[i] = '.';  // a non-C numeric locale
  return l;
}

static void pushstr(lua_State* L, const char* str) {
  setsvalue(L->top, luaS_new(L, str));
  incr_top(L);
}

// Formats the few directives the core needs: %d %c %f %s %p %%.
const char* luaO_pushvfstring(lua_State* L, const char* fmt, va_list argp) {
  // Counts the pushed pieces beyond the final tail. "`%s' expected" pushes "", "`", the argument
  // and "' expected": n ends at 3, four values are joined, and dropping 3 leaves the result on
  // top.
  int n = 1;
  pushstr(L, "");
  for (;;) {
    const char* e = strchr(fmt, '%');
    if (e == nullptr) break;
    setsvalue(L->top, luaS_newlstr(L, fmt, static_cast<size_t>(e - fmt)));
    incr_top(L);
    switch (*(e + 1)) {
      case 's': {
        const char* s = va_arg(argp, char*);
        pushstr(L, s ? s : "(null)");
        break;
      }
      case 'c': {
        char buff[2];
        buff[0] = static_cast<char>(va_arg(argp, int));
        buff[1] = '\0';
        pushstr(L, buff);
        break;
      }
      case 'd':
        setnvalue(L->top, static_cast<lua_Number>(va_arg(argp, int)));
        incr_top(L);
        break;
      case 'f':
        setnvalue(L->top, static_cast<lua_Number>(va_arg(argp, double)));
        incr_top(L);
        break;
      case 'p': {
        char buff[4 * sizeof(void*) + 8];
        snprintf(buff, sizeof(buff), "%p", va_arg(argp, void*));
        pushstr(L, buff);
        break;
      }
      case '%': pushstr(L, "%"); break;
      default: {
        char buff[3] = {'%', *(e + 1), '\0'};
        pushstr(L, buff);
        break;
      }
    }
    n += 2;
    fmt = e + 2;
  }
  pushstr(L, fmt);
  luaV_concat(L, n + 1, static_cast<int>(L->top - L->base) - 1);
  L->top -= n;
  return svalue(L->top - 1);
}

const char* luaO_pushfstring(lua_State* L, const char* fmt, ...) {
  va_list argp;
  va_start(argp, fmt);
  const char* msg = luaO_pushvfstring(L, fmt, argp);
  va_end(argp);
  return msg;
}

void luaO_chunkid(char* out, const char* source, int bufflen) {
  if (*source == '=') {
    size_t l = strlen(source + 1);
    if (l > static_cast<size_t>(bufflen) - 1) l = static_cast<size_t>(bufflen) - 1;
    memcpy(out, source + 1, l);
    out[l] = '\0';
    return;
  }
  if (*source == '@') {
    source++;
    // Room for the name beside the dots. With bufflen 60 it is 52, so a 70-character name loses
    // its first 18: the end of a path tells more than its start.
    int room = bufflen - static_cast<int>(sizeof(" `...' "));
    int l = static_cast<int>(strlen(source));
    out[0] = '\0';
    if (l > room) {
      source += l - room;
      strcat(out, "...");
    }
    strcat(out, source);
    return;
  }
  int len = static_cast<int>(strcspn(source, "\n"));
  int room = bufflen - static_cast<int>(sizeof(" [string \"...\"] "));
  if (len > room) len = room;
  strcpy(out, "[string \"");
  // Text remains after len when the source has further lines or its first line was cut; both cases
  // get the dots.
  if (source[len] != '\0') {
    strncat(out, source, static_cast<size_t>(len));
    strcat(out, "...");
  } else {
    strcat(out, source);
  }
  strcat(out, "\"]");
}
