#pragma once
// A day's money kept in whole cents. Every bill, tip and theft is rounded to
// the cent as it comes in, so the money is always the exact sum of the bills
// and the tips: the HUD, the results and the saved record, each of which
// rounds its own float to cents, then show one and the same amount.

namespace QVR::Tovereld2 {

// Rounded half up, as money is shown.
long long ToCents(float money);
// The float nearest to that many cents.
float FromCents(long long cents);

class DayMoney {
public:
    // A bill or tip below 0 (a price in the level data) counts as nothing:
    // a payment never takes money, so the money stays their sum.
    void Pay(float bill, float tip);
    // Takes at most the money there is, nothing for an amount below 0; what
    // is taken comes off the bills. Answers what was taken.
    float Take(float amount);
    void Reset() { *this = DayMoney(); }

    float GetMoney() const { return FromCents(mMoney); }
    float GetBills() const { return FromCents(mBills); }
    float GetTips() const { return FromCents(mTips); }

private:
    long long mMoney = 0;
    long long mBills = 0;
    long long mTips = 0;
};

}  // namespace QVR::Tovereld2
