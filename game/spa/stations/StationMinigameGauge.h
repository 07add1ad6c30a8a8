#pragma once
// The gauges of the option bars: one that slides back and forth between
// the bar's ends, and the stone massage's mercury column that rises and
// falls in place. Speeds are pixels (levels) per second of the frame step.

#include "base/TMath.h"
#include "base/TString.h"
#include "game/core/entities/MovableEntity.h"

namespace QVR::Tovereld2 {

class StationMinigameBar;

class StationMinigameGauge : public Core::MovableEntity {
public:
    StationMinigameGauge(const TString& texture, StationMinigameBar* bar);
    ~StationMinigameGauge() override;
    void Update() override;

    void SetKeepInside(bool keepInside) { mKeepInside = keepInside; }
    float GetUpperBound() const { return mUpperBound; }
    float GetLowerBound() const { return mLowerBound; }

protected:
    StationMinigameBar* GetBar() const { return mBar; }

private:
    StationMinigameBar* mBar;
    int mOrientation;
    float mUpperBound = 0.0f;
    float mLowerBound = 0.0f;
    bool mKeepInside = true;
};

class StationMinigameBarGauge : public StationMinigameGauge {
public:
    StationMinigameBarGauge(const TString& texture, StationMinigameBar* bar);
    ~StationMinigameBarGauge() override;
    void Update() override;

    // The top of the column: (0, y, 1) with y in [-T/2, T/2 - 1].
    TVec3 GetMarkerPosition();
    float GetLevel() const { return mLevel; }
    void SetLevel(float level) { mLevel = level; }

private:
    float mLevel = 0.5f;
    bool mFirstUpdate = true;
};

}  // namespace QVR::Tovereld2
