// Tables: an array part for keys 1..n and a chained hash part with main positions.
#include <climits>
#include <cmath>
#include <cstring>

#include "lua/lstate.h"

#define LUA_TDEADKEY 12
#define MAXBITS 24  // the array part holds at most 2^MAXBITS slots

static inline bool num2int(lua_Number n, int* k) {
  if (!(n >= INT_MIN && n <= INT_MAX)) return false;
  int i = static_cast<int>(n);
  if (static_cast<lua_Number>(i) != n) return false;
  *k = i;
  return true;
}

static inline Node* hashpow2(const Table* t, lu_int32 n) { return gnode(t, lmod(n, sizenode(t))); }
static inline Node* hashmod(const Table* t, size_t n) {
  return gnode(t, static_cast<int>(n % static_cast<size_t>((sizenode(t) - 1) | 1)));
}

// A number's main position: 1 is added first (so -0 and 0 hash alike), then the
// two 32-bit halves of the double are summed.
static Node* hashnum(const Table* t, lua_Number n) {
  n += 1;
  uint32_t a[2];
  memcpy(a, &n, sizeof(a));
  return hashmod(t, a[0] + a[1]);
}

Node* luaH_mainposition(const Table* t, const TValue* key) {
  switch (ttype(key)) {
    case LUA_TNUMBER: return hashnum(t, nvalue(key));
    case LUA_TSTRING:
    case LUA_TWSTRING: return hashpow2(t, tsvalue(key)->hash);
    case LUA_TBOOLEAN: return hashpow2(t, static_cast<lu_int32>(bvalue(key)));
    case LUA_TLIGHTUSERDATA: return hashmod(t, reinterpret_cast<size_t>(pvalue(key)) >> 3);
    default: return hashmod(t, reinterpret_cast<size_t>(gcvalue(key)) >> 3);
  }
}

// A key that may live in the array part: an integer from 1 to 2^MAXBITS.
static inline int arrayindex(const TValue* key) {
  int k;
  if (ttisnumber(key) && num2int(nvalue(key), &k) && k >= 1 && ((k - 1) >> MAXBITS) == 0) return k;
  return -1;
}

// Index of a key for traversal: array slots first, then nodes.
static int findindex(lua_State* L, Table* t, StkId key) {
  if (ttisnil(key)) return -1;
  int i = arrayindex(key);
  if (0 < i && i <= t->sizearray) return i - 1;
  Node* n = luaH_mainposition(t, key);
  do {
    if (luaO_rawequalObj(gkey(n), key) ||
        (ttype(gkey(n)) == LUA_TDEADKEY && iscollectable(key) && gcvalue(gkey(n)) == gcvalue(key)))
      return static_cast<int>(n - gnode(t, 0)) + t->sizearray;
    n = gnext(n);
  } while (n);
  luaG_runerror(L, "invalid key for `next'");
}

int luaH_next(lua_State* L, Table* t, StkId key) {
  int i = findindex(L, t, key);
  for (i++; i < t->sizearray; i++) {
    if (!ttisnil(&t->array[i])) {
      setnvalue(key, static_cast<lua_Number>(i + 1));
      setobj(key + 1, &t->array[i]);
      return 1;
    }
  }
  for (i -= t->sizearray; i < sizenode(t); i++) {
    if (!ttisnil(gval(gnode(t, i)))) {
      setobj(key, gkey(gnode(t, i)));
      setobj(key + 1, gval(gnode(t, i)));
      return 1;
    }
  }
  return 0;
}

// ---- rehash

// nums[i] counts the integer keys in (2^(i-1), 2^i] (nums[0]: the key 1). The
// array part becomes the largest power of two that is at least half full.
static void computesizes(const int nums[], int ntotal, int* narray, int* nhash) {
  int a = nums[0];  // keys up to 2^(i-1)
  int na = a;       // keys that go to the array part
  int n = (na == 0) ? -1 : 0;
  for (int i = 1; a < *narray && *narray >= twoto(i - 1); i++) {
    if (nums[i] > 0) {
      a += nums[i];
      if (a >= twoto(i - 1)) {
        n = i;
        na = a;
      }
    }
  }
  *nhash = ntotal - na;
  *narray = (n == -1) ? 0 : twoto(n);
}

