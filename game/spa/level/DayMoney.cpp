#include "game/spa/level/DayMoney.h"

#include <algorithm>
#include <cmath>

namespace QVR::Tovereld2 {

long long ToCents(float money) {
    const double cents = std::floor(static_cast<double>(money) * 100.0 + 0.5);
    // Past what a day can earn (or NaN): nothing, rather than an undefined cast.
    if (!(std::fabs(cents) < 1e15)) return 0;
    return static_cast<long long>(cents);
}

float FromCents(long long cents) { return static_cast<float>(static_cast<double>(cents) / 100.0); }

void DayMoney::Pay(float bill, float tip) {
    const long long b = std::max(0LL, ToCents(bill)), t = std::max(0LL, ToCents(tip));
    mBills += b;
    mTips += t;
    mMoney += b + t;
}

float DayMoney::Take(float amount) {
    const long long taken = std::clamp(ToCents(amount), 0LL, mMoney);
    mMoney -= taken;
    mBills -= taken;
    return FromCents(taken);
}

}  // namespace QVR::Tovereld2
