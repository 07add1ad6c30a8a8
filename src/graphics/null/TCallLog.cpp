/*
 * Records printf-style calls cheaply and turns them into text only when the lines are asked for.
 * Add stores the format pointer and the raw arguments, with texts copied into one shared buffer;
 * Lines later walks each format again and prints the stored values. Both sides read formats
 * through ReadSpec, so they agree on which conversion takes which argument. The format strings
 * themselves are not copied and must stay alive and unchanged until Lines has used them.
 */
#include "graphics/null/TCallLog.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

enum class Kind { None, Signed, Unsigned, Float, Text, Char, Pointer };

// One conversion of a format: where it starts and ends and what it takes.
struct Spec {
    const char* begin;  // the '%'
    const char* end;    // past the conversion character
    Kind kind = Kind::None;
    // Added to kInt or kUInt to pick the entry of Takes, so the numbers must follow that order.
    int length = 0;  // 0 int, 1 long, 2 long long, 3 size_t
};

bool IsFlag(char c) { return c == '-' || c == '+' || c == ' ' || c == '#' || c == '0'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Reads the conversion at p ('%'); "%%" gives Kind::None.
Spec ReadSpec(const char* p) {
    Spec s;
    s.begin = p++;
    while (IsFlag(*p)) ++p;
    while (IsDigit(*p)) ++p;
    if (*p == '.') {
        ++p;
        while (IsDigit(*p)) ++p;
    }
    if (*p == 'h') {
        while (*p == 'h') ++p;  // promoted to int
    } else if (*p == 'l') {
        s.length = p[1] == 'l' ? 2 : 1;
        p += s.length;
    } else if (*p == 'z') {
        s.length = 3;
        ++p;
    }
    switch (*p) {
        case 'd': case 'i': s.kind = Kind::Signed; break;
        case 'u': case 'x': case 'X': case 'o': s.kind = Kind::Unsigned; break;
        case 'e': case 'E': case 'f': case 'F': case 'g': case 'G': case 'a': case 'A': s.kind = Kind::Float; break;
        case 's': s.kind = Kind::Text; break;
        case 'c': s.kind = Kind::Char; break;
        case 'p': s.kind = Kind::Pointer; break;
        // Any other character leaves Kind::None and takes no argument.
        default: break;
    }
    // At the end of the format the end stays on the zero, so that scanning does not run past it.
    s.end = *p ? p + 1 : p;
    return s;
}

void AppendFormatted(std::string& out, const char* spec, ...) __attribute__((format(printf, 2, 3)));
void AppendFormatted(std::string& out, const char* spec, ...) {
    char buf[128];
    va_list args;
    va_start(args, spec);
    va_list again;
    // The first vsnprintf uses up args, so a second pass needs its own copy, made beforehand.
    va_copy(again, args);
    const int n = vsnprintf(buf, sizeof(buf), spec, args);
    va_end(args);
    // Up to 127 characters fit with their zero. Longer text is printed again straight into the
    // string, with one extra byte for the zero that is then cut off. A negative result appends
    // nothing.
    if (n > 0 && size_t(n) < sizeof(buf)) {
        out.append(buf, size_t(n));
    } else if (n > 0) {
        const size_t at = out.size();
        out.resize(at + size_t(n) + 1);
        vsnprintf(&out[at], size_t(n) + 1, spec, again);
        out.resize(at + size_t(n));
    }
    va_end(again);
}

}  // namespace

// What one argument is read as.
enum Takes : uint8_t { kInt, kLong, kLongLong, kSize, kUInt, kULong, kULongLong, kUSize, kDouble, kPointer, kText };

// Appends what each conversion of format takes.
void ReadTakes(const char* format, std::vector<uint8_t>& takes) {
    for (const char* p = std::strchr(format, '%'); p; p = std::strchr(p, '%')) {
        const Spec s = ReadSpec(p);
        p = s.end;
        switch (s.kind) {
            case Kind::None: break;
            case Kind::Signed: takes.push_back(uint8_t(kInt + s.length)); break;
            case Kind::Unsigned: takes.push_back(uint8_t(kUInt + s.length)); break;
            case Kind::Float: takes.push_back(kDouble); break;
            case Kind::Char: takes.push_back(kInt); break;
            case Kind::Pointer: takes.push_back(kPointer); break;
            case Kind::Text: takes.push_back(kText); break;
        }
    }
}

// A table with one slot per hash value, keyed by the format's address and not its text. A format
// that hits a slot in use by another replaces it, so the returned layout holds only until the next
// call. Null means too many arguments for a slot, which is left as it was.
const TCallLog::Layout* TCallLog::LayoutOf(const char* format) {
    // The product spreads the address bits upwards, and the index is taken from the top bits.
    const uint64_t h = uint64_t(reinterpret_cast<uintptr_t>(format)) * 0x9E3779B97F4A7C15ull;
    Layout& l = mLayouts[h >> (64 - kLayoutBits)];
    if (l.format == format) return &l;
    std::vector<uint8_t> takes;
    ReadTakes(format, takes);
    if (takes.size() > sizeof(l.takes)) return nullptr;
    l.format = format;
    l.count = uint8_t(takes.size());
    std::copy(takes.begin(), takes.end(), l.takes);
    return &l;
}

