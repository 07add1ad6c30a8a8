/*
 * Runs the shop between its start, when the level's main-layer entities are sorted into offered,
 * without offer and hidden, and its exit, when their looks are put back and the unowned ones
 * leave. A click leads through OpenEntity(), which remembers the entity in mClicked and opens a
 * script window. From there either PurchaseSelectedItem() pays and records the offer, or
 * RestoreClickedEntity() undoes the preview. Both rely on mOffers, which keeps the offer of an
 * entity together with the state it had before. Close requests from scripts are only flags until
 * the next Update().
 */
#include "game/spa/upgrades/UpgradeActivity.h"

#include <algorithm>

#include "base/DebugLog.h"
#include "base/TPlatform.h"
#include "game/core/display/AspectHelpers.h"
#include "game/core/drawing/TextSprite.h"
#include "game/core/entities/Entity.h"
#include "game/core/object/BaseGame.h"
#include "game/core/profiles/GameUserData.h"
#include "game/core/profiles/UserProfiles.h"
#include "game/core/screens/BrokenScreen.h"
#include "game/core/tweening/AnimatedTSprite.h"
#include "game/core/tweening/Animator.h"
#include "game/core/widgets/QvrBitmap.h"
#include "game/core/widgets/QvrButton.h"
#include "game/core/widgets/WindowHelpers.h"
#include "game/spa/upgrades/ShopLevel.h"
#include "game/spa/upgrades/UpgradeRegistry.h"
#include "game/spa/upgrades/WndUpgradeActivity.h"
#include "game/spa/workers/Worker.h"
#include "graphics/TLuaParticleSystem.h"
#include "graphics/TSprite.h"
#include "graphics/TTexture.h"
#include "gui/TModalWindow.h"
#include "gui/TText.h"
#include "gui/TWindowManager.h"
#include "script/TLuaBinding.h"
#include "script/TScript.h"
#include "sound/TSound.h"

