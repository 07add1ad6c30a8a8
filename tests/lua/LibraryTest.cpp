// The standard libraries with the dialect's changes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

#include "LuaTestUtil.h"
#include "support/WaitFor.h"

namespace {

// Checks the library functions through scripts whose printed text is compared with the expected
// one, and goes through the C API where a script could not pass or inspect a value exactly. Helper
// functions defined in the scripts turn strings into byte or unit codes, so that control bytes and
// wide text can be compared. Tests of file loading replace the interpreter's file functions by
// ones that read from a map and record each open. The last test runs the separate command line
// program on a script in a temporary folder.
struct LibraryCase {
  const char* code;
  const char* out;
};

// The cases run in order in one state, and some rely on what earlier ones left behind. One
// trailing newline is cut, so the expected texts leave out the one `print` adds.
void RunCases(LuaState& s, const std::vector<LibraryCase>& cases) {
  for (const LibraryCase& c : cases) {
    std::string out = s.Run(c.code);
    if (!out.empty() && out.back() == '\n') out.pop_back();
    EXPECT_EQ(out, c.out) << c.code;
  }
}

// Renders a string's bytes as decimal codes, for results with control bytes.
const char* kBytes = "function bytes(s) local t = {} for i = 1, string.len(s) do t[i] = string.byte(s, i) end "
                     "return table.concat(t, ' ') end "
                     "function units(w) local s = string.pack('<wA', w) local t = {} "
                     "for i = 1, string.len(s), 2 do t[table.getn(t) + 1] = string.format('%04x', "
                     "string.byte(s, i) + 256 * string.byte(s, i + 1)) end return table.concat(t, ' ') end";

// Widening extends the sign of a byte: 233 is E9 and becomes the unit ffe9, while 127 stays 007f.
// Narrowing keeps the low byte, so the units 0141 and 20ff give 65 and 255. A boolean is refused
// by `towstring`, though `tostring` accepts it.
TEST(LuaLibraries, TowstringAndTostring) {
  LuaState s;
  // Defines the globals `bytes` and `units` in this state. They are lost with the state, so each
  // test that uses them has to run this again.
  s.Run(kBytes);
  RunCases(s, {
                  {"print(units(towstring(12.5)), type(towstring(12.5)))", "0031 0032 002e 0035\twstring"},
                  {"print(units(towstring(nil)))", "006e 0069 006c"},
                  {"print(pcall(towstring, true))", "false\tbad argument #1 to `?' (value expected)"},
                  {"print(units(towstring('a\\233')))", "0061 ffe9"},
                  {"print(units(towstring('\\128\\127')))", "ff80 007f"},
                  {"local e = towstring('') print(type(e), string.len(tostring(e)))", "wstring\t0"},
                  {"local w = L\"x\" print(rawequal(towstring(w), w))", "true"},
                  {"print(string.sub(tostring(towstring({})), 1, 7))", "table: "},
                  {"print(bytes(tostring(L\"\\x0141\\x20ff\")))", "65 255"},
                  {"print(tostring(L\"plain\"), tostring(12.5), tostring(nil), tostring(true))",
                   "plain\t12.5\tnil\ttrue"},
              });
}

// `%b` followed by a letter writes a number as raw bytes, low byte first: 258 is 0102 in
// hexadecimal and gives 2 1, and 300 as a single byte wraps to 44. `%B` takes a boolean or nil,
// and ignores a width. `%Q` writes control bytes as escapes, where `%q` keeps a newline behind a
// backslash.
TEST(LuaLibraries, FormatConversions) {
  LuaState s;
  s.Run(kBytes);
  RunCases(s, {
                  {"print(string.format('%B %B', true, nil))", "true false"},
                  {"print(string.format('[%5B]', false))", "[false]"},
                  {"print(pcall(function() return string.format('%B', 1) end))",
                   "false\ttest:1: bad argument #2 to `format' (boolean expected, got number)"},
                  {"print(string.format('%Q', 'a\\tb'))", "\"a\\tb\""},
                  {"print(string.len(string.format('%Q', 'a\\tb')))", "6"},
                  {"print(string.format('%Q', '\\1\"\\\\\\233\\7\\13'))", "\"\\x01\\\"\\\\\\xe9\\a\\r\""},
                  {"print(string.format('%Q', L\"a\\x263A\\n\"))", "L\"a\\x263a\\n\""},
                  {"print(string.format('%q', 'a\\nb'))", "\"a\\\nb\""},
                  {"print(bytes(string.format('%bw', 258)))", "2 1"},
                  {"print(bytes(string.format('%bd', -2)))", "254 255 255 255"},
                  {"print(bytes(string.format('%bb', 300)))", "44"},
                  {"print(bytes(string.format('%bF', 1.5)))", "0 0 0 0 0 0 248 63"},
                  {"print(bytes(string.format('%bf', 1.5)))", "0 0 192 63"},
                  {"print(string.format('<%bz>', 1))", "<>"},
                  {"print(pcall(function() return string.format('%bw', 'x') end))",
                   "false\ttest:1: bad argument #2 to `format' (number expected, got string)"},
                  {"print(string.format('%s|%5.1f|%-3d|', 'x', 1.25, 7))", "x|  1.2|7  |"},
              });
}

// %d and %i are written by the library itself: every flag, width and
// precision gives printf's text; %s copies up to the first zero as printf does.
TEST(LuaLibraries, FormatOfIntegersAndStringsMatchesPrintf) {
  LuaState s;
  // Ten flag sets, ten sizes, two letters and ten values make 2000 comparisons, including mixed
  // flags such as `-0`, where one overrides the other.
  const char* const flags[] = {"", "-", "0", "+", " ", "-0", "+0", "- ", "+ ", "-+0 "};
  const char* const sizes[] = {"", "1", "5", "12", ".0", ".3", "5.0", "8.3", "2.6", "12.10"};
  // The smallest 32-bit value is written as a difference, because 2147483648 by itself does not
  // fit an int of that size.
  const long values[] = {0, 1, -1, 7, 42, -42, 12345, -99999, 2147483647, -2147483647 - 1};
  for (const char* f : flags) {
    for (const char* z : sizes) {
      for (char conv : {'d', 'i'}) {
        const std::string form = std::string("%") + f + z + conv;
        for (long v : values) {
          char want[128];
          // The C side needs the length letter `l`, as the values are long: the script's `%-5d`
          // becomes `%-5ld` here.
          snprintf(want, sizeof(want), (std::string("%") + f + z + 'l' + conv).c_str(), v);
          EXPECT_EQ(s.Run("print(string.format('" + form + "', " + std::to_string(v) + "))"), std::string(want) + "\n")
              << form << " of " << v;
        }
      }
    }
  }
  // `#` has no effect on `%d`, but gives `%x` its 0x prefix.
  EXPECT_EQ(s.Run("print(string.format('%#5d|%#x', 3, 255))"), "    3|0xff\n");
  EXPECT_EQ(s.Run("print(string.len(string.format('<%s>', 'a\\0b')))"), "3\n");
  EXPECT_EQ(s.Run("print(string.format('%s|%5s|%-5s|%.2s', 'abc', 'ab', 'ab', 'abc'))"), "abc|   ab|ab   |ab\n");
}

// A format that ends in `%' or in flags is refused without reading past its end.
TEST(LuaLibraries, FormatEndingInAnOpenConversion) {
  LuaState s;
  // Covers an end right after the percent sign, after a flag, after a run of flags and after a
  // width.
  for (const char* f : {"%", "abc%-", "%+ #0", "%5"}) {
    EXPECT_EQ(s.Run(std::string("print(pcall(string.format, '") + f + "', 1))"),
              "false\tinvalid option to `format'\n")
        << f;
  }
}

// tostring remembers that a metatable has no __tostring until the metatable
// changes, however the field is then set.
TEST(LuaLibraries, TostringSeesNewTostringMetamethods) {
  // Sets the field by assignment, with nil and through rawset, since each of these has to undo a
  // remembered absence.
  LuaState s;
  s.Run("mt = {} t = setmetatable({}, mt) f = function() return 'F' end");
  // The order matters: the first case asks for the missing field, so that its absence is already
  // remembered when the second one sets it. The metatable of numbers serves them all, so `print`
  // shows n for a plain 12 as well, until the last case removes the field.
  RunCases(s, {
                  {"print(string.sub(tostring(t), 1, 6), tostring(12))", "table:\t12"},
                  {"mt.__tostring = f print(tostring(t))", "F"},
                  {"mt.__tostring = nil print(string.sub(tostring(t), 1, 6))", "table:"},
                  {"mt.__tostring = function() return 'G' end print(tostring(t))", "G"},
                  {"mt.__tostring = nil rawset(mt, '__tostring', f) print(tostring(t))", "F"},
                  {"getmetatable(1).__tostring = function(n) return 'n' end print(tostring(12), 12)", "n\tn"},
                  {"getmetatable(1).__tostring = nil print(tostring(12))", "12"},
              });
}

// `string.unpack` gives the next position first and then the values. The format `hHIL` takes 2 + 2
// + 4 + 4 = 12 bytes, so the position is 13. When the data is too short for a field, the position
// stays where that field began and no value follows: 'abc' read with `A5` gives just 1.
TEST(LuaLibraries, PackAndUnpack) {
  LuaState s;
  s.Run(kBytes);
  // `@` with a size opens a padded field and a bare `@` closes it: `@4:32 A b @` with x and 7
  // fills up to four bytes with 32. A field that is already longer is not cut. The letters p, P
  // and a write a length of one, two and four bytes before the text, low byte first here, while z
  // ends the text with a zero.
  RunCases(s, {
                  {"print(bytes(string.pack('>H', 258)), bytes(string.pack('<H', 258)))", "1 2\t2 1"},
                  {"print(string.unpack(string.pack('<i', -2), '<i'))", "5\t-2"},
                  {"print(bytes(string.pack('<i', -2)))", "254 255 255 255"},
                  {"print(bytes(string.pack('@4:32 A b @', 'x', 7)))", "120 7 32 32"},
                  {"print(bytes(string.pack('@2 bbb @', 1, 2, 3)))", "1 2 3"},
                  {"print(bytes(string.pack('@3 b @ @2:9 @', 1)))", "1 0 0 9 9"},
                  {"print(string.unpack('abc', 'A5'))", "1"},
                  {"print(string.unpack('abcdef', 'A2 A3'))", "6\tab\tcde"},
                  {"print(pcall(function() return string.pack('Q') end))", "false\ttest:1: bad argument #1 to `pack' (bad code `Q')"},
                  {"print(pcall(function() return string.unpack('x', '@') end))", "false\ttest:1: bad argument #1 to `unpack' (bad code `@')"},
                  {"print(pcall(function() return string.pack('B', 1) end))", "false\ttest:1: bad argument #2 to `pack' (expected a boolean)"},
                  {"print(string.unpack(string.pack('BB', true, false), 'B2'))", "3\ttrue\tfalse"},
                  {"print(string.unpack(string.pack('b3', 1, 2, 255), 'b0 c2'))", "4\t1\t2\t-1"},
                  {"print(string.unpack(string.pack('hHIL', -1, 65535, 4294967295, 7), '<hHIL'))",
                   "13\t-1\t65535\t4294967295\t7"},
                  {"print(string.unpack(string.pack('>fdn', 1.5, -2.25, 1e100), '>fdn'))", "21\t1.5\t-2.25\t1e+100"},
                  {"print(bytes(string.pack('z p P a', 'ab', 'c', 'de', 'f')))",
                   "97 98 0 1 99 2 0 100 101 1 0 0 0 102"},
                  {"print(string.unpack(string.pack('z p P a', 'ab', 'c', 'de', 'f'), 'zpPa'))", "15\tab\tc\tde\tf"},
                  {"print(string.unpack('abc', 'z'))", "4\tabc"},
                  {"print(string.unpack('\\5ab', 'p'))", "1"},
                  {"print(string.unpack('xyz', 'A1', 2))", "3\ty"},
                  {"print(bytes(string.pack('>wA', L\"\\x263A\")), bytes(string.pack('<wz', L\"a\")))",
                   "38 58\t97 0 0 0"},
                  {"local p, w = string.unpack(string.pack('<wp', L\"hi\"), '<wp') print(p, units(w))",
                   "6\t0068 0069"},
                  {"print(bytes(string.pack('bw', 1)))", "1"},
                  {"print(pcall(function() return string.pack('wA', 'narrow') end))",
                   "false\ttest:1: bad argument #2 to `pack' (wstring expected, got string)"},
                  {"print(bytes(string.pack('b, b', 1, 2)))", "1 2"},
                  {"print(bytes(string.pack('H', 4294967296 + 65537)))", "1 0"},
              });
}

// Resolves escapes at run time; the second argument selects bytes with 0 and two-byte units with
// 1. As bytes, `\x263A` stops after two digits and gives 38 followed by the characters 3 and A. A
// decimal escape above 255 wraps, so 300 becomes 44, and a lone backslash at the end gives a zero.
TEST(LuaLibraries, Lualex) {
  LuaState s;
  s.Run(kBytes);
  RunCases(s, {
                  {"print(bytes(string.lualex('a\\\\n\\\\x41', 0)))", "97 10 65"},
                  {"print(bytes(string.lualex('a\\\\n\\\\x41', 1)))", "97 0 10 0 65 0"},
                  {"print(bytes(string.lualex('\\\\x263A', 1)), bytes(string.lualex('\\\\x263A', 0)))",
                   "58 38\t38 51 65"},
                  {"print(bytes(string.lualex('\\\\xg', 0)), bytes(string.lualex('end\\\\', 0)))", "120 103\t101 110 100 0"},
                  {"print(bytes(string.lualex('\\\\300\\\\65\\\\\\\\', 0)))", "44 65 92"},
                  {"print(bytes(string.lualex('\\\\a\\\\b\\\\f\\\\r\\\\t\\\\v\\\\q', 0)))", "7 8 12 13 9 11 113"},
                  {"print(pcall(function() return string.lualex('x') end))",
                   "false\ttest:1: bad argument #2 to `lualex' (number expected, got no value)"},
              });
}

// Positions before the first or past the last character: find clamps its start,
// sub clamps both ends, byte gives no value.
TEST(LuaLibraries, PositionsOutsideTheString) {
  LuaState s;
  // Counts results, because `print` alone could not clearly show that `string.byte` returned no
  // value at all.
  s.Run("function n(...) return arg.n end");
  // An empty match ends one before its start. Searching 'abc' from 10 begins at 4, just past the
  // last character, and gives 4 and 3. Negative positions count from the end, so -2 is position 2
  // here.
  RunCases(s, {
                  {"print(string.find('abc', '', 10))", "4\t3"},
                  {"print(string.find('abc', 'a', -10))", "1\t1"},
                  {"print(string.find('abc', '', 0))", "1\t0"},
                  {"print(string.find('abc', 'c', 4))", "nil"},
                  {"print(string.find('abc', 'b', -2))", "2\t2"},
                  {"print(string.find('abc', 'b', -1))", "nil"},
                  {"print(string.find('abc', '%a', 10))", "nil"},
                  {"print(string.find('abc', '$', 10))", "4\t3"},
                  {"print(string.find('abc', '^', -10))", "1\t0"},
                  {"print(string.find('abc', '(b)', -10))", "2\t2\tb"},
                  {"print(string.find('', '', 5))", "1\t0"},
                  {"print(string.sub('abc', 0), string.sub('abc', -10, 2), string.sub('abc', 2, 10))", "abc\tab\tbc"},
                  {"print(string.sub('abc', 4) == '', string.sub('abc', 3, 2) == '', string.sub('abc', -1))",
                   "true\ttrue\tc"},
                  {"print(n(string.byte('abc', 0)), n(string.byte('abc', 4)), n(string.byte('abc', -4)))", "0\t0\t0"},
                  {"print(string.byte('abc', -1), string.byte('abc'))", "99\t97"},
              });
}

// Wide strings are not converted silently: `string.len`, `table.concat` and a gsub replacement
// refuse them, and one returned by a gsub function counts as no text, which turns 'abc' into 'ac'.
// `tonumber` does accept them. With a base, its result is an unsigned 32-bit number, so '-1' in
// base 16 is 4294967295.
TEST(LuaLibraries, NarrowOnlyFunctions) {
  LuaState s;
  RunCases(s, {
                  {"print(pcall(function() return string.len(L\"w\") end))", "false\ttest:1: bad argument #1 to `len' (string expected, got wstring)"},
                  {"print(pcall(function() return string.gsub('abc', 'b', L\"x\") end))",
                   "false\ttest:1: bad argument #3 to `gsub' (string or function expected)"},
                  {"print(string.gsub('abc', 'b', function() return L\"x\" end))", "ac\t1"},
                  {"print(pcall(function() return table.concat({'a', L\"b\"}) end))",
                   "false\ttest:1: bad argument #1 to `concat' (table contains non-strings)"},
                  {"print(tonumber(L\"ff\", 16), tonumber(L\"0x10\"), tonumber('z', 36), tonumber('-1', 16))",
                   "255\t16\t35\t4294967295"},
                  {"print(tonumber(towstring(string.rep('1', 100)), 2), tonumber('8', 8))", "nil\tnil"},
                  {"print(pcall(tonumber, '1', 99))", "false\tbad argument #2 to `?' (base out of range)"},
                  {"print(string.rep('ab', 3), ('x'):rep(2), string.upper('abc'))", "ababab\txx\tABC"},
              });
}

// math.mod is fmod bit for bit (sign of zero, NaN and infinities included),
// whether its operands are whole numbers or not.
TEST(LuaLibraries, ModIsFmod) {
  LuaState s;
  // From this value on, a double can no longer hold each whole number, so `big + 2` in the list is
  // exact where `big + 1` would not be.
  const double big = 9007199254740992.0;  // 2^53
  const double values[] = {0.0,     -0.0,    1.0,         -1.0,       7.0,         -7.0,        3.0,   -3.0,
                           5.5,     -2.25,   2147483647.0, -2147483648.0, 2147483648.0, 4294967301.0, big, -big,
                           big + 2, 1e300,   -1e-300,     HUGE_VAL,   -HUGE_VAL,   std::nan("")};
  for (double a : values) {
    for (double b : values) {
      // Calls the function through the C API and not through script text, so that negative zero,
      // NaN and the infinities arrive exactly as listed. The `math` table stays under the result,
      // hence the pop of two.
      lua_pushliteral(s.L, "math");
      lua_gettable(s.L, LUA_GLOBALSINDEX);
      lua_pushliteral(s.L, "mod");
      lua_gettable(s.L, -2);
      lua_pushnumber(s.L, a);
      lua_pushnumber(s.L, b);
      ASSERT_EQ(lua_pcall(s.L, 2, 1, 0), 0);
      const double got = lua_tonumber(s.L, -1), want = std::fmod(a, b);
      lua_pop(s.L, 2);
      // NaN is unequal to itself, so it needs a check of its own.
      if (std::isnan(want)) {
        EXPECT_TRUE(std::isnan(got)) << a << " mod " << b;
      } else {
        EXPECT_EQ(got, want) << a << " mod " << b;
        // EXPECT_EQ takes 0.0 and -0.0 as equal. The sign is compared separately for cases such as
        // -7 mod 7, which is -0.0.
        EXPECT_EQ(std::signbit(got), std::signbit(want)) << a << " mod " << b;
      }
    }
  }
}

TEST(LuaLibraries, RegistryNamesOfTypeMetatables) {
  LuaState full;
  EXPECT_EQ(full.Eval("_VERSION, type(_LOADED), _G == _G._G"), "Lua 5.0.2\ttable\ttrue");
  // A state with no libraries but the base one, to show that it alone sets up the type metatables.
  // The destructor closes the state on every way out of the test.
  struct Bare {
    lua_State* L = lua_open();
    ~Bare() { lua_close(L); }
  } s;
  luaopen_base(s.L);
  // Indexed by type number. Entry 0 belongs to nil, which the loop skips, and a new type up to
  // LUA_TWSTRING needs its name at the matching place.
  const char* names[] = {nullptr,     "_boolean", "_lightuserdata", "_number", "_string",
                         "_table",    "_function", "_userdata",     "_thread", "_wstring"};
  for (int t = 1; t <= LUA_TWSTRING; t++) {
    lua_pushstring(s.L, names[t]);
    lua_rawget(s.L, LUA_REGISTRYINDEX);
    lua_gettypemetatable(s.L, t);
    // Checked apart from the comparison below, which two nils would pass as well.
    EXPECT_TRUE(lua_istable(s.L, -1));
    EXPECT_TRUE(lua_rawequal(s.L, -1, -2)) << names[t];
    lua_pop(s.L, 2);
  }
}

// An in-memory file system standing in for the engine's.
std::map<std::string, std::string> gFiles;
// Paths in the order they were opened, with ` rb` or ` rt` for the mode. Failed attempts are
// recorded too, which lets a test see how a search path was tried.
std::vector<std::string> gOpened;

// An open file with its own copy of the text, so a later change of the map does not reach it.
// `pos` does not go past the size of `data`.
struct MemFile {
  std::string data;
  size_t pos;
};

// Records the attempt before looking the file up, and returns null for a missing one. The caller
// owns the handle and gives it back through MemClose.
void* MemOpen(const char* path, int mode) {
  gOpened.push_back(std::string(path) + (mode == 0 ? " rb" : " rt"));
  auto it = gFiles.find(path);
  if (it == gFiles.end()) return nullptr;
  return new MemFile{it->second, 0};
}
// Copies what is left when less than `size` remains, and returns 0 at the end. With 5 bytes left
// and a size of 8 it gives 5, then 0.
size_t MemRead(void* f, void* buffer, size_t size) {
  auto* m = static_cast<MemFile*>(f);
  size_t n = std::min(size, m->data.size() - m->pos);
  memcpy(buffer, m->data.data() + m->pos, n);
  m->pos += n;
  return n;
}
void MemClose(void* f) { delete static_cast<MemFile*>(f); }

// Installs the map as the file system for the length of a test. The map and the list of opens are
// globals, so both are emptied before each test.
class LuaFiles : public testing::Test {
 protected:
  void SetUp() override {
    // Static storage keeps the table valid after SetUp has returned, for as long as the test reads
    // files.
    static const luaL_FileSystem fs = {MemOpen, MemRead, MemClose};
    luaL_setfilesystem(&fs);
    gFiles.clear();
    gOpened.clear();
  }
  // Puts the default back, so that tests outside this fixture do not look for their files in the
  // map.
  void TearDown() override { luaL_setfilesystem(nullptr); }
};

TEST_F(LuaFiles, RequireReadsTemplatesThroughTheFileSystem) {
  LuaState s;
  // Counts its own runs in `loads`. Two calls of `require` must leave it at 1 and return the same
  // table, which shows that the second one takes the stored result.
  gFiles["scripts/x.lua"] = "loads = (loads or 0) + 1 return {name = _REQUIREDNAME}";
  // A package that returns nothing is recorded as true, and `require` gives that value.
  gFiles["scripts/empty.lua"] = "";
  gFiles["scripts/bad.lua"] = "x = = 1";
  EXPECT_EQ(s.Run("LUA_PATH = 'scripts/?.lua' local m = require 'x' local m2 = require 'x' "
                  "print(m.name, m == m2, loads, _LOADED.x == m, require 'empty')"),
            "x\ttrue\t1\ttrue\ttrue\n");
  EXPECT_EQ(gOpened[0], "scripts/x.lua rt");
  EXPECT_EQ(s.Run("LUA_PATH = 'a/?.lua;scripts/?.lua' print(pcall(require, 'missing'))"),
            "false\tcould not load package `missing' from path `a/?.lua;scripts/?.lua'\n");
  EXPECT_EQ(s.Run("LUA_PATH = 'scripts/?.lua' print(pcall(require, 'bad'))"),
            "false\terror loading package `bad' (scripts/bad.lua:1: unexpected symbol near `=')\n");
  // Emptied, so that the comparison below sees the opens of the next call alone.
  gOpened.clear();
  // Without LUA_PATH the templates are `?` and `?.lua`, tried from left to right with the name in
  // place of the question mark: `y` first, then `y.lua`.
  EXPECT_EQ(s.Run("LUA_PATH = nil print(pcall(require, 'y'))"),
            "false\tcould not load package `y' from path `?;?.lua'\n");
  EXPECT_EQ(gOpened, (std::vector<std::string>{"y rt", "y.lua rt"}));
}

TEST_F(LuaFiles, LoadfileReopensCompiledChunksRaw) {
  LuaState s;
  const char* code = "return 40 + 2";
  luaL_loadbuffer(s.L, code, strlen(code), "=c");
  std::string bytes;
  // Collects the compiled form in `bytes`, which then serves as the contents of c.luac. The writer
  // may be called several times, so it appends.
  lua_dump(
      s.L,
      [](lua_State*, const void* p, size_t n, void* ud) {
        static_cast<std::string*>(ud)->append(static_cast<const char*>(p), n);
        return 1;
      },
      &bytes);
  lua_pop(s.L, 1);
  gFiles["c.luac"] = bytes;
  gFiles["t.lua"] = std::string(2000, ' ') + "return 'text'";
  EXPECT_EQ(s.Run("print(dofile('c.luac'), dofile('t.lua'))"), "42\ttext\n");
  // Files are first opened as text. A compiled chunk is then opened a second time in raw mode,
  // where no byte may be altered, while a source file is read from its first open.
  EXPECT_EQ(gOpened, (std::vector<std::string>{"c.luac rt", "c.luac rb", "t.lua rt"}));
  // A missing file is no script error: `loadfile` returns nil and a message, and the C function
  // returns LUA_ERRFILE.
  EXPECT_EQ(s.Run("print(loadfile('none.lua'))"), "nil\tcannot read none.lua: No such file or directory\n");
  EXPECT_EQ(luaL_loadfile(s.L, "none.lua"), LUA_ERRFILE);
}

// A failing chunk has its message handed to the global `_ALERT`, and the status still goes back to
// the caller, for errors at run time and in the syntax alike.
TEST(LuaLibraries, DostringReportsThroughAlert) {
  LuaState s;
  s.Run("function _ALERT(m) alerted = m end");
  EXPECT_EQ(lua_dostring(s.L, "error('bad')"), LUA_ERRRUN);
  EXPECT_EQ(s.Eval("alerted"), "[string \"error('bad')\"]:1: bad");
  EXPECT_EQ(lua_dostring(s.L, "x = = 1"), LUA_ERRSYNTAX);
  EXPECT_EQ(s.Eval("alerted"), "[string \"x = = 1\"]:1: unexpected symbol near `='");
  // A successful chunk leaves its results on the stack for the caller. They are removed below, so
  // that the later checks for an empty stack hold.
  EXPECT_EQ(lua_dostring(s.L, "return 1, 2"), 0);
  EXPECT_EQ(lua_gettop(s.L), 2);
  lua_settop(s.L, 0);
  // A failing handler, or globals that fail to give one, cannot end the process.
  for (const char* setup : {"function _ALERT() error('alert broke') end",
                            "_ALERT = nil setmetatable(_G, {__index = function() error('no globals') end})"}) {
    s.Run(setup);
    // The status is that of the chunk itself, even when reporting it fails, and nothing may be
    // left on the stack.
    EXPECT_EQ(lua_dostring(s.L, "error('bad')"), LUA_ERRRUN) << setup;
    EXPECT_EQ(lua_gettop(s.L), 0) << setup;
  }
}

TEST(LuaLibraries, PrintWritesWideTextAsUtf8) {
  // The engine's temp-folder helper names the engine's string, which this
  // file's interpreter headers shadow: the folder is made here.
  const char* tmp = std::getenv("TMPDIR");
  // mkdtemp needs the six X at the end and replaces them in place, so this must be a string that
  // can be written to. Afterwards `folder` holds the real name.
  std::string folder = std::string(tmp && *tmp ? tmp : "/tmp") + "/lua_printXXXXXX";
  ASSERT_NE(mkdtemp(folder.data()), nullptr) << folder;
  const std::string script = folder + "/print.lua";
  FILE* f = fopen(script.c_str(), "w");
  ASSERT_NE(f, nullptr);
  fputs("print('n', L\"w\\x263A\\xe9\", 1.5, nil)\n", f);
  // Closing writes the text out. It has to happen before the program starts, or it could find an
  // empty script.
  fclose(f);
  // The deadline keeps a program that hangs from blocking the test run.
  std::string cmd = testwait::WithDeadline(std::string("'") + QVR_BINARY_DIR + "/tools/qvrlua' '" + script + "'");
  FILE* p = popen(cmd.c_str(), "r");
  ASSERT_NE(p, nullptr);
  char buf[256];
  size_t n = fread(buf, 1, sizeof(buf), p);
  pclose(p);
  // The script goes first, because rmdir removes only an empty folder. Both happen before the
  // comparison, so nothing stays behind when that fails.
  remove(script.c_str());
  rmdir(folder.c_str());
  // The wide units are written as UTF-8: 263A becomes the three bytes E2 98 BA, and 00E9 becomes
  // C3 A9.
  EXPECT_EQ(std::string(buf, n), "n\tw\xe2\x98\xba\xc3\xa9\t1.5\tnil\n");
}

}  // namespace
