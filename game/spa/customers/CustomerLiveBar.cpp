/*
 * Shows a fraction as a row of heart sprites, which are child entities of the bar. SetFill only
 * stores the wanted fraction; Update compares it with the one last laid out, bursts the hearts
 * lost between the two, shows or hides the rest and then remembers the new fraction. Shake works
 * on the fill alone and does no layout.
 */
#include "game/spa/customers/CustomerLiveBar.h"

#include <algorithm>

#include "game/spa/customers/CustomerLevel.h"
#include "graphics/TAnimatedSprite.h"
#include "graphics/TAnimatedTexture.h"

namespace QVR::Tovereld2 {

CustomerLiveBar::CustomerLiveBar(const CustomerLevel* level) : Entity(TSprite::Create(0)), mLevel(level) {}

// The hearts are children: the entity base deletes them.
CustomerLiveBar::~CustomerLiveBar() { mHearts.clear(); }

void CustomerLiveBar::SetFill(float fill) { mFill = std::clamp(fill, 0.0f, 1.0f); }

void CustomerLiveBar::SetHeartCount(uint16_t count, const TVec4& colour) {
    const unsigned current = GetHeartCount();
    if (count > current) {
        for (unsigned i = current; i < count; ++i) {
            auto sprite = TAnimatedSprite::Create(0);
            if (mLevel) sprite->SetTexture(mLevel->GetAnimatedTexture(kHeartTexture));
            auto* heart = new Entity(sprite);
            mHearts.push_back(heart);
            sprite->params.matrix[2].x = kHeartSpacing * static_cast<float>(i);
            sprite->params.colour = colour;
            AddChild(heart);
        }
        return;
    }
    while (mHearts.size() > count) {
        Entity* heart = mHearts.back();
        // Detached first: the base deletes the children it still holds, and this one is deleted
        // here.
        RemoveChild(heart);
        mHearts.pop_back();
        delete heart;
    }
}

void CustomerLiveBar::SetColor(const TVec4& colour) {
    for (Entity* heart : mHearts) heart->GetSprite()->params.colour = colour;
}

void CustomerLiveBar::PlayHeart(unsigned index, const char* animation) {
    static_cast<TAnimatedSprite*>(mHearts[index]->GetSprite().get())->Play(animation);
}

void CustomerLiveBar::Update() {
    const unsigned count = GetHeartCount();
    if (count == 0 || mFill == mShownFill) return;
    const float c = static_cast<float>(count);
    // Both counts are cut to whole hearts. With 5 hearts, a fall from 1.0 to 0.5 gives lo 2 and hi
    // 5: hearts 2 to 4 explode, 0 and 1 stay idle.
    const int lo = static_cast<int>(c * mFill);
    const int hi = static_cast<int>(c * mShownFill);
    for (unsigned i = 0; i < count; ++i) {
        const int n = static_cast<int>(i);
        if (lo < hi && lo <= n && n < hi) {
            // Shown before, lost now.
            mHearts[i]->SetVisible(true);
            PlayHeart(i, "Explode");
        } else {
            mHearts[i]->SetVisible(n < lo);
            PlayHeart(i, "Idle");
        }
    }
    // The loop has replaced a running Shake animation, so a later Shake(true) must be able to
    // start it again.
    mShaking = false;
    mShownFill = mFill;
}

void CustomerLiveBar::Shake(bool on) {
    if (on == mShaking) return;
    // Cut down as in Update: 0.5 of 5 hearts gives 2, so heart 1 shakes.
    const int last = static_cast<int>(mFill * static_cast<float>(GetHeartCount()));
    if (last <= 0) return;
    PlayHeart(static_cast<unsigned>(last - 1), on ? "Shake" : "Idle");
    mShaking = on;
}

}  // namespace QVR::Tovereld2
