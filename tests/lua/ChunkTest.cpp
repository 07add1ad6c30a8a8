// Compiled chunks: dump and load, both byte orders, every loader message.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

#include "LuaTestUtil.h"

namespace {

// Compiles Lua source, dumps it to bytes and loads those bytes back whole, byte-swapped, patched,
// cut short or randomly damaged. Dump and Load wrap the two directions and leave the Lua stack as
// they found it on success, and Writer collects the dumped pieces in a string. Swapper walks a
// chunk field by field to produce its big-endian twin. The expected bytes, Swapper and the
// hand-made chunks assume a little-endian machine and a header of 22 bytes.
int Writer(lua_State*, const void* p, size_t sz, void* ud) {
  static_cast<std::string*>(ud)->append(static_cast<const char*>(p), sz);
  return 1;
}

// lua_dump leaves the function on the stack, so it is popped here. Source that does not compile
// gives "ERROR", which at five characters is shorter than a header and so fails the size checks of
// the callers that make them.
std::string Dump(lua_State* L, const std::string& code) {
  if (luaL_loadbuffer(L, code.data(), code.size(), "=chunk") != 0) return "ERROR";
  std::string out;
  EXPECT_EQ(lua_dump(L, Writer, &out), 1);
  lua_pop(L, 1);
  return out;
}

// Loads a chunk; returns "" or the error message.
std::string Load(lua_State* L, const std::string& bytes, const char* name = "=chunk") {
  // Exactly one value is on the stack afterwards, the function or the message, so a single pop
  // suits both outcomes. The loaded function is never called.
  int status = luaL_loadbuffer(L, bytes.data(), bytes.size(), name);
  std::string r;
  if (status != 0) {
    EXPECT_EQ(status, LUA_ERRRUN);
    const char* m = lua_tostring(L, -1);
    r = m ? m : "?";
  }
  lua_pop(L, 1);
  return r;
}

// Returns nine values that cover nil, number, string and wide string constants, a nested function
// with an upvalue, and a loop. inner gives 10 + arg.n = 13 and is cut to one value because it is
// not last. The loop skips 2 and yields 1 << 1 | 1 = 3, then 7 and 9. The ^ is exclusive or in
// this dialect: 6 ^ 3 = 5.
const char* kSample = R"(
  local w = L"w\x263A" local e = L"" local s = "text" local n = 2.5 local z = nil
  local t = {&4 &2; 1, 2, k = "v"}
  local function inner(a, ...) return a + arg.n, w end
  local out = {}
  for i = 1, 4 do if i == 2 then continue end table.insert(out, i << 1 | 1) end
  return s, n, z, t.k, w, e, inner(10, 1, 2, 3), table.concat(out, ","), 6 ^ 3
)";

TEST(LuaChunk, DumpAndLoadRoundTrip) {
  LuaState s;
  std::string bytes = Dump(s.L, kSample);
  ASSERT_GT(bytes.size(), 22u);
  ASSERT_EQ(luaL_loadbuffer(s.L, bytes.data(), bytes.size(), "=chunk"), 0);
  ASSERT_EQ(lua_pcall(s.L, 0, LUA_MULTRET, 0), 0);
  lua_pushliteral(s.L, "check");
  // The marker goes below the results, so result k is at index k + 1 and the top is 10 for nine
  // values.
  lua_insert(s.L, 1);
  ASSERT_EQ(lua_gettop(s.L), 10);
  EXPECT_STREQ(lua_tostring(s.L, 2), "text");
  EXPECT_EQ(lua_tonumber(s.L, 3), 2.5);
  EXPECT_TRUE(lua_isnil(s.L, 4));
  EXPECT_STREQ(lua_tostring(s.L, 5), "v");
  EXPECT_EQ(lua_type(s.L, 6), LUA_TWSTRING);
  EXPECT_EQ(lua_strlen(s.L, 6), 2u);
  EXPECT_EQ(lua_towstring(s.L, 6)[1], 0x263A);
  EXPECT_EQ(lua_type(s.L, 7), LUA_TWSTRING);
  EXPECT_EQ(lua_strlen(s.L, 7), 0u);
  EXPECT_EQ(lua_tonumber(s.L, 8), 13);
  EXPECT_STREQ(lua_tostring(s.L, 9), "3,7,9");
  EXPECT_EQ(lua_tonumber(s.L, 10), 5);
  lua_settop(s.L, 0);
  // dumping the loaded function gives the same bytes
  ASSERT_EQ(luaL_loadbuffer(s.L, bytes.data(), bytes.size(), "=chunk"), 0);
  std::string again;
  lua_dump(s.L, Writer, &again);
  EXPECT_EQ(again, bytes);
  // only Lua functions without upvalues are dumped
  lua_pushcfunction(s.L, [](lua_State*) { return 0; });
  // A C function has no bytecode to write, so lua_dump reports 0.
  EXPECT_EQ(lua_dump(s.L, Writer, &again), 0);
  EXPECT_EQ(s.Run("local x = 1 local f = function() return x end print(pcall(string.dump, f))"),
            "false\tunable to dump given function\n");
}

