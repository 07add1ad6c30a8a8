/*
 * Runs the treatment jars and the tables they share per type. Constructing a jar builds its badge,
 * glow and shadow and hands it to the running activity; the script constructor then enters it in
 * the tables, and the destructor takes it out. UseOne handles a use, also for Steal: it lowers the
 * count, swaps the plain jar in at none, writes the count to the host's stock and refreshes the
 * badge. RemoveIfEmpty is a separate step that takes a used-up jar off the level.
 */
#include "game/spa/props/Treatment.h"

#include <algorithm>

#include "game/spa/level/SpaHost.h"
#include "game/spa/props/Marker.h"
#include "graphics/TSprite.h"
#include "graphics/TTexture.h"

namespace QVR::Tovereld2 {

namespace {

// The type is the index into both name lists, so type 1 is "citric" as a plain jar and "butter" as
// an enhanced one. If kTypes grows, both lists need a new name, as a left-out entry would be a
// null pointer.
constexpr const char* kPlainNames[Treatment::kTypes] = {"mud", "citric", "seaweed"};
constexpr const char* kEnhancedNames[Treatment::kTypes] = {"chocolate", "butter", "aloe"};
const TVec4 kWhite(1, 1, 1, 1);

// The stations' highlight glow.
constexpr int kGlowSize = 6;
constexpr float kGlowStrength = 6.0f;
constexpr int kGlowQuality = 1;

// The jar pointers do not own: clearing a table deletes no jar.
struct SharedTables {
    float cost[Treatment::kTypes] = {};
    std::vector<Treatment*> enhanced[Treatment::kTypes];
    Treatment* plain[Treatment::kTypes] = {};
};

// Built on first use, so it does not depend on the order in which globals are initialised.
SharedTables& Tables() {
    static SharedTables tables;
    return tables;
}

bool ValidType(int type) { return type >= 0 && type < Treatment::kTypes; }

TString PictureName(unsigned type, bool enhanced) {
    // Tested before indexing. A negative type passed as unsigned turns into a huge number and ends
    // here too.
    if (type >= static_cast<unsigned>(Treatment::kTypes)) return "common/stations/treatments/test/missing";
    return TString("common/stations/treatments/") + (enhanced ? kEnhancedNames[type] : kPlainNames[type]);
}

void ShowJar(Treatment* jar, bool visible) {
    if (jar) jar->SetVisible(visible);
}

}  // namespace

Treatment::Treatment(unsigned type, bool enhanced, int usesLeft)
    : Entity(TSprite::Create(0, TTexture::Get(PictureName(type, enhanced)))),
      mType(type),
      mEnhanced(enhanced),
      mUsesLeft(usesLeft) {
    if (mEnhanced) {
        mBadge = std::make_unique<Marker>(mUsesLeft, kBadgeTexture, kWhite);
        RefreshBadge();
    }
    SpaHost* host = SpaHost::Get();
    if (host) host->AddTreatment(this);

    const std::shared_ptr<TTexture> texture = GetTexture();
    // The glow sprite is made even when there is no texture for it, so ShowHighlight and
    // HideHighlight need no null check.
    mHighlight = TSprite::Create(-1, host && texture ? host->GetGlowTexture(texture, kGlowSize, kWhite, kGlowStrength,
                                                                            kGlowQuality)
                                                     : nullptr);
    mHighlight->SetVisible(false);
    GetSprite()->AddChild(mHighlight);

    if (std::shared_ptr<TTexture> shadowTexture = TTexture::Get(kShadowTexture)) {
        auto shadow = TSprite::Create(-1, shadowTexture);
        const float half = texture ? static_cast<float>(texture->GetHeight()) / 2 : 0.0f;
        shadow->params.SetPosition(TVec2(0, half));
        GetSprite()->AddChild(shadow);
    }
}

Treatment::~Treatment() {
    // Levels delete their jars; no table may keep pointing at one.
    SharedTables& t = Tables();
    // Goes through each type instead of indexing with mType, which the constructor does not limit
    // to the valid range.
    for (int type = 0; type < kTypes; ++type) {
        if (t.plain[type] == this) t.plain[type] = nullptr;
        std::erase(t.enhanced[type], this);
    }
}

std::shared_ptr<TTexture> Treatment::GetTexture() const { return GetSprite()->GetTexture(); }

// ---- shared tables

float Treatment::GetCost(int type) { return ValidType(type) ? Tables().cost[type] : 0.0f; }

void Treatment::SetCost(int type, float cost) {
    if (ValidType(type)) Tables().cost[type] = cost;
}

bool Treatment::HasEnhanced(int type) { return ValidType(type) && !Tables().enhanced[type].empty(); }

// Hands out the live list, not a copy: Steal and RemoveIfEmpty can erase from it, so a caller must
// not run them while looping over it.
const std::vector<Treatment*>& Treatment::GetEnhancedJars(int type) {
    static const std::vector<Treatment*> none;
    return ValidType(type) ? Tables().enhanced[type] : none;
}

Treatment* Treatment::GetPlainJar(int type) { return ValidType(type) ? Tables().plain[type] : nullptr; }

void Treatment::AddEnhancedJar(Treatment* jar) {
    if (!ValidType(static_cast<int>(jar->mType))) return;
    Tables().enhanced[jar->mType].push_back(jar);
    // Hides only the plain jar known at this moment. SetPlainJar hides nothing, so the plain jar
    // has to be entered first to be hidden.
    ShowJar(Tables().plain[jar->mType], false);
}

void Treatment::SetPlainJar(Treatment* jar) {
    if (ValidType(static_cast<int>(jar->mType))) Tables().plain[jar->mType] = jar;
}

void Treatment::ClearEnhancedLists() {
    for (auto& list : Tables().enhanced) list.clear();
}

void Treatment::ClearPlainJars() {
    for (Treatment*& jar : Tables().plain) jar = nullptr;
}

// ---- uses

void Treatment::UseOne() {
    if (!mEnhanced || !ValidType(static_cast<int>(mType))) return;
    SharedTables& t = Tables();
    --mUsesLeft;
    // With 2 uses left, the first use leaves 1, in the stock and on the badge. The second leaves
    // 0: the plain jar shows again, the stock becomes 0 and the badge hides.
    if (mUsesLeft < 1) {
        if (!t.enhanced[mType].empty()) ShowJar(t.enhanced[mType].front(), false);
        ShowJar(t.plain[mType], true);
        // A use of an already empty jar goes from 0 to -1 and back to 0, so it does not end at the
        // -1 that stands for a plain jar.
        mUsesLeft = 0;
    }
    if (SpaHost* host = SpaHost::Get()) host->SetTreatmentStock(static_cast<int>(mType), mUsesLeft);
    RefreshBadge();
}

void Treatment::RemoveIfEmpty() {
    if (!mEnhanced || mUsesLeft > 0 || !ValidType(static_cast<int>(mType))) return;
    SpaHost* host = SpaHost::Get();
    // Triggered while the jar is still in the level, because the reminder is given the jar itself.
    if (host && !host->IsTutorialRunning()) host->TriggerReminder(ReminderEvent::kJarUsedUp, this);
    std::vector<Treatment*>& list = Tables().enhanced[mType];
    if (!list.empty()) list.erase(list.begin());
    if (host) host->RemoveEntity(this);
}

void Treatment::Steal() {
    // Moles only pick jars with uses left; a plain jar has nothing to take.
    if (!mEnhanced || !ValidType(static_cast<int>(mType))) return;
    UseOne();
    // At none, UseOne has already hidden the front jar and shown the plain one, so only the list
    // entry is left to drop. Unlike RemoveIfEmpty, this does not take the jar off the level.
    if (mUsesLeft > 0) return;
    std::vector<Treatment*>& list = Tables().enhanced[mType];
    if (!list.empty()) list.erase(list.begin());
    mUsesLeft = 0;
}

void Treatment::RefreshBadge() {
    if (!mBadge) return;
    if (std::shared_ptr<TSprite> sprite = mBadge->GetSprite()) GetSprite()->RemoveChild(sprite);
    if (mUsesLeft != 0) {
        // Each number is rendered once.
        if (mBadge->GetNumber() != mUsesLeft || !mBadge->GetSprite()) mBadge->SetNumber(mUsesLeft);
    } else if (std::shared_ptr<TSprite> sprite = mBadge->GetSprite()) {
        sprite->SetVisible(false);
    }
}

TVec4 Treatment::SampleColor() {
    const std::shared_ptr<TTexture> texture = GetTexture();
    uint32_t* pixels = nullptr;
    int pitch = 0;
    if (!texture || !texture->Lock(&pixels, &pitch)) return TVec4(0, 0, 0, 0);
    const unsigned x = texture->GetWidth() / 2, y = texture->GetHeight() / 2;
    // The pitch counts pixels here, not bytes, as it indexes 32-bit values. For a 64 by 48 picture
    // with pitch 64 the index is 24 * 64 + 32 = 1568.
    const uint32_t argb = pixels[static_cast<size_t>(y) * static_cast<size_t>(pitch) + x];
    texture->Unlock();
    const auto channel = [argb](int shift) { return static_cast<float>((argb >> shift) & 0xFFu) / 255.0f; };
    // Alpha is in the top byte and blue in the lowest. 0xFF804020 gives red 128/255, green 64/255,
    // blue 32/255 and alpha 1.
    return TVec4(channel(16), channel(8), channel(0), channel(24));
}

// ---- drawing and input

void Treatment::Draw(const TDrawParams& params) {
    Entity::Draw(params);
    // The badge is drawn here rather than as a child sprite: a rebuilt badge
    // is a new sprite.
    const std::shared_ptr<TSprite> badge = mBadge ? mBadge->GetSprite() : nullptr;
    const std::shared_ptr<TTexture> texture = GetTexture();
    if (!badge || !IsSpriteVisible()) return;
    // Half the jar's width plus 0.23 of it.
    badge->params.SetPosition(TVec2(0.73f * static_cast<float>(texture ? texture->GetWidth() : 0), 0));
    // Joining the jar's own params with the caller's makes the badge follow the jar. On a jar 100
    // wide its offset is 73.
    badge->Draw(TDrawParams::Concatenate(GetSprite()->params, params), -1);
}

void Treatment::ShowHighlight() {
    SpaHost* host = SpaHost::Get();
    const std::shared_ptr<TTexture> texture = GetTexture();
    // Without an activity or a picture the glow keeps the texture it had and is still switched on.
    if (host && texture)
        mHighlight->SetTexture(host->GetGlowTexture(texture, kGlowSize, kWhite, kGlowStrength, kGlowQuality));
    mHighlight->SetVisible(true);
}

void Treatment::HideHighlight() { mHighlight->SetVisible(false); }

bool Treatment::AcceptsDragged() {
    SpaHost* host = SpaHost::Get();
    return host && host->IsTreatmentTableWaiting();
}

}  // namespace QVR::Tovereld2
