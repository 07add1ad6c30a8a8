/*
 * Implements a reference-counted, copy-on-write byte string. Copies share one record, and editing
 * methods first call Unshare, or have Reserve build a new record, so that other holders keep their
 * text. The text ends at its first NUL, and Length measures it anew on each call. A null record
 * reads as an empty string; it is what remains after a move or a failed allocation, so the editing
 * methods test for it again after any step that allocates.
 */
#include "base/TString.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// Room for n bytes and a NUL, at least 16: 14 and 15 both give 16, and 20 gives 21. Counts out of
// range also get 16.
int CapacityForCount(long long n) { return (n >= 15 && n <= 0x7FFFFFFE) ? static_cast<int>(n + 1) : 16; }

// The capacity a string that needs `need` bytes grows to: at least double
// the old one, so that text built up piece by piece is copied a logarithmic
// number of times rather than once a piece.
int GrownCapacity(int capacity, int need) {
    // Computed in 64 bits so that doubling cannot overflow. From 16, a need of 20 gives 32, while
    // a need of 50 gives exactly 50.
    const long long doubled = 2LL * capacity;
    return doubled > need && doubled <= 0x7FFFFFFF ? static_cast<int>(doubled) : need;
}

}  // namespace

TString::Record* TString::NewRecord(const char* text, int capacity) {
    return NewRecordN(text, text ? static_cast<int>(strlen(text)) : 0, capacity);
}

// A record of `capacity` bytes holding the first n bytes of `bytes` and a NUL.
// Unused bytes are zeroed so that text grown in place never reads garbage.
// The bytes follow the record in the same block: one allocation a string.
TString::Record* TString::NewRecordN(const char* bytes, int n, int capacity) {
    // The capacity is raised if it lacks room for the bytes and the NUL, so callers may pass a
    // smaller one.
    if (capacity < n + 1) capacity = n + 1;
    void* block = malloc(sizeof(Record) + static_cast<size_t>(capacity));
    if (!block) return nullptr;
    char* data = static_cast<char*>(block) + sizeof(Record);
    // The count starts at 1, and that reference belongs to the caller.
    auto* r = new (block) Record{data, {1}, capacity};
    const int copied = (n > 0 && bytes) ? n : 0;
    if (copied > 0) memcpy(data, bytes, static_cast<size_t>(copied));
    memset(data + copied, 0, static_cast<size_t>(capacity - copied));
    return r;
}

void TString::Release(Record* r) noexcept {
    // A count of 1 means no other holder exists that could change it, so the
    // last holder frees without the locked decrement.
    if (r && (r->refcount.load(std::memory_order_acquire) == 1 ||
              r->refcount.fetch_sub(1, std::memory_order_acq_rel) == 1)) {
        // The record was built by placement new inside a malloc block, so it is destroyed by hand
        // and freed, not deleted.
        r->~Record();
        free(r);
    }
}

// Call before changing the text in place. The private copy holds the text up to its first NUL with
// no spare room, and mRec becomes null if the allocation fails.
void TString::Unshare() {
    if (mRec && mRec->refcount.load(std::memory_order_acquire) > 1) {
        Record* fresh = NewRecord(mRec->data, static_cast<int>(strlen(mRec->data)) + 1);
        Release(mRec);
        mRec = fresh;
    }
}

TString::TString(const char* s) {
    // A null pointer gives an empty string that still owns a 16-byte buffer.
    mRec = s ? NewRecord(s, static_cast<int>(strlen(s)) + 1) : NewRecordN(nullptr, 0, 16);
}

TString::TString(const char* s, int n) {
    if (n < 0) n = 0;
    mRec = NewRecordN(s, s ? n : 0, CapacityForCount(n));
}

TString::TString(const TString& other) noexcept : mRec(other.mRec) {
    // Relaxed order is enough, because the source's own reference keeps the record alive
    // meanwhile.
    if (mRec) mRec->refcount.fetch_add(1, std::memory_order_relaxed);
}

TString::~TString() { Release(mRec); }

TString& TString::operator=(const TString& other) noexcept {
    // Equal records need no work, which also covers self-assignment.
    if (mRec != other.mRec) {
        if (other.mRec) other.mRec->refcount.fetch_add(1, std::memory_order_relaxed);
        Release(mRec);
        mRec = other.mRec;
    }
    return *this;
}

TString& TString::operator=(TString&& other) noexcept {
    if (this != &other) {
        Release(mRec);
        mRec = other.mRec;
        // The source is left with a null record: a valid empty string.
        other.mRec = nullptr;
    }
    return *this;
}

