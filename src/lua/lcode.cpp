// Code generator: registers, constants, jump lists and operators.
#include "lua/lcode.h"

#include <cmath>

// Turns expression descriptors into instructions appended to fs->f->code, keeping each result open
// until a register, constant or jump is needed. luaK_dischargevars makes a value of a variable,
// discharge2reg places it in a register, and luaK_exp2reg also settles the expression's jumps.
// Unresolved jumps form lists linked through their own offset fields; a list aimed at the next
// instruction waits in fs->jpc until luaK_code emits one. Temporaries behave as a stack counted by
// fs->freereg, so operands are released before the result claims a register.
#define hasjumps(e) ((e)->t != (e)->f)

// Extends a preceding LOADNIL when the ranges touch: with 2 to 4 cleared, from 5 and n 2 raise B
// to 6, while from 6 needs a new instruction. A jump landing here would bypass the earlier
// LOADNIL, hence the lasttarget test.
void luaK_nil(FuncState* fs, int from, int n) {
  if (fs->pc > fs->lasttarget) {  // no jump to the current position
    Instruction* previous = &fs->f->code[fs->pc - 1];
    if (GET_OPCODE(*previous) == OP_LOADNIL) {
      int pfrom = GETARG_A(*previous);
      int pto = GETARG_B(*previous);
      if (pfrom <= from && from <= pto + 1) {  // can connect both
        if (from + n - 1 > pto) SETARG_B(*previous, from + n - 1);
        return;
      }
    }
  }
  luaK_codeABC(fs, OP_LOADNIL, from, from + n - 1, 0);
}

int luaK_jump(FuncState* fs) {
  int jpc = fs->jpc;  // save list of jumps to here
  // Emptied first, or luaK_code would bind these jumps to the new JMP; chained behind it, they go
  // straight to its final target.
  fs->jpc = NO_JUMP;
  int j = luaK_codeAsBx(fs, OP_JMP, 0, NO_JUMP);
  luaK_concat(fs, &j, jpc);  // keep them on hold
  return j;
}

// The JMP must directly follow its test, because getjumpcontrol looks one instruction back.
static int luaK_condjump(FuncState* fs, OpCode op, int A, int B, int C) {
  luaK_codeABC(fs, op, A, B, C);
  return luaK_jump(fs);
}

static void luaK_fixjump(FuncState* fs, int pc, int dest) {
  Instruction* jmp = &fs->f->code[pc];
  // Counted from the next instruction: a jump at 10 to 15 stores 4.
  int offset = dest - (pc + 1);
  if (std::abs(offset) > MAXARG_sBx) luaX_syntaxerror(fs->ls, "control structure too long");
  SETARG_sBx(*jmp, offset);
}

int luaK_getlabel(FuncState* fs) {
  fs->lasttarget = fs->pc;
  return fs->pc;
}

// Offset -1 would make a jump target itself, so it is free to end a list.
static int luaK_getjump(FuncState* fs, int pc) {
  int offset = GETARG_sBx(fs->f->code[pc]);
  if (offset == NO_JUMP) return NO_JUMP;  // end of list
  return (pc + 1) + offset;
}

static Instruction* getjumpcontrol(FuncState* fs, int pc) {
  Instruction* pi = &fs->f->code[pc];
  if (pc >= 1 && testOpMode(GET_OPCODE(*(pi - 1)), OPM_T)) return pi - 1;
  return pi;
}

// Whether a list has a jump that does not produce a value (or produces the opposite).
static int need_value(FuncState* fs, int list, int cond) {
  for (; list != NO_JUMP; list = luaK_getjump(fs, list)) {
    Instruction i = *getjumpcontrol(fs, list);
    // Only a TEST can copy the value it examined; a comparison has none, and a TEST with the other
    // C copies one of the wrong truth.
    if (GET_OPCODE(i) != OP_TEST || GETARG_C(i) != cond) return 1;
  }
  return 0;
}

