/*
 * Dresses the heroine, scales her speed by what she wears, and lets the player call off her queue.
 * The constructor sets the body sheet and its height, then turns the worn garments into child
 * entities, one per layer, while summing the speed factor and station bonuses. Later colour and
 * animation changes on the body are passed on to those layers, so clothes and body stay in step.
 * Cancelling works on the walk requests and on the station she waits at, and must release stations
 * before the queue is emptied.
 */
#include "game/spa/workers/Veza.h"

#include "base/DebugLog.h"
#include "game/core/entities/TopModalClock.h"
#include "game/core/navigation/WalkController.h"
#include "game/core/profiles/GameUserData.h"
#include "game/core/profiles/GarmentRecord.h"
#include "game/spa/stations/Station.h"
#include "game/spa/stations/StationLinks.h"
#include "game/spa/workers/WorkerLevel.h"
#include "game/spa/workers/WorkerStates.h"
#include "graphics/TAnimatedSprite.h"
#include "graphics/TAnimatedTexture.h"
#include "graphics/TSprite.h"

namespace QVR::Tovereld2 {

namespace {

// Indexed by Layer, so the order must follow that enum. The %s takes the garment's texture name;
// gloves have two pictures, the one behind the body ending in _b.
const char* const kLayerFormats[Veza::kLayerCount] = {
    "common/characters/veza/clothes/gloves/%s_b", "common/characters/veza/clothes/robes/%s",
    "common/characters/veza/clothes/pants/%s",    "common/characters/veza/clothes/shoes/%s",
    "common/characters/veza/clothes/shirts/%s",   "common/characters/veza/clothes/gloves/%s",
};

}  // namespace

Veza::Veza(WorkerLevel* level) : Worker(level) {
    std::shared_ptr<TAnimatedTexture> texture = level ? level->GetHeroineTexture() : nullptr;
    GetBody()->SetTexture(texture);
    GetBody()->SetClock(Core::GetTopModalClock());
    // Must be set before ApplyGarments, because each layer is placed by this height.
    mBodyHeight = texture ? static_cast<float>(texture->GetHeight()) : 0.0f;
    GetBody()->params.SetPosition(TVec2(0.0f, -mBodyHeight / 2.0f));
    ApplyGarments();
}

// Meant to run at most once per layer: a second success would replace the pointer in mLayers while
// the earlier entity stayed a child. On failure the slot keeps its value, which ApplyGarments uses
// to tell whether robes are drawn.
bool Veza::ApplyLayer(Layer layer, const Core::GarmentRecord& record) {
    WorkerLevel* level = GetLevel();
    if (!level) return false;
    const TString name = TString::Format(kLayerFormats[layer], record.GetTextureName().CStr());
    std::shared_ptr<TAnimatedTexture> texture = level->GetAnimatedTexture(name);
    if (!texture) return false;
    std::shared_ptr<TAnimatedSprite> sprite = TAnimatedSprite::Create(1);
    sprite->SetTexture(texture);
    sprite->SetClock(Core::GetTopModalClock());
    auto* entity = new Core::Entity(sprite);
    // The same half-height offset as the body's, so the pictures line up.
    entity->SetPosition(TVec3(0.0f, -mBodyHeight / 2.0f, 1.0f));
    AddChild(entity);
    mLayers[layer] = entity;
    return true;
}

void Veza::ApplyGarments() {
    WorkerLevel* level = GetLevel();
    const Core::GarmentList* list = level ? level->GetGarmentList() : nullptr;
    // With the factor left at 0, SetVelocity turns every velocity into zero.
    if (!list) {
        DebugLog("Veza: no garment list; she stands still (speed factor 0)");
        return;
    }
    // Filled in garment index order, so when two worn garments share a type the lower index is
    // tried first. Without user data it stays empty and only default garments can be drawn.
    std::vector<const Core::GarmentRecord*> worn;
    const GameUserData* progress = level->GetUserData();
    for (int i = 0; progress && i < GameUserData::kGarmentCount; ++i) {
        if (!progress->IsGarmentWorn(i)) continue;
        const Core::GarmentRecord* record = list->At(i);
        if (!record) continue;
        // A garment not won yet gives neither its looks nor its bonus.
        if (!progress->IsGarmentWearable(i, record->IsDefault())) {
            DebugLog("Veza: garment %d \"%s\" is marked worn but still locked; not put on", i,
                     record->GetTextureName().CStr());
            continue;
        }
        worn.push_back(record);
    }
    // The first worn record of the type whose picture exists becomes the layer.
    auto wear = [&](int type, Layer layer) -> const Core::GarmentRecord* {
        for (const Core::GarmentRecord* record : worn)
            if (record->GetType() == type && ApplyLayer(layer, *record)) return record;
        return nullptr;
    };

    // The back picture is chosen separately from the front one, and gives no bonus; bonuses are
    // read from the front gloves further down.
    wear(Core::kGarmentGloves, kGlovesBack);

    // Only the first worn robe is tried, and its speed counts even if its picture is missing. In
    // that case the robes layer stays null and default pants and shirt are still drawn.
    for (const Core::GarmentRecord* record : worn) {
        if (record->GetType() != Core::kGarmentRobe) continue;
        ApplyLayer(kRobes, *record);
        mSpeedFactor += record->GetVelocityFactor();
        break;
    }

    // Pants and shirt fall back to the defaults unless robes cover them.
    auto wearOrDefault = [&](int type, Layer layer) {
        // Worn garments add their speed even under robes; a default put on as a fallback changes
        // only the looks.
        if (const Core::GarmentRecord* record = wear(type, layer)) {
            mSpeedFactor += record->GetVelocityFactor();
        } else if (!mLayers[kRobes]) {
            if (const Core::GarmentRecord* fallback = list->FindDefault(type)) ApplyLayer(layer, *fallback);
        }
    };
    wearOrDefault(Core::kGarmentPants, kPants);

    if (const Core::GarmentRecord* shoes = wear(Core::kGarmentShoes, kShoes)) {
        mSpeedFactor += shoes->GetVelocityFactor();
    } else if (const Core::GarmentRecord* fallback = list->FindDefault(Core::kGarmentShoes)) {
        mSpeedFactor = fallback->GetVelocityFactor();
        ApplyLayer(kShoes, *fallback);
    } else {
        DebugLog("ERROR: Veza: no shoes worn and the garment list has no default shoes: her speed factor stays %g",
                 static_cast<double>(mSpeedFactor));
    }

    wearOrDefault(Core::kGarmentShirt, kShirt);

    // The entity name decides which stations benefit: stoneAndBodyWrap helps both the stone
    // massage and the treatment table. Gloves with another name are drawn but shorten nothing, and
    // gloves without a front picture give no bonus.
    if (const Core::GarmentRecord* gloves = wear(Core::kGarmentGloves, kGloves)) {
        const TString& name = gloves->GetEntityName();
        const float bonus = gloves->GetVelocityFactor();
        if (name == "stoneAndBodyWrap") {
            mStoneMassageBonus = bonus;
            mTreatmentTableBonus = bonus;
        } else if (name == "stoneMassage") {
            mStoneMassageBonus = bonus;
        } else if (name == "treatmentChair") {
            mTreatmentTableBonus = bonus;
        }
    }
}

// Station kinds not listed here get 0, meaning no bonus.
float Veza::GetGearBonus(int stationKind) const {
    switch (stationKind) {
        case Station::kShiatsuMat: return mShiatsuBonus;
        case Station::kStoneMassage: return mStoneMassageBonus;
        case Station::kTreatmentTable: return mTreatmentTableBonus;
        default: return 0.0f;
    }
}

bool Veza::OnMouse2Own(const TPoint& /*point*/) {
    CancelQueuedTasks();
    // Other entities still see the press.
    return false;
}

// The factor is applied when the velocity is set: 100 with a factor of 1.25 is stored as 125. Pass
// the unscaled velocity, since an already scaled one would be multiplied again.
void Veza::SetVelocity(TVec3 velocity) {
    Worker::SetVelocity(TVec3(velocity.x * mSpeedFactor, velocity.y * mSpeedFactor, velocity.z * mSpeedFactor));
}

void Veza::SetColor(const TVec4& rgba) {
    Worker::SetColor(rgba);
    for (Core::Entity* layer : mLayers)
        if (layer && layer->GetSprite()) layer->GetSprite()->params.colour = rgba;
}

// Reached through PlayAnimation. ApplyLayer starts no animation itself, so a new layer takes up
// the body's animation at the next such call.
void Veza::OnAnimationChanged(const TString& name) {
    for (Core::Entity* layer : mLayers) {
        if (!layer) continue;
        if (auto sprite = std::dynamic_pointer_cast<TAnimatedSprite>(layer->GetSprite())) sprite->Play(name);
    }
}

void Veza::CancelQueuedTasks() {
    WorkerLevel* level = GetLevel();
    if (level && level->IsRestartPending()) return;

    StationWorker* self = this;
    // Walks the queue while it still exists; StopIfWalking empties it at the end. The rest request
    // has id 0 and so yields a null station, and a station now held by another worker is left
    // alone.
    for (const Core::WalkRequest* request : GetWalkController().GetRequests()) {
        Station* station = StationFromId(request->id);
        if (station && station->GetWorker() == self) station->SetWorker(nullptr, false);
    }

    Station* station = GetStation();
    // Only waiting is undone, so a service already running keeps its worker. The treatment table
    // and stone massage also report a reminder event; kinds not listed keep her waiting, though
    // her queue is still cleared below.
    if (station && GetStateMachine().IsInState(*WorkerWaitingToWork::Instance())) {
        switch (station->GetKind()) {
            case Station::kTreatmentTable:
                GetStateMachine().ChangeState(WorkerIdle::Instance());
                station->ReportReminder(ReminderEvent::kTableGivenJar);
                station->SetWorker(nullptr, false);
                if (StationHost* host = station->GetHost()) host->PlayTreatmentBin(false);
                break;
            case Station::kStoneMassage:
                GetStateMachine().ChangeState(WorkerIdle::Instance());
                station->ReportReminder(ReminderEvent::kStonesGivenPot);
                station->SetWorker(nullptr, false);
                break;
            case Station::kTanningBed:
            case Station::kMassageTable:
                GetStateMachine().ChangeState(WorkerIdle::Instance());
                station->SetWorker(nullptr, false);
                break;
            default:
                break;
        }
    }
    // Clears the requests in any state, but changes state only if she is walking.
    StopIfWalking();
}

}  // namespace QVR::Tovereld2
