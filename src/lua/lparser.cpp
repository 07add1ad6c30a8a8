// Parser: recursive descent producing prototypes through the code generator.
#include "lua/lparser.h"

#include <cmath>
#include <cstring>

#include "lua/lcode.h"

// Compiles source in a single pass: grammar functions consume tokens and emit instructions at
// once, without building a syntax tree. LexState holds the current token and the FuncState of the
// function being compiled; nested functions link their FuncStates through prev, and open blocks
// link through bl. Expressions travel as expdesc values that stay partly undecided, so the
// consumer picks the register, jump or result count. Active locals occupy the lowest registers and
// temporaries sit above them, which is why freereg must be back at nactvar between statements.
// Errors leave through luaX_syntaxerror and do not return.
#define getlocvar(fs, i) ((fs)->f->locvars[(fs)->actvar[i]])
// Limit on the instructions of a `while' condition, which whilestat holds in a fixed array on the
// C stack.
#define MAXEXPWHILE 100
#define EXTRAEXP 5
#define LUA_MAXPARSERLEVEL 200
#define MAXLOOPNUMBER 100
#define MAX_INT_ 2147483645

// Each record lives in the C frame of the function parsing the block, so enterblock and leaveblock
// must be paired within that function.
struct BlockCnt {
  BlockCnt* previous;
  int breaklist;     // jumps out of the loop
  int continuelist;  // jumps to the loop's continue point
  int nactvar;       // active locals when the block opened
  int upval;         // a local of the block is captured
  int isbreakable;   // a loop block
};

static void chunk(LexState* ls);
static void expr(LexState* ls, expdesc* v);

static void next(LexState* ls) { luaX_next(ls); }

static void lookahead(LexState* ls) { luaX_lookahead(ls); }

[[noreturn]] static void error_expected(LexState* ls, int token) {
  luaX_syntaxerror(ls, luaO_pushfstring(ls->L, "`%s' expected", luaX_token2str(ls, token)));
}

static int testnext(LexState* ls, int c) {
  if (ls->t.token == c) {
    next(ls);
    return 1;
  }
  return 0;
}

static void check(LexState* ls, int c) {
  if (!testnext(ls, c)) error_expected(ls, c);
}

#define check_condition(ls, c, msg) \
  { if (!(c)) luaX_syntaxerror(ls, msg); }

// The opening token and its line are named only when they are on another line than the current
// one.
static void check_match(LexState* ls, int what, int who, int where) {
  if (!testnext(ls, what)) {
    if (where == ls->linenumber) {
      error_expected(ls, what);
    } else {
      luaX_syntaxerror(ls, luaO_pushfstring(ls->L, "`%s' expected (to close `%s' at line %d)",
                                            luaX_token2str(ls, what), luaX_token2str(ls, who), where));
    }
  }
}

static TString* str_checkname(LexState* ls) {
  if (ls->t.token != TK_NAME) luaX_syntaxerror(ls, "<name> expected");
  // Taken before advancing, since next replaces the current token.
  TString* ts = ls->t.seminfo.ts;
  next(ls);
  return ts;
}

static void init_exp(expdesc* e, expkind k, int i) {
  e->f = e->t = NO_JUMP;
  e->k = k;
  e->info = i;
}

static void codestring(LexState* ls, expdesc* e, TString* s) { init_exp(e, VK, luaK_stringK(ls->fs, s)); }

static void checkname(LexState* ls, expdesc* e) { codestring(ls, e, str_checkname(ls)); }

// Adds a debug record that outlives the variable's scope: nlocvars only grows, while actvar maps
// the currently active positions to these records. Locals of two sibling blocks can thus share a
// register yet keep separate records.
static int luaI_registerlocalvar(LexState* ls, TString* varname) {
  FuncState* fs = ls->fs;
  Proto* f = fs->f;
  luaM_growvector(ls->L, f->locvars, fs->nlocvars, f->sizelocvars, LocVar, 32767, "");
  f->locvars[fs->nlocvars].varname = varname;
  return fs->nlocvars++;
}

// The name is registered but stays invisible to searchvar until adjustlocalvars raises nactvar.
// This is what makes `local x = x' read the outer x.
static void new_localvar(LexState* ls, TString* name, int n) {
  FuncState* fs = ls->fs;
  luaX_checklimit(ls, fs->nactvar + n + 1, MAXVARS, "local variables");
  fs->actvar[fs->nactvar + n] = luaI_registerlocalvar(ls, name);
}

static void new_localvarstr(LexState* ls, const char* name, int n) { new_localvar(ls, luaS_new(ls->L, name), n); }

static void adjustlocalvars(LexState* ls, int nvars) {
  FuncState* fs = ls->fs;
  fs->nactvar += nvars;
  // nactvar is already raised, so with 2 locals and 3 new ones the loop visits positions 2, 3 and
  // 4.
  for (; nvars; nvars--) getlocvar(fs, fs->nactvar - nvars).startpc = fs->pc;
}

static void removevars(LexState* ls, int tolevel) {
  FuncState* fs = ls->fs;
  while (fs->nactvar > tolevel) getlocvar(fs, --fs->nactvar).endpc = fs->pc;
}

// An upvalue is identified by its kind and index in the enclosing function, so repeated uses of a
// variable share one slot.
static int indexupvalue(FuncState* fs, TString* name, expdesc* v) {
  Proto* f = fs->f;
  for (int i = 0; i < f->nups; i++) {
    if (fs->upvalues[i].k == v->k && fs->upvalues[i].info == v->info) return i;
  }
  luaX_checklimit(fs->ls, f->nups + 1, MAXUPVALUES, "upvalues");
  luaM_growvector(fs->L, f->upvalues, f->nups, f->sizeupvalues, TString*, MAX_INT_, "");
  f->upvalues[f->nups] = name;
  // The copy still says whether the enclosing function has it as a local or as an upvalue; the
  // caller then overwrites the kind in v, and pushclosure relies on the copy.
  fs->upvalues[f->nups] = *v;
  return f->nups++;
}