// NO_REG makes the TEST copy its operand onto itself, so it acts as a pure condition.
static void patchtestreg(Instruction* i, int reg) {
  if (reg == NO_REG) reg = GETARG_B(*i);
  SETARG_A(*i, reg);
}

static void luaK_patchlistaux(FuncState* fs, int list, int ttarget, int treg, int ftarget, int freg,
                              int dtarget) {
  while (list != NO_JUMP) {
    // Read before luaK_fixjump overwrites the link.
    int next = luaK_getjump(fs, list);
    Instruction* i = getjumpcontrol(fs, list);
    if (GET_OPCODE(*i) != OP_TEST) {
      luaK_fixjump(fs, list, dtarget);
    } else if (GETARG_C(*i)) {
      patchtestreg(i, treg);
      luaK_fixjump(fs, list, ttarget);
    } else {
      patchtestreg(i, freg);
      luaK_fixjump(fs, list, ftarget);
    }
    list = next;
  }
}

static void luaK_dischargejpc(FuncState* fs) {
  luaK_patchlistaux(fs, fs->jpc, fs->pc, NO_REG, fs->pc, NO_REG, fs->pc);
  fs->jpc = NO_JUMP;
}

void luaK_patchlist(FuncState* fs, int list, int target) {
  if (target == fs->pc)
    luaK_patchtohere(fs, list);
  else
    luaK_patchlistaux(fs, list, target, NO_REG, target, NO_REG, target);
}

// Patches nothing yet: the list waits in fs->jpc, so a JMP emitted next can still take it over.
void luaK_patchtohere(FuncState* fs, int list) {
  luaK_getlabel(fs);
  luaK_concat(fs, &fs->jpc, list);
}

// Walks l1 to its end and links the last jump to l2. The lists must not share jumps, or the result
// would be a cycle.
void luaK_concat(FuncState* fs, int* l1, int l2) {
  if (l2 == NO_JUMP) return;
  if (*l1 == NO_JUMP) {
    *l1 = l2;
    return;
  }
  int list = *l1;
  int next;
  while ((next = luaK_getjump(fs, list)) != NO_JUMP) list = next;
  luaK_fixjump(fs, list, l2);
}

void luaK_checkstack(FuncState* fs, int n) {
  int newstack = fs->freereg + n;
  if (newstack > fs->f->maxstacksize) {
    if (newstack >= MAXSTACK) luaX_syntaxerror(fs->ls, "function or expression too complex");
    fs->f->maxstacksize = static_cast<lu_byte>(newstack);
  }
}

void luaK_reserveregs(FuncState* fs, int n) {
  luaK_checkstack(fs, n);
  fs->freereg += n;
}

// Lowers a counter rather than marking one register, so temporaries must go in reverse order.
// Active locals lie below nactvar and constant operands start at MAXSTACK; neither is released.
static void freereg(FuncState* fs, int reg) {
  if (reg >= fs->nactvar && reg < MAXSTACK) fs->freereg--;
}

static void freeexp(FuncState* fs, expdesc* e) {
  if (e->k == VNONRELOC) freereg(fs, e->info);
}

static int addk(FuncState* fs, TValue* k, TValue* v) {
  const TValue* idx = luaH_get(fs->h, k);
  if (ttisnumber(idx)) return static_cast<int>(nvalue(idx));
  Proto* f = fs->f;
  luaM_growvector(fs->L, f->k, fs->nk, f->sizek, TValue, MAXARG_Bx, "constant table overflow");
  setobj(&f->k[fs->nk], v);
  TValue* slot = luaH_set(fs->L, fs->h, k);
  setnvalue(slot, static_cast<lua_Number>(fs->nk));
  return fs->nk++;
}

int luaK_stringK(FuncState* fs, TString* s) {
  TValue o;
  setsvalue(&o, s);
  return addk(fs, &o, &o);
}

int luaK_numberK(FuncState* fs, lua_Number r) {
  TValue o;
  setnvalue(&o, r);
  return addk(fs, &o, &o);
}

