#pragma once
// Shows or hides every text label of a window tree.

#include "gui/TWindow.h"

namespace QVR::Core {

class HideLabelsSpider : public TWindowSpider {
public:
    explicit HideLabelsSpider(bool show) : mShow(show) {}
    // Sets the visible flag of a text to `show`, then walks its children.
    bool Visit(TWindow* window) override;

private:
    bool mShow;
};

}  // namespace QVR::Core
