// Auxiliary library: argument checks, errors, references, buffers, loading.
#include "lua/lauxlib.h"

#include "lua/llibs.h"
#include "lua/lstate.h"

#include <cctype>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>

// These helpers sit on the core Lua API: they check arguments and raise errors, register function
// lists, build strings, hand out integer references and load chunks. Argument errors run through
// luaL_argerror into luaL_error, which leaves through lua_error. Slot 1 of a reference table heads
// its free list and slot 2 of the registry holds the sizes table, so luaL_ref numbers start above
// both. String buffers keep finished pieces on the Lua stack, so callers must leave the stack
// balanced between buffer calls.
#define FREELIST_REF 1
#define ARRAYSIZE_REF 2
#define RESERVED_REFS 2

// Makes a relative index absolute so that it names the same value after more pushes: with 5 values
// on the stack, -1 becomes 5. LUA_REGISTRYINDEX and the indices below it pass through.
#define abs_index(L, i) ((i) > 0 || (i) <= LUA_REGISTRYINDEX ? (i) : lua_gettop(L) + (i) + 1)

int luaL_argerror(lua_State* L, int narg, const char* extramsg) {
  lua_Debug ar;
  lua_getstack(L, 0, &ar);
  lua_getinfo(L, "n", &ar);
  // In a method call the object is argument 1, so the reported numbers drop by one: argument 2 of
  // obj:f(x) is shown as #1, and the object itself as bad self.
  if (strcmp(ar.namewhat, "method") == 0) {
    narg--;
    if (narg == 0) return luaL_error(L, "calling `%s' on bad self (%s)", ar.name, extramsg);
  }
  if (ar.name == nullptr) ar.name = "?";
  return luaL_error(L, "bad argument #%d to `%s' (%s)", narg, ar.name, extramsg);
}

int luaL_typerror(lua_State* L, int narg, const char* tname) {
  const char* msg = lua_pushfstring(L, "%s expected, got %s", tname, lua_typename(L, lua_type(L, narg)));
  return luaL_argerror(L, narg, msg);
}

static void tag_error(lua_State* L, int narg, int tag) { luaL_typerror(L, narg, lua_typename(L, tag)); }

void luaL_where(lua_State* L, int level) {
  lua_Debug ar;
  if (lua_getstack(L, level, &ar)) {
    lua_getinfo(L, "l", &ar);
    // Without a line number an empty string is pushed below, so luaL_error can count on exactly
    // one string to join with its message.
    if (ar.currentline > 0) {
      lua_getinfo(L, "S", &ar);  // the source's name only when there is a line to go with it
      lua_pushfstring(L, "%s:%d: ", ar.short_src, ar.currentline);
      return;
    }
  }
  lua_pushliteral(L, "");
}

int luaL_error(lua_State* L, const char* fmt, ...) {
  va_list argp;
  va_start(argp, fmt);
  luaL_where(L, 1);
  lua_pushvfstring(L, fmt, argp);
  va_end(argp);
  lua_concat(L, 2);
  return lua_error(L);
}

int luaL_findstring(const char* name, const char* const list[]) {
  for (int i = 0; list[i]; i++)
    if (strcmp(list[i], name) == 0) return i;
  return -1;
}

int luaL_newmetatable(lua_State* L, const char* tname) {
  lua_pushstring(L, tname);
  lua_rawget(L, LUA_REGISTRYINDEX);
  // A value already stored under this name stays on top and 0 tells the caller that it is not new;
  // a fresh table gives 1. Either way one value is left.
  if (!lua_isnil(L, -1)) return 0;
  lua_pop(L, 1);
  lua_newtable(L);
  lua_pushstring(L, tname);
  lua_pushvalue(L, -2);
  lua_rawset(L, LUA_REGISTRYINDEX);  // registry.name = metatable
  lua_pushvalue(L, -1);
  lua_pushstring(L, tname);
  lua_rawset(L, LUA_REGISTRYINDEX);  // registry[metatable] = name
  return 1;
}

