#pragma once
// Triangle meshes read from ".mesh" files: "TRIS", vertex count V and
// triangle count T (unsigned 16-bit), V x 8 signed 16-bit values in
// thousandths (position, normal, texture coordinates), 3T vertex numbers.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/TMath.h"
#include "core/TString.h"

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
