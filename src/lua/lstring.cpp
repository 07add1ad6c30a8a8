// The intern table shared by strings and wide strings, and userdata creation.
#include <cstring>

#include "lua/lstate.h"

// Creates narrow strings, wide strings and userdata. A string request hashes its characters, walks
// one chain of the global table and returns the object found there if hash, tag, length and
// content agree. Otherwise newobj allocates a block and links it in, and the caller fills in the
// characters and a terminator. Both kinds of string share the table, so the tag is part of the
// comparison. Userdata skip all this: each request makes a new object on a list of its own.
lu_int32 luaS_hash(const char* str, size_t l) {
  lu_int32 h = static_cast<lu_int32>(l);
  // Fewer than 32 characters are mixed in whatever the length: 100 characters give a step of 4 and
  // 25 rounds, so long strings that differ only in skipped positions hash alike.
  size_t step = (l >> 5) + 1;
  for (size_t l1 = l; l1 >= step; l1 -= step)
    h = h ^ ((h << 5) + (h >> 2) + static_cast<unsigned char>(str[l1 - 1]));
  return h;
}

lu_int32 luaS_whash(const lua_WChar* str, size_t l) {
  lu_int32 h = static_cast<lu_int32>(l);
  size_t step = (l >> 5) + 1;
  for (size_t l1 = l; l1 >= step; l1 -= step) h = h ^ ((h << 5) + (h >> 2) + str[l1 - 1]);
  return h;
}

void luaS_resize(lua_State* L, int newsize) {
  GCObject** newhash = luaM_newvector(L, newsize, GCObject*);
  stringtable* tb = &G(L)->strt;
  for (int i = 0; i < newsize; i++) newhash[i] = nullptr;
  for (int i = 0; i < tb->size; i++) {
    GCObject* p = tb->hash[i];
    while (p) {
      // Relinking overwrites p->next, so the rest of the old chain is saved first.
      GCObject* next = p->next;
      lu_int32 h = static_cast<TString*>(p)->hash;
      int h1 = lmod(h, newsize);
      p->next = newhash[h1];
      newhash[h1] = p;
      p = next;
    }
  }
  luaM_freearray(L, tb->hash, tb->size, GCObject*);
  tb->size = newsize;
  tb->hash = newhash;
}

static TString* newobj(lua_State* L, size_t total, lu_byte tag, size_t l, lu_int32 h) {
  TString* ts = static_cast<TString*>(luaM_realloc(L, nullptr, 0, total));
  ts->tt = tag;
  ts->marked = 0;
  ts->reserved = 0;
  ts->hash = h;
  ts->len = l;
  stringtable* tb = &G(L)->strt;
  int h1 = lmod(h, tb->size);
  ts->next = tb->hash[h1];
  tb->hash[h1] = ts;
  tb->nuse++;
  // Growth comes after the insertion, since h1 belongs to the old size and luaS_resize then moves
  // the new object with the others; the bound keeps the doubled size within an int.
  if (tb->nuse > static_cast<lu_int32>(tb->size) && tb->size <= 1073741822) luaS_resize(L, tb->size * 2);
  return ts;
}

TString* luaS_newlstr(lua_State* L, const char* str, size_t l) {
  lu_int32 h = luaS_hash(str, l);
  for (GCObject* o = G(L)->strt.hash[lmod(h, G(L)->strt.size)]; o != nullptr; o = o->next) {
    TString* ts = static_cast<TString*>(o);
    if (ts->hash == h && ts->tt == LUA_TSTRING && ts->len == l && (l == 0 || memcmp(str, getstr(ts), l) == 0))
      return ts;
  }
  if (l + 1 > (~static_cast<size_t>(0) - sizeof(TString))) luaM_toobig(L);
  TString* ts = newobj(L, sizestring(l), LUA_TSTRING, l, h);
  if (l) memcpy(getstr(ts), str, l);
  getstr(ts)[l] = '\0';
  return ts;
}

TString* luaS_newlwstr(lua_State* L, const lua_WChar* str, size_t l) {
  lu_int32 h = luaS_whash(str, l);
  for (GCObject* o = G(L)->strt.hash[lmod(h, G(L)->strt.size)]; o != nullptr; o = o->next) {
    TString* ts = static_cast<TString*>(o);
    if (ts->hash == h && ts->tt == LUA_TWSTRING && ts->len == l &&
        (l == 0 || memcmp(str, getwstr(ts), l * sizeof(lua_WChar)) == 0))
      return ts;
  }
  if (l + 1 > (~static_cast<size_t>(0) - sizeof(TString)) / sizeof(lua_WChar)) luaM_toobig(L);
  TString* ts = newobj(L, sizewstring(l), LUA_TWSTRING, l, h);
  if (l) memcpy(getwstr(ts), str, l * sizeof(lua_WChar));
  getwstr(ts)[l] = 0;
  return ts;
}

Udata* luaS_newudata(lua_State* L, size_t s) {
  if (s > ~static_cast<size_t>(0) - sizeof(Udata)) luaM_toobig(L);
  Udata* u = static_cast<Udata*>(luaM_realloc(L, nullptr, 0, sizeudata(s)));
  u->marked = 0;
  u->tt = LUA_TUSERDATA;
  u->len = s;
  u->metatable = G(L)->mt[LUA_TUSERDATA];
  u->next = G(L)->rootudata;
  G(L)->rootudata = u;
  return u;
}