void luaL_getmetatable(lua_State* L, const char* tname) {
  lua_pushstring(L, tname);
  lua_rawget(L, LUA_REGISTRYINDEX);
}

void* luaL_checkudata(lua_State* L, int ud, const char* tname) {
  if (lua_type(L, ud) != LUA_TUSERDATA || !lua_getmetatable(L, ud)) return nullptr;
  luaL_getmetatable(L, tname);
  // Compared raw, so both must be the same table and no __eq runs. A mismatch gives null, not an
  // error.
  if (!lua_rawequal(L, -1, -2)) {
    lua_pop(L, 2);
    return nullptr;
  }
  lua_pop(L, 2);
  return lua_touserdata(L, ud);
}

void luaL_checkstack(lua_State* L, int space, const char* mes) {
  if (!lua_checkstack(L, space)) luaL_error(L, "stack overflow (%s)", mes);
}

void luaL_checktype(lua_State* L, int narg, int t) {
  if (lua_type(L, narg) != t) tag_error(L, narg, t);
}

void luaL_checkany(lua_State* L, int narg) {
  if (lua_type(L, narg) == LUA_TNONE) luaL_argerror(L, narg, "value expected");
}

const char* luaL_checklstring(lua_State* L, int narg, size_t* len) {
  // This must come before lua_strlen: it turns a number into a string in place, and the length is
  // then that of the string.
  const char* s = lua_tostring(L, narg);
  if (!s) tag_error(L, narg, LUA_TSTRING);
  if (len) *len = lua_strlen(L, narg);
  return s;
}

const char* luaL_optlstring(lua_State* L, int narg, const char* def, size_t* len) {
  if (lua_isnoneornil(L, narg)) {
    if (len) *len = (def ? strlen(def) : 0);
    return def;
  }
  return luaL_checklstring(L, narg, len);
}

const lua_WChar* luaL_checklwstring(lua_State* L, int narg, size_t* len) {
  if (lua_type(L, narg) != LUA_TWSTRING) tag_error(L, narg, LUA_TWSTRING);
  if (len) *len = lua_strlen(L, narg);
  return lua_towstring(L, narg);
}

lua_Number luaL_checknumber(lua_State* L, int narg) {
  lua_Number d = lua_tonumber(L, narg);
  // lua_tonumber gives 0 for what it cannot convert, so the second test tells a real 0 from a
  // failure.
  if (d == 0 && !lua_isnumber(L, narg)) tag_error(L, narg, LUA_TNUMBER);
  return d;
}

lua_Number luaL_optnumber(lua_State* L, int narg, lua_Number def) {
  if (lua_isnoneornil(L, narg)) return def;
  return luaL_checknumber(L, narg);
}

int luaL_getmetafield(lua_State* L, int obj, const char* event) {
  const TValue* o = luaA_index(L, obj);
  Table* mt = o != nullptr ? luaT_getmetatable(L, o) : nullptr;
  if (mt == nullptr) return 0;
  const TValue* field;
  if (strcmp(event, "__tostring") == 0) {  // asked for every value tostring and print see
    field = luaT_gettostring(L, mt);
    if (field == nullptr) return 0;
  } else {
    field = luaH_getstr(mt, luaS_new(L, event));
    if (ttisnil(field)) return 0;
  }
  luaD_checkstack(L, 1);
  setobj(L->top, field);
  L->top++;
  return 1;
}

int luaL_callmeta(lua_State* L, int obj, const char* event) {
  // The metamethod pushed next would shift a negative index, and obj is used again after that.
  obj = abs_index(L, obj);
  if (!luaL_getmetafield(L, obj, event)) return 0;
  lua_pushvalue(L, obj);
  lua_call(L, 1, 1);
  return 1;
}

static void openlib(lua_State* L, const char* libname, const luaL_reg* l, int nup, bool trusted);

void luaL_openlib(lua_State* L, const char* libname, const luaL_reg* l, int nup) {
  openlib(L, libname, l, nup, false);
}

