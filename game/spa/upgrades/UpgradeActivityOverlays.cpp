// The shop's markers on the spa floor: overlays with prices, glows,
// sparkles, greyed pictures, the recommendation and the variation icons.

#include <algorithm>

#include "base/DebugLog.h"
#include "game/core/display/ScreenAspect.h"
#include "game/core/drawing/AnimationHelpers.h"
#include "game/core/drawing/ColorMatrix.h"
#include "game/core/drawing/TextSprite.h"
#include "game/core/drawing/TextureManager.h"
#include "game/core/entities/DraggableEntity.h"
#include "game/core/entities/Entity.h"
#include "game/core/tweening/AnimatedTSprite.h"
#include "game/core/tweening/Animator.h"
#include "game/core/tweening/KeyframeSequence.h"
#include "game/core/widgets/WidgetSupport.h"
#include "game/spa/upgrades/ShopLevel.h"
#include "game/spa/upgrades/UpgradeActivity.h"
#include "game/spa/upgrades/UpgradeRegistry.h"
#include "game/spa/workers/Worker.h"
#include "graphics/TAnimatedSprite.h"
#include "graphics/TAnimatedTexture.h"
#include "graphics/TLuaParticleSystem.h"
#include "graphics/TSprite.h"
#include "graphics/TTexture.h"
#include "script/TScript.h"
#include "text/TTextGraphic.h"