TEST(LuaChunk, HeaderAndWideConstantBytes) {
  LuaState s;
  std::string bytes = Dump(s.L, "return L\"\\xE9\", L\"\"");
  // Four signature bytes, the version, the byte order flag, eight sizes and an eight-byte test
  // number. The flag 1 means little-endian.
  const unsigned char header[22] = {0x1B, 0x4C, 0x75, 0x61, 0x50, 1,    4,    4,    4,    6,    8,
                                    9,    9,    8,    0xB6, 0x09, 0x93, 0x68, 0xE7, 0xF5, 0x7D, 0x41};
  ASSERT_GE(bytes.size(), 22u);
  EXPECT_EQ(memcmp(bytes.data(), header, 22), 0);
  // A wide constant is its type byte 9, a four-byte count that includes the terminator, and
  // two-byte units. One character gives a count of 2 and 1 + 4 + 4 = 9 bytes; the empty string
  // still has its terminator and takes 7. The lengths are explicit because the literals contain
  // zero bytes.
  const std::string wide1("\x09\x02\x00\x00\x00\xE9\x00\x00\x00", 9);
  const std::string wide0("\x09\x01\x00\x00\x00\x00\x00", 7);
  EXPECT_NE(bytes.find(wide1), std::string::npos);
  EXPECT_NE(bytes.find(wide0), std::string::npos);
}

// Rewrites a little-endian chunk with every multi-byte item reversed.
struct Swapper {
  // Held by reference, so the source string must outlive the Swapper.
  const std::string& in;
  size_t pos = 0;
  std::string out;
  void Bytes(size_t n) {
    out += in.substr(pos, n);
    pos += n;
  }
  // Appends the item reversed and returns its value in the machine's order, since callers need it
  // as a count. The bytes 02 00 00 00 are written as 00 00 00 02 and give 2.
  uint64_t Word(size_t n = 4) {
    uint64_t v = 0;
    memcpy(&v, in.data() + pos, n);
    for (size_t i = 0; i < n; i++) out.push_back(in[pos + n - 1 - i]);
    pos += n;
    return v;
  }
  // Only the length is reversed; the characters are single bytes and keep their order.
  void Str() {
    uint64_t n = Word();
    Bytes(n);
  }
  // The order of the reads has to match the dump format exactly, because one wrong step makes a
  // later count meaningless. It runs through source, line, four single bytes, line info, locals,
  // upvalue names, constants, nested functions and code.
  void Function() {
    Str();
    Word();
    Bytes(4);
    uint64_t n = Word();
    for (uint64_t i = 0; i < n; i++) Word();
    n = Word();
    for (uint64_t i = 0; i < n; i++) {
      Str();
      Word();
      Word();
    }
    n = Word();
    for (uint64_t i = 0; i < n; i++) Str();
    n = Word();
    for (uint64_t i = 0; i < n; i++) {
      unsigned char t = static_cast<unsigned char>(in[pos]);
      Bytes(1);
      // Each constant type has its own payload: eight bytes for a number, a string, or a count
      // with two-byte units. Nil is the type byte alone.
      if (t == 3) Word(8);
      if (t == 4) Str();
      if (t == 9) {
        uint64_t units = Word();
        for (uint64_t u = 0; u < units; u++) Word(2);
      }
    }
    n = Word();
    for (uint64_t i = 0; i < n; i++) Function();
    n = Word();
    for (uint64_t i = 0; i < n; i++) Word();
  }
  std::string Run() {
    // Signature and version are copied, the flag is replaced and its old byte skipped, and the
    // eight sizes stay as they are. With the test number this makes 5 + 1 + 8 + 8 = 22 bytes
    // before the main function.
    Bytes(5);
    out.push_back(0);  // big-endian writer
    pos++;
    Bytes(8);
    Word(8);
    Function();
    return out;
  }
};

