// Stop-the-world mark and sweep collector with weak tables and __gc.
#include <cstring>
#include <initializer_list>

#include "lua/lstate.h"

namespace {

// Lives for one collection. Both lists are threaded through the objects' own gclist field, so an
// object can be on only one of them at a time.
struct GCState {
  GCObject* gray;
  GCObject* weak;  // traversed tables with weak keys or values
  global_State* g;
};

// Fixed objects count as marked, so markvalue and markobj never traverse them.
inline bool ismarked(const GCObject* o) { return o->marked & (MARKBIT | FIXEDBIT); }
inline void setmark(GCObject* o) { o->marked |= MARKBIT; }

// A len of exactly 1 is counted as a pointer-sized payload, not as one byte. The result must equal
// the size the block was allocated with.
size_t udatasize(const Udata* u) { return sizeof(Udata) + (u->len == 1 ? sizeof(void*) : u->len); }

// Valid only for the kinds that carry a gclist; whatever is not a table, function or thread is
// taken to be a Proto.
GCObject*& gclistof(GCObject* o) {
  switch (o->tt) {
    case LUA_TTABLE: return static_cast<Table*>(o)->gclist;
    case LUA_TFUNCTION: return reinterpret_cast<ClosureHeader*>(o)->gclist;
    case LUA_TTHREAD: return static_cast<lua_State*>(o)->gclist;
    default: return static_cast<Proto*>(o)->gclist;
  }
}

void reallymarkobject(GCState* st, GCObject* o);

inline void markvalue(GCState* st, const TValue* v) {
  if (iscollectable(v) && ttype(v) <= LUA_TWSTRING && !ismarked(gcvalue(v))) reallymarkobject(st, gcvalue(v));
}
inline void markobj(GCState* st, GCObject* o) {
  if (o && !ismarked(o)) reallymarkobject(st, o);
}

// An upvalue has no gclist, so it is marked on the spot. v leads to the current value whether it
// is still on a stack or already closed.
void markupval(GCState* st, UpVal* uv) {
  if (uv == nullptr) return;
  setmark(uv);
  markvalue(st, uv->v);
}

// The mark is set before anything is followed, which ends cycles. Tables, functions, threads and
// prototypes are only queued on gray, so recursion stays a few calls deep however long a chain of
// objects is.
void reallymarkobject(GCState* st, GCObject* o) {
  setmark(o);
  switch (o->tt) {
    case LUA_TSTRING:
    case LUA_TWSTRING: break;
    case LUA_TUSERDATA: markobj(st, static_cast<Udata*>(o)->metatable); break;
    case LUA_TUPVAL: markvalue(st, static_cast<UpVal*>(o)->v); break;
    default:
      gclistof(o) = st->gray;
      st->gray = o;
      break;
  }
}

void traversetable(GCState* st, Table* h) {
  markobj(st, h->metatable);
  bool weakkey = false, weakvalue = false;
  // The weak bits are worked out afresh in each cycle, because the metatable or its mode may have
  // changed since the last one.
  h->marked &= static_cast<lu_byte>(~(KEYWEAKBIT | VALUEWEAKBIT));
  const TValue* mode = gfasttm(st->g, h->metatable, TM_MODE);
  if (mode && ttisstring(mode)) {
    weakkey = strchr(svalue(mode), 'k') != nullptr;
    weakvalue = strchr(svalue(mode), 'v') != nullptr;
    if (weakkey || weakvalue) {
      h->marked |= static_cast<lu_byte>((weakkey ? KEYWEAKBIT : 0) | (weakvalue ? VALUEWEAKBIT : 0));
      h->gclist = st->weak;
      st->weak = h;
    }
  }
  // Weak values stay unmarked here and are judged later by clearweak. A table with only weak keys
  // still marks its array part, whose keys are plain integers.
  if (!weakvalue) {
    for (int i = 0; i < h->sizearray; i++) markvalue(st, &h->array[i]);
  }
  // The dummy node is shared by tables without a hash part, so there is nothing to traverse.
  if (h->node == st->g->dummynode) return;
  for (int i = sizenode(h) - 1; i >= 0; i--) {
    Node* n = gnode(h, i);
    if (ttisnil(gval(n))) {
      if (iscollectable(gkey(n))) gkey(n)->tt = 12;  // dead key: keeps its identity for `next'
    } else {
      // In a table with only weak keys the value is marked even when its key is otherwise
      // unreachable. A value that refers back to its own key therefore keeps the entry alive.
      if (!weakkey) markvalue(st, gkey(n));
      if (!weakvalue) markvalue(st, gval(n));
    }
  }
}

void traverseproto(GCState* st, Proto* f) {
  markobj(st, f->source);
  for (int i = 0; i < f->sizek; i++) markvalue(st, &f->k[i]);
  for (int i = 0; i < f->sizeupvalues; i++) markobj(st, f->upvalues[i]);
  for (int i = 0; i < f->sizep; i++) markobj(st, f->p[i]);
  for (int i = 0; i < f->sizelocvars; i++) markobj(st, f->locvars[i].varname);
}

void traverseclosure(GCState* st, Closure* cl) {
  markvalue(st, &cl->c.g);
  if (cl->c.isC) {
    for (int i = 0; i < cl->c.nupvalues; i++) markvalue(st, &cl->c.upvalue[i]);
  } else {
    markobj(st, cl->l.p);
    for (int i = 0; i < cl->l.nupvalues; i++) markupval(st, cl->l.upvals[i]);
  }
}

// Everything a thread still needs must lie below its top when a collection runs, because the slots
// above are wiped. Open upvalues are not marked from here: one that no closure reaches is freed by
// the sweep.
void traversestack(GCState* st, lua_State* L1) {
  markvalue(st, gt(L1));
  StkId o = L1->stack;
  for (; o < L1->top; o++) markvalue(st, o);
  // slots above the top are dead: clear them so that no stale reference survives
  StkId lim = L1->stack + L1->stacksize;
  for (; o < lim; o++) setnilvalue(o);
}

void propagatemarks(GCState* st) {
  while (st->gray) {
    GCObject* o = st->gray;
    GCObject*& link = gclistof(o);
    st->gray = link;
    // link refers to the object's own gclist, so it must be reset before the traversal:
    // traversetable may reuse that field to put the table on the weak list.
    link = nullptr;
    switch (o->tt) {
      case LUA_TTABLE: traversetable(st, static_cast<Table*>(o)); break;
      case LUA_TFUNCTION: traverseclosure(st, reinterpret_cast<Closure*>(o)); break;
      case LUA_TTHREAD: traversestack(st, static_cast<lua_State*>(o)); break;
      case LUA_TPROTO: traverseproto(st, static_cast<Proto*>(o)); break;
      default: break;
    }
  }
}

// Whether a weak entry goes; strings are values and always stay.
bool iscleared(const TValue* o, bool iskey) {
  if (!iscollectable(o) || ttype(o) > LUA_TWSTRING) return false;
  if (ttisstring(o) || ttiswstring(o)) {
    // Weak tables do not mark their strings, so this must happen before sweepstrings or the entry
    // would point to freed memory.
    setmark(gcvalue(o));
    return false;
  }
  // Userdata awaiting its finalizer is marked by then, yet it is dropped as a weak value. As a
  // weak key it stays, so the finalizer can still look up data stored under it.
  return !ismarked(gcvalue(o)) || (ttisuserdata(o) && !iskey && (gcvalue(o)->marked & FINALIZEDBIT));
}

// Reads the marks, so it must run after the last propagation and before any sweep clears them or
// frees objects.
void clearweak(GCState* st) {
  for (GCObject* o = st->weak; o; o = static_cast<Table*>(o)->gclist) {
    Table* h = static_cast<Table*>(o);
    bool wk = h->marked & KEYWEAKBIT, wv = h->marked & VALUEWEAKBIT;
    if (wv) {
      for (int i = 0; i < h->sizearray; i++)
        if (iscleared(&h->array[i], false)) setnilvalue(&h->array[i]);
    }
    if (h->node == st->g->dummynode) continue;
    for (int i = sizenode(h) - 1; i >= 0; i--) {
      Node* n = gnode(h, i);
      if (ttisnil(gval(n))) continue;
      if ((wk && iscleared(gkey(n), true)) || (wv && iscleared(gval(n), false))) {
        setnilvalue(gval(n));
        if (iscollectable(gkey(n))) gkey(n)->tt = 12;
      }
    }
  }
}

void freeobj(lua_State* L, GCObject* o);

// Sweeps the open upvalues of a live thread.
void sweepopenupvals(lua_State* L, lua_State* th) {
  // p is the address of the link leading to the current object. Removal rewrites that link and
  // leaves p in place, so the successor is examined next.
  GCObject** p = &th->openupval;
  while (*p) {
    GCObject* o = *p;
    if (o->marked & MARKBIT) {
      o->marked &= static_cast<lu_byte>(~MARKBIT);
      p = &o->next;
    } else {
      *p = o->next;
      luaM_free(L, o, sizeof(UpVal));
    }
  }
}

void sweeplist(lua_State* L, GCObject** p) {
  while (*p) {
    GCObject* o = *p;
    if (o->marked & (MARKBIT | FIXEDBIT)) {
      if (o->tt == LUA_TTHREAD) sweepopenupvals(L, static_cast<lua_State*>(o));
      o->marked &= static_cast<lu_byte>(~MARKBIT);
      p = &o->next;
    } else {
      *p = o->next;
      freeobj(L, o);
    }
  }
}

// Strings hang in the hash chains of the string table instead of rootgc, so they need a sweep of
// their own. It keeps nuse exact for checksizes.
void sweepstrings(lua_State* L) {
  stringtable* tb = &G(L)->strt;
  for (int i = 0; i < tb->size; i++) {
    GCObject** p = &tb->hash[i];
    while (*p) {
      GCObject* o = *p;
      if (o->marked & (MARKBIT | FIXEDBIT)) {
        o->marked &= static_cast<lu_byte>(~MARKBIT);
        p = &o->next;
      } else {
        *p = o->next;
        TString* ts = static_cast<TString*>(o);
        tb->nuse--;
        luaM_free(L, ts, ts->tt == LUA_TWSTRING ? sizewstring(ts->len) : sizestring(ts->len));
      }
    }
  }
}

// Unreachable userdata whose finalizer is still due has already been moved to tmudata, so what is
// freed here has no __gc or has been through the queue before.
void sweepudata(lua_State* L) {
  GCObject** p = &G(L)->rootudata;
  while (*p) {
    GCObject* o = *p;
    if (o->marked & MARKBIT) {
      o->marked &= static_cast<lu_byte>(~MARKBIT);
      p = &o->next;
    } else {
      *p = o->next;
      luaM_free(L, o, udatasize(static_cast<Udata*>(o)));
    }
  }
}

void freeobj(lua_State* L, GCObject* o) {
  switch (o->tt) {
    case LUA_TPROTO: luaF_freeproto(L, static_cast<Proto*>(o)); break;
    case LUA_TFUNCTION: luaF_freeclosure(L, reinterpret_cast<Closure*>(o)); break;
    case LUA_TUPVAL: luaM_free(L, o, sizeof(UpVal)); break;
    case LUA_TTABLE: luaH_free(L, static_cast<Table*>(o)); break;
    case LUA_TTHREAD: {
      lua_State* th = static_cast<lua_State*>(o);
      // open upvalues still used by live closures take their current value
      while (th->openupval) {
        UpVal* uv = static_cast<UpVal*>(th->openupval);
        th->openupval = uv->next;
        if (uv->marked & MARKBIT) {
          setobj(&uv->value, uv->v);
          uv->v = &uv->value;
          uv->marked &= static_cast<lu_byte>(~MARKBIT);
          uv->next = G(L)->rootgc;
          G(L)->rootgc = uv;
        } else {
          luaM_free(L, uv, sizeof(UpVal));
        }
      }
      luaE_freethread(L, th);
      break;
    }
    default: break;
  }
}

void checksizes(lua_State* L) {
  global_State* g = G(L);
  // Halving at under a quarter full leaves the table under half full: 200 strings in 1024 buckets
  // shrink it to 512, if that is above the minimum.
  if (g->strt.nuse < static_cast<lu_int32>(g->strt.size / 4) && g->strt.size > MINSTRTABSIZE * 2)
    luaS_resize(L, g->strt.size / 2);
  // Shrinks by one step per cycle, so a buffer of 1000 goes to 500, 250 and then 125, where it
  // stays.
  if (g->Mbuffsize > 64 * 2) {
    size_t newsize = g->Mbuffsize / 2;
    g->Mbuffer = static_cast<char*>(luaM_realloc(L, g->Mbuffer, g->Mbuffsize, newsize));
    g->Mbuffsize = newsize;
  }
}

// Runs the finalizers of the userdata separated by the last mark phase.
void callGCTM(lua_State* L) {
  global_State* g = G(L);
  lu_byte oldah = L->allowhook;
  L->allowhook = 0;
  while (g->tmudata) {
    Udata* u = static_cast<Udata*>(g->tmudata);
    // The userdata leaves the queue before its finalizer is called. If that call raises an error,
    // the rest stay queued for a later cycle and this one is not run again.
    g->tmudata = u->next;
    u->next = g->rootudata;  // back to the ordinary list: freed by a later cycle
    g->rootudata = u;
    // Looked up again because an earlier finalizer may have changed the metatable; without __gc
    // the object is just returned to the list.
    const TValue* tm = fasttm(L, u->metatable, TM_GC);
    if (tm != nullptr) {
      setobj(L->top, tm);
      setuvalue(L->top + 1, u);
      L->top += 2;
      luaD_call(L, L->top - 2, 0);
    }
  }
  L->allowhook = oldah;
}

}  // namespace