void luaI_openlib(lua_State* L, const char* libname, const luaL_reg* l, int nup) {
  openlib(L, libname, l, nup, true);
}

void luaI_trust(lua_State* L, int idx) {
  TValue* o = luaA_index(L, idx);
  if (o != nullptr && iscfunction(o)) clvalue(o)->c.trusted = 1;
}

static void openlib(lua_State* L, const char* libname, const luaL_reg* l, int nup, bool trusted) {
  // With libname the functions go into that global table, created when absent; without it the
  // caller must have put the table just below the nup upvalues.
  if (libname) {
    lua_pushstring(L, libname);
    lua_gettable(L, LUA_GLOBALSINDEX);
    if (lua_isnil(L, -1)) {
      lua_pop(L, 1);
      lua_newtable(L);
      lua_pushstring(L, libname);
      lua_pushvalue(L, -2);
      lua_settable(L, LUA_GLOBALSINDEX);
    }
    lua_insert(L, -(nup + 1));
  }
  for (; l->name; l++) {
    lua_pushstring(L, l->name);
    // The index stays fixed while the stack grows, so the copies come out in order. With nup 2 the
    // stack is table, a, b, name: -3 is a, and after that push -3 is b.
    for (int i = 0; i < nup; i++) lua_pushvalue(L, -(nup + 1));
    lua_pushcclosure(L, l->func, nup);
    if (trusted) luaI_trust(L, -1);
    lua_settable(L, -(nup + 3));
  }
  lua_pop(L, nup);
}

// ---- explicit sizes of arrays: the field "n", else the weak-keyed sizes table in the
// registry, else the count of leading non-nil elements. Read through the tables
// directly: table.insert and table.remove ask for them on every call.

static int tablesize(const TValue* v) {
  TValue tmp;
  const TValue* n = luaV_tonumber(v, &tmp);
  if (n == nullptr) return -1;
  lua_Number d = nvalue(n);
  // The negated range test makes NaN fail too; a cast to int from outside this range would be
  // undefined.
  if (!(d > -2147483648.0 && d < 2147483648.0)) return -1;
  return static_cast<int>(d);
}

static Table* sizestable(lua_State* L) {
  const TValue* s = luaH_getnum(hvalue(registry(L)), ARRAYSIZE_REF);
  return ttistable(s) ? hvalue(s) : nullptr;
}

static void getsizes(lua_State* L) {
  // Leaves the sizes table on top, making it on first use. Weak keys let a table be collected
  // although its size is recorded.
  lua_rawgeti(L, LUA_REGISTRYINDEX, ARRAYSIZE_REF);
  if (lua_isnil(L, -1)) {
    lua_pop(L, 1);
    lua_newtable(L);
    lua_pushvalue(L, -1);  // the sizes table is its own metatable, with weak keys
    lua_setmetatable(L, -2);
    lua_pushliteral(L, "__mode");
    lua_pushliteral(L, "k");
    lua_rawset(L, -3);
    lua_pushvalue(L, -1);
    lua_rawseti(L, LUA_REGISTRYINDEX, ARRAYSIZE_REF);
  }
}

void luaL_setn(lua_State* L, int t, int n) {
  t = abs_index(L, t);
  TValue* o = luaA_index(L, t);
  if (o == nullptr || !ttistable(o)) luaL_typerror(L, t, "table");
  Table* h = hvalue(o);
  TString* nname = luaS_newliteral(L, "n");
  const TValue* field = luaH_getstr(h, nname);
  // A table that already has a usable numeric n keeps its size there; for others the size is
  // recorded outside, so no new key appears in the script's table.
  if (tablesize(field) >= 0) {
    h->flags = 0;
    setnvalue(const_cast<TValue*>(field), static_cast<lua_Number>(n));
    return;
  }
  getsizes(L);
  lua_pushvalue(L, t);
  lua_pushnumber(L, static_cast<lua_Number>(n));
  lua_rawset(L, -3);
  lua_pop(L, 1);
}

