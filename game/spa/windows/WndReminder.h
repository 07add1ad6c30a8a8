#pragma once
// A reminder pop-up that removes itself after its life time, counted on the
// top modal window's clock so that it waits while another window covers it.

#include <cstdint>

#include "gui/TWindow.h"

namespace QVR::Tovereld2 {

class WndReminder : public TWindow {
public:
    static const TWindowClass kClass;
    static TWindow* Create();

    const char* GetClassName() const override { return "WndReminder"; }
    bool IsKindOf(TWindowClassId id) const override { return id == &kClass || TWindow::IsKindOf(id); }
    void Init(TWindowStyle& style) override;
    void PostChildrenInit(TWindowStyle& style) override;
    bool OnTaskAnimate() override;

    int32_t GetLifeTime() const { return mLifeTime; }

private:
    int32_t mShownAt = 0;
    int32_t mLifeTime = 2000;
    bool mGone = false;
};

}  // namespace QVR::Tovereld2