// Overwrites next, so the object must already be off any other list. From here on the collector
// can traverse it, which requires its fields to be valid by the next cycle.
void luaC_link(lua_State* L, GCObject* o, lu_byte tt) {
  o->next = G(L)->rootgc;
  G(L)->rootgc = o;
  o->marked = 0;
  o->tt = tt;
}

// Moves unreachable userdata with a __gc metamethod (or every one when `all') to the
// finalization list and marks them so they survive until their finalizer has run.
void luaC_separateudata(lua_State* L, bool all) {
  global_State* g = G(L);
  GCObject** p = &g->rootudata;
  GCObject** lastcollected = &g->tmudata;
  while (*lastcollected) lastcollected = &(*lastcollected)->next;
  while (*p) {
    GCObject* o = *p;
    Udata* u = static_cast<Udata*>(o);
    // Needs finished marks unless all is set. Objects with FINALIZEDBIT are passed over, so a
    // finalizer is not queued twice.
    if ((!all && (o->marked & MARKBIT)) || (o->marked & FINALIZEDBIT) ||
        fasttm(L, u->metatable, TM_GC) == nullptr) {
      p = &o->next;
    } else {
      o->marked |= FINALIZEDBIT;
      *p = o->next;
      o->next = nullptr;
      *lastcollected = o;
      lastcollected = &o->next;
    }
  }
}

