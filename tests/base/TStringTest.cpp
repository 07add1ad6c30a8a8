/*
 * Exercises TString as a value type: shared storage on copy, searching and editing, growth,
 * formatting, UTF-8 and hashing. Copies share one record until one of them is changed, so the
 * mutating calls have to detach first. Many tests are tables with a row per edge case. A null
 * string behaves like an empty one throughout, and searches and edits accept positions beyond the
 * text.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <unordered_set>

#include "base/TString.h"
#include "base/TStringHash.h"

namespace {

TEST(TString, CopyIsUntouchedByMutationsOfTheOriginal) {
    TString a("hello");
    TString b = a;
    // Both names point at one record here, so the edit below would show through b if it were made
    // in place.
    EXPECT_EQ(a.RecordForTest(), b.RecordForTest());
    a += " world";
    EXPECT_STREQ(b.CStr(), "hello");
    EXPECT_STREQ(a.CStr(), "hello world");

    TString c("MiXeD");
    TString d = c;
    c.ToLower();
    EXPECT_STREQ(c.CStr(), "mixed");
    EXPECT_STREQ(d.CStr(), "MiXeD");

    TString e("abc"), f = e;
    e.Replace("b", "XYZ");
    EXPECT_STREQ(f.CStr(), "abc");
    EXPECT_STREQ(e.CStr(), "aXYZc");
}

TEST(TString, SelfAppendAndSelfAssign) {
    TString s("ab");
    // The source is the buffer being grown, so its text has to survive the move to a larger one.
    s += s;
    EXPECT_STREQ(s.CStr(), "abab");
    const TString& alias = s;
    s = alias;
    EXPECT_STREQ(s.CStr(), "abab");
}

struct FindCase {
    const char* text;
    const char* needle;
    int flags;
    // Searching backwards, start counts characters skipped at the end. In "banana" a start of 2
    // leaves "bana", whose last "a" is at 3.
    int start;
    int expected;
};

TEST(TString, FindTable) {
    const FindCase cases[] = {
        {"banana", "a", TString::kBackwards, 0, 5},
        {"banana", "a", TString::kBackwards, 2, 3},
        {"banana", "an", 0, 0, 1},
        {"banana", "an", TString::kBackwards, 0, 3},
        {"banana", "AN", TString::kCaseInsensitive, 0, 1},
        {"banana", "AN", 0, 0, -1},
        {"banana", "nana", 0, 3, -1},
        {"banana", "", 0, 2, 2},
        {"banana", "bananas", 0, 0, -1},
        {"banana", "a", 0, 6, -1},
        {"", "a", 0, 0, -1},
    };
    for (const auto& c : cases) {
        TString t(c.text);
        EXPECT_EQ(t.Find(TString(c.needle), c.flags, c.start), c.expected)
            << c.text << " / " << c.needle << " flags " << c.flags << " start " << c.start;
        // Rows with a one-character needle also go through the char overload, which must agree.
        // The empty needle has no char form and is left out.
        if (strlen(c.needle) == 1) {
            EXPECT_EQ(t.Find(c.needle[0], c.flags, c.start), c.expected) << "char form: " << c.text;
        }
    }
    EXPECT_EQ(TString().Find('a'), -1);
    EXPECT_EQ(TString("banana").Find('A', TString::kCaseInsensitive, 2), 3);
}

TEST(TString, FindFirstOfSubstrErase) {
    // A miss returns the length, not -1 as Find does, so the result can serve directly as an end
    // position. A start past the end gives the length too.
    EXPECT_EQ(TString("abc").FindFirstOf("xyz"), 3);
    EXPECT_EQ(TString("abc").FindFirstOf("xcz"), 2);
    EXPECT_EQ(TString().FindFirstOf("x"), 0);
    EXPECT_EQ(TString("abc").FindFirstOf("a", 7), 3);

    // A count of -1 means through to the end. Too large a count is cut to what is there, and a
    // start outside the text yields an empty string.
    EXPECT_STREQ(TString("abcdef").Substr(2, -1).CStr(), "cdef");
    EXPECT_STREQ(TString("abcdef").Substr(9, 1).CStr(), "");
    EXPECT_STREQ(TString("abcdef").Substr(1, 3).CStr(), "bcd");
    EXPECT_STREQ(TString("abcdef").Substr(4, 100).CStr(), "ef");
    EXPECT_STREQ(TString("abcdef").Substr(-1, 2).CStr(), "");

    struct EraseCase { const char* text; int start, count; const char* expected; };
    // A count of -1 or one too large erases to the end, while a start equal to the length erases
    // nothing.
    const EraseCase erases[] = {
        {"abcdef", 2, 2, "abef"}, {"abcdef", 2, -1, "ab"}, {"abcdef", 4, 2, "abcd"},
        {"abcdef", 4, 99, "abcd"}, {"abcdef", 6, 1, "abcdef"}, {"abcdef", 0, 0, "abcdef"},
    };
    for (const auto& e : erases) {
        TString s(e.text);
        s.Erase(e.start, e.count);
        EXPECT_STREQ(s.CStr(), e.expected) << e.text << " " << e.start << "," << e.count;
    }
}

TEST(TString, ReplaceTable) {
    struct Case { const char* text; const char* find; const char* with; int flags; const char* expected; };
    // Without kAll only the first match changes, as in the second row, where one backslash stays.
    const Case cases[] = {
        {"a\\b\\c", "\\", "", TString::kAll, "abc"},
        {"a\\b\\c", "\\", "", 0, "ab\\c"},
        {"aaa", "a", "aa", TString::kAll, "aaaaaa"},  // inserted text is never searched again
        {"Hello hello", "HELLO", "bye", TString::kAll | TString::kCaseInsensitive, "bye bye"},
        {"abc", "x", "y", TString::kAll, "abc"},
        {"abc", "", "-", TString::kAll, "-abc"},  // empty find: once, never a loop
        {"abc", "", "-", 0, "-abc"},
        {"long text here", "text", "", TString::kAll, "long  here"},
    };
    for (const auto& c : cases) {
        TString s(c.text);
        s.Replace(c.find, c.with, c.flags);
        EXPECT_STREQ(s.CStr(), c.expected) << c.text;
    }
    TString null;
    null.Replace("a", "b", TString::kAll);
    EXPECT_STREQ(null.CStr(), "");
}

TEST(TString, CompareNullEmptyAndOrder) {
    TString null, empty(""), a("a"), b("b");
    EXPECT_EQ(null.Compare(empty), 0);
    EXPECT_TRUE(null == empty);
    EXPECT_TRUE(null < a);
    EXPECT_FALSE(a < null);
    EXPECT_TRUE(a < b);
    // As unsigned bytes 0xE9 is 233, above 'z' at 122; as a signed char it would be negative and
    // sort first.
    EXPECT_EQ(TString("\xE9").Compare("z"), 1);  // byte order, unsigned
    EXPECT_EQ(Collate("abc", "abd"), -1);
    EXPECT_EQ(Collate("abc", "ab"), 1);
}

TEST(TString, CapacityRules) {
    EXPECT_EQ(TString(static_cast<const char*>(nullptr)).Capacity(), 16);
    // A plain C string gets an exact fit, 3 characters plus the terminator. The other forms round
    // up to at least 16, so 15 characters just fit and 17 need 18.
    EXPECT_EQ(TString("abc").Capacity(), 4);
    EXPECT_EQ(TString("abc", 3).Capacity(), 16);
    EXPECT_EQ(TString("0123456789abcdef", 15).Capacity(), 16);
    EXPECT_EQ(TString("0123456789abcdefg", 17).Capacity(), 18);
    EXPECT_EQ((TString("ab") + TString("cd")).Capacity(), 16);
    EXPECT_EQ((TString("0123456789") + TString("abcde")).Capacity(), 16);
    EXPECT_EQ((TString("abc") + 'd').Capacity(), 16);
    EXPECT_EQ((TString("0123456789abcd") + 'x').Capacity(), 16);
    TString r;
    r.Reserve(4);
    EXPECT_EQ(r.Capacity(), 16);
}

TEST(TString, WriteGrowsByDoubling) {
    TString s;
    // The returned position is where the next write continues, and the loop feeds it back in.
    int pos = s.Write(-1, "abc", 3, true);
    EXPECT_EQ(pos, 3);
    EXPECT_STREQ(s.CStr(), "abc");
    std::string expect = "abc";
    for (int i = 0; i < 100; ++i) {
        pos = s.Write(pos, "0123456789", 10, true);
        expect += "0123456789";
    }
    EXPECT_EQ(s.View(), expect);
    // A power of two shares no bits with the number below it. The text ends at 1003 characters
    // plus a terminator, which needs 1024.
    EXPECT_EQ(s.Capacity() & (s.Capacity() - 1), 0) << "capacity doubles from 16";
}

// Text built up piece by piece (a file read in blocks, a byte at a time)
// moves to a bigger buffer a logarithmic number of times, not once a piece:
// a file of megabytes read so once took minutes.
TEST(TString, AppendingGrowsInAmortisedSteps) {
    const struct {
        const char* what;
        std::function<void(TString&)> append;
        const char* piece;
    } appenders[] = {
        {"a character", [](TString& s) { s += 'c'; }, "c"},
        {"bytes", [](TString& s) { s.Append("by", 2); }, "by"},
        {"a string", [](TString& s) { s += TString("str"); }, "str"},
    };
    for (const auto& a : appenders) {
        SCOPED_TRACE(a.what);
        TString s("start");
        std::string expect = "start";
        int moves = 0;
        for (int i = 0; i < 20000; ++i) {
            const int before = s.Capacity();
            a.append(s);
            expect += a.piece;
            if (s.Capacity() != before) ++moves;
        }
        EXPECT_EQ(s.View(), expect);
        // The longest case reaches about 60000 characters. Doubling gets there in about fourteen
        // moves, so 20 leaves some slack while growth by a fixed step would fail.
        EXPECT_LE(moves, 20) << "the buffer moved at " << moves << " of 20000 appends";
    }
    // Replacing every occurrence by something longer grows the same way.
    TString many(std::string(5000, 'a').c_str());
    many.Replace("a", "bc", TString::kAll);
    std::string expect;
    for (int i = 0; i < 5000; ++i) expect += "bc";
    EXPECT_EQ(many.View(), expect);
}

TEST(TString, FormatBeyondTheStackBuffer) {
    std::string big(10000, 'x');
    TString s = TString::Format("<%s|%d>", big.c_str(), 42);
    // The extra five are the two angle brackets, the bar and the two digits of 42.
    EXPECT_EQ(s.Length(), 10000 + 5);
    EXPECT_EQ(s.View(), "<" + big + "|42>");
    TString p;
    p.Printf("%05.1f", 3.14159);
    EXPECT_STREQ(p.CStr(), "003.1");
}

TEST(TString, NumbersAndCharAt) {
    EXPECT_EQ(TString(" 12abc").ToInt(), 12);
    EXPECT_EQ(TString().ToInt(), 0);
    EXPECT_FLOAT_EQ(TString("2.5").ToFloat(), 2.5f);
    EXPECT_EQ(TString("abc").CharAt(1), 'b');
    // An index outside the text reads as 0, so a loop can stop on 0 without checking the length.
    EXPECT_EQ(TString("abc").CharAt(3), 0);
    EXPECT_EQ(TString("abc").CharAt(-1), 0);
}

TEST(TString, Utf8EveryCodePointRoundTrips) {
    char buf[4];
    // Starts at 1 because 0 is the decoder's answer for a failure and could not be told apart.
    // Surrogate values are not among the exceptions below, so they are expected to round-trip like
    // the rest.
    for (int cp = 1; cp <= 0x10FFFF; ++cp) {
        const int n = EncodeUtf8Char(cp, buf);
        if (cp == 0xFEFF || cp == 0xFFFE || cp == 0xFFFF) {
            ASSERT_EQ(n, 0) << cp;
            continue;
        }
        const int expectedLen = cp < 0x80 ? 1 : cp < 0x800 ? 2 : cp < 0x10000 ? 3 : 4;
        ASSERT_EQ(n, expectedLen) << cp;
        // The encoder writes no terminator, and the decoder needs one to notice a sequence that is
        // cut short, hence the zeroed fifth byte.
        char z[5] = {};
        memcpy(z, buf, static_cast<size_t>(n));
        ASSERT_EQ(DecodeUtf8Char(z), cp) << cp;
    }
    EXPECT_EQ(EncodeUtf8Char(0x110000, buf), 0);
    EXPECT_EQ(EncodeUtf8Char(-5, buf), 0);
    EXPECT_STREQ(TString::FromCodePoint(0x20AC).CStr(), "\xE2\x82\xAC");
    EXPECT_TRUE(TString::FromCodePoint(0xFEFF).IsEmpty());
}

TEST(TString, Utf8DecodeRejectsBrokenSequences) {
    EXPECT_EQ(DecodeUtf8Char(""), 0);
    EXPECT_EQ(DecodeUtf8Char("\x80"), 0);
    EXPECT_EQ(DecodeUtf8Char("\xE2\x82"), 0);  // cut off by the terminator
    // The literal is split because A is a hex digit and would otherwise be taken into the escape.
    // As a plain letter it is no continuation byte, so the sequence fails.
    EXPECT_EQ(DecodeUtf8Char("\xE2" "A" "\xAC"), 0);
    // The payload bits are 0, 0x1F, 0x18 and 0: 0x1F000 + 0x600 = 0x1F600.
    EXPECT_EQ(DecodeUtf8Char("\xF0\x9F\x98\x80"), 0x1F600);
}

}  // namespace

TEST(TStringHash, EqualTextsHashAlikeInUnorderedSets) {
    std::unordered_set<TString> set{TString("spa"), TString("Spa")};
    EXPECT_EQ(set.size(), 2u);
    // The joined string has its own record and a different capacity from the stored one, so hash
    // and equality must depend on the text alone. Case counts, which is why the set holds two
    // entries.
    EXPECT_EQ(set.count(TString("sp") + "a"), 1u);
    EXPECT_EQ(std::hash<TString>()(TString("veza")), std::hash<TString>()(TString("vez") + "a"));
}