// Nil cannot be a table key, so the lookup uses one that no string or number equals.
static int nil_constant(FuncState* fs) {
  TValue k, v;
  setnilvalue(&v);
  sethvalue(&k, fs->h);  // the table itself stands for nil
  return addk(fs, &k, &v);
}

void luaK_setcallreturns(FuncState* fs, expdesc* e, int nresults) {
  if (e->k == VCALL) {
    // C is the result count plus one: 1 is stored as 2, and an open count of -1 as 0.
    SETARG_C(getcode(fs, e), nresults + 1);
    if (nresults == 1) {
      e->k = VNONRELOC;
      e->info = GETARG_A(getcode(fs, e));
    }
  }
}

void luaK_dischargevars(FuncState* fs, expdesc* e) {
  switch (e->k) {
    case VLOCAL: e->k = VNONRELOC; break;
    case VUPVAL:
      // VRELOCABLE means that info is an instruction whose A is still 0; discharge2reg fills it in
      // once the register is known.
      e->info = luaK_codeABC(fs, OP_GETUPVAL, 0, e->info, 0);
      e->k = VRELOCABLE;
      break;
    case VGLOBAL:
      e->info = luaK_codeABx(fs, OP_GETGLOBAL, 0, e->info);
      e->k = VRELOCABLE;
      break;
    case VINDEXED:
      freereg(fs, e->aux);
      freereg(fs, e->info);
      e->info = luaK_codeABC(fs, OP_GETTABLE, 0, e->info, e->aux);
      e->k = VRELOCABLE;
      break;
    case VCALL: luaK_setcallreturns(fs, e, 1); break;
    default: break;
  }
}

static int code_label(FuncState* fs, int A, int b, int jump) {
  luaK_getlabel(fs);  // those instructions may be jump targets
  return luaK_codeABC(fs, OP_LOADBOOL, A, b, jump);
}

static void discharge2reg(FuncState* fs, expdesc* e, int reg) {
  luaK_dischargevars(fs, e);
  switch (e->k) {
    case VNIL: luaK_nil(fs, reg, 1); break;
    case VFALSE:
    case VTRUE: luaK_codeABC(fs, OP_LOADBOOL, reg, e->k == VTRUE, 0); break;
    case VK: luaK_codeABx(fs, OP_LOADK, reg, static_cast<unsigned>(e->info)); break;
    case VRELOCABLE: {
      Instruction* pc = &getcode(fs, e);
      SETARG_A(*pc, reg);
      break;
    }
    case VNONRELOC:
      if (reg != e->info) luaK_codeABC(fs, OP_MOVE, reg, e->info, 0);
      break;
    default: return;  // VVOID or VJMP: nothing to do
  }
  e->info = reg;
  e->k = VNONRELOC;
}

static void discharge2anyreg(FuncState* fs, expdesc* e) {
  if (e->k != VNONRELOC) {
    luaK_reserveregs(fs, 1);
    discharge2reg(fs, e, fs->freereg - 1);
  }
}

static void luaK_exp2reg(FuncState* fs, expdesc* e, int reg) {
  discharge2reg(fs, e, reg);
  // A comparison jumps when it holds, so its jump joins the true list and falling through means
  // false.
  if (e->k == VJMP) luaK_concat(fs, &e->t, e->info);
  if (hasjumps(e)) {
    int p_f = NO_JUMP;
    int p_t = NO_JUMP;
    if (need_value(fs, e->t, 1) || need_value(fs, e->f, 0)) {
      int fj = NO_JUMP;
      // A value already in reg must pass over the two loads; a comparison must fall into the
      // first.
      if (e->k != VJMP) fj = luaK_jump(fs);
      // The false load skips the true one. With a comparison at 10 and its JMP at 11, the loads
      // are at 12 and 13 and the end at 14.
      p_f = code_label(fs, reg, 0, 1);
      p_t = code_label(fs, reg, 1, 0);
      luaK_patchtohere(fs, fj);
    }
    int final = luaK_getlabel(fs);
    // A TEST whose truth fits the list copies its value to reg and goes to the end; other jumps go
    // to a LOADBOOL.
    luaK_patchlistaux(fs, e->f, p_f, NO_REG, final, reg, p_f);
    luaK_patchlistaux(fs, e->t, final, reg, p_t, NO_REG, p_t);
  }
  e->f = e->t = NO_JUMP;
  e->info = reg;
  e->k = VNONRELOC;
}

