/*
 * Places option pictures in a bar's slots and tells which slot the gauge is over. The constructor
 * fills mFreeSlots from the option count; adding an option draws one of those numbers at random,
 * then removes it and records the entity in mOptions. The slot size is 0 until Relayout derives it
 * from the bar's width or height, and adding an option does not position it, so the layout has to
 * follow. Options and gauge are children of the bar, so their positions are compared in the same
 * coordinates.
 */
#include "game/spa/stations/StationMinigameBar.h"

#include <algorithm>
#include <cmath>

#include "base/DebugLog.h"
#include "game/core/object/BaseGame.h"
#include "game/spa/stations/StationMinigameGauge.h"
#include "graphics/TSprite.h"
#include "graphics/TTexture.h"

namespace QVR::Tovereld2 {

namespace {

std::shared_ptr<TSprite> PictureSprite(const TString& texture) {
    std::shared_ptr<TTexture> picture = texture.IsEmpty() ? nullptr : TTexture::Get(texture, 0);
    return picture ? TSprite::Create(0, picture) : nullptr;
}

}  // namespace

Core::Entity* NewPictureEntity(const TString& texture) { return new Core::Entity(PictureSprite(texture)); }

// The range checks come before the cast, since converting a double outside the int range is
// undefined. 3.9 gives 3, -3.9 gives -3 and 3e9 gives INT32_MAX, while infinity gives 0 like NaN.
int TruncateScriptNumber(double value) {
    if (!std::isfinite(value)) return 0;
    if (value >= 2147483647.0) return INT32_MAX;
    if (value <= -2147483648.0) return INT32_MIN;
    return static_cast<int>(value);
}

double StationMinigameRandom() {
    Core::BaseGame* game = Core::BaseGame::Instance();
    return game ? game->GetRandom().RandomReal53() : 0.0;
}

// The count is clamped before it is narrowed to 16 bits; otherwise -1 would become 65535 and 65538
// would become 2.
StationMinigameBar::StationMinigameBar(const TString& texture, int orientation, int optionCount)
    : Entity(PictureSprite(texture)),
      mOrientation(orientation),
      mOptionCount(static_cast<uint16_t>(std::clamp(optionCount, 0, 0xFFFF))) {
    FillFreeSlots();
}

StationMinigameBar::~StationMinigameBar() = default;

// Two slots are numbered 0 and 2, without the middle 1, to match what GetGaugeSlot answers. Four
// are listed in their order along the bar: 0, 4, 3, 2. Other counts get no slots, so no option can
// be added.
void StationMinigameBar::FillFreeSlots() {
    switch (mOptionCount) {
    case 2: mFreeSlots.insert(mFreeSlots.end(), {2, 0}); break;
    case 3: mFreeSlots.insert(mFreeSlots.end(), {0, 1, 2}); break;
    case 4: mFreeSlots.insert(mFreeSlots.end(), {0, 4, 3, 2}); break;
    default: break;
    }
}

void StationMinigameBar::CreateGauge(const TString& texture, float speed, bool keepInside) {
    auto* gauge = new StationMinigameGauge(texture, this);
    gauge->SetSpeed(speed);
    gauge->SetKeepInside(keepInside);
    AddChild(gauge);
    mGauge = gauge;
}

int StationMinigameBar::DrawFreeSlot() {
    if (mFreeSlots.empty()) {
        DebugLog("[QVR]: StationMinigameBar: no free slot left for an option (%u slots); it is not added",
                 static_cast<unsigned>(mOptionCount));
        return kNoSlot;
    }
    const double r = StationMinigameRandom();
    // With three free slots, r = 0.7 gives 2.1 and so index 2. The clamp below keeps an r of 1.0
    // inside the vector.
    size_t index = static_cast<size_t>(r * static_cast<double>(mFreeSlots.size()));
    index = std::min(index, mFreeSlots.size() - 1);
    return mFreeSlots[index];
}

void StationMinigameBar::TakeSlot(int slot, Core::Entity* option) {
    // A null option uses up its slot too but leaves no entry in mOptions, so LayoutOptions never
    // meets a null.
    if (option) mOptions[slot] = option;
    auto it = std::find(mFreeSlots.begin(), mFreeSlots.end(), slot);
    if (it != mFreeSlots.end()) mFreeSlots.erase(it);
}

int StationMinigameBar::AddOptionPair(const TString& first, const TString& second) {
    const int slot = DrawFreeSlot();
    if (slot == kNoSlot) return kNoSlot;
    Core::Entity* option = NewPictureEntity(first);
    Core::Entity* placed = option;
    // The second picture becomes the parent, so moving it moves both, while the scale below
    // applies to the first picture's sprite.
    if (!second.IsEmpty()) {
        placed = NewPictureEntity(second);
        placed->AddChild(option);
    }
    AddChild(placed);
    if (auto sprite = option->GetSprite()) sprite->params.matrix.Scale(mOptionScale, mOptionScale);
    TakeSlot(slot, placed);
    return slot;
}

int StationMinigameBar::AddOption(const TString& texture) {
    const int slot = DrawFreeSlot();
    if (slot == kNoSlot) return kNoSlot;
    Core::Entity* option = nullptr;
    if (!texture.IsEmpty()) {
        option = NewPictureEntity(texture);
        AddChild(option);
    }
    TakeSlot(slot, option);
    return slot;
}

int StationMinigameBar::GetGaugeSlot() {
    const TVec3 position = GetGaugePosition();
    float c;
    if (mOrientation == 0)
        c = position.x;
    else if (mOrientation == 1)
        c = position.y;
    else
        return 1;
    if (std::isnan(c)) return 1;
    // Two slots meet at 0, and 0 itself counts as slot 2.
    if (mOptionCount == 2) return c >= 0.0f ? 2 : 0;
    const float h = mSlotSize / 2.0f;
    // With three slots of size 100, h is 50: a coordinate of 50 is still slot 1, 51 is slot 2 and
    // -51 is slot 0.
    if (c > h) return 2;
    if (c < -h) return 0;
    return 1;
}

void StationMinigameBar::LayoutOptions() {
    for (auto& [slot, option] : mOptions) option->SetPosition(GetSlotPosition(slot));
}

void StationMinigameBar::Relayout() {
    FillFreeSlots();
    if (mOptionCount < 2 || mOptionCount > 4) {
        DebugLog("[QVR]: StationMinigameBar: %u options; the slots keep size 0", static_cast<unsigned>(mOptionCount));
    } else if (mOrientation == 0) {
        // A bar 300 wide with three options gets slots of 100, which GetSlotPosition centres at
        // -100, 0 and 100.
        mSlotSize = static_cast<float>(GetWidth()) / static_cast<float>(mOptionCount);
    } else if (mOrientation == 1) {
        mSlotSize = static_cast<float>(GetHeight()) / static_cast<float>(mOptionCount);
    }
    LayoutOptions();
}

TVec3 StationMinigameBar::GetSlotPosition(int slot) const {
    const float s = mSlotSize;
    if (mOptionCount == 2) {
        if (mOrientation == 0) {
            if (slot == 0) return TVec3(-0.5f * s, 0, 1);
            if (slot == 2) return TVec3(0.5f * s, 0, 1);
        } else if (mOrientation == 1) {
            if (slot == 0) return TVec3(30, -0.5f * s, 1);
            if (slot == 2) return TVec3(30, 0.5f * s, 1);
        }
    } else if (mOptionCount == 3) {
        if (mOrientation == 0) {
            if (slot >= 0 && slot <= 2) return TVec3(static_cast<float>(slot - 1) * s, 0, 1);
        } else if (mOrientation == 1) {
            if (slot >= 0 && slot <= 2) return TVec3(mOptionX, static_cast<float>(slot - 1) * s, 1);
        }
    } else if (mOrientation == 1) {
        switch (slot) {
        case 0: return TVec3(-15, -1.5f * s, 1);
        case 4: return TVec3(-15, -0.5f * s, 1);
        case 3: return TVec3(-15, 0.5f * s, 1);
        case 2: return TVec3(-15, 1.5f * s, 1);
        default: break;
        }
    }
    return TVec3(0, 0, 0);
}

TVec3 StationMinigameBar::GetCenteredSlotPosition(int slot) const {
    if (mOptionCount == 3 && mOrientation == 0 && slot >= 0 && slot <= 2)
        return TVec3(static_cast<float>(slot - 1) * mSlotSize, 0, 1);
    return TVec3(0, 0, 0);
}

// Without a gauge this answers the origin, which GetGaugeSlot reads, for orientation 0 or 1, as
// slot 2 of two and slot 1 of three.
TVec3 StationMinigameBar::GetGaugePosition() const { return mGauge ? mGauge->GetPosition() : TVec3(0, 0, 1); }

void StationMinigameBar::StopGauge() {
    if (mGauge) mGauge->SetSpeed(0.0f);
}

Core::Entity* StationMinigameBar::GetOption(int slot) const {
    auto it = mOptions.find(slot);
    return it == mOptions.end() ? nullptr : it->second;
}

}  // namespace QVR::Tovereld2
