/*
 * Resizes and moves named texts and buttons under the root window to suit the current
 * ScreenAspect, and undoes the earlier layout from the saved pair once the scale is 1 again. Text
 * widths and x positions are worked out from the window's present ones, so a second call for the
 * same layout shifts or squeezes them again.
 */
#include "game/core/display/AspectHelpers.h"

#include <cmath>

#include "base/TString.h"
#include "game/core/display/ScreenAspect.h"
#include "game/core/widgets/QvrButton.h"
#include "game/core/widgets/WindowHelpers.h"
#include "gui/TText.h"
#include "text/TTextGraphic.h"

namespace QVR::Core {

void ScaleTextForAspect(const TString& name) {
    TText* text = FindChildText(GetRootWindow(), name);
    if (!text) return;
    const ScreenAspect& aspect = ScreenAspect::Instance();
    if (TTextGraphic* graphic = text->GetTextGraphic()) {
        unsigned width = static_cast<unsigned>(text->Width());
        // At scale 0.75 a 200 wide text becomes 150; back at scale 1 with a saved scale of 0.75,
        // 150 / 0.75 gives 200. Fractions are cut off.
        if (aspect.scale == 1.0f) {
            // Undoes the squeeze of a widescreen layout.
            if (aspect.savedScale != 1.0f) width = static_cast<unsigned>(width / aspect.savedScale);
        } else {
            width = static_cast<unsigned>(width * aspect.scale);
        }
        text->SetSize(static_cast<int>(width), text->Height());
        graphic->SetSize(text->Width(), text->Height());
    }
    text->SetLineScale(aspect.scale);
}

void ScaleButtonForAspect(const TString& name) {
    if (QvrButton* button = FindChildButton(GetRootWindow(), name))
        button->SetHorizontalScale(ScreenAspect::Instance().scale);
}

int FitXToAspect(int x) {
    const ScreenAspect& a = ScreenAspect::Instance();
    // With scale 0.75 and offset 128, x 100 becomes 75 + 128 = 203.
    if (a.scale != 1.0f) return static_cast<int>(std::floor(x * a.scale + 0.5f)) + a.offset;
    // The way back, with 0.75 and 128 as the saved pair: (203 - 128) / 0.75 = 100.
    if (a.savedScale != 1.0f) x = static_cast<int>(std::floor((x - a.savedOffset) / a.savedScale + 0.5f));
    // The scale is 1 here, so this just adds the present offset.
    if (a.offset != a.savedOffset) x = static_cast<int>(x * a.scale + a.offset);
    return x;
}

void FitWindowToAspect(TWindow* window) {
    if (window) window->SetPosition(FitXToAspect(window->Left()), window->Top());
}

void FitTextToAspect(const TString& name) { FitWindowToAspect(FindChildText(GetRootWindow(), name)); }

void FitButtonToAspect(const TString& name) { FitWindowToAspect(FindChildButton(GetRootWindow(), name)); }

void FitHudButtonToAspect(const TString& name) {
    ScaleButtonForAspect(name);
    FitButtonToAspect(name);
}

void FitMenuButtonToAspect() { FitHudButtonToAspect("menu_open"); }

}  // namespace QVR::Core
