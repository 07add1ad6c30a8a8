#pragma once
// The garden's product choices, shared by the activity's spawn queue and the
// mentor's command row.

#include <cstdint>

namespace QVR::SandalwoodMinigame {

// What falls: 0 fruit, 1 leaf, 2 flower (3 to 5 are picks that spawn nothing).
enum ProductKind : int { kFruit = 0, kLeaf = 1, kFlower = 2 };

// One product choice of the spawn queue; variant 0 or 1 picks "_a" or "_b".
struct ProductPick {
    int32_t kind = 0;
    int32_t variant = 0;
    bool operator==(const ProductPick& o) const { return kind == o.kind && variant == o.variant; }
};

}  // namespace QVR::SandalwoodMinigame