static void numuse(const Table* t, int* narray, int* nhash) {
  int nums[MAXBITS + 1] = {0};
  int totaluse = 0;
  // array part, by slices [2^(lg-1), 2^lg) of C indices
  int i = 0;
  for (int lg = 0; lg <= MAXBITS; lg++) {
    int ttlg = twoto(lg);
    if (ttlg > t->sizearray) {
      ttlg = t->sizearray;
      if (i >= ttlg) break;
    }
    for (; i < ttlg; i++) {
      if (!ttisnil(&t->array[i])) {
        nums[lg]++;
        totaluse++;
      }
    }
  }
  *narray = totaluse;
  for (int j = sizenode(t) - 1; j >= 0; j--) {
    const Node* n = gnode(t, j);
    if (!ttisnil(gval(n))) {
      int k = arrayindex(gkey(n));
      if (k >= 1) {
        nums[luaO_log2(static_cast<unsigned>(k - 1)) + 1]++;
        (*narray)++;
      }
      totaluse++;
    }
  }
  computesizes(nums, totaluse, narray, nhash);
}

static void setarrayvector(lua_State* L, Table* t, int size) {
  if (size == t->sizearray) return;
  luaM_reallocvector(L, t->array, t->sizearray, size, TValue);
  for (int i = t->sizearray; i < size; i++) setnilvalue(&t->array[i]);
  t->sizearray = size;
}

// The free pointer starts at the last node and walks down as slots fill.
static void setnodevector(lua_State* L, Table* t, int lsize) {
  if (lsize > MAXBITS) luaG_runerror(L, "table overflow");
  if (lsize == 0) {
    t->node = G(L)->dummynode;
  } else {
    int size = twoto(lsize);
    t->node = luaM_newvector(L, size, Node);
    for (int i = 0; i < size; i++) {
      setgnext(&t->node[i], nullptr);
      setnilvalue(gkey(&t->node[i]));
      setnilvalue(gval(&t->node[i]));
    }
  }
  t->lsizenode = static_cast<lu_byte>(lsize);
  t->firstfree = gnode(t, sizenode(t) - 1);
}

static void resize(lua_State* L, Table* t, int nasize, int nhsize) {
  int oldasize = t->sizearray;
  int oldhsize = t->lsizenode;
  Node* nold;
  Node temp[1];
  if (t->node != G(L)->dummynode) {
    nold = t->node;
  } else {
    // a key being inserted sits in the shared dummy node: take it out
    temp[0] = t->node[0];
    nold = temp;
    setnilvalue(gkey(G(L)->dummynode));
    setnilvalue(gval(G(L)->dummynode));
    setgnext(G(L)->dummynode, nullptr);
  }
  if (nasize > oldasize) setarrayvector(L, t, nasize);
  setnodevector(L, t, nhsize);
  if (nasize < oldasize) {
    t->sizearray = nasize;
    for (int i = nasize; i < oldasize; i++) {
      if (!ttisnil(&t->array[i])) setobj(luaH_setnum(L, t, i + 1), &t->array[i]);
    }
    luaM_reallocvector(L, t->array, oldasize, nasize, TValue);
  }
  for (int i = twoto(oldhsize) - 1; i >= 0; i--) {
    Node* old = nold + i;
    if (!ttisnil(gval(old))) setobj(luaH_set(L, t, gkey(old)), gval(old));
  }
  if (nold != temp) luaM_freearray(L, nold, twoto(oldhsize), Node);
}

static void rehash(lua_State* L, Table* t) {
  int nasize, nhsize;
  numuse(t, &nasize, &nhsize);
  resize(L, t, nasize, luaO_log2(static_cast<unsigned>(nhsize)) + 1);
}

Table* luaH_new(lua_State* L, int narray, int lnhash) {
  Table* t = static_cast<Table*>(luaM_realloc(L, nullptr, 0, sizeof(Table)));
  luaC_link(L, t, LUA_TTABLE);
  t->metatable = G(L)->mt[LUA_TTABLE] ? G(L)->mt[LUA_TTABLE] : G(L)->defmeta;
  t->flags = static_cast<lu_byte>(~0);
  t->array = nullptr;
  t->sizearray = 0;
  t->lsizenode = 0;
  t->node = nullptr;
  t->gclist = nullptr;
  setarrayvector(L, t, narray);
  setnodevector(L, t, lnhash);
  return t;
}