void TCallLog::Add(const char* format, va_list args) {
    std::vector<uint8_t> many;
    const uint8_t* takes;
    size_t count;
    if (const Layout* layout = LayoutOf(format)) {
        takes = layout->takes;
        count = layout->count;
    } else {
        ReadTakes(format, many);
        takes = many.data();
        count = many.size();
    }
    // An index and not a pointer, because mArgs may move as it grows.
    mEntries.push_back({format, uint32_t(mArgs.size())});
    for (size_t n = 0; n < count; ++n) {
        Arg a;
        // The type named in va_arg must match what the caller passed after promotion; a wrong one
        // would also misread the arguments after it. A char arrives as int.
        switch (takes[n]) {
            case kInt: a.i = va_arg(args, int); break;
            case kLong: a.i = va_arg(args, long); break;
            case kLongLong: a.i = va_arg(args, long long); break;
            case kSize: a.i = static_cast<long long>(va_arg(args, size_t)); break;
            case kUInt: a.u = va_arg(args, unsigned); break;
            case kULong: a.u = va_arg(args, unsigned long); break;
            case kULongLong: a.u = va_arg(args, unsigned long long); break;
            case kUSize: a.u = va_arg(args, size_t); break;
            case kDouble: a.d = va_arg(args, double); break;
            case kPointer: a.u = reinterpret_cast<uintptr_t>(va_arg(args, void*)); break;
            default: {
                // the text may be a temporary: keep a copy, ended by a zero
                const char* text = va_arg(args, const char*);
                if (!text) text = "(null)";
                // An offset, since appending can move the buffer.
                a.text = mText.size();
                mText.append(text, std::strlen(text) + 1);
                break;
            }
        }
        mArgs.push_back(a);
    }
}

// These are emptied together: entries hold indices into mArgs, arguments hold offsets into mText,
// and the size of mLines tells how many entries are already printed. Layouts stay valid, as they
// depend on the format alone.
void TCallLog::clear() {
    mEntries.clear();
    mArgs.clear();
    mText.clear();
    mLines.clear();
}

const std::vector<std::string>& TCallLog::Lines() const {
    mLines.reserve(mEntries.size());
    // Continues after the lines already made: with 3 entries and 2 lines, only the third is
    // printed.
    for (size_t e = mLines.size(); e < mEntries.size(); ++e) {
        const Entry& entry = mEntries[e];
        const Arg* arg = mArgs.data() + entry.firstArg;
        std::string line;
        const char* p = entry.format;
        for (const char* q = std::strchr(p, '%'); q; q = std::strchr(p, '%')) {
            line.append(p, size_t(q - p));
            const Spec s = ReadSpec(q);
            p = s.end;
            if (s.kind == Kind::None) {
                // Skips the '%' and keeps the rest, so "%%" gives "%" and a lone '%' at the end
                // gives nothing.
                line.append(s.begin + 1, size_t(s.end - s.begin - 1));  // "%%" and what is not a conversion
                continue;
            }
            // the conversion's flags, width and precision, with the stored type's length
            char spec[32] = "%";
            size_t n = 1;
            // Integers are stored in their widest form, so the original length is dropped and "ll"
            // put in: "%08lx" becomes "%08llx". The 4 bytes held back are for "ll", the conversion
            // character and the zero.
            for (const char* c = s.begin + 1; c < s.end - 1 && n < sizeof(spec) - 4; ++c)
                if (*c != 'h' && *c != 'l' && *c != 'z') spec[n++] = *c;
            if (s.kind == Kind::Signed || s.kind == Kind::Unsigned) {
                spec[n++] = 'l';
                spec[n++] = 'l';
            }
            spec[n++] = s.end[-1];
            spec[n] = '\0';
            switch (s.kind) {
                case Kind::Signed: AppendFormatted(line, spec, arg->i); break;
                case Kind::Unsigned: AppendFormatted(line, spec, arg->u); break;
                case Kind::Float: AppendFormatted(line, spec, arg->d); break;
                case Kind::Char: AppendFormatted(line, spec, int(arg->i)); break;
                case Kind::Pointer: AppendFormatted(line, spec, reinterpret_cast<void*>(uintptr_t(arg->u))); break;
                case Kind::Text: AppendFormatted(line, spec, mText.c_str() + arg->text); break;
                case Kind::None: break;
            }
            // Moves on only for conversions that took an argument, in step with ReadTakes.
            ++arg;
        }
        // The text after the last conversion, or the whole format if it has none.
        line.append(p);
        mLines.push_back(std::move(line));
    }
    return mLines;
}
