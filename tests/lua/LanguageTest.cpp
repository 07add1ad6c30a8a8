// The language as scripts see it: lexer, parser and code generator, virtual machine.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "LuaTestUtil.h"
#include "lua/lopcodes.h"
#include "lua/lprint.h"
#include "lua/lstate.h"

namespace {

// Runs short scripts in an interpreter state and compares the text they print, or the "ERROR: "
// line a failed chunk gives, with the expected text. Most tests hold a table of code and output
// pairs that RunCases walks through one shared state, so globals set by one case are visible to
// the next. The lexer and code generator tests go one level lower: Listing compiles a chunk
// without running it and gives its instructions as text. The virtual machine and debug tests use
// the C API directly, patching compiled instructions or installing hooks before they look at the
// result.
struct LanguageCase {
  const char* code;
  const char* out;
};

// Cuts one trailing newline, the one `print` writes, so the tables can leave it out. A case that
// prints nothing therefore compares with an empty string, and a second newline at the end would
// still show up as a difference.
void RunCases(LuaState& s, const LanguageCase* cases, size_t n) {
  for (size_t i = 0; i < n; i++) {
    std::string out = s.Run(cases[i].code);
    if (!out.empty() && out.back() == '\n') out.pop_back();
    EXPECT_EQ(out, cases[i].out) << cases[i].code;
  }
}

// Has to be a macro: the count comes from sizeof on the array itself, and inside RunCases the
// array is already a plain pointer. Passing a pointer here would give a wrong count.
#define RUN_CASES(s, cases) RunCases(s, cases, sizeof(cases) / sizeof(cases[0]))

// The results are chosen to tell one grouping from another. `2 * 3 & 1` gives 2 because `&` binds
// tighter than `*`: 2 * (3 & 1) = 2, while (2 * 3) & 1 would be 0. `12 >> 1 - 1` gives 5, which is
// (12 >> 1) - 1, and not 12 >> 0.
TEST(LuaLanguage, Precedence) {
  LuaState s;
  // Unary minus lies between the bitwise operators. `-1 & 255` is (-1) & 255 = 255, yet `- 2 ^ 1 +
  // 10` is -(2 ^ 1) + 10 = -3 + 10 = 7. Shifts group to the left: `1 << 2 << 3` is 4 << 3 = 32,
  // where grouping to the right would give 1 << 16.
  const LanguageCase cases[] = {
      {"print(1 + 2 & 3)", "3"},        {"print(2 * 3 & 1)", "2"},      {"print(6 & 3 == 2)", "true"},
      {"print(-1 & 255)", "255"},       {"print(1 << 2 << 3)", "32"},   {"print(2 ^ 3 ^ 2)", "3"},
      {"print(1 | 2 + 4)", "7"},        {"print(12 >> 1 - 1)", "5"},    {"print(1 .. 2 == '12')", "true"},
      {"print(not 1 == 2)", "false"},   {"print(2 + 3 * 4 - 1)", "13"}, {"print(7 / 2 * 2)", "7"},
      {"print(1 < 2 and 2 < 3 or false)", "true"},                      {"print(nil or false and 1)", "false"},
      {"print(- 2 ^ 1 + 10)", "7"},     {"print(5 & 3 | 8)", "9"},      {"print('a' .. 'b' .. 1 + 2)", "ab3"},
  };
  RUN_CASES(s, cases);
}

// Operands are cut to whole numbers and wrapped to 32 bits, and results come back unsigned. So
// -2.9 becomes -2 and `-2.9 & 255` is 254, 4294967296 + 5 wraps to 5, and `-1 >> 28` is 15 because
// zeros are shifted in from the left. NaN, infinity and 1e300 count as 0 here.
TEST(LuaLanguage, BitwiseOperators) {
  LuaState s;
  // The shift count wraps at 32: `1 << 32` is 1 and `1 << 33` is 2. `^` has two meanings: between
  // numbers it is exclusive or (6 ^ 3 = 5), but with a numeric string among its operands it is a
  // power ('5' ^ 2 = 25).
  const LanguageCase cases[] = {
      {"print(6 & 3)", "2"},
      {"print(6 | 3)", "7"},
      {"print(6 ^ 3)", "5"},
      {"print(1 << 31)", "2147483648"},
      {"print(1 << 32)", "1"},
      {"print(1 << 33)", "2"},
      {"print(2147483648 >> 31)", "1"},
      {"print(-1 >> 28)", "15"},
      {"print(-1 & 4294967295)", "4294967295"},
      {"print(2.9 & 3)", "2"},
      {"print(-2.9 & 255)", "254"},
      {"print(2147483648 | 0)", "2147483648"},
      {"print(-2147483648 | 0)", "2147483648"},
      {"print(1e300 & 1)", "0"},
      {"print((0/0) & 1, (1/0) | 0)", "0\t0"},
      {"print((4294967296 + 5) | 0)", "5"},
      {"local a, b = 10, 3 print(a & b, a | b, a ^ b, a << b, a >> 1)", "2\t11\t9\t80\t5"},
      {"print('5' ^ 2)", "25"},
      {"print(('2' ^ '3'))", "8"},
  };
  RUN_CASES(s, cases);
}

// A message names the operand when it is a local, a global or a field, and otherwise gives the
// type alone. In `'5' & 1` the string converts to a number, so the blame falls on the other
// operand and the message speaks of a number value.
TEST(LuaLanguage, OperandNamedByErrors) {
  LuaState s;
  const LanguageCase cases[] = {
      {"print(pcall(function() return '5' & 1 end))", "false\ttest:1: attempt to perform arithmetic on a number value"},
      {"print(pcall(function() return {} & 1 end))", "false\ttest:1: attempt to perform arithmetic on a table value"},
      {"print(pcall(function() return nil & 1 end))", "false\ttest:1: attempt to perform arithmetic on a nil value"},
      {"print(pcall(function() local t = {} return 1 | t end))",
       "false\ttest:1: attempt to perform arithmetic on local `t' (a table value)"},
      {"print(pcall(function() local t = {} return t << 1 end))",
       "false\ttest:1: attempt to perform arithmetic on local `t' (a table value)"},
      {"print(pcall(function() return 1 + 'x' end))", "false\ttest:1: attempt to perform arithmetic on a string value"},
      {"print(pcall(function() return x + 1 end))",
       "false\ttest:1: attempt to perform arithmetic on global `x' (a nil value)"},
      {"local t = {} print(pcall(function() return t.f.g end))",
       "false\ttest:1: attempt to index field `f' (a nil value)"},
      {"print(pcall(function() local s = 'a' return s:nomethod() end))",
       "false\ttest:1: attempt to call method `nomethod' (a nil value)"},
      {"print(pcall(function() return -{} end))", "false\ttest:1: attempt to perform arithmetic on a table value"},
      {"print(pcall(function() for i = 1, 'x' do end end))", "false\ttest:1: `for' limit must be a number"},
      {"print(pcall(function() for i = {}, 2 do end end))",
       "false\ttest:1: attempt to perform arithmetic on a table value"},
      {"print(pcall(function() local t = {} t[nil] = 1 end))", "false\ttest:1: table index is nil"},
      {"print(pcall(function() local t = {} t[0/0] = 1 end))", "false\ttest:1: table index is NaN"},
  };
  RUN_CASES(s, cases);
  // `^' on numeric strings calls the global __pow, which only the maths library defines
  EXPECT_EQ(s.Run("__pow = nil print(pcall(function() return '5' ^ 2 end))"),
            "false\ttest:1: `__pow' (`^' operator) is not a function\n");
  // Exclusive or between two numbers does not go through `__pow`, so it still works after the
  // global was cleared above: 110 ^ 011 in binary is 101, that is 5.
  EXPECT_EQ(s.Run("print(6 ^ 3)"), "5\n");
}

// A number after `break` or `continue` counts loops outwards, with 1 as the innermost. With
// `continue 2` at j == 2, the inner loop is left and the outer one goes on to its next i, which
// gives 11 21 31. In the `break 3` case the first pass prints 1, and the second leaves both `for`
// loops and the `while` before reaching `io`.
TEST(LuaLanguage, LoopsWithBreakAndContinue) {
  LuaState s;
  const LanguageCase cases[] = {
      {"local i = 0 while i < 6 do i = i + 1 if i == 2 then continue end if i == 5 then break end io(i) end",
       "1 3 4"},
      {"local i = 0 repeat i = i + 1 if i == 2 then continue end if i == 5 then break end io(i) until i >= 6",
       "1 3 4"},
      {"for i = 1, 6 do if i == 2 then continue end if i == 5 then break end io(i) end", "1 3 4"},
      {"for i = 10, 1, -3 do if i == 7 then continue end io(i) end", "10 4 1"},
      {"for _, v in ipairs({1, 2, 3, 4, 5}) do if v == 2 then continue end if v == 5 then break end io(v) end",
       "1 3 4"},
      {"for k in pairs({a = 1}) do continue end io('done')", "done"},
      // depth 2
      {"for i = 1, 3 do for j = 1, 3 do if j == 2 then continue 2 end io(i .. j) end end", "11 21 31"},
      {"for i = 1, 3 do for j = 1, 3 do if i == 2 then break 2 end io(i .. j) end end io('out')",
       "11 12 13 out"},
      {"local i = 0 while i < 3 do i = i + 1 local j = 0 repeat j = j + 1 if j == 2 then continue 2 end "
       "io(i .. j) until j == 3 end",
       "11 21 31"},
      {"local i = 0 repeat i = i + 1 for j = 1, 3 do if j == 2 then break 2 end io(i .. j) end until false io('x')",
       "11 x"},
      {"for _, a in ipairs({1, 2}) do local k = 0 while true do k = k + 1 if k > 2 then continue 2 end io(a .. k) "
       "end end",
       "11 12 21 22"},
      {"local i = 0 repeat i = i + 1 for j = 1, 3 do if j == 2 then continue 2 end io(i .. j) end until i == 3",
       "11 21 31"},
      {"local i = 0 while i < 3 do i = i + 1 for j = 1, 3 do if i == 2 then break 2 end io(i .. j) end end io('x')",
       "11 12 13 x"},
      {"for _, a in ipairs({1, 2, 3}) do for j = 1, 2 do if a == 2 then break 2 end io(a .. j) end end io('x')",
       "11 12 x"},
      {"local n = 0 while true do n = n + 1 for i = 1, 2 do for j = 1, 2 do if n == 2 then break 3 end end end "
       "io(n) end",
       "1"},
      // a `repeat' condition is evaluated by `continue'
      {"local i = 0 repeat i = i + 1 io(i) continue until i == 3", "1 2 3"},
  };
  // `io` collects values in the local `buf`, which both functions share as an upvalue. `flush`
  // prints them joined by spaces and starts a new table, so one case does not see the values of
  // the one before.
  s.Run("local buf = {} function io(x) table.insert(buf, tostring(x)) end "
        "function flush() print(table.concat(buf, ' ')) buf = {} end");
  // Cannot use RUN_CASES, as `flush()` has to be added to each chunk. A chunk stopped by an error
  // does not reach its `flush()`, so its values would then also appear in the output of the next
  // case.
  for (const LanguageCase& c : cases) {
    std::string out = s.Run(std::string(c.code) + " flush()");
    if (!out.empty() && out.back() == '\n') out.pop_back();
    EXPECT_EQ(out, c.out) << c.code;
  }
}

// A jump must detach the locals that closures captured in the body it leaves. Otherwise the next
// pass would reuse the same stack slots, and the closures made earlier would see the later values:
// the first case would no longer give 10, 20 and 30.
TEST(LuaLanguage, ClosuresCreatedBeforeContinue) {
  LuaState s;
  // A captured variable stays shared until the jump. In the case that returns x + j, the closure
  // is made while j is 1, but j reaches 2 before `continue 2` detaches it, so the first result is
  // 10 + 2 = 12. In the last case the locals a, b and c are declared after the loop to take over
  // freed stack slots, and f() must still give 10.
  const LanguageCase cases[] = {
      {"local fs = {} for i = 1, 3 do local x = i * 10 fs[i] = function() return x end if i < 3 then continue end "
       "end print(fs[1](), fs[2](), fs[3]())",
       "10\t20\t30"},
      {"local fs = {} local i = 0 while i < 3 do i = i + 1 local x = i fs[i] = function() return x end continue end "
       "print(fs[1](), fs[2](), fs[3]())",
       "1\t2\t3"},
      {"local fs = {} for i = 1, 2 do for j = 1, 2 do local x = i .. j table.insert(fs, function() return x end) "
       "continue 2 end end print(fs[1](), fs[2]())",
       "11\t21"},
      {"local fs = {} local i = 0 repeat i = i + 1 local x = i fs[i] = function() x = x + 100 return x end "
       "if i < 3 then continue end until i == 3 print(fs[1](), fs[1](), fs[2](), fs[3]())",
       "101\t201\t102\t103"},
      {"local fs = {} for i = 1, 3 do local x = i fs[i] = function() return x end if i == 2 then break end end "
       "print(fs[1](), fs[2]())",
       "1\t2"},
      // the closure follows the jump in the text but was made in an earlier pass of the inner loop
      {"local fs = {} for i = 1, 3 do local x = i for j = 1, 2 do if j == 2 then continue 2 end "
       "fs[i] = function() return x end end end print(fs[1](), fs[2](), fs[3]())",
       "1\t2\t3"},
      {"local fs = {} local i = 0 while i < 3 do i = i + 1 local x, j = i * 10, 0 repeat j = j + 1 "
       "if j == 2 then continue 2 end fs[i] = function() return x + j end until false end "
       "print(fs[1](), fs[2](), fs[3]())",
       "12\t22\t32"},
      {"local f local n = 0 repeat n = n + 1 local x = n * 10 for j = 1, 2 do if j == 2 then break 2 end "
       "f = function() return x end end until false local a, b, c = 7, 8, 9 print(f(), n)",
       "10\t1"},
  };
  RUN_CASES(s, cases);
}

// The text after `near` is the token at which the parser gave up, which may come after the real
// cause: `break 3` inside two loops is reported at the `end` that follows it. The loop number must
// be whole, and 0 and 101 are both refused.
TEST(LuaLanguage, SyntaxErrors) {
  LuaState s;
  const LanguageCase cases[] = {
      {"while true do break 0 end", "ERROR: test:1: loop block number out of range near `0'"},
      {"while true do break 101 end", "ERROR: test:1: loop block number out of range near `101'"},
      {"while true do continue 1.5 end", "ERROR: test:1: loop block number must be integer near `1.5'"},
      {"for i = 1, 2 do while true do break 3 end end", "ERROR: test:1: no loop to break near `end'"},
      {"continue", "ERROR: test:1: no loop to continue near `<eof>'"},
      {"do break end", "ERROR: test:1: no loop to break near `end'"},
      {"while true do continue x = 1 end", "ERROR: test:1: `end' expected near `x'"},
      {"while true do\n break\n x = 1 end", "ERROR: test:3: `end' expected (to close `while' at line 1) near `x'"},
      {"local continue = 1", "ERROR: test:1: <name> expected near `continue'"},
      {"local t = {&4, 1}", "ERROR: test:1: unexpected symbol near `,'"},
      {"local t = {& x}", "ERROR: test:1: size expected following & (line 1) near `x'"},
      {"local t = {&1 & }", "ERROR: test:1: size expected following & (line 1) near `}'"},
      {"x = a < < b", "ERROR: test:1: unexpected symbol near `<'"},
      {"x = = 1", "ERROR: test:1: unexpected symbol near `='"},
      {"print(0x1234567890)", "ERROR: test:1: `)' expected near `90'"},
      {"print(0XFF)", "ERROR: test:1: `)' expected near `XFF'"},
      {"f(\n)(1)\n(2)", "ERROR: test:3: ambiguous syntax (function call x new statement) near `('"},
      {"x = }", "ERROR: test:1: unexpected symbol near `}'"},
      {"x = 1 +", "ERROR: test:1: unexpected symbol near `<eof>'"},
      {"local function f(a, 1) end", "ERROR: test:1: <name> or `...' expected near `1'"},
      {"for x do end", "ERROR: test:1: `=' or `in' expected near `do'"},
      {"return 1 x", "ERROR: test:1: <eof> expected near `x'"},
      {"return return", "ERROR: test:1: unexpected symbol near `return'"},
  };
  RUN_CASES(s, cases);
  // The first character of the chunk name decides how messages show it: after `@` the rest is
  // given as a file name, while a plain name is taken as source text and shown as [string "..."].
  EXPECT_EQ(s.Run("x = = 1", "@scripts/file.lua"), "ERROR: scripts/file.lua:1: unexpected symbol near `='");
  EXPECT_EQ(s.Run("x = = 1", "x = = 1"), "ERROR: [string \"x = = 1\"]:1: unexpected symbol near `='");
  // valid forms
  EXPECT_EQ(s.Run("local a = {&4} local b = {&0 &16; 1, 2} local c = {;} local d = {&2; x = 1, [3] = 4, 5} "
                  "print(b[2], d.x, d[1], d[3])"),
            "2\t1\t5\t4\n");
  // Spaces around a shift make no difference: 1 << 2 is 4 in both spellings, and 2 >> 1 is 1.
  EXPECT_EQ(s.Run("local a = 1 local b = 2 print(a << b, a<<b, b>>a)"), "4\t4\t1\n");
}

TEST(LuaLexer, ErrorMessages) {
  LuaState s;
  const LanguageCase cases[] = {
      {"x = 1 \xff", "ERROR: test:1: invalid wide char near `char(255)'"},
      {"x = \x01", "ERROR: test:1: invalid control char near `char(1)'"},
      {"x = \x7f", "ERROR: test:1: invalid control char near `char(127)'"},
      {"x = 'abc", "ERROR: test:1: unfinished string near `<eof>'"},
      {"x = 'abc\n'", "ERROR: test:1: unfinished string near `'abc'"},
      {"x = L\"abc", "ERROR: test:1: unfinished string near `<eof>'"},
      {"x = L\"abc\n\"", "ERROR: test:1: unfinished string near `\"'"},
      {"x = [[abc", "ERROR: test:1: unfinished long string near `<eof>'"},
      {"--[[ abc", "ERROR: test:1: unfinished long comment near `<eof>'"},
      // the near-text of an ordinary string is what it decoded so far
      {"x = '\\300'", "ERROR: test:1: escape sequence too large near `''"},
      {"x = \"ab\\256\"", "ERROR: test:1: escape sequence too large near `\"ab'"},
      {"x = 'a\\tb\\x41\\\\\n'", "ERROR: test:1: unfinished string near `'a\tbA\\'"},
      {"x = 'a\\\nb\n'", "ERROR: test:2: unfinished string near `'a\nb'"},
      {"x = L\"\\256\"", "ERROR: test:1: escape sequence too large near `\"'"},
      {"x = 3..4", "ERROR: test:1: ambiguous syntax (decimal point x string concatenation) near `3..'"},
      {"x = 3e", "ERROR: test:1: malformed number near `3e'"},
      {"x = \xe9", "ERROR: test:1: unexpected symbol near `\xe9'"},
  };
  RUN_CASES(s, cases);
}

// Escapes take as many digits as fit: `\x4g` is byte 4 followed by g, `\xg` without a digit is a
// plain x, and `\0067` is byte 6 followed by the character 7. `0x` with no digits is 0. L starts a
// wide literal just before a double quote, so `L'x'` is a call of a function named L.
TEST(LuaLexer, NumeralsAndEscapes) {
  LuaState s;
  const LanguageCase cases[] = {
      {"print(0xFF, 0xffffffff, 0x0, 0x )", "255\t4294967295\t0\t0"},
      {"print(0xg)", "ERROR: test:1: `)' expected near `g'"},
      {"print(.5, 5., 1e2, 1E-1, 3.25e+1)", "0.5\t5\t100\t0.1\t32.5"},
      {"print('\\x41', '\\x4g' == '\\4g', '\\xg', '\\65\\066\\0067')", "A\ttrue\txg\tAB\0067"},
      {"print(#'x')", "ERROR: test:1: unexpected symbol near `#'"},
      {"print(string.len('\\x41\\x4'), string.byte('\\xff'))", "2\t255"},
      {"local w = L\"\\x263A\" print(type(w), string.len(tostring(w)), w == L\"\\x263a\")", "wstring\t1\ttrue"},
      {"print(L\"\\x41\" == towstring('A'), L\"\\xg\" == towstring('xg'), L\"\\65\" == L\"A\")", "true\ttrue\ttrue"},
      {"local function L(s) return s .. '!' end print(L'x')", "x!"},
      {"local function f(w) return type(w) end print(f L\"x\", f'y', f{})", "wstring\tstring\ttable"},
      {"print('a\\\nb')", "a\nb"},
      {"print([[\nfirst\nsecond]])", "first\nsecond"},
      {"print([[a[[b]]c]])", "a[[b]]c"},
      {"print('\\q\\\\\\'\\\"')", "q\\'\""},
      {"--[[ long\ncomment ]] print('after')", "after"},
  };
  RUN_CASES(s, cases);
  // the ninth hex digit starts a new numeral
  std::string out = s.Run("local t = {0x123456789} print(t[1])");
  // Searches for the message instead of comparing the whole text. Eight digits make 0x12345678,
  // and the 9 left over stands where the constructor needs a separator or its closing brace.
  EXPECT_NE(out.find("`}' expected near `9'"), std::string::npos) << out;
}

// Gives the instruction listing of a chunk, or "ERROR: " and the message when it does not compile.
// Either way the stack is left as it was found, so calls can follow one another on the same state.
std::string Listing(lua_State* L, const std::string& chunk, const char* name) {
  int status = luaL_loadbuffer(L, chunk.data(), chunk.size(), name);
  if (status != 0) {
    // The message is copied before the pop, because once it is off the stack the collector may
    // free the string that lua_tostring points to.
    std::string msg = lua_tostring(L, -1);
    lua_pop(L, 1);
    return "ERROR: " + msg;
  }
  // open_memstream allocates this buffer and sets both variables when the stream is flushed or
  // closed. They must not be read before fclose, and the buffer has to be given back with free.
  char* buf = nullptr;
  size_t len = 0;
  FILE* f = open_memstream(&buf, &len);
  lua_printfunction(L, f, 1);
  fclose(f);
  std::string r(buf, len);
  free(buf);
  lua_pop(L, 1);
  return r;
}

// Compiles the same program from bytes and from UTF-16 and expects equal listings and equal dumps.
// The text covers a first line with `#`, size hints, a wide literal, comments, a long string and a
// byte above 127, so each of these is read in both encodings.
TEST(LuaLexer, Utf16SourceCompilesToTheSameCode) {
  LuaState s;
  const std::string text =
      "#!first line\nlocal t = {&2; 1, 'two', L\"w\\x263A\"}\n"
      "-- comment\nfor i = 1, 3 do if i == 2 then continue end t[i] = i << 1 end\n"
      "local s = [[long\nstring]] print(t[1], t[3], s, 'caf\xe9')\n";
  // The bytes FF FE mark little-endian UTF-16. Each source byte then becomes a unit with a zero
  // high byte, so the byte E9 turns into the unit 00E9.
  std::string wide = "\xff\xfe";
  for (unsigned char c : text) {
    wide.push_back(static_cast<char>(c));
    wide.push_back('\0');
  }
  // Both chunks get the same name, because the name is stored with the compiled function and a
  // difference there would make the dumps unequal.
  std::string a = Listing(s.L, text, "=same");
  std::string b = Listing(s.L, wide, "=same");
  // Makes sure that a real listing came back. Without this check, two equal error messages would
  // pass the comparison below.
  EXPECT_EQ(a.substr(0, 6), "\nmain ");
  EXPECT_EQ(a, b);
  // Compiles a chunk and collects the pieces lua_dump hands to the writer in one string. The
  // writer has no captures, so that it converts to a C function pointer; the target string reaches
  // it through the last argument.
  auto dump = [&](const std::string& chunk) {
    std::string out;
    EXPECT_EQ(luaL_loadbuffer(s.L, chunk.data(), chunk.size(), "=same"), 0);
    lua_dump(
        s.L,
        [](lua_State*, const void* p, size_t n, void* ud) {
          static_cast<std::string*>(ud)->append(static_cast<const char*>(p), n);
          return 1;
        },
        &out);
    lua_pop(s.L, 1);
    return out;
  };
  EXPECT_EQ(dump(text), dump(wide));
  // in a UTF-16 chunk, ordinary strings keep the low byte of each unit; wide literals keep units
  std::string w16 = "\xff\xfe";
  // The unit 0141 has the low byte 41, so the ordinary string holds byte 65, while the wide
  // literal keeps the full unit and equals L"\x141".
  for (char16_t c : std::u16string(u"print(string.byte('\u0141'), L\"\u0141\" == L\"\\x141\")")) {
    w16.push_back(static_cast<char>(c & 0xFF));
    w16.push_back(static_cast<char>(c >> 8));
  }
  EXPECT_EQ(s.Run(w16), "65\ttrue\n");
  // a unit of 255 or more outside literals
  std::string bad = "\xff\xfex\0=\0\x3a\x26";
  // The length is passed explicitly, since the zero bytes would otherwise end the string early.
  // The eight bytes are the mark, `x`, `=` and the unit 263A, low byte first, which is 9786 in
  // decimal.
  bad = std::string("\xff\xfe" "x\0=\0" "\x3a\x26", 8);
  EXPECT_EQ(s.Run(bad), "ERROR: test:1: invalid wide char near `char(9786)'");
  std::string b255 = std::string("\xff\xfe" "x\0=\0" "\xff\0", 8);
  EXPECT_EQ(s.Run(b255), "ERROR: test:1: invalid wide char near `char(255)'");
}

// The first hint is for the hash part and the second for the array part, though NEWTABLE lists the
// array first. The hash size is stored as its base 2 logarithm plus one, so 8 becomes 4. The array
// size is stored in a rounded short form: 100 becomes 39, which is 4 * 8 + 7 and stands for 7 * 16
// = 112.
TEST(LuaCodegen, TableSizeHints) {
  LuaState s;
  std::string l1 = Listing(s.L, "local t = {&8}", "=h");
  EXPECT_NE(l1.find("NEWTABLE \t0 0 4"), std::string::npos) << l1;
  std::string l2 = Listing(s.L, "local t = {&0 &100}", "=h");
  EXPECT_NE(l2.find("NEWTABLE \t0 39 0"), std::string::npos) << l2;
  std::string l3 = Listing(s.L, "local t = {1, 2, 3, x = 1}", "=h");
  EXPECT_NE(l3.find("NEWTABLE \t0 3 1"), std::string::npos) << l3;
  // Uses each of the binary operators looked for below once. `^` compiles to POW even where both
  // operands are numbers, so the choice between exclusive or and power is made at run time.
  std::string l4 = Listing(s.L, "local a, b = 1, 2 local c = a & b | a << b >> 1 ^ 2", "=h");
  for (const char* op : {"AND", "OR", "SHL", "SHR", "POW"}) EXPECT_NE(l4.find(op), std::string::npos) << op;
}

// The hash estimate counts `name = value' fields only: `[k] = v' fields leave the
// hash part to grow as keys arrive, which gives another order than a presized one.
TEST(LuaCodegen, ConstructorHashEstimateCountsNameFieldsOnly) {
  LuaState s;
  // In the third row two named fields give a stored hash size of 2, the logarithm of 2 plus one.
  // In the last row the explicit hint of 4 gives 3, although the bracketed field adds nothing to
  // the estimate.
  const struct {
    const char* chunk;
    const char* newtable;
  } cases[] = {
      {"local t = {[\"a\"] = 1, [\"e\"] = 2}", "NEWTABLE \t0 0 0"},
      {"local t = {a = 1, [\"e\"] = 2}", "NEWTABLE \t0 0 1"},
      {"local t = {a = 1, e = 2}", "NEWTABLE \t0 0 2"},
      {"local t = {[1] = 1, [2] = 2, 3}", "NEWTABLE \t0 1 0"},
      {"local t = {&4; [\"a\"] = 1}", "NEWTABLE \t0 0 3"},
  };
  for (const auto& c : cases) {
    std::string l = Listing(s.L, c.chunk, "=h");
    EXPECT_NE(l.find(c.newtable), std::string::npos) << c.chunk << "\n" << l;
  }
  // Lists the keys in the order `pairs` visits them, which makes the internal layout of a table
  // visible to a script.
  s.Run(
      "function keys(t) local r = {} for k in pairs(t) do r[table.getn(r) + 1] = tostring(k) end "
      "return table.concat(r, ' ') end");
  // The same two keys come out as `e a` from a table that grew and as `a e` from one sized in
  // advance. In the third table the list items 1 and 2 come first, because the array part is
  // visited before the hash part.
  EXPECT_EQ(s.Eval("keys{['a'] = 1, ['e'] = 2}, keys{a = 1, e = 2}, keys{x = 1, y = 2, z = 3, 10, 20}"),
            "e a\ta e\t1 2 y x z");
  // a dumped constructor loads back to the same instructions
  EXPECT_EQ(s.Eval("keys(loadstring(string.dump(function() return {['a'] = 1, ['e'] = 2} end))())"), "e a");
}

// Replaces the instruction that loads 7 into b by an opcode number the machine does not know. The
// machine goes on with the next instruction, so b keeps nil while a is still 5.
TEST(LuaVm, UnknownOpcodesArePassedOver) {
  LuaState s;
  const char* code = "local a = 5 local b = 7 print(a, b)";
  ASSERT_EQ(luaL_loadbuffer(s.L, code, strlen(code), "=op"), 0);
  // Takes the function prototype straight from the closure on top of the stack. The changes below
  // therefore alter the very code that lua_pcall runs.
  Proto* p = clvalue(s.L->top - 1)->l.p;
  ASSERT_EQ(GET_OPCODE(p->code[1]), OP_LOADK);
  SET_OPCODE(p->code[1], 50);
  EXPECT_TRUE(luaG_checkcode(p));  // the verifier does not look at them
  // The call below goes through the C API and not through Run, so the collected output is cleared
  // here by hand, and the final newline stays in the expected text.
  s.out.clear();
  ASSERT_EQ(lua_pcall(s.L, 0, 0, 0), 0);
  EXPECT_EQ(s.out, "5\tnil\n");
}

// Damages one instruction at a time and restores it before the next check, so each refusal has a
// single cause. The check after the last restore shows that the code is accepted again.
TEST(LuaVm, VerifierRejectsBadCode) {
  LuaState s;
  const char* code = "local a = 5 if a then a = 6 end return a";
  ASSERT_EQ(luaL_loadbuffer(s.L, code, strlen(code), "=v"), 0);
  Proto* p = clvalue(s.L->top - 1)->l.p;
  EXPECT_TRUE(luaG_checkcode(p));
  Instruction saved = p->code[0];
  SETARG_A(p->code[0], 200);  // register out of range
  EXPECT_FALSE(luaG_checkcode(p));
  p->code[0] = saved;
  Instruction last = p->code[p->sizecode - 1];
  SET_OPCODE(p->code[p->sizecode - 1], OP_MOVE);  // must end with RETURN
  EXPECT_FALSE(luaG_checkcode(p));
  p->code[p->sizecode - 1] = last;
  EXPECT_TRUE(luaG_checkcode(p));
  lua_pop(s.L, 1);
  // code that passes the verifier yet fills a list into a value that is no table
  const char* list = "local t = {1, 2}";
  ASSERT_EQ(luaL_loadbuffer(s.L, list, strlen(list), "=v"), 0);
  p = clvalue(s.L->top - 1)->l.p;
  ASSERT_EQ(GET_OPCODE(p->code[0]), OP_NEWTABLE);
  // Register 0 now gets nil in place of the new table, and the instruction that stores 1 and 2
  // still follows. The verifier looks at the form of the code and not at value types, so the
  // machine itself has to raise the error.
  p->code[0] = CREATE_ABC(OP_LOADNIL, 0, 0, 0);
  EXPECT_TRUE(luaG_checkcode(p));
  EXPECT_EQ(lua_pcall(s.L, 0, 0, 0), LUA_ERRRUN);
  EXPECT_STREQ(lua_tostring(s.L, -1), "v:1: attempt to index a nil value");
}

// A call in the middle of a list is cut to one value, while the last one gives them all: {f(),
// f()} holds 1, 1, 2, 3, so its length is 4 and t[4] is 3. The 50000 calls in return position pass
// because a tail call reuses its frame.
TEST(LuaVm, CallsReturnsAndCoroutines) {
  LuaState s;
  // Assignments evaluate indices and right sides before they store anything. In `i, t[i] = i + 1,
  // 20` the index is still 1, so t[1] becomes 20 while i becomes 2. The three-way swap likewise
  // reads the old 1, 2 and nil, and gives nil, 1, 2.
  const LanguageCase cases[] = {
      {"local function f(...) return arg.n, unpack(arg) end print(f(1, nil, 3))", "3\t1\tnil\t3"},
      {"local function f(a, b, c) return c, b, a end print(f(1, 2, 3, 4))", "3\t2\t1"},
      {"local function f() return 1, 2, 3 end local t = {f(), f()} print(table.getn(t), t[4])", "4\t3"},
      {"local function f(n) if n > 0 then return f(n - 1) end return 'tail' end print(f(50000))", "tail"},
      {"local co = coroutine.wrap(function(a) local b = coroutine.yield(a * 2) return b + 1 end) "
       "print(co(5), co(10))",
       "10\t11"},
      {"local co = coroutine.create(function() error('inside') end) print(coroutine.resume(co)) "
       "print(coroutine.status(co), coroutine.resume(co))",
       "false\ttest:1: inside\ndead\tfalse\tcannot resume dead coroutine"},
      {"local co = coroutine.create(function() pcall(coroutine.yield) end) print(coroutine.resume(co))",
       "true"},
      {"local co = coroutine.create(function() local t = setmetatable({}, {__index = function() "
       "coroutine.yield() end}) return t.x end) print(coroutine.resume(co))",
       "false\tattempt to yield across metamethod/C-call boundary"},
      {"local function gen(n) return coroutine.wrap(function() for i = 1, n do coroutine.yield(i) end end) end "
       "local s = 0 for v in gen(10) do s = s + v end print(s)",
       "55"},
      {"print(select == nil, type(coroutine.running))", "true\tnil"},
      {"local t = {} t.a = {} t.a.b = function(self, x) return x end print(t.a:b(7), t.a.b(nil, 8))", "7\t8"},
      {"local a, b, c = (function() return 1, 2, 3 end)() print(a, b, c)", "1\t2\t3"},
      {"local a, b = ((function() return 1, 2 end)()) print(a, b)", "1\tnil"},
      {"local x, y = 1 print(x, y)", "1\tnil"},
      {"local a, b, c = 1, 2 a, b, c = c, a, b print(a, b, c)", "nil\t1\t2"},
      {"local t = {1, 2} local i = 1 i, t[i] = i + 1, 20 print(i, t[1], t[2])", "2\t20\t2"},
      {"print(string.format('%d %5.1f %s %x', 3.7, 2.25, 'x', 255))", "3   2.2 x ff"},
  };
  RUN_CASES(s, cases);
}

}  // namespace