namespace QVR::Tovereld2 {

// Builds, moves and draws the markers that show what the shop offers for each entity.
// SetupEntityOverlay is the main entry: it makes the tag, then the price text, the glow and, for
// unbought items other than staff, the sparkles, each kept in a map keyed by entity. Tags and
// variation icons hang under mOverlayRoot, glows under the entity's own sprite.
// PlaceRecommendation reads the tag areas, so it needs the overlays set up first. UpdateMarkers
// steps the animations and DrawMarkers paints the result.
const TVec4 UpgradeActivity::kSaleGlow(0.95f, 0.99f, 0.35f, 0.0f);
const TVec4 UpgradeActivity::kUpgradeGlow(1.0f, 1.0f, 1.0f, 1.0f);
const TVec4 UpgradeActivity::kSwapGlow(0.02f, 0.54f, 0.62f, 1.0f);

namespace {

// Equal in red, green and blue, so an unbought item gets darker without a tint; alpha stays full
// so it does not turn transparent.
const TVec4 kDim(0.55f, 0.55f, 0.55f, 1.0f);
const TVec4 kWhite(1.0f, 1.0f, 1.0f, 1.0f);
constexpr const char* kStoneMassage = "stonemassage1";
constexpr const char* kAngelCaller = "angelcaller1";
constexpr const char* kTanningBed = "tanningbed1";
constexpr const char* kSmallEntities[] = {"jacuzzi_bottle_1", "jacuzzi_bottle_2", "jacuzzi_bottle_3",
                                          "radio1",           "incense1",         "incense2"};
constexpr int kFontSize = 12;
constexpr uint8_t kGlowMargin = 12;
constexpr float kGlowStrength = 5.0f;
// A fixed step for each UpdateMarkers call, not measured time, so the sparkles run at the pace of
// those calls.
constexpr int32_t kParticleStep = 16;
// Between the recommendation and the tag it would lie on; more than the
// tags bob.
constexpr float kMarkerGap = 8.0f;
// Between a worker and the tag beside it.
constexpr float kWorkerTagGap = 4.0f;
// The level's view is 1024 wide.
constexpr float kViewWidth = 1024.0f;

// A staff member: moves but cannot be dragged.
bool IsWorker(const Core::Entity* entity) {
    return entity->IsA(Core::MovableEntity::ClassId()) && !entity->IsA(Core::DraggableEntity::ClassId());
}

TString Label(const char* label) { return Core::LocalizeLabel(label); }

float Width(const std::shared_ptr<TTexture>& texture) {
    return texture ? static_cast<float>(texture->GetWidth()) : 0.0f;
}
float Height(const std::shared_ptr<TTexture>& texture) {
    return texture ? static_cast<float>(texture->GetHeight()) : 0.0f;
}

// The parent holds its own reference to a child, so dropping ours alone would leave the sprite on
// show. Null and parentless sprites are accepted.
void Detach(const std::shared_ptr<TSprite>& sprite) {
    if (sprite)
        if (TSprite* parent = sprite->GetParent()) parent->RemoveChild(sprite.get());
}

// The picture a glow is made from and the sprite it hangs under. The tanning
// bed has no overlay picture of its own here: its sprite's picture serves.
std::shared_ptr<TTexture> GlowSource(Core::Entity* entity, TRect* area) {
    // A worker is asked first because its figure is in the body texture; other entities use the
    // picture on their sprite.
    std::shared_ptr<TTexture> source;
    if (auto* worker = dynamic_cast<Worker*>(entity))
        source = worker->GetBodyTexture();
    else if (std::shared_ptr<TSprite> sprite = entity->GetSprite())
        source = sprite->GetTexture();
    // The area is not written in this case, so callers must test the result before they use it.
    if (!source) return nullptr;
    *area = TRect(0, 0, static_cast<int>(source->GetWidth()), static_cast<int>(source->GetHeight()));
    // A sheet of frames glows around the frame on show, not the whole sheet.
    if (auto* frames = dynamic_cast<TAnimatedTexture*>(source.get()); frames && frames->GetFrameCount() > 0)
        *area = frames->GetFrameRect(frames->GetCurrentFrame());
    return source;
}

// The entity's picture size: its sprite's picture, a worker's body frame.
// Not the entity's bounds, which take in the glow hung under it.
TVec2 PictureSize(Core::Entity* entity) {
    TRect area;
    std::shared_ptr<TTexture> picture = GlowSource(entity, &area);
    // With no picture to measure, the entity's own width and height are the best size left.
    if (!picture) return TVec2(static_cast<float>(entity->GetWidth()), static_cast<float>(entity->GetHeight()));
    return TVec2(static_cast<float>(area.right - area.left), static_cast<float>(area.bottom - area.top));
}

}  // namespace

// Compares whole names, so "radio1" matches and "radio10" does not. Null counts as not small.
bool UpgradeActivity::IsSmallEntity(const Core::Entity* entity) {
    if (!entity) return false;
    for (const char* name : kSmallEntities)
        if (entity->GetName() == name) return true;
    return false;
}

// ---- overlays

void UpgradeActivity::RemoveOverlay(Core::Entity* entity) {
    auto found = mOverlays.find(entity);
    if (found == mOverlays.end()) return;
    // The price text is a child of this sprite and leaves the scene with it. Glow and sparkles
    // have their own records and are not touched here.
    if (found->second.sprite) Detach(found->second.sprite->GetSprite());
    // The animator goes before the object it animates.
    found->second.animator.reset();
    mOverlays.erase(found);
    // The order list must lose the entity together with the map: UpdateMarkers looks entities up
    // with operator[], which would make an empty record for one left behind.
    mOverlayOrder.erase(std::remove(mOverlayOrder.begin(), mOverlayOrder.end(), entity), mOverlayOrder.end());
}

// Removes the entity's old tag first and builds a new one from its present state, so it can be
// called again after a purchase or a change of offer.
void UpgradeActivity::SetupEntityOverlay(Core::Entity* entity) {
    if (!entity) return;
    RemoveOverlay(entity);
    // -1 stands for an entity that is not bought yet; it selects the "new" tags below.
    const int state = entity->GetUpgradeState();
    const bool worker = IsWorker(entity);
    if (!worker && state == -1 && entity->GetSprite()) entity->GetSprite()->params.colour = kDim;

    // A recorded variation on the offered entry means that item is already owned, so the offer is
    // a free swap between versions and shows no price.
    auto offer = mOffers.find(entity);
    const bool chosen =
        offer != mOffers.end() && UpgradeRegistry::Instance().GetChosenVariation(offer->second.entry) != -1;
    const TVec3 at = entity->GetPosition();
    const TVec2 size = PictureSize(entity);
    const float w = size.x, h = size.y;
    // Owned items carry their tag slightly right of their position; the stone massage needs it 20
    // to the left instead.
    const float ownedX = entity->GetName() == kStoneMassage ? at.x - 20 : at.x + 3;

    const char* texture;
    TVec2 position;
    const char* label;
    TVec2 offset(-4, -8);
    TVec4 colour;
    // Four cases: an unbought item, a worker for hire, a paid upgrade and a free swap. An entity
    // with state 1 whose offer has no chosen variation lands in the third and gets "upgrade".
    if (state == -1 && !worker) {
        const bool small = IsSmallEntity(entity);
        texture = small ? kSmallSaleOverlay : kSaleOverlay;
        position = TVec2(at.x + 3, at.y);
        label = "new";
        if (!small) offset = TVec2(-4, -10);
        colour = kSaleGlow;
    } else if (state == -1) {
        // Beside the helper, level with its middle: a tag over the figure
        // would hide who is for hire.
        texture = kSmallSaleOverlay;
        const float tagWidth = Width(TTexture::Get(kSmallSaleOverlay));
        // The position is the tag's centre. For a worker 60 wide and a tag 40 wide, 30 + 4 + 20
        // puts it 54 to the right, so the tag's left edge is 34 out, 4 past the figure's edge at
        // 30.
        position = TVec2(at.x + w / 2 + kWorkerTagGap + tagWidth / 2, at.y - 0.5f * h);
        label = "new";
        colour = kSaleGlow;
    } else if (!chosen) {
        texture = kUpgradeOverlay;
        position = TVec2(ownedX, at.y - 6);
        label = "upgrade";
        colour = kUpgradeGlow;
    } else {
        texture = kSwapOverlay;
        position = TVec2(ownedX, at.y);
        label = "free";
        offset = TVec2(-4, -3);
        colour = kSwapGlow;
    }

    // This creates the record that CreatePriceText looks up later. RemoveOverlay has already
    // cleared any earlier one.
    Overlay& overlay = mOverlays[entity];
    std::shared_ptr<TTexture> picture = TTexture::Get(texture);
    if (!picture) DebugLog("UpgradeActivity: no overlay picture \"%s\"", texture);
    Core::CreateAnimatorFromScript(overlay.animator, overlay.sprite, kOverlayAnimations, "UpgradeOverlay", picture,
                                   position.x, position.y);
    // When the script gives no animator, one with an empty sequence takes its place, so the calls
    // below have an object to work on and the tag simply stands still.
    if (!overlay.animator)
        overlay.animator = std::make_unique<Core::Tweening::Animator>(
            std::make_unique<Core::Tweening::KeyframeSequence>(), overlay.sprite.get());
    overlay.animator->SetRepeatCount(0);
    overlay.animator->Play();
    std::shared_ptr<TSprite> sprite = overlay.sprite->GetSprite();
    sprite->SetVisible(true);
    mOverlayRoot->AddChild(sprite);
    // The area is the tag at rest, in the same coordinates as the entity's position. A 64 by 32
    // picture at (100, 50) gives left 68, top 34, right 132, bottom 66. PlaceRecommendation tests
    // against it.
    const float tagW = Width(picture) / 2, tagH = Height(picture) / 2;
    overlay.area = TRect(static_cast<int>(position.x - tagW), static_cast<int>(position.y - tagH),
                         static_cast<int>(position.x + tagW), static_cast<int>(position.y + tagH));
    mOverlayOrder.push_back(entity);

    // Has to follow the creation of the tag, because the text is sized from the tag's picture and
    // attached to its sprite.
    CreatePriceText(entity, label, offset.x, offset.y, chosen);
    AddGlow(entity, colour);
    if (state == -1 && !worker) {
        // Drops a system left from an earlier setup, so the sparkles start afresh at the present
        // position.
        RemoveHighlightParticles(entity);
        Highlight& highlight = mHighlights[entity];
        highlight.system = std::make_unique<TLuaParticleSystem>();
        // Three tenths of the picture's height above the entity's position, since y grows
        // downward.
        highlight.at = TVec3(at.x, at.y - 0.3f * h, 1);
        if (highlight.system->Load(kHighlight)) {
            // The particle script is switched on through its own Lua global, which has to wait
            // until Load has succeeded.
            if (TScript* script = highlight.system->GetScript()) script->DoLuaString("gActive = true");
        } else {
            DebugLog("UpgradeActivity: the sparkles \"%s\" did not load", kHighlight);
        }
    }
}

// Replaces the text on an existing tag and does nothing for an entity without one. An entity with
// no offer gets the "soon available" label whatever label was passed; a swap gets the label alone;
// otherwise the price follows on a second line, so a cost of 250 reads "$250".
void UpgradeActivity::CreatePriceText(Core::Entity* entity, const TString& label, float dx, float dy, bool swap) {
    auto overlay = mOverlays.find(entity);
    if (overlay == mOverlays.end()) return;
    std::shared_ptr<TSprite> sprite = overlay->second.sprite->GetSprite();
    if (overlay->second.price) Detach(overlay->second.price);
    // The text box is as large as the tag's picture, which is what lets centring work. A tag
    // without a picture gives a box of 0 by 0.
    const int w = static_cast<int>(Width(sprite->GetTexture()));
    const int h = static_cast<int>(Height(sprite->GetTexture()));
    // Centred, so the label and the price stay on the tag's face.
    std::shared_ptr<Core::TextSprite> text = Core::TextSprite::Create(0, w, h, TTextGraphic::kAlignCentre, kMarkerFont);
    text->SetFontSize(kFontSize);
    text->SetColor(kWhite);
    auto offer = mOffers.find(entity);
    if (offer == mOffers.end())
        text->SetText(Label("upgrade_soon_available"));
    else if (swap)
        text->SetText(Label(label.CStr()));
    else
        text->SetText(Label(label.CStr()) + "<br>" + TString::Format("$%.0f", offer->second.entry.cost));
    // Places the box's top left corner relative to the tag's centre. dy is subtracted, so a
    // negative one moves the text down: with h = 40 and dy = -8 the top is at -12 instead of -20.
    text->params.SetPosition(TVec2(dx - w / 2.0f, -h / 2.0f - dy));
    // Rendered once here; after that DrawMarkers renders it again when it is marked changed.
    text->Render();
    sprite->AddChild(text);
    overlay->second.price = text;
}

// ---- glows

void UpgradeActivity::RemoveGlow(Core::Entity* entity) {
    auto found = mGlows.find(entity);
    if (found == mGlows.end()) return;
    Detach(found->second.sprite);
    mGlows.erase(found);
}

// Gives the entity one glow, replacing any it has. The glow is a separate picture made from the
// entity's current one, so it has to be made anew when that picture or the colour changes.
void UpgradeActivity::AddGlow(Core::Entity* entity, const TVec4& colour) {
    if (!entity) return;
    RemoveGlow(entity);
    std::shared_ptr<TSprite> owner = entity->GetSprite();
    TRect area;
    std::shared_ptr<TTexture> source = GlowSource(entity, &area);
    std::shared_ptr<TTexture> glow =
        source ? Core::Texture::TextureManager::Instance().CreateGlowTexture(source.get(), area, kGlowMargin, colour,
                                                                             kGlowStrength, 1)
               : nullptr;
    // The colour is kept even without a picture, so a restore can try again.
    Glow& entry = mGlows[entity];
    entry.colour = colour;
    // The record stays without a sprite here; GetGlow then returns null while GetGlowColour still
    // answers.
    if (!glow || !owner) return;
    entry.sprite = TSprite::Create(-1, glow);
    // A worker's picture belongs to its body sprite, which can sit away from the worker's own
    // origin, so the glow takes the body's position.
    if (auto* worker = dynamic_cast<Worker*>(entity)) {
        if (std::shared_ptr<TAnimatedSprite> body = worker->GetBody())
            entry.sprite->params.SetPosition(body->params.GetPosition());
    } else {
        // Centred on the picture, which stands on the entity's hotspot.
        const TVec2 hotspot = entity->GetHotspot();
        // Gives the picture's centre as seen from the hotspot. An 80 by 100 picture with its
        // hotspot at (40, 100) puts the glow at (0, -50), the middle of the picture.
        entry.sprite->params.SetPosition(TVec2(static_cast<float>(area.right - area.left) / 2 - hotspot.x,
                                               static_cast<float>(area.bottom - area.top) / 2 - hotspot.y));
    }
    // As a child of the entity's sprite the glow moves along with it, and it is not drawn through
    // mOverlayRoot.
    owner->AddChild(entry.sprite);
}

void UpgradeActivity::RemoveAllGlows() {
    for (auto& [entity, glow] : mGlows) Detach(glow.sprite);
    mGlows.clear();
}

void UpgradeActivity::RebuildGlows() {
    // The colours are copied out first because RemoveAllGlows empties the map they are read from,
    // and AddGlow writes to that same map.
    std::vector<std::pair<Core::Entity*, TVec4>> glows;
    for (const auto& [entity, glow] : mGlows) glows.emplace_back(entity, glow.colour);
    RemoveAllGlows();
    for (const auto& [entity, colour] : glows) AddGlow(entity, colour);
}

// ---- greying

void UpgradeActivity::GreyOutEntities() {
    // One matrix serves all the entities: it takes out part of the colour, then lowers red, green
    // and blue by the same amount, so the picture fades without changing hue.
    Core::ColorMatrix matrix;
    matrix.Saturate(0.7f);
    matrix.AdjustBrightness(-0.15f, -0.15f, -0.15f, false);
    for (Core::Entity* entity : mWithoutOffer) {
        auto own = mOwnTextures.find(entity);
        std::shared_ptr<TSprite> sprite = entity->GetSprite();
        // Without a recorded own picture there would be nothing for RestoreEntityTextures to put
        // back, so such an entity keeps its look.
        if (own == mOwnTextures.end() || !own->second || !sprite) continue;
        // A sheet of frames keeps its picture: a flat copy would show the whole sheet.
        if (dynamic_cast<TAnimatedTexture*>(own->second.get())) continue;
        const int width = static_cast<int>(own->second->GetWidth());
        const int height = static_cast<int>(own->second->GetHeight());
        std::shared_ptr<TTexture> grey = TTexture::CreateRenderTarget(width, height, true);
        // A failed copy costs just this entity its grey look; the loop goes on with the others.
        if (!grey) {
            DebugLog("UpgradeActivity: no greyed copy of %s's picture", entity->GetName().CStr());
            continue;
        }
        // The copy is taken from the recorded picture, not from what the sprite shows now, so a
        // second run does not grey an already greyed picture further.
        own->second->CopyTo(0, 0, nullptr, grey.get());
        Core::Texture::TextureManager::Instance().ApplyColorMatrix(grey.get(), TRect(0, 0, width, height), matrix);
        // The sprite now shows the copy while mOwnTextures still holds the real picture for the
        // restore.
        sprite->SetTexture(grey);
    }
}

void UpgradeActivity::RestoreEntityTextures() {
    // Only greyed ones: setting an animated sprite's picture again restarts it.
    for (const auto& [entity, texture] : mOwnTextures)
        if (std::shared_ptr<TSprite> sprite = entity->GetSprite(); sprite && texture && sprite->GetTexture() != texture)
            sprite->SetTexture(texture);
}

// ---- recommendation

void UpgradeActivity::PlaceRecommendation() {
    // Picks the entity whose offer has the lowest priority number above 0. Since 1000 is the
    // starting best, a priority of 1000 or more is not picked.
    mBestPriority = 1000;
    mRecommended = nullptr;
    const UpgradeRegistry& catalogue = UpgradeRegistry::Instance();
    for (Core::Entity* entity : LevelEntities()) {
        // The catalogue's offer now: a purchase just made is no longer one.
        if (mOffers.find(entity) == mOffers.end()) continue;
        // Both tests are needed: mOffers limits the choice to the entities the shop is offering
        // for, and the catalogue says what is on offer at this moment.
        const std::optional<UpgradeEntry> offer = catalogue.GetOffer(entity->GetName(), mLevelIndex, mSublevel);
        if (!offer) continue;
        const UpgradeEntry& entry = *offer;
        // Equal priorities keep the entity found first: 0, 3, 2, 2 ends on the third entity. An
        // offer with a chosen variation is a free swap and is passed over.
        if (entry.priority == 0 || entry.priority >= mBestPriority || catalogue.GetChosenVariation(entry) != -1)
            continue;
        mBestPriority = entry.priority;
        mRecommended = entity;
    }
    // Hiding the root hides the marker and its text together; both are kept for the next time.
    if (!mRecommended) {
        mRecommendRoot->SetVisible(false);
        return;
    }
    const TVec3 at = mRecommended->GetPosition();
    const TVec2 size = PictureSize(mRecommended);
    const float w = size.x, h = size.y;
    // Starts 0.45 of the picture's height above the entity, then comes down by the marker's own
    // height. With y = 400, h = 200 and a marker 30 high the centre is at 400 - 90 + 30 = 340.
    TVec2 position(at.x, at.y - 0.45f * h);
    // The angel caller's marker starts lower on its picture, and the stone massage's is moved left
    // by a fifth of the width.
    if (mRecommended->GetName() == kAngelCaller) position.y = at.y - 0.38f * h;
    if (mRecommended->GetName() == kStoneMassage) position.x -= 0.2f * w;
    const float rw = Width(mRecommendSprite->GetTexture()), rh = Height(mRecommendSprite->GetTexture());
    position.y += rh;
    // Above the entity's own tag when it would lie on it, and on the screen.
    if (auto overlay = mOverlays.find(mRecommended); overlay != mOverlays.end()) {
        const TRect& tag = overlay->second.area;
        // An overlap test between the marker and the tag, with the gap added at the marker's lower
        // edge so that one just above the tag also counts. For a tag top of 300 and a marker 30
        // high the new centre is 300 - 8 - 15 = 277, which leaves its lower edge at 292.
        if (position.y + rh / 2 + kMarkerGap > tag.top && position.y - rh / 2 < tag.bottom &&
            position.x + rw / 2 > tag.left && position.x - rw / 2 < tag.right)
            position.y = tag.top - kMarkerGap - rh / 2;
    }
    // Keeps the whole width in view: a marker 100 wide has its centre held between 50 and 974.
    // std::clamp needs the lower bound to be no more than the upper, so the marker must not be
    // wider than the view.
    position.x = std::clamp(position.x, rw / 2, kViewWidth - rw / 2);
    mRecommendSprite->params.SetPosition(position);
    // Made on first use and then kept; as a child of the marker's sprite it follows every later
    // move.
    if (!mRecommendText) CreateRecommendedText();
    mRecommendRoot->SetVisible(true);
}

void UpgradeActivity::CreateRecommendedText() {
    const int w = static_cast<int>(Width(mRecommendSprite->GetTexture()));
    const int h = static_cast<int>(Height(mRecommendSprite->GetTexture()));
    mRecommendText = Core::TextSprite::Create(0, w, h, 0, kMarkerFont);
    mRecommendText->SetFontSize(kFontSize);
    mRecommendText->SetColor(kWhite);
    mRecommendText->SetWrap(false);
    mRecommendText->SetSizingMode(Core::TextSprite::kFitCentre);
    mRecommendText->SetText(Label("recommended"));
    // Raised by half the font size, which is 6 here.
    mRecommendText->params.SetPosition(TVec2(0, -kFontSize / 2.0f));
    mRecommendText->Render();
    mRecommendSprite->AddChild(mRecommendText);
}

// False as well while the root has not been made yet.
bool UpgradeActivity::IsRecommendationShown() const { return mRecommendRoot && mRecommendRoot->IsVisible(); }

// ---- variation icons

void UpgradeActivity::CreateVariationIcon(Core::Entity* entity) {
    if (!entity) return;
    // A reference into the map, so assigning to it stores the icon. A later call for the same
    // entity finds the icon there and just places it again.
    std::shared_ptr<TSprite>& icon = mVariationIcons[entity];
    if (!icon) {
        icon = TSprite::Create(0);
        mOverlayRoot->AddChild(icon);
    }
    const TVec3 at = entity->GetPosition();
    const TVec2 size = PictureSize(entity);
    const float w = size.x, h = size.y;
    // A quarter of the picture's width to the right, except for the stone massage, which uses the
    // same 20 to the left as its tag.
    const float x = entity->GetName() == kStoneMassage ? at.x - 20 : at.x + 0.25f * w;
    // Replaces all the draw parameters, so anything set on the icon before is lost. The icon sits
    // 0.85 of the picture's height up, close to the top.
    icon->params = TDrawParams(TVec2(x, at.y - 0.85f * h), 1.0f, 0.75f);
    UpdateVariationIcon(entity);
}

void UpgradeActivity::UpdateVariationIcon(Core::Entity* entity) {
    auto found = mVariationIcons.find(entity);
    if (found == mVariationIcons.end()) return;
    // Level 0 shows the tech picture and level 1 the eco one. Any other level leaves the icon's
    // picture as it was.
    if (entity->GetEcoLevel() == 0) found->second->SetTexture(TTexture::Get(kTechIcon));
    if (entity->GetEcoLevel() == 1) found->second->SetTexture(TTexture::Get(kEcoIcon));
}

// ---- sparkles

void UpgradeActivity::RemoveHighlightParticles(Core::Entity* entity) { mHighlights.erase(entity); }

// ---- frame and drawing

void UpgradeActivity::UpdateMarkers() {
    // The first tag with an animator leads and the others copy its frame, so tags made at
    // different times bob in step.
    Core::Tweening::Animator* first = nullptr;
    for (Core::Entity* entity : mOverlayOrder) {
        Core::Tweening::Animator* animator = mOverlays[entity].animator.get();
        if (!animator) continue;
        if (!first) {
            first = animator;
            // The leader has to move on before the others read its frame, or they would trail it
            // by one update.
            first->Update();
        } else if (first->GetCurrentFrame() != 0) {
            // At frame 0 the others advance by themselves instead; from the next frame on they are
            // pulled back to the leader's.
            animator->GotoFrame(first->GetCurrentFrame());
        } else {
            animator->Update();
        }
    }
    for (auto& [entity, highlight] : mHighlights) highlight.system->Update(kParticleStep);
}

void UpgradeActivity::DrawMarkers() {
    // Texts marked changed (a display change or restore) are made again first.
    for (auto& [entity, overlay] : mOverlays)
        if (overlay.price && overlay.price->IsChanged()) overlay.price->Render();
    if (mRecommendText && mRecommendText->IsChanged()) mRecommendText->Render();
    // Draws the tags with their price texts and the variation icons in one pass, as all of them
    // hang under this root.
    mOverlayRoot->Draw(TDrawParams(), -1);
    const Core::ScreenAspect& aspect = Core::ScreenAspect::Instance();
    // The sparkles come after the root, so they lie over the tags. They are not in the sprite
    // tree, so their x is converted to the screen here, while y is passed on as it is.
    for (auto& [entity, highlight] : mHighlights)
        highlight.system->Draw(TVec3(aspect.ToScreenX(highlight.at.x), highlight.at.y, 1));
}

// ---- inspection

std::shared_ptr<TSprite> UpgradeActivity::GetOverlay(Core::Entity* entity) const {
    // Null when the entity has no tag, so callers need not ask beforehand.
    auto found = mOverlays.find(entity);
    return found != mOverlays.end() && found->second.sprite ? found->second.sprite->GetSprite() : nullptr;
}

std::shared_ptr<Core::TextSprite> UpgradeActivity::GetPriceText(Core::Entity* entity) const {
    auto found = mOverlays.find(entity);
    return found != mOverlays.end() ? found->second.price : nullptr;
}

std::shared_ptr<TSprite> UpgradeActivity::GetGlow(Core::Entity* entity) const {
    auto found = mGlows.find(entity);
    return found != mGlows.end() ? found->second.sprite : nullptr;
}

std::optional<TVec4> UpgradeActivity::GetGlowColour(Core::Entity* entity) const {
    // Answers from the record rather than the sprite, so a colour is returned even for a glow
    // whose picture could not be made.
    auto found = mGlows.find(entity);
    if (found == mGlows.end()) return std::nullopt;
    return found->second.colour;
}

TLuaParticleSystem* UpgradeActivity::GetHighlightParticles(Core::Entity* entity) const {
    auto found = mHighlights.find(entity);
    // The map keeps ownership; the pointer dies when the sparkles are removed or set up again.
    return found != mHighlights.end() ? found->second.system.get() : nullptr;
}

std::shared_ptr<TSprite> UpgradeActivity::GetVariationIcon(Core::Entity* entity) const {
    auto found = mVariationIcons.find(entity);
    return found != mVariationIcons.end() ? found->second : nullptr;
}

}  // namespace QVR::Tovereld2