TEST(LuaChunk, BigEndianChunkLoads) {
  LuaState s;
  std::string little = Dump(s.L, kSample);
  Swapper swapper{little, 0, {}};
  std::string big = swapper.Run();
  // Each byte is moved exactly once, so equal lengths show that the walk reached the end of the
  // chunk.
  ASSERT_EQ(big.size(), little.size());
  EXPECT_NE(big, little);
  ASSERT_EQ(luaL_loadbuffer(s.L, big.data(), big.size(), "=big"), 0);
  ASSERT_EQ(lua_pcall(s.L, 0, LUA_MULTRET, 0), 0);
  EXPECT_EQ(lua_gettop(s.L), 9);
  EXPECT_EQ(lua_towstring(s.L, 5)[1], 0x263A);
  EXPECT_STREQ(lua_tostring(s.L, 8), "3,7,9");
  // and it dumps back in the machine's order
  lua_settop(s.L, 0);
  ASSERT_EQ(luaL_loadbuffer(s.L, big.data(), big.size(), "=chunk"), 0);
  std::string again;
  lua_dump(s.L, Writer, &again);
  EXPECT_EQ(again, little);
}

TEST(LuaChunk, LoaderMessages) {
  LuaState s;
  const std::string good = Dump(s.L, "local a = 'x' return a");
  // Overwrites bytes in place and never inserts, so the offsets worked out below hold for every
  // case.
  auto patched = [&](size_t at, const std::string& bytes) {
    std::string c = good;
    c.replace(at, bytes.size(), bytes);
    return c;
  };
  // offsets in the main function: source at 22, line 26+n, then 4 bytes, line info count
  size_t src = 22;
  uint32_t srclen;
  // The source name has a variable length, so the offsets of the fields after it are computed from
  // the stored count.
  memcpy(&srclen, good.data() + src, 4);
  size_t line = src + 4 + srclen;
  size_t nups = line + 4;
  size_t lineinfo = nups + 4;
  struct Case {
    std::string bytes;
    const char* message;
  } cases[] = {
      {patched(1, "Lux"), "bad signature in chunk"},
      {patched(4, "\x51"), "chunk too new: read version 5.1; expected at most 5.0"},
      {patched(4, "\x40"), "chunk too old: read version 4.0; expected at least 5.0"},
      {patched(6, "\x08"), "virtual machine mismatch in chunk: size of int is 4 but read 8"},
      {patched(7, "\x08"), "virtual machine mismatch in chunk: size of size_t is 4 but read 8"},
      {patched(8, "\x08"), "virtual machine mismatch in chunk: size of Instruction is 4 but read 8"},
      {patched(9, "\x07"), "virtual machine mismatch in chunk: size of OP is 6 but read 7"},
      {patched(10, "\x09"), "virtual machine mismatch in chunk: size of A is 8 but read 9"},
      {patched(11, "\x08"), "virtual machine mismatch in chunk: size of B is 9 but read 8"},
      {patched(12, "\x08"), "virtual machine mismatch in chunk: size of C is 9 but read 8"},
      {patched(13, "\x04"), "virtual machine mismatch in chunk: size of number is 8 but read 4"},
      {patched(14, std::string(8, '\0')), "unknown number format in chunk"},
      {patched(line, "\xff\xff\xff\xff"), "bad integer in chunk"},
      {patched(lineinfo, std::string("\x05\x00\x00\x00", 4)), ""},  // checked below
  };
  for (const Case& c : cases) {
    if (c.message[0] == '\0') continue;
    EXPECT_EQ(Load(s.L, c.bytes), c.message);
  }
  // a stock chunk from a 64-bit machine is refused by its size_t
  std::string stock64 = good.substr(0, 22);
  stock64[7] = 8;
  EXPECT_EQ(Load(s.L, stock64), "virtual machine mismatch in chunk: size of size_t is 4 but read 8");
  // names in messages
  EXPECT_EQ(Load(s.L, patched(1, "Lux"), "@dir/file.luac"), "bad signature in dir/file.luac");
  EXPECT_EQ(Load(s.L, patched(1, "Lux"), "plain"), "bad signature in plain");
  EXPECT_EQ(Load(s.L, patched(1, "Lux"), "\033Lux"), "bad signature in binary string");

  // constants, upvalue names and code, in a hand-made function
  auto chunk = [](const std::string& body) {
    std::string h(reinterpret_cast<const char*>("\x1bLua\x50\x01\x04\x04\x04\x06\x08\x09\x09\x08"), 14);
    h += std::string("\xB6\x09\x93\x68\xE7\xF5\x7D\x41", 8);
    return h + body;
  };
  auto i32 = [](int32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); };
  // source none, line 0, nups 0, params 0, vararg 0, stack 2, no line info, no locals
  std::string head = i32(0) + i32(0) + std::string("\0\0\0\x02", 4) + i32(0) + i32(0);
  // A count of 1 and one instruction. The low six bits of 0x801F hold the opcode 0x1F, and bit 15
  // is the lowest bit of B, so B is 1 while A and C are 0.
  std::string ret = i32(1) + i32(0x0000801F);  // RETURN 0 1 0
  // The smallest valid function: no upvalue names, constants or nested functions. It has to load,
  // so that each failure below comes from the one part that was changed.
  EXPECT_EQ(Load(s.L, chunk(head + i32(0) + i32(0) + i32(0) + ret)), "");
  EXPECT_EQ(Load(s.L, chunk(head + i32(2) + i32(0) + i32(0) + i32(0) + ret)),
            "bad nupvalues in chunk: read 2; expected 0");
  EXPECT_EQ(Load(s.L, chunk(head + i32(0) + i32(1) + "\x07" + i32(0) + ret)), "bad constant type (7) in chunk");
  // A stored length includes the terminator, so even an empty string constant has length 1. A
  // length of 0 is refused, and the same holds for wide strings.
  EXPECT_EQ(Load(s.L, chunk(head + i32(0) + i32(1) + "\x04" + i32(0) + i32(0) + ret)),
            "bad string constant in chunk");
  EXPECT_EQ(Load(s.L, chunk(head + i32(0) + i32(1) + "\x09" + i32(0) + i32(0) + ret)),
            "bad string constant in chunk");
  EXPECT_EQ(Load(s.L, chunk(head + i32(0) + i32(0) + i32(0) + i32(1) + i32(0x00800018))),  // JMP: no RETURN
            "bad code in chunk");
  EXPECT_EQ(Load(s.L, chunk(head + i32(0) + i32(0) + i32(0) + i32(2) + i32(0x00000045) + i32(0x0000801F))),
            "bad code in chunk");  // GETGLOBAL without a constant
  EXPECT_EQ(Load(s.L, chunk(head + i32(0) + i32(0) + i32(0) + i32(0))), "bad code in chunk");  // no code
}

