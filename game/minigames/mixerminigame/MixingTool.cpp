/*
 * Sets up a row of three paint jars and their tints. A jar is a picture with a separate paint
 * entity as its child, so that tinting the paint leaves the jar's own picture alone. The set
 * creates the jars and passes them to the host's layer first, then names their colours, which each
 * jar looks up in the host's colour table.
 */
#include "game/minigames/mixerminigame/MixingTool.h"

#include "game/minigames/mixerminigame/ColorTable.h"
#include "game/minigames/mixerminigame/MixerHost.h"
#include "graphics/TSprite.h"
#include "graphics/TTexture.h"

namespace QVR::MixerMinigame {

namespace {

std::shared_ptr<TTexture> HostTexture(MixerHost* host, const TString& name) {
    return host ? host->GetMixerTexture(name) : nullptr;
}

// A picture 64 wide gets the hotspot (32, 0); without one it is (0, 0).
void HangFromTop(Core::Entity* entity) {
    const std::shared_ptr<TTexture> texture = entity->GetSprite()->GetTexture();
    entity->SetHotspot(TVec2(texture ? static_cast<float>(texture->GetWidth()) / 2.0f : 0.0f, 0.0f));
}

}  // namespace

Jar::Jar(MixerHost* host, const TString& jarTexture, const TString& paintTexture)
    : Entity(TSprite::Create(0, HostTexture(host, jarTexture))), mHost(host) {
    mPaint = new Entity(TSprite::Create(0, HostTexture(host, paintTexture)));
    AddChild(mPaint);
    HangFromTop(this);
    HangFromTop(mPaint);
}

Jar::~Jar() = default;

void Jar::SetColour(const TString& name) {
    TVec4 rgba;
    // Leaves before anything is stored, so the name and the tint change together or not at all.
    if (!mHost || !mHost->GetColours().GetBaseRgba(name, &rgba)) return;
    mPaint->GetSprite()->params.colour = rgba;
    mColour = name;
}

float Jar::GetTextureHeight() const {
    const std::shared_ptr<TTexture> texture = GetSprite()->GetTexture();
    return texture ? static_cast<float>(texture->GetHeight()) : 0.0f;
}

MixingTool::MixingTool(MixerHost* host, float x, float y, float spaceBetweenX) {
    for (int i = 0; i < 3; ++i) {
        auto* jar = new Jar(host, Jar::kJarTexture, Jar::kPaintTexture);
        // With x 100 and a spacing of 50 the jars stand at 100, 150 and 200.
        jar->SetPosition(TVec3(x + static_cast<float>(i) * spaceBetweenX, y, 1.0f));
        jars.push_back(jar);
        if (host) host->AddToMainLayer(jar);
    }
    const char* colours[] = {"red", "yellow", "blue"};
    for (int i = 0; i < 3; ++i) jars[i]->SetColour(colours[i]);
}

}  // namespace QVR::MixerMinigame
