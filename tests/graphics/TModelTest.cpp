/*
 * Builds small mesh files in memory and checks what ParseMesh makes of them. A file is a four-byte
 * magic, a vertex count, a triangle count, eight words per vertex and three per triangle, and the
 * tests vary these parts to fix scaling, bounds checks and the handling of short input.
 */
#include <gtest/gtest.h>

#include <initializer_list>

#include "graphics/TModel.h"

namespace {

// Each word is written low byte first and keeps its low 16 bits, so negatives come out in two's
// complement: -1500 becomes 0xFA24, stored as 24 FA. The magic needs at least four characters.
std::vector<uint8_t> MeshFile(std::initializer_list<int> words, const char* magic = "TRIS") {
    std::vector<uint8_t> out(magic, magic + 4);
    for (int w : words) {
        out.push_back(uint8_t(w & 0xFF));
        out.push_back(uint8_t((w >> 8) & 0xFF));
    }
    return out;
}

TEST(MeshFile, ValuesAreThousandths) {
    // One triangle over three vertices.
    auto file = MeshFile({3, 1,
                          -1500, 32767, -32768, 0, 1000, -1, 500, 250,
                          1, 2, 3, 4, 5, 6, 7, 8,
                          0, 0, 0, 0, 0, 0, 0, 0,
                          2, 0, 1});
    TMesh mesh;
    ASSERT_TRUE(ParseMesh(file.data(), file.size(), "tri.mesh", mesh));
    ASSERT_EQ(mesh.vertices.size(), 3u);
    const TModelVertex& v = mesh.vertices[0];
    EXPECT_FLOAT_EQ(v.position.x, -1.5f);
    EXPECT_FLOAT_EQ(v.position.y, 32.767f);
    EXPECT_FLOAT_EQ(v.position.z, -32.768f);
    EXPECT_FLOAT_EQ(v.normal.y, 1.0f);
    EXPECT_FLOAT_EQ(v.normal.z, -0.001f);
    EXPECT_FLOAT_EQ(v.uv.x, 0.5f);
    EXPECT_FLOAT_EQ(v.uv.y, 0.25f);
    // The last of the second vertex's eight words is 8, hence 0.008.
    EXPECT_FLOAT_EQ(mesh.vertices[1].uv.y, 0.008f);
    EXPECT_EQ(mesh.indices, (std::vector<uint16_t>{2, 0, 1}));
}

TEST(MeshFile, ShapesAndDamage) {
    struct Case {
        const char* name;
        std::vector<uint8_t> file;
        bool ok;
        size_t vertices, indices;
    };
    auto cut = [](std::vector<uint8_t> f, size_t n) { f.resize(n); return f; };
    // Missing counts and body words read as zero, so a short file can still parse. An index must
    // be below the vertex count: index 1 fails with one vertex, and the zero indices of {0, 1}
    // fail with none.
    const Case cases[] = {
        {"empty mesh", MeshFile({0, 0}), true, 0, 0},
        {"magic only", MeshFile({}), true, 0, 0},
        {"body cut mid-vertex", cut(MeshFile({2, 0, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5}), 4 + 4 + 16 + 6), true, 2, 0},
        {"indices cut", cut(MeshFile({2, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1}), 4 + 4 + 32 + 2),
         true, 2, 3},
        {"wrong magic", MeshFile({0, 0}, "TRIX"), false, 0, 0},
        {"shorter than magic", std::vector<uint8_t>{'T', 'R'}, false, 0, 0},
        {"index past vertices", MeshFile({1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0}), false, 0, 0},
        {"triangles without vertices", MeshFile({0, 1}), false, 0, 0},
        {"huge counts, tiny file", MeshFile({65535, 65535}), true, 65535, 3 * 65535},
    };
    for (const Case& c : cases) {
        TMesh mesh;
        EXPECT_EQ(ParseMesh(c.file.data(), c.file.size(), "x.mesh", mesh), c.ok) << c.name;
        EXPECT_EQ(mesh.vertices.size(), c.vertices) << c.name;
        EXPECT_EQ(mesh.indices.size(), c.indices) << c.name;
    }
    // Past the end of a cut file everything reads as zero.
    auto file = cut(MeshFile({2, 0, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5}), 4 + 4 + 16 + 6);
    TMesh mesh;
    ASSERT_TRUE(ParseMesh(file.data(), file.size(), "x.mesh", mesh));
    EXPECT_FLOAT_EQ(mesh.vertices[1].position.y, 0.005f);
    EXPECT_FLOAT_EQ(mesh.vertices[1].position.z, 0.0f);
    EXPECT_FLOAT_EQ(mesh.vertices[1].normal.x, 0.0f);
}

}  // namespace