void luaK_exp2nextreg(FuncState* fs, expdesc* e) {
  luaK_dischargevars(fs, e);
  // Released first so the value can stay put: with freereg 5 and a temporary in 4, register 4 is
  // reserved again and no MOVE is emitted.
  freeexp(fs, e);
  luaK_reserveregs(fs, 1);
  luaK_exp2reg(fs, e, fs->freereg - 1);
}

int luaK_exp2anyreg(FuncState* fs, expdesc* e) {
  luaK_dischargevars(fs, e);
  if (e->k == VNONRELOC) {
    if (!hasjumps(e)) return e->info;
    if (e->info >= fs->nactvar) {  // a register that is not a local
      luaK_exp2reg(fs, e, e->info);
      return e->info;
    }
  }
  luaK_exp2nextreg(fs, e);
  return e->info;
}

void luaK_exp2val(FuncState* fs, expdesc* e) {
  if (hasjumps(e))
    luaK_exp2anyreg(fs, e);
  else
    luaK_dischargevars(fs, e);
}

// One field holds either kind of operand: a register below MAXSTACK, or constant 3 as MAXSTACK +
// 3. A constant too large for the field is loaded into a register.
int luaK_exp2RK(FuncState* fs, expdesc* e) {
  luaK_exp2val(fs, e);
  switch (e->k) {
    case VNIL:
      if (fs->nk + MAXSTACK <= MAXARG_C) {
        e->info = nil_constant(fs);
        e->k = VK;
        return e->info + MAXSTACK;
      }
      break;
    case VK:
      if (e->info + MAXSTACK <= MAXARG_C) return e->info + MAXSTACK;
      break;
    default: break;
  }
  return luaK_exp2anyreg(fs, e);
}

void luaK_storevar(FuncState* fs, expdesc* var, expdesc* exp) {
  switch (var->k) {
    case VLOCAL:
      freeexp(fs, exp);
      luaK_exp2reg(fs, exp, var->info);
      return;
    case VUPVAL: {
      int e = luaK_exp2anyreg(fs, exp);
      luaK_codeABC(fs, OP_SETUPVAL, e, var->info, 0);
      break;
    }
    case VGLOBAL: {
      int e = luaK_exp2anyreg(fs, exp);
      luaK_codeABx(fs, OP_SETGLOBAL, e, static_cast<unsigned>(var->info));
      break;
    }
    case VINDEXED: {
      int e = luaK_exp2RK(fs, exp);
      luaK_codeABC(fs, OP_SETTABLE, var->info, var->aux, e);
      break;
    }
    default: break;
  }
  freeexp(fs, exp);
}

// The pair at func receives the method and the object, ready for a call. It is reserved before the
// key is converted, so a key register lies above it.
void luaK_self(FuncState* fs, expdesc* e, expdesc* key) {
  luaK_exp2anyreg(fs, e);
  freeexp(fs, e);
  int func = fs->freereg;
  luaK_reserveregs(fs, 2);
  luaK_codeABC(fs, OP_SELF, func, e->info, luaK_exp2RK(fs, key));
  freeexp(fs, key);
  e->info = func;
  e->k = VNONRELOC;
}

static void invertjump(FuncState* fs, expdesc* e) {
  Instruction* pc = getjumpcontrol(fs, e->info);
  SETARG_A(*pc, !(GETARG_A(*pc)));
}