int luaL_getn(lua_State* L, int t) {
  t = abs_index(L, t);
  TValue* o = luaA_index(L, t);
  if (o == nullptr || !ttistable(o)) luaL_typerror(L, t, "table");
  Table* h = hvalue(o);
  // A negative result means that this source has no size. When both sources fail, the count stops
  // at the first nil: {10, 20, nil, 40} gives 2.
  int n = tablesize(luaH_getstr(h, luaS_newliteral(L, "n")));
  if (n >= 0) return n;
  Table* sizes = sizestable(L);
  if (sizes != nullptr && (n = tablesize(luaH_get(sizes, o))) >= 0) return n;
  for (n = 1; !ttisnil(luaH_getnum(h, n)); n++) {
  }
  return n - 1;
}

// ---- buffers

#define bufflen(B) ((B)->p - (B)->buffer)
#define bufffree(B) (static_cast<size_t>(LUAL_BUFFERSIZE - bufflen(B)))
#define LIMIT (LUA_MINSTACK / 2)

static int emptybuffer(luaL_Buffer* B) {
  // Turns the buffered bytes into one stack piece and reports whether it pushed something. A wide
  // buffer holds two bytes per unit, hence the halved length.
  size_t l = static_cast<size_t>(bufflen(B));
  if (l == 0) return 0;
  if (B->wide)
    lua_pushlwstring(B->L, reinterpret_cast<const lua_WChar*>(B->buffer), l / 2);
  else
    lua_pushlstring(B->L, B->buffer, l);
  B->p = B->buffer;
  B->lvl++;
  return 1;
}

static void adjuststack(luaL_Buffer* B) {
  // Joins top pieces while the growing tail is longer than the piece under it, or while LIMIT is
  // reached. Lengths 1000, 400, 512 from the bottom: 512 > 400 makes a tail of 912, which is not
  // over 1000, so two pieces are joined and lvl falls from 3 to 2.
  if (B->lvl > 1) {
    lua_State* L = B->L;
    int toget = 1;
    size_t toplen = lua_strlen(L, -1);
    do {
      size_t l = lua_strlen(L, -(toget + 1));
      if (B->lvl - toget + 1 >= LIMIT || toplen > l) {
        toplen += l;
        toget++;
      } else {
        break;
      }
    } while (toget < B->lvl);
    lua_concat(L, toget);
    B->lvl = B->lvl - toget + 1;
  }
}

char* luaL_prepbuffer(luaL_Buffer* B) {
  if (emptybuffer(B)) adjuststack(B);
  return B->buffer;
}

void luaL_addlstring(luaL_Buffer* B, const char* s, size_t l) {
  // as many characters at a time as the buffer holds; it is emptied only when full
  while (l > 0) {
    size_t n = bufffree(B);
    if (n == 0) {
      luaL_prepbuffer(B);
      continue;
    }
    if (n > l) n = l;
    memcpy(B->p, s, n);
    B->p += n;
    s += n;
    l -= n;
  }
}

void luaL_addstring(luaL_Buffer* B, const char* s) { luaL_addlstring(B, s, strlen(s)); }

void luaL_addlwstring(luaL_Buffer* B, const lua_WChar* s, size_t l) {
  for (size_t i = 0; i < l; i++) {
    // The low byte goes first, the order in which a little-endian machine reads the unit back when
    // emptybuffer treats the bytes as lua_WChar.
    luaL_putchar(B, s[i] & 0xFF);
    luaL_putchar(B, s[i] >> 8);
  }
}

void luaL_pushresult(luaL_Buffer* B) {
  // Flushes the rest, then joins the pieces. With no pieces lua_concat would give a narrow empty
  // string, so a wide buffer pushes a wide one instead.
  emptybuffer(B);
  if (B->lvl == 0 && B->wide)
    lua_pushlwstring(B->L, nullptr, 0);
  else
    lua_concat(B->L, B->lvl);
  B->lvl = 1;
}

