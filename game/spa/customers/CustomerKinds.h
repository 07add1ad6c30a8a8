#pragma once
// The customer kinds. Most differ from the base customer only in data: art,
// sounds, starting hearts, tip, patience drain and tastes, and a few
// behaviour switches (allergies, own idle sets, the wrap at the treatment
// table, a head placed lower). CustomerKind carries that data and the
// switched behaviour; each kind is a class of its own with its class name.
// The business people, the snoring mother, the crying pregnant woman and the
// Hollywood twins have their own files.

#include <cstdint>

#include "game/spa/customers/Customer.h"

namespace QVR::Tovereld2 {

struct CustomerKindData {
    enum class RandomTaste : uint8_t {
        kNone,
        kLiked,         // one drawn type liked, none hated
        kLikedOthersHated,  // one drawn type liked, the other two hated
    };
    enum class IdleSet : uint8_t {
        kBase,
        kByHearts,  // "...2" at 3 or 4 hearts with the head hidden, "...1" otherwise
        kSecond,    // always the "...2" set
    };

    const char* spriteSet;
    const char* humWord;
    const char* dragWord;
    int hearts;
    float tipFactor;
    float patienceRate;
    float basePatienceRate;
    // Sets as bit masks of the types / tan levels 0 to 2.
    uint8_t liked, hated, likedTan, hatedTan;
    RandomTaste randomTaste = RandomTaste::kNone;
    // Velocity and station offsets come from the level scripts' tables.
    bool scriptedMotion = false;
    // Treatment types that take all hearts; the face stays when set.
    uint8_t allergies = 0;
    bool allergyFace = false;
    // Every treatment shows the robed sitting posture.
    bool robedOnTreatment = false;
    IdleSet idleSet = IdleSet::kBase;
    bool ownIdle = false;  // "Idle1" for the plain idle
    bool wrap = false;     // "Wrap" instead of hiding at the table and mat
    float headOffsetY = -36.0f;
    float headRaise = 0.0f;  // added to the head's offset after the appearance
};

// A kind's shared behaviour, driven by its data. Derived kinds call Build
// from their own constructor, so their overrides take part in it.
class CustomerKind : public Customer {
public:
    CustomerKind(CustomerLevel& level, const CustomerKindData& data);

    const CustomerKindData& GetKindData() const { return mData; }

    void OnTreatmentApplied(Treatment* jar) override;
    TString GetHumSound() const override;
    TString GetDragSound() const override;
    TVec2 GetStationOffset(int stationKind) override;
    void PlayIdle() override;
    void HideForStation() override;
    TVec3 GetVelocity() override;
    void PlayStationIdle() override;
    float GetHeadOffsetY() const override { return mData.headOffsetY; }
    void OnHeartGained() override;
    void OnHeartLost() override;

protected:
    // Appearance, values, the first state, the chair's call, money pop-up
    // and heart effect.
    void Build();
    // The posture by station kind when hearts change (own idle sets).
    void PlayHeartPosture();

    const CustomerKindData& mData;
};

// Every kind is made only through its creator.
#define QVR_CUSTOMER_KIND(Class)                                          \
    class Class : public CustomerKind {                                   \
        QVR_GAME_CLASS(Class, CustomerKind)                               \
        explicit Class(CustomerLevel& level);                             \
        static Customer* Create(CustomerLevel& level) { return new Class(level); } \
    };

QVR_CUSTOMER_KIND(CustomerBallerina)
QVR_CUSTOMER_KIND(CustomerCowBoy)
QVR_CUSTOMER_KIND(CustomerElegantLady)
QVR_CUSTOMER_KIND(CustomerFootballPlayer)
QVR_CUSTOMER_KIND(CustomerGeek)
QVR_CUSTOMER_KIND(CustomerGothicGirl)
QVR_CUSTOMER_KIND(CustomerHippie)
QVR_CUSTOMER_KIND(CustomerMetrosexual)
QVR_CUSTOMER_KIND(CustomerMime)
QVR_CUSTOMER_KIND(CustomerMrMuscles)
QVR_CUSTOMER_KIND(CustomerOldLadie)
QVR_CUSTOMER_KIND(CustomerOldMan)
QVR_CUSTOMER_KIND(CustomerRapperGirl)
QVR_CUSTOMER_KIND(CustomerRapperGuy)
QVR_CUSTOMER_KIND(CustomerSurfer)
QVR_CUSTOMER_KIND(CustomerTattooGuy)
QVR_CUSTOMER_KIND(CustomerTeenager)
QVR_CUSTOMER_KIND(CustomerTouristMan)
QVR_CUSTOMER_KIND(CustomerTouristWoman)
QVR_CUSTOMER_KIND(CustomerYoungBoy)

}  // namespace QVR::Tovereld2