static int searchvar(FuncState* fs, TString* n) {
  // Searches from the newest local down, so an inner declaration hides an outer one of the same
  // name.
  for (int i = fs->nactvar - 1; i >= 0; i--)
    if (n == getlocvar(fs, i).varname) return i;
  return -1;
}

// Finds the block that declares the local and marks it to be closed on exit. For local 2 with
// blocks opened at 3 and 1 locals, the first is skipped and the second marked. A local declared
// outside any block record marks nothing.
static void markupval(FuncState* fs, int level) {
  BlockCnt* bl = fs->bl;
  while (bl && bl->nactvar > level) bl = bl->previous;
  if (bl) bl->upval = 1;
}

// Searches outward through the enclosing functions. On the way back each function between the
// declaration and the use gets its own upvalue entry, so the value is handed inward one level at a
// time. base is 1 only for the function that contains the use.
static void singlevaraux(FuncState* fs, TString* n, expdesc* var, int base) {
  if (fs == nullptr) {
    init_exp(var, VGLOBAL, NO_REG);
    return;
  }
  int v = searchvar(fs, n);
  if (v >= 0) {
    init_exp(var, VLOCAL, v);
    // Found from an inner function, so the local is captured and its block must close it.
    if (!base) markupval(fs, v);
    return;
  }
  singlevaraux(fs->prev, n, var, 0);
  if (var->k == VGLOBAL) {
    // Only the function using the global needs its name as a constant; the ones passed through do
    // not.
    if (base) var->info = luaK_stringK(fs, n);
  } else {
    var->info = indexupvalue(fs, n, var);
    var->k = VUPVAL;
  }
}

static TString* singlevar(LexState* ls, expdesc* var, int base) {
  TString* varname = str_checkname(ls);
  singlevaraux(ls->fs, varname, var, base);
  return varname;
}

// Makes nexps values fill nvars places. For `local a, b, c = f()' extra becomes 3: the call is set
// to three results, and two registers are reserved because funcargs already left one for the call.
// If the last expression is no call, the missing values become nil.
static void adjust_assign(LexState* ls, int nvars, int nexps, expdesc* e) {
  FuncState* fs = ls->fs;
  int extra = nvars - nexps;
  if (e->k == VCALL) {
    extra++;  // the call itself
    if (extra <= 0) extra = 0;
    else luaK_reserveregs(fs, extra - 1);
    luaK_setcallreturns(fs, e, extra);
  } else {
    if (e->k != VVOID) luaK_exp2nextreg(fs, e);
    if (extra > 0) {
      int reg = fs->freereg;
      luaK_reserveregs(fs, extra);
      luaK_nil(fs, reg, extra);
    }
  }
}

static void code_params(LexState* ls, int nparams, int dots) {
  FuncState* fs = ls->fs;
  adjustlocalvars(ls, nparams);
  // nactvar rather than nparams, since body may already have activated `self'.
  luaX_checklimit(ls, fs->nactvar, MAXPARAMS, "parameters");
  fs->f->numparams = static_cast<lu_byte>(fs->nactvar);
  fs->f->is_vararg = static_cast<lu_byte>(dots);
  if (dots) {
    // Activated after numparams is stored, so `arg' takes a register without counting as a
    // parameter.
    new_localvarstr(ls, "arg", 0);
    adjustlocalvars(ls, 1);
  }
  luaK_reserveregs(fs, fs->nactvar);
}

static void enterblock(FuncState* fs, BlockCnt* bl, int isbreakable) {
  bl->breaklist = NO_JUMP;
  bl->continuelist = NO_JUMP;
  bl->isbreakable = isbreakable;
  bl->nactvar = fs->nactvar;
  bl->upval = 0;
  bl->previous = fs->bl;
  fs->bl = bl;
}

// The CLOSE comes before the break list is patched, so breaks land behind it; loopjump emits a
// CLOSE of its own for the blocks it leaves.
static void leaveblock(FuncState* fs) {
  BlockCnt* bl = fs->bl;
  fs->bl = bl->previous;
  removevars(fs->ls, bl->nactvar);
  if (bl->upval) luaK_codeABC(fs, OP_CLOSE, bl->nactvar, 0, 0);
  fs->freereg = fs->nactvar;
  luaK_patchtohere(fs, bl->breaklist);
}

// Expects close_func to have run, so that ls->fs is the enclosing function again and receives the
// new prototype.
static void pushclosure(LexState* ls, FuncState* func, expdesc* v) {
  FuncState* fs = ls->fs;
  Proto* f = fs->f;
  luaM_growvector(ls->L, f->p, fs->np, f->sizep, Proto*, MAXARG_Bx, "constant table overflow");
  f->p[fs->np++] = func->f;
  init_exp(v, VRELOCABLE, luaK_codeABx(fs, OP_CLOSURE, 0, static_cast<unsigned>(fs->np - 1)));
  // One pseudo-instruction per upvalue follows the CLOSURE, in slot order: MOVE names a register
  // of the enclosing function, GETUPVAL one of its upvalues.
  for (int i = 0; i < func->f->nups; i++) {
    OpCode o = (func->upvalues[i].k == VLOCAL) ? OP_MOVE : OP_GETUPVAL;
    luaK_codeABC(fs, o, 0, func->upvalues[i].info, 0);
  }
}

// fs belongs to the caller's C frame and becomes the current function until close_func restores
// prev.
static void open_func(LexState* ls, FuncState* fs) {
  Proto* f = luaF_newproto(ls->L);
  fs->f = f;
  fs->prev = ls->fs;
  fs->ls = ls;
  fs->L = ls->L;
  ls->fs = fs;
  fs->pc = 0;
  fs->lasttarget = 0;
  fs->jpc = NO_JUMP;
  fs->freereg = 0;
  fs->nk = 0;
  fs->h = luaH_new(ls->L, 0, 0);
  fs->np = 0;
  fs->nlocvars = 0;
  fs->nactvar = 0;
  fs->bl = nullptr;
  f->source = ls->source;
  f->maxstacksize = 2;  // registers 0 and 1 are always valid
}

