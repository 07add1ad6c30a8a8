#pragma once
// A timed message: it closes its modal window after the count-down or at
// any key, and then (unless told not to) restarts the activity's clock so
// that play time starts when the message is gone.

#include <cstdint>

#include "base/TClock.h"
#include "gui/TWindow.h"

class TWindowManager;

namespace QVR::Core {

class WndMessage : public TWindow {
public:
    static const TWindowClass kClass;
    static TWindow* Create();

    WndMessage();
    // Restarts the current activity's clock when "resetTimer" is set (as
    // its close does, when it closed itself).
    ~WndMessage() override;

    const char* GetClassName() const override { return "WndMessage"; }
    bool IsKindOf(TWindowClassId id) const override { return id == &kClass || TWindow::IsKindOf(id); }
    void PostChildrenInit(TWindowStyle& style) override;
    void Draw() override;
    bool OnTaskAnimate() override;
    bool OnKeyDown(int key, int modifiers) override;

    uint32_t GetCountDown() const { return mCountDown; }
    bool RestartsActivityClock() const { return mResetTimer; }

private:
    // Closes the top modal window, once; then restarts the clock when
    // "resetTimer" is set.
    void Close();

    TClock mClock;
    TWindowManager* mWindowManager;
    uint32_t mCountDown = 1000;
    bool mResetTimer = true;
    bool mClosed = false;
};

}  // namespace QVR::Core
