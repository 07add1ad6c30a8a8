#pragma once
// Numbered badges over the entities a worker will walk to, in the order of
// its walk queue: 1 over the destination being walked to, 2 over the next,
// and so on up to 10. The level keeps one for the heroine and one for the
// janitor. The ten badges are rendered once, and again after every display
// restore, as a restore task of the platform.

#include <memory>
#include <vector>

#include "base/TString.h"
#include "base/TTaskList.h"

class TSprite;

namespace QVR::Core {
class WalkController;
}

namespace QVR::Tovereld2 {

class DestinationHighlighter : public TTask {
public:
    static constexpr int kBadges = 10;

    // The walk controller is the worker's and outlives the highlighter.
    DestinationHighlighter(Core::WalkController* walkController, const TString& textureName);
    ~DestinationHighlighter() override;
    DestinationHighlighter(const DestinationHighlighter&) = delete;
    DestinationHighlighter& operator=(const DestinationHighlighter&) = delete;

    // Renders the badges again; stays registered.
    bool Run() override;
    // A badge over each of the first ten queued destinations that names an
    // entity, in the running level's view.
    void Draw();

    // The badge of number n (1 to 10), or null.
    std::shared_ptr<TSprite> GetBadge(int n) const;

private:
    Core::WalkController* mWalkController;
    std::vector<std::shared_ptr<TSprite>> mBadges;
    TString mTextureName;
    bool mRegistered = false;
};

}  // namespace QVR::Tovereld2