static int jumponcond(FuncState* fs, expdesc* e, int cond) {
  if (e->k == VRELOCABLE) {
    Instruction ie = getcode(fs, e);
    if (GET_OPCODE(ie) == OP_NOT) {
      // Valid only while the NOT is the last instruction emitted; its operand is tested with the
      // opposite condition instead.
      fs->pc--;  // remove the NOT
      return luaK_condjump(fs, OP_TEST, NO_REG, GETARG_B(ie), !cond);
    }
  }
  discharge2anyreg(fs, e);
  freeexp(fs, e);
  return luaK_condjump(fs, OP_TEST, NO_REG, e->info, cond);
}

// Falls through when e is true and gathers the exits in e->f. Number and string constants count as
// true, and a comparison is inverted because it jumps when it holds.
void luaK_goiftrue(FuncState* fs, expdesc* e) {
  int pc;
  luaK_dischargevars(fs, e);
  switch (e->k) {
    case VK:
    case VTRUE: pc = NO_JUMP; break;
    case VFALSE: pc = luaK_jump(fs); break;
    case VJMP:
      invertjump(fs, e);
      pc = e->info;
      break;
    default: pc = jumponcond(fs, e, 0); break;
  }
  luaK_concat(fs, &e->f, pc);
}

void luaK_goiffalse(FuncState* fs, expdesc* e) {
  int pc;
  luaK_dischargevars(fs, e);
  switch (e->k) {
    case VNIL:
    case VFALSE: pc = NO_JUMP; break;
    case VTRUE: pc = luaK_jump(fs); break;
    case VJMP: pc = e->info; break;
    default: pc = jumponcond(fs, e, 1); break;
  }
  luaK_concat(fs, &e->t, pc);
}

static void codenot(FuncState* fs, expdesc* e) {
  luaK_dischargevars(fs, e);
  switch (e->k) {
    case VNIL:
    case VFALSE: e->k = VTRUE; break;
    case VK:
    case VTRUE: e->k = VFALSE; break;
    case VJMP: invertjump(fs, e); break;
    case VRELOCABLE:
    case VNONRELOC:
      discharge2anyreg(fs, e);
      freeexp(fs, e);
      e->info = luaK_codeABC(fs, OP_NOT, 0, e->info, 0);
      e->k = VRELOCABLE;
      break;
    default: break;
  }
  // Exits swap meaning under negation. need_value later sees that the TESTs in them hold the wrong
  // truth and has LOADBOOLs emitted.
  int temp = e->f;
  e->f = e->t;
  e->t = temp;
}

// Emission waits, because the same descriptor may become a GETTABLE or a SETTABLE. t must already
// be in a register.
void luaK_indexed(FuncState* fs, expdesc* t, expdesc* k) {
  t->aux = luaK_exp2RK(fs, k);
  t->k = VINDEXED;
}

void luaK_prefix(FuncState* fs, UnOpr op, expdesc* e) {
  if (op == OPR_MINUS) {
    luaK_exp2val(fs, e);
    if (e->k == VK && ttisnumber(&fs->f->k[e->info])) {
      e->info = luaK_numberK(fs, -nvalue(&fs->f->k[e->info]));
    } else {
      luaK_exp2anyreg(fs, e);
      freeexp(fs, e);
      e->info = luaK_codeABC(fs, OP_UNM, 0, e->info, 0);
      e->k = VRELOCABLE;
    }
  } else {
    codenot(fs, e);
  }
}

void luaK_infix(FuncState* fs, BinOpr op, expdesc* v) {
  switch (op) {
    case OPR_AND:
      luaK_goiftrue(fs, v);
      // Jumps taken because the left side is true land on the right operand, whose code comes
      // next.
      luaK_patchtohere(fs, v->t);
      v->t = NO_JUMP;
      break;
    case OPR_OR:
      luaK_goiffalse(fs, v);
      luaK_patchtohere(fs, v->f);
      v->f = NO_JUMP;
      break;
    case OPR_CONCAT: luaK_exp2nextreg(fs, v); break;  // operands must be on the stack
    default: luaK_exp2RK(fs, v); break;
  }
}

