// Lexer.
#pragma once

#include "lua/lzio.h"

// Defines the token codes, the values tokens carry and the reading state shared by the lexer
// functions. A one-character token is its own character code, so the named tokens start at 257,
// above any byte value. LexState keeps a current token and one token of lookahead.
#define FIRST_RESERVED 257

// Reserved words must stay first, from TK_AND to TK_WHILE, because NUM_RESERVED is computed from
// that range.
enum RESERVED {
  TK_AND = FIRST_RESERVED,
  TK_BREAK,
  TK_CONTINUE,
  TK_DO,
  TK_ELSE,
  TK_ELSEIF,
  TK_END,
  TK_FALSE,
  TK_FOR,
  TK_FUNCTION,
  TK_IF,
  TK_IN,
  TK_LOCAL,
  TK_NIL,
  TK_NOT,
  TK_OR,
  TK_REPEAT,
  TK_RETURN,
  TK_THEN,
  TK_TRUE,
  TK_UNTIL,
  TK_WHILE,
  TK_NAME,
  TK_CONCAT,
  TK_DOTS,
  TK_EQ,
  TK_GE,
  TK_LE,
  TK_NE,
  TK_NUMBER,
  TK_STRING,
  TK_WSTRING,
  TK_SHL,
  TK_SHR,
  TK_EOS
};

#define NUM_RESERVED (static_cast<int>(TK_WHILE - FIRST_RESERVED + 1))

struct SemInfo {
  lua_Number r;
  TString* ts;
};

struct Token {
  int token;
  SemInfo seminfo;
};

struct FuncState;

struct LexState {
  int current;
  int linenumber;
  int lastline;
  Token t;
  // Holds TK_EOS when no token is waiting.
  Token lookahead;
  FuncState* fs;
  lua_State* L;
  ZIO* z;
  Mbuffer* buff;
  Mbuffer* wbuff;  // units of a wide literal
  TString* source;
  int nestlevel;
  bool wide;  // UTF-16 little-endian input
};

void luaX_init(lua_State* L);
void luaX_setinput(lua_State* L, LexState* ls, ZIO* z, TString* source, bool wide);
int luaX_lex(LexState* ls, SemInfo* seminfo);
void luaX_next(LexState* ls);
void luaX_lookahead(LexState* ls);
void luaX_checklimit(LexState* ls, int val, int limit, const char* msg);
[[noreturn]] void luaX_syntaxerror(LexState* ls, const char* s);
[[noreturn]] void luaX_errorline(LexState* ls, const char* s, const char* token, int line);
const char* luaX_token2str(LexState* ls, int token);
