#pragma once
// The Blowfish block cipher (16 rounds) with its key schedule. Blocks are
// 8 bytes read as two big-endian words, left word first.

#include <cstddef>
#include <cstdint>

class BlowfishState {
public:
    // Runs the key schedule over keyLength bytes (no key: the initial state
    // is still mixed by the schedule's encipherments).
    BlowfishState(const uint8_t* key, int keyLength);

    void EncryptBlock(uint32_t& left, uint32_t& right) const;
    void DecryptBlock(uint32_t& left, uint32_t& right) const;
    // Block by block in place (ECB); size must be a multiple of 8.
    void Encrypt(uint8_t* data, size_t size) const;
    void Decrypt(uint8_t* data, size_t size) const;

    // Length of the last output StringCipher handed out.
    int lastLength = 0;

private:
    uint32_t F(uint32_t x) const {
        return ((mS[0][x >> 24] + mS[1][(x >> 16) & 0xFF]) ^ mS[2][(x >> 8) & 0xFF]) + mS[3][x & 0xFF];
    }

    static const uint32_t kInitP[18];
    static const uint32_t kInitS[4][256];

    uint32_t mP[18];
    uint32_t mS[4][256];
};
