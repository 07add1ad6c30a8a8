#pragma once
// The parameter records of the meditation game's script calls and the catch
// scoring table.

#include <cstdint>
#include <vector>

#include "base/TString.h"

class TLuaTable;

namespace QVR::SpaMeditation {

struct RelaxingParams {
    TString texture;
    TString specificTexture;  // filled per thought
    TString clickedSound;
    TString deadSound;
    float speed = 0;
    float rotSpeed = 0;
    int toughness = 0;
    float wanderRadius = 0;
    float collisionRadius = 0;
    int extraCount = 0;
    float extraOffset = 0;
    float age = 0;              // ms
    float dyingOldAgeTime = 0;  // ms
    float scale = 1;
    float penalty = 0;
    float fallDistance = 0;
    TString clickedParticleSystem;
};

struct StressingParams {
    TString texture;
    TString specificTexture;
    TString clickedSound;
    TString deadSound;
    float speed = 0;
    float rotSpeed = 0;
    int toughness = 0;
    float vision = 0;
    float radius = 0;
    int minWaitingTime = 0;  // ms
    int maxWaitingTime = 0;  // ms
    float eatingTime = 0;    // ms
    float scale = 1;
    TString clickedParticleSystem;
    int extraCount = 0;
};

struct CatchInterval {
    uint32_t lowest = 0;   // ms
    uint32_t highest = 0;  // ms; unused for the slow catch
    uint32_t points = 0;
    float rise = 0;
};

struct CatchIntervals {
    CatchInterval instant, quick, average, slow;
};

// What a catch at some age earns; label null: none matched.
struct CatchScore {
    uint32_t points = 0;
    float rise = 0;
    const char* label = nullptr;
};

CatchScore ScoreCatch(const CatchIntervals& intervals, uint32_t ageMs);
// "<label text> +<points>", or the text alone for 0 points.
TString CatchText(const TString& labelText, int points);

// The keys of the script calls; both kinds also give their interval,
// texture list and cap (the cap only together with the list).
struct SpawnKeys {
    int interval = 0;
    std::vector<TString> textures;
    bool hasTextures = false;
    int count = 0;
};
void ReadRelaxingParams(TLuaTable& table, RelaxingParams& params, SpawnKeys& keys);
// appearFromBorders: out.
void ReadStressingParams(TLuaTable& table, StressingParams& params, SpawnKeys& keys, bool& appearFromBorders);
// A missing sub-table leaves its interval as it was.
void ReadCatchIntervals(TLuaTable& table, CatchIntervals& intervals);

}  // namespace QVR::SpaMeditation
