#pragma once
// Vertex lists handed to the renderer: a kind that selects the 32-byte vertex
// layout, the vertices and their count. The list does not own the vertices.

#include <cstdint>

// Kinds 1 and 2: world-space vertices with colours, drawn without lighting.
struct TLitVertex {
    float x, y, z;
    uint32_t reserved;
    uint32_t diffuse;   // ARGB
    uint32_t specular;  // ARGB
    float u, v;
};

// Kind 3: already transformed render-target pixels.
struct TScreenVertex {
    float x, y, z, rhw;
    uint32_t diffuse;
    uint32_t specular;
    float u, v;
};

// Kind 0 and any other: world-space vertices with normals, lit.
struct TUnlitVertex {
    float x, y, z;
    float nx, ny, nz;
    float u, v;
};

static_assert(sizeof(TLitVertex) == 32 && sizeof(TScreenVertex) == 32 && sizeof(TUnlitVertex) == 32);

struct TVertexList {
    int kind = 2;
    void* vertices = nullptr;
    int count = 0;
};