static void close_func(LexState* ls) {
  lua_State* L = ls->L;
  FuncState* fs = ls->fs;
  Proto* f = fs->f;
  removevars(ls, 0);
  // Emitted even after an explicit return, so the code cannot run off its end. B holds the result
  // count plus one, here none.
  luaK_codeABC(fs, OP_RETURN, 0, 1, 0);  // final return
  // The arrays grew with room to spare; each is cut to its used length before its size field is
  // updated, because the reallocation needs the old size.
  luaM_reallocvector(L, f->code, f->sizecode, fs->pc, Instruction);
  f->sizecode = fs->pc;
  luaM_reallocvector(L, f->lineinfo, f->sizelineinfo, fs->pc, int);
  f->sizelineinfo = fs->pc;
  luaM_reallocvector(L, f->k, f->sizek, fs->nk, TValue);
  f->sizek = fs->nk;
  luaM_reallocvector(L, f->p, f->sizep, fs->np, Proto*);
  f->sizep = fs->np;
  luaM_reallocvector(L, f->locvars, f->sizelocvars, fs->nlocvars, LocVar);
  f->sizelocvars = fs->nlocvars;
  luaM_reallocvector(L, f->upvalues, f->sizeupvalues, f->nups, TString*);
  f->sizeupvalues = f->nups;
  ls->fs = fs->prev;
}

Proto* luaY_parser(lua_State* L, ZIO* z, Mbuffer* buff, Mbuffer* wbuff, const char* name, bool wide) {
  LexState lexstate;
  FuncState funcstate;
  lexstate.buff = buff;
  lexstate.wbuff = wbuff;
  lexstate.nestlevel = 0;
  luaX_setinput(L, &lexstate, z, luaS_new(L, name), wide);
  open_func(&lexstate, &funcstate);
  next(&lexstate);
  chunk(&lexstate);
  // chunk stops at any token that can close a block, so a stray `end' at the top level is caught
  // here.
  check_condition(&lexstate, (lexstate.t.token == TK_EOS), "<eof> expected");
  close_func(&lexstate);
  return funcstate.f;
}

// ---- rules for expressions

static void luaY_field(LexState* ls, expdesc* v) {
  // field -> ['.' | ':'] NAME
  FuncState* fs = ls->fs;
  expdesc key;
  // The table must be in a register before the key is handled, so that its code runs first.
  luaK_exp2anyreg(fs, v);
  next(ls);  // skip the dot or colon
  checkname(ls, &key);
  luaK_indexed(fs, v, &key);
}

static void luaY_index(LexState* ls, expdesc* v) {
  // index -> '[' expr ']'
  next(ls);
  expr(ls, v);
  luaK_exp2val(ls->fs, v);
  check(ls, ']');
}

// The newest list item is held back in v because its treatment depends on what follows: a call in
// last position contributes all its results, elsewhere just one.
struct ConsControl {
  expdesc v;  // last list item read
  expdesc* t;
  int nh;
  int na;
  int tostore;  // list items waiting for a SETLIST
};

static void recfield(LexState* ls, ConsControl* cc) {
  FuncState* fs = ls->fs;
  int reg = ls->fs->freereg;
  expdesc key, val;
  if (ls->t.token == TK_NAME) {
    luaX_checklimit(ls, cc->nh, MAX_INT_, "items in a constructor");
    cc->nh++;
    checkname(ls, &key);
  } else {
    luaY_index(ls, &key);  // `[k] = v' fields do not count towards the hash size
  }
  check(ls, '=');
  luaK_exp2RK(fs, &key);
  expr(ls, &val);
  luaK_codeABC(fs, OP_SETTABLE, cc->t->info, luaK_exp2RK(fs, &key), luaK_exp2RK(fs, &val));
  // Releases the registers of key and value; the store has consumed them.
  fs->freereg = reg;
}

// Places the item read before the current field, and flushes once 32 wait. With 33 items the first
// flush happens when the 33rd is about to be read, with Bx = 31; lastlistfield emits the rest with
// Bx = 32.
static void closelistfield(FuncState* fs, ConsControl* cc) {
  if (cc->v.k == VVOID) return;
  luaK_exp2nextreg(fs, &cc->v);
  cc->v.k = VVOID;
  if (cc->tostore == LFIELDS_PER_FLUSH) {
    luaK_codeABx(fs, OP_SETLIST, cc->t->info, static_cast<unsigned>(cc->na - 1));
    cc->tostore = 0;
    fs->freereg = cc->t->info + 1;
  }
}

static void lastlistfield(FuncState* fs, ConsControl* cc) {
  // Either there were no list items, or a record field after a full batch already caused the
  // flush.
  if (cc->tostore == 0) return;
  if (cc->v.k == VCALL) {
    luaK_setcallreturns(fs, &cc->v, LUA_MULTRET);
    luaK_codeABx(fs, OP_SETLISTO, cc->t->info, static_cast<unsigned>(cc->na - 1));
  } else {
    // v is empty when a record field followed the last list item: that item is already in its
    // register.
    if (cc->v.k != VVOID) luaK_exp2nextreg(fs, &cc->v);
    luaK_codeABx(fs, OP_SETLIST, cc->t->info, static_cast<unsigned>(cc->na - 1));
  }
  fs->freereg = cc->t->info + 1;
}

static void listfield(LexState* ls, ConsControl* cc) {
  expr(ls, &cc->v);
  luaX_checklimit(ls, cc->na, MAXARG_Bx, "items in a constructor");
  cc->na++;
  cc->tostore++;
}

// A size hint after '&': a numeral, truncated.
static int sizehint(LexState* ls) {
  next(ls);  // skip '&'
  if (ls->t.token != TK_NUMBER)
    luaX_syntaxerror(ls, luaO_pushfstring(ls->L, "size expected following & (line %d)", ls->linenumber));
  lua_Number r = ls->t.seminfo.r;
  next(ls);
  // Tested before the cast, which is undefined outside the int range. Too large gives MAX_INT_,
  // too small or NaN gives 0.
  if (!(r > -2147483648.0 && r < 2147483648.0)) return r > 0 ? MAX_INT_ : 0;
  int n = static_cast<int>(r);
  return n < 0 ? 0 : n;
}

