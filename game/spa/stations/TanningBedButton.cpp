/*
 * Ties a tanning level from the level script to a sprite with a hidden glow child, and enters it
 * in the host's button list. CreateFromScript is the way in from scripts: it needs a running spa
 * level, builds the button, then lets the description fill in the rest. The level number picks the
 * picture once, at construction, and is kept unchanged for later readers.
 */
#include "game/spa/stations/TanningBedButton.h"

#include "base/DebugLog.h"
#include "game/core/scripting/ScriptConstructorRegistry.h"
#include "game/core/tweening/ScriptTables.h"
#include "game/spa/level/SpaHost.h"
#include "game/spa/stations/StationLinks.h"
#include "game/spa/stations/StationTanningBed.h"
#include "graphics/TSprite.h"
#include "graphics/TTexture.h"
#include "script/TLuaObjectWrapper.h"

namespace QVR::Tovereld2 {

namespace {

const char* const kTextures[TanningBedButton::kLevels] = {
    "common/stations/tanningbed/button1",
    "common/stations/tanningbed/button2",
    "common/stations/tanningbed/button3",
};

}  // namespace

const char* TanningBedButton::TextureName(int level) {
    return level >= 0 && level < kLevels ? kTextures[level] : kMissingTexture;
}

// The base sprite must exist and mHost must be set before FetchGlow runs, since it reads both.
TanningBedButton::TanningBedButton(StationHost* host, int level)
    : Entity(TSprite::Create(0, TTexture::Get(TextureName(level)))), mHost(host), mLevel(level) {
    if (mHost) mHost->AddTanningBedButton(this);
    mGlow = TSprite::Create(-1, FetchGlow());
    mGlow->SetVisible(false);
    GetSprite()->AddChild(mGlow);
    SetVisible(false);
}

TanningBedButton::~TanningBedButton() = default;

// Derives the glow from the sprite's present texture; without a texture or a host there is none,
// and the glow sprite gets null.
std::shared_ptr<TTexture> TanningBedButton::FetchGlow() const {
    const std::shared_ptr<TTexture> texture = GetSprite()->GetTexture();
    if (!texture || !mHost) return nullptr;
    return mHost->GetGlowTexture(texture, 6, TVec4(1, 1, 1, 1), 6.0f, 1);
}

// Fetches the glow again on each highlight, so it matches the texture the sprite has now, not the
// one from construction.
void TanningBedButton::ShowHighlight() {
    mGlow->SetTexture(FetchGlow());
    mGlow->SetVisible(true);
}

void TanningBedButton::HideHighlight() { mGlow->SetVisible(false); }

bool TanningBedButton::AcceptsDragged() {
    if (!mHost) return false;
    for (Station* station : mHost->GetStations())
        if (station && station->IsA(StationTanningBed::ClassId()) && station->IsReadyForItem()) return true;
    return false;
}

void TanningBedButton::CreateFromScript(TLuaTable* description) {
    if (!description) return;
    const int level = Core::Tweening::TruncateToInt(description->GetNumber("type", -1.0));
    SpaHost* spa = SpaHost::Get();
    StationHost* host = spa ? spa->GetStationHost() : nullptr;
    if (!host) {
        DebugLog("TanningBedButton: no spa level running, nothing made");
        return;
    }
    // A bad type is only logged. Without "type" the level is -1, TextureName falls back to
    // kMissingTexture, and the button still joins the host's list with level -1.
    if (level < 0 || level >= kLevels)
        DebugLog("TanningBedButton: type %d is no tanning level (0 to 2); the button shows \"%s\"", level,
                 kMissingTexture);
    auto* button = new TanningBedButton(host, level);
    button->ReadDescription(description);
}

namespace {
const Core::ScriptConstructorRegistration kRegistration("TanningBedButton", &TanningBedButton::CreateFromScript);
}  // namespace

}  // namespace QVR::Tovereld2
