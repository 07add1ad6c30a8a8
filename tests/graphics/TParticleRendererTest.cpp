// The 2D particle renderer: quad vertices, texture coordinates of animation
// frames and the draw call on the recording null device.

#include <cstring>

#include "fs/FileIndex.h"
#include "graphics/TAnimatedTexture.h"
#include "graphics/TParticleCollection.h"
#include "graphics/TParticleRenderer.h"
#include "support/AssetOverlay.h"
#include "support/NullDisplay.h"
#include "support/VfsFixture.h"

namespace {

// Copied byte for byte into a collection record, so the order and number of these ten floats must
// match what the renderer allocates: position 2, up 2, scale 1, colour 4, frame 1. The defaults
// are the renderer's own, with up pointing to -y.
struct Particle {
    float x = 0, y = 0, ux = 0, uy = -1, scale = 1, r = 1, g = 1, b = 1, a = 1, frame = 0;
};

struct Corner {
    float x, y, u, v;
};

class ParticleRendererTest : public NullDisplayTest {
protected:
    // A collection holding the particles, the first of them the newest.
    void Fill(const std::vector<Particle>& particles, int capacity = 8) {
        ASSERT_TRUE(collection.Reserve(capacity, 10, nullptr));
        // AddLive puts each record at the head of the live list, so filling from the back leaves
        // particles[0] at the head, where drawing starts. The capacity must cover all the
        // particles, because the slot from TakeFree is used without a check for kNone.
        for (auto it = particles.rbegin(); it != particles.rend(); ++it) {
            const int slot = collection.TakeFree();
            std::memcpy(collection.Record(slot), &*it, sizeof(Particle));
            collection.AddLive(slot);
        }
    }
    // Copies out of the renderer's static vertex array, which the next WriteVertices overwrites.
    // The range from first to first + n must lie within the vertices just written.
    std::vector<Corner> Corners(int first, int n) const {
        std::vector<Corner> out;
        const TLitVertex* v = T2dParticleRenderer::GetSharedVertices() + first;
        for (int i = 0; i < n; ++i) out.push_back({v[i].x, v[i].y, v[i].u, v[i].v});
        return out;
    }

    TParticleCollection collection;
};

void ExpectCorners(const std::vector<Corner>& got, const std::vector<Corner>& want, const std::string& what) {
    // Stops here on a size mismatch, since the loop indexes both lists by the length of want.
    // Positions get the float tolerance, while texture coordinates must match exactly.
    ASSERT_EQ(got.size(), want.size()) << what;
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_FLOAT_EQ(got[i].x, want[i].x) << what << " corner " << i;
        EXPECT_FLOAT_EQ(got[i].y, want[i].y) << what << " corner " << i;
        EXPECT_EQ(got[i].u, want[i].u) << what << " corner " << i;
        EXPECT_EQ(got[i].v, want[i].v) << what << " corner " << i;
    }
}

}  // namespace

