// Prototypes, closures and upvalues.
#include "lua/lstate.h"

Closure* luaF_newCclosure(lua_State* L, int nelems, TValue* e) {
  Closure* c = static_cast<Closure*>(luaM_realloc(L, nullptr, 0, sizeCclosure(nelems)));
  luaC_link(L, &c->c, LUA_TFUNCTION);
  c->c.isC = 1;
  c->c.trusted = 0;
  // luaF_freeclosure recomputes the block size from this byte, so nelems must not exceed 255. The
  // upvalue slots are left unset here, and the caller must fill them before a collection reaches
  // the closure.
  c->c.nupvalues = static_cast<lu_byte>(nelems);
  c->c.gclist = nullptr;
  setobj(&c->c.g, e);
  return c;
}

Closure* luaF_newLclosure(lua_State* L, int nelems, TValue* e) {
  Closure* c = static_cast<Closure*>(luaM_realloc(L, nullptr, 0, sizeLclosure(nelems)));
  luaC_link(L, &c->l, LUA_TFUNCTION);
  c->l.isC = 0;
  c->l.trusted = 0;
  c->l.nupvalues = static_cast<lu_byte>(nelems);
  c->l.gclist = nullptr;
  // A null p and null upvalue slots are skipped by traverseclosure, so a collection may meet the
  // closure before they are filled in.
  c->l.p = nullptr;
  setobj(&c->l.g, e);
  for (int i = 0; i < nelems; i++) c->l.upvals[i] = nullptr;
  return c;
}

// Open upvalues are kept from high to low stack address, so the search ends at the first one below
// level. With entries at slots 9, 6 and 2, level 6 returns the existing upvalue, while level 4
// inserts a new one between 6 and 2.
UpVal* luaF_findupval(lua_State* L, StkId level) {
  GCObject** pp = &L->openupval;
  UpVal* p;
  while ((p = static_cast<UpVal*>(*pp)) != nullptr && p->v >= level) {
    if (p->v == level) return p;
    pp = &p->next;
  }
  UpVal* v = static_cast<UpVal*>(luaM_realloc(L, nullptr, 0, sizeof(UpVal)));
  // Set by hand, not through luaC_link: an open upvalue belongs to the thread's list, not to
  // rootgc.
  v->tt = LUA_TUPVAL;
  v->marked = 0;
  v->v = level;
  setnilvalue(&v->value);
  v->next = *pp;
  *pp = v;
  return v;
}

void luaF_close(lua_State* L, StkId level) {
  UpVal* p;
  while ((p = static_cast<UpVal*>(L->openupval)) != nullptr && p->v >= level) {
    setobj(&p->value, p->v);
    // Closures hold the UpVal itself, so redirecting v moves them all to the private copy at once.
    p->v = &p->value;
    // Must come before luaC_link, which overwrites next.
    L->openupval = p->next;
    luaC_link(L, p, LUA_TUPVAL);
  }
}

Proto* luaF_newproto(lua_State* L) {
  Proto* f = static_cast<Proto*>(luaM_realloc(L, nullptr, 0, sizeof(Proto)));
  luaC_link(L, f, LUA_TPROTO);
  f->k = nullptr;
  f->sizek = 0;
  f->p = nullptr;
  f->sizep = 0;
  f->code = nullptr;
  f->sizecode = 0;
  f->sizelineinfo = 0;
  f->sizeupvalues = 0;
  f->nups = 0;
  f->upvalues = nullptr;
  f->numparams = 0;
  f->is_vararg = 0;
  f->maxstacksize = 0;
  f->lineinfo = nullptr;
  f->sizelocvars = 0;
  f->locvars = nullptr;
  f->lineDefined = 0;
  f->source = nullptr;
  f->gclist = nullptr;
  return f;
}

void luaF_freeproto(lua_State* L, Proto* f) {
  luaM_freearray(L, f->code, f->sizecode, Instruction);
  luaM_freearray(L, f->p, f->sizep, Proto*);
  luaM_freearray(L, f->k, f->sizek, TValue);
  luaM_freearray(L, f->lineinfo, f->sizelineinfo, int);
  luaM_freearray(L, f->locvars, f->sizelocvars, LocVar);
  luaM_freearray(L, f->upvalues, f->sizeupvalues, TString*);
  luaM_free(L, f, sizeof(Proto));
}

void luaF_freeclosure(lua_State* L, Closure* c) {
  size_t size = c->c.isC ? sizeCclosure(c->c.nupvalues) : sizeLclosure(c->l.nupvalues);
  luaM_free(L, c, size);
}

// Name of the n-th local variable active at instruction pc.
const char* luaF_getlocalname(const Proto* f, int local_number, int pc) {
  // Entries must be ordered by startpc for the early exit. With ranges 0-10, 2-5 and 6-10, asking
  // for local 2 at pc 7 counts the first, skips the ended second and returns the third.
  for (int i = 0; i < f->sizelocvars && f->locvars[i].startpc <= pc; i++) {
    if (pc < f->locvars[i].endpc) {
      local_number--;
      if (local_number == 0) return getstr(f->locvars[i].varname);
    }
  }
  return nullptr;
}
