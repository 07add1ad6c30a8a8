/*
 * Moves a gauge by its speed times the frame time and turns it round at the ends by flipping the
 * sign of that speed. The sliding gauge shifts its position along the bar's axis between two
 * bounds centred on zero. The column gauge leaves its position alone and moves a level between 0
 * and 1, which it writes into its sprite's matrix.
 */
#include "game/spa/stations/StationMinigameGauge.h"

#include <algorithm>
#include <cmath>

#include "game/spa/stations/StationMinigameBar.h"
#include "graphics/TSprite.h"
#include "graphics/TTexture.h"

namespace QVR::Tovereld2 {

namespace {

std::shared_ptr<TSprite> GaugeSprite(const TString& texture) {
    std::shared_ptr<TTexture> picture = texture.IsEmpty() ? nullptr : TTexture::Get(texture, 0);
    return picture ? TSprite::Create(0, picture) : nullptr;
}

}  // namespace

// Half the bar's length gives the bounds: a bar 300 wide yields -150 to 150. With a null bar the
// orientation is 0 and both bounds stay 0, so Update holds x at 0.
StationMinigameGauge::StationMinigameGauge(const TString& texture, StationMinigameBar* bar)
    : MovableEntity(GaugeSprite(texture)), mBar(bar), mOrientation(bar ? bar->GetOrientation() : 0) {
    if (!bar) return;
    float half = 0.0f;
    if (mOrientation == 0)
        half = static_cast<float>(bar->GetWidth()) / 2.0f;
    else if (mOrientation == 1)
        half = static_cast<float>(bar->GetHeight()) / 2.0f;
    mUpperBound = half;
    mLowerBound = -half;
}

StationMinigameGauge::~StationMinigameGauge() = default;

void StationMinigameGauge::Update() {
    MovableEntity::Update();
    TVec3 p = GetPosition();
    const float step = GetFrameTime();
    float speed = GetSpeed();
    if (mOrientation == 0) {
        p.x += step * speed;
        if (p.x > mUpperBound) {
            // Clamping before the turn keeps an overshoot from one long frame from counting as a
            // second hit on the next, which would flip the speed back outwards.
            p.x = mUpperBound;
            speed = -speed;
        } else if (p.x < mLowerBound) {
            p.x = mLowerBound;
            speed = -speed;
        }
    } else if (mOrientation == 1) {
        p.y += step * speed;
        // With a bar 200 high and a gauge 20 high the centre runs from -90 to 90, so the edges
        // stop at the bar's ends. The horizontal case ignores this setting.
        const float e = mKeepInside ? static_cast<float>(GetHeight()) / 2.0f : 0.0f;
        if (p.y + e > mUpperBound) {
            p.y = mUpperBound - e;
            speed = -speed;
        } else if (p.y - e < mLowerBound) {
            p.y = mLowerBound + e;
            speed = -speed;
        }
    } else {
        return;
    }
    SetSpeed(speed);
    SetPosition(p);
}

StationMinigameBarGauge::StationMinigameBarGauge(const TString& texture, StationMinigameBar* bar)
    : StationMinigameGauge(texture, bar) {
    if (auto sprite = GetSprite(); sprite && sprite->GetTexture()) {
        const auto& picture = *sprite->GetTexture();
        SetHotspot(TVec2(static_cast<float>(picture.GetWidth()) / 2.0f, static_cast<float>(picture.GetHeight())));
    }
}

StationMinigameBarGauge::~StationMinigameBarGauge() = default;

void StationMinigameBarGauge::Update() {
    // Skips the sliding gauge's Update on purpose of its position: only the level may move here.
    MovableEntity::Update();
    if (mFirstUpdate) {
        // A draw from 0.5 up to just below 1 truncates to 1 and reverses the start direction.
        // Waiting for the first update lets this act on a speed set after construction.
        if (static_cast<int>(StationMinigameRandom() * 2.0) == 1) SetSpeed(-GetSpeed());
        mFirstUpdate = false;
    }
    mLevel += GetFrameTime() * GetSpeed();
    if (mLevel <= 0.0f) {
        mLevel = 0.0f;
        SetSpeed(-GetSpeed());
    } else if (mLevel >= 1.0f) {
        mLevel = 1.0f;
        SetSpeed(-GetSpeed());
    }
    if (auto sprite = GetSprite()) sprite->params.matrix[1].y = mLevel;
}

TVec3 StationMinigameBarGauge::GetMarkerPosition() {
    auto sprite = GetSprite();
    const float t = sprite && sprite->GetTexture() ? static_cast<float>(sprite->GetTexture()->GetHeight()) : 0.0f;
    const float h = t / 2.0f;
    const float height = std::clamp(static_cast<float>(GetHeight()), 0.0f, t);
    // For a picture 100 high, a column of 40 gives 50 - 40 = 10. An empty column gives 50, held to
    // 49, and a full one -50. Without a texture the second limit wins and y is 0.
    float y = h - height;
    y = std::min(y, h - 1.0f);
    y = std::max(y, -h);
    return TVec3(0, y, 1);
}

}  // namespace QVR::Tovereld2
