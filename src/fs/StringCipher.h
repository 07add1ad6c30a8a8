#pragma once
// Enciphers and deciphers small payloads (the preferences file) with Blowfish
// in ECB mode under a key derived from a 12-character key text. This hides
// data from casual reading; it is not protection against a determined reader.

#include <memory>

#include "base/TString.h"

class BlowfishState;

class StringCipher {
public:
    // The engine's fixed last three key characters. Files written with one
    // value cannot be read with another, so it never changes; the preferences
    // store may take it from a setting that defaults to this value.
    static constexpr const char kBuiltInKeyTail[] = "Vq5";

    // Key text: 12 characters read as Base64 (9 key bytes). A text of another
    // length is filled up with "A"s and cut to 12; its last three characters
    // are always replaced by keyTail (three Base64 characters; anything else
    // falls back to the built-in tail).
    explicit StringCipher(const TString& keyText, const TString& keyTail = TString(kBuiltInKeyTail));
    ~StringCipher();
    StringCipher(const StringCipher&) = delete;
    StringCipher& operator=(const StringCipher&) = delete;

    // Pads (1 to 8 bytes of the pad count) and enciphers. Returns 0 after
    // writing to dest; otherwise (no dest or too small) the size dest needs.
    // With base64 the output is Base64 text plus a terminating zero.
    int Encrypt(const void* source, int length, void* dest, int capacity, bool base64);
    // Deciphers (after Base64 decoding when base64) and strips the padding.
    // Returns 0 after writing to dest, or the size dest needs. Invalid input
    // deciphers to nothing: 0 with GetLastLength() == 0. dest may be source.
    int Decrypt(const void* source, int length, void* dest, int capacity, bool base64);
    // Bytes written by the last call that returned 0 (Base64 output counts
    // its terminating zero).
    int GetLastLength() const;
    // Deciphers Base64 text into text, up to its first zero byte.
    TString DecryptString(const TString& text);

    // The 12-character key text actually used (for tests; never log it).
    const TString& GetEffectiveKeyTextForTest() const { return mKeyText; }

private:
    TString mKeyText;
    std::unique_ptr<BlowfishState> mEngine;
};
