// The spa level's head-up display: the texts in the game screen's windows,
// the bars and boxes the GUI configuration script puts on the HUD layer,
// the evidence holes and the scenery's dimming under the upgrade screen.

#include <cmath>

#include "game/core/display/AspectHelpers.h"
#include "game/core/display/ScreenAspect.h"
#include "game/core/drawing/AnimationHelpers.h"
#include "game/core/drawing/ColorMatrix.h"
#include "game/core/drawing/TextureManager.h"
#include "game/core/entities/Entity.h"
#include "game/core/object/BaseGame.h"
#include "game/core/profiles/GameUserData.h"
#include "game/core/tweening/AnimatedTSprite.h"
#include "game/core/tweening/Animator.h"
#include "game/spa/hud/ScoreBar.h"
#include "game/spa/level/BaseLevel.h"
#include "game/spa/level/LevelGame.h"
#include "game/spa/level/LevelScoring.h"
#include "game/spa/level/LuaTableWalk.h"
#include "graphics/TSprite.h"
#include "graphics/TTexture.h"
#include "gui/TModalWindow.h"
#include "gui/TText.h"
#include "gui/TWidgetRoles.h"
#include "gui/TWindowManager.h"
#include "script/TLuaObjectWrapper.h"

namespace QVR::Tovereld2 {

namespace {

constexpr const char* kDockTexture = "common/gui/dock";
constexpr const char* kMoleFilled = "common/gui/mole";
constexpr const char* kMoleEmpty = "common/gui/mole_empty";
constexpr const char* kGreenArrowTexture = "common/stations/overlays/arrow_greenpointsbar_tutorial";
constexpr const char* kArrowStyles = "scripts/styles/animatedarrows.lua";
// The spa's dock is full: the tutorial's finish button has a place of its own.
constexpr const char* kFinishTutorialPlace = "spaFinishTutorialPlace";

// Answers null alike for a missing window manager, a missing screen and a missing child, so one
// null check by the caller covers all three.
TWindow* FindInScreen(const char* name) {
    TWindowManager* wm = GetWindowManager();
    TWindow* root = wm ? wm->GetScreen() : nullptr;
    return root ? root->FindChild(name) : nullptr;
}

// Null while there is no game; the evidence code below then counts 0 pieces of evidence.
GameUserData* UserData() {
    LevelGame* game = LevelGame::Get();
    return game ? game->GetUserData() : nullptr;
}

}  // namespace

// ---- texts

TText* BaseLevel::FindHudText(const char* name) const {
    // The kind is tested first because static_cast checks nothing: a window of that name that is
    // not a TText counts as not found.
    TWindow* window = FindInScreen(name);
    return window && window->IsKindOf(&TText::kClass) ? static_cast<TText*>(window) : nullptr;
}

// A text the screen lacks is skipped without complaint, so the update methods below need no check
// of their own.
void BaseLevel::SetHudText(const char* name, const TString& text) {
    if (TText* window = FindHudText(name)) static_cast<TLabelRole*>(window)->SetLabel(text);
}

void BaseLevel::UpdateMoneyText(float money) {
    const MoneyText text = FormatMoney(money);
    SetHudText("txtScore", text.whole);
    SetHudText("txtScoreCents", text.cents);
}

// The casts drop the cents instead of rounding: a minimum score of 250.75 shows as "$250".
void BaseLevel::UpdateTargetTexts() {
    SetHudText("txtTargetScore", TString::Format("$%i", static_cast<int>(mScore.GetMinimumScore())));
    SetHudText("txtExpertScore", TString::Format("$%i", static_cast<int>(mScore.GetExpertScore())));
}

// Without a green target the window is left alone. With one, the number is written even while the
// bar or its mark is missing; only the move under the mark is then left out, so the placing needs
// SetGreenPointsBar to have run before.
void BaseLevel::UpdateGreenTargetText() {
    if (mSettings.targetGreenPoints == 0) return;
    SetHudText("txtGreenTargetScore", TString::Format("%u", mSettings.targetGreenPoints));
    // The target lies at the end of segment gpLevel + 1, where the goal pin
    // stands: its number stands under that mark, not under the first one
    // whatever the day asks.
    TText* text = FindHudText("txtGreenTargetScore");
    Core::Entity* mark = mGreenBar ? mGreenBar->GetMark(mSettings.gpLevel + 1) : nullptr;
    if (!text || !mark) return;
    // The mark's position counts from the bar, hence the sum, and half its width leads to its
    // middle. If ToScreenX turns that into 400 and the text is 61 wide, the integer division gives
    // 30 and the left edge lands at 370.
    const float centre =
        mGreenBar->GetPosition().x + mark->GetPosition().x + static_cast<float>(mark->GetWidth()) / 2.0f;
    const int x = static_cast<int>(std::lround(Core::ScreenAspect::Instance().ToScreenX(centre))) - text->Width() / 2;
    text->SetPosition(x, text->Top());
}

// A target of 0 or below keeps the window's present text instead of writing a 0.
void BaseLevel::UpdateGreenExpertText() {
    if (mSettings.expertGreenPoints > 0)
        SetHudText("txtGreenExpertTargetScore", TString::Format("%i", mSettings.expertGreenPoints));
}

void BaseLevel::UpdateGreenLevelDisplay() {
    int level = 0, sublevel = 0;
    // The game's first sublevel keeps the text and leaf it has. If GetActivityInfo fails, the
    // sublevel test is not reached and the update goes ahead.
    if (GetActivityInfo(&level, &sublevel) && IsFirstSublevelOfGame(level, sublevel)) return;
    const int reached = GreenLevelReached(mGreenPoints, mSettings.greenThresholds);
    SetHudText("txtGreenPointsScore", GetAchievedGreenLevelText());
    if (mLeafIcon) mLeafIcon->GetSprite()->SetTexture(TTexture::Get(GreenLevelLeaf(reached)));
}

// Does nothing until the GUI script has called SetCompletionBar. The second target is passed on
// only when one was computed; otherwise the bar keeps what it had.
void BaseLevel::OnScoreChanged() {
    if (!mMoneyBar) return;
    const MoneyBarTargets targets =
        ComputeMoneyBarTargets(mScore.GetScore(), mScore.GetMinimumScore(), mScore.GetExpertScore());
    mMoneyBar->SetFirstTarget(targets.first);
    if (targets.hasSecond) mMoneyBar->SetSecondTarget(targets.second);
}

void BaseLevel::PlaceFinishTutorialButton() {
    TWindow* button = FindInScreen(Core::BaseGame::kFinishTutorialButton);
    TWindow* place = FindInScreen(kFinishTutorialPlace);
    if (button && place) button->SetPosition(place->Left(), place->Top());
}

void BaseLevel::FitHudToAspect() {
    // The money's two texts meet, the dollars right-aligned against the
    // cents. Moved by their left edges alone, their letters keep their width
    // in the squeezed picture and the dollars run into the cents: both are
    // drawn squeezed with the picture, and the dollars move by their right
    // edge (their box keeps its width, so large sums stay on one line).
    const float scale = Core::ScreenAspect::Instance().scale;
    // Say the box starts at 100 and is 80 wide: its right edge, 180, is fitted to the aspect. If
    // that gives 150, the box moves to 70 and is still 80 wide.
    if (TText* dollars = FindHudText("txtScore")) {
        dollars->SetLineScale(scale);
        const int right = Core::FitXToAspect(dollars->Left() + dollars->Width());
        dollars->SetPosition(right - dollars->Width(), dollars->Top());
    }
    if (TText* cents = FindHudText("txtScoreCents")) cents->SetLineScale(scale);
    // The dollars stay out of this list: they were placed by their right edge above, and another
    // pass would fit them twice.
    for (const char* name : {"txtScoreCents", "txtTargetScore", "txtExpertScore", "txtClock", "txtGreenPointsScore",
                             "txtGreenTargetScore", "txtGreenExpertTargetScore"})
        Core::FitTextToAspect(name);
    Core::FitWindowToAspect(FindInScreen("closeTagWindow"));
    Core::FitMenuButtonToAspect();
    Core::FitHudButtonToAspect(Core::BaseGame::kFinishTutorialButton);
}

// ---- sprite pieces

Core::Entity* BaseLevel::AddHudSprite(const TString& texture, float x, float y, float alpha) {
    auto* entity = new Core::Entity(TSprite::Create(0, TTexture::Get(texture)));
    entity->SetHotspot(TVec2(0, 0));
    entity->SetPosition(TVec3(x, y, 1));
    // The alpha takes effect only in the game's first sublevel and only from 0 up: a script's 0.5
    // is applied there and ignored in later sublevels. Callers pass -1 for pieces that keep the
    // sprite's own alpha everywhere.
    int level = 0, sublevel = 0;
    if (alpha >= 0.0f && GetActivityInfo(&level, &sublevel) && IsFirstSublevelOfGame(level, sublevel))
        entity->GetSprite()->params.alpha = alpha;
    AddHudEntity(entity);
    return entity;
}

void BaseLevel::SetCompletionBar(float x, float y) {
    auto* bar = new ScoreBar("common/gui/target_score", "common/gui/target_mark", "common/gui/expert_score",
                             "common/gui/expert_mark", true, "", "", false);
    bar->SetHotspot(TVec2(0, 0));
    bar->SetPosition(TVec3(x, y, 1));
    AddHudEntity(bar);
    // Kept so that OnScoreChanged can reach the bar; no target is set here, so the bar gets its
    // first ones from that method.
    mMoneyBar = bar;
}

void BaseLevel::SetGreenPointsBar(float x, float y) {
    auto* bar = new ScoreBar("common/gui/greenpoints_bar", "common/gui/green_mark",
                             "common/gui/expert_greenpoints_bar", "common/gui/expert_green_mark", true,
                             "common/gui/plus_greenpoints_bar", "common/gui/plus_green_mark", true);
    bar->SetParticleScript("common/gui/hojas_particles.lua");
    bar->SetGoalSound("audio/sfx/core/expert_green_points.ogg");
    // The marker depends on gpLevel, so the settings must be filled in before the script builds
    // the bar. UpdateGreenTargetText later looks for mark gpLevel + 1, which is mark 3 for a
    // gpLevel of 2.
    bar->AddGoalMarker(mSettings.gpLevel);
    bar->SetHotspot(TVec2(0, 0));
    bar->SetPosition(TVec3(x, y, 1));
    AddHudEntity(bar);
    mGreenBar = bar;
}

void BaseLevel::SetGreenPointsGoalBox(float x, float y, float alpha) { AddHudSprite("common/gui/goal", x, y, alpha); }

void BaseLevel::SetGreenContainerBar(float x, float y, float alpha) {
    AddHudSprite("common/gui/green_bar", x, y, alpha);
}

void BaseLevel::SetGreenPointsBox(float x, float y, float alpha) {
    Core::Entity* box = AddHudSprite("common/gui/green_box", x, y, alpha);
    // The leaf starts without a texture and gets its picture from UpdateGreenLevelDisplay, which
    // has to run after this for a leaf to show. As a child of the box it is placed from the box's
    // position, not the screen's.
    mLeafIcon = new Core::Entity(TSprite::Create(0));
    mLeafIcon->SetHotspot(TVec2(0, 0));
    mLeafIcon->SetPosition(TVec3(15, 5, 1));
    box->AddChild(mLeafIcon);
}

void BaseLevel::SetHudDock(float x, float y) { AddHudSprite(kDockTexture, x, y, -1.0f); }

void BaseLevel::SetEvidenceHoles(TLuaTable* holes) {
    int level = 0, sublevel = 0;
    // Where the level shows no evidence holes the list stays empty, and RefreshEvidenceHoles has
    // nothing to go through.
    if (!holes || !GetActivityInfo(&level, &sublevel) || !ShowsEvidenceHoles(level, sublevel)) return;
    ForEachTableValue(*holes, [this](TLuaTable* entry) {
        if (!entry) return true;
        // An entry's first number is x, its second y. The hole is stored before its icon is
        // chosen, because PlaceEvidenceIcon ignores an index beyond the list; the third hole
        // stored is therefore handled as index 2.
        mEvidenceHoles.push_back(
            {TVec3(static_cast<float>(entry->GetNumber(1.0)), static_cast<float>(entry->GetNumber(2.0)), 1)});
        const GameUserData* record = UserData();
        const EvidenceIcon icon = EvidenceIconFor(static_cast<int>(mEvidenceHoles.size()) - 1,
                                                  record ? record->evidenceCount : 0, mSettings.requiredEvidences);
        if (icon != EvidenceIcon::kNone) PlaceEvidenceIcon(mEvidenceHoles.size() - 1, icon == EvidenceIcon::kFilled);
        return true;
    });
}

// A hole's icon is created once and then only changes its picture, so repeated calls don't stack
// sprites on the HUD. It is also made visible again, since RefreshEvidenceHoles may have hidden
// it.
void BaseLevel::PlaceEvidenceIcon(size_t hole, bool filled) {
    if (hole >= mEvidenceHoles.size()) return;
    const char* picture = filled ? kMoleFilled : kMoleEmpty;
    EvidenceHole& place = mEvidenceHoles[hole];
    if (Core::Entity* icon = place.icon) {
        if (const std::shared_ptr<TSprite> sprite = icon->GetSprite()) sprite->SetTexture(TTexture::Get(picture));
        icon->SetVisible(true);
        return;
    }
    place.icon = AddHudSprite(picture, place.position.x, place.position.y, -1.0f);
}

// Brings the icons in line with the recorded evidence count. An icon that no longer applies is
// hidden, not removed, because its hole keeps the pointer and PlaceEvidenceIcon uses it again.
void BaseLevel::RefreshEvidenceHoles() {
    const GameUserData* record = UserData();
    for (size_t i = 0; i < mEvidenceHoles.size(); ++i) {
        const EvidenceIcon icon =
            EvidenceIconFor(static_cast<int>(i), record ? record->evidenceCount : 0, mSettings.requiredEvidences);
        if (icon != EvidenceIcon::kNone)
            PlaceEvidenceIcon(i, icon == EvidenceIcon::kFilled);
        else if (mEvidenceHoles[i].icon)
            mEvidenceHoles[i].icon->SetVisible(false);  // a catch that no longer counts
    }
}

// Changes nothing. It judges by the recorded evidence count and not by the picture on screen, and
// the two can differ once ShowCaughtMole has filled a hole.
bool BaseLevel::FillsEmptyEvidenceIcon(int caught) const {
    const int hole = CaughtMoleHole(caught, static_cast<int>(mEvidenceHoles.size()));
    if (hole < 0) return false;
    const GameUserData* record = UserData();
    const int evidence = record ? record->evidenceCount : 0;
    return EvidenceIconFor(hole, evidence, mSettings.requiredEvidences) == EvidenceIcon::kEmpty;
}

// Fills the hole's icon at once, without reading or changing the recorded count. A negative index
// means the catch has no hole to fill.
void BaseLevel::ShowCaughtMole(int caught) {
    const int hole = CaughtMoleHole(caught, static_cast<int>(mEvidenceHoles.size()));
    if (hole >= 0) PlaceEvidenceIcon(static_cast<size_t>(hole), true);
}

// The arrow is built on the first call only; later calls show the same entity again after
// HideGreenPointsTutorialArrow.
void BaseLevel::ShowGreenPointsTutorialArrow() {
    if (mGreenArrow) {
        mGreenArrow->SetVisible(true);
        return;
    }
    Core::CreateAnimatorFromScript(mGreenArrowAnimator, mGreenArrowSprite, kArrowStyles, "GreenPointsTutorialArrow",
                                   TTexture::Get(kGreenArrowTexture), 310, 695);
    if (mGreenArrowAnimator) {
        mGreenArrowAnimator->SetRepeatCount(0);
        mGreenArrowAnimator->Play();
    }
    // The entity shares the animator's sprite, so what the animator does to it shows in the level.
    // If the style script gave no sprite, a plain one with the arrow's picture stands in, without
    // animation.
    std::shared_ptr<TSprite> sprite = mGreenArrowSprite ? mGreenArrowSprite->GetSprite() : nullptr;
    if (sprite) sprite->SetVisible(true);
    mGreenArrow = new Core::Entity(sprite ? sprite : TSprite::Create(0, TTexture::Get(kGreenArrowTexture)));
    AddEntity(mGreenArrow);
}

void BaseLevel::HideGreenPointsTutorialArrow() {
    if (mGreenArrow) mGreenArrow->SetVisible(false);
}

// Reads the same picture SetHudDock draws, so the height follows the dock's art; 0 if the texture
// cannot be had.
int BaseLevel::GetHudDockHeight() {
    std::shared_ptr<TTexture> dock = TTexture::Get(kDockTexture);
    return dock ? static_cast<int>(dock->GetHeight()) : 0;
}

// ---- scenery under the upgrade screen

void BaseLevel::DimScenery() {
    Core::ColorMatrix matrix;
    matrix.Saturate(0.7f);
    matrix.AdjustBrightness(-0.15f, -0.15f, -0.15f, false);
    // Each piece is dimmed on a copy while piece.texture keeps the original. A second call
    // therefore starts from the original again instead of darkening further, and RestoreScenery
    // can undo it. A piece without a texture, or whose render target cannot be made, keeps its
    // present look.
    for (ScenerySprite& piece : mScenery) {
        if (!piece.texture) continue;
        const int width = static_cast<int>(piece.texture->GetWidth());
        const int height = static_cast<int>(piece.texture->GetHeight());
        std::shared_ptr<TTexture> copy = TTexture::CreateRenderTarget(width, height, true);
        if (!copy) continue;
        piece.texture->CopyTo(0, 0, nullptr, copy.get());
        // The matrix changes the copy in place, so the pixels have to be copied before it and the
        // sprite gets the finished picture last.
        Core::Texture::TextureManager::Instance().ApplyColorMatrix(copy.get(), TRect(0, 0, width, height), matrix);
        piece.entity->GetSprite()->SetTexture(copy);
    }
}

// The dimmed copies are not kept in mScenery, so dimming again after this makes new ones.
void BaseLevel::RestoreScenery() {
    for (ScenerySprite& piece : mScenery) piece.entity->GetSprite()->SetTexture(piece.texture);
}

}  // namespace QVR::Tovereld2
