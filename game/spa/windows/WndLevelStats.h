#pragma once
// The results of a finished sublevel: won or lost and with which marks, the
// heroine's verdict, the comparison with the previous best, totals, green
// levels, moles, customers, a tip and a crown. Its labels stay hidden until
// the window script shows them ("ShowAllLabels").

#include <cstdint>
#include <memory>

#include "base/TMath.h"
#include "gui/TWindow.h"

class TLuaBindings;
class TLuaFunction;
class TWindowManager;

namespace QVR::Tovereld2 {

class LevelStatsSource;

class WndLevelStats : public TWindow {
public:
    static const TWindowClass kClass;
    static TWindow* Create();

    // The money row's label: it says when the day's money did not go to
    // the cash (a lost day, a pass below the best so far, a day the record
    // does not know).
    static constexpr const char* kTotalLabelName = "lblTotal";
    static constexpr const char* kTotalKeptLabel = "stats_total";
    static constexpr const char* kTotalNotKeptLabel = "stats_total_not_kept";

    // Binds "ShowAllLabels".
    WndLevelStats();
    ~WndLevelStats() override;

    const char* GetClassName() const override { return "WndLevelStats"; }
    bool IsKindOf(TWindowClassId id) const override { return id == &kClass || TWindow::IsKindOf(id); }
    void PostChildrenInit(TWindowStyle& style) override;
    void Draw() override;
    // Counts "delay" down; "onDelay" runs once when it reaches 0.
    bool OnTaskAnimate() override;

    // Fills the window from the level that ended, its outcome code (2 to 8)
    // and the sublevel's best score before this play (negative: none).
    void ShowResults(const LevelStatsSource* level, int outcome, float previousBest);
    void ShowAllLabels();

    int GetDelay() const { return mDelay; }

private:
    void SetPicture(const char* window, const char* texture);

    TWindowManager* mWindowManager;
    int32_t mDelay = -1;
    std::unique_ptr<TLuaFunction> mDelayed;
    TVec3 mApprovalPosition{0, 0, 1};
    std::unique_ptr<TLuaBindings> mBindings;
};

}  // namespace QVR::Tovereld2