TEST_F(ParticleRendererTest, QuadsFollowPositionUpScaleAndColour) {
    struct Case {
        const char* what;
        Particle p;
        float alpha;
        std::vector<Corner> corners;  // top left, top right, bottom left, bottom right of the texture
        uint32_t diffuse;
    };
    // Texture 32 x 16, origin (100, 50): a particle at (10, 20) has its centre at (109.5, 69.5).
    const Case cases[] = {
        {"upright", {10, 20}, 1,
         {{93.5f, 61.5f, 0, 0}, {125.5f, 61.5f, 1, 0}, {93.5f, 77.5f, 0, 1}, {125.5f, 77.5f, 1, 1}}, 0xFFFFFFFF},
        {"top edge towards +x", {10, 20, 1, 0}, 1,
         {{117.5f, 53.5f, 0, 0}, {117.5f, 85.5f, 1, 0}, {101.5f, 53.5f, 0, 1}, {101.5f, 85.5f, 1, 1}}, 0xFFFFFFFF},
        {"scale 0", {10, 20, 0, -1, 0}, 1,
         {{109.5f, 69.5f, 0, 0}, {109.5f, 69.5f, 1, 0}, {109.5f, 69.5f, 0, 1}, {109.5f, 69.5f, 1, 1}}, 0xFFFFFFFF},
        {"scale 2, half alpha", {0, 0, 0, -1, 2, 0.5f, 0.25f, 1, 0.5f}, 1,
         {{67.5f, 33.5f, 0, 0}, {131.5f, 33.5f, 1, 0}, {67.5f, 65.5f, 0, 1}, {131.5f, 65.5f, 1, 1}}, 0x7F7F3FFF},
        {"render alpha", {0, 0, 0, -1, 1, 1, 1, 1, 1}, 0.5f,
         {{83.5f, 41.5f, 0, 0}, {115.5f, 41.5f, 1, 0}, {83.5f, 57.5f, 0, 1}, {115.5f, 57.5f, 1, 1}}, 0x7FFFFFFF},
        {"colour out of range", {0, 0, 0, -1, 1, 1.5f, -0.5f, 2, 1}, 1,
         {{83.5f, 41.5f, 0, 0}, {115.5f, 41.5f, 1, 0}, {83.5f, 57.5f, 0, 1}, {115.5f, 57.5f, 1, 1}}, 0xFFFF00FF},
    };
    T2dParticleRenderer r;
    EXPECT_EQ(r.GetSize(), TVec2(1, 1));
    r.SetTexture(TTexture::CreateRenderTarget(32, 16, true));
    EXPECT_EQ(r.GetSize(), TVec2(32, 16));
    // The quads below are therefore written with no texture set but still measure 32 x 16.
    r.SetTexture(nullptr);
    EXPECT_EQ(r.GetSize(), TVec2(32, 16)) << "an empty texture keeps the size";
    for (const Case& c : cases) {
        collection.Clear();
        Fill({c.p});
        // The result is the number of vertices written, four for one particle. Corners and the
        // loop below read that many, so a wrong count ends the test.
        ASSERT_EQ(r.WriteVertices(TVec3(100, 50, 0.25f), c.alpha, collection, collection.GetCapacity()), 4) << c.what;
        ExpectCorners(Corners(0, 4), c.corners, c.what);
        for (int i = 0; i < 4; ++i) {
            const TLitVertex& v = T2dParticleRenderer::GetSharedVertices()[i];
            EXPECT_EQ(v.diffuse, c.diffuse) << c.what;
            EXPECT_EQ(v.z, 0.25f) << c.what;
            EXPECT_EQ(v.specular, 0xFFFFFFFFu);
            float reserved;
            // Copying the bits reads the field as a float whatever its declared type.
            std::memcpy(&reserved, &v.reserved, 4);
            EXPECT_EQ(reserved, 0.5f);
        }
    }
}

TEST_F(ParticleRendererTest, IndexedQuadsGoOutInOneCallAndTheBlendModeIsRestored) {
    T2dParticleRenderer r;
    EXPECT_FALSE(r.UsesSixVertices());
    EXPECT_STREQ(r.GetInitString().CStr(),
                 "pPosition = Allocate(2);\npUp = Allocate(2);\npScale = Allocate(1);\npColor = Allocate(4);\n"
                 "pFrame = Allocate(1);\n");
    ASSERT_EQ(r.GetDefaultCount(), 10);
    // One default for each of the ten floats the init string allocates, in the same order.
    EXPECT_EQ(std::vector<float>(r.GetDefaults(), r.GetDefaults() + 10),
              (std::vector<float>{0, 0, 0, -1, 1, 1, 1, 1, 1, 0}));
    // Reads back as 2, so the fraction is cut off and not rounded.
    const float additive[] = {2.9f};
    r.SetOption("blendmode", additive);
    r.SetOption("BlendMode", additive);
    EXPECT_EQ(r.GetBlendMode(), 2);

    Fill({{1, 1}, {2, 2}, {3, 3}}, 5);
    ASSERT_TRUE(renderer->BeginFrame());
    ASSERT_TRUE(renderer->Begin2d());
    // Cleared after Begin2d, so the list compared below holds only what Render sends.
    device->ClearCalls();
    const TVec3 origin(0, 0, 0);
    r.Render(&origin, 1, collection, collection.GetCapacity());
    // Three live particles in a collection of five: 3 * 4 = 12 vertices and 3 * 6 = 18 indices.
    // The count follows the live particles, not the capacity.
    EXPECT_EQ(device->CallsStartingWith("DrawIndexedPrimitive"),
              std::vector<std::string>{"DrawIndexedPrimitive32 4 Lit 12 18"});
    EXPECT_EQ(handler->GetState().blendMode, 0);
    renderer->End2d();
    renderer->EndFrame(false);

    // The shared arrays: twice the capacity, two triangles per quad.
    EXPECT_EQ(T2dParticleRenderer::GetSharedVertexCapacity(), 2 * 5 * 4);
    const uint32_t* idx = T2dParticleRenderer::GetSharedIndices();
    ASSERT_NE(idx, nullptr);
    // Each quad adds 4 to the pattern 0, 1, 2, 1, 3, 2, so the two triangles share the edge
    // between corners 1 and 2.
    EXPECT_EQ(std::vector<uint32_t>(idx, idx + 12), (std::vector<uint32_t>{0, 1, 2, 1, 3, 2, 4, 5, 6, 5, 7, 6}));
    // The index array is filled for the whole capacity, not just the quads drawn. The last of its
    // ten quads starts at vertex 36 and ends its pattern on 36 + 2 = 38.
    EXPECT_EQ(idx[2 * 5 * 6 - 1], 2u * 5 * 4 - 2);
    // Newest particle first; 1 x 1 quads without a texture.
    EXPECT_EQ(T2dParticleRenderer::GetSharedVertices()[0].x, 0.0f);
    // Vertex 8 opens the third quad, for the particle at x = 3: 3 - 0.5 for the pixel offset - 0.5
    // for half the width = 2.
    EXPECT_EQ(T2dParticleRenderer::GetSharedVertices()[8].x, 2.0f);
}

