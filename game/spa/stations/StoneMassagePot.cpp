/*
 * Makes the hidden pots and keeps what belongs to a pot type rather than to one pot: picture, glow
 * colour and cost. CreateFromScript builds a pot on the running level's host, lets it read its
 * description and then stores the cost for its type. Lookups by type go through IsKnownType, so an
 * unknown type gets a fallback instead of reading outside the tables.
 */
#include "game/spa/stations/StoneMassagePot.h"

#include "base/DebugLog.h"
#include "game/core/scripting/ScriptConstructorRegistry.h"
#include "game/core/tweening/ScriptTables.h"
#include "game/spa/level/SpaHost.h"
#include "game/spa/stations/StationLinks.h"
#include "game/spa/stations/StationStoneMassage.h"
#include "graphics/TSprite.h"
#include "graphics/TTexture.h"
#include "script/TLuaObjectWrapper.h"

namespace QVR::Tovereld2 {

namespace {

const char* const kTextures[StoneMassagePot::kTypes] = {
    "common/stations/stonemassage/cold1",
    "common/stations/stonemassage/hot1",
};
const TVec4 kGlowColours[StoneMassagePot::kTypes] = {
    TVec4(0.54f, 0.56f, 0.9f, 1.0f),
    TVec4(0.93f, 0.05f, 0.2f, 1.0f),
};
// One cost per type is shared by all pots. It outlives the pot that set it, and a later pot of the
// same type overwrites it.
float gCosts[StoneMassagePot::kTypes] = {0.0f, 0.0f};

bool IsKnownType(int type) { return type >= 0 && type < StoneMassagePot::kTypes; }

}  // namespace

const char* StoneMassagePot::TextureName(int type) { return IsKnownType(type) ? kTextures[type] : kMissingTexture; }

float StoneMassagePot::GetCost(int type) { return IsKnownType(type) ? gCosts[type] : 0.0f; }

void StoneMassagePot::SetCost(int type, float cost) {
    if (IsKnownType(type)) gCosts[type] = cost;
}

StoneMassagePot::StoneMassagePot(StationHost* host, int type)
    : Entity(TSprite::Create(0, TTexture::Get(TextureName(type)))), mHost(host), mType(type) {
    if (mHost) mHost->AddStoneMassagePot(this);
    // FetchGlow needs the sprite, mHost and mType, which the initialiser list has already set.
    mGlow = TSprite::Create(-1, FetchGlow());
    mGlow->SetVisible(false);
    GetSprite()->AddChild(mGlow);
    SetVisible(false);
}

StoneMassagePot::~StoneMassagePot() = default;

std::shared_ptr<TTexture> StoneMassagePot::FetchGlow() const {
    const std::shared_ptr<TTexture> texture = GetSprite()->GetTexture();
    if (!texture || !mHost) return nullptr;
    // An unknown type gets a fully transparent glow colour.
    const TVec4 colour = IsKnownType(mType) ? kGlowColours[mType] : TVec4(0, 0, 0, 0);
    return mHost->GetGlowTexture(texture, 6, colour, 6.0f, 1);
}

void StoneMassagePot::ShowHighlight() {
    // The glow is fetched again so that it fits the picture the sprite has now, which may differ
    // from the one at construction.
    mGlow->SetTexture(FetchGlow());
    mGlow->SetVisible(true);
}

void StoneMassagePot::HideHighlight() { mGlow->SetVisible(false); }

bool StoneMassagePot::AcceptsDragged() {
    if (!mHost) return false;
    // One ready stone massage is enough; stations of other kinds don't count, even when they are
    // ready for an item.
    for (Station* station : mHost->GetStations())
        if (station && station->IsA(StationStoneMassage::ClassId()) && station->IsReadyForItem()) return true;
    return false;
}

void StoneMassagePot::CreateFromScript(TLuaTable* description) {
    if (!description) return;
    // The fraction is cut off, so 1.9 becomes 1, which is hot. A missing type becomes -1, which is
    // unknown.
    const int type = Core::Tweening::TruncateToInt(description->GetNumber("type", -1.0));
    SpaHost* spa = SpaHost::Get();
    StationHost* host = spa ? spa->GetStationHost() : nullptr;
    if (!host) {
        DebugLog("StoneMassagePot: no spa level running, nothing made");
        return;
    }
    // The pointer needs no keeping here, because the constructor has already put the pot on the
    // host's list.
    auto* pot = new StoneMassagePot(host, type);
    pot->ReadDescription(description);
    // The cost table has one entry per pot type.
    if (!IsKnownType(type)) {
        DebugLog("StoneMassagePot: type %d is neither cold (0) nor hot (1); the pot matches no wish and its cost "
                 "is not kept",
                 type);
        return;
    }
    SetCost(type, static_cast<float>(description->GetNumber("cost", -1.0)));
}

namespace {
// Constructing this static object registers the script name, so nothing else here has to call
// CreateFromScript.
const Core::ScriptConstructorRegistration kRegistration("StoneMassagePot", &StoneMassagePot::CreateFromScript);
}  // namespace

}  // namespace QVR::Tovereld2
