/*
 * Runs the row of commands from its entry to its payout. HandleMessage judges a catch and changes
 * the ticks, while Update drives what takes time: the staggered entry, the reactions, the
 * consuming of a complete row and then the combo. mRow owns the commands and mDone points into it
 * in the order they were ticked off, so the two have to be emptied together. Catches are ignored
 * while mEntering or mRowComplete is set, which keeps the row steady during those phases.
 */
#include "game/minigames/sandalwood/Mentor.h"

#include "base/DebugLog.h"
#include "game/core/drawing/AnimationHelpers.h"
#include "game/core/entities/EntityMessage.h"
#include "game/core/scripting/ScriptConstructorRegistry.h"
#include "game/core/tweening/AnimatedTSprite.h"
#include "game/core/tweening/Animator.h"
#include "game/core/tweening/ScriptTables.h"
#include "game/minigames/sandalwood/Sandalwood.h"
#include "game/minigames/sandalwood/TreeProduct.h"
#include "graphics/TSprite.h"
#include "graphics/TTexture.h"
#include "script/TLuaObjectWrapper.h"

namespace QVR::SandalwoodMinigame {

using QVR::Core::Tweening::AnimatedTSprite;
using QVR::Core::Tweening::Animator;

namespace {

const char* const kReactionNames[3] = {"RightCatch", "WrongCatch", "LoseCatch"};
const char* const kEnterAnimation = "CommandEnter";

// Gives (0, 0, 1) when the table lacks the key, and found lets the caller tell that from a real
// point at the origin. The unique_ptr frees the table wrapper on both ways out.
TVec3 ReadPoint(TLuaTable& table, const char* key, bool* found) {
    std::unique_ptr<TLuaTable> point(table.GetTable(key));
    *found = point != nullptr;
    if (!point) return TVec3(0, 0, 1);
    return TVec3(static_cast<float>(point->GetNumber("x", 0)), static_cast<float>(point->GetNumber("y", 0)), 1.0f);
}

// The kind a product's class names (leaf, flower, else fruit).
bool ProductIsKind(const QVR::Core::Entity& product, int kind) {
    if (kind == kLeaf) return product.IsA(Leaf::ClassId());
    if (kind == kFlower) return product.IsA(Flower::ClassId());
    return product.IsA(Fruit::ClassId());
}

}  // namespace

MentorCommand::MentorCommand() = default;

MentorCommand::~MentorCommand() {
    // The animator points at the sprite: it goes first.
    enter.reset();
    darkIcon.reset();
}

void Mentor::Create(TLuaTable* description) {
    Sandalwood* game = Sandalwood::Current();
    if (!game) {
        DebugLog("Mentor: no sandalwood garden running, nothing made");
        return;
    }
    auto* mentor = new Mentor(game);
    if (description) {
        mentor->ReadDescription(description);
        bool found = false;
        const TVec3 position = ReadPoint(*description, "Position", &found);
        if (found) mentor->SetPosition(position);
        int32_t max = 0, min = 0;
        if (std::unique_ptr<TLuaTable> size{description->GetTable("CommandSize")}) {
            max = QVR::Core::Tweening::TruncateToInt(size->GetNumber("max", 0));
            min = QVR::Core::Tweening::TruncateToInt(size->GetNumber("min", 0));
        }
        mentor->SetCommandSize(max, min);
        // Unlike Position, a missing CommandPosition is applied all the same, as (0, 0).
        const TVec3 commands = ReadPoint(*description, "CommandPosition", &found);
        mentor->SetCommandPosition(commands.x, commands.y);
    } else {
        mentor->SetCommandSize(0, 0);
    }
    // Drawn last, because the row's length comes from the command size and the icons' places from
    // the command position.
    mentor->NewCommandSet();
}

Mentor::Mentor(Sandalwood* game) : Entity(TSprite::Create(0)), mGame(game) {
    if (mGame) mGame->SetMentor(this);
    CreateReactions();
}

Mentor::~Mentor() {
    mRow.clear();
    // The animators go before the sprites they drive.
    for (auto& animator : mReactions) animator.reset();
    for (auto& sprite : mReactionSprites) sprite.reset();
}

void Mentor::CreateReactions() {
    // A blank picture for now: a reaction takes the icon's when it plays.
    const std::shared_ptr<TTexture> blank = TTexture::CreateRenderTarget(1, 1, true);
    for (int i = 0; i < 3; ++i) {
        QVR::Core::CreateAnimatorFromScript(mReactions[i], mReactionSprites[i], Sandalwood::kAnimationsFile,
                                            kReactionNames[i], blank, 0, 0);
        GetSprite()->AddChild(mReactionSprites[i]->GetSprite());
    }
}

void Mentor::SetCommandSize(int32_t max, int32_t min) {
    // A row of 0 would count as complete at every update, and a max below
    // the min would draw billions of commands.
    if (min < 1) {
        DebugLog("Mentor: CommandSize min %d is below 1; rows have at least 1 command", min);
        min = 1;
    }
    if (max < min) {
        DebugLog("Mentor: CommandSize max %d is below the min %d; taken as the min", max, min);
        max = min;
    }
    mSizeMax = max;
    mSizeMin = min;
}

void Mentor::DestroyRow() {
    mRow.clear();
    mCurrent = 0;
}

void Mentor::NewCommandSet() {
    DestroyRow();
    const float r = mGame ? mGame->UniformDraw() : 0.0f;
    // Sizes still at their initial 0 become 1 here. Keeping max at or above min also stops the
    // unsigned subtraction below from wrapping to a huge count.
    const int32_t min = mSizeMin < 1 ? 1 : mSizeMin;
    const int32_t max = mSizeMax < min ? min : mSizeMax;
    mRowCount = static_cast<uint32_t>(min) +
                Sandalwood::ScaleRange(static_cast<uint32_t>(max) - static_cast<uint32_t>(min), r);
    for (uint32_t i = 0; i < mRowCount; ++i) AddCommand();
    mCurrent = 0;
}

void Mentor::SetCommands(const std::vector<ProductPick>& commands) {
    DestroyRow();
    // Update compares this count with the ticked commands to see whether the row is complete, so
    // it has to match what is added below.
    mRowCount = static_cast<uint32_t>(commands.size());
    for (const ProductPick& command : commands) AddCommand(command.kind, command.variant);
    mCurrent = 0;
}

void Mentor::AddCommand() {
    const float r1 = mGame ? mGame->UniformDraw() : 0.0f;
    const float r2 = mGame ? mGame->UniformDraw() : 0.0f;
    // Adding 0.5 before truncating rounds to the nearest number. A first draw of 0.2 gives 0.9 and
    // kind 0, 0.5 gives 1.5 and kind 1, 0.8 gives 2.1 and kind 2, so the middle kind comes twice
    // as often as either other. The second draw splits the variants evenly at 0.5.
    AddCommand(static_cast<int32_t>(2.0f * r1 + 0.5f), static_cast<int32_t>(r2 + 0.5f));
}

void Mentor::AddCommand(int32_t kind, int32_t variant) {
    const size_t index = mRow.size();
    auto command = std::make_unique<MentorCommand>();
    command->kind = kind;
    command->variant = variant;

    const TString iconName = Sandalwood::BuildProductTextureName(command->kind, command->variant, "command", TString());
    std::shared_ptr<TTexture> iconTexture = mGame ? mGame->FindTexture(iconName) : nullptr;
    command->icon = TSprite::Create(-1, iconTexture);
    const float width = iconTexture ? static_cast<float>(iconTexture->GetWidth()) : 0.0f;
    // With a command position of 100 and icons 64 wide, the third command stands at 228. The width
    // is this icon's own, so the spacing is even only while the icons share one width.
    const float x = static_cast<float>(index) * width + mCommandPosition.x;
    const float y = mCommandPosition.y;
    command->icon->params.SetPosition(TVec2(x, y));
    command->icon->SetVisible(false);
    GetSprite()->AddChild(command->icon);

    const TString darkName = Sandalwood::BuildProductTextureName(command->kind, command->variant, "command", "dark");
    QVR::Core::CreateAnimatorFromScript(command->enter, command->darkIcon, Sandalwood::kAnimationsFile,
                                        kEnterAnimation, mGame ? mGame->FindTexture(darkName) : nullptr, x, y);
    // One layer below the icon's -1, so the coloured icon covers the dark one when shown.
    command->darkIcon->GetSprite()->SetLayer(-2);
    GetSprite()->AddChild(command->darkIcon->GetSprite());

    // Tested before the push, so only the first command starts itself; Update starts the others in
    // turn.
    if (mRow.empty() && command->enter) command->enter->Play();
    mEntering = true;
    mRow.push_back(std::move(command));
}

// Changes mCurrent only on a match. Anything that is not a TreeProduct, null included, gives false
// and is then judged as a wrong catch.
bool Mentor::FindCommand(const QVR::Core::Entity* product) {
    const auto* tree = dynamic_cast<const TreeProduct*>(product);
    if (!tree) return false;
    for (size_t i = 0; i < mRow.size(); ++i) {
        MentorCommand* command = mRow[i].get();
        if (!ProductIsKind(*product, command->kind) || command->variant != tree->GetVariant()) continue;
        bool done = false;
        // Compared by address and not by kind, so equal commands are ticked off separately: in a
        // row with two leaves of one variant, the first catch takes the left one, the second the
        // right one, and a third finds nothing.
        for (MentorCommand* d : mDone) done = done || d == command;
        if (done) continue;
        mCurrent = i;
        return true;
    }
    return false;
}

void Mentor::StopReactions() {
    for (auto& animator : mReactions)
        if (animator) animator->Stop();
}

void Mentor::HideReaction(Reaction r) { mReactionSprites[r]->SetVisible(false); }

bool Mentor::ReactionPlaying(Reaction r) const { return mReactions[r] && mReactions[r]->IsPlaying(); }

void Mentor::React(Reaction r, const std::shared_ptr<TSprite>& icon) {
    const std::shared_ptr<TSprite> sprite = mReactionSprites[r]->GetSprite();
    sprite->SetTexture(icon->GetTexture());
    // The icon's params are copied before RecaptureTarget, so the animator starts from this icon's
    // place and not from that of an earlier reaction. They are a copy, so the animation leaves the
    // icon's own params alone.
    sprite->params = icon->params;
    sprite->SetVisible(true);
    if (mReactions[r]) {
        mReactions[r]->RecaptureTarget();
        mReactions[r]->Play();
    }
    GetSprite()->AddChild(sprite);
}

bool Mentor::HandleMessage(const QVR::Core::EntityMessage& message) {
    if (mEntering || mRowComplete || message.message != kCatchMessage) return false;
    // The extra is read back as an Entity pointer with no adjustment, so the sender must store
    // exactly that type.
    const auto* product = reinterpret_cast<const QVR::Core::Entity*>(message.extra);
    if (FindCommand(product)) {
        if (mGame) mGame->PlaySound(kRightSound);
        // The last ticked icon may be hidden behind a reaction playing in its place. That reaction
        // is about to be stopped, so the icon itself comes back first.
        if (!mDone.empty()) mDone.back()->icon->SetVisible(true);
        StopReactions();
        HideReaction(kWrongCatch);
        HideReaction(kLoseCatch);
        MentorCommand& current = *mRow[mCurrent];
        const TString name = Sandalwood::BuildProductTextureName(current.kind, current.variant, "command", TString());
        current.icon->SetTexture(mGame ? mGame->FindTexture(name) : nullptr);
        // Hidden while the reaction plays in its place; a later right catch or the consuming of
        // the row shows it again.
        current.icon->SetVisible(false);
        mDone.push_back(&current);
        mWrongInARow = 0;
        React(kRightCatch, current.icon);
        if (mDone.size() == mRowCount) mRowComplete = true;
        return false;
    }

    if (mGame) mGame->PlaySound(kWrongSound);
    ++mWrongInARow;
    // The first wrong catch only shakes the last tick through the kWrongCatch reaction; the second
    // adds a mistake and takes that tick back. A right catch between them resets the count, so
    // wrong, right, wrong costs nothing. With nothing ticked off the mistake still counts, but
    // there is no tick to lose.
    if (mWrongInARow == 2) {
        mWrongInARow = 0;
        if (mGame) mGame->AddMistake();
        if (!mDone.empty()) {
            StopReactions();
            HideReaction(kRightCatch);
            HideReaction(kWrongCatch);
            const std::shared_ptr<TSprite> icon = mDone.back()->icon;
            icon->SetVisible(false);
            React(kLoseCatch, icon);
            // Caught again before it counts.
            mDone.pop_back();
        }
    } else if (mWrongInARow == 1 && !mDone.empty()) {
        StopReactions();
        HideReaction(kRightCatch);
        HideReaction(kLoseCatch);
        const std::shared_ptr<TSprite> icon = mDone.back()->icon;
        icon->SetVisible(false);
        React(kWrongCatch, icon);
    }
    return false;
}

void Mentor::Update() {
    for (auto& animator : mReactions)
        if (animator) animator->Update();

    if (mEntering) {
        mEntering = false;
        for (size_t i = 0; i < mRow.size(); ++i) {
            Animator* enter = mRow[i]->enter.get();
            if (!enter) continue;
            const Animator* previous = i > 0 ? mRow[i - 1]->enter.get() : nullptr;
            // The previous command was updated earlier in this same pass, so its frame is current.
            // The second entry starts when the first is on frame 15, the third when the second is,
            // and mEntering stays set while at least one is playing.
            if (previous && previous->GetCurrentFrame() == kEnterStaggerFrame) enter->Play();
            enter->Update();
            if (enter->IsPlaying()) mEntering = true;
        }
        return;
    }

    // Past this point every command of the row is ticked off.
    if (mDone.size() != mRowCount) return;

    if (mRowComplete) {
        if (ReactionPlaying(kRightCatch)) return;
        // The first step waits only for the last catch's reaction, then shows that command's icon
        // again. Later steps wait until both the particles and the kLoseCatch reaction of the step
        // before are over.
        if (mConsumeStep == 0) {
            if (mCurrent < mRow.size()) mRow[mCurrent]->icon->SetVisible(true);
            HideReaction(kRightCatch);
        } else if (!mParticles.IsDone() || ReactionPlaying(kLoseCatch)) {
            return;
        }
        // A row of three is consumed at steps 0, 1 and 2. Once the last effects end, step 3 clears
        // the flag here, and the following update falls through to PayCombo.
        if (mConsumeStep >= mRowCount) {
            mRowComplete = false;
            mConsumeStep = 0;
            return;
        }
        const MentorCommand& command = *mRow[mConsumeStep];
        command.icon->SetVisible(false);
        command.darkIcon->SetVisible(false);
        PlayCompleteParticles(command);
        // React shows its own sprite with the icon's picture and place, so the icon can be hidden
        // already.
        React(kLoseCatch, command.icon);
        ++mConsumeStep;
        return;
    }

    PayCombo();
}

void Mentor::PlayCompleteParticles(const MentorCommand& command) {
    // The icon's position is relative to the mentor, so hers is added: an icon at (40, 10) under a
    // mentor at (300, 200) puts the particles at (340, 210).
    const TVec2 at = command.icon->params.GetPosition();
    const TVec3 position = GetPosition();
    if (mGame)
        mGame->RunFrontParticles(mParticles, kParticles, TVec3(at.x + position.x, at.y + position.y, 1.0f));
    else
        mParticles.SetDone();
}

void Mentor::PayCombo() {
    if (mGame) {
        mGame->PlaySound(kComboSound);
        mGame->AddCorrectCatch();
    }
    // Emptied before NewCommandSet frees the commands these pointers lead to. The children are
    // cleared too, which drops the old icons but also the reaction sprites, so those are attached
    // again before the new row is added.
    mDone.clear();
    GetSprite()->RemoveAllChildren();
    AttachReactions();
    if (mGame) mGame->PayCombo();
    NewCommandSet();
    // Comes after the new row is drawn, so the garden refills its queue with the new commands
    // already in place.
    if (mGame) mGame->RefillSpawnQueue();
}

void Mentor::AttachReactions() {
    for (auto& sprite : mReactionSprites) {
        sprite->SetVisible(false);
        GetSprite()->AddChild(sprite->GetSprite());
    }
}

// Starts over from any phase. Clearing mRowComplete and mConsumeStep keeps a half-consumed row
// from carrying on into the new one, and NewCommandSet sets mEntering again through AddCommand.
// Unlike PayCombo, it pays nothing and does not ask the garden to refill its queue.
void Mentor::Reset() {
    DestroyRow();
    mDone.clear();
    mRowCount = 0;
    mWrongInARow = 0;
    mEntering = false;
    mRowComplete = false;
    mConsumeStep = 0;
    StopReactions();
    for (auto& sprite : mReactionSprites) sprite->SetVisible(false);
    GetSprite()->RemoveAllChildren();
    for (auto& sprite : mReactionSprites) GetSprite()->AddChild(sprite->GetSprite());
    NewCommandSet();
}

namespace {
const QVR::Core::ScriptConstructorRegistration kRegistration("Mentor", &Mentor::Create);
}  // namespace

}  // namespace QVR::SandalwoodMinigame
