#include "game/core/entities/MovableEntity.h"

#include "base/TClock.h"
#include "game/core/entities/TopModalClock.h"

namespace QVR::Core {

MovableEntity::MovableEntity(std::shared_ptr<TSprite> sprite, float speed)
    : Entity(std::move(sprite)), mSpeed(speed) {
    ResetFrameClock();
}

void MovableEntity::Update() {
    // Without a modal level no time passes.
    TClock* clock = GetTopModalClock();
    if (!clock) {
        mFrameTime = 0.0f;
        return;
    }
    const auto now = static_cast<uint32_t>(clock->GetTime());
    // Unsigned, so a clock that wrapped past 2^32 still gives the step.
    mFrameTime = static_cast<float>(now - mLastUpdateTime) / 1000.0f;
    mLastUpdateTime = now;
}

void MovableEntity::ResetFrameClock() {
    if (TClock* clock = GetTopModalClock()) mLastUpdateTime = static_cast<uint32_t>(clock->GetTime());
}

}  // namespace QVR::Core
