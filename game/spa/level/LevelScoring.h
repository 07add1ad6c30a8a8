#pragma once
// The arithmetic of a sublevel's score, kept apart from the level so that
// each rule can be checked on its own: the outcome code, the money texts,
// the shares the money and green bars show, the green level reached, the
// evidence icons.

#include <vector>

#include "base/TString.h"
#include "game/spa/level/LevelTables.h"

namespace QVR::Tovereld2 {

// 2..8; 5 and above count as passed.
enum LevelOutcome : int {
    kOutcomeMoneyMissed = 2,
    kOutcomeGreenMissed = 3,
    kOutcomeBothMissed = 4,
    kOutcomePassed = 5,
    kOutcomeExpert = 6,
    kOutcomeGreen = 7,
    kOutcomeExpertGreen = 8,
};

// Decided in a fixed order; the green target counts only when it is not 0.
int ComputeOutcome(float score, float minimumScore, float expertScore, unsigned targetGreenPoints,
                   float greenPoints);

// "$12." and "05": whole dollars and two-digit cents. Money is rounded to
// whole cents first, so 99.99 is never shown as 99.98.
struct MoneyText {
    TString whole;
    TString cents;
};
MoneyText FormatMoney(float money);

// The money bar: segment 1 below the minimum, else segment 1 full and the
// share of the way to the expert amount. A share is always finite; with
// the expert amount at or below the minimum the second share is 1.
struct MoneyBarTargets {
    float first = 0.0f;
    bool hasSecond = false;
    float second = 0.0f;
};
MoneyBarTargets ComputeMoneyBarTargets(float score, float minimumScore, float expertScore);

// The green bar after a change of the total: every segment up to the one
// that holds the total, those below it full (segment 1 to 3, share 0 to 1).
// A total that jumps past a threshold fills every segment it passed.
struct SegmentTarget {
    int segment;
    float share;
    bool operator==(const SegmentTarget&) const = default;
};
std::vector<SegmentTarget> ComputeGreenFill(float greenPoints, const GreenThresholds& thresholds);

// 0 none, 1 low, 2 medium, 3 high.
int GreenLevelReached(float greenPoints, const GreenThresholds& thresholds);
const char* GreenLevelLabel(int level);
const char* GreenLevelLeaf(int level);
// The level the sublevel asks for (gpLevel 0, 1, 2; any other: none).
const char* RequiredGreenLevelLabel(int gpLevel);

// The first sublevel of the game shows no green level and takes the HUD
// boxes' alpha.
inline bool IsFirstSublevelOfGame(int level, int sublevel) { return level == 0 && sublevel == 0; }
// Evidence holes exist outside level 0's first two sublevels.
inline bool ShowsEvidenceHoles(int level, int sublevel) { return !(level == 0 && (sublevel == 0 || sublevel == 1)); }

enum class EvidenceIcon { kNone, kFilled, kEmpty };
EvidenceIcon EvidenceIconFor(int hole, int evidenceCount, int requiredEvidences);
// The hole that shows the n-th caught mole, or -1 (never the last hole).
int CaughtMoleHole(int caught, int holeCount);

}  // namespace QVR::Tovereld2
