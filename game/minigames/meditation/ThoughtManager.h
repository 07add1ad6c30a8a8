#pragma once
// The live thoughts of the meditation game: it spawns them (with their
// extras), keeps the live lists, and takes out the dead. The thoughts
// themselves belong to the activity's main layer.

#include <cstdint>
#include <vector>

#include "base/TString.h"
#include "game/minigames/meditation/MeditationParams.h"

namespace QVR::Core {
class Entity;
}

namespace QVR::SpaMeditation {

class BaseRelaxingThought;
class MeditationMiniGame;
class StressingThought;

class ThoughtManager {
public:
    static constexpr unsigned kWidth = 800, kHeight = 600;

    explicit ThoughtManager(MeditationMiniGame& game) : mGame(game) {}

    bool SpawnRelaxing(RelaxingParams params);
    void SpawnRelaxingExtras(BaseRelaxingThought& thought, int cap);
    // Null when the cap is reached.
    StressingThought* SpawnStressing(StressingParams params, bool keepTexture);
    void SpawnStressingExtras(StressingThought& thought, int max);
    // Dead relaxing thoughts leave the live list; the one right after a
    // removed one waits for the next frame.
    void PurgeDead();
    void RemoveRelaxing(BaseRelaxingThought* thought);
    void RemoveStressing(StressingThought* thought);
    void HideAll();
    // Every thought taken out of the activity; both lists emptied.
    void Reset();
    // The activity took the entity out of the scene: no target points at it.
    void OnEntityRemoved(const QVR::Core::Entity* entity);
    // An entry of the list, or empty.
    TString PickSpecificTexture(const std::vector<TString>& list);

    unsigned GetRelaxingCount() const { return static_cast<unsigned>(mRelaxing.size()); }
    const std::vector<BaseRelaxingThought*>& GetRelaxing() const { return mRelaxing; }
    const std::vector<StressingThought*>& GetStressing() const { return mStressing; }
    // The serial numbers of the removed thoughts.
    const std::vector<uint32_t>& GetRemoved() const { return mRemoved; }

    void SetRelaxingTextures(std::vector<TString> list, bool given) {
        mRelaxingTextures = std::move(list);
        mHasRelaxingTextures = given;
    }
    void SetStressingTextures(std::vector<TString> list, bool given) {
        mStressingTextures = std::move(list);
        mHasStressingTextures = given;
    }
    void SetRelaxingCap(int cap) { mRelaxingCap = cap; }
    void SetStressingCap(int cap) { mStressingCap = cap; }
    int GetRelaxingCap() const { return mRelaxingCap; }
    int GetStressingCap() const { return mStressingCap; }

private:
    MeditationMiniGame& mGame;
    std::vector<BaseRelaxingThought*> mRelaxing;
    std::vector<StressingThought*> mStressing;
    std::vector<uint32_t> mRemoved;
    std::vector<TString> mRelaxingTextures, mStressingTextures;
    bool mHasRelaxingTextures = false, mHasStressingTextures = false;
    int mRelaxingCap = 0, mStressingCap = 0;
};

}  // namespace QVR::SpaMeditation
