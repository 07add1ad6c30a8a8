#pragma once
// Builders of animated sprites from Lua animation descriptions: a script
// file, run in a script state of its own, defines a global table per
// animation (Animator.h describes its keys).

#include <memory>

class TString;
class TTexture;

namespace QVR::Core {

namespace Tweening {
class AnimatedTSprite;
class Animator;
}  // namespace Tweening

// A hidden sprite of the texture at (x, y), wrapped as `sprite`. When the
// file exists, `animator` plays the file's table of that name on it (no
// animator when the table is missing); without the file it is an animator
// over an empty sequence, which plays nothing.
void CreateAnimatorFromScript(std::unique_ptr<Tweening::Animator>& animator,
                              std::unique_ptr<Tweening::AnimatedTSprite>& sprite, const TString& file,
                              const TString& table, const std::shared_ptr<TTexture>& texture, float x, float y);

// A hidden text sprite reading "0.00" at (x, y), wrapped as `sprite`, and
// the animator of the file's table of that name on it. Its style comes from
// the table <name>"Font" {font, size, color {R, G, B, A}} (120 x 20 box),
// else the default font at size 16 in a 50 x 20 box. Nothing happens
// without the file or the table.
void CreateAnimatedTextSprite(std::unique_ptr<Tweening::Animator>& animator,
                              std::unique_ptr<Tweening::AnimatedTSprite>& sprite, const TString& file,
                              const TString& table, float x, float y);

}  // namespace QVR::Core
