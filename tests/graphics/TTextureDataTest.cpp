/*
 * Checks how TTextureData::Load resolves names and options, picks a decoder, merges masks and
 * sizes the surface. Small pictures are encoded in code and registered as memory files, so Load
 * runs its real lookup and decoding on them. A recording subclass takes the place of the graphics
 * device: it notes the surface size requested and keeps a copy of the uploaded pixels for the
 * tests to inspect. The last test also sets up the file system with a temporary user folder and an
 * asset manager, to compare repeated loads from the two sources.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "base/TPlatform.h"
#include "fs/FileIndex.h"
#include "fs/TAsset.h"
#include "graphics/CodecStream.h"
#include "graphics/ImageCodecs.h"
#include "graphics/TTextureData.h"
#include "support/EncodedPng.h"
#include "support/ImageTestUtil.h"
#include "support/LogCapture.h"
#include "support/VfsFixture.h"

using imgtest::Bytes;

namespace {

// Records what loading asks of the surface.
class RecordingData : public TTextureData {
public:
    // Makes the object report a device that needs square textures.
    bool squareOnly = false;
    // Set to false, it makes CreateSurface fail after noting the requested size.
    bool surfaceOk = true;
    unsigned createdWidth = 0, createdHeight = 0;
    int uploadPitch = 0, uploadRows = 0;
    std::vector<uint32_t> uploaded;

    void ReleaseSurface() override {}
    void Restore() override {}
    bool Upload(int pitch, int rows, const uint32_t* buffer) override {
        uploadPitch = pitch;
        uploadRows = rows;
        // The pitch is in pixels, so pitch * rows values cover the whole buffer, padding included.
        // Copying keeps them readable after the caller's buffer is gone.
        uploaded.assign(buffer, buffer + static_cast<size_t>(pitch) * rows);
        return true;
    }
    bool CreateSurface(unsigned width, unsigned height, bool) override {
        createdWidth = width;
        createdHeight = height;
        return surfaceOk;
    }
    void CopyRect(int, int, const TRect*, TTexture*) override {}
    void Clear() override {}
    bool Lock(uint32_t**, int*) override { return false; }
    void Unlock() override {}
    // Needs an earlier upload, with x below uploadPitch and y below uploadRows; the index is not
    // checked. Alpha is the top byte of each pixel.
    uint8_t AlphaAt(int x, int y) const { return uint8_t(uploaded[size_t(y) * uploadPitch + x] >> 24); }

protected:
    bool NeedsSquareTextures() const override { return squareOnly; }
};

Bytes PngOf(int w, int h, uint32_t argb) {
    const std::string png = EncodedPng(w, h, argb);
    return Bytes(png.begin(), png.end());
}

// Colour type RGB: the file carries no alpha.
Bytes OpaquePngOf(int w, int h) {
    imgtest::PngSpec s;
    s.width = w;
    s.height = h;
    s.colorType = 2;
    // Three samples for each pixel: red, green and blue.
    s.samples.assign(static_cast<size_t>(w) * h * 3, 0x60);
    return imgtest::MakePng(s);
}

Bytes JpegOf(int w, int h) {
    std::vector<uint32_t> px(static_cast<size_t>(w) * h, 0xFF4080C0u);
    MemoryWriteStream out;
    // The pitch here is in bytes, w * 4, whereas Upload receives its pitch in pixels.
    EncodeJpeg(out, 0.9f, w, h, w * 4, px.data());
    return out.Bytes();
}

Bytes Jp2Of(int w, int h, bool alpha) {
    imgtest::J2kComponent c;
    c.samples.assign(static_cast<size_t>(w) * h, 100);
    std::vector<imgtest::J2kComponent> comps{c, c, c};
    if (alpha) {
        // The three colour components were copied from c before this flag is set, so the fourth
        // alone is marked as alpha.
        c.isAlpha = true;
        comps.push_back(c);
    }
    return imgtest::MakeJ2k(true, w, h, comps, 1 /* sRGB */);
}