void luaC_collectgarbage(lua_State* L) {
  global_State* g = G(L);
  // Finalizers run with gcrunning set, so allocation inside them cannot start a nested cycle.
  if (g->gcrunning) return;
  g->gcrunning = 1;
  GCState st{nullptr, nullptr, g};
  reallymarkobject(&st, g->mainthread);  // not in any list: never swept
  markobj(&st, L);
  markvalue(&st, registry(L));
  markobj(&st, g->defmeta);
  for (int i = 0; i < NUM_TAGS; i++) markobj(&st, g->mt[i]);
  // The queue may still hold userdata from a cycle that an error in a finalizer cut short.
  for (GCObject* o = g->tmudata; o; o = o->next) markobj(&st, o);
  propagatemarks(&st);
  luaC_separateudata(L, false);
  // The queued userdata is brought back together with its metatable, and the second propagation
  // then reaches the __gc function and all it uses. Without this the sweeps would free them before
  // callGCTM runs.
  for (GCObject* o = g->tmudata; o; o = o->next) {
    setmark(o);
    markobj(&st, static_cast<Udata*>(o)->metatable);
  }
  propagatemarks(&st);
  clearweak(&st);
  sweepstrings(L);
  // The main thread is not on rootgc, so sweeplist would reach neither its open upvalues nor its
  // mark.
  sweepopenupvals(L, g->mainthread);
  g->mainthread->marked &= static_cast<lu_byte>(~MARKBIT);
  sweeplist(L, &g->rootgc);
  sweepudata(L);
  // No sweep visits this queue. A mark left behind would make the next cycle take the userdata for
  // already traversed and skip its metatable.
  for (GCObject* o = g->tmudata; o; o = o->next) o->marked &= static_cast<lu_byte>(~MARKBIT);
  checksizes(L);
  // The next threshold is twice what survived: 500 left gives 1000. It is set before the
  // finalizers, so their allocations count towards it.
  g->GCthreshold = 2 * g->nblocks;
  callGCTM(L);  // an error here leaves through a protected call, which resets gcrunning
  g->gcrunning = 0;
}