namespace {

// Checks the order of line and call events, then what lua_getinfo, lua_getlocal and lua_getupvalue
// tell about frames and functions.
TEST(LuaDebug, HooksAndFrameInformation) {
  LuaState s;
  // Static, so that the hook can reach it without a capture: a lambda with captures does not
  // convert to the C function pointer that lua_sethook takes. It outlives the test body, so it has
  // to be cleared at the start.
  static std::string events;
  events.clear();
  lua_sethook(
      s.L,
      [](lua_State* L, lua_Debug* ar) {
        if (ar->event == LUA_HOOKLINE) {
          events += 'L';
          events += std::to_string(ar->currentline);
          events += ' ';
        } else if (ar->event == LUA_HOOKCALL) {
          // The hook gets a record without the kind of function; `what` is filled by this request
          // and must not be read before it.
          lua_getinfo(L, "S", ar);
          events += std::string("C:") + ar->what + " ";
        }
      },
      LUA_MASKLINE | LUA_MASKCALL, 0);
  EXPECT_EQ(s.Run("local a = 1\nlocal function f()\n  return a\nend\nf()\n", "=hooked"), "");
  // Takes the hook away, so that the scripts further down do not add events.
  lua_sethook(s.L, nullptr, 0, 0);
  EXPECT_NE(events.find("C:main L1 "), std::string::npos) << events;
  EXPECT_NE(events.find("L5 C:Lua L3 "), std::string::npos) << events;

  // names and lines of active frames, locals and upvalues
  lua_register(s.L, "inspect", [](lua_State* L) {
    lua_Debug ar;
    std::string r;
    // Starts at level 1 because level 0 is `inspect` itself. The loop ends when lua_getstack finds
    // no further frame.
    for (int level = 1; lua_getstack(L, level, &ar); level++) {
      lua_getinfo(L, "nSl", &ar);
      r += std::string(ar.what) + ":" + (ar.name ? ar.name : "?") + ":" + std::to_string(ar.currentline) + ":" +
           ar.short_src + " ";
      // Pushes the value only when it returns a name, so the pop below belongs inside the
      // condition.
      const char* local = lua_getlocal(L, &ar, 1);
      if (local) {
        r += std::string("[") + local + "=" + lua_typename(L, lua_type(L, -1)) + "] ";
        lua_pop(L, 1);
      }
    }
    lua_pushstring(L, r.c_str());
    return 1;
  });
  // The parentheses around `inspect()` keep it from being a tail call, which would replace the
  // frame of `outer` before it could be inspected.
  EXPECT_EQ(s.Run("local function outer(x)\n  return (inspect())\nend\nprint(outer(5))", "@dbg.lua"),
            "Lua:outer:2:dbg.lua [x=number] main:?:4:dbg.lua [outer=function] \n");
  EXPECT_EQ(s.Run("print(pcall(undefined_function))"), "false\tattempt to call a nil value\n");
  // This plain function stays at the bottom for the last check. The closure pushed after it takes
  // the number 1 off the stack as its upvalue.
  lua_pushcfunction(s.L, [](lua_State*) { return 0; });
  lua_pushnumber(s.L, 1);
  lua_pushcclosure(s.L, [](lua_State*) { return 0; }, 1);
  // Upvalues of C functions have no names, so an existing one gives an empty string, and a null
  // pointer means that there is none. The value itself is pushed, so the pop of two below removes
  // it together with the closure.
  EXPECT_STREQ(lua_getupvalue(s.L, -1, 1), "");
  EXPECT_EQ(lua_tonumber(s.L, -1), 1);
  lua_pop(s.L, 2);
  EXPECT_EQ(lua_getupvalue(s.L, -1, 1), nullptr);  // a function without upvalues
}

}  // namespace
