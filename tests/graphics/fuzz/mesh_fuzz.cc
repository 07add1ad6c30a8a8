// libFuzzer target: ".mesh" models. A mesh that reads has every vertex
// number inside its vertex list.
#include <cstddef>
#include <cstdint>

#include "graphics/TModel.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TMesh mesh;
    if (!ParseMesh(data, size, "fuzz.mesh", mesh)) return 0;
    if (mesh.indices.size() % 3 != 0) __builtin_trap();
    for (uint16_t i : mesh.indices)
        if (i >= mesh.vertices.size()) __builtin_trap();
    return 0;
}