static void constructor(LexState* ls, expdesc* t) {
  FuncState* fs = ls->fs;
  int line = ls->linenumber;
  // The sizes are unknown until the closing brace, so the instruction is emitted with zeros and
  // patched through pc at the end.
  int pc = luaK_codeABC(fs, OP_NEWTABLE, 0, 0, 0);
  ConsControl cc;
  cc.na = cc.nh = cc.tostore = 0;
  cc.t = t;
  init_exp(t, VRELOCABLE, pc);
  init_exp(&cc.v, VVOID, 0);
  luaK_exp2nextreg(ls->fs, t);  // fix it at the stack top
  check(ls, '{');
  // The first hint sizes the hash part, the second the array part: `{&8 &4 ...}'.
  int hinthash = 0, hintarray = 0;
  if (ls->t.token == '&') {
    hinthash = sizehint(ls);
    if (ls->t.token == '&') hintarray = sizehint(ls);
  }
  do {
    testnext(ls, ';');
    if (ls->t.token == '}') break;
    closelistfield(fs, &cc);
    switch (ls->t.token) {
      case TK_NAME:
        // A name may start `x = 1' or an expression such as `x + 1'; one more token decides.
        lookahead(ls);
        if (ls->lookahead.token != '=')
          listfield(ls, &cc);
        else
          recfield(ls, &cc);
        break;
      case '[': recfield(ls, &cc); break;
      default: listfield(ls, &cc); break;
    }
  } while (testnext(ls, ',') || testnext(ls, ';'));
  check_match(ls, '}', '{', line);
  lastlistfield(fs, &cc);
  int na = cc.na > hintarray ? cc.na : hintarray;
  int nh = cc.nh > hinthash ? cc.nh : hinthash;
  // The larger of hint and count wins. B is a floating-point byte, so 17 items ask for 20; C is
  // log2 + 1, so 5 fields give 3 and none gives 0.
  if (na > 0) SETARG_B(fs->f->code[pc], luaO_int2fb(static_cast<unsigned>(na)));
  SETARG_C(fs->f->code[pc], luaO_log2(static_cast<unsigned>(nh)) + 1);
}

static void parlist(LexState* ls) {
  int nparams = 0;
  int dots = 0;
  if (ls->t.token != ')') {
    do {
      switch (ls->t.token) {
        case TK_DOTS:
          dots = 1;
          next(ls);
          break;
        case TK_NAME: new_localvar(ls, str_checkname(ls), nparams++); break;
        default: luaX_syntaxerror(ls, "<name> or `...' expected");
      }
    } while (!dots && testnext(ls, ','));
  }
  code_params(ls, nparams, dots);
}

static void body(LexState* ls, expdesc* e, int needself, int line) {
  FuncState new_fs;
  open_func(ls, &new_fs);
  new_fs.f->lineDefined = line;
  check(ls, '(');
  if (needself) {
    // Activated before the parameter list is read, which puts `self' in register 0.
    new_localvarstr(ls, "self", 0);
    adjustlocalvars(ls, 1);
  }
  parlist(ls);
  check(ls, ')');
  chunk(ls);
  check_match(ls, TK_END, TK_FUNCTION, line);
  close_func(ls);
  pushclosure(ls, &new_fs, e);
}

// Every expression but the last goes to the next register. The last is left open in v, so the
// caller can still expand a call or cut it to a number of results.
static int explist1(LexState* ls, expdesc* v) {
  int n = 1;
  expr(ls, v);
  while (testnext(ls, ',')) {
    luaK_exp2nextreg(ls->fs, v);
    expr(ls, v);
    n++;
  }
  return n;
}

static void funcargs(LexState* ls, expdesc* f) {
  FuncState* fs = ls->fs;
  expdesc args;
  int line = ls->linenumber;
  switch (ls->t.token) {
    case '(':
      // The parenthesis could continue the previous expression or begin a new statement, so a line
      // change in front of it is refused.
      if (line != ls->lastline) luaX_syntaxerror(ls, "ambiguous syntax (function call x new statement)");
      next(ls);
      if (ls->t.token == ')') {
        args.k = VVOID;
      } else {
        explist1(ls, &args);
        luaK_setcallreturns(fs, &args, LUA_MULTRET);
      }
      check_match(ls, ')', '(', line);
      break;
    case '{': constructor(ls, &args); break;
    case TK_STRING:
    case TK_WSTRING:
      codestring(ls, &args, ls->t.seminfo.ts);
      next(ls);
      break;
    default: luaX_syntaxerror(ls, "function arguments expected");
  }
  int base = f->info;
  int nparams;
  if (args.k == VCALL) {
    nparams = LUA_MULTRET;
  } else {
    if (args.k != VVOID) luaK_exp2nextreg(fs, &args);
    // The arguments fill the registers above the function: base 3 and freereg 6 mean 2 arguments.
    // Open arguments give nparams -1, so B becomes 0.
    nparams = fs->freereg - (base + 1);
  }
  // C = 2 asks for one result, the default until luaK_setcallreturns changes it.
  init_exp(f, VCALL, luaK_codeABC(fs, OP_CALL, base, nparams + 1, 2));
  luaK_fixline(fs, line);
  // The call consumes function and arguments and leaves its result in the function's register.
  fs->freereg = base + 1;
}

static void prefixexp(LexState* ls, expdesc* v) {
  switch (ls->t.token) {
    case '(': {
      int line = ls->linenumber;
      next(ls);
      expr(ls, v);
      check_match(ls, ')', '(', line);
      // Turns the parenthesized expression into a plain value, so `(a) = 1' fails the target test
      // in assignment.
      luaK_dischargevars(ls->fs, v);
      return;
    }
    case TK_NAME: singlevar(ls, v, 1); return;
    default: luaX_syntaxerror(ls, "unexpected symbol");
  }
}

