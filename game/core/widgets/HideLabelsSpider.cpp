/*
 * Walks a window tree depth first, using a new spider with the same setting for each window's
 * children.
 */
#include "game/core/widgets/HideLabelsSpider.h"

#include "game/core/widgets/WindowHelpers.h"
#include "gui/TText.h"

namespace QVR::Core {

bool HideLabelsSpider::Visit(TWindow* window) {
    if (window->IsKindOf(&TText::kClass)) SetWindowVisible(mShow, window);
    HideLabelsSpider children(mShow);
    window->ForEachChild(children);
    return true;
}

}  // namespace QVR::Core