TEST_F(ParticleRendererTest, LargeSystemsIndexPastSixteenBits) {
    T2dParticleRenderer r;
    // A 16-bit index ends at 65535, so the later quads are reachable only with 32-bit indices.
    const int n = 20000;  // 80000 vertices
    std::vector<Particle> many(n);
    for (int i = 0; i < n; ++i) many[size_t(i)].x = float(i);
    Fill(many, n);
    ASSERT_TRUE(renderer->BeginFrame());
    ASSERT_TRUE(renderer->Begin2d());
    device->ClearCalls();
    const TVec3 origin(0, 0, 0);
    r.Render(&origin, 1, collection, n);
    EXPECT_EQ(device->CallsStartingWith("DrawIndexedPrimitive"),
              std::vector<std::string>{"DrawIndexedPrimitive32 4 Lit 80000 120000"});
    renderer->End2d();
    renderer->EndFrame(false);
    const uint32_t* idx = T2dParticleRenderer::GetSharedIndices();
    // The fifth index of a quad is its corner 3, here 19999 * 4 + 3 = 79999, the last vertex of
    // all.
    EXPECT_EQ(idx[(n - 1) * 6 + 4], uint32_t((n - 1) * 4 + 3));
    // The last particle has x = 19999, less half a pixel and half the quad's width, which gives
    // 19998.
    EXPECT_EQ(T2dParticleRenderer::GetSharedVertices()[(n - 1) * 4].x, float(n - 2));
}

TEST_F(ParticleRendererTest, SixVertexModeSpellsOutBothTriangles) {
    TPlatform::SetConfig("brokenindexedverts", "1");
    T2dParticleRenderer r;
    EXPECT_TRUE(r.UsesSixVertices());
    Fill({{10, 20}});
    // The origin of 0.5 cancels the half-pixel offset, which puts the centre at exactly (10, 20).
    ASSERT_EQ(r.WriteVertices(TVec3(0.5f, 0.5f, 0), 1, collection, collection.GetCapacity()), 6);
    EXPECT_EQ(T2dParticleRenderer::GetSharedIndices(), nullptr);
    // The corners follow the index pattern 0, 1, 2, 1, 3, 2 written out in full, so corners 1 and
    // 2 appear twice and no index array is needed.
    ExpectCorners(Corners(0, 6),
                  {{9.5f, 19.5f, 0, 0}, {10.5f, 19.5f, 1, 0}, {9.5f, 20.5f, 0, 1},
                   {10.5f, 19.5f, 1, 0}, {10.5f, 20.5f, 1, 1}, {9.5f, 20.5f, 0, 1}},
                  "six vertices");
    ASSERT_TRUE(renderer->BeginFrame());
    ASSERT_TRUE(renderer->Begin2d());
    device->ClearCalls();
    const TVec3 origin(0, 0, 0);
    r.Render(&origin, 1, collection, collection.GetCapacity());
    // Still a single call for the batch, but not an indexed one.
    EXPECT_EQ(device->CallsStartingWith("Draw").size(), 1u);
    EXPECT_TRUE(device->CallsStartingWith("DrawIndexedPrimitive32").empty());
    renderer->End2d();
    renderer->EndFrame(false);
}

