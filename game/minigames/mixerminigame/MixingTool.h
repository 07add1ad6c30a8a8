#pragma once
// The mixer's three jars, red, yellow and blue: a spoon dropped on one
// mixes with the jar's colour.

#include <vector>

#include "base/TString.h"
#include "game/core/entities/Entity.h"

class TTexture;

namespace QVR::MixerMinigame {

class MixerHost;

class Jar : public Core::Entity {
public:
    static constexpr const char* kJarTexture = "level/mixer/texture/mixtool_jar";
    static constexpr const char* kPaintTexture = "level/mixer/texture/mixtool_paint";

    // Both pictures hang from the middle of their top edge.
    Jar(MixerHost* host, const TString& jarTexture, const TString& paintTexture);
    ~Jar() override;

    // A base colour tints the paint; other names change nothing.
    void SetColour(const TString& name);
    const TString& GetColour() const { return mColour; }
    Core::Entity* GetPaint() const { return mPaint; }
    float GetTextureHeight() const;

private:
    MixerHost* mHost;
    Core::Entity* mPaint = nullptr;  // a child
    TString mColour;
};

struct MixingTool {
    // Jars at (x + i spaceBetweenX, y), on the host's main layer.
    MixingTool(MixerHost* host, float x, float y, float spaceBetweenX);

    std::vector<Jar*> jars;  // owned by the main layer
};

}  // namespace QVR::MixerMinigame