namespace QVR::Tovereld2 {

namespace {

// The same tint OpenUpgradeShopIfDue() gives the workers, so a worker dimmed again after a
// cancelled preview matches the others.
const TVec4 kDim(0.55f, 0.55f, 0.55f, 1.0f);
const TVec4 kNormal(1.0f, 1.0f, 1.0f, 1.0f);

constexpr const char* kStoneMassage = "stonemassage1";

// Stations are plain entities here: everything but a worker is tinted
// through its sprite.
void SetEntityColor(Core::Entity* entity, const TVec4& rgba) {
    // A worker takes the colour through its own SetColor(). An entity that is no worker and has no
    // sprite is left alone.
    if (auto* worker = dynamic_cast<Worker*>(entity)) {
        worker->SetColor(rgba);
    } else if (entity->GetSprite()) {
        entity->GetSprite()->params.colour = rgba;
    }
}

// Sprites are placed by their centre, hence the halves: a picture 100 high stands at y 50 as the
// top bar and at y 718 as the bottom one. A picture that can't be found counts as 0 by 0.
std::shared_ptr<TSprite> MakeBar(const char* texture, bool top) {
    std::shared_ptr<TTexture> picture = TTexture::Get(texture);
    const float w = picture ? static_cast<float>(picture->GetWidth()) : 0.0f;
    const float h = picture ? static_cast<float>(picture->GetHeight()) : 0.0f;
    std::shared_ptr<TSprite> bar = TSprite::Create(0, picture);
    bar->params.SetPosition(TVec2(w / 2, top ? h / 2 : 768 - h / 2));
    return bar;
}

}  // namespace

bool UpgradeRefreshTask::Run() {
    // Detach() clears the pointer when the shop is destroyed, so a task that outlives it never
    // reaches into it.
    if (!mShop) return false;
    mShop->OnDisplayRestored();
    return true;
}

UpgradeActivity* UpgradeActivity::Current() {
    Core::BaseGame* game = Core::BaseGame::Instance();
    Core::BaseActivity* activity = game ? game->GetCurrentActivity() : nullptr;
    // The class test has to come before the cast, as the current activity can be of another kind.
    return activity && activity->IsA(ClassId()) ? static_cast<UpgradeActivity*>(activity) : nullptr;
}

UpgradeActivity::UpgradeActivity(ShopLevel& level, int levelIndex, int sublevel)
    : mLevel(level), mLevelIndex(levelIndex), mSublevel(sublevel), mBindings(std::make_unique<TLuaBindings>()) {
    BindScriptFunctions();
    mOverlayRoot = TSprite::Create(0);
    mOverlayRoot->AddChild(MakeBar(kBottomBar, false));
    mOverlayRoot->AddChild(MakeBar(kTopBar, true));
    // Drawn over the tags.
    mRecommendRoot = TSprite::Create(1);
    mRecommendSprite = TSprite::Create(0, TTexture::Get(kRecommendation));
    mRecommendRoot->AddChild(mRecommendSprite);
    mRecommendRoot->SetVisible(false);
    mOverlayRoot->AddChild(mRecommendRoot);
    mPurchaseSound = level.GetLevelActivity().GetSound(kPurchaseSound);
    mSwapSound = level.GetLevelActivity().GetSound(kSwapSound);
    mRefreshTask = new UpgradeRefreshTask(this);
    if (TPlatform* platform = TPlatform::GetInstance()) {
        // From here the platform holds the task, and the destructor only detaches it. Without a
        // platform nobody else would free it, so mRefreshTaskOwned makes the destructor do so.
        platform->AddRestoreTask(mRefreshTask);
    } else {
        mRefreshTaskOwned = true;
    }
}

UpgradeActivity::~UpgradeActivity() {
    mBindings->Revoke();
    // Animators go before the sprites they animate.
    for (auto& [entity, overlay] : mOverlays) overlay.animator.reset();
    // Detached before the possible delete, because a task registered with the platform stays there
    // after the shop is gone.
    mRefreshTask->Detach();
    if (mRefreshTaskOwned) delete mRefreshTask;
}

std::vector<Core::Entity*> UpgradeActivity::LevelEntities() const {
    std::vector<Core::Entity*> entities;
    Core::Entity* layer = mLevel.GetLevelActivity().GetMainLayer();
    // The pointers are copied into a list of their own, so a caller's loop doesn't depend on the
    // layer's child indexes. Without a main layer the list is empty.
    for (unsigned i = 0; layer && i < layer->GetChildCount(); ++i) entities.push_back(layer->GetChild(i));
    return entities;
}

// ---- start

bool UpgradeActivity::Start() {
    BaseActivity::Start();
    mLevel.DimHud();
    mLevel.SetUpgradeScreenOpen(true);
    const UpgradeRegistry& catalogue = UpgradeRegistry::Instance();
    Core::Entity* heroine = mLevel.GetHeroine();
    Core::Entity* janitor = mLevel.GetJanitor();
    // At this one point of the game the station is shown as its eco variation instead of being
    // sold. It enters neither the offered list nor the one without offers, so it gets no tag and a
    // click can't open it.
    const bool stoneMassageShownEco = mLevelIndex == 0 && mSublevel == 1;
    for (Core::Entity* entity : LevelEntities()) {
        if (entity == heroine || entity == janitor) {
            entity->SetVisible(false);
            continue;
        }
        const std::optional<UpgradeEntry> offer = catalogue.GetOffer(entity->GetName(), mLevelIndex, mSublevel);
        // Tested before the offer, so an entity hidden in this screen is not sold even when the
        // catalogue offers it. Exit() shows it again from mHidden.
        if (entity->IsHiddenInPurchaseScreen()) {
            entity->SetVisible(false);
            mHidden.push_back(entity);
        } else if (offer) {
            if (stoneMassageShownEco && entity->GetName() == kStoneMassage) {
                entity->SetEcoLevel(1);
                // The state keeps its value; it is set again after the eco level, the order the
                // purchase uses too.
                entity->SetUpgradeState(entity->GetUpgradeState());
            } else {
                mOffered.push_back(entity);
                // The current state is kept beside the offer because a preview may overwrite it. A
                // value of -1 means the player does not own the entity yet.
                mOffers[entity] = Offer{entity->GetUpgradeState(), *offer};
                SetupEntityOverlay(entity);
            }
        } else {
            mWithoutOffer.push_back(entity);
            // The texture is noted before GreyOutEntities() runs below, while the entity still has
            // its own picture. An entity without a sprite is entered with null.
            mOwnTextures[entity] = entity->GetSprite() ? entity->GetSprite()->GetTexture() : nullptr;
            if (catalogue.HasAnyOffer(entity->GetName()))
                if (std::optional<UpgradeEntry> later =
                        catalogue.GetNextOffer(entity->GetName(), mLevelIndex, mSublevel))
                    mLaterOffers[entity] = *later;
        }
        if (entity->GetEcoLevel() != -1 && entity->IsSpriteVisible()) CreateVariationIcon(entity);
    }
    // Both steps wait until the loop is done, when every entity has been sorted.
    GreyOutEntities();
    PlaceRecommendation();

    TWindow* window = RunWindowScript(kWindowScript, kWindowName, true, &mBroken);
    if (mBroken) {
        // What a script that failed part-way made goes later, once the shop
        // has ended: a shop window's end would end the shop here, in its
        // start. The screen flow told the player.
        TWindowManager* windows = GetWindowManager();
        TWindow* root = windows ? windows->GetScreen() : nullptr;
        while (TWindow* made = root ? root->FindChild(kWindowName, -1) : nullptr) Core::DestroyWindowLater(made);
        window = nullptr;
    }
    // The class is checked because the script decides what it makes under that name, and the cast
    // below needs this type.
    mShopWindow = window && window->IsKindOf(&WndUpgradeActivity::kClass) ? window : nullptr;
    if (mShopWindow) {
        Core::BaseGame* game = Core::BaseGame::Instance();
        const TString music = static_cast<WndUpgradeActivity*>(mShopWindow)->GetMusic();
        // The story is already asked for here, so SetPurchaseStory() has to be called before the
        // activity is pushed and started.
        if (game && !music.IsEmpty()) game->GetBGMManager().PushSound(music, !mPurchaseStory.IsEmpty());
        ShowCash();
    }
    // Exit() shows this button again.
    Core::SetWindowVisible(false, Core::FindChildButton(Core::GetRootWindow(), "menu_open"));
    FitWindowToAspect();
    return true;
}

TWindow* UpgradeActivity::RunWindowScript(const char* file, const char* name, bool underGameParent,
                                          bool* broken) {
    // The early returns for a missing window manager or parent leave the broken flag as the caller
    // set it. It is written only once the script has been read.
    TWindowManager* windows = GetWindowManager();
    if (!windows) return nullptr;
    TWindow* parent = underGameParent ? windows->GetScreen()->FindChild("WndGameParent", -1) : windows->GetTopModal();
    if (!parent) {
        DebugLog("UpgradeActivity: no parent window for %s", file);
        return nullptr;
    }
    const TString path = TString::Format("scripts/windows/%s", file);
    // A script that fails is told as it is read.
    const bool ran = Core::ReadWindowScript(parent, path);
    TWindow* window = parent->FindChild(name, -1);
    if (!window) DebugLog("UpgradeActivity: %s made no window \"%s\"", file, name);
    if (broken) {
        *broken = !ran || !window;
        // One that runs and makes nothing the shop needs fails as surely.
        if (ran && !window) Core::ScreenScriptFailed(path);
    }
    return window;
}

void UpgradeActivity::FitWindowToAspect() {
    if (!mShopWindow) return;
    Core::ScaleTextForAspect("txtCash");
    Core::FitTextToAspect("txtCash");
    Core::FitButtonToAspect("btnFinish");
    if (Core::QvrBitmap* hint = Core::FindChildWindow<Core::QvrBitmap>(mShopWindow, "imgHint"))
        Core::FitWindowToAspect(hint);
    Core::ScaleButtonForAspect("btnFinish");
}

void UpgradeActivity::ShowCash() {
    Core::BaseGame* game = Core::BaseGame::Instance();
    if (TText* cash = Core::FindChildText(mShopWindow, "txtCash"))
        cash->SetLabel(TString::Format("$%.2f", game ? game->GetCash() : 0.0f));
}

// ---- frame

void UpgradeActivity::Update() {
    BaseActivity::Update();
    // The flag is set before the conditions are tested, so the story gets a single chance, at the
    // first frame. A sublevel the player has already passed starts without it.
    if (!mStoryShown) {
        mStoryShown = true;
        Core::BaseGame* game = Core::BaseGame::Instance();
        const bool passed = game && game->GetUserData().IsSublevelPassed(mLevelIndex, mSublevel);
        if (!mPurchaseStory.IsEmpty() && !passed)
            if (TScript* story = Core::DoModalScript(kStoryWindow)) story->RunScript(mPurchaseStory);
    }
    UpdateMarkers();
    // The request functions only set flags, and the windows are deleted here, outside the script
    // call that asked. Without a clicked entity the request is dropped, so one left over after a
    // purchase can't roll the bought state back.
    if (mClosePurchaseRequested && mClicked) {
        RestoreClickedEntity();
        ClosePurchaseWindow();
    }
    // This closes the window alone. A script that cancels has to ask for the entity's former state
    // through RestoreOriginalUpgradeStatusForHoveredEntity().
    if (mCloseVariationRequested) CloseWindow(mVariationWindow);
    mClosePurchaseRequested = false;
    mCloseVariationRequested = false;
}

void UpgradeActivity::DrawFloorLayer() {
    Core::BaseActivity& level = mLevel.GetLevelActivity();
    // Drawn from back to front; a layer moved up in this order would be covered by the next.
    level.GetBackgroundLayer()->Draw(TDrawParams());
    level.GetBackground2Layer()->Draw(TDrawParams());
    level.GetFloorLayer()->Draw(TDrawParams());
}

void UpgradeActivity::Draw() {
    BaseActivity::Draw();
    Core::BaseActivity& level = mLevel.GetLevelActivity();
    level.GetMainLayer()->Draw(TDrawParams());
    level.GetOverLayer()->Draw(TDrawParams());
    // Last, so that tags and glows lie over the level's entities.
    DrawMarkers();
}

void UpgradeActivity::OnDisplayChanged() {
    BaseActivity::OnDisplayChanged();
    for (auto& [entity, overlay] : mOverlays)
        if (overlay.price) overlay.price->MarkChanged();
    mLevel.GetLevelActivity().OnDisplayChanged();
}

void UpgradeActivity::OnDisplayRestored() {
    mLevel.DimHud();
    RebuildGlows();
    // The entities' own pictures go back first, so that greying starts from them and not from
    // pictures already greyed.
    RestoreEntityTextures();
    GreyOutEntities();
}

// ---- clicks

bool UpgradeActivity::OnMouseDown(const TPoint& point) {
    if (BaseActivity::OnMouseDown(point)) return true;
    // One purchase at a time: while either window is open, clicks on the floor open nothing.
    if (mPurchaseWindow || mVariationWindow) return false;
    for (Core::Entity* entity : mOffered)
        if (entity->HitTest(point, entity->GetParentWorldTransform(), -1)) return OpenEntity(entity);
    // The tags are tested after all offered entities, so a click on a tag that covers a
    // neighbouring offered entity opens that neighbour.
    for (Core::Entity* entity : mOverlayOrder)
        if (std::shared_ptr<TSprite> overlay = GetOverlay(entity);
            overlay && overlay->HitTest(point.x, point.y, TDrawParams(), -1, 0))
            return OpenEntity(entity);
    return false;
}

bool UpgradeActivity::OpenEntity(Core::Entity* entity) {
    auto found = mOffers.find(entity);
    if (found == mOffers.end() || mPurchaseWindow || mVariationWindow) return false;
    const UpgradeEntry& offer = found->second.entry;
    // Set before a window script runs, because the GetHovered functions answer for mClicked.
    mClicked = entity;
    // An eco offer is only marked and keeps its state, which PurchaseSelectedItem() later compares
    // to tell a swap from a purchase. A plain offer is previewed by really setting the offered
    // state, and RestoreClickedEntity() takes it back.
    if (offer.hasEco)
        entity->MarkEco();
    else
        entity->SetUpgradeState(offer.state);
    const UpgradeRegistry& catalogue = UpgradeRegistry::Instance();
    TString message;
    if (catalogue.IsBlockedByDependency(entity->GetName(), &message)) {
        // This notice shares mPurchaseWindow with the ordinary item window, so the same close
        // request ends it and restores the entity.
        mPurchaseWindow = RunWindowScript(kDependsScript, "WndPurchaseItemDepends", false);
    } else if (offer.hasEco) {
        mVariationWindow = RunWindowScript(kVariationScript, "WndPurchaseItemVariation", false);
    } else {
        SetEntityColor(entity, kNormal);
        mPurchaseWindow = RunWindowScript(kItemScript, "WndPurchaseItem", false);
        if (mPurchaseWindow && mShopWindow) {
            const TRect bounds = entity->GetBounds(entity->GetParentWorldTransform());
            const TRect& shop = mShopWindow->GetRect();
            const TRect& window = mPurchaseWindow->GetRect();
            const TPoint at = PlacePurchaseWindow(bounds, window.right - window.left, window.bottom - window.top,
                                                  shop.right - shop.left, shop.bottom - shop.top,
                                                  mLevel.GetHudDockHeight());
            mPurchaseWindow->SetPosition(at.x, at.y);
        }
    }
    // CloseWindow() shows the button again.
    ShowFinishButton(false);
    return true;
}

TPoint UpgradeActivity::PlacePurchaseWindow(const TRect& entity, int width, int height, int shopWidth,
                                            int shopHeight, int dockHeight) {
    TPoint at;
    // The side with more room wins, and a tie goes right. In a shop 1024 wide, an entity from 100
    // to 200 has 824 free on its right, so the window starts at 200. For one from 800 to 900 only
    // 124 are free there, and a window 300 wide goes left to x 500.
    if (shopWidth - entity.right >= entity.left) {
        at.x = entity.right;
        if (at.x + width > shopWidth) at.x = shopWidth - width;
    } else {
        at.x = entity.left - width;
        if (at.x < 0) at.x = 0;
    }
    at.y = entity.top;
    // The lower edge stays above the dock: with a shop 768 high and a dock of 68, a window 300
    // high at y 600 would end at 900, so it moves up to 400.
    const int lowest = shopHeight - dockHeight;
    if (at.y + height > lowest) at.y = lowest - height;
    return at;
}

void UpgradeActivity::RestoreClickedEntity() {
    // With nothing clicked this does nothing, so Exit() and the scripts may call it at any time.
    if (!mClicked) return;
    auto found = mOffers.find(mClicked);
    // Read from the remembered state, as the entity itself may be showing the previewed one.
    const bool forSale = found != mOffers.end() && found->second.stateBefore == -1;
    if (found != mOffers.end()) mClicked->SetUpgradeState(found->second.stateBefore);
    // Back to the look it had before the preview: workers and stations for
    // sale dim, an owned station as it was.
    SetEntityColor(mClicked, dynamic_cast<Worker*>(mClicked) || forSale ? kDim : kNormal);
    mClicked = nullptr;
}

void UpgradeActivity::ShowFinishButton(bool shown) {
    Core::SetWindowVisible(shown, Core::FindChildButton(mShopWindow, "btnFinish"));
}

void UpgradeActivity::CloseWindow(TWindow*& window) {
    // An absent window changes nothing, not even the finish button. The parameter is a reference
    // to the member, which is cleared below so that no pointer to the deleted window remains.
    if (!window) return;
    // Taken out of its parent before the delete, so the parent doesn't keep a dead child.
    if (TWindow* parent = window->GetParent()) parent->RemoveChild(window);
    delete window;
    window = nullptr;
    ShowFinishButton(true);
}

void UpgradeActivity::ClosePurchaseWindow() { CloseWindow(mPurchaseWindow); }

// ---- purchase

void UpgradeActivity::PlaySound(bool swap) {
    // The name is recorded even when the sound itself is missing.
    mLastSound = swap ? kSwapSound : kPurchaseSound;
    if (const std::shared_ptr<TSound>& sound = swap ? mSwapSound : mPurchaseSound) sound->Play(false);
}

bool UpgradeActivity::PurchaseSelectedItem() {
    auto found = mClicked ? mOffers.find(mClicked) : mOffers.end();
    Core::BaseGame* game = Core::BaseGame::Instance();
    if (found == mOffers.end() || !game) return false;
    Core::Entity* entity = mClicked;
    // A copy, because the map entry is replaced or erased further down while the offer is still
    // needed.
    const UpgradeEntry offer = found->second.entry;
    float price = offer.cost;
    bool swap = false;
    // Only eco offers can be swaps. A plain offer's state was already set by the preview, so the
    // same comparison would make every plain purchase free.
    if (offer.hasEco) {
        // The entity's own state again: a free switch between the variations.
        swap = offer.state == entity->GetUpgradeState();
        // With a cost of 50 and an eco cost of 80, variation 0 costs 50 and variation 1 costs 80,
        // while a swap costs nothing.
        price = swap ? 0.0f : (mChosenVariation == 0 ? offer.cost : offer.ecoCost);
    }
    // Cash equal to the price is enough. On refusal the clicked entity, its preview and its window
    // stay as they are.
    if (price > game->GetCash()) {
        DebugLog("UpgradeActivity::PurchaseSelectedItem: %s costs $%.2f, the cash is $%.2f; nothing bought",
                 entity->GetName().CStr(), price, game->GetCash());
        return false;
    }
    PlaySound(swap);
    game->AddCash(-price);
    if (offer.hasEco && mChosenVariation != -1) {
        entity->SetEcoLevel(mChosenVariation);
        CreateVariationIcon(entity);
    }
    entity->SetUpgradeState(offer.state);
    UpgradeRegistry& catalogue = UpgradeRegistry::Instance();
    if (!offer.hasEco)
        catalogue.MarkBought(entity->GetName(), offer.state, -1);
    else if (mChosenVariation != -1)
        catalogue.MarkBought(entity->GetName(), offer.state, mChosenVariation);
    // Stored at once: a game closed mid-sublevel keeps the purchase.
    Core::UserProfiles& profiles = Core::UserProfiles::Instance();
    // A failed save is only logged; the purchase stands in the running game.
    if (!profiles.SaveUserData(game->GetUserData()))
        DebugLog("UpgradeActivity::PurchaseSelectedItem: the progress record was not stored (%s)",
                 profiles.DescribeUnsavedRecord().CStr());

    // The catalogue must know the purchase by now, as the recommendation and the next offer are
    // both worked out after it.
    PlaceRecommendation();
    if (std::optional<UpgradeEntry> next = catalogue.GetOffer(entity->GetName(), mLevelIndex, mSublevel)) {
        // The bought state becomes the one to fall back to: after buying state 0 with state 1 on
        // offer next, a cancelled preview of 1 returns to 0.
        found->second = Offer{entity->GetUpgradeState(), *next};
        RemoveHighlightParticles(entity);
        SetupEntityOverlay(entity);
    } else {
        // A plain entity with nothing more to sell leaves both lists, and clicks on it are ignored
        // from then on. The iterator is dead after the erase, so nothing below may use it.
        if (!offer.hasEco) {
            mOffered.erase(std::remove(mOffered.begin(), mOffered.end(), entity), mOffered.end());
            mOffers.erase(found);
        }
        // Done here because Exit() makes visible only what is still in mOffered.
        entity->SetVisible(true);
        RemoveOverlay(entity);
        RemoveHighlightParticles(entity);
        RemoveGlow(entity);
        if (auto own = mOwnTextures.find(entity); own != mOwnTextures.end() && own->second && entity->GetSprite() &&
                                                   entity->GetSprite()->GetTexture() != own->second)
            entity->GetSprite()->SetTexture(own->second);
    }
    ShowCash();
    SetEntityColor(entity, kNormal);
    // Cleared before the windows close; otherwise a pending close request or Exit() would restore
    // the state from before the purchase.
    mClicked = nullptr;
    ClosePurchaseWindow();
    // The variation window goes at the next Update(); when none is open the request has no effect.
    mCloseVariationRequested = true;
    return true;
}

std::optional<UpgradeEntry> UpgradeActivity::GetHoveredOffer() const {
    if (!mClicked) return std::nullopt;
    // An offer for today comes before a later one. Despite the name, the entity asked about is the
    // clicked one.
    if (auto found = mOffers.find(mClicked); found != mOffers.end()) return found->second.entry;
    if (auto later = mLaterOffers.find(mClicked); later != mLaterOffers.end()) return later->second;
    return std::nullopt;
}

float UpgradeActivity::GetHoveredCost() const {
    auto found = mClicked ? mOffers.find(mClicked) : mOffers.end();
    // This is the plain cost, even for an eco choice or a free swap, and 0 when the entity has no
    // offer today.
    return found == mOffers.end() ? 0.0f : found->second.entry.cost;
}

TString UpgradeActivity::GetHoveredEntityName() const { return mClicked ? mClicked->GetName() : TString(); }

TString UpgradeActivity::GetHoveredEntityBaseName() const {
    return mClicked ? mClicked->GetBaseName() : TString();
}

bool UpgradeActivity::IsHoveredEntityWithoutOffer() const {
    return mClicked && std::find(mWithoutOffer.begin(), mWithoutOffer.end(), mClicked) != mWithoutOffer.end();
}

// ---- eco stations

std::vector<TString> UpgradeActivity::CountEcoStations() {
    std::vector<TString> names;
    for (Core::Entity* entity : LevelEntities()) {
        // Hidden stations don't count, and several eco stations with the same base name count
        // once.
        if (entity->GetEcoLevel() != 1 || entity->IsHiddenInPurchaseScreen()) continue;
        const TString base = entity->GetBaseName();
        if (std::find(names.begin(), names.end(), base) == names.end()) names.push_back(base);
    }
    return names;
}

TString UpgradeActivity::GetEcoStationsStatus() {
    const std::size_t count = CountEcoStations().size();
    const std::size_t recommended = mLevel.GetRecommendedEcoStations();
    // With 2 recommended, 3 distinct stations give "more", 1 gives "less" and 2 give "right".
    if (count > recommended) return "more";
    if (count < recommended) return "less";
    return "right";
}

bool UpgradeActivity::IsEcoChoiceWithinRecommendation(const TString& baseName) {
    const std::vector<TString> names = CountEcoStations();
    // Asks whether one more name would still fit: with 3 recommended, 2 names leave room and 3 do
    // not. A station whose base name is already counted is accepted regardless, as it adds no new
    // name.
    if (names.size() + 1 <= mLevel.GetRecommendedEcoStations()) return true;
    return std::find(names.begin(), names.end(), baseName) != names.end();
}

// ---- script functions

void UpgradeActivity::DestroyUpgradeWindow() {
    if (!mShopWindow || !GetWindowManager()) return;
    Core::DestroyWindowLater(mShopWindow);
    // Cleared at once although the window itself goes later, so a second call does nothing.
    mShopWindow = nullptr;
}

bool UpgradeActivity::ShowConfirmBuyWindow() {
    TWindow* top = Core::GetTopModalWindow();
    TWindow* item = top ? top->FindChild("WndPurchaseItem", -1) : nullptr;
    // Only answers whether a confirmation is in place and opens nothing itself. The item window
    // must be the shop's own, and the catalogue must still have an offer for the clicked entity.
    return item && item == mPurchaseWindow && mClicked &&
           UpgradeRegistry::Instance().GetOffer(mClicked->GetName(), mLevelIndex, mSublevel).has_value();
}

// ---- exit

void UpgradeActivity::Exit() {
    // Has to come first: a previewed entity that was not bought gets its -1 back here, and the
    // loop below then removes it. Otherwise the preview would stay on the floor as if it were
    // owned.
    RestoreClickedEntity();
    mLevel.RestoreHud();
    if (Core::Entity* heroine = mLevel.GetHeroine()) heroine->SetVisible(true);
    if (Core::Entity* janitor = mLevel.GetJanitor()) janitor->SetVisible(true);
    Core::BaseActivity& level = mLevel.GetLevelActivity();
    for (Core::Entity* entity : mOffered) {
        if (entity->GetUpgradeState() == -1)
            level.RemoveEntity(entity);
        else
            entity->SetVisible(true);
    }
    level.GetMainLayer()->OnReset();
    level.FlushRemovedEntities();
    Core::SetWindowVisible(true, Core::FindChildButton(Core::GetRootWindow(), "menu_open"));
    RemoveAllGlows();
    mLevel.SetWorkersColor(kNormal);
    // This and the next steps still use the entities in the lists, so they run before
    // RemoveUnownedEntities() takes any away.
    for (Core::Entity* entity : mWithoutOffer) SetEntityColor(entity, kNormal);
    RestoreEntityTextures();
    for (Core::Entity* entity : mHidden) entity->SetVisible(true);
    // The lists hold bare pointers and are emptied before more entities leave the level.
    mOffered.clear();
    mOffers.clear();
    mWithoutOffer.clear();
    mHidden.clear();
    mOwnTextures.clear();
    mLaterOffers.clear();
    // What nobody owns and the shop did not sell today leaves as well, or it
    // would serve for free.
    RemoveUnownedEntities(level);
    BaseActivity::Exit();
    mLevel.SetUpgradeScreenOpen(false);
}

}  // namespace QVR::Tovereld2
