#pragma once
// The null display device's record of calls. Recording keeps only the printf
// format and its arguments; the text lines are written when the log is read,
// so a device that draws thousands of primitives a frame stays cheap. Reads
// look like a const std::vector<std::string>.

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class TCallLog {
public:
    using value_type = std::string;
    using size_type = size_t;
    using const_reference = const std::string&;
    using reference = const std::string&;
    using const_iterator = std::vector<std::string>::const_iterator;
    using iterator = const_iterator;

    // Records one line. The format takes the conversions d, i, c, u, x, X, o
    // (int-sized), e, f, g (double) and s (copied now), with flags, width and
    // precision.
    void Add(const char* format, va_list args);
    void clear();

    bool empty() const { return mEntries.empty(); }
    size_t size() const { return mEntries.size(); }
    const std::string& operator[](size_t i) const { return Lines()[i]; }
    const std::string& at(size_t i) const { return Lines().at(i); }
    const std::string& front() const { return Lines().front(); }
    const std::string& back() const { return Lines().back(); }
    const_iterator begin() const { return Lines().begin(); }
    const_iterator end() const { return Lines().end(); }
    const_iterator cbegin() const { return begin(); }
    const_iterator cend() const { return end(); }
    // The recorded lines as text.
    const std::vector<std::string>& Lines() const;
    operator const std::vector<std::string>&() const { return Lines(); }

    friend bool operator==(const TCallLog& a, const std::vector<std::string>& b) { return a.Lines() == b; }

private:
    union Arg {
        long long i;
        unsigned long long u;
        double d;
        size_t text;  // offset into mText
    };
    struct Entry {
        const char* format;
        uint32_t firstArg;
    };
    // What a format's conversions take, kept per format (formats are literals
    // and few).
    struct Layout {
        const char* format = nullptr;
        uint8_t count = 0;
        uint8_t takes[23] = {};
    };
    static constexpr int kLayoutBits = 7;
    // Null when the format has more conversions than a layout holds.
    const Layout* LayoutOf(const char* format);
    Layout mLayouts[1 << kLayoutBits];  // by a hash of the format's address
    std::vector<Entry> mEntries;
    std::vector<Arg> mArgs;
    std::string mText;
    mutable std::vector<std::string> mLines;  // written out so far
};
