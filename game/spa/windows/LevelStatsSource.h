#pragma once
// What the level statistics window reads from the sublevel that ended.

#include "base/TString.h"

namespace QVR::Core {
class BaseActivity;
}

namespace QVR::Tovereld2 {

class LevelStatsSource {
public:
    virtual ~LevelStatsSource() = default;
    // The activity whose running record gives the level and sublevel numbers.
    virtual const Core::BaseActivity* GetActivity() const = 0;
    virtual float GetMoneyScore() const = 0;
    virtual float GetTotalBills() const = 0;
    virtual float GetTotalTips() const = 0;
    virtual int GetCustomerCount() const = 0;
    virtual int GetFuriousCustomerCount() const = 0;
    virtual int GetMolesCaught() const = 0;
    virtual int GetMoleActions() const = 0;
    virtual float GetGreenTarget() const = 0;
    virtual TString GetRequiredGreenLevelText() const = 0;
    virtual TString GetAchievedGreenLevelText() const = 0;
    // The cash took the day's money, as the progress record kept it.
    virtual bool IsMoneyKept() const = 0;
};

}  // namespace QVR::Tovereld2
