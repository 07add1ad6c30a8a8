#pragma once
// The demo's title screen frame, under a scripted screen: it draws the
// background picture, squeezed with side bands on wide full screens as the
// game's activities are, keeps its children placed for that aspect, and ties
// each slider named after a sound group ("music_type", "sfx_type") to the
// group's volume.

#include <map>
#include <memory>

#include "gui/TWindow.h"

class TTexture;

namespace QVR::Core {
class WidescreenBorders;
}

class TitleScreen : public TWindow {
public:
    static const TWindowClass kClass;
    static TWindow* Create();

    TitleScreen();
    ~TitleScreen() override;

    const char* GetClassName() const override { return "TitleScreen"; }
    bool IsKindOf(TWindowClassId id) const override { return id == &kClass || TWindow::IsKindOf(id); }
    // "background": the picture's name.
    void Init(TWindowStyle& style) override;
    void PostChildrenInit(TWindowStyle& style) override;
    void Draw() override;
    bool OnMessage(TMessage* message) override;

private:
    // Places the children for the current screen aspect: each one's centre
    // goes where the squeezed picture puts it.
    void Layout();

    std::shared_ptr<TTexture> mBackground;
    std::unique_ptr<QVR::Core::WidescreenBorders> mBorders;
    std::map<int, int> mHomeX;  // window id -> x on an unsqueezed screen
    float mScale = 1.0f;
    int mOffset = 0;
};
