#include "lua/lopcodes.h"

const char* const luaP_opnames[NUM_OPCODES] = {
    "MOVE", "LOADK", "LOADBOOL", "LOADNIL", "GETUPVAL", "GETGLOBAL", "GETTABLE", "SETGLOBAL",
    "SETUPVAL", "SETTABLE", "NEWTABLE", "SELF", "ADD", "SUB", "MUL", "DIV", "AND", "OR", "SHL", "SHR",
    "POW", "UNM", "NOT", "CONCAT", "JMP", "EQ", "LT", "LE", "TEST", "CALL", "TAILCALL", "RETURN",
    "FORLOOP", "TFORLOOP", "TFORPREP", "SETLIST", "SETLISTO", "CLOSE", "CLOSURE"};

// bit 7 test, 6 constant Bx, 5 sets A, 4 C is RK, 3 B is RK, 2 B is a register, 0-1 format
const lu_byte luaP_opmodes[NUM_OPCODES] = {
    36, 97, 32, 36, 32, 97, 52, 65, 0, 24, 32, 52,
    56, 56, 56, 56, 56, 56, 56, 56, 56,
    36, 36, 52, 2, 152, 152, 152, 164, 0, 0, 0, 2, 128, 2, 1, 1, 0, 33};
