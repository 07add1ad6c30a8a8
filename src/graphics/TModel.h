#pragma once
// Triangle meshes read from ".mesh" files: "TRIS", vertex count V and
// triangle count T (unsigned 16-bit), V x 8 signed 16-bit values in
// thousandths (position, normal, texture coordinates), 3T vertex numbers.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "base/TMath.h"
#include "base/TString.h"
#include "fs/TAsset.h"

struct TModelVertex {
    TVec3 position;
    TVec3 normal;
    TVec2 uv;
};

struct TMesh {
    std::vector<TModelVertex> vertices;
    std::vector<uint16_t> indices;  // three per triangle
    TString path;
};

// Parses the bytes of a ".mesh" file into `out`. A file cut short reads as
// zeros past its end. False for a wrong magic (silently) or for a vertex
// number outside the vertex list (logged with `name`).
bool ParseMesh(const uint8_t* data, size_t size, const TString& name, TMesh& out);

// The mesh asset; it has no drawing of its own.
class TModel : public TAsset {
public:
    static TClassId ClassId();
    const char* GetClassName() const override { return "TModel"; }
    bool IsKindOf(TClassId id) const override { return id == ClassId() || TAsset::IsKindOf(id); }
    void ReleaseDeviceObjects() override {}
    // Reads the mesh again from its file.
    void RestoreDeviceObjects() override;

    static std::shared_ptr<TModel> FromAsset(const TAsset* asset) { return AssetCast<TModel>(asset); }
    // The live model registered under the name, else a newly read one.
    static std::shared_ptr<TModel> Get(const TString& name);
    // Reads a ".mesh" file; false for other names, unreadable files, a wrong
    // magic or a vertex number out of range.
    bool Init(const TString& path);

    // Null until a file was opened.
    const TMesh* GetMesh() const { return mMesh.get(); }

    // Registers the "mesh" kind with the asset maps.
    static void RegisterAssetKind();

private:
    std::unique_ptr<TMesh> mMesh;
};
