/*
 * Turns rows of constant data into customers: each kind's constructor binds its row to
 * CustomerKind and then runs Build, which sets looks, values and tastes before the customer enters
 * the waiting state. Later the overrides read the same row through mData, and either act on its
 * switches or pass the call to Customer. Kinds with scripted motion take velocity and station
 * offsets from CustomerKindTables at each call, so a script's later change reaches customers
 * already made. Changes in hearts come back through OnHeartGained and OnHeartLost, which can pick
 * a new posture for the station she is at.
 */
#include "game/spa/customers/CustomerKinds.h"

#include "game/core/entities/MessageDispatcher.h"
#include "game/spa/customers/CustomerKindTables.h"
#include "game/spa/customers/CustomerLevel.h"
#include "game/spa/customers/CustomerStates.h"
#include "graphics/TAnimatedSprite.h"

namespace QVR::Tovereld2 {

namespace {

using Taste = CustomerKindData::RandomTaste;
using Idle = CustomerKindData::IdleSet;

// Bit masks of types / tan levels.
constexpr uint8_t kNone = 0, k0 = 1, k1 = 2, k2 = 4;

constexpr const char* kHumPrefix = "audio/sfx/core/core_humm_";
constexpr const char* kDragPrefix = "audio/sfx/core/_core_drag_";

// Bit i of the mask stands for member i, so k0 | k2 = 5 gives {0, 2}. The clear drops what the set
// held before, and a zero mask leaves it empty.
void FillSet(std::set<int>& set, uint8_t mask) {
    set.clear();
    for (int i = 0; i < 3; ++i)
        if (mask & (1u << i)) set.insert(i);
}

// clang-format off
const CustomerKindData kBallerina{"common/characters/ballerina/ballerina", "ballerina", "ballerina",
    3, 0.07f, 85, 85, k1, kNone, k0, k1 | k2, Taste::kNone, true};
// The rows are filled by position, so defaults that come before a changed field must be written
// out. Here 0 and false keep allergies and allergyFace at their defaults, to reach
// robedOnTreatment, the idle set and the head offset of -34.
const CustomerKindData kCowBoy{"common/characters/cowboy/cowboy", "cowboy", "cowboy",
    3, 0.08f, 95, 95, k0, k1, k0, k1 | k2, Taste::kNone, true, 0, false, true, Idle::kByHearts, false, false, -34.0f};
const CustomerKindData kElegantLady{"common/characters/elegantlady/elegantlady", "elegantlady", "elegantlady",
    3, 0.09f, 110, 110, k2, k1, k1, k0 | k2, Taste::kNone, true, k1, true};
const CustomerKindData kFootballPlayer{"common/characters/footballplayer/footballplayer", "footballplayer",
    "footballplayer", 3, 0.08f, 95, 95, k1, k2, k1, k0 | k2, Taste::kNone, true};
// The allergy mask k1 | k2 equals the hated mask, but the two work apart: the hated set is filled
// in Build, while allergies are tested only when a treatment is applied.
const CustomerKindData kGeek{"common/characters/geek/geek", "geek", "geek",
    3, 0.09f, 110, 110, k0, k1 | k2, k0, k1 | k2, Taste::kNone, true, k1 | k2, true, true, Idle::kByHearts, true};
const CustomerKindData kGothicGirl{"common/characters/gothicgirl/gothicgirl", "gothicgirl", "gothicgirl",
    2, 0.10f, 130, 130, kNone, kNone, k0, k1 | k2, Taste::kLikedOthersHated, true, 0, false, false, Idle::kBase,
    false, true};
// scriptedMotion is false, so velocity and station offsets come from Customer and table entries
// under this class name have no effect. The last two values set the head offset and then raise the
// head by 9.
const CustomerKindData kHippie{"common/characters/hippiegirl/hippiegirl", "hippie", "hippie",
    4, 0.02f, 0.75f, 1.0f, k0 | k2, kNone, kNone, kNone, Taste::kNone, false, 0, false, false, Idle::kBase, false,
    false, -36.0f, 9.0f};
const CustomerKindData kMetrosexual{"common/characters/metrosexual/metrosexual", "metrosexual", "metrosexual",
    3, 0.02f, 0.75f, 1.0f, k1, kNone, kNone, kNone};
const CustomerKindData kMime{"common/characters/mime/mime", "mime", "mime",
    3, 0.07f, 85, 85, k2, kNone, k0, k1 | k2, Taste::kNone, true, 0, false, false, Idle::kSecond};
// The liked mask is empty because Build draws the liked type; with kLiked the hated set stays as
// its own mask left it, here empty.
const CustomerKindData kMrMuscles{"common/characters/muscleboy/muscleboy", "muscle", "mrmuscles",
    3, 0.03f, 1.0f, 1.0f, kNone, kNone, kNone, kNone, Taste::kLiked};
const CustomerKindData kOldLadie{"common/characters/grandma/grandma", "old_ladie", "old_ladie",
    2, 0.03f, 0.75f, 1.0f, k0, k1, kNone, kNone, Taste::kNone, false, k1, false, false, Idle::kBase, false, false,
    -36.0f, 9.0f};
const CustomerKindData kOldMan{"common/characters/grandpa/grandpa", "old_man", "old_man",
    2, 0.04f, 1.0f, 1.0f, kNone, k2, kNone, kNone, Taste::kNone, false, k2};
const CustomerKindData kRapperGirl{"common/characters/rappergirl/rappergirl", "rappergirl", "rappergirl",
    2, 0.10f, 130, 130, kNone, kNone, k2, k0 | k1, Taste::kLikedOthersHated, true, 0, false, false, Idle::kBase,
    false, true};
const CustomerKindData kRapperGuy{"common/characters/rapperguy/rapperguy", "rapperguy", "rapperguy",
    3, 0.09f, 110, 110, k1, kNone, k2, k0 | k1, Taste::kNone, true};
const CustomerKindData kSurfer{"common/characters/surfer/surfer", "surfer", "surfer",
    4, 0.05f, 75, 75, kNone, kNone, k2, k0 | k1, Taste::kLiked, true, 0, false, false, Idle::kBase, false, true};
const CustomerKindData kTattooGuy{"common/characters/tattooguy/tattooguy", "tattooguy", "tattooguy",
    2, 0.10f, 130, 130, kNone, kNone, k1, k0 | k2, Taste::kLikedOthersHated, true};
const CustomerKindData kTeenager{"common/characters/teenager/teenager", "teenager", "teenager",
    3, 0.08f, 95, 95, k2, k0, k2, k0 | k1, Taste::kNone, true, 0, false, false, Idle::kBase, false, true, -26.0f};
const CustomerKindData kTouristMan{"common/characters/touristman/touristman", "touristman", "touristman",
    3, 0.07f, 85, 85, k0, kNone, k1, k0 | k2, Taste::kNone, true};
const CustomerKindData kTouristWoman{"common/characters/touristwoman/touristwoman", "touristwoman", "touristwoman",
    4, 0.05f, 75, 75, kNone, kNone, k1, k0 | k2, Taste::kLiked, true};
const CustomerKindData kYoungBoy{"common/characters/emo/emo", "emo", "emo",
    3, 0.03f, 1.0f, 1.0f, k2, k0, kNone, kNone, Taste::kNone, false, k0};
// clang-format on

// The base idle name by station kind; null for kinds without one.
const char* StationIdleName(int kind) {
    switch (kind) {
        case 0: return "Sitting_Idle";
        case 1:
        case 6: return "Robed_Idle";
        case 2: return "Sitting_Robed_Idle";
        case 8:
        case 11: return "Idle";
        default: return nullptr;
    }
}

}  // namespace

// Only the reference is kept, so the row must outlive the customer; the rows in this file have
// static storage.
CustomerKind::CustomerKind(CustomerLevel& level, const CustomerKindData& data) : Customer(level), mData(data) {}

void CustomerKind::Build() {
    SetAppearance(mData.spriteSet);
    // Adds to the matrix instead of setting it, so it has to follow SetAppearance and run once; a
    // second pass would raise the head again.
    if (mData.headRaise != 0.0f) mHead->params.matrix[2].y += mData.headRaise;
    SetHearts(mData.hearts);
    SetTipFactor(mData.tipFactor);
    SetPatienceRates(mData.patienceRate, mData.basePatienceRate);
    FillSet(mLikedTreatments, mData.liked);
    FillSet(mHatedTreatments, mData.hated);
    // A drawn taste replaces the liked set filled from the mask just above. The draw happens only
    // for these kinds, so the others take no number from the level's generator here.
    if (mData.randomTaste != Taste::kNone) {
        // The real is below 1, so the cast gives 0, 1 or 2: 0.5 * 3 = 1.5 becomes 1. With
        // kLikedOthersHated, that draw makes type 1 liked and types 0 and 2 hated.
        const int r = static_cast<int>(mLevel.RandomReal53() * 3);
        mLikedTreatments = {r};
        if (mData.randomTaste == Taste::kLikedOthersHated) {
            mHatedTreatments.clear();
            for (int t = 0; t < 3; ++t)
                if (t != r) mHatedTreatments.insert(t);
        }
    }
    FillSet(mLikedTanLevels, mData.likedTan);
    FillSet(mHatedTanLevels, mData.hatedTan);

    // Hearts, rates and tastes are set by now, so whatever the state does on entry finds this
    // kind's values.
    mStateMachine.ChangeState(StateCustomerWaiting::Instance());
    // A customer without a reserved station sends no call.
    if (mReservedStation) mLevel.GetDispatcher().Send(0, mReservedStation, this, kMsgCalled);
    CreateScorePopup();
    CreateHeartOverlay();
}

void CustomerKind::OnTreatmentApplied(Treatment* jar) {
    if (!jar) return;
    // Comes before the type test, so the posture also shows for jars that cause no allergy.
    if (mData.robedOnTreatment) PlayBody("Sitting_Robed");
    const int type = mLevel.GetTreatmentType(*jar);
    // The range test must come first, as a negative shift count is undefined. For the geek the
    // mask is 6: type 1 gives 6 & 2 = 2 and goes on, type 0 gives 6 & 1 = 0 and returns.
    if (type < 0 || type > 2 || !(mData.allergies & (1u << type))) return;
    // Passes the current count, not the starting one, so hearts gained since are taken too. The
    // allergy animation follows the loss, so a posture change caused by it cannot come after the
    // face.
    RemoveHearts(mHearts);
    if (mData.allergyFace) {
        ShowAllergy();
    } else {
        // This branch plays the head animation directly, so it records the name in mHeadAnimation
        // itself.
        mHead->Play("Allergy");
        mHeadAnimation = "Allergy";
    }
}

// The hum and drag words are separate fields because they can differ: CustomerMrMuscles hums with
// "muscle" but drags with "mrmuscles".
TString CustomerKind::GetHumSound() const { return TString(kHumPrefix) + mData.humWord + ".ogg"; }

TString CustomerKind::GetDragSound() const { return TString(kDragPrefix) + mData.dragWord + ".ogg"; }

TVec2 CustomerKind::GetStationOffset(int stationKind) {
    if (!mData.scriptedMotion) return Customer::GetStationOffset(stationKind);
    // The key is the class name, so scripts must use exactly that name; any other leaves this kind
    // at (0, 0).
    return CustomerKindTables::Instance().GetStationOffset(GetClassName(), stationKind);
}

TVec3 CustomerKind::GetVelocity() {
    if (!mData.scriptedMotion) return Customer::GetVelocity();
    return CustomerKindTables::Instance().GetVelocity(GetClassName());
}

void CustomerKind::PlayIdle() {
    if (!mData.ownIdle) return Customer::PlayIdle();
    PlayBody("Idle1");
    // PlayStationIdle may have hidden the head for a "2" animation, so the plain idle has to bring
    // it back.
    mHead->SetVisible(true);
}

void CustomerKind::HideForStation() {
    if (!mData.wrap) return Customer::HideForStation();
    PlayBody("Wrap");
}

void CustomerKind::PlayStationIdle() {
    if (mData.idleSet == Idle::kBase) return Customer::PlayStationIdle();
    // While she is the dragged customer, her current animation is kept.
    if (GetDragged() == this) return;
    const char* name = StationIdleName(GetStationKind());
    if (!name) return;
    if (mData.idleSet == Idle::kSecond) {
        // This set leaves the head's visibility as it is, unlike the set chosen by hearts.
        PlayBody(TString(name) + "2");
        return;
    }
    // Only 3 and 4 count: with 4 hearts at station kind 0 she plays "Sitting_Idle2" with the head
    // hidden, while 2 or 5 hearts give "Sitting_Idle1" with the head shown.
    const bool content = mHearts == 3 || mHearts == 4;
    PlayBody(TString(name) + (content ? "2" : "1"));
    mHead->SetVisible(!content);
}

void CustomerKind::PlayHeartPosture() {
    // Kinds with the other idle sets keep their posture when hearts change, and without a station
    // there is no kind to choose by.
    if (mData.idleSet != Idle::kByHearts || !mStation) return;
    switch (GetStationKind()) {
        case 0: PlayBody("Sitting"); break;
        case 1:
        // Kind 5 has a posture here though StationIdleName gives it none, so the two switches have
        // to be kept up separately.
        case 5:
        case 6: PlayBody("Robed_Idle1"); break;
        case 2: PlayBody("Sitting_Robed"); break;
        case 8:
        case 11: PlayBody("Idle1"); break;
        default: break;
    }
}

void CustomerKind::OnHeartGained() { PlayHeartPosture(); }

void CustomerKind::OnHeartLost() { PlayHeartPosture(); }

// ---------------------------------------------------------------------------
// The kinds

#define QVR_CUSTOMER_KIND_BUILD(Class, data) \
    Class::Class(CustomerLevel& level) : CustomerKind(level, data) { Build(); }

// A new kind needs a data row, a line here and its QVR_CUSTOMER_KIND declaration in the header.
// Build runs in the kind's own constructor body, once the row is bound.
QVR_CUSTOMER_KIND_BUILD(CustomerBallerina, kBallerina)
QVR_CUSTOMER_KIND_BUILD(CustomerCowBoy, kCowBoy)
QVR_CUSTOMER_KIND_BUILD(CustomerElegantLady, kElegantLady)
QVR_CUSTOMER_KIND_BUILD(CustomerFootballPlayer, kFootballPlayer)
QVR_CUSTOMER_KIND_BUILD(CustomerGeek, kGeek)
QVR_CUSTOMER_KIND_BUILD(CustomerGothicGirl, kGothicGirl)
QVR_CUSTOMER_KIND_BUILD(CustomerHippie, kHippie)
QVR_CUSTOMER_KIND_BUILD(CustomerMetrosexual, kMetrosexual)
QVR_CUSTOMER_KIND_BUILD(CustomerMime, kMime)
QVR_CUSTOMER_KIND_BUILD(CustomerMrMuscles, kMrMuscles)
QVR_CUSTOMER_KIND_BUILD(CustomerOldLadie, kOldLadie)
QVR_CUSTOMER_KIND_BUILD(CustomerOldMan, kOldMan)
QVR_CUSTOMER_KIND_BUILD(CustomerRapperGirl, kRapperGirl)
QVR_CUSTOMER_KIND_BUILD(CustomerRapperGuy, kRapperGuy)
QVR_CUSTOMER_KIND_BUILD(CustomerSurfer, kSurfer)
QVR_CUSTOMER_KIND_BUILD(CustomerTattooGuy, kTattooGuy)
QVR_CUSTOMER_KIND_BUILD(CustomerTeenager, kTeenager)
QVR_CUSTOMER_KIND_BUILD(CustomerTouristMan, kTouristMan)
QVR_CUSTOMER_KIND_BUILD(CustomerTouristWoman, kTouristWoman)
QVR_CUSTOMER_KIND_BUILD(CustomerYoungBoy, kYoungBoy)

}  // namespace QVR::Tovereld2
