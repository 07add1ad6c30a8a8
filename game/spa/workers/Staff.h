#pragma once
// The hired staff: the food helper serves the food table, the massage helper
// the massage table, and the janitor restocks the stations that need setting
// up. While one is present the station it serves calls it instead of the
// heroine.

#include "game/spa/workers/Worker.h"

namespace QVR::Tovereld2 {

// What the three share: their animated body and the marker above it.
class StaffWorker : public Worker {
    QVR_GAME_CLASS(StaffWorker, Worker)

protected:
    StaffWorker(WorkerLevel* level, const char* texture);
};

class FoodHelper : public StaffWorker {
    QVR_GAME_CLASS(FoodHelper, StaffWorker)

    static constexpr const char* kTexture = "common/characters/teahelper/teahelper";

    explicit FoodHelper(WorkerLevel* level);

    // The state's Execute; on the first frame after GoIdle it sets off.
    void Update() override;
    void SetWorking(bool working) override;
    // Back to the food table from a standstill, on the next frame.
    void GoIdle() override;
    // Every trip ends back at rest.
    void WalkTo(intptr_t id, const TVec3& position) override;

    bool HasStarted() const { return mStarted; }

private:
    bool mStarted = false;
};

class MassageHelper : public StaffWorker {
    QVR_GAME_CLASS(MassageHelper, StaffWorker)

    static constexpr const char* kTexture = "common/characters/massagehelper/massagehelper";

    explicit MassageHelper(WorkerLevel* level);
};

class Janitor : public StaffWorker {
    QVR_GAME_CLASS(Janitor, StaffWorker)

    static constexpr const char* kTexture = "common/characters/janitor/janitor";
    // A station waiting for its set-up asks for advice.
    static constexpr int kAdvice = 11;

    explicit Janitor(WorkerLevel* level);

    bool HandleMessage(const Core::EntityMessage& message) override;
    // Inserts the station before the return to rest.
    void WalkTo(intptr_t id, const TVec3& position) override;
    void PlayIdleAnimation() override;

    bool IsAdvising() const { return mAdvising; }

private:
    bool mAdvising = false;
};

}  // namespace QVR::Tovereld2
