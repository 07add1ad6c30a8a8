#pragma once
// Number badges: a copy of a picture with a number written over it, used by
// the destination highlights and the station markers.

#include <memory>

class TSprite;
class TString;
struct TVec4;

namespace QVR::Core {

// A new sprite showing a render-target copy of the named picture with the
// number centred over it in that colour ("fonts/arial.mvec", 0.8 x the
// picture's height). Null, with a log line, when the picture cannot be
// loaded or the render target cannot be made.
std::shared_ptr<TSprite> CreateNumberedTexture(const TString& textureName, int number, const TVec4& colour);

}  // namespace QVR::Core
