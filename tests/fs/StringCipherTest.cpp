/*
 * Checks StringCipher from the key text it derives to the bytes and text it gives back, using
 * Blowfish and Base64 directly as a reference. Encrypt and Decrypt share one protocol: a null or
 * too small destination makes them return the size needed, and a call that fits returns 0, with
 * GetLastLength telling how much was written. EncryptRaw and DecryptRaw wrap that query and call
 * pair for the raw form. The last argument of both calls chooses between Base64 text and raw
 * bytes.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "fs/Base64.h"
#include "fs/Blowfish.h"
#include "fs/StringCipher.h"

namespace {

// Twelve characters, of which the cipher uses the first nine: the final three give way to the
// tail.
constexpr char kGameKey[] = "wjqkvmzrKPTF";

std::vector<uint8_t> Bytes(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

// Raw encipherment of `plain` through the cipher's size-query protocol.
std::vector<uint8_t> EncryptRaw(StringCipher& c, const std::vector<uint8_t>& plain) {
    const int need = c.Encrypt(plain.data(), static_cast<int>(plain.size()), nullptr, 0, false);
    std::vector<uint8_t> out(static_cast<size_t>(need));
    // Success is 0 and not a length, so the byte count has to come from GetLastLength.
    EXPECT_EQ(c.Encrypt(plain.data(), static_cast<int>(plain.size()), out.data(), need, false), 0);
    EXPECT_EQ(c.GetLastLength(), need);
    return out;
}

std::vector<uint8_t> DecryptRaw(StringCipher& c, const std::vector<uint8_t>& data) {
    const int need = c.Decrypt(data.data(), static_cast<int>(data.size()), nullptr, 0, false);
    std::vector<uint8_t> out(static_cast<size_t>(need));
    // A need of 0 stands both for an empty text and for data that does not decipher. There is
    // nothing to fetch then, and the length checked below must be 0 as well.
    if (need > 0) {
        EXPECT_EQ(c.Decrypt(data.data(), static_cast<int>(data.size()), out.data(), need, false), 0);
    }
    EXPECT_EQ(c.GetLastLength(), need);
    return out;
}

TEST(StringCipherTest, KeyTextIsFilledCutAndGetsTheFixedTail) {
    const std::string tail = StringCipher::kBuiltInKeyTail;
    ASSERT_EQ(tail.size(), 3u);
    struct Case {
        const char* key;
        std::string used;
    };
    // Nine characters come from the key, filled up with "A" when it is shorter: "abc" gains six of
    // them. The three of the tail then make twelve, which is four whole Base64 groups.
    const Case cases[] = {
        {"", "AAAAAAAAA" + tail},
        {"abc", "abcAAAAAA" + tail},
        {kGameKey, "wjqkvmzrK" + tail},
        {"ABCDEFGHIJKLM", "ABCDEFGHI" + tail},  // 13 characters: cut back to 12
    };
    for (const Case& c : cases) {
        StringCipher cipher(c.key);
        EXPECT_STREQ(cipher.GetEffectiveKeyTextForTest().CStr(), c.used.c_str()) << '"' << c.key << '"';
    }
    EXPECT_STREQ(StringCipher(kGameKey, "xy9").GetEffectiveKeyTextForTest().CStr(), "wjqkvmzrKxy9");
    // A custom tail counts only when it is exactly three characters of the Base64 alphabet. These
    // are empty, too short, hold a "!" and are too long, so the built-in tail stays.
    for (const char* bad : {"", "xy", "x!9", "wxyz"})
        EXPECT_STREQ(StringCipher(kGameKey, bad).GetEffectiveKeyTextForTest().CStr(), ("wjqkvmzrK" + tail).c_str())
            << "tail \"" << bad << '"';
}

TEST(StringCipherTest, KeysTheBlockCipherWithTheNineDecodedBytes) {
    StringCipher cipher(kGameKey);
    const TString keyText = cipher.GetEffectiveKeyTextForTest();
    std::vector<uint8_t> key;
    ASSERT_TRUE(Base64Decode(keyText.CStr(), keyText.Length(), &key));
    // Twelve Base64 characters of 6 bits make 72 bits, hence nine key bytes.
    ASSERT_EQ(key.size(), 9u);
    const BlowfishState bf(key.data(), 9);
    std::vector<uint8_t> block = Bytes("1234567");
    block.push_back(1);  // one byte of padding
    bf.Encrypt(block.data(), 8);
    EXPECT_EQ(EncryptRaw(cipher, Bytes("1234567")), block);

    // Characters outside the alphabet cannot come from a Base64 key; they
    // count as "A" instead of leaving the key short.
    StringCipher odd("wjq-vm!rKPTF"), plain("wjqAvmArKPTF");
    // The first key has "-" and "!" where the second has "A", at the fourth and seventh
    // characters. Both lie within the nine that are used, so equal output proves the substitution.
    EXPECT_EQ(EncryptRaw(odd, Bytes("abc")), EncryptRaw(plain, Bytes("abc")));
}

TEST(StringCipherTest, OutputIsFrozenForStoredFiles) {
    // Files written by earlier builds must stay readable: this pins the key
    // tail, the key derivation, the padding and the byte order (the value was
    // checked against an independent Blowfish implementation).
    StringCipher cipher(kGameKey);
    char out[64];
    // Ten bytes take six of padding to reach 16, which gives 24 Base64 characters and a
    // terminating zero.
    ASSERT_EQ(cipher.Encrypt("hello, spa", 10, out, sizeof out, true), 0);
    EXPECT_STREQ(out, "mr7E2pENE0AuVj6Hedcm2g==");
    EXPECT_STREQ(cipher.DecryptString("mr7E2pENE0AuVj6Hedcm2g==").CStr(), "hello, spa");
}

TEST(StringCipherTest, PaddingAlwaysAddsOneToEightBytes) {
    StringCipher cipher(kGameKey);
    // Padding fills up to the next multiple of 8, and a text already on one gets a whole extra
    // block: 8 becomes 16. The Base64 size counts the terminating zero, so 16 bytes need 24 + 1 =
    // 25.
    const struct {
        int plain, enciphered, base64;
    } cases[] = {{0, 8, 13}, {1, 8, 13}, {5, 8, 13}, {7, 8, 13}, {8, 16, 25}, {9, 16, 25}, {16, 24, 33}};
    for (const auto& c : cases) {
        std::vector<uint8_t> plain(static_cast<size_t>(c.plain));
        for (int i = 0; i < c.plain; ++i) plain[static_cast<size_t>(i)] = static_cast<uint8_t>(i * 37 + 1);
        const std::vector<uint8_t> enc = EncryptRaw(cipher, plain);
        EXPECT_EQ(static_cast<int>(enc.size()), c.enciphered) << c.plain;
        EXPECT_EQ(DecryptRaw(cipher, enc), plain) << c.plain;
        EXPECT_EQ(cipher.Encrypt(plain.data(), c.plain, nullptr, 0, true), c.base64) << c.plain;
    }
}

TEST(StringCipherTest, DestinationTooSmallWritesNothingAndAsksForTheSize) {
    StringCipher cipher(kGameKey);
    const std::string plain = "eight by";  // 16 enciphered bytes, 24 Base64 characters
    char out[40];
    memset(out, '#', sizeof out);
    EXPECT_EQ(cipher.Encrypt(plain.data(), 8, out, 24, true), 25) << "room for the terminating zero";
    EXPECT_EQ(cipher.Encrypt(plain.data(), 8, out, 15, false), 16);
    // Both refused calls must leave the buffer untouched, not partly filled.
    EXPECT_EQ(std::string(out, sizeof out), std::string(sizeof out, '#'));
    EXPECT_EQ(cipher.GetLastLength(), 0);

    ASSERT_EQ(cipher.Encrypt(plain.data(), 8, out, 25, true), 0);
    // For Base64 output the length includes the terminating zero, one more than strlen reports.
    EXPECT_EQ(cipher.GetLastLength(), 25);
    EXPECT_EQ(strlen(out), 24u);
    EXPECT_EQ(out[25], '#');

    char back[16];
    memset(back, '#', sizeof back);
    // The size asked for is that of the text without its padding, 8, although 16 bytes are
    // deciphered.
    EXPECT_EQ(cipher.Decrypt(out, 24, back, 7, true), 8);
    EXPECT_EQ(back[0], '#');
    // Exactly 8 bytes are enough because no terminating zero is added to deciphered data. The
    // comparison below therefore passes the length itself.
    EXPECT_EQ(cipher.Decrypt(out, 24, back, 8, true), 0);
    EXPECT_EQ(cipher.GetLastLength(), 8);
    EXPECT_EQ(std::string(back, 8), plain);
}

TEST(StringCipherTest, BadPaddingOrTextDeciphersToNothing) {
    StringCipher cipher(kGameKey);
    const TString keyText = cipher.GetEffectiveKeyTextForTest();
    std::vector<uint8_t> key;
    ASSERT_TRUE(Base64Decode(keyText.CStr(), keyText.Length(), &key));
    // Enciphering by hand with the cipher's own key lets the test choose the final plain byte,
    // which Encrypt would always set to a valid padding count.
    const BlowfishState bf(key.data(), 9);
    struct Case {
        uint8_t last;
        int kept;  // -1: nothing
    };
    // Only the last byte is looked at: a count past the block is fine as long
    // as it stays within the data.
    const Case cases[] = {{200, -1}, {0x80, -1}, {17, -1}, {16, -1}, {9, 7}, {1, 15}};
    for (const Case& c : cases) {
        std::vector<uint8_t> data(16, 0x55);
        data[15] = c.last;
        bf.Encrypt(data.data(), 16);
        char out[16];
        // The return value is 0 for good and bad padding alike, so only GetLastLength tells them
        // apart.
        EXPECT_EQ(cipher.Decrypt(data.data(), 16, out, sizeof out, false), 0) << int(c.last);
        EXPECT_EQ(cipher.GetLastLength(), c.kept < 0 ? 0 : c.kept) << int(c.last);
    }

    for (const char* text : {"", "!!!!", "AAAA AAAAAAA", "AAAAAAAAAAA="}) {
        EXPECT_EQ(cipher.Decrypt(text, static_cast<int>(strlen(text)), nullptr, 0, true), 0) << text;
        EXPECT_STREQ(cipher.DecryptString(text).CStr(), "") << text;
    }
    EXPECT_EQ(cipher.Decrypt(nullptr, 8, nullptr, 0, false), 0);
}

TEST(StringCipherTest, DecryptStringStopsAtTheFirstZeroAndWorksInPlace) {
    StringCipher cipher(kGameKey);
    const char plain[] = "name\0hidden";
    char text[64];
    // The size is taken from the array, as strlen would stop at the inner zero and leave "hidden"
    // out of the enciphered data.
    ASSERT_EQ(cipher.Encrypt(plain, sizeof plain - 1, text, sizeof text, true), 0);
    EXPECT_STREQ(cipher.DecryptString(text).CStr(), "name");

    std::vector<uint8_t> data = EncryptRaw(cipher, Bytes("in place!"));
    ASSERT_EQ(cipher.Decrypt(data.data(), static_cast<int>(data.size()), data.data(), static_cast<int>(data.size()),
                             false),
              0);
    // The buffer keeps its 16 bytes after deciphering, and only the first nine are the text.
    EXPECT_EQ(std::string(data.begin(), data.begin() + cipher.GetLastLength()), "in place!");

    // Another key reads nothing sensible.
    StringCipher other("zzzzzzzzzzzz");
    EXPECT_STRNE(other.DecryptString(text).CStr(), "name");
}

}  // namespace