TString& TString::operator=(const char* s) {
    // Copied before the old record is released, so s may point into this string's own text.
    Record* fresh = s ? NewRecord(s, static_cast<int>(strlen(s)) + 1) : NewRecordN(nullptr, 0, 16);
    Release(mRec);
    mRec = fresh;
    return *this;
}

int TString::Length() const { return mRec ? static_cast<int>(strlen(mRec->data)) : 0; }

char TString::CharAt(int index) const {
    if (!mRec || index < 0 || index >= Length()) return 0;
    return mRec->data[index];
}

int TString::ToInt() const { return mRec ? atoi(mRec->data) : 0; }

float TString::ToFloat() const { return mRec ? static_cast<float>(atof(mRec->data)) : 0.0f; }

// With kBackwards, start counts from the end: in "abcabc", a backward search for 'a' finds index 3
// with start 0 and index 0 with start 3.
int TString::Find(char c, int flags, int start) const {
    const int len = Length();
    if (!mRec || start >= len) return -1;
    if (start < 0) start = 0;
    const char* d = mRec->data;
    const bool nocase = flags & kCaseInsensitive;
    // The cast matters because toupper is undefined for negative values other than EOF, which
    // bytes above 127 can be where char is signed.
    const int cu = toupper(static_cast<unsigned char>(c));
    auto match = [&](int i) {
        return nocase ? toupper(static_cast<unsigned char>(d[i])) == cu : d[i] == c;
    };
    if (flags & kBackwards) {
        for (int i = len - 1 - start; i >= 0; --i)
            if (match(i)) return i;
    } else {
        for (int i = start; i < len; ++i)
            if (match(i)) return i;
    }
    return -1;
}

int TString::Find(const TString& needle, int flags, int start) const {
    const int len = Length();
    if (!mRec || start >= len) return -1;
    if (start < 0) start = 0;
    const int n = needle.Length();
    const char* d = mRec->data;
    const char* nd = needle.CStr();
    const bool nocase = flags & kCaseInsensitive;
    auto matchAt = [&](int pos) {
        if (nocase) {
            for (int k = 0; k < n; ++k)
                if (toupper(static_cast<unsigned char>(d[pos + k])) != toupper(static_cast<unsigned char>(nd[k])))
                    return false;
            return true;
        }
        return memcmp(d + pos, nd, static_cast<size_t>(n)) == 0;
    };
    // The last position where the needle fits. It is negative for a needle longer than the text,
    // so neither loop runs, and it keeps matchAt inside the text.
    const int last = len - n;
    if (flags & kBackwards) {
        for (int pos = last - start; pos >= 0; --pos)
            if (matchAt(pos)) return pos;
    } else {
        for (int pos = start; pos <= last; ++pos)
            if (matchAt(pos)) return pos;
    }
    return -1;
}

// Unlike Find, a search without a match returns the length, or 0 for a null record.
int TString::FindFirstOf(const TString& set, int start) const {
    if (!mRec) return 0;
    const int len = Length();
    if (start >= len) return len;
    if (start < 0) start = 0;
    return start + static_cast<int>(strcspn(mRec->data + start, set.CStr()));
}

TString TString::Substr(int start, int count) const {
    const int len = Length();
    // One more than what is left, which the clamp below corrects: for "hello" from 1, count is 5
    // and n becomes 4.
    if (count == -1) count = len - start + 1;
    TString out;
    out.mRec = NewRecordN(nullptr, 0, CapacityForCount(count));
    if (out.mRec && start >= 0 && start < len && count > 0) {
        const int n = count < len - start ? count : len - start;
        // A count of 0x7FFFFFFF got the 16-byte default above, so the buffer may have to grow to
        // what is really copied.
        if (out.mRec->capacity < n + 1) out.Reserve(n + 1);
        memcpy(out.mRec->data, mRec->data + start, static_cast<size_t>(n));
        out.mRec->data[n] = '\0';
    }
    return out;
}

TString TString::operator+(const TString& other) const {
    const int a = Length(), b = other.Length();
    TString out;
    // The left text is copied in here, with room for the right one: lengths 10 and 4 take 16
    // bytes, 10 and 10 take 21.
    out.mRec = NewRecordN(CStr(), a, (a + b >= 15) ? a + b + 1 : 16);
    if (out.mRec && b > 0) {
        memcpy(out.mRec->data + a, other.CStr(), static_cast<size_t>(b));
        out.mRec->data[a + b] = '\0';
    }
    return out;
}

TString TString::operator+(char c) const {
    const int a = Length();
    TString out;
    // Two extra bytes, for the character and the NUL; up to length 13 the 16-byte minimum covers
    // them.
    out.mRec = NewRecordN(CStr(), a, (a >= 14) ? a + 2 : 16);
    if (out.mRec) {
        out.mRec->data[a] = c;
        out.mRec->data[a + 1] = '\0';
    }
    return out;
}