static void primaryexp(LexState* ls, expdesc* v) {
  FuncState* fs = ls->fs;
  prefixexp(ls, v);
  for (;;) {
    switch (ls->t.token) {
      case '.': luaY_field(ls, v); break;
      case '[': {
        expdesc key;
        luaK_exp2anyreg(fs, v);
        luaY_index(ls, &key);
        luaK_indexed(fs, v, &key);
        break;
      }
      case ':': {
        expdesc key;
        next(ls);
        checkname(ls, &key);
        // Leaves the function and the object in consecutive registers, so funcargs counts the
        // object as the first argument.
        luaK_self(fs, v, &key);
        funcargs(ls, v);
        break;
      }
      case '(':
      case TK_STRING:
      case TK_WSTRING:
      case '{':
        // The function has to be on top of the used registers, because its arguments are placed
        // directly above it.
        luaK_exp2nextreg(fs, v);
        funcargs(ls, v);
        break;
      default: return;
    }
  }
}

static void simpleexp(LexState* ls, expdesc* v) {
  switch (ls->t.token) {
    case TK_NUMBER:
      init_exp(v, VK, luaK_numberK(ls->fs, ls->t.seminfo.r));
      next(ls);
      break;
    case TK_STRING:
    case TK_WSTRING:
      codestring(ls, v, ls->t.seminfo.ts);
      next(ls);
      break;
    case TK_NIL:
      init_exp(v, VNIL, 0);
      next(ls);
      break;
    case TK_TRUE:
      init_exp(v, VTRUE, 0);
      next(ls);
      break;
    case TK_FALSE:
      init_exp(v, VFALSE, 0);
      next(ls);
      break;
    case '{': constructor(ls, v); break;
    case TK_FUNCTION:
      next(ls);
      body(ls, v, 0, ls->linenumber);
      break;
    default: primaryexp(ls, v); break;
  }
}

static UnOpr getunopr(int op) {
  switch (op) {
    case TK_NOT: return OPR_NOT;
    case '-': return OPR_MINUS;
    default: return OPR_NOUNOPR;
  }
}

static BinOpr getbinopr(int op) {
  switch (op) {
    case '+': return OPR_ADD;
    case '-': return OPR_SUB;
    case '*': return OPR_MULT;
    case '/': return OPR_DIV;
    case '&': return OPR_BAND;
    case '|': return OPR_BOR;
    case TK_SHL: return OPR_SHL;
    case TK_SHR: return OPR_SHR;
    case '^': return OPR_POW;
    case TK_CONCAT: return OPR_CONCAT;
    case TK_NE: return OPR_NE;
    case TK_EQ: return OPR_EQ;
    case '<': return OPR_LT;
    case TK_LE: return OPR_LE;
    case '>': return OPR_GT;
    case TK_GE: return OPR_GE;
    case TK_AND: return OPR_AND;
    case TK_OR: return OPR_OR;
    default: return OPR_NOBINOPR;
  }
}

// Indexed by BinOpr, so the rows must follow that enumeration. An operator continues an operand
// when its left priority exceeds the limit, the right priority of the operator before it. In a - b
// - c, 6 > 6 fails and groups to the left; in a ^ b ^ c, 10 > 9 holds and groups to the right.
static const struct {
  lu_byte left;
  lu_byte right;
} priority[] = {
    {6, 6}, {6, 6}, {7, 7}, {7, 7},  // + - * /
    {8, 8}, {8, 8}, {8, 8}, {8, 8},  // & | << >>
    {10, 9}, {5, 4},                 // ^ .. (right associative)
    {3, 3}, {3, 3},                  // ~= ==
    {3, 3}, {3, 3}, {3, 3}, {3, 3},  // < <= > >=
    {2, 2}, {1, 1}                   // and or
};

// Between ^ (10) and * (7): -x^2 is -(x^2), while -a*b is (-a)*b.
#define UNARY_PRIORITY 8

// Bounds the recursion of subexpr and chunk together, so deeply nested source ends in an error
// before it exhausts the C stack.
static void enterlevel(LexState* ls) {
  if (++ls->nestlevel > LUA_MAXPARSERLEVEL)
    luaX_syntaxerror(ls, luaO_pushfstring(ls->L, "too many syntax levels (limit=%d)", LUA_MAXPARSERLEVEL));
}

#define leavelevel(ls) ((ls)->nestlevel--)

// subexpr -> (simpleexp | unop subexpr) { binop subexpr }, with binops above `limit'
static BinOpr subexpr(LexState* ls, expdesc* v, int limit) {
  enterlevel(ls);
  UnOpr uop = getunopr(ls->t.token);
  if (uop != OPR_NOUNOPR) {
    next(ls);
    subexpr(ls, v, UNARY_PRIORITY);
    luaK_prefix(ls->fs, uop, v);
  } else {
    simpleexp(ls, v);
  }
  BinOpr op = getbinopr(ls->t.token);
  while (op != OPR_NOBINOPR && priority[op].left > limit) {
    expdesc v2;
    next(ls);
    // Must run before the right operand is parsed: `and' and `or' need their jump ahead of that
    // operand's code.
    luaK_infix(ls->fs, op, v);
    BinOpr nextop = subexpr(ls, &v2, priority[op].right);
    luaK_posfix(ls->fs, op, v, &v2);
    op = nextop;
  }
  leavelevel(ls);
  // The operator that ended this subexpression, not yet consumed; the caller compares it with its
  // own limit.
  return op;
}

static void expr(LexState* ls, expdesc* v) { subexpr(ls, v, -1); }

// ---- rules for statements

static int block_follow(int token) {
  switch (token) {
    case TK_ELSE:
    case TK_ELSEIF:
    case TK_END:
    case TK_UNTIL:
    case TK_EOS: return 1;
    default: return 0;
  }
}

