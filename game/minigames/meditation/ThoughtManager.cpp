/*
 * Creates thoughts up to a cap for each kind, adds random extras around or beside them, and keeps
 * the two lists that the rest of the game walks. The lists hold plain pointers and free nothing:
 * taking a thought off a list and taking its entity out of the game are separate steps. Relaxing
 * thoughts are marked dead by their states and collected by PurgeDead, while stressing ones are
 * taken off by RemoveStressing. Each such removal records the serial number, which Reset does not
 * do. When an entity leaves the scene, OnEntityRemoved clears the targets that point at it.
 */
#include "game/minigames/meditation/ThoughtManager.h"

#include <algorithm>
#include <cmath>

#include "base/MersenneTwister.h"
#include "game/minigames/meditation/MeditatingVeza.h"
#include "game/minigames/meditation/MeditationMiniGame.h"
#include "game/minigames/meditation/RelaxingThought.h"
#include "game/minigames/meditation/StressingThought.h"

namespace QVR::SpaMeditation {

TString ThoughtManager::PickSpecificTexture(const std::vector<TString>& list) {
    if (list.empty()) return TString();
    // The upper bound is the last index: a list of three draws from 0 to 2. An empty list has
    // returned already, as its bound would be -1.
    const int i = mGame.GetRandom().RandomInt(0, static_cast<int>(list.size()) - 1);
    return list[static_cast<size_t>(i)];
}

// The parameters come by value, so the chosen texture changes only this copy. The extras are built
// from the thought's own parameters and share that texture.
bool ThoughtManager::SpawnRelaxing(RelaxingParams params) {
    if (static_cast<int>(mRelaxing.size()) >= mRelaxingCap) return false;
    if (mHasRelaxingTextures) params.specificTexture = PickSpecificTexture(mRelaxingTextures);
    auto* thought = new RelaxingThought(mGame, params);
    // Listed before the extras are made, so it counts towards the cap they are checked against.
    mRelaxing.push_back(thought);
    SpawnRelaxingExtras(*thought, mRelaxingCap);
    return true;
}

// Sets the extras evenly on a circle, starting straight above the thought, as y grows downwards.
// With n = 4, offset 50 and centre (400, 300), the points are (400, 250), (450, 300), (400, 350)
// and (350, 300).
void ThoughtManager::SpawnRelaxingExtras(BaseRelaxingThought& t, int cap) {
    const RelaxingParams& p = t.GetParams();
    const int n = mGame.GetRandom().RandomInt(0, std::max(0, p.extraCount));
    if (n == 0) return;
    const float step = 6.283180236816406f / static_cast<float>(n);
    float angle = -1.5707950592041016f;
    const float w = static_cast<float>(t.HalfWidth()), h = static_cast<float>(t.HalfHeight());
    MeditatingVeza* veza = mGame.GetHeroine();
    const float bottom = static_cast<float>(mGame.GetPlayHeight());
    for (int k = 0; k < n && static_cast<int>(mRelaxing.size()) < cap; ++k) {
        const TVec3 c = t.GetPosition();
        const TVec3 point(c.x + p.extraOffset * std::cos(angle), c.y + p.extraOffset * std::sin(angle), 1);
        // The whole body must fit inside the play area, not just its centre, and the point must
        // lie outside the heroine's radius. Without a heroine that last test passes.
        if (point.x - w >= 0 && point.x + w <= 800 && point.y - h >= 0 && point.y + h <= bottom &&
            !(veza && veza->IsWithinRadius(point))) {
            auto* extra = new RelaxingThought(mGame, p);
            // Set after construction, so it replaces any place the thought was given while being
            // built.
            extra->SetPosition(point);
            mRelaxing.push_back(extra);
            angle += step;
        } else {
            // The angle stays, so every later try tests this same point and
            // fails the same way: stop here instead of looping up to n.
            break;
        }
    }
}

// keepTexture is for the thought born from a meal, which is to look like its parent instead of
// getting a fresh random texture.
StressingThought* ThoughtManager::SpawnStressing(StressingParams params, bool keepTexture) {
    if (static_cast<int>(mStressing.size()) >= mStressingCap) return nullptr;
    if (!keepTexture && mHasStressingTextures) params.specificTexture = PickSpecificTexture(mStressingTextures);
    auto* thought = new StressingThought(mGame, params);
    mStressing.push_back(thought);
    SpawnStressingExtras(*thought, params.extraCount);
    return thought;
}

void ThoughtManager::SpawnStressingExtras(StressingThought& t, int m) {
    // A negative m counts as zero. The same m also limits the whole live list: with m = 3 and one
    // thought alive, at most two extras are added.
    const int n = mGame.GetRandom().RandomInt(0, std::max(0, m));
    for (int k = 0; k < n && static_cast<int>(mStressing.size()) < m; ++k)
        mStressing.push_back(new StressingThought(mGame, t.GetParams()));
}

void ThoughtManager::PurgeDead() {
    // After a removal the walk goes on past the next one, which leaves a
    // frame later.
    for (size_t i = 0; i < mRelaxing.size(); ++i) {
        if (!mRelaxing[i]->IsDead()) continue;
        mRemoved.push_back(mRelaxing[i]->GetSerial());
        mRelaxing.erase(mRelaxing.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

// A thought that is not listed is ignored, so a second call records no second serial. The entity
// itself stays in the game until RemoveEntity.
void ThoughtManager::RemoveRelaxing(BaseRelaxingThought* thought) {
    auto it = std::find(mRelaxing.begin(), mRelaxing.end(), thought);
    if (it == mRelaxing.end()) return;
    mRemoved.push_back(thought->GetSerial());
    mRelaxing.erase(it);
}

void ThoughtManager::RemoveStressing(StressingThought* thought) {
    auto it = std::find(mStressing.begin(), mStressing.end(), thought);
    if (it == mStressing.end()) return;
    mRemoved.push_back(thought->GetSerial());
    mStressing.erase(it);
}

void ThoughtManager::HideAll() {
    for (BaseRelaxingThought* t : mRelaxing) t->SetVisible(false);
    for (StressingThought* t : mStressing) {
        t->SetVisible(false);
        // The score text has its own flag, separate from the visibility of the thought, so it has
        // to be switched off as well.
        t->HideText();
    }
}

// The lists are emptied only after both loops, since they are what the loops walk. Caps, texture
// lists and the record of removed serials stay as they are.
void ThoughtManager::Reset() {
    for (BaseRelaxingThought* t : mRelaxing) mGame.RemoveEntity(t);
    for (StressingThought* t : mStressing) mGame.RemoveEntity(t);
    mRelaxing.clear();
    mStressing.clear();
}

void ThoughtManager::OnEntityRemoved(const QVR::Core::Entity* entity) {
    for (StressingThought* t : mStressing) t->ForgetTarget(entity);
}

}  // namespace QVR::SpaMeditation
