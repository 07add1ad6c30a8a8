#pragma once
// The mixer's colours: the base colours the dispenser hands out, the mixed
// colours the wheels want, their RGBA values, the ordered mixing rule and
// the content colours of produced bottles. Colours are known by name only.

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "base/TMath.h"
#include "base/TString.h"

class MersenneTwister;

namespace QVR::MixerMinigame {

class ColorTable {
public:
    // The mixed colour that marks a failed mix; never wanted.
    static constexpr int kFailureIndex = 3;

    // Red, yellow and blue, their three mixes and black.
    ColorTable();

    // The result of the spoon's colour (first) put into the jar's (second);
    // false when the ordered pair has none.
    bool Mix(const TString& first, const TString& second, TString* out) const;
    // False (out unchanged) for a name not in that list.
    bool GetBaseRgba(const TString& name, TVec4* out) const;
    bool GetMixedRgba(const TString& name, TVec4* out) const;
    // The mixed colours the base colour takes part in (an unknown name gets
    // an empty entry).
    const std::vector<TString>& GetMixedColours(const TString& base);

    // Uniform over the base colours.
    TString RandomBaseColour(MersenneTwister& random) const;
    // Uniform over the mixed colours, drawn again while the failure colour
    // comes up.
    TString RandomWantedColour(MersenneTwister& random) const;
    // The content colour of the next bottle; how the colours take turns
    // depends on the highest level reached (0-based).
    TVec4 NextBottleColour(int highestLevel);

    // White and its three light mixes; a second call adds the names again.
    void AddWhite();

    const std::vector<TString>& GetBaseColours() const { return mBase; }
    const std::vector<TString>& GetMixedColourList() const { return mMixed; }
    uint16_t GetBottleColourIndex() const { return mBottleColourIndex; }

private:
    void AddBase(const char* name, const TVec4& rgba);
    void AddMixed(const char* name, const TVec4& rgba);

    std::vector<TString> mBase;
    std::vector<TString> mMixed;
    std::map<TString, TVec4> mBaseRgba;
    std::map<TString, TVec4> mMixedRgba;
    std::map<std::pair<TString, TString>, TString> mMixTable;
    std::map<TString, std::vector<TString>> mContains;
    std::map<uint16_t, TVec4> mBottleColours;
    uint16_t mBottleColourIndex = 0;
};

}  // namespace QVR::MixerMinigame