// Files served from memory under their virtual names.
class TextureDataTest : public ::testing::Test {
protected:
    void SetUp() override {
        TPlatform::ClearConfig();
        Add("buttons/ok.png", PngOf(20, 10, 0x80FF0000u));
        Add("jpegonly/pic.jpg", JpegOf(16, 16));
        Add("j2konly/pic.jp2", Jp2Of(8, 4, true));
        Add("opaque.png", OpaquePngOf(4, 4));
        Add("photo.jpg", JpegOf(30, 20));
        Add("photo.mask.png", PngOf(30, 20, 0xFF7F0000u));   // red 0x7F
        Add("masks/round.png", PngOf(32, 32, 0xFF330000u));  // red 0x33, same 32 buffer
        Add("masks/small.png", PngOf(8, 8, 0xFF110000u));    // buffer of 8: ignored
        Add("wide.png", PngOf(1500, 10, 0xFF000000u));
        Add("mid.png", PngOf(600, 300, 0xFF000000u));
    }
    void TearDown() override {
        // Replaces each registration with null and size 0 while files_ still exists, so no name
        // goes on referring to bytes about to be freed.
        for (auto& [name, bytes] : files_) RegisterMemoryFile(name.c_str(), nullptr, 0);
        TPlatform::ClearConfig();
    }
    void Add(const std::string& name, Bytes bytes) {
        // The registration gets a pointer into files_, so the bytes must be stored first and stay
        // there until TearDown. Adding a name again replaces its bytes and registers the new
        // address.
        files_[name] = std::move(bytes);
        RegisterMemoryFile(name.c_str(), files_[name].data(), static_cast<unsigned>(files_[name].size()));
    }
    std::map<std::string, Bytes> files_;
};

TEST_F(TextureDataTest, NamesAndOptionsResolve) {
    struct Case {
        const char* name;
        const char* mask;
        uint8_t flagsBefore;
        bool ok;
        const char* storedName;
        const char* storedMask;
        uint8_t flagsAfter;
    };
    const uint8_t F = TTextureData::kAlphaFromFile, A = TTextureData::kAlpha;
    // In the first row the missing extension is found as .png, the file's alpha adds kAlpha, and
    // the option adds kMipmap while staying in the stored name. With kAlphaFromFile set, an opaque
    // file removes kAlpha again. Failing rows expect empty names and unchanged flags.
    const Case cases[] = {
        {"buttons/ok?mipmap", "", F, true, "buttons/ok.png?mipmap", "", uint8_t(F | A | TTextureData::kMipmap)},
        {"jpegonly/pic", "", F, true, "jpegonly/pic.jpg", "", F},
        {"j2konly/pic", "", F, true, "j2konly/pic.jp2", "", uint8_t(F | A)},
        {"nothing/here", "", F, false, "", "", F},
        {"jpegonly/pic.png", "", F, false, "", "", F},  // an extension given is not searched further
        {"opaque.png", "", uint8_t(F | A), true, "opaque.png", "", F},
        {"opaque.png?alpha", "", F, true, "opaque.png?alpha", "", A},
        {"opaque.png?slow", "", 0, true, "opaque.png?slow", "", uint8_t(TTextureData::kSystemMemory | TTextureData::kPlainSurface)},
        {"opaque?simple", "", 0, true, "opaque.png?simple", "", TTextureData::kPlainSurface},
        {"opaque.png", "", A, true, "opaque.png", "", A},  // without 0x04 the file does not decide
        // An extensionless mask is tried as .jpg, then .png; the options stay
        // in the flags but leave the stored name.
        {"photo.jpg?mipmap", "masks/round", A, true, "photo.jpg", "masks/round.png", uint8_t(A | TTextureData::kMipmap)},
        {"photo.jpg", "masks/none.png", A, false, "", "", A},
        {"photo.jpg", "masks/none", A, false, "", "", A},
    };
    for (const Case& c : cases) {
        // A fresh object for each row, so names and flags from one load cannot satisfy the next.
        RecordingData d;
        d.flags = c.flagsBefore;
        EXPECT_EQ(d.Load(c.name, c.mask), c.ok) << c.name;
        EXPECT_STREQ(d.name.CStr(), c.storedName) << c.name;
        EXPECT_STREQ(d.maskName.CStr(), c.storedMask) << c.name;
        EXPECT_EQ(d.flags, c.flagsAfter) << c.name;
    }
}

