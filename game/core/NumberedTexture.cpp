#include "game/core/NumberedTexture.h"

#include "base/DebugLog.h"
#include "base/TMath.h"
#include "base/TString.h"
#include "graphics/TSprite.h"
#include "graphics/TTexture.h"
#include "text/TTextGraphic.h"

namespace QVR::Core {

namespace {

constexpr const char* kFont = "fonts/arial.mvec";
// Centred both ways.
constexpr uint32_t kCentred = TTextGraphic::kAlignCentre | TTextGraphic::kAlignMiddle;

}  // namespace

std::shared_ptr<TSprite> CreateNumberedTexture(const TString& textureName, int number, const TVec4& colour) {
    std::shared_ptr<TTexture> source = TTexture::Get(textureName);
    if (!source) {
        DebugLog("CreateNumberedTexture: no picture \"%s\"; no badge %d", textureName.CStr(), number);
        return nullptr;
    }
    const int width = static_cast<int>(source->GetWidth());
    const int height = static_cast<int>(source->GetHeight());
    std::shared_ptr<TTexture> target = TTexture::CreateRenderTarget(width, height, true);
    if (!target) {
        DebugLog("CreateNumberedTexture: could not make a %dx%d render target for \"%s\"", width, height,
                 textureName.CStr());
        return nullptr;
    }
    source->CopyTo(0, 0, nullptr, target.get());

    std::unique_ptr<TTextGraphic, void (*)(TTextGraphic*)> text(
        TTextGraphic::Create(TString::Format("%i", number), width, height, kCentred, kFont,
                             static_cast<int>(0.8 * height), colour),
        &TTextGraphic::Delete);
    if (text) {
        text->SetCompositeReplace();
        text->DrawWithParams(TRect(0, 0, width, height), 1.0f, 0, 1.0f, target);
    }
    return TSprite::Create(0, target);
}

}  // namespace QVR::Core
