/*
 * Carries a spoonful of colour through its life: it fades in, is dragged and dropped, and fades
 * out once used. A drop is tried on the wheel slots and then on the jars, both working from the
 * point DropPoint gives. A slot either fills or makes its wheel start over, while a jar may change
 * the spoonful's colour in place. UseUp ends the life: it asks the dispenser for a successor and
 * enters the dying state, whose last step calls Remove.
 */
#include "game/minigames/mixerminigame/Ingredient.h"

#include "base/TClock.h"
#include "game/core/activities/ParticleHelpers.h"
#include "game/minigames/mixerminigame/ColorTable.h"
#include "game/minigames/mixerminigame/IngredientDispenser.h"
#include "game/minigames/mixerminigame/MixerHost.h"
#include "game/minigames/mixerminigame/MixingTool.h"
#include "game/minigames/mixerminigame/MixingWheel.h"
#include "game/minigames/mixerminigame/Slot.h"
#include "game/minigames/mixerminigame/WheelContainer.h"
#include "game/minigames/mixerminigame/WheelSet.h"
#include "game/spa/props/ParticleColor.h"
#include "graphics/TLuaParticleSystem.h"
#include "graphics/TSprite.h"
#include "gui/TWindow.h"
#include "sound/TSound.h"

namespace QVR::MixerMinigame {

namespace {

constexpr const char* kNewSound = "audio/sfx/mixing/mixing_new_ingredient.ogg";
constexpr const char* kTakeSound = "audio/sfx/mixing/mixing_take_ingredient.ogg";
constexpr const char* kSuccessSound = "audio/sfx/mixing/mixing_in_machine_success.ogg";
constexpr const char* kFailSound = "audio/sfx/mixing/mixing_in_machine_fail.ogg";
constexpr const char* kResetSound = "audio/sfx/mixing/table_resets.ogg";
constexpr const char* kJarSound = "audio/sfx/mixing/mixing_in_casserole.ogg";

// The static_cast is unchecked, so it relies on Create making this very type. The unique_ptr then
// owns the object.
std::unique_ptr<Tovereld2::ParticleColor> NewColour() {
    return std::unique_ptr<Tovereld2::ParticleColor>(
        static_cast<Tovereld2::ParticleColor*>(Tovereld2::ParticleColor::Create()));
}

void SetAlpha(Core::Entity* entity, float alpha) { entity->GetSprite()->params.colour.w = alpha; }

bool SpriteHit(Core::Entity* entity, const TPoint& point) {
    return entity->GetSprite()->HitTest(point.x, point.y, entity->GetParentWorldTransform(), -1, -1);
}

}  // namespace

// The link is a shared cell holding the dispenser's address, so Dispenser() can still be called
// after the dispenser has gone and then gives null. A spoon made without a dispenser gets a cell
// of its own holding null, which keeps that dereference valid.
Ingredient::Ingredient(IngredientDispenser* dispenser, MixingTool* tool)
    : DraggableEntity(TSprite::Create(0, dispenser && dispenser->GetHost()
                                             ? dispenser->GetHost()->GetMixerTexture(kSpoonTexture)
                                             : nullptr)),
      mDispenser(dispenser ? dispenser->GetLink() : std::make_shared<IngredientDispenser*>(nullptr)),
      mHost(dispenser ? dispenser->GetHost() : nullptr),
      mMixingTool(tool),
      mStateMachine(this),
      mMixParticles(std::make_unique<TLuaParticleSystem>()),
      mSlotParticles(std::make_unique<TLuaParticleSystem>()),
      mWheelParticles(std::make_unique<TLuaParticleSystem>()),
      mMixInitial(NewColour()),
      mMixFinal(NewColour()),
      mSlotInitial(NewColour()),
      mSlotFinal(NewColour()) {
    mContent = new Entity(TSprite::Create(0, mHost ? mHost->GetMixerTexture(kContentTexture) : nullptr));
    mContent->SetPosition(TVec3(-20.0f, 12.0f, 1.0f));
    AddChild(mContent);
    // Comes after the sprite and mHost are set, because the state's Enter changes the sprite's
    // alpha and plays a sound through the host.
    mStateMachine.ChangeState(IngredientCreatingState::Instance());
    mMixParticles->RegisterFunction("initialColor", mMixInitial.get());
    mMixParticles->RegisterFunction("finalColor", mMixFinal.get());
}

// By now the dispenser may already hold the next spoon; Forget clears its pointer only if it still
// names this one.
Ingredient::~Ingredient() {
    if (IngredientDispenser* dispenser = Dispenser()) dispenser->Forget(this);
}

void Ingredient::Update() {
    DraggableEntity::Update();
    mStateMachine.Update();
}

void Ingredient::PlaySound(const char* name) const {
    if (!mHost) return;
    if (std::shared_ptr<TSound> sound = mHost->GetMixerSound(name)) sound->Play(false);
}

// The dying state and the dispenser can both ask for removal; the flag lets only the first call
// through.
void Ingredient::Remove() {
    if (mRemoved) return;
    mRemoved = true;
    if (!mHost) return;
    // The activity's list must not outlive the spoon's effects.
    for (TLuaParticleSystem* system : {mMixParticles.get(), mSlotParticles.get(), mWheelParticles.get()})
        mHost->RemoveMixerParticles(system);
    mHost->RemoveFromMixer(this);
}

// An unknown name leaves both the tint and mColour alone, so the two keep agreeing. Mixed names
// bypass this method: DropOnJar sets tint and name itself, since only base colours are looked up
// here.
void Ingredient::SetColour(const TString& name) {
    TVec4 rgba;
    if (!mHost || !mHost->GetColours().GetBaseRgba(name, &rgba)) return;
    mContent->GetSprite()->params.colour = rgba;
    mColour = name;
}

void Ingredient::OnDragBegin(const TPoint&) {
    PlaySound(kTakeSound);
    if (!mHost) return;
    mHost->TutorialEvent(58, nullptr);
    mHost->TutorialEvent(59, nullptr);
}

// A spoon held away from its content is judged by the content's centre, not by the pointer. With
// bounds from 101 to 104 across and 10 to 21 down, the centre is 102.5 and 15.5, giving the point
// (102, 15).
TPoint Ingredient::DropPoint(const TPoint& point) const {
    if (SpriteHit(mContent, point)) return point;
    const TRect bounds = mContent->GetSprite()->GetBounds(mContent->GetParentWorldTransform(), -1);
    // Each coordinate truncated after halving, as the bounds are whole pixels.
    return TPoint{static_cast<int>((static_cast<float>(bounds.left) + static_cast<float>(bounds.right)) / 2.0f),
                  static_cast<int>((static_cast<float>(bounds.top) + static_cast<float>(bounds.bottom)) / 2.0f)};
}

void Ingredient::OnDrop(const TPoint& point) {
    DropOnSlot(point);
    DropOnJar(point);
}

// The successor is asked for first and replaces the dispenser's current spoon while this one is
// still fading. When no colour is wanted, no successor comes and this spoon stays current until
// its destructor or DropIngredient clears it.
void Ingredient::UseUp() {
    if (IngredientDispenser* dispenser = Dispenser()) dispenser->NewIngredient();
    mStateMachine.ChangeState(IngredientDyingState::Instance());
}

void Ingredient::DropOnSlot(const TPoint& point) {
    if (!mHost) return;
    const TPoint at = DropPoint(point);
    WheelSet& wheels = mHost->GetWheelSet();
    // The list may grow while a wheel refills; the wheels themselves stay.
    const std::vector<MixingWheel*> list = wheels.GetWheels();
    for (MixingWheel* wheel : list) {
        Slot* hit = nullptr;
        // Takes the wheel's first unfilled slot under the drop point. Filled slots are passed
        // over, so a drop on one is not judged as a wrong colour.
        for (Slot* slot : wheel->GetSlots())
            if (!slot->IsFilled() && SpriteHit(slot, at)) {
                hit = slot;
                break;
            }
        if (!hit) continue;
        mHost->TriggerReminder(Tovereld2::ReminderEvent::kSpoonfulUsed);
        mHost->TriggerReminder(Tovereld2::ReminderEvent::kColourUsed);
        if (hit->GetWantedColour() == mColour) {
            mHost->TutorialEvent(62, nullptr);
            mHost->TutorialEvent(63, nullptr);
            mHost->StartTutorialEndClock();
            mHost->TriggerReminder(Tovereld2::ReminderEvent::kRightSlot);
            // The wanted list and any refill are dealt with before UseUp, because NewIngredient
            // reads that list to choose the next spoon.
            wheels.RemoveWanted(hit->GetWantedColour());
            hit->Fill();
            if (WheelContainer* container = wheel->GetContainer()) container->IncreaseSpeed();
            PlaySound(kSuccessSound);
            if (wheel->IsComplete()) {
                const TVec3 c = wheel->GetContainer() ? wheel->GetContainer()->GetPosition() : TVec3();
                Core::RunWindowParticles(false, mWheelParticles.get(), TVec3(c.x, c.y, 1.0f), kWheelParticles);
                mHost->ProduceBottle();
                wheel->Refill(wheels);
                PlaySound(kResetSound);
            }
            // White fading to transparent marks a right slot; the other branch goes from black to
            // a transparent dark grey.
            mSlotInitial->SetColor(TVec4(1, 1, 1, 1));
            mSlotFinal->SetColor(TVec4(1, 1, 1, 0));
        } else {
            mHost->TutorialEvent(60, nullptr);
            mHost->TutorialEvent(62, nullptr);
            mHost->TutorialEvent(kWrongSlotTutorialEvent, nullptr);
            mHost->TriggerReminder(Tovereld2::ReminderEvent::kWrongSlot);
            PlaySound(kFailSound);
            wheel->Refill(wheels);
            PlaySound(kResetSound);
            mSlotInitial->SetColor(TVec4(0, 0, 0, 1));
            mSlotFinal->SetColor(TVec4(0.3f, 0.3f, 0.3f, 0));
        }
        mSlotParticles->Reset();
        mSlotParticles->RegisterFunction("initialColor", mSlotInitial.get());
        mSlotParticles->RegisterFunction("finalColor", mSlotFinal.get());
        Core::RunWindowParticles(false, mSlotParticles.get(), TVec3(hit->GetWorldX(), hit->GetWorldY(), 1.0f),
                                 kSlotParticles);
        UseUp();
        // A spoonful spent on a slot vanishes at once, whereas one mixed to black is left visible
        // for the dying state to fade.
        SetVisible(false);
        SetInputEnabled(false);
    }
}

void Ingredient::DropOnJar(const TPoint& point) {
    const TPoint at = DropPoint(point);
    IngredientDispenser* dispenser = Dispenser();
    if (mMixingTool)
        for (Jar* jar : mMixingTool->jars) {
            if (!SpriteHit(jar, at)) continue;
            if (mHost) {
                mHost->TriggerReminder(Tovereld2::ReminderEvent::kSpoonfulUsed);
                mHost->TutorialEvent(60, nullptr);
            }
            // The dispenser's offset is used at the jar as well, with half the jar's height added.
            // A jar at (100, 200) that is 80 high, with offset (5, -10), puts the spoon at (105,
            // 230).
            const TVec3 offset = dispenser ? dispenser->GetSpoonOffset() : TVec3(0, 0, 1);
            const TVec3 j = jar->GetPosition();
            const float half = jar->GetTextureHeight() / 2.0f;
            SetPosition(TVec3(j.x + offset.x, j.y + offset.y + half, 1.0f));
            PlaySound(kJarSound);
            TString mixed;
            // If the two colours give no mix, the spoonful keeps its colour but is still left at
            // the jar, with the sound and the particles played.
            if (mHost && mHost->GetColours().Mix(mColour, jar->GetColour(), &mixed)) {
                const ColorTable& colours = mHost->GetColours();
                TVec4 rgba;
                const bool known = colours.GetMixedRgba(mixed, &rgba) || colours.GetBaseRgba(mixed, &rgba);
                if (known) mContent->GetSprite()->params.colour = rgba;
                mColour = mixed;
                mMixInitial->SetColor(rgba);
                mMixFinal->SetColor(TVec4(rgba.x, rgba.y, rgba.z, 0.0f));
                // Black ends the spoonful and asks for a new one; after another mix this spoon
                // stays in play with its new colour, ready for a slot or a further jar.
                if (mixed == TString("black")) {
                    mHost->TutorialEvent(62, nullptr);
                    mHost->TutorialEvent(kBlackMixTutorialEvent, nullptr);
                    mHost->TriggerReminder(Tovereld2::ReminderEvent::kMixTurnedBlack);
                    mHost->TriggerReminder(Tovereld2::ReminderEvent::kColourUsed);
                    UseUp();
                } else {
                    mHost->TriggerReminder(Tovereld2::ReminderEvent::kMixWorked);
                    mHost->TriggerReminder(Tovereld2::ReminderEvent::kColourMixed);
                    mHost->TutorialEvent(61, nullptr);
                }
            }
            mMixParticles->Reset();
            mMixParticles->RegisterFunction("initialColor", mMixInitial.get());
            mMixParticles->RegisterFunction("finalColor", mMixFinal.get());
            Core::RunWindowParticles(false, mMixParticles.get(), TVec3(j.x, j.y + half, 1.0f), kMixParticles);
            return;
        }
    ReturnToPickupPosition();
    if (dispenser && mHost && GetPosition() == dispenser->GetPosition()) {
        mHost->TutorialEvent(60, nullptr);
        mHost->TutorialEvent(57, nullptr);
    }
}

// ---- states

IngredientCreatingState::IngredientCreatingState() : mClock(std::make_unique<TClock>()) {}
IngredientCreatingState::~IngredientCreatingState() = default;

void IngredientCreatingState::Enter(Ingredient* ingredient) {
    SetAlpha(ingredient, 0.0f);
    mClock->SetTime(0);
    mClock->Start();
    ingredient->PlaySound(kNewSound);
}

// Alpha grows in a straight line with time: 125 ms gives 125 / 500 = 0.25. From 500 ms on it is
// held at 1, as this state does not move on by itself.
void IngredientCreatingState::Execute(Ingredient* ingredient) {
    const float t = static_cast<float>(mClock->GetTime());
    SetAlpha(ingredient, t >= kDuration ? 1.0f : t / kDuration);
}

IngredientDyingState::IngredientDyingState() : mClock(std::make_unique<TClock>()) {}
IngredientDyingState::~IngredientDyingState() = default;

// Input goes off first, so that a fading spoon is not picked up and dropped a second time.
void IngredientDyingState::Enter(Ingredient* ingredient) {
    ingredient->SetInputEnabled(false);
    mClock->SetTime(0);
    mClock->Start();
}

// Alpha falls from 1 to 0: at 250 ms it is 1 - 0.25 = 0.75. At 1000 ms the spoon is fully
// transparent and goes to Remove, which ignores repeat calls if Execute runs again.
void IngredientDyingState::Execute(Ingredient* ingredient) {
    const float t = static_cast<float>(mClock->GetTime());
    if (t < kDuration) {
        SetAlpha(ingredient, 1.0f - t / kDuration);
        return;
    }
    SetAlpha(ingredient, 0.0f);
    ingredient->Remove();
}

}  // namespace QVR::MixerMinigame
