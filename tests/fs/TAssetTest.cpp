/*
 * Exercises TAssetMap, TAssetManager and AssetCast with two fake asset kinds and a temporary asset
 * folder. A map resolves a name to a file, picks the kind registered for its extension, and uses
 * that kind's key function and loader. The maps hold the assets alive, while the manager finds
 * them by key, so two maps can share one load. The tests never hand the manager to a map, yet the
 * maps' assets appear in it. Kinds, file system and log are global state, which the fixture resets
 * around each test.
 */
#include <gtest/gtest.h>

#include "base/DebugLog.h"
#include "base/TPlatform.h"
#include "fs/FileIndex.h"
#include "fs/TAsset.h"
#include "support/VfsFixture.h"

namespace {

// Two small asset kinds standing in for textures and sounds.
class FakeTexture : public TAsset {
public:
    // The function's own address serves as the class's identifier, so no list of numbers has to be
    // kept in step.
    static TClassId ClassId() { return reinterpret_cast<TClassId>(&FakeTexture::ClassId); }
    const char* GetClassName() const override { return "FakeTexture"; }
    // Accepts its own identifier and then asks the base, so a cast to a parent class works too.
    bool IsKindOf(TClassId id) const override { return id == ClassId() || TAsset::IsKindOf(id); }
    void ReleaseDeviceObjects() override { ++released; }
    void RestoreDeviceObjects() override { ++restored; }
    TString source;
    int released = 0, restored = 0;
    // Counts loader calls over all instances, which is how a test sees whether an asset was shared
    // or loaded again. SetUp puts it back to 0.
    static inline int loads = 0;
};

class FakeSound : public TAsset {
public:
    static TClassId ClassId() { return reinterpret_cast<TClassId>(&FakeSound::ClassId); }
    bool IsKindOf(TClassId id) const override { return id == ClassId() || TAsset::IsKindOf(id); }
    TString source;
};

std::shared_ptr<TAsset> LoadTexture(const TString& name) {
    ++FakeTexture::loads;
    auto t = std::make_shared<FakeTexture>();
    // Keeps the name the loader was given, so a test can tell which file the map settled on.
    t->source = name;
    return t;
}

std::shared_ptr<TAsset> LoadSound(const TString& name) {
    auto s = std::make_shared<FakeSound>();
    s->source = name;
    return s;
}

// Builds the key from the file found, not from the name asked for: "images/bg" and "images/bg.png"
// both give "images/bg.png:tex" and share one texture.
TString TextureKey(const TString&, const TString& found, const TString& options) {
    return found + options + TString(":tex");
}

// Unlike the texture key, this one starts from the requested name and carries the options, so the
// same file in two groups has two keys.
TString SoundKey(const TString& requested, const TString&, const TString& options) {
    return MakeSoundAssetKey(requested, options);
}

class AssetTest : public ::testing::Test {
protected:
    void SetUp() override {
        ShutdownFileSystem();
        TPlatform::ClearConfig();
        // The registered kinds are static and outlive a test, so leftovers go before the three
        // kinds are added.
        TAssetMap::ClearKindsForTest();
        TAssetMap::RegisterKind("png", {&TextureKey, &LoadTexture});
        TAssetMap::RegisterKind("xml", {&TextureKey, &LoadTexture});
        TAssetMap::RegisterKind("ogg", {&SoundKey, &LoadSound});
        FakeTexture::loads = 0;
        TFileSystemSetup setup = vfstest::FolderSetup(tmp);
        setup.commonFolder = (tmp / "common").c_str();
        setup.desktopFolder = (tmp / "desk").c_str();
        // The files must exist before InitFileSystem, which indexes the assets. The ".txt" file
        // has no registered kind on purpose.
        tmp.Write("assets/images/bg.png", "png");
        tmp.Write("assets/images/anim.xml", "<sequence/>");
        tmp.Write("assets/images/anim.png", "png");
        tmp.Write("assets/sfx/click.ogg", "ogg");
        tmp.Write("assets/notes.txt", "text");
        InitFileSystem(setup);
        InitLog((tmp / "log").c_str());
    }
    void TearDown() override {
        // Runs before the members are destroyed, so the log and the file system let go of the
        // temporary folder while it is still there.
        InitLog(nullptr);
        ShutdownFileSystem();
        TAssetMap::ClearKindsForTest();
    }
    std::string Log() { return tmp.Read("log/logfile.txt"); }

