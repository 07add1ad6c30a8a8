#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fs/Base64.h"

namespace {

std::string Decode(const std::string& text, bool* ok = nullptr) {
    std::vector<uint8_t> out{1, 2, 3};
    const bool valid = Base64Decode(text.data(), static_cast<int>(text.size()), &out);
    if (ok) *ok = valid;
    return std::string(out.begin(), out.end());
}

TEST(Base64Test, PublishedVectorsBothWays) {
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},         {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
    };
    for (const auto& [plain, text] : cases) {
        const auto* bytes = reinterpret_cast<const uint8_t*>(plain.data());
        EXPECT_EQ(Base64Length(static_cast<int>(plain.size())), static_cast<int>(text.size()));
        EXPECT_STREQ(Base64Encode(bytes, static_cast<int>(plain.size())).CStr(), text.c_str());
        bool ok = false;
        EXPECT_EQ(Decode(text, &ok), plain);
        EXPECT_TRUE(ok);
    }
    std::vector<uint8_t> all;
    for (int i = 0; i < 256; ++i) all.push_back(static_cast<uint8_t>(255 - i));
    const TString text = Base64Encode(all.data(), 256);
    std::vector<uint8_t> back;
    ASSERT_TRUE(Base64Decode(text.CStr(), text.Length(), &back));
    EXPECT_EQ(back, all);
}

TEST(Base64Test, IncompleteTextCountsAsPadded) {
    EXPECT_EQ(Decode("Zm9vYg"), "foob");
    EXPECT_EQ(Decode("Zm9vYmE"), "fooba");
    EXPECT_EQ(Decode("Zm9vY"), std::string("foo") + char(0x60)) << "one character gives one byte";
}

TEST(Base64Test, AnyInvalidCharacterGivesNothing) {
    const char* invalid[] = {"Zm9v!", "Zm9v\n", "Zm 9v", "Zm=v", "=m9v", "Zg==Zm9v", "Zg=a", "Zm9v\x80Zg=="};
    for (const char* text : invalid) {
        bool ok = true;
        EXPECT_EQ(Decode(text), "") << text;
        Decode(text, &ok);
        EXPECT_FALSE(ok) << text;
    }
    bool ok = true;
    EXPECT_EQ(Decode(std::string("Zm\0v", 4), &ok), "");
    EXPECT_FALSE(ok) << "an embedded zero byte";
}

}  // namespace
