/*
 * Follows pictures from their files to locked pixels: asset keys and sharing, alpha, padded sizes,
 * saving, copying, device loss and the log lines of failures. The fixture writes PNG files to a
 * temporary folder, opens the file system on it and installs a texture data factory that counts
 * broken restores. Textures then come from TTexture::Get or an asset map, and their pixels, read
 * between Lock and Unlock, are compared with the formula that drew them. The fixture's asset
 * manager finds textures by key and drives release and restore. A last test, outside the fixture,
 * loads the demo assets with a manager of its own.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "base/DebugLog.h"
#include "base/TMath.h"
#include "base/TPlatform.h"
#include "fs/FileIndex.h"
#include "graphics/TMemoryTextureData.h"
#include "graphics/TModel.h"
#include "graphics/TTexture.h"
#include "graphics/TTextureData.h"
#include "support/AssetOverlay.h"
#include "support/EncodedPng.h"
#include "support/ImageTestUtil.h"
#include "support/LogCapture.h"
#include "support/VfsFixture.h"

namespace {

// Builds an RGB picture, three samples per pixel and no alpha. Red is the pixel's index in row
// order cut to eight bits, so it repeats after 256 pixels.
std::string OpaquePngBytes(int w, int h) {
    imgtest::PngSpec s;
    s.width = w;
    s.height = h;
    s.colorType = 2;
    for (int i = 0; i < w * h; ++i) s.samples.insert(s.samples.end(), {uint8_t(i), 0x40, 0x80});
    auto b = imgtest::MakePng(s);
    return std::string(b.begin(), b.end());
}

// The column goes into the red byte and the row into the green one, so a misplaced pixel tells
// where it came from: Pattern(7, 3) is 0x80070321. Coordinates must stay below 256 to keep the
// bytes apart.
uint32_t Pattern(int x, int y) { return 0x80000000u | (uint32_t(x) << 16) | (uint32_t(y) << 8) | 0x21u; }

// Counts restore failures that the device would be told about.
class CountingData : public TMemoryTextureData {
public:
    // Static because the factory makes a new data object each time while the tests want one total;
    // SetUp sets it back to zero.
    static inline int broken = 0;

protected:
    void ReportBroken() override { ++broken; }
};

class TextureTest : public ::testing::Test {
protected:
    void SetUp() override {
        // An earlier test may have left a file system, config values or asset kinds behind, so
        // these are dropped before the kinds are registered anew.
        ShutdownFileSystem();
        TPlatform::ClearConfig();
        TAssetMap::ClearKindsForTest();
        TTexture::RegisterAssetKinds();
        TModel::RegisterAssetKind();
        CountingData::broken = 0;
        // Has to be in place before the first texture is made, or that texture's failures would
        // not be counted.
        SetTextureDataFactory([] { return std::make_unique<CountingData>(); });
        // These exist before InitFileSystem opens the folder; tests that add asset files later
        // call ScanAssetFolder for them.
        tmp.Write("assets/img/pattern.png", EncodedPng(20, 10, Pattern));
        tmp.Write("assets/img/opaque.png", OpaquePngBytes(4, 4));
        tmp.Write("assets/img/gone.png", EncodedPng(2, 2, Pattern));
        InitFileSystem(vfstest::FolderSetup(tmp));
        InitLog((tmp / "log").c_str());
    }
    void TearDown() override {
        InitLog(nullptr);
        ShutdownFileSystem();
        SetTextureDataFactory(nullptr);
        TAssetMap::ClearKindsForTest();
        TPlatform::ClearConfig();
    }
    std::string Log() { return tmp.Read("log/logfile.txt"); }

    vfstest::TempFolder tmp;
    TAssetManager manager;
};

TEST_F(TextureTest, AssetKeys) {
    // Options come in the fixed order a, m, s before the closing tex, and backslashes turn into
    // slashes. The masked keys below keep a backslash as given.
    EXPECT_STREQ(TTexture::MakeAssetKey("a\\b\\c.png", false, false, false).CStr(), "a/b/c.png:tex");
    EXPECT_STREQ(TTexture::MakeAssetKey("c.png", true, true, true).CStr(), "c.png:a:m:s:tex");
    EXPECT_STREQ(TTexture::MakeAssetKey("c.png", false, true, false).CStr(), "c.png:m:tex");
    EXPECT_STREQ(TTexture::MakeMaskedAssetKey("a\\c.jpg", "m.png", true).CStr(), "a\\c.jpg:m.png:m:tex");
    EXPECT_STREQ(TTexture::MakeMaskedAssetKey("c.jpg", "m.png", false).CStr(), "c.jpg:m.png:tex");
}

TEST_F(TextureTest, SharedByKeyWhileHeld) {
    auto a = TTexture::Get("img/pattern");
    ASSERT_TRUE(a);
    EXPECT_EQ(TTexture::Get("img/pattern"), a);
    EXPECT_EQ(TTexture::FromAsset(manager.Find("img/pattern:tex").get()), a);
    EXPECT_NE(TTexture::Get("img/pattern", TTexture::kMipmap), a) << "options make another key";
    // The manager must not own its textures: once the last strong handle goes, the object dies
    // although its key was registered.
    std::weak_ptr<TTexture> weak = a;
    a.reset();
    EXPECT_TRUE(weak.expired());
    EXPECT_FALSE(TTexture::Get("img/missing"));
    EXPECT_FALSE(manager.Find("img/missing:tex")) << "a failed load leaves only an expired entry";

    auto target = TTexture::CreateRenderTarget(16, 8, true);
    ASSERT_TRUE(target);
    char key[64];
    // A render target has no file to name it, so its key is its own address in hex with a suffix.
    std::snprintf(key, sizeof key, "%lx:tex:r", static_cast<unsigned long>(reinterpret_cast<uintptr_t>(target.get())));
    EXPECT_EQ(manager.Find(key), target);
    target.reset();
    manager.ReleaseAll();
    EXPECT_EQ(manager.GetCount(), 0) << "render targets unregister themselves";
}

TEST_F(TextureTest, AlphaOptions) {
    struct Case { const char* name; int options; bool alpha; };
    // The opaque file has no alpha and the pattern has, so each forced row goes against its file
    // or sets one flag against the other.
    const Case cases[] = {
        {"img/opaque", 0, false},
        {"img/pattern", 0, true},
        {"img/opaque", TTexture::kForceAlpha, true},
        {"img/pattern", TTexture::kForceNoAlpha, false},
        {"img/opaque", TTexture::kForceAlpha | TTexture::kForceNoAlpha, true},  // forcing alpha wins
    };
    for (const Case& c : cases) {
        auto t = TTexture::Get(c.name, c.options);
        ASSERT_TRUE(t) << c.name;
        EXPECT_EQ(t->HasAlpha(), c.alpha) << c.name << " " << c.options;
    }
    auto plain = TTexture::GetPlainSurface("img/pattern");
    ASSERT_TRUE(plain);
    EXPECT_TRUE(plain->IsPlainSurface());
    EXPECT_TRUE(manager.Find("img/pattern:s:tex"));
}

TEST_F(TextureTest, SizesAndNames) {
    auto t = TTexture::Get("img/pattern?mipmap");
    ASSERT_TRUE(t);
    EXPECT_EQ(t->GetWidth(), 20u);
    EXPECT_EQ(t->GetHeight(), 10u);
    int w = 0, h = 0;
    t->GetTextureSize(&w, &h);
    // The surface is rounded up to powers of two, 20 to 32 and 10 to 16, while GetWidth and
    // GetHeight keep the picture's own size.
    EXPECT_EQ(w, 32);
    EXPECT_EQ(h, 16);
    // The name gains the extension found on loading and ends in a dot, the same dot that separates
    // picture and mask below.
    EXPECT_STREQ(t->GetSourceName().CStr(), "img/pattern.png?mipmap.");
    auto masked = TTexture::GetWithMask("img/opaque.png", "img/pattern.png");
    ASSERT_TRUE(masked);
    EXPECT_TRUE(masked->HasAlpha());
    EXPECT_STREQ(masked->GetSourceName().CStr(), "img/opaque.png.img/pattern.png");
}

TEST_F(TextureTest, LockUnlockRoundTrip) {
    auto t = TTexture::Get("img/pattern");
    ASSERT_TRUE(t);
    uint32_t* px = nullptr;
    int pitch = 0;
    ASSERT_TRUE(t->Lock(&px, &pitch));
    ASSERT_EQ(pitch, 32);
    // The pitch counts pixels, not bytes, so (7, 3) is element 3 * 32 + 7 = 103. Column 25 lies
    // past the 20 picture columns but inside the row of 32.
    EXPECT_EQ(px[3 * pitch + 7], Pattern(7, 3));
    EXPECT_EQ(px[3 * pitch + 25], 0u) << "padding is transparent black";
    px[3 * pitch + 7] = 0x11223344u;
    t->Unlock();
    ASSERT_TRUE(t->Lock(&px, &pitch));
    EXPECT_EQ(px[3 * pitch + 7], 0x11223344u);
    t->Unlock();

    // Without alpha the texture stays opaque whatever is written.
    auto o = TTexture::Get("img/opaque");
    ASSERT_TRUE(o->Lock(&px, &pitch));
    EXPECT_EQ(px[0] >> 24, 0xFFu);
    px[0] = 0x00123456u;
    o->Unlock();
    ASSERT_TRUE(o->Lock(&px, &pitch));
    EXPECT_EQ(px[0], 0xFF123456u);
    o->Unlock();

    // Render targets start transparent and keep what is written.
    auto rt = TTexture::CreateRenderTarget(100, 50, true);
    ASSERT_TRUE(rt);
    EXPECT_EQ(rt->GetWidth(), 100u);
    ASSERT_TRUE(rt->Lock(&px, &pitch));
    // Only a lower bound, since the surface may be wider than the target. The pixel tested is the
    // target's last one, (99, 49).
    EXPECT_GE(pitch, 100);
    EXPECT_EQ(px[49 * pitch + 99], 0u);
    px[49 * pitch + 99] = 0x80FF0000u;
    rt->Unlock();
    ASSERT_TRUE(rt->Lock(&px, &pitch));
    EXPECT_EQ(px[49 * pitch + 99], 0x80FF0000u);
    rt->Unlock();
    EXPECT_FALSE(TTexture::CreateRenderTarget(0, 10, true));
    // Ten billion pixels are more than a 32-bit count holds; the size must be refused, not wrapped
    // round to a small buffer.
    EXPECT_FALSE(TTexture::CreateRenderTarget(100000, 100000, true));
}

TEST_F(TextureTest, SaveAndLoadBack) {
    auto t = TTexture::Get("img/pattern");
    ASSERT_TRUE(t);
    ASSERT_TRUE(t->Save("user:saved.png", 0));
    auto back = TTexture::Get("user:saved.png");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->GetWidth(), 20u);
    uint32_t *a = nullptr, *b = nullptr;
    int pa = 0, pb = 0;
    ASSERT_TRUE(t->Lock(&a, &pa));
    ASSERT_TRUE(back->Lock(&b, &pb));
    // PNG is lossless, so all 200 pixels must match, alpha included. Each buffer is indexed with
    // its own pitch, as the two need not be equal.
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 20; ++x) ASSERT_EQ(a[y * pa + x], b[y * pb + x]) << x << "," << y;
    t->Unlock();
    back->Unlock();

    // JPEG is lossy, so a dimension is compared and the pixels are not.
    ASSERT_TRUE(t->Save("user:saved.jpg", 0.85f));
    auto jpeg = TTexture::Get("user:saved.jpg");
    ASSERT_TRUE(jpeg);
    EXPECT_EQ(jpeg->GetHeight(), 10u);

    EXPECT_FALSE(t->Save("user:saved.bmp", 1));
    EXPECT_NE(Log().find("TTexture::Save only supports .jpg and .png files"), std::string::npos);
    EXPECT_FALSE(TTexture::Get("user:saved.bmp"));
}

TEST_F(TextureTest, CopyToAnotherTexture) {
    auto src = TTexture::Get("img/pattern");
    auto dst = TTexture::CreateRenderTarget(8, 8, true);
    ASSERT_TRUE(src && dst);
    // The rectangle is clamped to the picture: columns 18 and 19 of rows 0 and 1.
    TRect rect(18, -5, 40, 2);
    // The clamped rectangle is (18, 0, 20, 2). Cutting off the five rows above the picture does
    // not push the result down: source (18, 0) lands on (3, 4) and (19, 1) on (4, 5).
    src->CopyTo(3, 4, &rect, dst.get());
    uint32_t* px = nullptr;
    int pitch = 0;
    ASSERT_TRUE(dst->Lock(&px, &pitch));
    EXPECT_EQ(px[4 * pitch + 3], Pattern(18, 0));
    EXPECT_EQ(px[5 * pitch + 4], Pattern(19, 1));
    EXPECT_EQ(px[4 * pitch + 5], 0u);
    EXPECT_EQ(px[6 * pitch + 3], 0u);
    dst->Unlock();
    // A destination too small takes what fits.
    src->CopyTo(6, 6, nullptr, dst.get());
    ASSERT_TRUE(dst->Lock(&px, &pitch));
    // From (6, 6) only two columns and two rows are left in an 8 x 8 target, so its last pixel
    // takes source (1, 1).
    EXPECT_EQ(px[7 * pitch + 7], Pattern(1, 1));
    dst->Unlock();
}

TEST_F(TextureTest, DeviceLossRestoresFromTheFiles) {
    auto t = TTexture::Get("img/pattern");
    // Native paths are checked on disk each time; indexed names are not.
    const std::string gonePath = "::" + (tmp / "assets/img/gone.png");
    auto gone = TTexture::Get(gonePath.c_str());
    auto spoilt = TTexture::Get("img/opaque");
    auto rt = TTexture::CreateRenderTarget(30, 20, false);
    ASSERT_TRUE(t && gone && spoilt && rt);
    // Two ways to fail a restore: one file vanishes, the other stays but no longer decodes. Both
    // change after loading and before RestoreAll reads the files again.
    remove((tmp / "assets/img/gone.png").c_str());
    tmp.Write("assets/img/opaque.png", "not a picture any more");
    // Releasing keeps the texture objects and drops their surfaces, so the handles held here stay
    // valid and work again after the restore.
    manager.ReleaseAll();
    uint32_t* px = nullptr;
    int pitch = 0;
    EXPECT_FALSE(t->Lock(&px, &pitch)) << "released: no surface";
    manager.RestoreAll();
    ASSERT_TRUE(t->Lock(&px, &pitch));
    EXPECT_EQ(px[9 * pitch + 19], Pattern(19, 9));
    t->Unlock();
    ASSERT_TRUE(rt->Lock(&px, &pitch));
    EXPECT_EQ(rt->GetWidth(), 30u);
    rt->Unlock();
    EXPECT_FALSE(gone->Lock(&px, &pitch));
    EXPECT_NE(Log().find("TDxTextureData::Restore: Failed to restore from file " + gonePath + "."), std::string::npos);
    EXPECT_NE(Log().find("TDxTextureData::Restore: Failed to restore from file img/opaque.png."), std::string::npos);
    EXPECT_EQ(CountingData::broken, 1) << "only the file that is still there counts; a deleted one does not";
}

TEST_F(TextureTest, AssetMapsLoadPicturesAndMeshes) {
    // A mesh made by hand: the tag, then ten 16-bit values, low byte first. The leading 1 gives
    // one vertex, and 500, stored as F4 01, reads back as an x of 0.5.
    std::string mesh = "TRIS";
    for (int v : {1, 0, 500, 0, 0, 0, 0, 0, 0, 0}) mesh += {char(v & 0xFF), char(v >> 8)};
    tmp.Write("assets/models/one.mesh", mesh);
    tmp.Write("assets/models/bad.mesh", "TRIX");
    // Brings the files just written into the index, before the map asks for them by names without
    // an extension.
    ScanAssetFolder((tmp / "assets").c_str(), "");

    TAssetMap map;
    map.AddAsset("img/pattern");
    map.AddAsset("models/one");
    map.AddAsset("models/bad");
    auto t = map.GetTexture("img\\pattern");
    ASSERT_TRUE(t);
    EXPECT_EQ(t, TTexture::Get("img/pattern.png"));
    auto m = TModel::FromAsset(map.Lookup("models/one", nullptr).get());
    ASSERT_TRUE(m);
    ASSERT_EQ(m->GetMesh()->vertices.size(), 1u);
    EXPECT_FLOAT_EQ(m->GetMesh()->vertices[0].position.x, 0.5f);
    EXPECT_EQ(TModel::Get("models/one.mesh"), m);
    // A mesh with a wrong tag does not stay in the map, and a model asked for as a texture gives
    // null, not a wrongly typed pointer.
    EXPECT_FALSE(map.HasAsset("models/bad"));
    EXPECT_FALSE(map.GetTexture("models/one"));
    EXPECT_FALSE(map.GetTexture("img/none"));
    EXPECT_NE(Log().find("Texture asset not found: img/none (auto load set to false)"), std::string::npos);
}

TEST_F(TextureTest, ModelNamesAndFiles) {
    // The four-byte tag alone reads as an empty mesh. Both files hold the same bytes, so only the
    // name can make the difference.
    tmp.Write("assets/m/a.mesh", "TRIS");
    tmp.Write("assets/m/a.bin", "TRIS");
    ScanAssetFolder((tmp / "assets").c_str(), "");
    TModel model;
    EXPECT_TRUE(model.Init("m/a.mesh"));
    ASSERT_NE(model.GetMesh(), nullptr);
    EXPECT_TRUE(model.GetMesh()->vertices.empty());
    EXPECT_STREQ(model.GetMesh()->path.CStr(), "m/a.mesh");
    EXPECT_FALSE(model.Init("m/a.bin")) << "a name without .mesh is refused although the file exists";
    // A refused Init also drops the mesh loaded before it, so a reused model does not go on
    // showing old geometry.
    EXPECT_EQ(model.GetMesh(), nullptr);
    EXPECT_FALSE(model.Init("m/none.mesh"));
    EXPECT_NE(Log().find("TModel::Init: Failed to load m/none.mesh"), std::string::npos);
}

// A picture that is missing or does not decode would show as nothing at
// all: it names itself in the log, once however often and through whichever
// way it is asked for.
TEST_F(TextureTest, APictureThatFailsToLoadIsLoggedOnceByName) {
    tmp.Write("assets/img/broken.png", "not a picture");
    ScanAssetFolder((tmp / "assets").c_str(), "");
    ClearCapturedLog();
    TAssetMap map;
    // The requests differ in extension, options and entry point yet count as one picture, so a
    // guard keyed on the whole request would log too often.
    for (int round = 0; round < 3; ++round) {
        EXPECT_FALSE(TTexture::Get("img/none"));
        EXPECT_FALSE(TTexture::Get("img/none.png?mipmap", TTexture::kMipmap));
        EXPECT_FALSE(TTexture::GetWithMask("img/masked", "img/masked_mask"));
        EXPECT_FALSE(TTexture::Get("img/broken"));
        EXPECT_FALSE(TTexture::GetPlainSurface("img/broken.png"));
        map.AddAsset("img/broken");
        map.AddAsset("img/none");
    }
    // Keeps the order of logging. Comparing whole lists makes a repeated line fail as well as a
    // missing one.
    auto linesNaming = [](const std::string& name) {
        std::vector<std::string> found;
        for (const std::string& line : CapturedLog())
            if (line.find(name) != std::string::npos) found.push_back(line);
        return found;
    };
    EXPECT_EQ(linesNaming("img/none"), (std::vector<std::string>{"TTexture::Get: Failed to load img/none"}));
    EXPECT_EQ(linesNaming("img/masked"),
              (std::vector<std::string>{"TTexture::GetWithMask: Failed to load img/masked (mask img/masked_mask)"}));
    // The decoder says why, once; the loader that the picture failed.
    EXPECT_EQ(linesNaming("img/broken"), (std::vector<std::string>{"DecodePng: img/broken.png: not a PNG file",
                                                                    "TTexture::Get: Failed to load img/broken"}));
}

// The tests' pictures and meshes, as the generator writes them.
TEST(DemoAssets, LoadAsTheGeneratorMeantThem) {
    ShutdownFileSystem();
    TPlatform::ClearConfig();
    TPlatform::SetConfig("automergemask", "1");
    TFileSystemSetup setup;
    setup.assetsFolder = testassets::kEngineDemo.c_str();
    setup.exclusionFolder = testassets::kEngineDemo.c_str();
    InitFileSystem(setup);
    {
        // The enclosing block destroys the manager before the file system is shut down.
        TAssetManager manager;
        struct Case { const char* name; const char* mask; bool ok; unsigned w, h; bool alpha; };
        // The wide picture loads only with ?slow, and the truncated JPEG still loads at 200 x 150
        // whereas the corrupt PNG fails.
        const Case cases[] = {
            {"textures/shapes", "", true, 128, 128, true},
            {"textures/hole.png", "", true, 64, 64, true},
            {"textures/photo", "", true, 200, 150, true},  // mask merged automatically
            {"textures/photo2", "textures/photo2_alpha", true, 200, 150, true},
            {"textures/pic", "", true, 96, 64, true},
            {"textures/picstream.jp2", "", true, 96, 64, false},
            {"textures/tiny3x2", "", true, 3, 2, false},
            {"textures/wide1500x10", "", false, 0, 0, false},
            {"textures/wide1500x10?slow", "", true, 1500, 10, true},
            {"textures/p600x300", "", true, 600, 300, true},
            {"textures/truncated.jpg", "", true, 200, 150, false},
            {"textures/corrupt.png", "", false, 0, 0, false},
        };
        for (const Case& c : cases) {
            auto t = *c.mask ? TTexture::GetWithMask(c.name, c.mask) : TTexture::Get(c.name);
            ASSERT_EQ(bool(t), c.ok) << c.name;
            if (!t) continue;
            EXPECT_EQ(t->GetWidth(), c.w) << c.name;
            EXPECT_EQ(t->GetHeight(), c.h) << c.name;
            EXPECT_EQ(t->HasAlpha(), c.alpha) << c.name;
        }
        // The hole is see-through in the middle and solid at the edge.
        auto hole = TTexture::Get("textures/hole.png");
        uint32_t* px = nullptr;
        int pitch = 0;
        ASSERT_TRUE(hole->Lock(&px, &pitch));
        EXPECT_EQ(px[32 * pitch + 32] >> 24, 0u);
        EXPECT_EQ(px[2 * pitch + 2] >> 24, 255u);
        hole->Unlock();

        auto cube = TModel::Get("models/cube.mesh");
        ASSERT_TRUE(cube);
        EXPECT_EQ(cube->GetMesh()->vertices.size(), 8u);
        // Six faces of two triangles each make 12 * 3 = 36 indices.
        EXPECT_EQ(cube->GetMesh()->indices.size(), 36u);
        auto cut = TModel::Get("models/trunc.mesh");
        ASSERT_TRUE(cut) << "a mesh cut short still loads";
        EXPECT_FLOAT_EQ(cut->GetMesh()->vertices[7].position.x, 0.0f);
    }
    ShutdownFileSystem();
    TPlatform::ClearConfig();
}

}  // namespace