static void block(LexState* ls) {
  FuncState* fs = ls->fs;
  BlockCnt bl;
  enterblock(fs, &bl, 0);
  chunk(ls);
  leaveblock(fs);
}

// Targets form a list from last to first, each node living in one level of assignment's recursion.
struct LHS_assign {
  LHS_assign* prev;
  expdesc v;
};

// A local used as a table or index in an earlier target of a multiple assignment is
// copied first, so the assignment uses its old value.
static void check_conflict(LexState* ls, LHS_assign* lh, expdesc* v) {
  FuncState* fs = ls->fs;
  int extra = fs->freereg;
  int conflict = 0;
  for (; lh; lh = lh->prev) {
    if (lh->v.k == VINDEXED) {
      // In `a[i], i = 1, 2' with i local, the index of the first target is redirected to the
      // register extra.
      if (lh->v.info == v->info) {
        conflict = 1;
        lh->v.info = extra;
      }
      if (lh->v.aux == v->info) {
        conflict = 1;
        lh->v.aux = extra;
      }
    }
  }
  // A single copy suffices, since every conflicting target was pointed at the same register.
  if (conflict) {
    luaK_codeABC(fs, OP_MOVE, fs->freereg, v->info, 0);
    luaK_reserveregs(fs, 1);
  }
}

// Recurses once per target, so the stores happen from the last target to the first while the
// recursion unwinds, each taking the value on top of the registers.
static void assignment(LexState* ls, LHS_assign* lh, int nvars) {
  expdesc e;
  check_condition(ls, VLOCAL <= lh->v.k && lh->v.k <= VINDEXED, "syntax error");
  if (testnext(ls, ',')) {
    LHS_assign nv;
    nv.prev = lh;
    primaryexp(ls, &nv.v);
    if (nv.v.k == VLOCAL) check_conflict(ls, lh, &nv.v);
    assignment(ls, &nv, nvars + 1);
  } else {
    check(ls, '=');
    int nexps = explist1(ls, &e);
    if (nexps != nvars) {
      adjust_assign(ls, nvars, nexps, &e);
      // For `a, b = 1, 2, 3' the third value is dropped, so b finds 2 on top.
      if (nexps > nvars) ls->fs->freereg -= nexps - nvars;  // remove extra values
    } else {
      luaK_setcallreturns(ls->fs, &e, 1);
      // With equal counts the last expression goes straight to the last target without first
      // taking a register of its own.
      luaK_storevar(ls->fs, &lh->v, &e);
      return;
    }
  }
  init_exp(&e, VNONRELOC, ls->fs->freereg - 1);  // default assignment
  luaK_storevar(ls->fs, &lh->v, &e);
}

static void cond(LexState* ls, expdesc* v) {
  expr(ls, v);
  if (v->k == VNIL) v->k = VFALSE;  // `falses' are all equal here
  luaK_goiftrue(ls->fs, v);
  // True jumps continue right here; the caller still has to patch v->f, the exits for false.
  luaK_patchtohere(ls->fs, v->t);
}

static void whilestat(LexState* ls, int line) {
  // whilestat -> WHILE cond DO block END; the condition code moves after the body
  Instruction codeexp[MAXEXPWHILE + EXTRAEXP];
  FuncState* fs = ls->fs;
  expdesc v;
  BlockCnt bl;
  next(ls);
  // Enters the loop at the condition, which ends up behind the body, so each further pass needs no
  // extra jump back to the top.
  int whileinit = luaK_jump(fs);
  int expinit = luaK_getlabel(fs);
  expr(ls, &v);
  // A number or string constant counts as true, so it needs no test.
  if (v.k == VK) v.k = VTRUE;
  int lineexp = ls->linenumber;
  luaK_goiffalse(fs, &v);
  // Jumps waiting for the next instruction mean "condition finished, leave the loop". That place
  // changes when the code moves, so they join the false exits.
  luaK_concat(fs, &v.f, fs->jpc);
  fs->jpc = NO_JUMP;
  int sizeexp = fs->pc - expinit;
  // Has to precede the copy, which would otherwise overrun codeexp.
  if (sizeexp > MAXEXPWHILE) luaX_syntaxerror(ls, "`while' condition too complex");
  for (int i = 0; i < sizeexp; i++) codeexp[i] = fs->f->code[expinit + i];
  fs->pc = expinit;  // remove the condition's code
  enterblock(fs, &bl, 1);
  check(ls, TK_DO);
  int blockinit = luaK_getlabel(fs);
  block(ls);
  luaK_patchtohere(fs, whileinit);
  luaK_patchtohere(fs, bl.continuelist);  // `continue' tests the condition again
  // The list heads are instruction positions and must move with the code: taken from 10 and put
  // back at 25, they shift by 15.
  if (v.t != NO_JUMP) v.t += fs->pc - expinit;
  if (v.f != NO_JUMP) v.f += fs->pc - expinit;
  for (int i = 0; i < sizeexp; i++) luaK_code(fs, codeexp[i], lineexp);
  check_match(ls, TK_END, TK_WHILE, line);
  leaveblock(fs);
  // True goes back to the body; false lands after leaveblock, beyond any CLOSE.
  luaK_patchlist(fs, v.t, blockinit);
  luaK_patchtohere(fs, v.f);
}

static void repeatstat(LexState* ls, int line) {
  // repeatstat -> REPEAT block UNTIL cond
  FuncState* fs = ls->fs;
  int repeat_init = luaK_getlabel(fs);
  expdesc v;
  BlockCnt bl;
  enterblock(fs, &bl, 1);
  next(ls);
  // The body's block is closed before the condition is parsed, so `until' cannot see the body's
  // locals.
  block(ls);
  check_match(ls, TK_UNTIL, TK_REPEAT, line);
  luaK_patchtohere(fs, bl.continuelist);  // `continue' evaluates the condition
  cond(ls, &v);
  luaK_patchlist(fs, v.f, repeat_init);
  leaveblock(fs);
}

static int exp1(LexState* ls) {
  expdesc e;
  expr(ls, &e);
  int k = e.k;
  luaK_exp2nextreg(ls->fs, &e);
  return k;
}