// Compares unsigned bytes, so bytes above 127 sort after ASCII whatever the sign of char. A prefix
// sorts before the longer text because its NUL is the smaller byte. Neither pointer may be null.
int Collate(const char* a, const char* b) {
    const auto* ua = reinterpret_cast<const unsigned char*>(a);
    const auto* ub = reinterpret_cast<const unsigned char*>(b);
    for (;; ++ua, ++ub) {
        if (*ua != *ub) return *ua < *ub ? -1 : 1;
        if (*ua == 0) return 0;
    }
}

int TString::Compare(const TString& other) const {
    // Also catches two null records, so at most one is null below; a null record equals an empty
    // text.
    if (mRec == other.mRec) return 0;
    if (!mRec) return other.mRec->data[0] ? -1 : 0;
    if (!other.mRec) return mRec->data[0] ? 1 : 0;
    return Collate(mRec->data, other.mRec->data);
}

void TString::ToLower() {
    if (!mRec) return;
    Unshare();
    if (!mRec) return;
    for (char* p = mRec->data; *p; ++p) *p = static_cast<char>(tolower(static_cast<unsigned char>(*p)));
}

void TString::Erase(int start, int count) {
    const int len = Length();
    if (!mRec || start < 0 || start >= len) return;
    Unshare();
    if (!mRec) return;
    if (count == -1 || count >= len - start) {
        mRec->data[start] = '\0';
        return;
    }
    if (count <= 0) return;
    // The extra byte carries the NUL along: erasing 2 at 1 from "abcdef" moves the 4 bytes "def"
    // and NUL, giving "adef".
    memmove(mRec->data + start, mRec->data + start + count, static_cast<size_t>(len - start - count + 1));
}

void TString::Replace(const TString& find, const TString& with, int flags, int start) {
    // Keep our own references: `find` or `with` may share (or be) this string.
    const TString f(find.CStr()), w(with.CStr());
    const int fl = f.Length(), wl = w.Length(), d = wl - fl;
    if (!mRec) {
        if (fl > 0) return;
        Reserve(wl);
    }
    Unshare();
    if (!mRec) return;
    for (;;) {
        const int pos = Find(f, flags, start);
        if (pos < 0) break;
        const int len = Length();
        // Only a longer replacement needs room; d is the growth for each match.
        if (d > 0 && mRec->capacity < len + d + 1) Reserve(GrownCapacity(mRec->capacity, len + d + 1));
        if (!mRec) return;
        if (d != 0)
            memmove(mRec->data + pos + wl, mRec->data + pos + fl, static_cast<size_t>(len - pos - fl + 1));
        // The tail was moved first, since a longer replacement would overwrite it. For "a-b" with
        // "-" replaced by "::", "b" and its NUL go from 2 to 3, then "::" is written at 1.
        memcpy(mRec->data + pos, w.CStr(), static_cast<size_t>(wl));
        start = pos + wl;
        // An empty find string matches everywhere: replace once, never loop.
        if (!(flags & kAll) || fl == 0) break;
    }
}

TString& TString::operator+=(const TString& other) {
    // The extra reference also makes Unshare copy the record when both are the same string, so
    // keep's text stays unchanged during the append.
    const TString keep(other);  // `other` may be this very string
    const int ol = keep.Length();
    Unshare();
    const int len = Length();
    if (!mRec)
        Reserve(len + ol + 1);
    else if (mRec->capacity < len + ol + 1)
        Reserve(GrownCapacity(mRec->capacity, len + ol + 1));
    if (!mRec) return *this;
    memcpy(mRec->data + len, keep.CStr(), static_cast<size_t>(ol));
    mRec->data[len + ol] = '\0';
    return *this;
}

TString& TString::operator+=(char c) { return *this += TString(&c, 1); }

// The added length is measured up to the first NUL, so bytes after a NUL among the n are not
// appended.
TString& TString::Append(const char* bytes, int n) { return *this += TString(bytes, n); }

// Writes raw bytes at pos, or at the end for -1, and returns the position after them, so that
// calls can be chained. When nothing can be written it returns pos without advancing.
int TString::Write(int pos, const char* bytes, int n, bool terminate) {
    // A shared record is copied only up to its first NUL, so bytes written past one last only
    // while the record is not shared.
    Unshare();
    if (pos == -1) pos = Length();
    if (pos < 0 || n < 0) return pos;
    const long long need = static_cast<long long>(pos) + n + 1;
    if (need > 0x7FFFFFFF) return pos;
    if (!mRec) {
        Reserve(static_cast<int>(need));
    } else if (mRec->capacity < need) {
        // Doubles until it fits: from 16, a need of 40 goes through 32 to 64.
        long long cap = mRec->capacity > 0 ? mRec->capacity : 16;
        while (cap < need) cap *= 2;
        if (cap > 0x7FFFFFFF) cap = need;
        Reserve(static_cast<int>(cap));
    }
    if (!mRec) return pos;
    if (n > 0) memcpy(mRec->data + pos, bytes, static_cast<size_t>(n));
    // Without terminate the next byte stays as it was: zero in fresh room, old text otherwise.
    if (terminate) mRec->data[pos + n] = '\0';
    return pos + n;
}

