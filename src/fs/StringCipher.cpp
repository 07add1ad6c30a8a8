/*
 * Turns a key text into nine key bytes and uses them for a Blowfish engine that enciphers and
 * deciphers padded buffers. The constructor settles the key once; Encrypt and Decrypt then share
 * the engine, which also holds the length GetLastLength reports. Both work on a copy of the source
 * and can be called without dest to learn the size, then again with a buffer, as DecryptString
 * does.
 */
#include "fs/StringCipher.h"

#include <cstring>
#include <vector>

#include "base/DebugLog.h"
#include "fs/Base64.h"
#include "fs/Blowfish.h"

namespace {

constexpr int kKeyTextLength = 12;
// Twelve characters of 6 bits make 72 bits, which is 9 bytes.
constexpr int kKeyBytes = 9;

bool IsBase64Char(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

int Base64Value(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return 0;
}

// Key text with its fixed tail; characters outside the alphabet count as "A".
TString DeriveKeyText(const TString& keyText, const TString& keyTail) {
    TString text = keyText;
    // "abc" becomes "abcAAAAAAAAA"; with the tail "xyz" the last three give way and the result is
    // "abcAAAAAAxyz".
    if (text.Length() != kKeyTextLength) text = (text + "AAAAAAAAAAAA").Substr(0, kKeyTextLength);
    TString tail = keyTail;
    if (tail.Length() != 3 || !IsBase64Char(tail.CharAt(0)) || !IsBase64Char(tail.CharAt(1)) ||
        !IsBase64Char(tail.CharAt(2))) {
        DebugLog("ERROR: The cipher key tail is not three Base64 characters; using the built-in one.");
        tail = StringCipher::kBuiltInKeyTail;
    }
    text = text.Substr(0, kKeyTextLength - 3) + tail;
    bool clean = true;
    for (int i = 0; i < kKeyTextLength; ++i) clean = clean && IsBase64Char(text.CharAt(i));
    if (!clean) DebugLog("ERROR: The encryption key has characters outside Base64; they count as 'A'.");
    return text;
}

void KeyBytes(const TString& text, uint8_t (&key)[kKeyBytes]) {
    for (int g = 0; g < 3; ++g) {
        uint32_t bits = 0;
        for (int k = 0; k < 4; ++k) bits = (bits << 6) | static_cast<uint32_t>(Base64Value(text.CharAt(4 * g + k)));
        // "BAAA" gives the bits 0x040000 and so the bytes 4, 0, 0.
        key[3 * g] = static_cast<uint8_t>(bits >> 16);
        key[3 * g + 1] = static_cast<uint8_t>(bits >> 8);
        key[3 * g + 2] = static_cast<uint8_t>(bits);
    }
}

}  // namespace

StringCipher::StringCipher(const TString& keyText, const TString& keyTail)
    : mKeyText(DeriveKeyText(keyText, keyTail)) {
    uint8_t key[kKeyBytes];
    KeyBytes(mKeyText, key);
    mEngine = std::make_unique<BlowfishState>(key, kKeyBytes);
}

// Defined here, where BlowfishState is a complete type, as the unique_ptr needs to delete it.
StringCipher::~StringCipher() = default;

int StringCipher::GetLastLength() const { return mEngine->lastLength; }

int StringCipher::Encrypt(const void* source, int length, void* dest, int capacity, bool base64) {
    if (!source || length < 0) length = 0;
    // A length of 5 gets 3 pad bytes and a length of 8 gets 8, so the last byte always holds a
    // count that Decrypt can read.
    const int pad = 8 - length % 8;
    const int padded = length + pad;
    std::vector<uint8_t> buf(static_cast<size_t>(padded));
    if (length > 0) memcpy(buf.data(), source, static_cast<size_t>(length));
    memset(buf.data() + length, pad, static_cast<size_t>(pad));
    mEngine->Encrypt(buf.data(), buf.size());

    const int needed = base64 ? Base64Length(padded) + 1 : padded;
    // A call that only asks for the size leaves the last length as it was.
    if (!dest || capacity < needed) return needed;
    if (base64) {
        char* out = static_cast<char*>(dest);
        Base64Encode(buf.data(), padded, out);
        out[needed - 1] = '\0';
    } else {
        memcpy(dest, buf.data(), static_cast<size_t>(padded));
    }
    mEngine->lastLength = needed;
    return 0;
}

int StringCipher::Decrypt(const void* source, int length, void* dest, int capacity, bool base64) {
    if (!source || length < 0) length = 0;
    std::vector<uint8_t> buf;
    if (base64) {
        Base64Decode(static_cast<const char*>(source), length, &buf);  // empty when invalid
    } else {
        const auto* bytes = static_cast<const uint8_t*>(source);
        buf.assign(bytes, bytes + length);
    }
    int result = 0;
    if (!buf.empty()) {
        // The engine works on whole 8-byte blocks, so 13 bytes are filled up with zeros to 16.
        buf.resize((buf.size() + 7) / 8 * 8, 0);
        mEngine->Decrypt(buf.data(), buf.size());
        const int n = static_cast<int>(buf.size());
        // Read as signed, so bytes from 128 up turn negative and are refused like a count beyond
        // the data; 16 bytes ending in 3 give 13.
        const int pad = static_cast<int8_t>(buf.back());
        result = (pad < 0 || pad > n) ? 0 : n - pad;
    }
    // An empty payload and invalid input both end here, with the same answer.
    if (result == 0) {
        mEngine->lastLength = 0;
        return 0;
    }
    if (!dest || capacity < result) return result;
    memmove(dest, buf.data(), static_cast<size_t>(result));
    mEngine->lastLength = result;
    return 0;
}

TString StringCipher::DecryptString(const TString& text) {
    const int size = Decrypt(text.CStr(), text.Length(), nullptr, 0, true);
    if (size <= 0) return TString();
    std::vector<char> buf(static_cast<size_t>(size));
    if (Decrypt(text.CStr(), text.Length(), buf.data(), size, true) != 0) return TString();
    const void* zero = memchr(buf.data(), 0, buf.size());
    const int n = zero ? static_cast<int>(static_cast<const char*>(zero) - buf.data()) : size;
    return TString(buf.data(), n);
}
