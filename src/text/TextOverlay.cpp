/*
 * Gives the renderer a hook that draws its overlay text through one graphic, reused from call to
 * call.
 */
#include "text/TextOverlay.h"

#include <memory>

#include "graphics/TRenderer.h"
#include "text/TTextGraphic.h"

void InstallTextOverlay() {
    std::shared_ptr<TTextGraphic> overlay;  // made on first use
    // The captured copy starts null; mutable lets the hook fill it and keep it.
    TRenderer::Hooks().drawOverlayText = [overlay](const TString& text) mutable {
        if (!overlay) overlay.reset(TTextGraphic::Create("", 512, 512, 0, "__DEFAULT", 16, TVec4(1, 0, 0, 1)), TTextGraphic::Delete);
        overlay->SetText(text);
        overlay->DrawVector(TVec2(0, 0), 512, 1, 0, 1);
    };
}
