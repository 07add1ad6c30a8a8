// How a customer stands, sits or lies at each station kind, the thought
// bubbles that depend on the station, the mole animations at stations and
// the disturbance by neighbours.

#include <algorithm>

#include "game/spa/customers/Customer.h"
#include "game/spa/customers/CustomerLevel.h"
#include "graphics/TAnimatedSprite.h"
#include "graphics/TSprite.h"
#include "graphics/TTexture.h"

namespace QVR::Tovereld2 {

namespace {

// The bubble's y before the station's offset is taken off.
constexpr float kBubbleTop = -135.0f;
const TVec2 kIconPosition{0.0f, -5.0f};
// Where a customer stands beside the shiatsu mat, and in the jacuzzi.
const TVec3 kBesideMat{0.0f, 15.0f, 0.0f};
const TVec3 kInJacuzzi{20.0f, 7.0f, 0.0f};

// Sets the sign of the sprite's horizontal scale.
void FaceLeft(TSprite& sprite, bool mirrored) {
    // Flips only when the sign is not yet the wanted one, so repeated calls change nothing. Both
    // parts of the row are negated together, which keeps a scale or rotation in it intact.
    TMat3& m = sprite.params.matrix;
    if ((m[0].x < 0) != mirrored) {
        m[0].x = -m[0].x;
        m[0].y = -m[0].y;
    }
}

const char* TreatmentPicture(int type, bool enhanced) {
    switch (type) {
        case 0: return enhanced ? "common/characters/ideas/treatchocolate" : "common/characters/ideas/treatmud";
        case 1: return enhanced ? "common/characters/ideas/treatbutter" : "common/characters/ideas/treatcitric";
        default: return enhanced ? "common/characters/ideas/treataloe" : "common/characters/ideas/treatseaweed";
    }
}

}  // namespace

// ---------------------------------------------------------------------------
// Station

int Customer::GetStationKind() const { return mStation ? mLevel.GetStationKind(*mStation) : -1; }

// Without a station her own position stands in, so callers get a usable point either way.
TVec3 Customer::StationCustomerPosition() const {
    return mStation ? mLevel.GetStationCustomerPosition(*mStation) : GetPosition();
}

// ---------------------------------------------------------------------------
// Postures

void Customer::ApplyStationOffset(float width, float height) {
    // The offset is a fraction of the body picture's size, and the bubble rises with the figure.
    // An offset.y of 0.5 and a height of 80 lift both by 40, which takes the bubble from -135 to
    // -175.
    const TVec2 offset = GetStationOffset(GetStationKind());
    mFigure->params.matrix[2].x = offset.x * width;
    mFigure->params.matrix[2].y = mHeadOffsetY - offset.y * height;
    mIdeaBubble->GetSprite()->params.matrix[2].y = kBubbleTop - offset.y * height;
}

void Customer::ShowArrivalPosture() {
    FaceLeft(*mHead, mWalkDirection == 0);
    // A starting posture for the kinds without a case, such as 11: they keep it.
    PlayBody("Static");
    switch (GetStationKind()) {
        case 0: PlayBody("Sitting"); break;
        case 1: PlayBody("Static"); break;
        case 2: PlayBody("Sitting_Robed"); break;
        case 3:
        case 4:
        case 5:
        case 9: PlayBody("Laying_Robed"); break;
        case 6:
            PlayBody("Robed_Static");
            // The figure stays hidden until ShowAfterServicePosture or ShowStationPosture shows it
            // again.
            mFigure->SetVisible(false);
            break;
        case 7: PlayBody("Jacuzzi"); break;
        case 8: PlayBody("Robed_Static"); break;
        case 10:
            PlayBody("Jacuzzi");
            mFigure->SetVisible(true);
            break;
        default: break;
    }
    // Read after the switch, so the size belongs to the posture just chosen. ShowStationPosture
    // measures the Static posture instead.
    const auto texture = mBody->GetTexture();
    ApplyStationOffset(texture ? static_cast<float>(texture->GetWidth()) : 0.0f,
                       texture ? static_cast<float>(texture->GetHeight()) : 0.0f);
}

void Customer::ShowStationPosture() {
    PlayBody("Static");
    // Measured while Static plays, before the switch changes the body. The offset at the end uses
    // these numbers and so replaces the one ShowArrivalPosture sets on its way.
    const auto texture = mBody->GetTexture();
    const float width = texture ? static_cast<float>(texture->GetWidth()) : 0.0f;
    const float height = texture ? static_cast<float>(texture->GetHeight()) : 0.0f;
    switch (GetStationKind()) {
        case 1:
        case 4:
        case 7: PlayBody("Robed_Static"); break;
        case 6:
        case 10:
            PlayBody("Robed_Static");
            mFigure->SetVisible(true);
            break;
        case 0:
        case 2:
        case 3:
        case 5:
        case 8:
        case 9: ShowArrivalPosture(); break;
        default: break;
    }
    ApplyStationOffset(width, height);
}

// Only kinds 3, 9 and 11 look different while they are served; at the others she keeps the posture
// she has.
void Customer::ShowServicePosture() {
    switch (GetStationKind()) {
        case 3:
        case 9:
            // The head is hidden during the massage.
            PlayBody("Laying_Back_Robed");
            // ShowAfterServicePosture makes the opposite call, with true, for the same two kinds.
            UpdateMoodAnimation(false);
            break;
        case 11: UpdateMoodAnimation(true); break;
        default: break;
    }
}

void Customer::ShowAfterServicePosture() {
    switch (GetStationKind()) {
        case 1: PlayBody("Robed_Static"); break;
        case 3:
        case 5:
        case 9:
            PlayBody("Laying_Robed");
            UpdateMoodAnimation(true);
            break;
        case 4:
            ShowStationPosture();
            // Counted from the station's position and not from her own, so a second call does not
            // push her another 15 units away.
            SetPosition(StationCustomerPosition() + kBesideMat);
            PlayBody("Robed_Static");
            break;
        case 6: mFigure->SetVisible(true); break;
        case 7:
            ShowStationPosture();
            SetPosition(StationCustomerPosition() + kInJacuzzi);
            // Kind 7 can only come from a station, so mStation is set here. One above the
            // station's Z places her in front of the tub.
            SetZ(mLevel.GetStationZ(*mStation) + 1);
            break;
        case 8: PlayBody("Static"); break;
        default: break;
    }
}

// The robbing animations hide the head, so picking her up must show it again. Without a station,
// or at kind 11, the body keeps what it plays.
void Customer::ShowDragPosture() {
    mHead->SetVisible(true);
    const int kind = GetStationKind();
    if (kind == 0 || kind == 8)
        PlayBody("Static");
    else if ((kind >= 1 && kind <= 7) || kind == 9 || kind == 10)
        PlayBody("Robed_Static");
}

void Customer::PlayStationIdle() {
    // While she is being dragged an idle animation would replace the drag posture.
    if (GetDragged() == this) return;
    switch (GetStationKind()) {
        case 0: PlayBody("Sitting_Idle"); break;
        case 1:
        case 6: PlayBody("Robed_Idle"); break;
        case 2: PlayBody("Sitting_Robed_Idle"); break;
        case 8:
        case 11: PlayBody("Idle"); break;
        default: break;
    }
}

// ---------------------------------------------------------------------------
// Preference bubbles

void Customer::ShowPreference(bool show, int kind, const char* picture) {
    // All three bubbles pass through here. A picture appears only while she is at the station kind
    // it belongs to; a call that comes after she has moved on hides the bubble instead of showing
    // an outdated wish.
    if (!show || GetStationKind() != kind || !picture) {
        mIdeaBubble->SetVisible(false);
        return;
    }
    GetBubbleIcon(0)->SetVisible(false);
    Core::Entity* icon = GetBubbleIcon(1);
    icon->GetSprite()->params.SetPosition(kIconPosition);
    icon->SetVisible(true);
    icon->GetSprite()->SetTexture(mLevel.GetTexture(picture));
    mIdeaBubble->SetVisible(true);
}

void Customer::ShowStoneBubble(bool show) {
    ShowPreference(show, 9,
                   mStonePreference == 0 ? "common/characters/ideas/cold" : "common/characters/ideas/hot");
}

void Customer::ShowTanBubble(bool show) {
    // Tested before the level is asked for, because GetWantedTanLevel makes and stores a choice,
    // which merely hiding the bubble must not do.
    if (!show || GetStationKind() != 10) return ShowPreference(false, 10, nullptr);
    static const char* const kPictures[] = {"common/characters/ideas/tanlow", "common/characters/ideas/tanmedium",
                                            "common/characters/ideas/tanhigh"};
    const int level = GetWantedTanLevel();
    // A level outside 0 to 2 has no picture, and ShowPreference hides the bubble when it gets
    // none.
    ShowPreference(true, 10, level >= 0 && level <= 2 ? kPictures[level] : nullptr);
}

int Customer::GetWantedTanLevel() {
    // A negative level means not chosen yet. The first question settles it, and later ones get the
    // same answer.
    if (mWantedTanLevel < 0) mWantedTanLevel = ChooseTanLevel();
    return mWantedTanLevel;
}

void Customer::ShowTreatmentBubble(bool show) {
    if (!show || GetStationKind() != 5) return ShowPreference(false, 5, nullptr);
    mIdeaBubble->SetFade(1.0f);
    // Showing the bubble chooses afresh and overwrites the stored wish, while GetWishedTreatment
    // chooses only when none is stored. Asking after the bubble was shown therefore gives the
    // treatment in the picture.
    const int type = mWishedTreatment = ChooseTreatment();
    ShowPreference(true, 5, TreatmentPicture(type, mLevel.HasEnhancedTreatment(type)));
}

int Customer::GetWishedTreatment() {
    if (mWishedTreatment < 0) mWishedTreatment = ChooseTreatment();
    return mWishedTreatment;
}

// ---------------------------------------------------------------------------
// Mole animations at stations

void Customer::PlayRobTreatmentsAnimation() {
    int level = 0;
    // Without a level record the easy version plays.
    const bool hard = mLevel.GetLevelNumber(level) && level > 4;
    // The table's name decides the side: treattable1 gets the R animations, any other table the L
    // ones. Only the R side has a tutorial version, and it goes before the hard and easy ones.
    const bool right = mStation && mLevel.GetStationName(*mStation) == TString("treattable1");
    if (right)
        PlayBody(mLevel.IsTutorialRunning() ? "Robbing_Treatments_R_Tutorial"
                 : hard                     ? "Robbing_Treatments_R"
                                            : "Robbing_Treatments_R_Easy");
    else
        PlayBody(hard ? "Robbing_Treatments_L" : "Robbing_Treatments_L_Easy");
    mHead->SetVisible(false);
}

// The limit is the one used at the treatment tables: level 4 still plays the easy version, level 5
// the hard one.
void Customer::PlayRobJacuzziAnimation() {
    SetPosition(StationCustomerPosition() + kInJacuzzi);
    int level = 0;
    if (mLevel.GetLevelNumber(level)) PlayBody(level > 4 ? "Robbing_Jacuzzi" : "Robbing_Jacuzzi_Easy");
    mHead->SetVisible(false);
}

// ---------------------------------------------------------------------------
// Disturbance

void Customer::Disturb(Customer* other) {
    const int kind = other->GetStationKind();
    // Customers without a station and those at kinds 11 and 12 are left in peace.
    if (kind < 0 || kind == 11 || kind == 12) return;
    const TVec3 a = GetPosition(), b = other->GetPosition();
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    // Squares are compared, and the radius itself is outside: with a radius of 100, a dx of 60 and
    // a dy of 80 give 10000 and disturb nothing. Undisturb lets go from exactly that distance on,
    // so no distance satisfies both.
    if (dx * dx + dy * dy + dz * dz >= mDisturbRadius * mDisturbRadius) return;
    mNeighbours.push_back(other);
    AddDisturbance(other);
}

void Customer::Undisturb(Customer* other) {
    const TVec3 a = GetPosition(), b = other->GetPosition();
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    if (dx * dx + dy * dy + dz * dz < mDisturbRadius * mDisturbRadius) return;
    // Only a customer this one disturbs: another disturber's share stays.
    const auto it = std::find(mNeighbours.begin(), mNeighbours.end(), other);
    if (it == mNeighbours.end()) return;
    // Goes together with the erase: a neighbour left in the list would have her share taken off a
    // second time.
    RemoveDisturbance(other);
    mNeighbours.erase(it);
}

}  // namespace QVR::Tovereld2