void luaL_addvalue(luaL_Buffer* B) {
  lua_State* L = B->L;
  size_t vl = lua_strlen(L, -1);
  size_t bytes = B->wide ? vl * 2 : vl;
  if (bytes <= bufffree(B)) {
    if (B->wide)
      memcpy(B->p, lua_towstring(L, -1), bytes);
    else
      memcpy(B->p, lua_tostring(L, -1), bytes);
    B->p += bytes;
    lua_pop(L, 1);
  } else {
    // The buffered text came first, so its piece must go under the value, or the two would be
    // joined in the wrong order.
    if (emptybuffer(B)) lua_insert(L, -2);
    B->lvl++;
    adjuststack(B);
  }
}

void luaL_buffinit(lua_State* L, luaL_Buffer* B) {
  B->L = L;
  B->p = B->buffer;
  B->lvl = 0;
  B->wide = 0;
}

void luaL_wbuffinit(lua_State* L, luaL_Buffer* B) {
  luaL_buffinit(L, B);
  B->wide = 1;
}

// ---- references

int luaL_ref(lua_State* L, int t) {
  t = abs_index(L, t);
  if (lua_isnil(L, -1)) {
    lua_pop(L, 1);
    return LUA_REFNIL;
  }
  lua_rawgeti(L, t, FREELIST_REF);
  int ref = static_cast<int>(lua_tonumber(L, -1));
  lua_pop(L, 1);
  // A free slot holds the number of the next free one, which becomes the new head. With none free
  // before, releasing 5 and then 7 leaves 7 in slot 1 and 5 in slot 7, so the next reference is 7
  // and the head returns to 5.
  if (ref != 0) {
    lua_rawgeti(L, t, ref);
    lua_rawseti(L, t, FREELIST_REF);
  } else {
    ref = luaL_getn(L, t);
    // New numbers start at 3. The size is stored right away, so a nil left in a freed slot does
    // not cut the count short.
    if (ref < RESERVED_REFS) ref = RESERVED_REFS;
    ref++;
    luaL_setn(L, t, ref);
  }
  lua_rawseti(L, t, ref);
  return ref;
}

void luaL_unref(lua_State* L, int t, int ref) {
  // Negative references hold no slot. Release a reference once: a second release straight after
  // would make its slot point to itself and be handed out repeatedly.
  if (ref >= 0) {
    t = abs_index(L, t);
    lua_rawgeti(L, t, FREELIST_REF);
    lua_rawseti(L, t, ref);  // t[ref] = t[FREELIST_REF]
    lua_pushnumber(L, static_cast<lua_Number>(ref));
    lua_rawseti(L, t, FREELIST_REF);  // t[FREELIST_REF] = ref
  }
}

// ---- loading

static void* std_open(const char* path, int mode) { return fopen(path, mode == 0 ? "rb" : "r"); }
static size_t std_read(void* f, void* buffer, size_t size) { return fread(buffer, 1, size, static_cast<FILE*>(f)); }
static void std_close(void* f) { fclose(static_cast<FILE*>(f)); }

static const luaL_FileSystem std_files = {std_open, std_read, std_close};
// Shared by the whole process and kept as a pointer, so an installed table must stay alive while
// it is in use.
static const luaL_FileSystem* files = &std_files;

void luaL_setfilesystem(const luaL_FileSystem* fs) { files = fs ? fs : &std_files; }

struct LoadF {
  void* f;
  bool first;  // the first block was read ahead
  size_t firstsize;
  char buff[LUAL_BUFFERSIZE];
};

static const char* getF(lua_State*, void* ud, size_t* size) {
  LoadF* lf = static_cast<LoadF*>(ud);
  // luaL_loadfile has already read this block to inspect its first byte; without handing it out
  // here the chunk would lose its start.
  if (lf->first) {
    lf->first = false;
    *size = lf->firstsize;
    return (*size > 0) ? lf->buff : nullptr;
  }
  *size = files->read(lf->f, lf->buff, LUAL_BUFFERSIZE);
  return (*size > 0) ? lf->buff : nullptr;
}

