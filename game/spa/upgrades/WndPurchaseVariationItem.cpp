/*
 * Shows the two variations of an item side by side and turns a click on one into the next dialog.
 * PostChildrenInit reads the recorded variation into mVariation (-1 none, 0 tech, 1 eco), and the
 * later mouse and script handlers rely on that value to refuse the side already owned. A click
 * goes from OnMouseDown through Choose to ChooseVariation, which stores the choice in the shop and
 * names the dialog to open. The purchase itself is not made here.
 */
#include "game/spa/upgrades/WndPurchaseVariationItem.h"

#include <algorithm>

#include "base/DebugLog.h"
#include "game/core/entities/Entity.h"
#include "game/core/object/BaseGame.h"
#include "game/core/screens/GameWindowTypes.h"
#include "game/core/widgets/WindowHelpers.h"
#include "game/spa/stations/Station.h"
#include "game/spa/upgrades/PurchaseDialog.h"
#include "game/spa/upgrades/UpgradeActivity.h"
#include "game/spa/upgrades/UpgradeRegistry.h"
#include "graphics/TSprite.h"
#include "graphics/TTexture.h"
#include "gui/TImage.h"
#include "gui/TModalWindow.h"
#include "gui/TText.h"
#include "gui/TWindowManager.h"
#include "gui/TWindowStyle.h"
#include "script/TLuaBinding.h"