static void forbody(LexState* ls, int base, int line, int nvars, int isnum) {
  BlockCnt bl;
  FuncState* fs = ls->fs;
  // The control variables become active only after the header's expressions were compiled, so
  // those cannot refer to them.
  adjustlocalvars(ls, nvars);
  check(ls, TK_DO);
  enterblock(fs, &bl, 1);  // the loop block
  // Nothing may be emitted between the caller's jump or TFORPREP and this label: prep - 1 must be
  // that instruction, which is patched to the loop test below the body.
  int prep = luaK_getlabel(fs);
  block(ls);
  luaK_patchtohere(fs, prep - 1);
  luaK_patchtohere(fs, bl.continuelist);  // `continue' advances the control variable
  // C counts the names beyond the first: `for k, v in' has 4 control variables with the two hidden
  // ones, so C is 1. TFORLOOP takes a separate jump back, FORLOOP carries its own.
  int endfor = isnum ? luaK_codeAsBx(fs, OP_FORLOOP, base, NO_JUMP)
                     : luaK_codeABC(fs, OP_TFORLOOP, base, 0, nvars - 3);
  luaK_fixline(fs, line);
  luaK_patchlist(fs, isnum ? endfor : luaK_jump(fs), prep);
  leaveblock(fs);
}

static void fornum(LexState* ls, TString* varname, int line) {
  // fornum -> NAME = exp1,exp1[,exp1] DO body
  FuncState* fs = ls->fs;
  int base = fs->freereg;
  new_localvar(ls, varname, 0);
  new_localvarstr(ls, "(for limit)", 1);
  new_localvarstr(ls, "(for step)", 2);
  check(ls, '=');
  exp1(ls);  // initial value
  check(ls, ',');
  exp1(ls);  // limit
  if (testnext(ls, ',')) {
    exp1(ls);  // optional step
  } else {
    luaK_codeABx(fs, OP_LOADK, fs->freereg, static_cast<unsigned>(luaK_numberK(fs, 1)));
    luaK_reserveregs(fs, 1);
  }
  // Takes the step off the start value because FORLOOP adds it before the test: for 1 to 10 by 1
  // the variable begins at 0 and the first pass sees 1.
  luaK_codeABC(fs, OP_SUB, fs->freereg - 3, fs->freereg - 3, fs->freereg - 1);
  luaK_jump(fs);
  forbody(ls, base, line, 3, 1);
}

static void forlist(LexState* ls, TString* indexname) {
  // forlist -> NAME {,NAME} IN explist1 DO body
  FuncState* fs = ls->fs;
  expdesc e;
  int nvars = 0;
  int base = fs->freereg;
  new_localvarstr(ls, "(for generator)", nvars++);
  new_localvarstr(ls, "(for state)", nvars++);
  new_localvar(ls, indexname, nvars++);
  while (testnext(ls, ',')) new_localvar(ls, str_checkname(ls), nvars++);
  check(ls, TK_IN);
  int line = ls->linenumber;
  // The hidden generator and state count too: `for k, v in pairs(t)' sets the call to 4 results.
  adjust_assign(ls, nvars, explist1(ls, &e), &e);
  luaK_checkstack(fs, 3);  // extra space to call the generator
  luaK_codeAsBx(fs, OP_TFORPREP, base, NO_JUMP);
  forbody(ls, base, line, nvars, 0);
}

static void forstat(LexState* ls, int line) {
  FuncState* fs = ls->fs;
  BlockCnt bl;
  // An extra non-loop block around the loop block, so the control variables outlive each pass and
  // are removed once at the end.
  enterblock(fs, &bl, 0);  // scope of the control variables
  next(ls);
  TString* varname = str_checkname(ls);
  switch (ls->t.token) {
    case '=': fornum(ls, varname, line); break;
    case ',':
    case TK_IN: forlist(ls, varname); break;
    default: luaX_syntaxerror(ls, "`=' or `in' expected");
  }
  check_match(ls, TK_END, TK_FOR, line);
  leaveblock(fs);
}

static void test_then_block(LexState* ls, expdesc* v) {
  next(ls);  // skip IF or ELSEIF
  cond(ls, v);
  check(ls, TK_THEN);
  block(ls);
}

static void ifstat(LexState* ls, int line) {
  FuncState* fs = ls->fs;
  expdesc v;
  // Collects the jumps that leave a finished branch; they all land behind the whole statement.
  int escapelist = NO_JUMP;
  test_then_block(ls, &v);
  while (ls->t.token == TK_ELSEIF) {
    // The jump must be emitted before v.f is patched, so a finished branch skips the next test
    // while a failed condition lands on it.
    luaK_concat(fs, &escapelist, luaK_jump(fs));
    luaK_patchtohere(fs, v.f);
    test_then_block(ls, &v);
  }
  if (ls->t.token == TK_ELSE) {
    luaK_concat(fs, &escapelist, luaK_jump(fs));
    luaK_patchtohere(fs, v.f);
    next(ls);
    block(ls);
  } else {
    // Without an `else' the last failed condition simply goes to the end.
    luaK_concat(fs, &escapelist, v.f);
  }
  luaK_patchtohere(fs, escapelist);
  check_match(ls, TK_END, TK_IF, line);
}

static void localfunc(LexState* ls) {
  expdesc v, b;
  FuncState* fs = ls->fs;
  new_localvar(ls, str_checkname(ls), 0);
  init_exp(&v, VLOCAL, fs->freereg);
  luaK_reserveregs(fs, 1);
  // Active before the body is compiled, so the function can call itself through its own local.
  adjustlocalvars(ls, 1);
  body(ls, &b, 0, ls->linenumber);
  luaK_storevar(fs, &v, &b);
  getlocvar(fs, fs->nactvar - 1).startpc = fs->pc;  // debug information sees the function only now
}

