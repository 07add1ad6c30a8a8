/*
 * Turns ".mesh" files into vertex and index lists and shares the loaded models by name.
 * TModel::Get returns a live model from the asset manager or has Init read the file, which passes
 * the bytes to ParseMesh; a successful model is then registered. The asset-map loader at the end
 * removes name options and goes through the same Get.
 */
#include "graphics/TModel.h"

#include <cstring>

#include "base/DebugLog.h"
#include "fs/TFile.h"
#include "graphics/CodecStream.h"

namespace {

// Little-endian reads that give zeros past the end of the data.
class BoundedReader {
public:
    BoundedReader(const uint8_t* data, size_t size) : mData(data), mSize(size) {}
    // The two reads are separate statements because their order matters: bytes 34 12 (hex) give
    // 0x1234.
    uint16_t U16() {
        unsigned lo = Byte();
        unsigned hi = Byte();
        return static_cast<uint16_t>(lo | (hi << 8));
    }
    int16_t S16() { return static_cast<int16_t>(U16()); }

private:
    unsigned Byte() { return mPos < mSize ? mData[mPos++] : 0u; }
    const uint8_t* mData;
    size_t mSize;
    size_t mPos = 0;
};

// The 16-bit range gives -32.768 to 32.767; 1500 becomes 1.5.
float Thousandths(int16_t v) { return static_cast<float>(v / 1000.0); }

}  // namespace

bool ParseMesh(const uint8_t* data, size_t size, const TString& name, TMesh& out) {
    out.vertices.clear();
    out.indices.clear();
    // The size test comes first so that memcmp never reads beyond a shorter file.
    if (size < 4 || std::memcmp(data, "TRIS", 4) != 0) return false;
    BoundedReader in(data + 4, size - 4);
    unsigned vertexCount = in.U16();
    unsigned triangleCount = in.U16();
    // A 16-bit count bounds this at 65535 vertices, whatever the file's real length.
    out.vertices.resize(vertexCount);
    for (TModelVertex& v : out.vertices) {
        float f[8];
        for (float& x : f) x = Thousandths(in.S16());
        v.position = TVec3(f[0], f[1], f[2]);
        v.normal = TVec3(f[3], f[4], f[5]);
        v.uv = TVec2(f[6], f[7]);
    }
    out.indices.resize(static_cast<size_t>(triangleCount) * 3);
    for (uint16_t& index : out.indices) {
        index = in.U16();
        // With no vertices, any triangle fails here. Indices missing from a cut file read as 0 and
        // pass if there is at least one vertex.
        if (index >= vertexCount) {
            DebugLog("TModel::Init: vertex %u out of range (%u vertices) in %s", index, vertexCount, name.CStr());
            out.vertices.clear();
            out.indices.clear();
            return false;
        }
    }
    return true;
}

TClassId TModel::ClassId() { return reinterpret_cast<TClassId>(&TModel::ClassId); }

// The old mesh is dropped first, so a failed call does not keep it. The name only has to contain
// ".mesh" somewhere.
bool TModel::Init(const TString& path) {
    mMesh.reset();
    if (path.Find(TString(".mesh")) < 0) return false;
    TFile file;
    if (!file.Open(path, kFileReadBinary)) {
        if (ShouldLogAssetFailure(path)) DebugLog("TModel::Init: Failed to load %s", path.CStr());
        return false;
    }
    mMesh = std::make_unique<TMesh>();
    FileCodecStream in(file);
    const std::vector<uint8_t> bytes = ReadAll(in);
    // After a failed parse GetMesh returns an empty mesh, not null, and its unset path keeps
    // RestoreDeviceObjects from reading it again.
    if (!ParseMesh(bytes.data(), bytes.size(), path, *mMesh)) return false;
    mMesh->path = path;
    return true;
}

void TModel::RestoreDeviceObjects() {
    // Init destroys the mesh that owns this path, so it gets a copy.
    if (mMesh && !mMesh->path.IsEmpty()) Init(TString(mMesh->path));
}

std::shared_ptr<TModel> TModel::Get(const TString& name) {
    auto* manager = TAssetManager::GetInstance();
    if (manager) {
        if (auto live = FromAsset(manager->Find(name).get())) return live;
    }
    auto model = std::make_shared<TModel>();
    // A failure is not registered, so the next Get reads the file again.
    if (!model->Init(name)) return nullptr;
    if (manager) manager->Register(name, model);
    return model;
}

namespace {

TString MeshKey(const TString& requested, const TString&, const TString&) { return requested; }

std::shared_ptr<TAsset> LoadMesh(const TString& nameWithOptions) {
    // "a.mesh?x" and "a.mesh" therefore reach the same live model.
    const int q = nameWithOptions.Find('?');
    return TModel::Get(q >= 0 ? nameWithOptions.Substr(0, q) : nameWithOptions);
}

}  // namespace

void TModel::RegisterAssetKind() { TAssetMap::RegisterKind("mesh", {&MeshKey, &LoadMesh}); }
