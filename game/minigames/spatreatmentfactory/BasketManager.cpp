/*
 * Keeps the slots of the basket line supplied. Spawn builds a basket off the screen from the next
 * combination, Update lets it travel until it may park, and from then on the basket itself decides
 * when to leave. CheckOne notices that it has gone, clears the field and puts a new basket in the
 * same slot. The list holds plain pointers to baskets handed over to the host, so a slot must be
 * refilled in the same step that removes its basket.
 */
#include "game/minigames/spatreatmentfactory/BasketManager.h"

#include <algorithm>
#include <climits>

#include "base/DebugLog.h"
#include "game/minigames/spatreatmentfactory/Basket.h"

namespace QVR::SpaTreatmentFactory {

namespace {

// Cuts toward zero, so 2.9 gives 2 and -2.9 gives -2. NaN becomes 0 and values out of range stop
// at the int limits, because casting them directly is undefined.
int Trunc(double v) {
    if (!(v == v)) return 0;
    if (v >= 2147483647.0) return INT_MAX;
    if (v <= -2147483648.0) return INT_MIN;
    return static_cast<int>(v);
}

// The line's baskets enter and leave this far off the screen.
constexpr float kOffScreen = 1024.0f;

}  // namespace

BasketManager::BasketManager(FactoryHost& host, Settings settings) : mHost(host), mSettings(std::move(settings)) {}

BasketManager::~BasketManager() = default;

TVec3 BasketManager::FinalPosition(int slot) const {
    const auto& list = mSettings.finalPositions;
    if (list.empty()) return TVec3(0.0f, 0.0f, 1.0f);
    // Slots beyond the list share its last entry; a negative slot turns into a huge unsigned
    // number and ends there too.
    return list[static_cast<size_t>(slot) < list.size() ? static_cast<size_t>(slot) : list.size() - 1];
}

TVec3 BasketManager::TargetPosition(int slot) {
    const TVec3 range = FinalPosition(slot);
    const int a = Trunc(range.x), b = Trunc(range.y);
    // Worked out in double so that the subtraction can't overflow an int. The added 1 makes xMax
    // reachable: for 300 to 304 the span is 5, and a draw of 0.5 gives 300 + 2 = 302.
    const double span = static_cast<double>(b) - a + 1.0;
    const int x = a + Trunc(mHost.RandomUnit() * span);
    return TVec3(static_cast<float>(x), range.z, 1.0f);
}

void BasketManager::SpawnBaskets(int slot) {
    if (slot == kAll) {
        for (int i = 0; i < mSettings.maxBaskets; ++i) Spawn(i);
    } else if (slot >= 0 && slot < static_cast<int>(mBaskets.size())) {
        Spawn(slot);
    }
}

// Refills an existing slot or appends a new one. It doesn't remove the basket that was there;
// CheckOne does that first.
void BasketManager::Spawn(int slot) {
    const int combinations = static_cast<int>(mSettings.requirements.size());
    if (combinations == 0) {
        DebugLog("ERROR: treatment factory: the basket line has no \"combinations\"; no basket");
        return;
    }
    const TVec3 target = TargetPosition(slot);
    // A basket going right to x 300 starts at -724, one going left at 1324.
    const float startX = mSettings.direction.x > 0.0f ? target.x - kOffScreen : target.x + kOffScreen;

    // The counter starts at 100, so with up to 101 combinations the first basket gets number 0.
    // Three combinations then run 0, 1, 2, 0, shared by all slots rather than counted per slot.
    ++mNextCombination;
    if (mNextCombination >= combinations) mNextCombination = 0;
    const int c = mNextCombination;
    uint32_t treatment = 0;
    // A treatment list that is too short repeats its last entry; an empty one leaves 0.
    if (!mSettings.treatments.empty())
        treatment = mSettings.treatments[std::min(static_cast<size_t>(c), mSettings.treatments.size() - 1)];

    auto* basket = new Basket(mHost, mSettings.textureName, mSettings.filledTextureName, mSettings.polygons,
                              treatment, mSettings.firstBoxPosition, mSettings.secondBoxPosition, mSettings.showTime);
    // Has to come before CreateBody, which takes the body's place from the sprite.
    basket->SetPosition(TVec3(startX, target.y, 1.0f));
    basket->CreateBody();
    basket->SetSpeed(mSettings.speed);
    basket->SetVelocity(mSettings.direction);
    basket->SetTarget(target);
    for (const Requirement& r : mSettings.requirements[static_cast<size_t>(c)]) {
        int n = r.count;
        if (n == 0) {
            const double span = static_cast<double>(r.maxCount) - r.minCount + 1.0;
            // For a range of 2 to 4 the span is 3, and a draw of 0.5 gives 2 + 1 = 3.
            n = r.minCount + Trunc(mHost.RandomUnit() * span);
        }
        basket->AddRequirement(r.type, n);
        mHost.SwitchOnGeneratorFor(r.type);
    }
    if (slot < static_cast<int>(mBaskets.size()))
        mBaskets[static_cast<size_t>(slot)] = basket;
    else
        mBaskets.push_back(basket);
    mHost.AddEntity(basket);
}

void BasketManager::Update() {
    const float dx = mSettings.direction.x;
    for (size_t i = 0; i < mBaskets.size(); ++i) {
        Basket* basket = mBaskets[i];
        // The parked flag is not taken back here, so a basket that sets off again isn't stopped a
        // second time. The old pointer must not be used after the check, which may have replaced
        // the basket.
        if (basket->IsParked()) {
            CheckOffScreen(static_cast<int>(i));
            continue;
        }
        bool blocked = false;
        for (Basket* other : mBaskets)
            if (other != basket && basket->Overlaps(*other)) blocked = true;
        const int w = basket->GetWidth();
        const float x = basket->GetPosition().x;
        const float tx = basket->GetTarget().x;
        // Parking needs the target to be passed, the basket to be well inside the screen and no
        // other basket to overlap it. Going right with a width of 200, it may park between its
        // target and x 924; a blocked one drives on.
        const bool park = !blocked && (dx > 0.0f ? (tx < x && x < static_cast<float>(1024 - w / 2))
                                                 : (tx > x && x > static_cast<float>(w / 3)));
        if (park) {
            basket->SetMoving(false);
            basket->SetParked(true);
            mHost.TutorialEvent(64);
        } else {
            basket->ResetFrameClock();
            basket->SetMoving(true);
        }
    }
    CheckOffScreen(kAll);
}

void BasketManager::CheckOffScreen(int slot) {
    if (slot == kAll) {
        for (size_t i = 0; i < mBaskets.size(); ++i) CheckOne(static_cast<int>(i));
    } else if (slot >= 0 && slot < static_cast<int>(mBaskets.size())) {
        CheckOne(slot);
    }
}

void BasketManager::CheckOne(int slot) {
    Basket* basket = mBaskets[static_cast<size_t>(slot)];
    const float dx = mSettings.direction.x;
    const float w = static_cast<float>(basket->GetWidth());
    const float x = basket->GetPosition().x;
    // With a width of 200 and a move to the right, x must exceed 1224. A direction without an x
    // part never counts as gone.
    const bool left = (dx > 0.0f && x - w > 1024.0f) || (dx < 0.0f && x + w < 0.0f);
    if (!left) return;
    // Comes before Spawn, which switches on the new basket's generators; clearing afterwards would
    // switch them off again.
    mHost.ClearField();
    if (!basket->IsRemoved()) {
        basket->SetRemoved();
        // The basket's destructor leaves the body in the world, so it has to be destroyed
        // explicitly.
        basket->DestroyBody();
        mHost.RemoveEntity(basket);
    }
    Spawn(slot);
    StartMoving(slot);
    mBaskets[static_cast<size_t>(slot)]->SetTarget(TargetPosition(slot));
    // Clearing the field switched every generator off; a basket still
    // waiting for its ingredients would never get them again.
    for (Basket* other : mBaskets)
        if (other->IsAccepting() && !other->IsComplete()) other->SwitchOnNeededGenerators();
}

void BasketManager::StartMoving(int slot) {
    for (size_t i = 0; i < mBaskets.size(); ++i) {
        if (slot != kAll && static_cast<int>(i) != slot) continue;
        mBaskets[i]->ResetFrameClock();
        mBaskets[i]->SetMoving(true);
    }
}

void BasketManager::SetAllRequiredCounts() {
    for (Basket* basket : mBaskets) basket->SetAllRequiredCounts(15);
}

// Moves only the targets of the baskets now in the line. Parked ones stay where they are, and
// replacements draw from the configured range again.
void BasketManager::SetParkingX(int x) {
    for (Basket* basket : mBaskets) {
        const TVec3 t = basket->GetTarget();
        basket->SetTarget(TVec3(static_cast<float>(x), t.y, 1.0f));
    }
}

void BasketManager::SwitchOnNeededGenerators() {
    for (Basket* basket : mBaskets) basket->SwitchOnNeededGenerators();
}

}  // namespace QVR::SpaTreatmentFactory