static void codebinop(FuncState* fs, expdesc* res, BinOpr op, int o1, int o2) {
  if (op <= OPR_POW) {
    OpCode opc = static_cast<OpCode>((op - OPR_ADD) + OP_ADD);
    res->info = luaK_codeABC(fs, opc, 0, o1, o2);
    res->k = VRELOCABLE;
  } else {
    static const OpCode ops[] = {OP_EQ, OP_EQ, OP_LT, OP_LE, OP_LT, OP_LE};
    int cond = 1;
    if (op >= OPR_GT) {  // `>' or `>=': swap the operands
      int temp = o1;
      o1 = o2;
      o2 = temp;
    } else if (op == OPR_NE) {
      cond = 0;
    }
    // OPR_GT minus OPR_NE is 4, which picks OP_LT, so a > b is tested as b < a.
    res->info = luaK_condjump(fs, ops[op - OPR_NE], cond, o1, o2);
    res->k = VJMP;
  }
}

void luaK_posfix(FuncState* fs, BinOpr op, expdesc* e1, expdesc* e2) {
  switch (op) {
    case OPR_AND:
      luaK_dischargevars(fs, e2);
      // Either side being false ends the whole expression, so the exits merge; the rest of the
      // result is the right operand's.
      luaK_concat(fs, &e1->f, e2->f);
      e1->k = e2->k;
      e1->info = e2->info;
      e1->aux = e2->aux;
      e1->t = e2->t;
      break;
    case OPR_OR:
      luaK_dischargevars(fs, e2);
      luaK_concat(fs, &e1->t, e2->t);
      e1->k = e2->k;
      e1->info = e2->info;
      e1->aux = e2->aux;
      e1->f = e2->f;
      break;
    case OPR_CONCAT:
      luaK_exp2val(fs, e2);
      // Chained concatenation becomes one instruction: if the right side covers registers 4 to 5
      // and the left is in 3, B is lowered to cover 3 to 5.
      if (e2->k == VRELOCABLE && GET_OPCODE(getcode(fs, e2)) == OP_CONCAT) {
        freeexp(fs, e1);
        SETARG_B(getcode(fs, e2), e1->info);
        e1->k = e2->k;
        e1->info = e2->info;
      } else {
        luaK_exp2nextreg(fs, e2);
        freeexp(fs, e2);
        freeexp(fs, e1);
        e1->info = luaK_codeABC(fs, OP_CONCAT, 0, e1->info, e2->info);
        e1->k = VRELOCABLE;
      }
      break;
    default: {
      // Already settled by luaK_infix, so this returns the same operand and emits nothing.
      int o1 = luaK_exp2RK(fs, e1);
      int o2 = luaK_exp2RK(fs, e2);
      freeexp(fs, e2);
      freeexp(fs, e1);
      codebinop(fs, e1, op, o1, o2);
      break;
    }
  }
}

void luaK_fixline(FuncState* fs, int line) { fs->f->lineinfo[fs->pc - 1] = line; }

int luaK_code(FuncState* fs, Instruction i, int line) {
  Proto* f = fs->f;
  luaK_dischargejpc(fs);  // pending jumps land here
  luaM_growvector(fs->L, f->code, fs->pc, f->sizecode, Instruction, 2147483645, "code size overflow");
  f->code[fs->pc] = i;
  // Grows with code, so that entry pc is the line of instruction pc.
  luaM_growvector(fs->L, f->lineinfo, fs->pc, f->sizelineinfo, int, 2147483645, "code size overflow");
  f->lineinfo[fs->pc] = line;
  return fs->pc++;
}

int luaK_codeABC(FuncState* fs, OpCode o, int a, int b, int c) {
  return luaK_code(fs, CREATE_ABC(o, a, b, c), fs->ls->lastline);
}

int luaK_codeABx(FuncState* fs, OpCode o, int a, unsigned int bc) {
  return luaK_code(fs, CREATE_ABx(o, a, bc), fs->ls->lastline);
}
