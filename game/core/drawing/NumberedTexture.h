#pragma once
// Number badges: a copy of a picture with a number written over it, used by
// the destination highlights and the station markers. The badge keeps what
// it was drawn from and draws it again after the display device was
// restored, when render targets come back empty.

#include <memory>

#include "base/TMath.h"
#include "base/TString.h"
#include "base/TTaskList.h"
#include "graphics/TSprite.h"

namespace QVR::Core {

class NumberBadge;

// On the platform's restore list for the badge's life.
class NumberBadgeRefreshTask : public TTask {
public:
    explicit NumberBadgeRefreshTask(NumberBadge* badge) : mBadge(badge) {}
    ~NumberBadgeRefreshTask() override;
    bool Run() override;

private:
    friend class NumberBadge;
    NumberBadge* mBadge;
};

class NumberBadge : public TSprite {
public:
    ~NumberBadge() override;
    // Draws the picture and the number into the badge's render target again;
    // false when the picture or the target is missing.
    bool Redraw();

private:
    friend std::shared_ptr<TSprite> CreateNumberedTexture(const TString&, int, const TVec4&);
    friend class NumberBadgeRefreshTask;
    NumberBadge(const TString& textureName, int number, const TVec4& colour);

    TString mTextureName;
    int mNumber;
    TVec4 mColour;
    NumberBadgeRefreshTask* mRefreshTask = nullptr;
    // Without a platform there is no restore list: the badge keeps its task.
    bool mOwnsRefreshTask = false;
};

// A new sprite showing a render-target copy of the named picture with the
// number centred over it in that colour ("fonts/arial.mvec", 0.8 x the
// picture's height). Null, with a log line, when the picture cannot be
// loaded or the render target cannot be made.
std::shared_ptr<TSprite> CreateNumberedTexture(const TString& textureName, int number, const TVec4& colour);

}  // namespace QVR::Core
