// Lexer: 8-bit or UTF-16LE input, wide literals, hex numerals and escapes, shift operators.
#include "lua/llex.h"

#include <cstring>

#include "lua/lparser.h"

// Turns a stream of characters into tokens for the parser, with ls->current holding the next
// unread character. luaX_init has to mark the reserved words before names are read, and
// luaX_setinput has to load the first character before luaX_next or luaX_lookahead runs. Those two
// call luaX_lex, which picks a reader by the current character. The readers gather text in
// ls->buff, or in ls->wbuff for wide literals, and leave ls->current just past the token. Errors
// throw through luaX_errorline and do not return.
#define MAXSRC 80

// Indexed by token - FIRST_RESERVED, so the order must match enum RESERVED entry for entry. The
// first NUM_RESERVED entries are also the words that luaX_init registers.
static const char* const token2string[] = {
    "and", "break", "continue", "do", "else", "elseif", "end", "false", "for", "function", "if", "in",
    "local", "nil", "not", "or", "repeat", "return", "then", "true", "until", "while", "*name", "..",
    "...", "==", ">=", "<=", "~=", "*number", "*string", "*wstring", "<<", ">>", "<eof>"};

// Stores i + 1 in each word's string, since 0 marks an ordinary name; luaX_lex undoes the offset.
// "and" gets 1 and comes back as 1 - 1 + 257 = TK_AND. The strings are fixed because a collected
// one would lose its mark when the word was created again.
void luaX_init(lua_State* L) {
  for (int i = 0; i < NUM_RESERVED; i++) {
    TString* ts = luaS_new(L, token2string[i]);
    luaS_fix(ts);
    ts->reserved = static_cast<lu_byte>(i + 1);
  }
}

