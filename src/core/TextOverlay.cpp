/*
 * Hooks the renderer's overlay text to a single text graphic, which the hook creates at its first
 * call and then reuses for later texts.
 */
#include "core/TextOverlay.h"

#include <memory>

#include "core/TRenderer.h"
#include "core/TTextGraphic.h"

void InstallTextOverlay() {
    std::shared_ptr<TTextGraphic> overlay;  // made on first use
    TRenderer::Hooks().drawOverlayText = [overlay](const TString& text) mutable {
        if (!overlay) overlay.reset(TTextGraphic::Create("", 512, 512, 0, "__DEFAULT", 16, TVec4(1, 0, 0, 1)), TTextGraphic::Delete);
        overlay->SetText(text);
        overlay->DrawVector(TVec2(0, 0), 512, 1, 0, 1);
    };
}
