#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "fs/Blowfish.h"

namespace {

std::vector<uint8_t> Hex(const std::string& h) {
    std::vector<uint8_t> out;
    for (size_t i = 0; i + 1 < h.size(); i += 2) out.push_back(static_cast<uint8_t>(std::stoul(h.substr(i, 2), nullptr, 16)));
    return out;
}

std::string ToHex(const std::vector<uint8_t>& v) {
    static const char* d = "0123456789ABCDEF";
    std::string s;
    for (uint8_t b : v) {
        s += d[b >> 4];
        s += d[b & 15];
    }
    return s;
}

struct Vector {
    const char* key;
    const char* plain;
    const char* cipher;
};

void CheckVector(const Vector& v) {
    SCOPED_TRACE(std::string("key ") + v.key + " plain " + v.plain);
    const std::vector<uint8_t> key = Hex(v.key);
    const BlowfishState bf(key.data(), static_cast<int>(key.size()));
    std::vector<uint8_t> block = Hex(v.plain);
    bf.Encrypt(block.data(), block.size());
    EXPECT_EQ(ToHex(block), v.cipher);
    bf.Decrypt(block.data(), block.size());
    EXPECT_EQ(ToHex(block), v.plain);
}

TEST(BlowfishTest, PublishedEightByteKeyVectors) {
    const Vector vectors[] = {
        {"0000000000000000", "0000000000000000", "4EF997456198DD78"},
        {"FFFFFFFFFFFFFFFF", "FFFFFFFFFFFFFFFF", "51866FD5B85ECB8A"},
        {"3000000000000000", "1000000000000001", "7D856F9A613063F2"},
        {"1111111111111111", "1111111111111111", "2466DD878B963C9D"},
        {"0123456789ABCDEF", "1111111111111111", "61F9C3802281B096"},
        {"1111111111111111", "0123456789ABCDEF", "7D0CC630AFDA1EC7"},
        {"FEDCBA9876543210", "0123456789ABCDEF", "0ACEAB0FC6A0A28D"},
        {"7CA110454A1A6E57", "01A1D6D039776742", "59C68245EB05282B"},
        {"0131D9619DC1376E", "5CD54CA83DEF57DA", "B1B8CC0B250F09A0"},
    };
    for (const Vector& v : vectors) CheckVector(v);
}

TEST(BlowfishTest, PublishedVariableKeyLengthVectors) {
    // The key is the first n bytes of one long key; the 9-byte case is the
    // length the string cipher uses.
    const std::string longKey = "F0E1D2C3B4A5968778695A4B3C2D1E0F0011223344556677";
    const char* expected[] = {"F9AD597C49DB005E", "E91D21C1D961A6D6", "E9C2B70A1BC65CF3", "BE1E639408640F05",
                              "B39E44481BDB1E6E", "9457AA83B1928C0D", "8BB77032F960629D", "E87A244E2CC85E82",
                              "15750E7A4F4EC577", "122BA70B3AB64AE0", "3A833C9AFFC537F6", "9409DA87A90F6BF2",
                              "884F80625060B8B4", "1F85031C19E11968", "79D9373A714CA34F", "93142887EE3BE15C",
                              "03429E838CE2D14B", "A4299E27469FF67B", "AFD5AED1C1BC96A8", "10851C0E3858DA9F",
                              "E6F51ED79B9DB21F", "64A6E14AFD36B46F", "80C7D7D45A5479AD", "05044B62FA52D080"};
    for (size_t n = 1; n <= 24; ++n) {
        const std::string key = longKey.substr(0, 2 * n);
        CheckVector({key.c_str(), "FEDCBA9876543210", expected[n - 1]});
    }
}

TEST(BlowfishTest, BlocksAreIndependentAndBigEndian) {
    const std::vector<uint8_t> key = Hex("0123456789ABCDEF");
    const BlowfishState bf(key.data(), 8);
    std::vector<uint8_t> data = Hex("11111111111111110000000000000000111111111111111100");
    bf.Encrypt(data.data(), data.size());  // the trailing partial block is left alone
    EXPECT_EQ(ToHex(data), "61F9C3802281B096" + ToHex(std::vector<uint8_t>(data.begin() + 8, data.begin() + 16)) +
                               "61F9C3802281B096" + "00");
    uint32_t l = 0x11111111, r = 0x11111111;
    bf.EncryptBlock(l, r);
    EXPECT_EQ(l, 0x61F9C380u);
    EXPECT_EQ(r, 0x2281B096u);
}

}  // namespace