static inline bool isdigit_(int c) { return c >= '0' && c <= '9'; }
static inline bool isalpha_(int c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
static inline bool isalnum_(int c) { return isalpha_(c) || isdigit_(c); }
static inline int hexdigit(int c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Wide input joins two bytes, low byte first: 0x41 then 0x00 gives 0x41. An odd byte at the end of
// the stream counts as the end.
static inline void next(LexState* ls) {
  if (!ls->wide) {
    ls->current = zgetc(ls->z);
    return;
  }
  int b1 = zgetc(ls->z);
  if (b1 == EOZ) {
    ls->current = EOZ;
    return;
  }
  int b2 = zgetc(ls->z);
  ls->current = (b2 == EOZ) ? EOZ : (b1 | (b2 << 8));
}

// Here msg is a plural noun phrase that completes "too many ...", not a full sentence. A val equal
// to limit still passes.
void luaX_checklimit(LexState* ls, int val, int limit, const char* msg) {
  if (val > limit) {
    msg = luaO_pushfstring(ls->L, "too many %s (limit=%d)", msg, limit);
    luaX_syntaxerror(ls, msg);
  }
}

void luaX_errorline(LexState* ls, const char* s, const char* token, int line) {
  lua_State* L = ls->L;
  char buff[MAXSRC];
  luaO_chunkid(buff, getstr(ls->source), MAXSRC);
  luaO_pushfstring(L, "%s:%d: %s near `%s'", buff, line, s, token);
  luaD_throw(L, LUA_ERRSYNTAX);
}

[[noreturn]] static void luaX_error(LexState* ls, const char* s, const char* token) {
  luaX_errorline(ls, s, token, ls->linenumber);
}

// ---- buffer of the token being read

static inline void save(LexState* ls, int c, size_t& l) {
  // Grows before writing, so a buffer of size 0 becomes 32 bytes on the first save. Growing may
  // move the buffer, so no pointer into it should be kept across a save.
  if (l + 1 >= ls->buff->size) luaZ_openspace(ls->L, ls->buff, (ls->buff->size + 16) * 2);
  ls->buff->buffer[l++] = static_cast<char>(c);
}

static inline void save_and_next(LexState* ls, size_t& l) {
  save(ls, ls->current, l);
  next(ls);
}

static inline void wsave(LexState* ls, int c, size_t& l) {
  // The buffer's size is in bytes while l counts units, hence the multiplication before the
  // comparison.
  size_t need = (l + 1) * sizeof(lua_WChar);
  if (need >= ls->wbuff->size) luaZ_openspace(ls->L, ls->wbuff, (ls->wbuff->size + 16) * 2);
  reinterpret_cast<lua_WChar*>(ls->wbuff->buffer)[l++] = static_cast<lua_WChar>(c);
}

// Takes l by value, so the zero byte is written after the text without being counted in the
// caller's length.
static inline void terminate(LexState* ls, size_t l) {
  save(ls, '\0', l);
}

const char* luaX_token2str(LexState* ls, int token) {
  if (token < FIRST_RESERVED) {
    // Control characters are shown by number, as in "char(7)", to keep messages printable.
    if (token < 32 || token == 127) return luaO_pushfstring(ls->L, "char(%d)", token);
    return luaO_pushfstring(ls->L, "%c", token);
  }
  return token2string[token - FIRST_RESERVED];
}

// The buffer pointer is null until something has been saved.
static const char* buffertext(LexState* ls) { return ls->buff->buffer ? ls->buff->buffer : ""; }

void luaX_syntaxerror(LexState* ls, const char* msg) {
  const char* lasttoken;
  switch (ls->t.token) {
    case TK_NAME: lasttoken = getstr(ls->t.seminfo.ts); break;
    case TK_STRING:
    case TK_WSTRING:
    case TK_NUMBER: lasttoken = buffertext(ls); break;
    default: lasttoken = luaX_token2str(ls, ls->t.token); break;
  }
  luaX_error(ls, msg, lasttoken);
}

// Readers call terminate before this, since the buffer is printed as a C string. With TK_EOS the
// message shows "<eof>" and the buffer is not used.
[[noreturn]] static void luaX_lexerror(LexState* ls, const char* s, int token) {
  if (token == TK_EOS)
    luaX_error(ls, s, luaX_token2str(ls, token));
  else
    luaX_error(ls, s, buffertext(ls));
}

// Call this with ls->current on the newline. It steps past it before the limit check, so that each
// newline is counted once.
static void inclinenumber(LexState* ls) {
  next(ls);
  ++ls->linenumber;
  luaX_checklimit(ls, ls->linenumber, 2147483645, "lines in a chunk");
}

// Does not touch buff, wbuff or the current token t; the two buffers must be set by the caller
// before any token is read.
void luaX_setinput(lua_State* L, LexState* ls, ZIO* z, TString* source, bool wide) {
  ls->L = L;
  ls->lookahead.token = TK_EOS;
  ls->z = z;
  ls->fs = nullptr;
  ls->linenumber = 1;
  ls->lastline = 1;
  ls->source = source;
  ls->wide = wide;
  ls->nestlevel = 0;
  next(ls);
  // The newline that ends the skipped line is left unread, so luaX_lex counts it and later line
  // numbers stay right.
  if (ls->current == '#') {  // skip a first line such as "#!/usr/bin/..."
    do {
      next(ls);
    } while (ls->current != '\n' && ls->current != EOZ);
  }
}

// ---- readers

static void read_numeral(LexState* ls, bool comma, SemInfo* seminfo) {
  size_t l = 0;
  if (comma) save(ls, '.', l);
  // Only a numeral that starts with 0 can be hexadecimal. After any other character the 0 already
  // saved is simply the first decimal digit.
  if (!comma && ls->current == '0') {
    save_and_next(ls, l);
    if (ls->current == 'x') {
      save_and_next(ls, l);
      lu_int32 v = 0;
      int d;
      // Eight digits are as many as 32 bits hold, so v cannot overflow. For 0x1F, v goes 0, 1,
      // then 1 * 16 + 15 = 31.
      for (int n = 0; n < 8 && (d = hexdigit(ls->current)) >= 0; n++) {
        v = v * 16 + static_cast<lu_int32>(d);
        save_and_next(ls, l);
      }
      terminate(ls, l);
      seminfo->r = static_cast<lua_Number>(v);
      return;
    }
  }
  while (isdigit_(ls->current)) save_and_next(ls, l);
  if (ls->current == '.') {
    save_and_next(ls, l);
    // Catches input such as 1..2, where the first dot could belong to the number or to the
    // concatenation operator. Writing 1 ..2 avoids it.
    if (ls->current == '.') {
      save_and_next(ls, l);
      terminate(ls, l);
      luaX_lexerror(ls, "ambiguous syntax (decimal point x string concatenation)", TK_NUMBER);
    }
  }
  while (isdigit_(ls->current)) save_and_next(ls, l);
  if (ls->current == 'e' || ls->current == 'E') {
    save_and_next(ls, l);
    if (ls->current == '+' || ls->current == '-') save_and_next(ls, l);
    while (isdigit_(ls->current)) save_and_next(ls, l);
  }
  terminate(ls, l);
  // The scan above only collects characters of the right kind; whether they form a number is
  // decided here.
  if (!luaO_str2d(ls->buff->buffer, &seminfo->r)) luaX_lexerror(ls, "malformed number", TK_NUMBER);
}

static void read_long_string(LexState* ls, SemInfo* seminfo) {
  // Counts the inner [[ pairs still open, so [[a[[b]]c]] is one string: the first ]] brings cont
  // from 1 back to 0 and the second ends it.
  int cont = 0;
  size_t l = 0;
  // on the second '['
  save(ls, '[', l);
  save(ls, '[', l);
  next(ls);
  // A newline directly after the opening brackets is counted as a line but is not part of the
  // string.
  if (ls->current == '\n') inclinenumber(ls);
  for (;;) {
    switch (ls->current) {
      case EOZ:
        terminate(ls, l);
        luaX_lexerror(ls, seminfo ? "unfinished long string" : "unfinished long comment", TK_EOS);
      case '[':
        save_and_next(ls, l);
        if (ls->current == '[') {
          cont++;
          save_and_next(ls, l);
        }
        continue;
      case ']':
        save_and_next(ls, l);
        if (ls->current == ']') {
          if (cont == 0) goto endloop;
          cont--;
          save_and_next(ls, l);
        }
        continue;
      case '\n':
        save(ls, '\n', l);
        inclinenumber(ls);
        if (!seminfo) l = 0;  // a comment need not be kept
        continue;
      default:
        if (seminfo)
          save(ls, ls->current & 0xFF, l);
        next(ls);
    }
  }
endloop:
  // The first closing bracket was saved before the jump and this saves the second, so the buffer
  // ends in both.
  save_and_next(ls, l);
  terminate(ls, l);
  // Two brackets at each end are cut off: [[ab]] has l = 6, so 2 characters are taken from offset
  // 2. A comment passes a null seminfo and creates no string.
  if (seminfo) seminfo->ts = luaS_newlstr(ls->L, ls->buff->buffer + 2, l - 4);
}

// Reads one escape after the backslash; returns the character (with bit 16 set)
// or -1 when it gave none. `l' is the length of the message buffer's text,
// which ends there when a decimal escape is too large.
static int read_escape(LexState* ls, bool widelit, size_t l) {
  int c;
  switch (ls->current) {
    case 'a': c = '\a'; break;
    case 'b': c = '\b'; break;
    case 'f': c = '\f'; break;
    case 'n': c = '\n'; break;
    case 'r': c = '\r'; break;
    case 't': c = '\t'; break;
    case 'v': c = '\v'; break;
    case '\n':
      inclinenumber(ls);
      return '\n' | 0x10000;  // already advanced
    case EOZ: return -1;
    case 'x': {
      next(ls);
      // A wide literal takes up to four hex digits, a narrow one two: in a narrow string \x414 is
      // the character 0x41 followed by a plain 4.
      int maxd = widelit ? 4 : 2;
      int d = hexdigit(ls->current);
      if (d < 0) return 'x' | 0x10000;  // the next character is read normally
      c = 0;
      for (int n = 0; n < maxd && (d = hexdigit(ls->current)) >= 0; n++) {
        c = c * 16 + d;
        next(ls);
      }
      return c | 0x10000;
    }
    default:
      if (isdigit_(ls->current)) {
        c = 0;
        int i = 0;
        do {
          c = 10 * c + (ls->current - '0');
          next(ls);
        } while (++i < 3 && isdigit_(ls->current));
        // Three digits can reach 999, but the limit is one byte in both kinds of literal: \065
        // gives 65 and \300 is an error.
        if (c > 255) {
          terminate(ls, l);
          luaX_lexerror(ls, "escape sequence too large", widelit ? TK_WSTRING : TK_STRING);
        }
        return c | 0x10000;
      }
      c = widelit ? ls->current : (ls->current & 0xFF);
      break;
  }
  next(ls);
  return c | 0x10000;
}

// The buffer holds the opening quote and the characters decoded so far, which
// messages show as the near-text.
static void read_string(LexState* ls, int del, SemInfo* seminfo) {
  size_t l = 0;
  save_and_next(ls, l);
  while (ls->current != del) {
    switch (ls->current) {
      case EOZ:
        terminate(ls, l);
        luaX_lexerror(ls, "unfinished string", TK_EOS);
      case '\n':
        terminate(ls, l);
        luaX_lexerror(ls, "unfinished string", TK_STRING);
      case '\\': {
        next(ls);
        int c = read_escape(ls, false, l);
        // The input ended after the backslash. Looping again meets EOZ, which reports the
        // unfinished string.
        if (c < 0) continue;
        save(ls, c & 0xFF, l);
        break;
      }
      default:
        save(ls, ls->current & 0xFF, l);
        next(ls);
    }
  }
  save_and_next(ls, l);  // the closing quote: a later message shows the whole literal
  terminate(ls, l);
  // The length leaves out both quotes and is passed explicitly, so zero bytes written as \0 stay
  // in the string.
  seminfo->ts = luaS_newlstr(ls->L, ls->buff->buffer + 1, l - 2);
}

static void read_wstring(LexState* ls, SemInfo* seminfo) {
  size_t l = 0;
  save(ls, '"', l);  // messages show only the opening quote
  terminate(ls, l);
  // From here l stays at 1, so an error inside read_escape ends the message text right after the
  // quote.
  l = 1;
  next(ls);
  size_t cl = 0;
  while (ls->current != '"') {
    switch (ls->current) {
      case EOZ: luaX_lexerror(ls, "unfinished string", TK_EOS);
      case '\n': luaX_lexerror(ls, "unfinished string", TK_WSTRING);
      case '\\': {
        next(ls);
        int c = read_escape(ls, true, l);
        if (c < 0) continue;
        wsave(ls, c & 0xFFFF, cl);
        break;
      }
      default:
        wsave(ls, ls->current, cl);
        next(ls);
    }
  }
  next(ls);
  seminfo->ts = luaS_newlwstr(ls->L, reinterpret_cast<const lua_WChar*>(ls->wbuff->buffer), cl);
}

int luaX_lex(LexState* ls, SemInfo* seminfo) {
  for (;;) {
    switch (ls->current) {
      case '\n': inclinenumber(ls); continue;
      case '-':
        next(ls);
        if (ls->current != '-') return '-';
        next(ls);
        // Only --[[ opens a long comment. With a single bracket, as in --[x, the rest of the line
        // is skipped like any other comment.
        if (ls->current == '[') {
          next(ls);
          if (ls->current == '[') {
            read_long_string(ls, nullptr);
            continue;
          }
        }
        while (ls->current != '\n' && ls->current != EOZ) next(ls);
        continue;
      case '[':
        next(ls);
        if (ls->current != '[') return '[';
        read_long_string(ls, seminfo);
        return TK_STRING;
      case '=':
        next(ls);
        if (ls->current != '=') return '=';
        next(ls);
        return TK_EQ;
      case '<':
        next(ls);
        if (ls->current == '=') {
          next(ls);
          return TK_LE;
        }
        if (ls->current == '<') {
          next(ls);
          return TK_SHL;
        }
        return '<';
      case '>':
        next(ls);
        if (ls->current == '=') {
          next(ls);
          return TK_GE;
        }
        if (ls->current == '>') {
          next(ls);
          return TK_SHR;
        }
        return '>';
      case '~':
        next(ls);
        if (ls->current != '=') return '~';
        next(ls);
        return TK_NE;
      case '"':
      // The quote is passed by value, so it remains the delimiter while ls->current moves on.
      case '\'': read_string(ls, ls->current, seminfo); return TK_STRING;
      case '.': {
        size_t l = 0;
        save_and_next(ls, l);
        if (ls->current == '.') {
          next(ls);
          if (ls->current == '.') {
            next(ls);
            return TK_DOTS;
          }
          return TK_CONCAT;
        }
        if (!isdigit_(ls->current)) return '.';
        // The dot in the buffer is not carried over: read_numeral starts at length 0 and saves it
        // again because comma is true.
        read_numeral(ls, true, seminfo);
        return TK_NUMBER;
      }
      case EOZ: return TK_EOS;
      case ' ':
      case '\t':
      case '\r':
      case '\v':
      case '\f': next(ls); continue;
      default: {
        int c = ls->current;
        if (isdigit_(c)) {
          read_numeral(ls, false, seminfo);
          return TK_NUMBER;
        }
        if (isalpha_(c)) {
          size_t l = 0;
          save_and_next(ls, l);
          // The quote must follow the L directly. In L "x" the L is an ordinary name and the
          // string is narrow.
          if (c == 'L' && ls->current == '"') {
            read_wstring(ls, seminfo);
            return TK_WSTRING;
          }
          while (isalnum_(ls->current)) save_and_next(ls, l);
          TString* ts = luaS_newlstr(ls->L, ls->buff->buffer, l);
          terminate(ls, l);
          if (ts->reserved > 0) return ts->reserved - 1 + FIRST_RESERVED;
          seminfo->ts = ts;
          return TK_NAME;
        }
        // Token codes from 257 up belong to enum RESERVED, so a wide unit of 257 returned as
        // itself would be taken for TK_AND.
        if (c >= 255) luaX_error(ls, "invalid wide char", luaO_pushfstring(ls->L, "char(%d)", c));
        if (c < 32 || c == 127) luaX_error(ls, "invalid control char", luaO_pushfstring(ls->L, "char(%d)", c));
        next(ls);
        return c;
      }
    }
  }
}

void luaX_next(LexState* ls) {
  // Taken before reading on, so it keeps the line reached before the new token.
  ls->lastline = ls->linenumber;
  // TK_EOS doubles as the mark for an empty lookahead. If the token looked at really was the end,
  // luaX_lex finds EOZ again and returns TK_EOS once more.
  if (ls->lookahead.token != TK_EOS) {
    ls->t = ls->lookahead;
    ls->lookahead.token = TK_EOS;
  } else {
    ls->t.token = luaX_lex(ls, &ls->t.seminfo);
  }
}

// There is room for one token only; a second call before luaX_next would overwrite the first.
void luaX_lookahead(LexState* ls) { ls->lookahead.token = luaX_lex(ls, &ls->lookahead.seminfo); }
