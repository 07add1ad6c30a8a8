#pragma once
// The bobbing arrows that point at what a tutorial step or a hint is about:
// each an animated sprite with its animator, all children of one overlay
// sprite that the owner draws over the scene under the running activity's
// view transform, so that the points are the activity's own 1024 x 768
// units.

#include <memory>
#include <vector>

#include "base/TMath.h"

class TSprite;

namespace QVR::Core {

namespace Tweening {
class AnimatedTSprite;
class Animator;
}  // namespace Tweening

class TutorialArrows {
public:
    static constexpr const char* kTexture = "common/stations/overlays/arrow_upgrade";
    static constexpr const char* kStyles = "scripts/styles/animatedarrows.lua";
    static constexpr const char* kAnimation = "TutorialArrow";
    static constexpr const char* kRightAnimation = "TutorialArrowRight";
    // The style lifts a downward arrow's tip this far above the point it is
    // given.
    static constexpr int kTipLift = 40;

    // Down at the point, the tip kTipLift above it; or right at the point,
    // the tip on it (a panel with no room above it).
    enum class Pointing { kDown, kRight };

    TutorialArrows();
    ~TutorialArrows();
    TutorialArrows(const TutorialArrows&) = delete;
    TutorialArrows& operator=(const TutorialArrows&) = delete;

    // One arrow pointing at the point; none when the style script makes
    // none.
    void Add(const TVec3& position, Pointing pointing = Pointing::kDown);
    void Clear();
    // One step of every arrow's bobbing.
    void Update();
    void Draw();

    bool IsEmpty() const { return mArrows.empty(); }
    const std::vector<std::unique_ptr<Tweening::AnimatedTSprite>>& GetArrows() const { return mArrows; }
    const std::shared_ptr<TSprite>& GetOverlay() const { return mOverlay; }

private:
    // The animators go before the sprites they move.
    std::vector<std::unique_ptr<Tweening::AnimatedTSprite>> mArrows;
    std::vector<std::unique_ptr<Tweening::Animator>> mAnimators;
    std::shared_ptr<TSprite> mOverlay;
};

}  // namespace QVR::Core
