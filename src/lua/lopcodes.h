// Instruction format and the 39 opcodes of the virtual machine.
#pragma once

#include "lua/lobject.h"

// opcode bits 0-5, C bits 6-14, B bits 15-23, A bits 24-31; Bx is bits 6-23.
#define SIZE_C 9
#define SIZE_B 9
#define SIZE_Bx (SIZE_C + SIZE_B)
#define SIZE_A 8
#define SIZE_OP 6
#define POS_C SIZE_OP
#define POS_B (POS_C + SIZE_C)
#define POS_Bx POS_C
#define POS_A (POS_B + SIZE_B)

#define MAXARG_Bx ((1 << SIZE_Bx) - 1)
// Signed operands are stored with this bias, 131071, so a jump of -1 is kept as 131070 and the
// field itself stays unsigned.
#define MAXARG_sBx (MAXARG_Bx >> 1)
#define MAXARG_A ((1 << SIZE_A) - 1)
#define MAXARG_B ((1 << SIZE_B) - 1)
#define MAXARG_C ((1 << SIZE_C) - 1)

// A run of n ones starting at bit p: MASK1(9, 6) is 0x7FC0, the C field.
#define MASK1(n, p) ((~((~static_cast<Instruction>(0)) << (n))) << (p))
#define MASK0(n, p) (~MASK1(n, p))

#define GET_OPCODE(i) (static_cast<int>((i)&MASK1(SIZE_OP, 0)))
#define SET_OPCODE(i, o) ((i) = (((i)&MASK0(SIZE_OP, 0)) | static_cast<Instruction>(o)))
// No mask is needed: A is the top field, and shifting an unsigned word brings in zeros.
#define GETARG_A(i) (static_cast<int>((i) >> POS_A))
#define SETARG_A(i, u) ((i) = (((i)&MASK0(SIZE_A, POS_A)) | (static_cast<Instruction>(u) << POS_A)))
#define GETARG_B(i) (static_cast<int>(((i) >> POS_B) & MASK1(SIZE_B, 0)))
#define SETARG_B(i, b) ((i) = (((i)&MASK0(SIZE_B, POS_B)) | ((static_cast<Instruction>(b) << POS_B) & MASK1(SIZE_B, POS_B))))
#define GETARG_C(i) (static_cast<int>(((i) >> POS_C) & MASK1(SIZE_C, 0)))
#define SETARG_C(i, b) ((i) = (((i)&MASK0(SIZE_C, POS_C)) | ((static_cast<Instruction>(b) << POS_C) & MASK1(SIZE_C, POS_C))))
#define GETARG_Bx(i) (static_cast<int>(((i) >> POS_Bx) & MASK1(SIZE_Bx, 0)))
#define SETARG_Bx(i, b) ((i) = (((i)&MASK0(SIZE_Bx, POS_Bx)) | ((static_cast<Instruction>(b) << POS_Bx) & MASK1(SIZE_Bx, POS_Bx))))
#define GETARG_sBx(i) (GETARG_Bx(i) - MAXARG_sBx)
#define SETARG_sBx(i, b) SETARG_Bx((i), static_cast<unsigned int>((b) + MAXARG_sBx))

// The operands are not masked here, so each must already fit its field; a larger one would spill
// into its neighbours.
#define CREATE_ABC(o, a, b, c)                                                              \
  (static_cast<Instruction>(o) | (static_cast<Instruction>(a) << POS_A) |                  \
   (static_cast<Instruction>(b) << POS_B) | (static_cast<Instruction>(c) << POS_C))
#define CREATE_ABx(o, a, bc) \
  (static_cast<Instruction>(o) | (static_cast<Instruction>(a) << POS_A) | (static_cast<Instruction>(bc) << POS_Bx))

// Registers and constants share the RK operand space.
#define MAXSTACK 250
// 255 lies above MAXSTACK, so it cannot be mistaken for a register in use.
#define NO_REG MAXARG_A

// The order is part of the format: the number goes into the instruction and also indexes
// luaP_opnames and luaP_opmodes, so a new or moved opcode needs both tables changed alike.
enum OpCode {
  OP_MOVE,
  OP_LOADK,
  OP_LOADBOOL,
  OP_LOADNIL,
  OP_GETUPVAL,
  OP_GETGLOBAL,
  OP_GETTABLE,
  OP_SETGLOBAL,
  OP_SETUPVAL,
  OP_SETTABLE,
  OP_NEWTABLE,
  OP_SELF,
  OP_ADD,
  OP_SUB,
  OP_MUL,
  OP_DIV,
  OP_AND,
  OP_OR,
  OP_SHL,
  OP_SHR,
  OP_POW,
  OP_UNM,
  OP_NOT,
  OP_CONCAT,
  OP_JMP,
  OP_EQ,
  OP_LT,
  OP_LE,
  OP_TEST,
  OP_CALL,
  OP_TAILCALL,
  OP_RETURN,
  OP_FORLOOP,
  OP_TFORLOOP,
  OP_TFORPREP,
  OP_SETLIST,
  OP_SETLISTO,
  OP_CLOSE,
  OP_CLOSURE
};

// Derived from the last enumerator; an opcode added after OP_CLOSURE must take its place here.
#define NUM_OPCODES (static_cast<int>(OP_CLOSURE) + 1)

// The values match the two low bits of a luaP_opmodes entry: LOADK has 97, and 97 & 3 is 1, iABx.
enum OpMode { iABC, iABx, iAsBx };

// Mode flag bits of each opcode.
#define OPM_B 2
#define OPM_BK 3
#define OPM_CK 4
#define OPM_SETA 5
#define OPM_K 6
#define OPM_T 7

extern const lu_byte luaP_opmodes[NUM_OPCODES];
extern const char* const luaP_opnames[NUM_OPCODES];

#define getOpMode(m) (static_cast<OpMode>(luaP_opmodes[m] & 3))
#define testOpMode(m, b) (luaP_opmodes[m] & (1 << (b)))

// items of a list flushed by one SETLIST
#define LFIELDS_PER_FLUSH 32