    vfstest::TempFolder tmp;
    TAssetManager manager;
};

TEST_F(AssetTest, ExtensionProbingAndBackslashNames) {
    TAssetMap map;
    map.AddAsset("images/bg");
    ASSERT_TRUE(map.HasAsset("images/bg"));
    // A backslash in the looked-up name matches the entry added with a slash.
    auto tex = AssetCast<FakeTexture>(map.Lookup("images\\bg", nullptr));
    ASSERT_TRUE(tex);
    EXPECT_STREQ(tex->source.CStr(), "images/bg.png");

    // ".xml" is tried before ".png".
    map.AddAsset("images/anim");
    auto anim = AssetCast<FakeTexture>(map.Lookup("images/anim", nullptr));
    ASSERT_TRUE(anim);
    EXPECT_STREQ(anim->source.CStr(), "images/anim.xml");
}

TEST_F(AssetTest, TwoMapsShareOneLoadAndExpiryPurgesTheCache) {
    std::weak_ptr<TAsset> weak;
    {
        TAssetMap a, b;
        a.AddAsset("images/bg.png");
        b.AddAsset("images/bg");
        // The two names resolve to the same file and so to the same key: the second map takes the
        // texture the first one loaded.
        EXPECT_EQ(FakeTexture::loads, 1);
        EXPECT_EQ(a.Lookup("images/bg.png", nullptr), b.Lookup("images/bg", nullptr));
        weak = a.Lookup("images/bg.png", nullptr);
        manager.ReleaseAll();
        // The temporary from lock() keeps the asset alive until the end of the statement, and weak
        // itself adds no owner that would spoil the expiry check below.
        EXPECT_EQ(AssetCast<FakeTexture>(weak.lock().get())->released, 1);
        manager.RestoreAll();
        EXPECT_EQ(AssetCast<FakeTexture>(weak.lock().get())->restored, 1);
    }
    EXPECT_TRUE(weak.expired());
    // The asset died with the maps, but its entry stays counted until ReleaseAll walks the cache
    // and drops it.
    EXPECT_EQ(manager.GetCount(), 1);
    manager.ReleaseAll();
    EXPECT_EQ(manager.GetCount(), 0);
    TAssetMap c;
    c.AddAsset("images/bg");
    // With the old texture gone, the same key has to load afresh.
    EXPECT_EQ(FakeTexture::loads, 2);
}

TEST_F(AssetTest, MapKeyKeepsOptionsAndSoundKeyCarriesTheGroup) {
    TAssetMap map;
    map.AddAsset("sfx/click.ogg?group=7");
    EXPECT_TRUE(map.HasAsset("sfx/click.ogg?group=7"));
    // The map files an asset under the full name it was added with, options included, so the bare
    // name is a different entry.
    EXPECT_FALSE(map.HasAsset("sfx/click.ogg"));
    auto snd = AssetCast<FakeSound>(map.Lookup("sfx/click.ogg?group=7", nullptr));
    ASSERT_TRUE(snd);
    EXPECT_STREQ(snd->source.CStr(), "sfx/click.ogg?group=7");
    EXPECT_TRUE(manager.Find("sfx/click.ogg;0;7"));
    EXPECT_STREQ(MakeSoundAssetKey("a.ogg", "").CStr(), "a.ogg;0;0");
    // Only the group option reaches the key, wherever it stands in the options. Without one the
    // group is 0, as in the line above.
    EXPECT_STREQ(MakeSoundAssetKey("a.ogg", "?x=1&group=12").CStr(), "a.ogg;0;12");
}

TEST_F(AssetTest, TypedCastsAndFailuresLog) {
    TAssetMap map;
    map.AddAsset("sfx/click");
    // A sound is not a texture: empty, and no log line for that.
    EXPECT_FALSE(AssetCast<FakeTexture>(map.Lookup("sfx/click", nullptr)));
    EXPECT_TRUE(AssetCast<FakeSound>(map.Lookup("sfx/click", nullptr)));
    EXPECT_FALSE(AssetCast<FakeSound>(static_cast<TAsset*>(nullptr)));
    FakeSound unowned;  // not held by a shared pointer: the cast gives empty
    EXPECT_FALSE(AssetCast<FakeSound>(&unowned));

    // This file exists but has no kind to load it, which logs a different error from a name no
    // standard extension completes. The third argument in the last of these calls silences the
    // log.
    map.AddAsset("notes.txt");
    map.AddAsset("missing/thing");
    map.AddAsset("missing/quiet", nullptr, true);
    EXPECT_FALSE(map.HasAsset("notes.txt"));
    // The caller's format receives the name and the auto load state, here false because nothing
    // has switched it on yet.
    EXPECT_FALSE(map.Lookup("nothing", "Texture asset not found: %s (auto load set to %s)"));
    const std::string log = Log();
    EXPECT_NE(log.find("TAssetMap::AddAsset: Error loading notes.txt"), std::string::npos) << log;
    EXPECT_NE(log.find("TAssetMap::AddAsset: Failed to find asset missing/thing with any standard extension "
                       "(jpg/jp2/png/anm/xml/ogg/mesh)"),
              std::string::npos);
    EXPECT_EQ(log.find("missing/quiet"), std::string::npos);
    EXPECT_NE(log.find("Texture asset not found: nothing (auto load set to false)"), std::string::npos);

    // From here a lookup loads what was never added, so "images/bg" is found without an AddAsset
    // call.
    map.SetAutoLoad(true);
    EXPECT_TRUE(map.Lookup("images/bg", "Texture asset not found: %s (auto load set to %s)"));
}

}  // namespace
