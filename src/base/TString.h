#pragma once
// The engine's string: one pointer to a shared, reference-counted buffer.
// Copies share the buffer; every mutator makes the buffer its own first.
// Text is 8-bit, UTF-8 by convention.

#include <atomic>
#include <cstdarg>
#include <cstddef>
#include <string_view>

class TString {
public:
    // Flags of the search and replace operations.
    enum : int {
        kCaseInsensitive = 1,
        kAll = 2,        // Replace only: every occurrence
        kBackwards = 4,
    };

    TString() noexcept = default;
    TString(const char* s);  // NOLINT: implicit, as callers pass literals everywhere
    TString(const char* s, int n);
    TString(const TString& other) noexcept;
    TString(TString&& other) noexcept : mRec(other.mRec) { other.mRec = nullptr; }
    ~TString();

    TString& operator=(const TString& other) noexcept;
    TString& operator=(TString&& other) noexcept;
    TString& operator=(const char* s);

    // Queries
    int Length() const;
    const char* CStr() const { return mRec ? mRec->data : ""; }
    bool IsEmpty() const { return !mRec || mRec->data[0] == '\0'; }
    char CharAt(int index) const;
    int ToInt() const;
    float ToFloat() const;
    int Find(char c, int flags = 0, int start = 0) const;
    int Find(const TString& needle, int flags = 0, int start = 0) const;
    int FindFirstOf(const TString& set, int start = 0) const;
    TString Substr(int start, int count = -1) const;
    TString operator+(const TString& other) const;
    TString operator+(char c) const;
    int Compare(const TString& other) const;
    bool operator==(const TString& other) const { return Compare(other) == 0; }
    bool operator!=(const TString& other) const { return Compare(other) != 0; }
    bool operator<(const TString& other) const { return Compare(other) < 0; }
    std::string_view View() const { return std::string_view(CStr(), static_cast<size_t>(Length())); }

    // Mutators
    void ToLower();
    void Erase(int start, int count = -1);
    void Replace(const TString& find, const TString& with, int flags = 0, int start = 0);
    TString& operator+=(const TString& other);
    TString& operator+=(char c);
    TString& Append(const char* bytes, int n);
    int Write(int pos, const char* bytes, int n, bool terminate);
    void Reserve(int n);
    void Printf(const char* format, ...) __attribute__((format(printf, 2, 3)));

    // Formatting and characters
    static TString Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
    static TString FormatV(const char* format, va_list args);
    static TString FromCodePoint(int codePoint);

    // Diagnostics for tests: the shared record and its capacity.
    const void* RecordForTest() const { return mRec; }
    int Capacity() const { return mRec ? mRec->capacity : 0; }

private:
    struct Record {
        char* data;
        std::atomic<int> refcount;  // the sound thread may copy strings too
        int capacity;
    };

    static Record* NewRecord(const char* text, int capacity);
    static Record* NewRecordN(const char* bytes, int n, int capacity);
    static void Release(Record* r) noexcept;
    void Unshare();

    Record* mRec = nullptr;
};

// UTF-8 helpers: EncodeUtf8Char writes 0 to 4 bytes and returns the count.
int EncodeUtf8Char(int codePoint, char* out);
int DecodeUtf8Char(const char* p);
// Byte-order comparison (the collation module of the original platform is
// not available here): -1, 0 or 1.
int Collate(const char* a, const char* b);
