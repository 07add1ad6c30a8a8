/*
 * Implements the Blowfish key schedule and the block transforms built on it. The constructor mixes
 * the key into the initial tables and then replaces them with the cipher's own output; after that
 * encryption and decryption only read them. The buffer functions convert each 8-byte block to two
 * words, transform it and store it back in place.
 */
#include "fs/Blowfish.h"

#include <cstring>

namespace {

uint32_t LoadBE(const uint8_t* p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

void StoreBE(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v >> 24);
    p[1] = static_cast<uint8_t>(v >> 16);
    p[2] = static_cast<uint8_t>(v >> 8);
    p[3] = static_cast<uint8_t>(v);
}

}  // namespace

BlowfishState::BlowfishState(const uint8_t* key, int keyLength) {
    memcpy(mP, kInitP, sizeof mP);
    memcpy(mS, kInitS, sizeof mS);
    if (key && keyLength > 0) {
        // The key repeats as often as needed to fill 18 words: a 3-byte key ABC gives ABCA, BCAB
        // and so on.
        int j = 0;
        for (uint32_t& p : mP) {
            uint32_t word = 0;
            for (int k = 0; k < 4; ++k) {
                word = (word << 8) | key[j];
                if (++j >= keyLength) j = 0;
            }
            p ^= word;
        }
    }
    // The pair carries over from one encipherment to the next and on into the S-boxes, and each
    // call already uses the entries replaced so far. Changing this order would give different
    // tables.
    uint32_t l = 0, r = 0;
    for (int i = 0; i < 18; i += 2) {
        EncryptBlock(l, r);
        mP[i] = l;
        mP[i + 1] = r;
    }
    for (auto& box : mS) {
        for (int i = 0; i < 256; i += 2) {
            EncryptBlock(l, r);
            box[i] = l;
            box[i + 1] = r;
        }
    }
}

void BlowfishState::EncryptBlock(uint32_t& left, uint32_t& right) const {
    uint32_t l = left, r = right;
    for (int i = 0; i < 16; i += 2) {
        l ^= mP[i];
        r ^= F(l);
        r ^= mP[i + 1];
        l ^= F(r);
    }
    left = r ^ mP[17];
    right = l ^ mP[16];
}

// The same rounds with mP taken from 17 down to 0, which undoes EncryptBlock.
void BlowfishState::DecryptBlock(uint32_t& left, uint32_t& right) const {
    uint32_t l = left, r = right;
    for (int i = 17; i > 1; i -= 2) {
        l ^= mP[i];
        r ^= F(l);
        r ^= mP[i - 1];
        l ^= F(r);
    }
    left = r ^ mP[0];
    right = l ^ mP[1];
}

void BlowfishState::Encrypt(uint8_t* data, size_t size) const {
    for (size_t i = 0; i + 8 <= size; i += 8) {
        uint32_t l = LoadBE(data + i), r = LoadBE(data + i + 4);
        EncryptBlock(l, r);
        StoreBE(data + i, l);
        StoreBE(data + i + 4, r);
    }
}

void BlowfishState::Decrypt(uint8_t* data, size_t size) const {
    for (size_t i = 0; i + 8 <= size; i += 8) {
        uint32_t l = LoadBE(data + i), r = LoadBE(data + i + 4);
        DecryptBlock(l, r);
        StoreBE(data + i, l);
        StoreBE(data + i + 4, r);
    }
}
