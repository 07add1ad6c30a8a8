#pragma once
// What the framework's widgets share: labels, fonts and transforms read from
// descriptions, the animation tick interval, recoloured copies of pictures,
// the stand-in for a picture that could not be had, and drawing a sprite
// tree in a window's coordinates.

#include <memory>

#include "base/TMath.h"
#include "base/TString.h"

class TLuaTable;
class TSprite;
class TTexture;
class TWindowStyle;

namespace QVR::Core {

// "#" and a text: the text as written; any other label: its text in the
// string table (the label itself while there is no table).
TString LocalizeLabel(const TString& label);

// The "font" key: a font name (size 15, black), or a table
// {name, size, {r, g, b, a}} with the same defaults.
struct WidgetFont {
    TString name;
    int size = 15;
    TVec4 colour{0, 0, 0, 1};
};
WidgetFont ReadWidgetFont(TWindowStyle& style);

// A "positionMatrix"-style table: "x", "y" as the translation, then the
// scale ("scaleX", "scaleY"), then "rotation" in degrees. With `skew`, a
// rotation of 0 lets "skewX" (turning the y axis) and "skewY" (turning the x
// axis) act instead, each axis keeping its length.
TMat3 ReadWidgetTransform(TLuaTable& table, bool skew);

// Milliseconds between animation ticks at `fps` ticks a second; an fps
// below 1 counts as 1.
int AnimationInterval(double fps);

// Recolours the whole texture by the table's "colormatrix" sub-table, when
// it has one.
void RecolourByTable(TLuaTable& table, TTexture* texture);

// A render target of the picture's size (with alpha when the picture has
// it) holding a copy of it, recoloured by the "colormatrix" sub-table of
// `table` when there is one. The picture itself stays unchanged. Null when
// no render target can be made.
std::shared_ptr<TTexture> MakeRecolouredCopy(TTexture& source, TLuaTable* table);

// A 1 x 1 fully transparent picture.
std::shared_ptr<TTexture> MakeTransparentPicture();

// The bounds of a sprite tree under neutral draw parameters.
TRect GetSpriteTreeBounds(TSprite& sprite);

// Draws a sprite tree with neutral parameters inside a 2D drawing block.
void DrawSpriteTree(TSprite& sprite);

}  // namespace QVR::Core
