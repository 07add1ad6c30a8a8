/*
 * Pure functions that turn a play's money, green points and evidence into an outcome code, texts
 * and bar shares. They keep no state, so they can be called in any order. The money and green
 * functions compare against limits the caller passes in, and reaching a limit exactly counts as
 * meeting it.
 */
#include "game/spa/level/LevelScoring.h"

#include <algorithm>
#include <cmath>

#include "game/spa/level/DayMoney.h"

namespace QVR::Tovereld2 {

namespace {

constexpr const char* kGreenLabels[] = {"none_level_greenpoints", "low_level_greenpoints", "medium_level_greenpoints",
                                        "high_level_greenpoints"};
constexpr const char* kGreenLeaves[] = {"common/gui/leaf_none", "common/gui/leaf_low", "common/gui/leaf_medium",
                                        "common/gui/leaf_higth"};

// A bar never receives NaN or infinity: the bar turns its share into pixels.
float Finite(float share) {
    // 0/0 gives NaN and becomes an empty bar; a division by zero with a positive numerator gives
    // infinity and becomes a full one.
    if (std::isnan(share)) return 0.0f;
    if (std::isinf(share)) return share > 0 ? 1.0f : 0.0f;
    return share;
}

}  // namespace

// Misses are tested before passes, and the double miss before the single ones, which would
// otherwise hide it. With minimum 100 and expert 150, a score of 120 gives 5 without a green
// target, and 7 with a target of 50 and 60 points.
int ComputeOutcome(float score, float minimumScore, float expertScore, unsigned targetGreenPoints,
                   float greenPoints) {
    const bool greenMissed = targetGreenPoints != 0 && greenPoints < static_cast<float>(targetGreenPoints);
    const bool moneyMissed = score < minimumScore;
    if (moneyMissed && greenMissed) return kOutcomeBothMissed;
    if (moneyMissed) return kOutcomeMoneyMissed;
    if (greenMissed) return kOutcomeGreenMissed;
    if (score >= expertScore && targetGreenPoints != 0) return kOutcomeExpertGreen;
    if (score >= expertScore) return kOutcomeExpert;
    if (targetGreenPoints != 0) return kOutcomeGreen;
    return kOutcomePassed;
}

MoneyText FormatMoney(float money) {
    // Negative money shows as zero. Working in whole cents keeps both parts consistent: 12.05
    // becomes 1205, then "$12." and "05".
    const long long total = std::max(0LL, ToCents(money));
    const int rest = static_cast<int>(total % 100);
    return {TString::Format("$%lld.", total / 100),
            rest < 10 ? TString::Format("0%i", rest) : TString::Format("%i", rest)};
}

MoneyBarTargets ComputeMoneyBarTargets(float score, float minimumScore, float expertScore) {
    MoneyBarTargets targets;
    if (minimumScore > score) {
        targets.first = Finite(score / minimumScore);
        return targets;
    }
    targets.first = 1.0f;
    targets.hasSecond = true;
    // With minimum 100 and expert 300, a score of 150 gives (150 - 100) / 200 = 0.25.
    targets.second = expertScore <= minimumScore ? 1.0f : Finite((score - minimumScore) / (expertScore - minimumScore));
    return targets;
}

// Thresholds 20, 40, 60 and 30 points give segment 1 full and segment 2 at 0.5. Past the first
// test each divisor is positive, because g lies at or above the lower threshold and below the
// upper.
std::vector<SegmentTarget> ComputeGreenFill(float g, const GreenThresholds& t) {
    const float t1 = static_cast<float>(t.t1), t2 = static_cast<float>(t.t2), t3 = static_cast<float>(t.t3);
    if (g < t1) return {{1, Finite(g / t1)}};
    if (g < t2) return {{1, 1.0f}, {2, Finite((g - t1) / (t2 - t1))}};
    if (g < t3) return {{1, 1.0f}, {2, 1.0f}, {3, Finite((g - t2) / (t3 - t2))}};
    return {{1, 1.0f}, {2, 1.0f}, {3, 1.0f}};
}

int GreenLevelReached(float g, const GreenThresholds& t) {
    if (g < static_cast<float>(t.t1)) return 0;
    if (g < static_cast<float>(t.t2)) return 1;
    if (g < static_cast<float>(t.t3)) return 2;
    return 3;
}

const char* GreenLevelLabel(int level) { return kGreenLabels[level < 0 || level > 3 ? 0 : level]; }

const char* GreenLevelLeaf(int level) { return kGreenLeaves[level < 0 || level > 3 ? 0 : level]; }

const char* RequiredGreenLevelLabel(int gpLevel) {
    // gpLevel counts from low while the labels start with none, hence the shift by one: 0 picks
    // the low label.
    return gpLevel >= 0 && gpLevel <= 2 ? kGreenLabels[gpLevel + 1] : kGreenLabels[0];
}

EvidenceIcon EvidenceIconFor(int hole, int evidenceCount, int requiredEvidences) {
    // Tested first, so evidence beyond the required number still shows filled. With 2 held and 3
    // required, holes 0 and 1 are filled, 2 is empty and 3 has no icon.
    if (hole < evidenceCount) return EvidenceIcon::kFilled;
    if (hole < requiredEvidences) return EvidenceIcon::kEmpty;
    return EvidenceIcon::kNone;
}

int CaughtMoleHole(int caught, int holeCount) {
    return holeCount > 0 && caught >= 1 && caught < holeCount ? caught - 1 : -1;
}

}  // namespace QVR::Tovereld2