static int errfile(lua_State* L, int fnameindex) {
  const char* filename = lua_tostring(L, fnameindex) + 1;
  lua_pushfstring(L, "cannot read %s: %s", filename, strerror(errno));
  lua_remove(L, fnameindex);
  return LUA_ERRFILE;
}

int luaL_loadfile(lua_State* L, const char* filename) {
  LoadF lf;
  int fnameindex = lua_gettop(L) + 1;
  if (filename == nullptr) filename = "";
  lua_pushfstring(L, "@%s", filename);
  // Cleared so that an old error is not reported; an open that fails without setting errno counts
  // as file not found.
  errno = 0;
  lf.f = files->open(filename, 1);
  if (lf.f == nullptr) {
    if (errno == 0) errno = ENOENT;
    return errfile(L, fnameindex);
  }
  lf.firstsize = files->read(lf.f, lf.buff, LUAL_BUFFERSIZE);
  lf.first = true;
  if (lf.firstsize > 0) {
    int c = static_cast<unsigned char>(lf.buff[0]);
    if (!(isspace(c) || isprint(c))) {  // a compiled chunk: read it again as raw bytes
      files->close(lf.f);
      lf.f = files->open(filename, 0);
      if (lf.f == nullptr) {
        if (errno == 0) errno = ENOENT;
        return errfile(L, fnameindex);
      }
      // The reopened file is read from its start, so the block read as text must be dropped.
      lf.first = false;
    }
  }
  int status = lua_load(L, getF, &lf, lua_tostring(L, -1));
  files->close(lf.f);
  lua_remove(L, fnameindex);
  return status;
}

struct LoadS {
  const char* s;
  size_t size;
};

static const char* getS(lua_State*, void* ud, size_t* size) {
  LoadS* ls = static_cast<LoadS*>(ud);
  if (ls->size == 0) return nullptr;
  *size = ls->size;
  ls->size = 0;
  return ls->s;
}

int luaL_loadbuffer(lua_State* L, const char* buff, size_t size, const char* name) {
  LoadS ls{buff, size};
  return lua_load(L, getS, &ls, name);
}

static void writemsg(lua_State* L, int index) {
  const char* msg = lua_tostring(L, index);
  fprintf(stderr, "%s\n", msg ? msg : "(error object is not a string)");
}

// With the message at 1: hands it to `_ALERT' when that is a function.
static int alert_aux(lua_State* L) {
  lua_pushliteral(L, "_ALERT");
  lua_gettable(L, LUA_GLOBALSINDEX);
  if (lua_isfunction(L, -1)) {
    lua_insert(L, 1);
    lua_call(L, 1, 0);
  } else {
    writemsg(L, 1);
  }
  return 0;
}

// Protected: a script's failing `_ALERT' (or globals lookup) cannot end the
// process; the message then goes to the standard error stream.
static void callalert(lua_State* L, int status) {
  if (status != 0) {
    lua_pushcfunction(L, alert_aux);
    // A copy is passed, so the message is still there for writemsg if the protected call fails;
    // the last pop removes it.
    lua_pushvalue(L, -2);
    if (lua_pcall(L, 1, 0, 0) != 0) {
      lua_pop(L, 1);
      writemsg(L, -1);
    }
    lua_pop(L, 1);
  }
}

static int aux_do(lua_State* L, int status) {
  // A chunk that failed to load is not run, and its message goes to callalert as a runtime error's
  // does. On success the results stay on the stack.
  if (status == 0) status = lua_pcall(L, 0, LUA_MULTRET, 0);
  callalert(L, status);
  return status;
}

int lua_dofile(lua_State* L, const char* filename) { return aux_do(L, luaL_loadfile(L, filename)); }

int lua_dobuffer(lua_State* L, const char* buff, size_t size, const char* name) {
  return aux_do(L, luaL_loadbuffer(L, buff, size, name));
}

int lua_dostring(lua_State* L, const char* str) { return lua_dobuffer(L, str, strlen(str), str); }