namespace QVR::Tovereld2 {

const TWindowClass WndPurchaseVariationItem::kClass{&WndPurchaseVariationItem::Create};

TWindow* WndPurchaseVariationItem::Create() { return new WndPurchaseVariationItem(); }

namespace {
const Core::GameWindowClass kBind("WndPurchaseVariationItem", &WndPurchaseVariationItem::kClass);

constexpr const char* kStoneMassage = "stonemassage1";

void Move(TWindow* window, int dx, int dy) {
    // The shift is relative to the current position, so a second call on the same window adds up.
    if (window) window->SetPosition(window->Left() + dx, window->Top() + dy);
}

// Centred on its scripted place: the top-left goes back by half the picture.
void Centre(TWindow* window, const std::shared_ptr<TTexture>& texture, int extra) {
    if (!window || !texture) return;
    // A 200x100 texture moves the window by -100, -50; with extra 6 it moves by -106, -56. A frame
    // scripted at its picture's place therefore starts 6 pixels outside it on the top and left.
    Move(window, -static_cast<int>(texture->GetWidth()) / 2 - extra,
         -static_cast<int>(texture->GetHeight()) / 2 - extra);
}

void PlaceBelow(TWindow* window, TWindow* picture, int gap) {
    if (window && picture) window->SetPosition(window->Left(), picture->Top() + picture->Height() + gap);
}
}  // namespace

using namespace PurchaseDialog;

WndPurchaseVariationItem::WndPurchaseVariationItem()
    : mSprite(TSprite::Create(0)), mBindings(std::make_unique<TLuaBindings>()) {
    // BindScriptFunctions uses mBindings, so it can run only after the initialiser list has
    // created it.
    BindScriptFunctions();
}

WndPurchaseVariationItem::~WndPurchaseVariationItem() { mBindings->Revoke(); }

void WndPurchaseVariationItem::Init(TWindowStyle& style) {
    TWindow::Init(style);
    Start(*this);
}

bool WndPurchaseVariationItem::OnTaskAnimate() { return Animate(); }

TImage* WndPurchaseVariationItem::Picture(const char* name) { return Core::FindImageWindow(name, this); }

void WndPurchaseVariationItem::PostChildrenInit(TWindowStyle& style) {
    TWindow::PostChildrenInit(style);
    // Read before the early return below, so the opacity is set even when there is no offer; a
    // style without "imageAlpha" gives 0.5.
    mImageAlpha = static_cast<float>(style.GetNumber("imageAlpha", 0.5));
    UpgradeActivity* shop = UpgradeActivity::Current();
    const std::optional<UpgradeEntry> entry = shop ? shop->GetHoveredOffer() : std::nullopt;
    if (!entry) return;
    Core::Entity* entity = shop->GetClickedEntity();
    mVariation = UpgradeRegistry::Instance().GetChosenVariation(*entry);
    const TString name = shop->GetHoveredEntityName();
    // The marks for this one entity are shifted further left than for the others, 30 pixels
    // instead of 5.
    const int markX = name == kStoneMassage ? -30 : -5;

    // Selected marks.
    TText* ecoSelected = Core::FindChildText(this, "txtEcoSelected");
    TText* techSelected = Core::FindChildText(this, "txtTechSelected");
    Core::SetWindowVisible(mVariation == 1, ecoSelected);
    Core::SetWindowVisible(mVariation == 0, techSelected);
    if (mVariation == 0) Move(techSelected, markX, -7);
    if (mVariation == 1) Move(ecoSelected, markX, -7);

    // Later-availability marks.
    TText* ecoSoon = Core::FindChildText(this, "txtEcoSoonAvailable");
    TText* techSoon = Core::FindChildText(this, "txtTechSoonAvailable");
    const bool later = shop->IsHoveredEntityWithoutOffer();
    Core::SetWindowVisible(later, ecoSoon);
    Core::SetWindowVisible(later, techSoon);
    if (later) {
        if (name == kStoneMassage && ecoSelected) Core::SetWindowVisible(false, ecoSoon);
        Move(ecoSoon, markX, -7);
        Move(techSoon, markX, -7);
    }
    // A button only for a variation a click can choose.
    for (int i = 0; i < 2; ++i)
        Core::SetWindowVisible(!later && mVariation != i, FindChild(kChooseButtons[i], -1));

    // The two pictures and their glow frames.
    auto* station = dynamic_cast<Station*>(entity);
    // The picture folder comes from the station's type. A clicked entity that is null or not a
    // Station fails the cast and falls back to the hovered entity's base name.
    const TString type = station ? TString(station->GetTypeName()) : shop->GetHoveredEntityBaseName();
    TImage* pictures[2] = {Picture("0"), Picture("1")};
    TImage* frames[2] = {Picture("2"), Picture("3")};
    for (int i = 0; i < 2; ++i) {
        // The file name joins state and side: state 2 gives "2_0" for tech and "2_1" for eco.
        const TString file = TString::Format("common/stations/%s/%i_%i", type.CStr(), entry->state, i);
        std::shared_ptr<TTexture> texture = TTexture::Get(file, 0);
        if (!texture) DebugLog("WndPurchaseVariationItem: no picture \"%s\"", file.CStr());
        // A side without its picture window is skipped whole, frame included. A missing texture is
        // only logged, and Centre then leaves both windows at their scripted places.
        if (!pictures[i]) continue;
        pictures[i]->SetTexture(texture, 1.0f);
        Centre(pictures[i], texture, 0);
        pictures[i]->SetAlpha(mImageAlpha);
        Centre(frames[i], texture, 6);
    }

    // Titles, descriptions, prices and the cash. Each side is named as the
    // question that follows names it.
    SetText(this, "txtTitle", VariationTitle(*entry, false));
    SetText(this, "txtEcoTitle", VariationTitle(*entry, true));
    TWindow* description = Core::FindChildText(this, "txtDescription");
    TWindow* ecoDescription = Core::FindChildText(this, "txtEcoDescription");
    SetText(this, "txtDescription", Text(entry->title + "_desc"));
    SetText(this, "txtEcoDescription", Text(entry->title + "_eco_desc"));
    // These placements read the picture's Top and Height, so they must follow the centring above.
    // For a picture at top 100 with height 80, the description goes to 190 and the cost to 310.
    PlaceBelow(description, pictures[0], 10);
    PlaceBelow(ecoDescription, pictures[1], 10);
    TWindow* costText = Core::FindChildText(this, "txtCost");
    TWindow* ecoCostText = Core::FindChildText(this, "txtEcoCost");
    PlaceBelow(costText, pictures[0], 130);
    PlaceBelow(ecoCostText, pictures[1], 130);
    // Prices are shown only while neither variation is owned. Afterwards both sides carry the free
    // swap text, including the one already chosen.
    if (mVariation == -1) {
        SetText(this, "txtCost", TString::Format("%s: $%.2f", Text("price").CStr(), entry->cost));
        SetText(this, "txtEcoCost", TString::Format("%s: $%.2f", Text("price").CStr(), entry->ecoCost));
    } else {
        const TString free = TString::Format("%s: %s", Text("price").CStr(), Text("free_swap").CStr());
        SetText(this, "txtCost", free);
        SetText(this, "txtEcoCost", free);
    }
    TText* cash = Core::FindChildText(this, "txtCash");
    if (mVariation != -1) {
        Core::SetWindowVisible(false, cash);
    } else if (cash) {
        // Red says the cash buys nothing here: it covers neither price shown.
        const bool ecoPriceShown = entry->hasEco && ecoCostText;
        // With cost 100, ecoCost 80 and cash 90 the cheaper side is affordable, so the cash is not
        // marked red. Without a "txtEcoCost" window only the 100 counts, and it is.
        const float cheapest = ecoPriceShown ? std::min(entry->cost, entry->ecoCost) : entry->cost;
        cash->SetLabel(CashText(later || cheapest > Cash(), Cash()));
    }
}

bool WndPurchaseVariationItem::Over(TImage* picture, const TPoint& point) const {
    if (!picture) return false;
    const TRect rect = picture->GetScreenRect();
    const TPoint at = ClientToScreen(point);
    // Right and bottom edges are excluded: a rectangle from 10 to 110 takes x from 10 to 109. The
    // point arrives in this window's client coordinates and is converted first, because the
    // picture's rectangle is in screen coordinates.
    return at.x >= rect.left && at.x < rect.right && at.y >= rect.top && at.y < rect.bottom;
}

bool WndPurchaseVariationItem::OnMouseMove(const TPoint& point) {
    TImage* pictures[2] = {Picture("0"), Picture("1")};
    TImage* frames[2] = {Picture("2"), Picture("3")};
    // Hover is worked out afresh on each move, so leaving a picture clears it without a separate
    // leave event.
    mHovered = nullptr;
    for (int i = 0; i < 2; ++i) {
        if (!frames[i]) continue;
        // The owned variation does not glow, in line with ChooseVariation refusing it.
        if (Over(pictures[i], point) && mVariation != i) {
            ShowHoverGlow(frames[i], pictures[i]);
            mHovered = pictures[i];
        } else {
            HideHoverGlow(frames[i]);
        }
    }
    return false;
}

void WndPurchaseVariationItem::ShowHoverGlow(TImage* frame, TImage* picture) {
    Core::BaseGame* game = Core::BaseGame::Instance();
    if (!frame || !picture || !game || !picture->GetTexture()) return;
    frame->SetTexture(game->GetGlowTexture(picture->GetTexture(), 6, TVec4(1, 1, 1, 1), 6.0f, 1), 1.0f);
    // HideHoverGlow only sets the alpha to 0 and leaves the texture in place, so showing the glow
    // has to restore the alpha.
    frame->SetAlpha(1.0f);
}

void WndPurchaseVariationItem::HideHoverGlow(TImage* frame) {
    if (frame) frame->SetAlpha(0.0f);
}

bool WndPurchaseVariationItem::OnMouseDown(const TPoint& point) {
    UpgradeActivity* shop = UpgradeActivity::Current();
    if (!shop || shop->IsHoveredEntityWithoutOffer()) return false;
    for (int i = 0; i < 2; ++i) {
        // A click on a picture counts as handled even when Choose then does nothing, as for the
        // variation already owned.
        if (Over(Picture(i == 0 ? "0" : "1"), point)) {
            Choose(i);
            return true;
        }
    }
    return false;
}

TString WndPurchaseVariationItem::ChooseVariation(int variation) {
    UpgradeActivity* shop = UpgradeActivity::Current();
    // An empty result means that no dialog should open: no shop, nothing on offer, a number other
    // than 0 or 1, or the variation already recorded. The shop's choice is left unchanged in these
    // cases.
    if (!shop || shop->IsHoveredEntityWithoutOffer() || (variation != 0 && variation != 1) || variation == mVariation)
        return TString();
    // Stored before any dialog opens, because WndPurchaseConfirm reads it back to pick the price
    // and title.
    shop->SetChosenVariation(variation);
    // Only eco can lead to the recommendation dialog; tech goes straight to the confirmation.
    const bool within = variation == 0 || shop->IsEcoChoiceWithinRecommendation(shop->GetHoveredEntityBaseName());
    return within ? kConfirmScript : kRecommendationScript;
}

void WndPurchaseVariationItem::Choose(int variation) {
    const TString dialog = ChooseVariation(variation);
    if (dialog.IsEmpty()) return;
    // The dialog is opened by running DoModal as script against the top modal window. Without a
    // window manager nothing opens, though the choice stays stored in the shop.
    if (TWindowManager* windows = GetWindowManager())
        windows->RunScriptString(windows->GetTopModal(), TString::Format("DoModal('%s')", dialog.CStr()));
}

}  // namespace QVR::Tovereld2