TEST_F(TextureDataTest, MasksGiveAlphaFromTheirRedChannel) {
    {  // automatic mask beside a JPEG, setting on
        TPlatform::SetConfig("automergemask", "1");
        RecordingData d;
        d.flags = TTextureData::kAlphaFromFile;
        ASSERT_TRUE(d.Load("photo", ""));
        EXPECT_STREQ(d.maskName.CStr(), "photo.mask.png");
        // The merged mask settles the question of alpha: kAlpha is set and kAlphaFromFile is gone.
        EXPECT_EQ(d.flags, TTextureData::kAlpha);
        EXPECT_EQ(d.AlphaAt(0, 0), 0x7F);
        EXPECT_EQ(d.AlphaAt(29, 19), 0x7F);
        EXPECT_EQ(d.AlphaAt(31, 31), 0) << "padding of the mask is zero too";
    }
    {  // setting off: opaque, no mask
        // The setting stays at "0" for the remaining blocks, which shows that explicit masks do
        // not depend on it.
        TPlatform::SetConfig("automergemask", "0");
        RecordingData d;
        d.flags = TTextureData::kAlphaFromFile;
        ASSERT_TRUE(d.Load("photo", ""));
        EXPECT_STREQ(d.maskName.CStr(), "");
        EXPECT_EQ(d.flags, TTextureData::kAlphaFromFile);
        EXPECT_EQ(d.AlphaAt(0, 0), 0xFF);
    }
    {  // explicit mask of another buffer size: ignored, flags as given
        RecordingData d;
        d.flags = TTextureData::kAlpha;
        // The photo needs a 32 x 32 buffer and this mask one of 8 x 8. The mismatch does not fail
        // the load; the picture merely stays opaque.
        ASSERT_TRUE(d.Load("photo.jpg", "masks/small.png"));
        EXPECT_EQ(d.flags, TTextureData::kAlpha);
        EXPECT_EQ(d.AlphaAt(0, 0), 0xFF);
    }
    {  // explicit mask of the same buffer size
        RecordingData d;
        d.flags = TTextureData::kAlpha;
        // The mask is 32 x 32 and the photo 30 x 20, yet both fill a 32 x 32 buffer. That is the
        // size that has to match.
        ASSERT_TRUE(d.Load("photo.jpg", "masks/round.png"));
        EXPECT_EQ(d.AlphaAt(5, 5), 0x33);
    }
}

TEST_F(TextureDataTest, SizesAndTheLimit) {
    struct Case {
        const char* name;
        bool squareOnly;
        bool ok;
        unsigned surfaceW, surfaceH, imageW, imageH;
        int padX, padY;
        int uploadRows;  // the decoded buffer's rows: a square surface's rest stays clear
    };
    // Each side grows to a power of two and the pad is half of what is left over: 600 becomes
    // 1024, giving (1024 - 600) / 2 = 212. Squaring raises the height from 512 to 1024, so padY
    // goes from 106 to (1024 - 300) / 2 = 362. A width of 1500 would need 2048, which is refused
    // unless "?slow" is given; "?simple" avoids the squaring.
    const Case cases[] = {
        {"wide.png", false, false, 0, 0, 0, 0, 0, 0, 0},
        {"wide.png?slow", false, true, 2048, 16, 1500, 10, 274, 3, 16},
        {"mid.png", true, true, 1024, 1024, 600, 300, 212, 362, 512},
        {"mid.png", false, true, 1024, 512, 600, 300, 212, 106, 512},
        {"mid.png?simple", true, true, 1024, 512, 600, 300, 212, 106, 512},
        {"buttons/ok.png", false, true, 32, 16, 20, 10, 6, 3, 16},
    };
    for (const Case& c : cases) {
        RecordingData d;
        d.squareOnly = c.squareOnly;
        EXPECT_EQ(d.Load(c.name, ""), c.ok) << c.name;
        if (!c.ok) {
            EXPECT_EQ(d.createdWidth, 0u) << c.name << ": no surface for a refused picture";
            continue;
        }
        EXPECT_EQ(d.createdWidth, c.surfaceW) << c.name;
        EXPECT_EQ(d.createdHeight, c.surfaceH) << c.name;
        EXPECT_EQ(d.uploadPitch, int(c.surfaceW)) << c.name;
        EXPECT_EQ(d.uploadRows, c.uploadRows) << c.name;
        EXPECT_EQ(d.imageWidth, c.imageW) << c.name;
        EXPECT_EQ(d.imageHeight, c.imageH) << c.name;
        EXPECT_EQ(d.padX, c.padX) << c.name;
        EXPECT_EQ(d.padY, c.padY) << c.name;
    }
}

