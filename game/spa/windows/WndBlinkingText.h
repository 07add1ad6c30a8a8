#pragma once
// A text that blinks (half a period shown, half hidden) and closes the
// dialog it sits in after its life time; keys and clicks do not shorten it.

#include <cstdint>

#include "base/TClock.h"
#include "game/core/drawing/BlinkingTextLabel.h"
#include "gui/TWindow.h"

namespace QVR::Core {

class WndBlinkingText : public TWindow {
public:
    static const TWindowClass kClass;
    static TWindow* Create();

    WndBlinkingText();
    ~WndBlinkingText() override;

    const char* GetClassName() const override { return "WndBlinkingText"; }
    bool IsKindOf(TWindowClassId id) const override { return id == &kClass || TWindow::IsKindOf(id); }
    void PostChildrenInit(TWindowStyle& style) override;
    void Draw() override;
    bool OnTaskAnimate() override;

    // Whether the last Draw fell in the shown half of a blink.
    bool WasTextShown() const { return mTextShown; }
    const TClock& GetClock() const { return mClock; }

private:
    TClock mClock;
    uint32_t mBlinkPeriod = 500;
    uint32_t mLifeTime = 3000;
    uint32_t mLastToggle = 0;
    // What is drawn while shown; no style key fills it, so it starts empty.
    BlinkingTextLabel mText;
    bool mTextShown = false;
};

}  // namespace QVR::Core
