/*
 * Fills the colour tables in the constructor and answers lookups and random draws from them.
 * AddWhite extends the same tables later, so white and its light mixes join the draws from then
 * on. The bottle colours are separate, with an index that moves on at each request according to
 * the level.
 */
#include "game/minigames/mixerminigame/ColorTable.h"

#include "base/MersenneTwister.h"

namespace QVR::MixerMinigame {

namespace {

const char* const kPrimaries[] = {"red", "yellow", "blue"};
// Matched by position with kPrimaries: white on red gives pink, on yellow lightYellow, on blue
// lightBlue.
const char* const kWhiteMixes[] = {"pink", "lightYellow", "lightBlue"};

// Scales a random fraction to an index: 0.5 with three entries gives 1. The last line keeps a
// product rounded up to count inside the list. The count must not be 0.
size_t Draw(MersenneTwister& random, size_t count) {
    const auto i = static_cast<size_t>(random.RandomReal53() * static_cast<double>(count));
    return i < count ? i : count - 1;
}

}  // namespace

ColorTable::ColorTable() {
    AddBase("red", TVec4(1.0f, 0.0f, 0.0f, 1.0f));
    AddBase("yellow", TVec4(1.0f, 1.0f, 0.0f, 1.0f));
    AddBase("blue", TVec4(0.0f, 0.0f, 1.0f, 1.0f));
    AddMixed("orange", TVec4(1.0f, 0.59f, 0.0f, 1.0f));
    AddMixed("purple", TVec4(0.75f, 0.0f, 1.0f, 1.0f));
    AddMixed("green", TVec4(0.0f, 0.6f, 0.2f, 1.0f));
    // Black has to be the fourth mixed colour added, because kFailureIndex is 3 and
    // RandomWantedColour finds the failure colour by that position.
    AddMixed("black", TVec4(0.0f, 0.0f, 0.0f, 1.0f));

    const struct {
        const char* first;
        const char* second;
        const char* result;
    } mixes[] = {
        {"red", "red", "black"},       {"red", "yellow", "orange"},   {"red", "blue", "purple"},
        {"yellow", "yellow", "black"}, {"yellow", "red", "orange"},   {"yellow", "blue", "green"},
        {"blue", "blue", "black"},     {"blue", "red", "purple"},     {"blue", "yellow", "green"},
    };
    // Keys are ordered pairs, so both orders of two primaries are listed. A primary put into a
    // mixed colour, such as red into orange, has no entry and Mix returns false.
    for (const auto& m : mixes) mMixTable[{m.first, m.second}] = m.result;
    // Mixing a mixed colour again spoils it.
    for (const char* mixed : {"orange", "purple", "green"})
        for (const char* primary : kPrimaries) mMixTable[{mixed, primary}] = "black";

    mContains["red"] = {"orange", "purple"};
    mContains["yellow"] = {"orange", "green"};
    mContains["blue"] = {"purple", "green"};

    mBottleColours[0] = TVec4(0.32f, 0.19f, 0.0f, 1.0f);
    mBottleColours[1] = TVec4(0.43f, 0.0f, 0.43f, 1.0f);
    mBottleColours[2] = TVec4(0.0f, 1.0f, 0.0f, 1.0f);
}

void ColorTable::AddBase(const char* name, const TVec4& rgba) {
    mBase.emplace_back(name);
    mBaseRgba[name] = rgba;
}

void ColorTable::AddMixed(const char* name, const TVec4& rgba) {
    mMixed.emplace_back(name);
    mMixedRgba[name] = rgba;
}

// The new mixes go to the end of the list, which leaves black at kFailureIndex.
void ColorTable::AddWhite() {
    AddBase("white", TVec4(1.0f, 1.0f, 1.0f, 1.0f));
    AddMixed("pink", TVec4(1.0f, 0.8f, 0.96f, 1.0f));
    AddMixed("lightYellow", TVec4(0.92f, 1.0f, 0.65f, 1.0f));
    AddMixed("lightBlue", TVec4(0.5f, 0.65f, 1.0f, 1.0f));
    for (int i = 0; i < 3; ++i) mMixTable[{"white", kPrimaries[i]}] = kWhiteMixes[i];
    for (const char* light : kWhiteMixes)
        for (const char* primary : kPrimaries) mMixTable[{light, primary}] = "black";
    mContains["white"] = {"pink", "lightYellow", "lightBlue"};
}

bool ColorTable::Mix(const TString& first, const TString& second, TString* out) const {
    const auto it = mMixTable.find({first, second});
    if (it == mMixTable.end()) return false;
    if (out) *out = it->second;
    return true;
}

bool ColorTable::GetBaseRgba(const TString& name, TVec4* out) const {
    const auto it = mBaseRgba.find(name);
    if (it == mBaseRgba.end()) return false;
    if (out) *out = it->second;
    return true;
}

bool ColorTable::GetMixedRgba(const TString& name, TVec4* out) const {
    const auto it = mMixedRgba.find(name);
    if (it == mMixedRgba.end()) return false;
    if (out) *out = it->second;
    return true;
}

// The map's operator[] inserts an unknown name, which is why this lookup is not const.
const std::vector<TString>& ColorTable::GetMixedColours(const TString& base) { return mContains[base]; }

TString ColorTable::RandomBaseColour(MersenneTwister& random) const {
    return mBase[Draw(random, mBase.size())];
}

TString ColorTable::RandomWantedColour(MersenneTwister& random) const {
    const TString& failure = mMixed[kFailureIndex];
    TString name;
    // Drawing again keeps the other colours equally likely: with the first four entries, orange,
    // purple and green each come up a third of the time. The loop ends because the list holds more
    // than the failure colour.
    do {
        name = mMixed[Draw(random, mMixed.size())];
    } while (name == failure);
    return name;
}

// Returns the current colour and then moves the index for the next call. Below level 4 the index
// stays put, from 4 to 6 it alternates between 0 and 1, and from 7 it cycles through 0, 1 and 2.
TVec4 ColorTable::NextBottleColour(int highestLevel) {
    const TVec4 colour = mBottleColours[mBottleColourIndex];
    if (highestLevel >= 7)
        mBottleColourIndex = mBottleColourIndex >= 2 ? 0 : mBottleColourIndex + 1;
    else if (highestLevel >= 4)
        mBottleColourIndex = mBottleColourIndex == 0 ? 1 : 0;
    return colour;
}

}  // namespace QVR::MixerMinigame