TEST_F(TextureDataTest, NoSurfaceYetStillLoads) {
    RecordingData d;
    // A failed surface does not fail the load: the name and image size are still stored, and only
    // the upload is left out.
    d.surfaceOk = false;
    EXPECT_TRUE(d.Load("opaque", ""));
    EXPECT_TRUE(d.uploaded.empty());
    EXPECT_EQ(d.imageWidth, 4u);
    EXPECT_STREQ(d.name.CStr(), "opaque.png");
}

TEST_F(TextureDataTest, UndecodablePicturesFail) {
    Add("broken.png", Bytes{0x89, 'P', 'N', 'G', 1, 2, 3});
    Add("broken.jpg", Bytes{0xFF, 0xD8, 0xFF, 0xC0, 0, 0});
    Add("broken.jp2", Bytes(40, 7));
    // A well-formed PNG under a .bmp name is refused, so the contents alone do not select a
    // decoder.
    Add("broken.bmp", PngOf(2, 2, 0));
    for (const char* name : {"broken.png", "broken.jpg", "broken.jp2", "broken.bmp"}) {
        RecordingData d;
        EXPECT_FALSE(d.Load(name, "")) << name;
        EXPECT_EQ(d.createdWidth, 0u) << name;
    }
    RecordingData d;
    // Compare the mask of the wrong buffer size, which is only ignored.
    EXPECT_FALSE(d.Load("photo.jpg", "broken.png")) << "a mask that cannot be read fails the load";
}

// A damaged picture of the game's data was decoded (and logged) again for
// every window that showed it; now once while the asset manager lives.
// Pictures in the data folders may be rewritten, so they are read afresh.
TEST_F(TextureDataTest, DamagedGamePictureIsDecodedOnce) {
    const Bytes png = PngOf(20, 10, 0x80FF0000u);
    Add("torn.png", Bytes(png.begin(), png.begin() + png.size() / 2));
    vfstest::TempFolder user;
    // The same torn bytes go under the same name into the user folder, so the two counts below
    // differ by source and not by content.
    user.Write("torn.png", std::string(png.begin(), png.begin() + png.size() / 2));
    TFileSystemSetup setup;
    setup.userFolder = user.Path().c_str();
    SetFileSystemFolders(setup);
    TAssetManager assets;
    // Returns how many log entries three loads of one file produce. Each failed decode logs one
    // entry, so the count equals the number of decodes. Each load uses a new RecordingData, so a
    // remembered failure must be held outside that object.
    auto decodes = [](const char* file) {
        ClearCapturedLog();
        for (int i = 0; i < 3; ++i) {
            RecordingData d;
            EXPECT_FALSE(d.Load(file, "")) << file;
        }
        return CapturedLog().size();
    };
    EXPECT_EQ(decodes("torn"), 1u);
    EXPECT_EQ(decodes("user:torn.png"), 3u);
    // The checks above are EXPECTs, which let the test continue after a failure, so this shutdown
    // is still reached. It runs before the temporary folder goes out of scope.
    ShutdownFileSystem();
}

}  // namespace