void luaH_free(lua_State* L, Table* t) {
  if (t->node != G(L)->dummynode) luaM_freearray(L, t->node, sizenode(t), Node);
  if (t->array != nullptr) luaM_freearray(L, t->array, t->sizearray, TValue);
  luaM_free(L, t, sizeof(Table));
}

// Inserts a key that is not present; its value slot is nil afterwards. The
// table grows as soon as its last free node is taken, the new key counted.
static TValue* newkey(lua_State* L, Table* t, const TValue* key) {
  Node* mp = luaH_mainposition(t, key);
  if (!ttisnil(gval(mp))) {
    Node* othern = luaH_mainposition(t, gkey(mp));
    Node* n = t->firstfree;
    if (othern != mp) {
      // the colliding node is out of its main position: move it to the free slot
      while (gnext(othern) != mp) othern = gnext(othern);
      setgnext(othern, n);
      Node* after = gnext(mp);
      *n = *mp;  // its link is a distance: set it again from the new place
      setgnext(n, after);
      setgnext(mp, nullptr);
      setnilvalue(gval(mp));
    } else {
      setgnext(n, gnext(mp));
      setgnext(mp, n);
      mp = n;
    }
  }
  setobj(gkey(mp), key);
  for (;;) {
    if (ttisnil(gkey(t->firstfree))) return gval(mp);
    if (t->firstfree == t->node) break;
    t->firstfree--;
  }
  setbvalue(gval(mp), 0);  // counted and moved by the rehash
  rehash(L, t);
  TValue* val = const_cast<TValue*>(luaH_get(t, key));
  setnilvalue(val);
  return val;
}

static const TValue* getany(Table* t, const TValue* key) {
  Node* n = luaH_mainposition(t, key);
  do {
    if (luaO_rawequalObj(gkey(n), key)) return gval(n);
    n = gnext(n);
  } while (n);
  return &luaO_nilobject;
}

const TValue* luaH_getnum(Table* t, int key) {
  if (static_cast<unsigned>(key) - 1u < static_cast<unsigned>(t->sizearray)) return &t->array[key - 1];
  lua_Number nk = static_cast<lua_Number>(key);
  Node* n = hashnum(t, nk);
  do {
    if (ttisnumber(gkey(n)) && nvalue(gkey(n)) == nk) return gval(n);
    n = gnext(n);
  } while (n);
  return &luaO_nilobject;
}

const TValue* luaH_get(Table* t, const TValue* key) {
  switch (ttype(key)) {
    case LUA_TSTRING:
    case LUA_TWSTRING: return luaH_getstr(t, tsvalue(key));
    case LUA_TNUMBER: {
      int k;
      if (num2int(nvalue(key), &k)) return luaH_getnum(t, k);
      return getany(t, key);
    }
    case LUA_TNIL: return &luaO_nilobject;
    default: return getany(t, key);
  }
}

TValue* luaH_newkey(lua_State* L, Table* t, const TValue* key) {
  t->flags = 0;
  if (ttisnil(key)) luaG_runerror(L, "table index is nil");
  if (ttisnumber(key) && std::isnan(nvalue(key))) luaG_runerror(L, "table index is NaN");
  return newkey(L, t, key);
}

TValue* luaH_set(lua_State* L, Table* t, const TValue* key) {
  const TValue* p = luaH_get(t, key);
  t->flags = 0;
  if (p != &luaO_nilobject) return const_cast<TValue*>(p);
  return luaH_newkey(L, t, key);
}

TValue* luaH_setnum(lua_State* L, Table* t, int key) {
  const TValue* p = luaH_getnum(t, key);
  if (p != &luaO_nilobject) return const_cast<TValue*>(p);
  TValue k;
  setnvalue(&k, static_cast<lua_Number>(key));
  return newkey(L, t, &k);
}

int luaH_getn(Table* t) {
  lua_Number a = 0;
  for (int i = t->sizearray; i > 0; i--) {
    if (!ttisnil(&t->array[i - 1])) {
      a = i;
      break;
    }
  }
  if (t->node != nullptr) {
    for (int i = sizenode(t) - 1; i >= 0; i--) {
      Node* n = gnode(t, i);
      if (ttisnumber(gkey(n)) && !ttisnil(gval(n)) && nvalue(gkey(n)) > a) a = nvalue(gkey(n));
    }
  }
  if (!(a < 2147483648.0)) return INT_MAX;
  return static_cast<int>(a);
}