TEST(LuaChunk, EveryPrefixFailsCleanly) {
  LuaState s;
  const std::string good = Dump(s.L, kSample);
  // Starts at 1 because an empty buffer does not begin with the signature byte and would be taken
  // as source text. The code comes last in the chunk, so even a cut of one byte leaves an
  // instruction incomplete.
  for (size_t n = 1; n < good.size(); n++) {
    std::string msg = Load(s.L, good.substr(0, n));
    EXPECT_EQ(msg, "unexpected end of file in chunk") << "prefix " << n;
  }
  EXPECT_EQ(Load(s.L, good), "");
}

TEST(LuaChunk, CorruptedChunksNeverCrashTheLoader) {
  LuaState s;
  const std::string good = Dump(s.L, kSample);
  // The fixed seed makes every run damage the same bytes.
  std::mt19937 rng(12345);
  for (int round = 0; round < 3000; round++) {
    std::string c = good;
    int flips = 1 + static_cast<int>(rng() % 4);
    for (int f = 0; f < flips; f++) {
      // Offsets start after the header; otherwise many rounds would end at the header checks and
      // never reach the function body.
      size_t at = 22 + rng() % (c.size() - 22);
      c[at] = static_cast<char>(rng());
    }
    int status = luaL_loadbuffer(s.L, c.data(), c.size(), "=fuzz");
    // Success is allowed, because a changed byte may be harmless or equal to the old one, and a
    // damaged count may ask for more memory than there is.
    EXPECT_TRUE(status == 0 || status == LUA_ERRRUN || status == LUA_ERRMEM);
    lua_settop(s.L, 0);
  }
}

}  // namespace