// Queues every userdata with a __gc that has not been queued yet, reachable or not. The list is
// built once, so userdata created by these finalizers is not added.
void luaC_callallgcTM(lua_State* L) {
  luaC_separateudata(L, true);
  G(L)->gcrunning = 1;
  callGCTM(L);
  G(L)->gcrunning = 0;
}

// Runs no finalizers; luaC_callallgcTM has to come first if they are wanted. Strings can go before
// the prototypes that name them, because luaF_freeproto frees its arrays without looking at the
// strings.
void luaC_freeall(lua_State* L) {
  global_State* g = G(L);
  // strings and fixed objects go too
  for (int i = 0; i < g->strt.size; i++) {
    GCObject* o = g->strt.hash[i];
    while (o) {
      GCObject* next = o->next;
      TString* ts = static_cast<TString*>(o);
      luaM_free(L, ts, ts->tt == LUA_TWSTRING ? sizewstring(ts->len) : sizestring(ts->len));
      o = next;
    }
    g->strt.hash[i] = nullptr;
  }
  g->strt.nuse = 0;
  while (g->mainthread->openupval) {
    GCObject* o = g->mainthread->openupval;
    g->mainthread->openupval = o->next;
    luaM_free(L, o, sizeof(UpVal));
  }
  for (GCObject** list : {&g->rootgc, &g->rootudata, &g->tmudata}) {
    while (*list) {
      GCObject* o = *list;
      *list = o->next;
      // freeobj has no case for userdata, so it is released here.
      if (o->tt == LUA_TUSERDATA) {
        luaM_free(L, o, udatasize(static_cast<Udata*>(o)));
      } else {
        o->marked = 0;
        freeobj(L, o);
      }
    }
  }
}