// Builds a new record on each call, so it also ends sharing; an n below the current size can cut
// the text.
void TString::Reserve(int n) {
    const int cap = n > 16 ? n : 16;
    // Copy the whole old buffer (Write may have put bytes past the NUL),
    // bounded by the new size.
    int keep = 0;
    // At most cap - 1 bytes are kept, leaving the last byte for a NUL.
    if (mRec) keep = mRec->capacity < cap - 1 ? mRec->capacity : cap - 1;
    Record* fresh = NewRecordN(mRec ? mRec->data : nullptr, keep, cap);
    Release(mRec);
    mRec = fresh;
}

TString TString::FormatV(const char* format, va_list args) {
    char buf[4096];
    va_list copy;
    // vsnprintf uses up its argument list, so each pass gets its own copy and args remains for the
    // caller to end.
    va_copy(copy, args);
    const int n = vsnprintf(buf, sizeof buf, format, copy);
    va_end(copy);
    if (n < 0) return TString();
    // n leaves out the NUL: 4095 characters fit the stack buffer, while 4096 need the second pass
    // with 4097 bytes.
    if (n < static_cast<int>(sizeof buf)) return TString(buf, n);
    TString out;
    out.mRec = NewRecordN(nullptr, 0, n + 1);
    if (!out.mRec) return out;
    va_copy(copy, args);
    vsnprintf(out.mRec->data, static_cast<size_t>(n) + 1, format, copy);
    va_end(copy);
    return out;
}

TString TString::Format(const char* format, ...) {
    va_list args;
    va_start(args, format);
    TString out = FormatV(format, args);
    va_end(args);
    return out;
}

// The result is complete before it is assigned, so the arguments may point into this string's old
// text.
void TString::Printf(const char* format, ...) {
    va_list args;
    va_start(args, format);
    *this = FormatV(format, args);
    va_end(args);
}

// Returns the number of bytes written, without a NUL, or 0 for a value it refuses; out needs room
// for 4. For example, 0x20AC becomes E2 82 AC.
int EncodeUtf8Char(int cp, char* out) {
    if (cp < 0) return 0;
    if (cp < 0x80) {
        out[0] = static_cast<char>(cp);
        return 1;
    }
    if (cp < 0x800) {
        out[0] = static_cast<char>(0xC0 | (cp >> 6));
        out[1] = static_cast<char>(0x80 | (cp & 0x3F));
        return 2;
    }
    if (cp <= 0xFFFF) {
        if (cp == 0xFEFF || cp == 0xFFFE || cp == 0xFFFF) return 0;
        out[0] = static_cast<char>(0xE0 | (cp >> 12));
        out[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out[2] = static_cast<char>(0x80 | (cp & 0x3F));
        return 3;
    }
    if (cp <= 0x10FFFF) {
        out[0] = static_cast<char>(0xF0 | (cp >> 18));
        out[1] = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out[2] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out[3] = static_cast<char>(0x80 | (cp & 0x3F));
        return 4;
    }
    return 0;
}

int DecodeUtf8Char(const char* p) {
    const auto* u = reinterpret_cast<const unsigned char*>(p);
    if (!u || u[0] == 0) return 0;
    // The marker bits of the lead and following bytes, summed as the loop accumulates them and
    // subtracted once at the end. C3 A9 gives 195 * 64 + 169 = 12649, less 0x3080 (12416) is 233.
    static const int kOffsets[4] = {0, 0x3080, 0xE2080, 0x3C82080};
    const unsigned lead = u[0];
    const int n = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    // A byte from 0x80 to 0xBF cannot start a character and gives 0, the same result as the end of
    // the text.
    if (n == 1) return lead >= 0x80 ? 0 : static_cast<int>(lead);
    int value = static_cast<int>(lead);
    for (int i = 1; i < n; ++i) {
        if (!(u[i] & 0x80)) return 0;  // also stops at the terminating NUL
        value = value * 64 + u[i];
    }
    return value - kOffsets[n - 1];
}

TString TString::FromCodePoint(int codePoint) {
    char buf[4];
    const int n = EncodeUtf8Char(codePoint, buf);
    return n ? TString(buf, n) : TString();
}
