/*
 * Gives the pack its sprite and texture, and runs its particles through the host, which is handed
 * a plain pointer to a system the pack owns. That is why StopParticles has to come before the pack
 * is deleted. Running particles again uses the same system.
 */
#include "game/minigames/deliverytruck/TeaPack.h"

#include "game/minigames/deliverytruck/DeliveryTruckHost.h"
#include "graphics/TLuaParticleSystem.h"
#include "graphics/TSprite.h"
#include "graphics/TTexture.h"

namespace QVR::SpaDeliveryTruck {

TeaPack::TeaPack(DeliveryTruckHost* host, const TString& textureName, float power)
    : Entity(TSprite::Create(0)), mHost(host), mPower(power) {
    ApplyHostTexture(mHost, GetSprite().get(), textureName);
}

TeaPack::~TeaPack() = default;

void TeaPack::RunParticles(const TString& script, const TVec3& offset) {
    if (!mHost) return;
    // Without a texture the size stays 0 and the offset moves nothing. With a 64 x 32 texture, an
    // offset of (0.5, -1) moves by (32, -32).
    float width = 0.0f, height = 0.0f;
    if (std::shared_ptr<TTexture> texture = GetSprite()->GetTexture()) {
        width = static_cast<float>(texture->GetWidth());
        height = static_cast<float>(texture->GetHeight());
    }
    const TVec3 position = GetPosition();
    if (!mParticles) mParticles = std::make_unique<TLuaParticleSystem>();
    mHost->RunFrontParticles(mParticles.get(), script,
                             TVec3(position.x + offset.x * width, position.y + offset.y * height, 1.0f), false);
}

void TeaPack::StopParticles() {
    if (!mParticles) return;
    mParticles->SetDone();
    if (mHost) mHost->RemoveFrontParticleSystem(mParticles.get());
}

}  // namespace QVR::SpaDeliveryTruck
