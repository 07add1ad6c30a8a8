/*
 * Turns a compiled function into a text listing. The entry point takes the prototype from the
 * closure on top of the stack and hands it to printfunction, which writes a header, the decoded
 * instructions and, if asked, the constant, local and upvalue tables, then recurses into the
 * nested prototypes. Constants appear in their own table and as notes beside instructions that use
 * them, through the same printer. The prototype is only read, and all output goes to the caller's
 * stream.
 */
#include "lua/lprint.h"

#include "lua/lopcodes.h"
#include "lua/lstate.h"

// Goes by the stored length, so an embedded zero prints as \000 and does not end the string. The
// unsigned cast keeps high bytes positive: 200 gives \200. Three fixed digits keep a following
// digit apart, as in \0012 for byte 1 and then '2'.
static void printstring(FILE* out, const TString* ts) {
  const char* s = getstr(ts);
  fputc('"', out);
  for (size_t i = 0; i < ts->len; i++) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    switch (c) {
      case '"': fputs("\\\"", out); break;
      case '\\': fputs("\\\\", out); break;
      case '\n': fputs("\\n", out); break;
      case '\r': fputs("\\r", out); break;
      case '\t': fputs("\\t", out); break;
      default:
        if (c < 32 || c >= 127)
          fprintf(out, "\\%03u", c);
        else
          fputc(c, out);
    }
  }
  fputc('"', out);
}

static void printconstant(FILE* out, const Proto* f, int i) {
  const TValue* o = &f->k[i];
  switch (ttype(o)) {
    case LUA_TNUMBER: {
      char buff[32];
      luaO_num2str(nvalue(o), buff);
      fputs(buff, out);
      break;
    }
    case LUA_TSTRING: printstring(out, tsvalue(o)); break;
    case LUA_TWSTRING: {
      const TString* ts = tsvalue(o);
      fputs("L\"", out);
      for (size_t j = 0; j < ts->len; j++) {
        lua_WChar u = getwstr(ts)[j];
        // Quotes and backslashes take the hex form too, so a quote prints as \x0022.
        if (u >= 32 && u < 127 && u != '"' && u != '\\')
          fputc(u, out);
        else
          fprintf(out, "\\x%04x", u);
      }
      fputc('"', out);
      break;
    }
    case LUA_TNIL: fputs("nil", out); break;
    default: fputs("?", out); break;
  }
}

static void printcode(FILE* out, const Proto* f) {
  for (int pc = 0; pc < f->sizecode; pc++) {
    Instruction i = f->code[pc];
    int o = GET_OPCODE(i);
    int a = GETARG_A(i), b = GETARG_B(i), c = GETARG_C(i);
    // The fields overlap in one instruction word, so only those picked by the mode below are
    // meaningful.
    int bx = GETARG_Bx(i), sbx = GETARG_sBx(i);
    int line = f->sizelineinfo ? f->lineinfo[pc] : 0;
    fprintf(out, "\t%d\t", pc + 1);
    if (line > 0)
      fprintf(out, "[%d]\t", line);
    else
      fprintf(out, "[-]\t");
    // Must come before the name and mode lookups, which are indexed by opcode.
    if (o >= NUM_OPCODES) {
      fprintf(out, "OP%d\n", o);
      continue;
    }
    fprintf(out, "%-9s\t", luaP_opnames[o]);
    switch (getOpMode(o)) {
      case iABC: fprintf(out, "%d %d %d", a, b, c); break;
      case iABx: fprintf(out, "%d %d", a, bx); break;
      case iAsBx: fprintf(out, "%d %d", a, sbx); break;
    }
    switch (o) {
      case OP_LOADK:
      case OP_GETGLOBAL:
      case OP_SETGLOBAL:
        fputs("\t; ", out);
        printconstant(out, f, bx);
        break;
      case OP_GETTABLE:
      case OP_SELF:
        // Operands from MAXSTACK up name constants, lower ones registers: MAXSTACK + 3 is constant
        // 3. B is not tested because here it is a register.
        if (c >= MAXSTACK) {
          fputs("\t; ", out);
          printconstant(out, f, c - MAXSTACK);
        }
        break;
      case OP_SETTABLE:
      case OP_ADD:
      case OP_SUB:
      case OP_MUL:
      case OP_DIV:
      case OP_AND:
      case OP_OR:
      case OP_SHL:
      case OP_SHR:
      case OP_POW:
      case OP_EQ:
      case OP_LT:
      case OP_LE:
        if (b >= MAXSTACK || c >= MAXSTACK) {
          fputs("\t; ", out);
          if (b >= MAXSTACK) printconstant(out, f, b - MAXSTACK); else fputc('-', out);
          fputc(' ', out);
          if (c >= MAXSTACK) printconstant(out, f, c - MAXSTACK); else fputc('-', out);
        }
        break;
      case OP_JMP:
      case OP_FORLOOP:
      // The offset counts from the next instruction and the listing from 1: at pc 4 an offset of 3
      // reaches index 8, shown as 9.
      case OP_TFORPREP: fprintf(out, "\t; to %d", sbx + pc + 2); break;
      default: break;
    }
    fputc('\n', out);
  }
}

static void printfunction(FILE* out, const Proto* f, int full) {
  const char* s = f->source ? getstr(f->source) : "=?";
  char src[LUA_IDSIZE];
  luaO_chunkid(src, s, LUA_IDSIZE);
  fprintf(out, "\n%s <%s:%d> (%d instructions)\n", f->lineDefined == 0 ? "main" : "function", src, f->lineDefined,
          f->sizecode);
  fprintf(out, "%d%s params, %d stack, %d upvalues, %d locals, %d constants, %d functions\n", f->numparams,
          f->is_vararg ? "+" : "", f->maxstacksize, f->nups, f->sizelocvars, f->sizek, f->sizep);
  printcode(out, f);
  if (full) {
    fprintf(out, "constants (%d):\n", f->sizek);
    for (int i = 0; i < f->sizek; i++) {
      fprintf(out, "\t%d\t", i);
      printconstant(out, f, i);
      fputc('\n', out);
    }
    fprintf(out, "locals (%d):\n", f->sizelocvars);
    for (int i = 0; i < f->sizelocvars; i++)
      fprintf(out, "\t%d\t%s\t%d\t%d\n", i, getstr(f->locvars[i].varname), f->locvars[i].startpc + 1,
              f->locvars[i].endpc + 1);
    fprintf(out, "upvalues (%d):\n", f->sizeupvalues);
    for (int i = 0; i < f->sizeupvalues; i++) fprintf(out, "\t%d\t%s\n", i, getstr(f->upvalues[i]));
  }
  for (int i = 0; i < f->sizep; i++) printfunction(out, f->p[i], full);
}

// The function stays on the stack, and nothing is written when 0 is returned.
int lua_printfunction(lua_State* L, FILE* out, int full) {
  const TValue* o = L->top - 1;
  if (!isLfunction(o)) return 0;
  printfunction(out, clvalue(o)->l.p, full);
  return 1;
}
