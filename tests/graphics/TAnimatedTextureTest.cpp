/*
 * Checks how animation descriptions are read from XML and from the binary .anm form, and how the
 * loaded textures pick, cut and place their frames. Some tests hand text or bytes straight to the
 * readers; others put files into a temporary asset tree and load them by name, which also finds
 * the picture beside the description. Both paths fill the same description record, so the two
 * forms can be compared directly. Damaged input is expected to fail or be corrected with a log
 * line naming the animation. The last test covers the draw parameters alone, without any asset.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <cstring>

#include "base/DebugLog.h"
#include "base/TPlatform.h"
#include "fs/FileIndex.h"
#include "fs/TXmlNode.h"
#include "graphics/AnimationDescription.h"
#include "graphics/TAnimatedTexture.h"
#include "graphics/TDrawParams.h"
#include "graphics/TTextureData.h"
#include "support/AssetOverlay.h"
#include "support/VfsFixture.h"

namespace {

// A folder on disk that is read directly, not through the indexed asset tree.
const std::string kAnims = std::string(testassets::kEngineDemo) + "/anims/";

// A minimal description around a frame list.
std::string Sequence(const std::string& frames, const std::string& extra = "") {
    // The picture is always walk.png, so a test that loads such a sequence by name must also put
    // that file into the same folder or at the root.
    return "<sequence name=\"s\"><img name=\"walk.png\" w=\"128\" h=\"64\"/><framelist>" + frames + "</framelist>" +
           extra + "</sequence>";
}

// Starts each test with only the texture kinds registered and an index over a few demo animations.
// Kinds and index are global, so they are cleared on both sides of a test to keep one test from
// affecting the next.
class AnimatedTextureTest : public ::testing::Test {
protected:
    void SetUp() override {
        ShutdownFileSystem();
        TPlatform::ClearConfig();
        // Cleared first, so that the two registrations below start from an empty list.
        TAssetMap::ClearKindsForTest();
        TTexture::RegisterAssetKinds();
        TAnimatedTexture::RegisterAssetKinds();
        SetTextureDataFactory(nullptr);
        for (const char* f : {"walk.png", "walk.xml", "noscript.xml", "blink.anm", "old.anm"})
            tmp.Write(std::string("assets/anims/") + f, vfstest::ReadFile(kAnims + f));
        InitFileSystem(vfstest::FolderSetup(tmp));
    }
    void TearDown() override {
        ShutdownFileSystem();
        TAssetMap::ClearKindsForTest();
        TPlatform::ClearConfig();
    }
    // Writes a file into the asset tree and re-indexes it.
    void Put(const std::string& rel, const std::string& bytes) {
        // The path is relative to the asset root. Each call rebuilds the whole index, so the file
        // can be loaded as soon as it returns.
        tmp.Write("assets/" + rel, bytes);
        ShutdownFileSystem();
        InitFileSystem(vfstest::FolderSetup(tmp));
    }

    vfstest::TempFolder tmp;
    // Finds loaded assets by a key of name, image override and mask override joined by colons, as
    // in "anims/walk::" without overrides.
    TAssetManager manager;
};

TEST_F(AnimatedTextureTest, WalkDescriptionInheritsAndReadsEveryField) {
    auto walk = TAnimatedTexture::Get("anims/walk");
    ASSERT_TRUE(walk);
    const TAnimationDescription& d = walk->GetDescription();
    EXPECT_STREQ(d.sequenceName.CStr(), "walk");
    EXPECT_STREQ(d.source.CStr(), "anmpack demo");
    EXPECT_STREQ(d.image.CStr(), "walk.png");
    EXPECT_EQ(d.imageW, 128);
    EXPECT_EQ(d.imageH, 64);
    ASSERT_EQ(walk->GetFrameCount(), 4);
    EXPECT_EQ(d.maxWidth, 32);
    EXPECT_EQ(d.maxHeight, 64);
    EXPECT_STREQ(walk->GetFolder().CStr(), "anims/");

    // One row per frame. Fields left out of the XML take the previous frame's value for
    // registration and transform, but not for alpha, which falls back to 1.
    struct Expect { const char* name; int x, regx, regy; bool xform; float alpha; };
    const Expect expect[] = {
        {"step1", 0, 16, 60, false, 1.0f},
        {"step2", 32, 16, 60, false, 1.0f},  // registration from step1
        {"step3", 64, 15, 61, true, 0.75f},
        {"step4", 96, 15, 61, true, 1.0f},   // registration and transform from step3; empty alpha is 1
    };
    for (int i = 0; i < 4; ++i) {
        const TAnimationFrame& f = d.frames[static_cast<size_t>(i)];
        EXPECT_STREQ(f.name.CStr(), expect[i].name);
        // The frames lie side by side, each 32 x 64, so only x changes from row to row.
        EXPECT_EQ(f.Rect(), TRect(expect[i].x, 0, expect[i].x + 32, 64)) << i;
        EXPECT_EQ(f.regx, expect[i].regx) << i;
        EXPECT_EQ(f.regy, expect[i].regy) << i;
        EXPECT_EQ(f.HasTransform(), expect[i].xform) << i;
        EXPECT_FLOAT_EQ(f.alpha, expect[i].alpha) << i;
    }
    // The last row of the matrix holds the translation: two pixels up.
    EXPECT_EQ(d.frames[3].Transform(), TMat3(1, 0, 0, 0, 1, 0, 0, -2, 1));

    int x = -1, y = -1;
    EXPECT_TRUE(walk->GetFrameAnchor(0, "head", &x, &y));
    EXPECT_EQ(x, 16);
    EXPECT_EQ(y, 8);
    // A coordinate the caller does not need may be passed as null.
    EXPECT_TRUE(walk->GetFrameAnchor(1, "hand", nullptr, &y));
    EXPECT_EQ(y, 32);
    // Anchors are not inherited: the first frame has a head, the second has none of its own.
    EXPECT_FALSE(walk->GetFrameAnchor(1, "head", &x, &y));
    EXPECT_FALSE(walk->GetFrameAnchor(9, "hand", &x, &y));
    // Find gives -1 when the text is absent.
    EXPECT_NE(d.script.Find("loop(2, {1, 2, 3, 4});"), -1);

    // The picture came from the description's folder, with alpha.
    EXPECT_STREQ(walk->GetData()->name.CStr(), "anims/walk.png");
    EXPECT_TRUE(walk->HasAlpha());
    EXPECT_TRUE(walk->IsKindOf(TTexture::ClassId()));
    EXPECT_STREQ(walk->GetClassName(), "TAnimatedTexture");
}

TEST_F(AnimatedTextureTest, NameResolutionAndSharing) {
    // The files differ in frame count, so the count tells which of them was loaded: one frame for
    // the XML files, four for old.anm, two for the file without an extension.
    Put("both/x.xml", Sequence("<frame w=\"1\" h=\"1\"/>"));
    Put("both/x.anm", vfstest::ReadFile(kAnims + "old.anm"));
    Put("named/y", Sequence("<frame w=\"2\" h=\"2\"/><frame w=\"3\" h=\"3\"/>"));
    Put("named/y.xml", Sequence("<frame w=\"1\" h=\"1\"/>"));
    Put("both/walk.png", vfstest::ReadFile(kAnims + "walk.png"));
    Put("named/walk.png", vfstest::ReadFile(kAnims + "walk.png"));
    // A count of -1 means that the load has to fail.
    struct Case { const char* name; int frames; };
    const Case cases[] = {
        {"both/x", 1},         // .xml before .anm
        {"anims/old", 4},      // only .anm
        {"anims/old.anm", 4},  // the name itself
        {"named/y", -1},       // the bare name is found first, and it names no form
        {"named/y.xml", 1},
        {"anims/nothing", -1},
    };
    for (const Case& c : cases) {
        auto t = TAnimatedTexture::Get(c.name);
        if (c.frames < 0) {
            EXPECT_FALSE(t) << c.name;
            continue;
        }
        ASSERT_TRUE(t) << c.name;
        EXPECT_EQ(t->GetFrameCount(), c.frames) << c.name;
    }

    // Kept in a variable so that the texture stays loaded while the following lookups are compared
    // with it.
    auto a = TAnimatedTexture::Get("anims/walk");
    EXPECT_EQ(TAnimatedTexture::Get("anims/walk"), a);
    EXPECT_EQ(TAnimatedTexture::FromAsset(manager.Find("anims/walk::").get()), a);
    // Names the same picture the description already uses. The key is made of the names as given,
    // so a second texture is loaded.
    auto other = TAnimatedTexture::Get("anims/walk", "walk.png", "");
    EXPECT_NE(other, a) << "an image override is another key";
    EXPECT_TRUE(manager.Find("anims/walk:walk.png:"));
    EXPECT_FALSE(TTexture::FromAsset(nullptr));
}

TEST_F(AnimatedTextureTest, NamedThroughAssetMaps) {
    // The same base name exists as a description and as a picture, so the map has to choose
    // between them.
    Put("pics/bg.xml", Sequence("<frame w=\"4\" h=\"4\"/>"));
    Put("pics/walk.png", vfstest::ReadFile(kAnims + "walk.png"));
    Put("pics/bg.png", vfstest::ReadFile(kAnims + "walk.png"));
    TAssetMap map;
    map.AddAsset("pics/bg");
    auto bg = map.GetAnimatedTexture("pics/bg");
    ASSERT_TRUE(bg) << "the description wins over the picture of the same name";
    // Both getters return the same object, not one texture for each type.
    EXPECT_EQ(map.GetTexture("pics/bg"), bg) << "an animated texture is a texture";
    EXPECT_TRUE(manager.Find("pics/bg::"));

    map.AddAsset("pics/walk");
    EXPECT_FALSE(map.GetAnimatedTexture("pics/walk")) << "a plain picture is not an animated texture";
    EXPECT_TRUE(map.GetTexture("pics/walk"));
}

TEST_F(AnimatedTextureTest, ImageAndMaskOverrides) {
    // The folder holds walk.png but not top.png, which lies at the root; that separates the two
    // places a picture is looked for.
    Put("o/seq.xml", Sequence("<frame w=\"4\" h=\"4\"/>"));
    Put("o/walk.png", vfstest::ReadFile(kAnims + "walk.png"));
    Put("top.png", vfstest::ReadFile(kAnims + "walk.png"));
    auto t = TAnimatedTexture::Get("o/seq");
    ASSERT_TRUE(t);
    EXPECT_STREQ(t->GetData()->name.CStr(), "o/walk.png");
    // Not in the folder: found from the root instead.
    auto top = TAnimatedTexture::Get("o/seq", "top.png", "");
    ASSERT_TRUE(top);
    // The override also replaces the image name in the description, not only the loaded picture.
    EXPECT_STREQ(top->GetDescription().image.CStr(), "top.png");
    EXPECT_STREQ(top->GetData()->name.CStr(), "top.png");
    EXPECT_FALSE(TAnimatedTexture::Get("o/seq", "absent.png", "")) << "a picture that loads nowhere fails";
    // A mask of another size is not merged, but the load still succeeds.
    auto masked = TAnimatedTexture::Get("o/seq", "", "walk.png");
    ASSERT_TRUE(masked);
    // The mask name is resolved in the description's folder, like the image name.
    EXPECT_STREQ(masked->GetData()->maskName.CStr(), "o/walk.png");
}

TEST_F(AnimatedTextureTest, BrokenXmlIsLogged) {
    vfstest::LogCapture log;
    struct Case { const char* file; std::string xml; const char* message; };
    // Each XML has one required part missing. The last is not XML at all and gives the same
    // message as a missing sequence node.
    const Case cases[] = {
        {"b/noseq.xml", "<other/>", "Animation b/noseq does not contain a sequence node"},
        {"b/noimg.xml", "<sequence><framelist><frame w=\"1\"/></framelist></sequence>",
         "Animation b/noimg does not contain an img node"},
        {"b/nolist.xml", "<sequence><img name=\"walk.png\"/></sequence>",
         "Animation b/nolist does not contain a framelist node"},
        {"b/noframes.xml", Sequence(""), "Animation b/noframes does not contain any frames!"},
        {"b/garbage.xml", "\x01\x02<<<", "Animation b/garbage does not contain a sequence node"},
    };
    for (const Case& c : cases) Put(c.file, c.xml);
    // With the picture in place, no load can fail merely for want of it.
    Put("b/walk.png", vfstest::ReadFile(kAnims + "walk.png"));
    for (const Case& c : cases) {
        std::string name = c.file;
        // Cuts off the four characters of ".xml", because the name is looked up, and logged,
        // without its extension.
        name = name.substr(0, name.size() - 4);
        EXPECT_FALSE(TAnimatedTexture::Get(name.c_str())) << name;
        EXPECT_TRUE(log.Contains(c.message)) << c.message << "\n" << log.Text();
    }
}

TEST_F(AnimatedTextureTest, DefaultScript) {
    // One list entry per frame, counted from 1. With no frames the whole frames line is left out
    // instead of writing an empty list.
    EXPECT_STREQ(DefaultAnimationScript(4).CStr(), "function DoAnim()\n    delay(60);\n    frames{1,2,3,4};\nend\n");
    EXPECT_STREQ(DefaultAnimationScript(1).CStr(), "function DoAnim()\n    delay(60);\n    frames{1};\nend\n");
    EXPECT_STREQ(DefaultAnimationScript(0).CStr(), "function DoAnim()\n    delay(60);\nend\n");
    auto noscript = TAnimatedTexture::Get("anims/noscript");
    ASSERT_TRUE(noscript);
    EXPECT_STREQ(noscript->GetScript().CStr(), DefaultAnimationScript(3).CStr());
}

TEST_F(AnimatedTextureTest, ScriptAttributeWinsOverText) {
    TXmlNode root;
    const std::string xml = Sequence("<frame w=\"1\"/>", "<script luascript=\"x = 1\">y = 2</script>");
    ASSERT_TRUE(root.Parse(xml.data(), xml.size()));
    TAnimationDescription d;
    // The reader is called directly on the parsed tree, so no file or picture is needed.
    ASSERT_TRUE(ReadAnimationXml(root, "s", d));
    EXPECT_STREQ(d.script.CStr(), "x = 1");
}

TEST_F(AnimatedTextureTest, LenientNumbersAndShortTransforms) {
    TXmlNode root;
    // Leading blanks are skipped and reading stops at the first character that does not fit, so "
    // 12px" is 12 and "abc" is 0. A height too large for an int ends up at the upper bound.
    const std::string xml = Sequence(
        "<frame x=\"  12px\" y=\"abc\" w=\"-3\" h=\"99999999999\" regx=\"4\" xform=\"2 0.5\" alpha=\" .5x\"/>"
        "<frame regx=\"\" xform=\"\"/>");
    ASSERT_TRUE(root.Parse(xml.data(), xml.size()));
    TAnimationDescription d;
    ASSERT_TRUE(ReadAnimationXml(root, "s", d));
    const TAnimationFrame& f = d.frames[0];
    EXPECT_EQ(f.x, 12);
    EXPECT_EQ(f.y, 0);
    // Read leniently, then kept within the frame bound (and logged).
    EXPECT_EQ(f.w, 0);
    EXPECT_EQ(f.h, kMaxFrameCoordinate);
    EXPECT_EQ(f.regx, 4);
    EXPECT_EQ(f.regy, 0) << "regy is read with regx; absent reads 0";
    EXPECT_FLOAT_EQ(f.alpha, 0.5f);
    // Numbers left out keep the identity's values.
    EXPECT_EQ(f.Transform(), TMat3(2, 0.5f, 0, 0, 1, 0, 0, 0, 1));
    // An empty attribute counts as left out, so the second frame takes registration and transform
    // from the first.
    EXPECT_EQ(d.frames[1].regx, 4);
    EXPECT_EQ(d.frames[1].Transform(), f.Transform());
}

TEST_F(AnimatedTextureTest, XmlAndAnmFormsGiveEqualRecords) {
    // The packing tool writes the binary form of the demo walk.
    const std::string out = tmp / "walk.anm";
    // Runs the real packing tool through the shell and drops its normal output; an exit code of 0
    // means that the file was written.
    const std::string command =
        std::string(QVR_BINARY_DIR) + "/tools/anmpack " + kAnims + "walk.xml " + out + " > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    Put("anims/packed.anm", vfstest::ReadFile(out));
    auto xml = TAnimatedTexture::Get("anims/walk");
    auto anm = TAnimatedTexture::Get("anims/packed");
    ASSERT_TRUE(xml && anm);
    // Compares the whole records, so any field one of the readers handled differently would show
    // here.
    EXPECT_TRUE(xml->GetDescription() == anm->GetDescription());

    // Version 1 keeps no frame opacity.
    TAnimationDescription v1;
    // Written and read back in memory. The third frame has an alpha of 0.75, so losing it makes a
    // real difference to the record.
    ASSERT_TRUE(ParseAnimationAnm(WriteAnimationAnm(xml->GetDescription(), 1), "v1", v1));
    TAnimationDescription expect = xml->GetDescription();
    // Sets the alpha that a version 1 file gives every frame; everything else must survive the
    // round trip.
    for (auto& f : expect.frames) f.alpha = 1.0f;
    EXPECT_TRUE(v1 == expect);

    auto old = TAnimatedTexture::Get("anims/old");
    ASSERT_TRUE(old);
    EXPECT_EQ(old->GetFrameCount(), 4);
    // Without a script of its own, the file gets the default one for its four frames.
    EXPECT_STREQ(old->GetScript().CStr(), DefaultAnimationScript(4).CStr()) << "no script section";
    auto blink = TAnimatedTexture::Get("anims/blink");
    ASSERT_TRUE(blink);
    EXPECT_FLOAT_EQ(blink->GetDescription().frames[1].alpha, 0.5f);
    EXPECT_TRUE(blink->GetDescription().frames[1].HasTransform());
    EXPECT_FALSE(blink->GetDescription().frames[0].HasTransform());
}

// Little-endian helpers for hand-made binary descriptions.
void Int(std::string& s, int v) { vfstest::PutU32(s, static_cast<uint32_t>(v)); }
// A string is its length as an integer followed by its bytes, with no closing zero.
void Str(std::string& s, const std::string& t) {
    Int(s, static_cast<int>(t.size()));
    s += t;
}

TEST_F(AnimatedTextureTest, BinaryStringsStopAtZeroAndPastEndReadsZero) {
    std::string b = "ANIM";
    Int(b, 0);
    Int(b, 2);
    // The length is given explicitly because the literal would otherwise end at its zero. The
    // reader keeps "na" but must move on by all five bytes, or the sections behind it would be
    // read from the wrong place.
    Str(b, std::string("na\0me", 5));
    // A negative length reads as an empty string and takes no further bytes.
    Int(b, -4);  // no source
    b += "IMGN";
    // Distinct values, so that a swapped field would show: the first is the registration x, the
    // last the height.
    for (int v : {1, 2, 3, 4}) Int(b, v);
    Str(b, "p.png");
    Str(b, "");
    b += "FRMS";
    // A frame count of zero is accepted by this reader, while loading an XML animation without
    // frames fails.
    Int(b, 0);
    b += "SCR";  // cut inside the tag: no script section
    TAnimationDescription d;
    ASSERT_TRUE(ParseAnimationAnm(b, "z", d));
    EXPECT_STREQ(d.sequenceName.CStr(), "na");
    EXPECT_TRUE(d.source.IsEmpty());
    EXPECT_EQ(d.imageRegX, 1);
    EXPECT_EQ(d.imageH, 4);
    // Neither the cut tag nor the missing frames is an error; the script becomes the default one
    // for no frames.
    EXPECT_STREQ(d.script.CStr(), DefaultAnimationScript(0).CStr());
}

TEST_F(AnimatedTextureTest, EmptyBinaryScriptIsTheDefaultOne) {
    TAnimationDescription d;
    d.image = "walk.png";
    d.frames.resize(2);
    std::string b = WriteAnimationAnm(d, 2);
    // The writer leaves out the script section for an empty script, so one of length 0 is appended
    // by hand.
    b += "SCRP";
    Int(b, 0);
    TAnimationDescription back;
    ASSERT_TRUE(ParseAnimationAnm(b, "e", back));
    EXPECT_STREQ(back.script.CStr(), DefaultAnimationScript(2).CStr()) << "as the writer leaves it out";
}

// A frame at x = 2147483647 once overflowed the rectangle arithmetic. Both
// readers keep values within the coordinate bound, the loaded picture cuts
// frames to itself (what is left stays in place), and every change names
// the file and the frame.
TEST_F(AnimatedTextureTest, FramesReachingOutsideThePictureAreCutWithoutOverflow) {
    vfstest::LogCapture log;
    // The first frame lies far beyond the picture. The second sticks out on two sides: right to
    // 100 + 64 = 164 of 128, and up by 10 rows.
    const std::string frames =
        "<frame name=\"far\" x=\"2147483647\" y=\"0\" w=\"64\" h=\"64\" regx=\"-2147483648\" regy=\"3\"/>"
        "<frame name=\"half\" x=\"100\" y=\"-10\" w=\"64\" h=\"64\" regx=\"5\" regy=\"6\"/>";
    Put("far/x.xml", Sequence(frames));
    TXmlNode root;
    ASSERT_TRUE(root.Parse(Sequence(frames).c_str()));
    TAnimationDescription read;
    ReadAnimationXml(root, "far/x", read);
    // The binary file is written from values the XML reader has already brought into range, which
    // is why the out-of-range messages at the end name far/x only.
    Put("far/y.anm", WriteAnimationAnm(read, 2));
    Put("far/walk.png", vfstest::ReadFile(kAnims + "walk.png"));

    for (const char* name : {"far/x", "far/y"}) {
        auto anim = TAnimatedTexture::Get(name);
        ASSERT_TRUE(anim) << name;
        // An empty rectangle on the picture's right edge, so a frame that is cut away completely
        // still has valid coordinates.
        EXPECT_EQ(anim->GetFrameRect(0), TRect(128, 0, 128, 64)) << name << ": wholly outside, nothing left";
        // The right edge drops from 164 to 128, the top rises from -10 to 0, and the bottom stays
        // at -10 + 64 = 54.
        EXPECT_EQ(anim->GetFrameRect(1), TRect(100, 0, 128, 54)) << name;
        int x = 0, y = 0;
        anim->GetFrameRegistration(1, &x, &y);
        EXPECT_EQ(x, 5) << name;
        // Ten rows were cut from the top, so the registration point moves by the same ten: 6 - 10
        // = -4.
        EXPECT_EQ(y, -4) << name << ": the cut rows no longer shift the frame";
        EXPECT_TRUE(log.Contains("Animation " + std::string(name) +
                                 " frame 2 (half): (100, -10, 64 x 64) reaches outside its 128 x 64 picture; cut to it"))
            << log.Text();
        TDrawParams in, p;
        in.flags = TDrawParams::kFlipHorizontal | TDrawParams::kFlipVertical;
        anim->SetFrame(0);
        // Nothing is left of the first frame, so there is nothing to draw.
        EXPECT_FALSE(anim->GetFrameDrawParams(in, p));
        anim->SetFrame(1);
        ASSERT_TRUE(anim->GetFrameDrawParams(in, p));
        EXPECT_EQ(p.sourceRect, TRect(100, 0, 128, 54));
        // Flipping uses the size after cutting, 28 x 54: 28 - 5 = 23 across and 54 - (-4) = 58
        // down.
        EXPECT_EQ(p.offset, TVec2(28 - 5, 54 + 4));
    }
    // Log messages count frames from 1, and the bound for coordinates is 1048576 in both
    // directions.
    EXPECT_TRUE(log.Contains("Animation far/x frame 1 (far): x 2147483647 out of range, set to 1048576")) << log.Text();
    EXPECT_TRUE(log.Contains("Animation far/x frame 1 (far): regx -2147483648 out of range, set to -1048576"));

    // Frames made in code get the same safe arithmetic.
    TAnimationFrame f;
    f.x = f.y = INT_MAX;
    f.w = f.h = 64;
    f.regx = INT_MIN;
    f.regy = INT_MAX;
    // The right and bottom edges stay at INT_MAX instead of wrapping round to negative numbers.
    EXPECT_EQ(f.Rect(), TRect(INT_MAX, INT_MAX, INT_MAX, INT_MAX));
    TDrawParams in, p;
    in.flags = TDrawParams::kFlipHorizontal | TDrawParams::kFlipVertical | TDrawParams::kSourceRect;
    in.sourceRect = TRect(0, 0, INT_MAX, INT_MAX);
    ASSERT_TRUE(TAnimatedTexture::FrameDrawParams(f, in, p));
    // The flipped offset is the width minus the registration x, 64 + 2147483648. That does not fit
    // an int, so the subtraction has to be done in a wider type or in floating point.
    EXPECT_FLOAT_EQ(p.offset.x, 64.0f + 2147483648.0f);
    EXPECT_EQ(p.sourceRect, TRect(INT_MAX, INT_MAX, INT_MAX, INT_MAX));
}

TEST_F(AnimatedTextureTest, DamagedAnmFilesFailWithALogLine) {
    vfstest::LogCapture log;
    const std::string good = vfstest::ReadFile(kAnims + "blink.anm");
    ASSERT_GT(good.size(), 100u);
    // Overwrites four bytes in place, so the file keeps its size and every other field its
    // position.
    auto patched = [&](size_t at, int value) {
        std::string s = good;
        std::string v;
        Int(v, value);
        s.replace(at, 4, v);
        return s;
    };
    // Offsets into the frame section are counted from its tag: the count follows at + 4 and the
    // first frame at + 8.
    const size_t frms = good.find("FRMS");
    ASSERT_NE(frms, std::string::npos);
    struct Case { const char* what; std::string bytes; const char* message; };
    // Offset 12 holds the length of the name, behind the tag and two integers. With 0x7FFFFFF0
    // there, the end of the string would be 16 + 0x7FFFFFF0 = 0x80000000, one past INT_MAX, so the
    // length has to be compared with the bytes that remain and not added to the position first.
    const Case cases[] = {
        {"bad first tag", "ANIX" + good.substr(4), "no ANIM section"},
        {"bad image tag", std::string(good).replace(good.find("IMGN"), 4, "IMGX"), "no IMGN section"},
        {"bad frames tag", std::string(good).replace(frms, 4, "FRMX"), "no FRMS section"},
        {"negative frame count", patched(frms + 4, -1), "frame count"},
        {"huge frame count", patched(frms + 4, 0x7FFFFFFF), "frame count"},
        // Fits the size check; the third frame then runs into the script.
        {"frame count one too many", patched(frms + 4, 3), "string past the end"},
        {"huge name", patched(12, 0x7FFFFFF0), "string past the end"},
        {"huge anchor count", patched(frms + 8 + 28 + 24 + 4 + 4, 100000), "anchor count"},
        {"empty file", "", "no ANIM section"},
    };
    for (const Case& c : cases) {
        TAnimationDescription d;
        // Only text added after this point is searched, because all cases use the same name and
        // some expect the same message.
        const size_t before = log.Text().size();
        EXPECT_FALSE(ParseAnimationAnm(c.bytes, "bad", d)) << c.what;
        const std::string added = log.Text().substr(before);
        EXPECT_NE(added.find(std::string("Animation bad is damaged: ") + c.message), std::string::npos)
            << c.what << ": " << added;
    }
    // Every cut of the file and every flipped byte parses without reading
    // outside the buffer (the sanitizers watch this).
    for (size_t n = 0; n < good.size(); ++n) {
        TAnimationDescription d;
        ParseAnimationAnm(good.substr(0, n), "cut", d);
        std::string flipped = good;
        flipped[n] = static_cast<char>(flipped[n] ^ 0xFF);
        ParseAnimationAnm(flipped, "flip", d);
    }
    // The same kind of damage through the normal load: a failed parse gives no texture.
    Put("anims/bad.anm", patched(frms + 4, -7));
    EXPECT_FALSE(TAnimatedTexture::Get("anims/bad"));
}

TEST_F(AnimatedTextureTest, FramesOutOfRange) {
    auto walk = TAnimatedTexture::Get("anims/walk");
    ASSERT_TRUE(walk);
    EXPECT_EQ(walk->GetCurrentFrame(), 0);
    EXPECT_EQ(walk->GetWidth(), 32u);
    walk->SetFrame(3);
    EXPECT_EQ(walk->GetCurrentFrame(), 3);
    // The last valid index is 3. Numbers past it or below -1 change nothing, not even resetting
    // the frame.
    for (int ignored : {-2, 4, 7, 1 << 30}) {
        walk->SetFrame(ignored);
        EXPECT_EQ(walk->GetCurrentFrame(), 3) << ignored;
    }
    // -1 is the one number outside the range that is accepted: it selects no frame, so the size
    // becomes 0.
    walk->SetFrame(-1);
    EXPECT_EQ(walk->GetWidth(), 0u);
    EXPECT_EQ(walk->GetHeight(), 0u);
    TDrawParams out;
    EXPECT_FALSE(walk->GetFrameDrawParams(TDrawParams(), out)) << "no current frame draws nothing";
    EXPECT_EQ(walk->GetFrameRect(4), TRect());
    EXPECT_EQ(walk->GetFrameRect(-1), TRect());
    EXPECT_EQ(walk->GetFrameRect(1), TRect(32, 0, 64, 64));
    for (int frame : {-1, 4, 7}) {
        // Started at 5, so the zeros below prove that both values are written even for a frame
        // that does not exist.
        int x = 5, y = 5;
        walk->GetFrameRegistration(frame, &x, &y);
        EXPECT_EQ(x, 0) << frame;
        EXPECT_EQ(y, 0) << frame;
    }
    int x = 0, y = 0;
    walk->GetFrameRegistration(2, &x, &y);
    EXPECT_EQ(x, 15);
    EXPECT_EQ(y, 61);
    // The picture is copied whole, not just the frame.
    EXPECT_EQ(walk->GetData()->imageWidth, 128u);
}

TEST_F(AnimatedTextureTest, FrameDrawParameters) {
    auto walk = TAnimatedTexture::Get("anims/walk");
    ASSERT_TRUE(walk);
    TDrawParams in(TVec2(100, 50), 0.8f);
    TDrawParams p;

    walk->SetFrame(0);
    ASSERT_TRUE(walk->GetFrameDrawParams(in, p));
    // The result always carries a registration point and a source rectangle here, although the
    // caller set neither flag.
    EXPECT_EQ(p.flags, TDrawParams::kRegistration | TDrawParams::kSourceRect);
    EXPECT_EQ(p.offset, TVec2(16, 60));
    EXPECT_EQ(p.sourceRect, TRect(0, 0, 32, 64));
    EXPECT_FLOAT_EQ(p.alpha, 0.8f);
    // The first frame has no transform of its own, so the caller's matrix passes through
    // unchanged.
    EXPECT_EQ(p.matrix, in.matrix);

    // Mirrored about the registration point; the frame's transform first.
    in.flags = TDrawParams::kFlipHorizontal | TDrawParams::kFlipVertical;
    walk->SetFrame(2);
    ASSERT_TRUE(walk->GetFrameDrawParams(in, p));
    // Measured from the opposite edges: 32 - 15 = 17 and 64 - 61 = 3.
    EXPECT_EQ(p.offset, TVec2(32 - 15, 64 - 61));
    // The frame's own move of two pixels up is applied before the caller's placement at (100, 50),
    // which gives y = 48.
    EXPECT_EQ(p.matrix, TMat3(1, 0, 0, 0, 1, 0, 100, 48, 1));
    // The alphas of caller and frame are multiplied: 0.8 * 0.75 = 0.6.
    EXPECT_FLOAT_EQ(p.alpha, 0.8f * 0.75f);
    EXPECT_EQ(p.sourceRect, TRect(64, 0, 96, 64));

    // A registration point given by the caller stays; a source rectangle is
    // taken inside the frame.
    in = TDrawParams();
    in.flags = TDrawParams::kRegistration | TDrawParams::kSourceRect;
    in.offset = TVec2(3, 4);
    in.sourceRect = TRect(-5, 10, 20, 100);
    walk->SetFrame(1);
    ASSERT_TRUE(walk->GetFrameDrawParams(in, p));
    EXPECT_EQ(p.offset, TVec2(3, 4));
    // The rectangle is relative to the frame. It is first cut to the 32 x 64 frame, giving (0,
    // 10)-(20, 64), then moved by the frame's x of 32.
    EXPECT_EQ(p.sourceRect, TRect(32, 10, 52, 64));

    // The height is not zero, so it is the width alone that stops the drawing.
    Put("z/zero.xml", Sequence("<frame w=\"0\" h=\"5\"/>"));
    Put("z/walk.png", vfstest::ReadFile(kAnims + "walk.png"));
    auto zero = TAnimatedTexture::Get("z/zero");
    ASSERT_TRUE(zero);
    EXPECT_FALSE(zero->GetFrameDrawParams(TDrawParams(), p)) << "a frame of width 0 draws nothing";
}

TEST(DrawParams, ConstructionAndConcatenation) {
    TDrawParams scaled(TVec2(10, 20), 0.5f, 2.0f, 9);
    EXPECT_EQ(scaled.matrix, TMat3(2, 0, 0, 0, 2, 0, 10, 20, 1));
    EXPECT_EQ(scaled.flags, 9);
    // -1 stands for no blend mode of its own, which lets a parent's mode through further down.
    EXPECT_EQ(scaled.blendMode, -1);
    EXPECT_EQ(scaled.colour, TVec4(1, 1, 1, 1));

    // Child: turned a quarter and moved; parent: scaled by 2 and moved. The
    // child's transform applies first, so the products differ by order.
    TDrawParams child(TVec2(5, 0), 0.5f, 1.0f, TDrawParams::kFlipHorizontal | TDrawParams::kRegistration);
    // About half of pi, a quarter turn.
    child.matrix.Rotate(1.5707963f);
    child.offset = TVec2(7, 7);
    child.colour = TVec4(1, 0, 0, 1);
    child.sourceRect = TRect(1, 2, 3, 4);
    TDrawParams parent(TVec2(100, 0), 0.5f, 2.0f,
                       TDrawParams::kFlipHorizontal | TDrawParams::kFlipVertical | TDrawParams::kSourceRect);
    parent.blendMode = 2;
    parent.colour = TVec4(0, 1, 0, 1);
    const TDrawParams c = TDrawParams::Concatenate(child, parent);
    const TVec2 p = c.matrix.TransformPoint(TVec2(1, 0));
    EXPECT_NEAR(p.x, 110.0f, 1e-4);  // (1,0) turns to (0,1), moves to (5,1), scales to (10,2), moves to (110,2)
    EXPECT_NEAR(p.y, 2.0f, 1e-4);
    // With the roles swapped, (1, 0) scales to (2, 0), moves to (102, 0), turns to (0, 102) and
    // moves to (5, 102), far from the first result.
    const TVec2 q = TDrawParams::Concatenate(parent, child).matrix.TransformPoint(TVec2(1, 0));
    EXPECT_FALSE(std::abs(q.x - p.x) < 1e-3 && std::abs(q.y - p.y) < 1e-3);
    EXPECT_FLOAT_EQ(c.alpha, 0.25f);
    // Both have the horizontal flip, so the two cancel; the vertical one comes from the parent
    // alone and stays.
    EXPECT_EQ(c.flags, TDrawParams::kFlipVertical | TDrawParams::kRegistration)
        << "flips toggle; the parent's source-rectangle bit is not inherited";
    // The child has no mode of its own, so the parent's is used.
    EXPECT_EQ(c.blendMode, 2);
    // The child's colour is kept as it is; multiplying red by the parent's green would give black.
    EXPECT_EQ(c.colour, TVec4(1, 0, 0, 1));
    EXPECT_EQ(c.offset, TVec2(7, 7));
    EXPECT_EQ(c.sourceRect, TRect(1, 2, 3, 4));
    // Once the child has a mode, it wins over the parent's.
    child.blendMode = 4;
    EXPECT_EQ(TDrawParams::Concatenate(child, parent).blendMode, 4);
}

}  // namespace
