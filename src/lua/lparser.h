// Parser.
#pragma once

#include "lua/llex.h"

enum expkind {
  VVOID,      // no value
  VNIL,
  VTRUE,
  VFALSE,
  VK,         // info = index of constant
  VLOCAL,     // info = local register
  VUPVAL,     // info = index of upvalue
  VGLOBAL,    // info = index of the name constant
  VINDEXED,   // info = table register, aux = index register or constant
  VJMP,       // info = instruction pc
  VRELOCABLE, // info = instruction pc
  VNONRELOC,  // info = result register
  VCALL       // info = result register
};

struct expdesc {
  expkind k;
  int info, aux;
  int t;  // patch list of `exit when true'
  int f;  // patch list of `exit when false'
};

#define MAXUPVALUES 32
#define MAXVARS 200
#define MAXPARAMS 100

struct BlockCnt;

struct FuncState {
  Proto* f;
  Table* h;  // constants and their indices
  FuncState* prev;
  LexState* ls;
  lua_State* L;
  BlockCnt* bl;
  int pc;
  int lasttarget;
  int jpc;  // jumps to the next instruction
  int freereg;
  int nk;
  int np;
  int nlocvars;
  int nactvar;
  expdesc upvalues[MAXUPVALUES];
  int actvar[MAXVARS];
};

// Both buffers belong to the caller, which frees them whatever the outcome.
Proto* luaY_parser(lua_State* L, ZIO* z, Mbuffer* buff, Mbuffer* wbuff, const char* name, bool wide);
