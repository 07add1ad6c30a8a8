/*
 * Turns the bytes of a mesh file into vertex and index lists. ParseMesh checks the magic, then
 * pulls the counts, vertices and indices in file order through a bounded reader, and leaves both
 * lists empty when it fails.
 */
#include "core/TModel.h"

#include <cstring>

#include "core/DebugLog.h"

namespace {

// Little-endian reads that give zeros past the end of the data.
class BoundedReader {
public:
    BoundedReader(const uint8_t* data, size_t size) : mData(data), mSize(size) {}
    uint16_t U16() {
        unsigned lo = Byte();
        unsigned hi = Byte();
        return static_cast<uint16_t>(lo | (hi << 8));
    }
    int16_t S16() { return static_cast<int16_t>(U16()); }

private:
    // At the end mPos stays put and zeros follow, so a lone last byte 0x34 reads as 0x0034.
    unsigned Byte() { return mPos < mSize ? mData[mPos++] : 0u; }
    const uint8_t* mData;
    size_t mSize;
    size_t mPos = 0;
};

// A stored 1500 becomes 1.5; the 16-bit range limits values to -32.768 through 32.767.
float Thousandths(int16_t v) { return static_cast<float>(v / 1000.0); }

}  // namespace

bool ParseMesh(const uint8_t* data, size_t size, const TString& name, TMesh& out) {
    out.vertices.clear();
    out.indices.clear();
    if (size < 4 || std::memcmp(data, "TRIS", 4) != 0) return false;
    BoundedReader in(data + 4, size - 4);
    unsigned vertexCount = in.U16();
    unsigned triangleCount = in.U16();
    out.vertices.resize(vertexCount);
    for (TModelVertex& v : out.vertices) {
        float f[8];
        for (float& x : f) x = Thousandths(in.S16());
        v.position = TVec3(f[0], f[1], f[2]);
        v.normal = TVec3(f[3], f[4], f[5]);
        v.uv = TVec2(f[6], f[7]);
    }
    // Widened before multiplying; 65535 triangles need 196605 indices.
    out.indices.resize(static_cast<size_t>(triangleCount) * 3);
    for (uint16_t& index : out.indices) {
        index = in.U16();
        // Indices missing from a short file read as 0, which passes unless the mesh has no
        // vertices.
        if (index >= vertexCount) {
            DebugLog("TModel::Init: vertex %u out of range (%u vertices) in %s", index, vertexCount, name.CStr());
            out.vertices.clear();
            out.indices.clear();
            return false;
        }
    }
    return true;
}