static void localstat(LexState* ls) {
  int nvars = 0;
  int nexps;
  expdesc e;
  do {
    new_localvar(ls, str_checkname(ls), nvars++);
  } while (testnext(ls, ','));
  if (testnext(ls, '=')) {
    nexps = explist1(ls, &e);
  } else {
    e.k = VVOID;
    nexps = 0;
  }
  adjust_assign(ls, nvars, nexps, &e);
  adjustlocalvars(ls, nvars);
}

static int funcname(LexState* ls, expdesc* v) {
  // funcname -> NAME {field} [`:' NAME]
  int needself = 0;
  singlevar(ls, v, 1);
  while (ls->t.token == '.') luaY_field(ls, v);
  if (ls->t.token == ':') {
    needself = 1;
    // The method name is stored like any other field; only the added `self' parameter differs.
    luaY_field(ls, v);
  }
  return needself;
}

static void funcstat(LexState* ls, int line) {
  expdesc v, b;
  next(ls);  // skip FUNCTION
  int needself = funcname(ls, &v);
  body(ls, &b, needself, line);
  luaK_storevar(ls->fs, &v, &b);
  // Compiling the body moved the line on to its `end'; the store is reported at the line of the
  // statement instead.
  luaK_fixline(ls->fs, line);
}

static void exprstat(LexState* ls) {
  FuncState* fs = ls->fs;
  LHS_assign v;
  primaryexp(ls, &v.v);
  if (v.v.k == VCALL) {
    luaK_setcallreturns(fs, &v.v, 0);  // a statement uses no results
  } else {
    v.prev = nullptr;
    // Anything that is not a call must be an assignment, so a lone `x' fails there for want of
    // `='.
    assignment(ls, &v, 1);
  }
}

static void retstat(LexState* ls) {
  FuncState* fs = ls->fs;
  expdesc e;
  int first, nret;
  next(ls);  // skip RETURN
  if (block_follow(ls->t.token) || ls->t.token == ';') {
    first = nret = 0;
  } else {
    nret = explist1(ls, &e);
    if (e.k == VCALL) {
      luaK_setcallreturns(fs, &e, LUA_MULTRET);
      // Only `return f(x)' with a single call can reuse the frame; with several values the results
      // still have to be gathered.
      if (nret == 1) SET_OPCODE(getcode(fs, &e), OP_TAILCALL);
      first = fs->nactvar;
      nret = LUA_MULTRET;
    } else if (nret == 1) {
      // A single value may be returned from the register it is in, so a local needs no copy.
      first = luaK_exp2anyreg(fs, &e);
    } else {
      luaK_exp2nextreg(fs, &e);
      first = fs->nactvar;
    }
  }
  // B is the count plus one: 1 for no values, 0 for an open list.
  luaK_codeABC(fs, OP_RETURN, first, nret + 1, 0);
}

// `break' and `continue', optionally followed by the number of the enclosing loop.
static void loopjump(LexState* ls, bool isbreak) {
  FuncState* fs = ls->fs;
  next(ls);  // skip the keyword
  int n = 1;
  if (ls->t.token == TK_NUMBER) {
    lua_Number r = ls->t.seminfo.r;
    if (r != std::floor(r))
      luaX_syntaxerror(ls, "loop block number must be integer");
    if (!(r >= 1 && r < MAXLOOPNUMBER + 1)) luaX_syntaxerror(ls, "loop block number out of range");
    n = static_cast<int>(r);
    next(ls);
  }
  BlockCnt* bl = fs->bl;
  BlockCnt* innerloop = nullptr;
  int upval = 0;
  for (;;) {
    if (bl == nullptr) luaX_syntaxerror(ls, isbreak ? "no loop to break" : "no loop to continue");
    if (bl->isbreakable && innerloop == nullptr) innerloop = bl;
    // Only loop blocks use up the count, so `break 2' passes plain blocks and stops at the second
    // loop. The exit precedes the line below, which keeps the target's own flag out of upval.
    if (bl->isbreakable && --n == 0) break;
    upval |= bl->upval;
    bl = bl->previous;
  }
  // Locals of the blocks around an inner loop may be captured by code that follows the
  // jump in the text yet ran in an earlier pass of the inner loop: close them always.
  if (innerloop != bl && innerloop->nactvar > bl->nactvar) upval = 1;
  // Closes the captured locals above the target loop's level before the jump leaves their blocks.
  if (upval) luaK_codeABC(fs, OP_CLOSE, bl->nactvar, 0, 0);
  if (isbreak)
    luaK_concat(fs, &bl->breaklist, luaK_jump(fs));
  else
    luaK_concat(fs, &bl->continuelist, luaK_jump(fs));
}

// Returns 1 for `return', `break' and `continue', after which chunk accepts no further statement
// in the block.
static int statement(LexState* ls) {
  int line = ls->linenumber;
  switch (ls->t.token) {
    case TK_IF: ifstat(ls, line); return 0;
    case TK_WHILE: whilestat(ls, line); return 0;
    case TK_DO:
      next(ls);
      block(ls);
      check_match(ls, TK_END, TK_DO, line);
      return 0;
    case TK_FOR: forstat(ls, line); return 0;
    case TK_REPEAT: repeatstat(ls, line); return 0;
    case TK_FUNCTION: funcstat(ls, line); return 0;
    case TK_LOCAL:
      next(ls);
      if (testnext(ls, TK_FUNCTION))
        localfunc(ls);
      else
        localstat(ls);
      return 0;
    case TK_RETURN: retstat(ls); return 1;
    case TK_BREAK: loopjump(ls, true); return 1;
    case TK_CONTINUE: loopjump(ls, false); return 1;
    default: exprstat(ls); return 0;
  }
}

static void chunk(LexState* ls) {
  // chunk -> { stat [`;'] }
  int islast = 0;
  enterlevel(ls);
  while (!islast && !block_follow(ls->t.token)) {
    islast = statement(ls);
    testnext(ls, ';');
    // Drops temporaries the statement left, such as the register of an unused call result.
    ls->fs->freereg = ls->fs->nactvar;
  }
  leavelevel(ls);
}
