#pragma once
// The heroine's demo garments as the picture tools draw them: the dress-up
// screen's icons and models (dressart) and her clothes on the spa floor
// (workerart) take colour, trim and cut from this one table, so that the
// outfit a player saves is the one she wears at the spa.

#include <cstdint>

namespace garments {

enum Type { kRobe = 0, kShoes = 1, kShirt = 2, kPants = 3, kGloves = 4 };

// What sets a garment apart from the plain one of its type.
enum Cut {
    kPlain,
    kFlowers,    // robe: blossoms in the trim colour
    kStraps,     // shoes: a sole and straps, the foot showing between
    kStripe,     // shoes: a band of the trim colour across
    kShortLegs,  // pants: the legs end above the ankle
};

struct Art {
    const char* name;
    Type type;
    uint32_t colour;  // 0xRRGGBB
    uint32_t trim;
    Cut cut;
};

// In the order of level/vezasclothes.lua (the list position is the id).
inline constexpr Art kGarments[] = {
    {"robe_white", kRobe, 0xf4f1ea, 0xb9b09a, kPlain},
    {"robe_blue", kRobe, 0x4f7fc4, 0x2d4f86, kPlain},
    {"sandals", kShoes, 0x9a6a3c, 0x5f3d1e, kStraps},
    {"linen_pants", kPants, 0xd9cdb0, 0xa89a78, kPlain},
    {"linen_shirt", kShirt, 0xefe6d2, 0xbdb096, kPlain},
    {"gloves_wrap", kGloves, 0x6fbf73, 0x3f8a45, kPlain},
    {"gloves_stone", kGloves, 0x8d8d99, 0x55555f, kPlain},
    {"gloves_chair", kGloves, 0xd76f9a, 0x9c3f66, kPlain},
    {"robe_silk", kRobe, 0xb04a5a, 0x7a2a38, kPlain},
    {"slippers", kShoes, 0xe3a1b9, 0xa8647d, kPlain},
    {"sneakers", kShoes, 0xf2f2f2, 0x3a8fd0, kStripe},
    {"silk_shirt", kShirt, 0xf0c75e, 0xb08a2c, kPlain},
    {"tunic", kShirt, 0x5fb5a8, 0x2f7d72, kPlain},
    {"silk_pants", kPants, 0x6a4f9c, 0x43306b, kPlain},
    {"capri_pants", kPants, 0x4a6fa5, 0x2b4670, kShortLegs},
    {"robe_flower", kRobe, 0xf6b0c8, 0xd1608a, kFlowers},
    {"gloves_silk", kGloves, 0xf7e7a0, 0xc2ad55, kPlain},
};

// The folder of the heroine's clothes of a type on the spa floor.
inline const char* SpaFolder(Type type) {
    switch (type) {
        case kRobe: return "robes";
        case kShoes: return "shoes";
        case kShirt: return "shirts";
        case kPants: return "pants";
        case kGloves: return "gloves";
    }
    return "";
}

}  // namespace garments
