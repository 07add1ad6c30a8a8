/*
 * Checks how a machine id is built from a network adapter's address, and where that address is
 * read from. GetMachineId takes a callback that fills six bytes or answers false, so these tests
 * feed it fixed addresses or none. The adapter search is tried on a temporary folder holding one
 * subfolder per interface, and runs apart from the id code.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "base/MachineId.h"
#include "support/TempRoot.h"

namespace fs = std::filesystem;

namespace {

// The lambda owns a vector copy, so the source does not depend on the list's lifetime. It copies
// six bytes without checking, so pass at least six.
TAdapterSource Address(std::initializer_list<uint8_t> bytes) {
    return [mac = std::vector<uint8_t>(bytes)](uint8_t out[6]) {
        memcpy(out, mac.data(), 6);
        return true;
    };
}

TEST(MachineIdTest, DigestOfTheFirstAdapterAddress) {
    struct Case {
        std::initializer_list<uint8_t> mac;
        const char* id;
    };
    const Case cases[] = {
        {{0x00, 0x00, 0x00, 0x00, 0x00, 0x00}, "@B@C@D@E@F@G@H@I"},
        {{0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E}, "ZBQDWDQHSFBJQKMK"},
        {{0x52, 0x54, 0x00, 0x12, 0x34, 0x56}, "FBTERDFFBIDIFIFL"},
    };
    for (const Case& c : cases) {
        const TString id = GetMachineId(Address(c.mac));
        EXPECT_STREQ(id.CStr(), c.id);
        EXPECT_STREQ(GetMachineId(Address(c.mac)).CStr(), id.CStr()) << "stable from start to start";
    }
}

TEST(MachineIdTest, WithoutAnAdapterAFreshGuidStandsIn) {
    const TAdapterSource none = [](uint8_t*) { return false; };
    std::set<std::string> ids;
    for (int i = 0; i < 4; ++i) {
        const TString id = GetMachineId(none);
        ASSERT_EQ(id.Length(), 16);
        // The id is eight pairs. The first character of a pair has 32 possible values, the second
        // has 8 in a window that moves up one per pair: 0x42 to 0x49 for the first, 0x49 to 0x50
        // for the last. The all-zero address above shows the bare bases, "@B@C" and so on.
        for (int k = 0; k < 16; k += 2) {
            EXPECT_GE(id.CharAt(k), 0x40);
            EXPECT_LE(id.CharAt(k), 0x5F);
            EXPECT_GE(id.CharAt(k + 1), 0x42 + k / 2);
            EXPECT_LE(id.CharAt(k + 1), 0x42 + k / 2 + 7);
        }
        ids.insert(id.CStr());
    }
    EXPECT_EQ(ids.size(), 4u);
}

TEST(MachineIdTest, GuidsAreRandomVersionFour) {
    uint32_t a[4], b[4];
    CreateGuid(a);
    CreateGuid(b);
    EXPECT_NE(memcmp(a, b, sizeof a), 0);
    uint8_t bytes[16];
    // The words are viewed as bytes in memory order. On a little-endian machine byte 7 is the top
    // of the second word and holds the version nibble; the top two bits of byte 8 hold the
    // variant, binary 10.
    memcpy(bytes, a, 16);
    EXPECT_EQ(bytes[7] >> 4, 4);
    EXPECT_EQ(bytes[8] >> 6, 2);
}

class AdapterFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string made = testsupport::MakeTempFolder("qvr_net_");
        ASSERT_FALSE(made.empty());
        mRoot = made;
    }
    void TearDown() override { fs::remove_all(mRoot); }
    // An interface is a folder with type and address files; a device entry marks it as backed by
    // hardware.
    void Interface(const std::string& name, const std::string& type, const std::string& address, bool device) {
        const fs::path dir = mRoot / name;
        fs::create_directories(dir);
        std::ofstream(dir / "type") << type << "\n";
        std::ofstream(dir / "address") << address << "\n";
        if (device) fs::create_directory(dir / "device");
    }
    std::string First() {
        uint8_t mac[6];
        if (!ReadFirstAdapterAddress(mRoot.c_str(), mac)) return "none";
        char text[18];
        snprintf(text, sizeof text, "%02x:%02x:%02x:%02x:%02x:%02x", mac[0], mac[1], mac[2], mac[3], mac[4], mac[5]);
        return text;
    }
    fs::path mRoot;
};

TEST_F(AdapterFolderTest, PrefersDeviceBackedAdaptersInNameOrder) {
    EXPECT_EQ(First(), "none");
    Interface("lo", "772", "00:00:00:00:00:00", false);
    EXPECT_EQ(First(), "none") << "loopback is skipped";
    Interface("tun0", "65534", "", false);
    Interface("sit0", "776", "00:00:00:00", false);
    Interface("gre0", "778", "00:00:00:00:00:00", false);
    EXPECT_EQ(First(), "none") << "interfaces without a hardware address are skipped";
    Interface("docker0", "1", "02:42:ac:11:00:01", false);
    EXPECT_EQ(First(), "02:42:ac:11:00:01") << "a virtual adapter when nothing else exists";
    // docker0 sorts before both new names, so a device entry must outrank name order. wlp2s0 is
    // created first, so creation order does not decide either.
    Interface("wlp2s0", "1", "a4:c3:f0:00:00:02", true);
    Interface("enp0s3", "1", "08:00:27:aa:bb:cc", true);
    EXPECT_EQ(First(), "08:00:27:aa:bb:cc");
    // eth9 sorts after enp0s3, so its malformed address leaves the choice unchanged.
    Interface("eth9", "1", "garbage", true);
    EXPECT_EQ(First(), "08:00:27:aa:bb:cc");
}

TEST_F(AdapterFolderTest, MissingFolderReadsNothing) {
    uint8_t mac[6];
    EXPECT_FALSE(ReadFirstAdapterAddress((mRoot / "absent").c_str(), mac));
}

}  // namespace
