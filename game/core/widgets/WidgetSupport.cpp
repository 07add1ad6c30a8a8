/*
 * Turns widget descriptions into labels, fonts, transforms and tick intervals, and copies,
 * recolours and draws what widgets show. The functions keep no state between calls and need no set
 * order. Font and transform keys that are missing fall back to defaults, and a table fetched from
 * a description is held by a unique_ptr for the length of the call.
 */
#include "game/core/widgets/WidgetSupport.h"

#include <cmath>

#include "fs/TStringTable.h"
#include "game/core/drawing/ColorMatrix.h"
#include "game/core/drawing/TextureManager.h"
#include "game/core/entities/TransformMath.h"
#include "graphics/TDrawParams.h"
#include "graphics/TRenderer.h"
#include "graphics/TSprite.h"
#include "graphics/TTexture.h"
#include "gui/TWindowStyle.h"
#include "gui/WidgetServices.h"
#include "script/TLuaObjectWrapper.h"

namespace QVR::Core {

namespace {

constexpr float kRadiansPerDegree = 3.1415927f / 180.0f;

float Number(TLuaTable& table, const char* key, double def) { return static_cast<float>(table.GetNumber(key, def)); }

}  // namespace

TString LocalizeLabel(const TString& label) {
    if (label.IsEmpty()) return label;
    // Only the first "#" is taken off, so "##1" shows as "#1".
    if (label.CharAt(0) == '#') return label.Substr(1);
    const TStringTable* strings = WidgetStringTable();
    return strings ? strings->GetString(label) : label;
}

WidgetFont ReadWidgetFont(TWindowStyle& style) {
    WidgetFont font;
    font.name = style.GetString("font", "");
    if (!font.name.IsEmpty()) return font;
    // Reached when "font" gave no name as a string. Without a table either, the name stays empty
    // beside the default size and colour.
    if (std::unique_ptr<TLuaTable> table{style.GetTable("font")}) {
        font.name = table->GetString(1.0, "");
        font.size = static_cast<int>(table->GetNumber(2.0, 15));
        font.colour = table->GetFloat4(3.0, font.colour);
    }
    return font;
}

TMat3 ReadWidgetTransform(TLuaTable& table, bool skew) {
    TMat3 m;
    m[2] = TVec3(Number(table, "x", 0), Number(table, "y", 0), 1);
    m.Scale(Number(table, "scaleX", 1), Number(table, "scaleY", 1));
    const float rotation = Number(table, "rotation", 0);
    if (!skew || rotation != 0) {
        m.Rotate(rotation * kRadiansPerDegree);
        return m;
    }
    const float skewX = Number(table, "skewX", 0) * kRadiansPerDegree;
    const float skewY = Number(table, "skewY", 0) * kRadiansPerDegree;
    // The skew is added to the angle the axis already has, so a mirrored axis stays mirrored: with
    // scaleX -1 the x axis points at 180 degrees, and a skewY of 10 turns it to 190. The y axis is
    // measured from (0, 1), hence the swapped arguments and the minus sign.
    SetTransformAxisYAngle(m, std::atan2(-m[1].x, m[1].y) + skewX);
    SetTransformAxisXAngle(m, std::atan2(m[0].y, m[0].x) + skewY);
    return m;
}

int AnimationInterval(double fps) {
    // The interval divides by the rate: a rate below one tick a second
    // (0, negative, not a number) counts as one.
    if (!(fps >= 1)) fps = 1;
    // Cut to whole milliseconds: 60 gives 16, and a rate above 1000 gives 0.
    return static_cast<int>(1000.0 / fps);
}

std::shared_ptr<TTexture> MakeRecolouredCopy(TTexture& source, TLuaTable* table) {
    const int width = static_cast<int>(source.GetWidth()), height = static_cast<int>(source.GetHeight());
    std::shared_ptr<TTexture> copy = TTexture::CreateRenderTarget(width, height, source.HasAlpha());
    if (!copy) return nullptr;
    // Copied before recolouring, because RecolourByTable changes its texture in place. A null
    // table leaves a plain copy.
    source.CopyTo(0, 0, nullptr, copy.get());
    if (table) RecolourByTable(*table, copy.get());
    return copy;
}

void RecolourByTable(TLuaTable& table, TTexture* texture) {
    std::unique_ptr<TLuaTable> adjustments{table.GetTable("colormatrix")};
    if (!adjustments || !texture) return;
    ColorMatrix matrix;
    matrix.FromTable(*adjustments);
    const TRect all(0, 0, static_cast<int>(texture->GetWidth()), static_cast<int>(texture->GetHeight()));
    Texture::TextureManager::Instance().ApplyColorMatrix(texture, all, matrix);
}

std::shared_ptr<TTexture> MakeTransparentPicture() {
    std::shared_ptr<TTexture> picture = TTexture::CreateRenderTarget(1, 1, true);
    uint32_t* pixels = nullptr;
    int pitch = 0;
    if (picture && picture->Lock(&pixels, &pitch)) {
        pixels[0] = 0;
        picture->Unlock();
    }
    return picture;
}

TRect GetSpriteTreeBounds(TSprite& sprite) { return sprite.GetBounds(TDrawParams(), -1); }

void DrawSpriteTree(TSprite& sprite) {
    TRenderer* renderer = TRenderer::Peek();
    if (!renderer) return;
    // Begin2d is called only outside a 2D block, so drawing within a caller's block opens no
    // second one; the scope is told whether this call opened it.
    Draw2dScope scope(!renderer->IsIn2d() && renderer->Begin2d());
    sprite.Draw(TDrawParams(), -1);
}

}  // namespace QVR::Core