class AnimatedParticleTest : public ParticleRendererTest {
protected:
    // The base fixture comes up first, then its file system is replaced by one over a temporary
    // folder holding only the walk animation. The asset kinds are cleared before registering, so
    // the test starts from just these two sets.
    void SetUp() override {
        ParticleRendererTest::SetUp();
        ShutdownFileSystem();
        TAssetMap::ClearKindsForTest();
        TTexture::RegisterAssetKinds();
        TAnimatedTexture::RegisterAssetKinds();
        for (const char* f : {"walk.png", "walk.xml"})
            tmp.Write(std::string("assets/anims/") + f, vfstest::ReadFile(std::string(testassets::kEngineDemo) + "/anims/" + f));
        InitFileSystem(vfstest::FolderSetup(tmp));
    }
    void TearDown() override {
        // Runs before the fixture's members are destroyed, so the file system lets go of the
        // temporary folder while it still exists.
        ShutdownFileSystem();
        TAssetMap::ClearKindsForTest();
        ParticleRendererTest::TearDown();
    }
    vfstest::TempFolder tmp;
    TAssetManager manager;
};

// walk: a 128 x 64 sheet of four 32 x 64 frames; registrations (16, 60),
// (16, 60), (15, 61), (15, 61).
TEST_F(AnimatedParticleTest, FramesPickTheirTextureCoordinates) {
    auto walk = TAnimatedTexture::Get("anims/walk");
    ASSERT_TRUE(walk);
    T2dParticleRenderer r;
    r.SetTexture(walk);
    // The size is that of one frame, not of the 128 x 64 sheet.
    EXPECT_EQ(r.GetSize(), TVec2(32, 64));
    Particle p;
    p.x = 100;
    p.y = 100;
    struct Case {
        float frame;
        std::vector<Corner> corners;
    };
    // The frame number is truncated, so 1.7 shows frame 1, which spans u from 32 / 128 = 0.25 to
    // 0.5. Frame 7 lies past the last of the four: its quad keeps its place, but all its texture
    // coordinates are zero.
    const Case cases[] = {
        {1.7f, {{83.5f, 67.5f, 0.25f, 0}, {115.5f, 67.5f, 0.5f, 0}, {83.5f, 131.5f, 0.25f, 1}, {115.5f, 131.5f, 0.5f, 1}}},
        {3, {{83.5f, 67.5f, 0.75f, 0}, {115.5f, 67.5f, 1, 0}, {83.5f, 131.5f, 0.75f, 1}, {115.5f, 131.5f, 1, 1}}},
        {7, {{83.5f, 67.5f, 0, 0}, {115.5f, 67.5f, 0, 0}, {83.5f, 131.5f, 0, 0}, {115.5f, 131.5f, 0, 0}}},
    };
    for (const Case& c : cases) {
        p.frame = c.frame;
        collection.Clear();
        Fill({p});
        ASSERT_EQ(r.WriteVertices(TVec3(0, 0, 0), 1, collection, collection.GetCapacity()), 4);
        ExpectCorners(Corners(0, 4), c.corners, "frame " + std::to_string(c.frame));
    }

    // Placed by frame: frame 2 moves by (16 - 15, 60 - 61) times the scale.
    TPlatform::SetConfig("animatedparticles", "1");
    p.frame = 2;
    p.scale = 2;
    collection.Clear();
    Fill({p});
    // The offset (1, -1) times scale 2 moves the centre from (99.5, 99.5) to (101.5, 97.5). Half
    // of the doubled frame is 32 by 64, so the left edge is 69.5 and the top 33.5. The setting
    // works on a renderer that was built before it was made.
    ASSERT_EQ(r.WriteVertices(TVec3(0, 0, 0), 1, collection, collection.GetCapacity()), 4);
    ExpectCorners(Corners(0, 4),
                  {{69.5f, 33.5f, 0.5f, 0}, {133.5f, 33.5f, 0.75f, 0}, {69.5f, 161.5f, 0.5f, 1},
                   {133.5f, 161.5f, 0.75f, 1}},
                  "placed frame 2");
}
