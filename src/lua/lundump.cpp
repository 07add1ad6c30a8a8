// Compiled chunks: the header of the stock format, the engine's opcode numbering and a
// wide-string constant tag. The loader reads either byte order and verifies the code.
#include "lua/lundump.h"

#include <cstring>

#include "lua/lopcodes.h"

// The escape is octal, so the first byte is 27 (ESC) and the signature is four bytes long.
// luaU_undump tests for the same byte when it picks a chunk name.
#define LUA_SIGNATURE "\033Lua"
// The high digit is the major version and the low one the minor: V splits 0x50, which is 80, into
// 80 / 16 = 5 and 80 % 16 = 0.
#define VERSION 0x50
// Written into each header and compared after truncation, so a reader checks that 31415926 comes
// back. A different number layout or a wrong byte order would give something else.
#define TEST_NUMBER 3.14159265358979323846E7
// LoadFunction and LoadConstants call each other once per nested function. The limit stops a
// corrupt chunk from using up the C stack.
#define MAX_NESTING 200

namespace {

// Looks at the lowest-addressed byte of the integer 1, which holds the 1 only when the least
// significant byte comes first.
bool little_endian() {
  const int one = 1;
  return *reinterpret_cast<const char*>(&one) == 1;
}

// ---- loading

struct LoadState {
  lua_State* L;
  ZIO* Z;
  Mbuffer* b;
  // Nonzero when the chunk's byte order is the opposite of the host's. LoadHeader sets it before
  // the first multi-byte value is read.
  int swap;
  const char* name;
  // Number of functions being read at the moment, from the main one down to the current one.
  int depth;
};

// Raising the error leaves the loader for good, so callers of the read helpers need no result
// checks.
[[noreturn]] void unexpectedEOZ(LoadState* S) { luaG_runerror(S->L, "unexpected end of file in %s", S->name); }

int ezgetc(LoadState* S) {
  int c = zgetc(S->Z);
  if (c == EOZ) unexpectedEOZ(S);
  return c;
}

// A nonzero result from luaZ_read means that bytes are missing, so a short read always becomes an
// error and never leaves b half filled unnoticed.
void ezread(LoadState* S, void* b, size_t n) {
  if (luaZ_read(S->Z, b, n) != 0) unexpectedEOZ(S);
}

// Reverses the whole block when the byte orders differ: 01 02 03 04 becomes 04 03 02 01. It must
// therefore be called for one value at a time, never for an array.
void LoadBlock(LoadState* S, void* b, size_t size) {
  ezread(S, b, size);
  if (S->swap && size > 1) {
    char* p = static_cast<char*>(b);
    for (size_t i = 0, j = size - 1; i < j; i++, j--) {
      char t = p[i];
      p[i] = p[j];
      p[j] = t;
    }
  }
}

int LoadByte(LoadState* S) { return ezgetc(S); }

int LoadInt(LoadState* S) {
  int32_t x;
  LoadBlock(S, &x, sizeof(x));
  // These integers are counts, line numbers and code positions, none of which may be negative.
  // Callers use them as sizes without another check.
  if (x < 0) luaG_runerror(S->L, "bad integer in %s", S->name);
  return x;
}

uint32_t LoadSize(LoadState* S) {
  uint32_t x;
  LoadBlock(S, &x, sizeof(x));
  return x;
}

lua_Number LoadNumber(LoadState* S) {
  lua_Number x;
  LoadBlock(S, &x, sizeof(x));
  return x;
}

// Reads n bytes into the shared buffer, growing it as the data arrives so that a
// corrupt size cannot ask for a huge block up front.
char* LoadBytes(LoadState* S, size_t n) {
  // Grows by at most 65536 bytes per round: 200000 bytes are read as three full steps and one of
  // 3392. A false size fails at the end of the input, with at most one step allocated in excess.
  size_t have = 0;
  while (have < n) {
    size_t step = n - have;
    if (step > 65536) step = 65536;
    // The buffer can move when it grows, so its address is taken again in each round.
    char* buf = luaZ_openspace(S->L, S->b, have + step);
    ezread(S, buf + have, step);
    have += step;
  }
  // The result points into the shared buffer, so it holds only until the next LoadBytes. Both
  // string loaders copy it into a string object at once.
  return S->b->buffer;
}

TString* LoadString(LoadState* S) {
  uint32_t size = LoadSize(S);
  // Size counts the terminating zero, so 0 is free to mean no string at all, while an empty string
  // is stored as size 1.
  if (size == 0) return nullptr;
  char* s = LoadBytes(S, size);
  return luaS_newlstr(S->L, s, size - 1);  // the last byte is the terminating zero
}

TString* LoadWString(LoadState* S) {
  uint32_t size = LoadSize(S);
  if (size == 0) return nullptr;
  // Keeps the doubled byte count below within 32 bits.
  if (size > 0x7FFFFFFFu) luaM_toobig(S->L);
  char* s = LoadBytes(S, static_cast<size_t>(size) * 2);
  lua_WChar* w = reinterpret_cast<lua_WChar*>(s);
  for (uint32_t i = 0; i < size; i++) {
    lua_WChar u;
    // Units are converted in place: each is copied out before its own two bytes are overwritten.
    // LoadBytes does no swapping, so it happens here, for example 0x1234 to 0x3412.
    memcpy(&u, s + 2 * i, 2);
    if (S->swap) u = static_cast<lua_WChar>((u >> 8) | (u << 8));
    w[i] = u;
  }
  return luaS_newlwstr(S->L, w, size - 1);
}

// Grows an array while its items are read; slots not read yet hold empty values, so a
// prototype left behind by a failed load is still consistent.
template <typename T, typename F>
void LoadVector(LoadState* S, T*& v, int& size, int n, F readitem) {
  // Starts with at most 64 slots whatever the chunk claims, so a false count fails at the end of
  // the input rather than in a huge allocation.
  int cap = n < 64 ? n : 64;
  v = luaM_newvector(S->L, cap, T);
  // Slots are emptied before size covers them. The same order holds after each growth below, so
  // code that walks the array by its size never meets an uninitialised slot.
  for (int j = 0; j < cap; j++) v[j] = T{};
  size = cap;
  for (int i = 0; i < n; i++) {
    if (i == size) {
      // Doubles until the next doubling would reach past n, then takes n exactly. For n = 300 the
      // sizes are 64, 128, 256 and 300.
      int ncap = size < n / 2 ? size * 2 : n;
      luaM_reallocvector(S->L, v, size, ncap, T);
      for (int j = size; j < ncap; j++) v[j] = T{};
      size = ncap;
    }
    readitem(v[i]);
  }
}

Proto* LoadFunction(LoadState* S, TString* p);

void LoadConstants(LoadState* S, Proto* f) {
  int n = LoadInt(S);
  // filled one by one so that a failure leaves a consistent prototype
  int cap = 0;
  // Capacity starts at 8 and doubles up to n, so 20 constants use sizes 8, 16 and 20. The new
  // slots become nil before sizek includes them.
  for (int i = 0; i < n; i++) {
    if (i == cap) {
      int ncap = cap ? cap * 2 : 8;
      if (ncap > n) ncap = n;
      luaM_reallocvector(S->L, f->k, f->sizek, ncap, TValue);
      for (int j = f->sizek; j < ncap; j++) setnilvalue(&f->k[j]);
      f->sizek = ncap;
      cap = ncap;
    }
    TValue* o = &f->k[i];
    int t = LoadByte(S);
    switch (t) {
      case LUA_TNUMBER: setnvalue(o, LoadNumber(S)); break;
      case LUA_TSTRING:
      case LUA_TWSTRING: {
        TString* ts = (t == LUA_TSTRING) ? LoadString(S) : LoadWString(S);
        // a missing string would be dereferenced by the machine
        if (ts == nullptr) luaG_runerror(S->L, "bad string constant in %s", S->name);
        setsvalue(o, ts);
        break;
      }
      case LUA_TNIL: setnilvalue(o); break;
      // Only numbers, both kinds of string and nil can be constants. Booleans have their own
      // instruction, OP_LOADBOOL.
      default: luaG_runerror(S->L, "bad constant type (%d) in %s", t, S->name);
    }
  }
  n = LoadInt(S);
  for (int i = 0; i < n; i++) {
    // Nested prototypes grow from 4 slots by doubling, and unread slots are null. A failure inside
    // a nested function thus leaves an array that can still be walked.
    if (i == f->sizep) {
      int ncap = f->sizep ? f->sizep * 2 : 4;
      if (ncap > n) ncap = n;
      luaM_reallocvector(S->L, f->p, f->sizep, ncap, Proto*);
      for (int j = f->sizep; j < ncap; j++) f->p[j] = nullptr;
      f->sizep = ncap;
    }
    // The child receives this function's source as its default, which is why the source must be
    // set before the constants are loaded.
    f->p[i] = LoadFunction(S, f->source);
  }
}

// Reads the fields in exactly the order in which DumpFunction writes them, so a change to one
// needs the same change in the other.
Proto* LoadFunction(LoadState* S, TString* p) {
  // 200 levels are accepted and the 201st raises the error. The count goes down only on success,
  // which is enough because an error abandons the entire load.
  if (++S->depth > MAX_NESTING) luaG_runerror(S->L, "bad code in %s", S->name);
  Proto* f = luaF_newproto(S->L);
  // the prototype is reachable from the stack while it is read
  f->source = LoadString(S);
  // A missing source means the same source as the enclosing function. DumpFunction leaves it out
  // in that case.
  if (f->source == nullptr) f->source = p;
  f->lineDefined = LoadInt(S);
  f->nups = static_cast<lu_byte>(LoadByte(S));
  f->numparams = static_cast<lu_byte>(LoadByte(S));
  f->is_vararg = static_cast<lu_byte>(LoadByte(S));
  f->maxstacksize = static_cast<lu_byte>(LoadByte(S));
  // Read one at a time because LoadBlock swaps bytes within a single value, although the writer
  // emits the array as one block.
  LoadVector(S, f->lineinfo, f->sizelineinfo, LoadInt(S), [S](int& x) {
    int32_t v;
    LoadBlock(S, &v, sizeof(v));
    x = v;
  });
  int nloc = LoadInt(S);
  LoadVector(S, f->locvars, f->sizelocvars, nloc, [S](LocVar& v) {
    v.varname = nullptr;
    v.varname = LoadString(S);
    // A placeholder replaces a missing name, so users of the debug data never find a null name in
    // a loaded record.
    if (v.varname == nullptr) v.varname = luaS_newliteral(S->L, "?");
    v.startpc = LoadInt(S);
    v.endpc = LoadInt(S);
  });
  int nup = LoadInt(S);
  // A count of zero is accepted for any function, since upvalue names are only debug data.
  // Otherwise there must be one name per upvalue.
  if (nup != 0 && nup != f->nups)
    luaG_runerror(S->L, "bad nupvalues in %s: read %d; expected %d", S->name, nup, f->nups);
  LoadVector(S, f->upvalues, f->sizeupvalues, nup, [S](TString*& name) {
    name = nullptr;
    name = LoadString(S);
    if (name == nullptr) name = luaS_newliteral(S->L, "?");
  });
  LoadConstants(S, f);
  LoadVector(S, f->code, f->sizecode, LoadInt(S), [S](Instruction& i) {
    uint32_t v;
    LoadBlock(S, &v, sizeof(v));
    i = v;
  });
  // Checked last, when constants, nested functions and stack size are all in place. The dispatch
  // loop uses operands as indices without range checks, so unchecked code must not reach it.
  if (!luaG_checkcode(f)) luaG_runerror(S->L, "bad code in %s", S->name);
  S->depth--;
  return f;
}

void LoadSignature(LoadState* S) {
  const char* s = LUA_SIGNATURE;
  while (*s != 0 && ezgetc(S) == *s) ++s;
  // The loop above stops at the first byte that differs, so s is at its terminating zero only if
  // all four bytes matched.
  if (*s != 0) luaG_runerror(S->L, "bad signature in %s", S->name);
}

void TestSize(LoadState* S, int s, const char* what) {
  int r = LoadByte(S);
  if (r != s) luaG_runerror(S->L, "virtual machine mismatch in %s: size of %s is %d but read %d", S->name, what, s, r);
}

// Expands to two arguments that fill a pair of %d fields in the version messages.
#define V(v) (v) / 16, (v) % 16

void LoadHeader(LoadState* S) {
  LoadSignature(S);
  int version = LoadByte(S);
  if (version > VERSION)
    luaG_runerror(S->L, "%s too new: read version %d.%d; expected at most %d.%d", S->name, V(version), V(VERSION));
  if (version < VERSION)
    luaG_runerror(S->L, "%s too old: read version %d.%d; expected at least %d.%d", S->name, V(version), V(VERSION));
  // The byte in the chunk is 1 for little-endian. It is a single byte so that it can be read
  // before the byte order is known.
  S->swap = (little_endian() != (LoadByte(S) != 0));
  TestSize(S, 4, "int");
  // The format uses 32-bit string sizes even where the host's size_t is wider. This checks the
  // format's size, not the host's.
  TestSize(S, 4, "size_t");
  TestSize(S, 4, "Instruction");
  TestSize(S, SIZE_OP, "OP");
  TestSize(S, SIZE_A, "A");
  TestSize(S, SIZE_B, "B");
  TestSize(S, SIZE_C, "C");
  TestSize(S, 8, "number");
  lua_Number x = LoadNumber(S);
  lua_Number tx = TEST_NUMBER;
  // The range test comes first because converting an out-of-range double to an integer is
  // undefined. It is written as a negation so that NaN is rejected too.
  if (!(x > -2147483648.0 && x < 2147483648.0) || static_cast<long>(x) != static_cast<long>(tx))
    luaG_runerror(S->L, "unknown number format in %s", S->name);
}

// ---- writing

struct DumpState {
  lua_State* L;
  lua_Chunkwriter write;
  void* data;
};

void DumpBlock(const void* b, size_t size, DumpState* D) {
  // Raised for the duration of the host's callback and lowered after it, so the global state shows
  // that foreign code is running.
  G(D->L)->nforeign++;
  (*D->write)(D->L, b, size, D->data);
  G(D->L)->nforeign--;
}
void DumpByte(int y, DumpState* D) {
  char x = static_cast<char>(y);
  DumpBlock(&x, 1, D);
}
void DumpInt(int x, DumpState* D) {
  int32_t v = x;
  DumpBlock(&v, 4, D);
}
// Sizes are unsigned 32-bit values, matching LoadSize.
void DumpSize(uint32_t x, DumpState* D) { DumpBlock(&x, 4, D); }
void DumpNumber(lua_Number x, DumpState* D) { DumpBlock(&x, sizeof(x), D); }

// Writes the length plus one, then the characters with their terminating zero: "abc" is the size 4
// followed by 4 bytes. A null string is just the size 0.
void DumpString(const TString* s, DumpState* D) {
  if (s == nullptr) {
    DumpSize(0, D);
    return;
  }
  uint32_t size = static_cast<uint32_t>(s->len + 1);
  DumpSize(size, D);
  DumpBlock(getstr(s), size, D);
}

// The size counts units, not bytes: three units are written as size 4 followed by 8 bytes. There
// is no null case because wide strings occur only as constants.
void DumpWString(const TString* s, DumpState* D) {
  uint32_t size = static_cast<uint32_t>(s->len + 1);
  DumpSize(size, D);
  DumpBlock(getwstr(s), size * sizeof(lua_WChar), D);
}

void DumpFunction(const Proto* f, const TString* p, DumpState* D) {
  // The source is written only when it differs from the parent's. The comparison is by pointer.
  DumpString((f->source == p) ? nullptr : f->source, D);
  DumpInt(f->lineDefined, D);
  DumpByte(f->nups, D);
  DumpByte(f->numparams, D);
  DumpByte(f->is_vararg, D);
  DumpByte(f->maxstacksize, D);
  DumpInt(f->sizelineinfo, D);
  // Arrays go out in the host's byte order as one block. The header's order byte tells a reader
  // whether each element must be swapped.
  DumpBlock(f->lineinfo, sizeof(int) * f->sizelineinfo, D);
  DumpInt(f->sizelocvars, D);
  for (int i = 0; i < f->sizelocvars; i++) {
    DumpString(f->locvars[i].varname, D);
    DumpInt(f->locvars[i].startpc, D);
    DumpInt(f->locvars[i].endpc, D);
  }
  DumpInt(f->sizeupvalues, D);
  for (int i = 0; i < f->sizeupvalues; i++) DumpString(f->upvalues[i], D);
  DumpInt(f->sizek, D);
  for (int i = 0; i < f->sizek; i++) {
    const TValue* o = &f->k[i];
    // The tag comes first and decides what follows. Nil has no data after its tag.
    DumpByte(ttype(o), D);
    switch (ttype(o)) {
      case LUA_TNUMBER: DumpNumber(nvalue(o), D); break;
      case LUA_TSTRING: DumpString(tsvalue(o), D); break;
      case LUA_TWSTRING: DumpWString(tsvalue(o), D); break;
      default: break;  // nil
    }
  }
  DumpInt(f->sizep, D);
  for (int i = 0; i < f->sizep; i++) DumpFunction(f->p[i], f->source, D);
  DumpInt(f->sizecode, D);
  DumpBlock(f->code, sizeof(Instruction) * f->sizecode, D);
}

void DumpHeader(DumpState* D) {
  // Four bytes only: the literal's terminating zero is not part of the format.
  DumpBlock(LUA_SIGNATURE, 4, D);
  DumpByte(VERSION, D);
  DumpByte(little_endian() ? 1 : 0, D);
  DumpByte(4, D);  // int
  DumpByte(4, D);  // size_t, as the format has it
  DumpByte(4, D);  // Instruction
  DumpByte(SIZE_OP, D);
  DumpByte(SIZE_A, D);
  DumpByte(SIZE_B, D);
  DumpByte(SIZE_C, D);
  DumpByte(8, D);
  DumpNumber(TEST_NUMBER, D);
}

}  // namespace

// Strips the marker from chunk names for use in messages: "@init.lua" becomes "init.lua". A name
// starting with ESC is the binary chunk itself passed as its own name, so a readable phrase
// replaces it.
Proto* luaU_undump(lua_State* L, ZIO* Z, Mbuffer* buff, const char* name) {
  LoadState S;
  if (*name == '@' || *name == '=')
    S.name = name + 1;
  else if (*name == '\033')
    S.name = "binary string";
  else
    S.name = name;
  S.L = L;
  S.Z = Z;
  S.b = buff;
  // The header's first fields are single bytes, which never need swapping, so 0 will do until
  // LoadHeader finds the real value.
  S.swap = 0;
  S.depth = 0;
  LoadHeader(&S);
  Proto* f = LoadFunction(&S, nullptr);
  // the main function gets no upvalues: its code must not use any
  if (f->nups != 0) luaG_runerror(L, "bad code in %s", S.name);
  return f;
}

int luaU_dump(lua_State* L, const Proto* f, lua_Chunkwriter w, void* data) {
  DumpState D{L, w, data};
  DumpHeader(&D);
  // A null parent makes the outermost function write its own source, from which nested functions
  // can inherit.
  DumpFunction(f, nullptr, &D);
  return 1;
}
