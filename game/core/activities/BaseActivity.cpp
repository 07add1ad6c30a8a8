#include "game/core/activities/BaseActivity.h"

#include <algorithm>
#include <climits>

#include "base/TEvent.h"
#include "fs/TAsset.h"
#include "fs/TFile.h"
#include "game/core/activities/ClockWidget.h"
#include "game/core/display/ScreenAspect.h"
#include "game/core/display/WidescreenBorders.h"
#include "game/core/entities/DraggableEntity.h"
#include "game/core/entities/Entity.h"
#include "game/core/entities/MessageDispatcher.h"
#include "game/core/entities/TopModalClock.h"
#include "game/core/object/BaseGame.h"
#include "game/core/object/CheatMode.h"
#include "game/core/scripting/GuiScript.h"
#include "game/core/tweening/ScriptTables.h"
#include "game/core/widgets/WindowHelpers.h"
#include "graphics/TAnimatedTexture.h"
#include "graphics/TLuaParticleSystem.h"
#include "graphics/TRenderer.h"
#include "graphics/TSprite.h"
#include "graphics/TTexture.h"
#include "gui/TWindow.h"
#include "script/TLuaBinding.h"
#include "script/TLuaObjectWrapper.h"
#include "script/TScript.h"
#include "sound/TSound.h"
#include "sound/TSoundManager.h"

namespace QVR::Core {

namespace {

constexpr int kKeyEscape = 27;
constexpr int kKeyEnter = 13;
// The view every activity draws into.
constexpr int kViewWidth = 1024;
constexpr int kViewHeight = 768;
// The 4:3 area reaches below the screen so nothing at the bottom is cut.
constexpr int kClipBottom = 1024;
// "SetClock" shows only the hand, turning on the HUD.
constexpr const char* kClockHandTexture = "common/gui/reloj";
// Each particle system advances by this step every frame.
constexpr int32_t kParticleStepMs = 16;

std::unique_ptr<Entity> NewLayer() { return std::make_unique<Entity>(TSprite::Create(0)); }

int32_t ClampToInt32(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT_MIN, INT_MAX)); }

}  // namespace

GameClassId BaseActivity::ClassId() { return MakeGameClassId(&BaseActivity::ClassId); }

BaseActivity::BaseActivity()
    : mScript(GetGuiScript()),
      mDispatcher(std::make_unique<MessageDispatcher>(GetTopModalClock())),
      mClock(GetTopModalClock()),
      mBackground(NewLayer()),
      mBackground2(NewLayer()),
      mOver(NewLayer()),
      mFloor(NewLayer()),
      mMain(NewLayer()),
      mHud(NewLayer()),
      mBindings(std::make_unique<TLuaBindings>()) {
    if (mScript) BindScriptFunctions(mScript->GetState());
}

BaseActivity::~BaseActivity() {
    // Scripts that still hold the functions get an error, not this object.
    mBindings->Revoke();
    mBorders.reset();
    FlushRemovedEntities();
    DeleteRemovedEntities();
    ClearParticleLists();
    mGarments.Clear();
    mClockWidget = nullptr;
}

// ---- start, frame, exit

bool BaseActivity::Start() {
    // Loaded now so the fade does not wait for it later.
    TTexture::Get(mFadeTextureName);
    if (mScript) {
        mScript->RunScript(kClothesScript);
        if (!mScriptName.IsEmpty()) {
            RunScriptIfPresent(mScriptName + ".lua");
            RunScriptIfPresent(mScriptName + TString::Format("%i", mSublevel + 1) + ".lua");
        }
        SortLayer(mMain.get());
    }
    LayoutForAspect();
    return true;
}

void BaseActivity::RunScriptIfPresent(const TString& file) {
    if (TFile::Exists(file)) mScript->RunScript(file);
}

void BaseActivity::Update() {
    FlushRemovedEntities();
    for (Entity* layer : {mFloor.get(), mBackground.get(), mBackground2.get(), mOver.get(), mMain.get(), mHud.get()})
        layer->UpdateTree();

    // By index: an update may run script that changes the lists.
    for (auto* list : {&mFrontParticles, &mBackParticles})
        for (size_t i = 0; i < list->size(); ++i)
            if (!(*list)[i].system->IsDone()) (*list)[i].system->Update(kParticleStepMs);

    if (mTutorialActive || !mClock) return;
    const uint32_t elapsed = static_cast<uint32_t>(mClock->GetTime()) - mStartTime;
    mSecondsLeft = ClampToInt32(static_cast<int64_t>(mDuration) - static_cast<int64_t>(elapsed / 1000));
    if (mSecondsLeft <= 0 && mClockWidget) {
        mSecondsLeft = 0;
        mClockWidget->Stop();
    }
    if (mSecondsLeft != mLastSecondsLeft) mLastSecondsLeft = mSecondsLeft;
}

void BaseActivity::Exit() {
    DraggableEntity::ClearDragged();
    if (TSoundManager* sound = TSoundManager::GetInstance()) sound->StopAll(-1);
}

void BaseActivity::ReadLevelTable(TLuaTable* /*table*/, TLuaTable* subTable, int /*sublevel*/) {
    if (!subTable) return;
    mEntryStory = subTable->GetString("entryStory", TString());
    mPurchaseStory = subTable->GetString("purchaseStory", TString());
}

void BaseActivity::SetScript(const TString& name, int sublevel) {
    mScriptName = name;
    mSublevel = sublevel;
}

// ---- drawing

void BaseActivity::Draw() {
    TRenderer* renderer = TRenderer::Peek();
    if (renderer) renderer->SetClipRect(TRect(0, 0, kViewWidth, kViewHeight));
    mBackground->Draw(TDrawParams());
    mBackground2->Draw(TDrawParams());
    DrawParticles(mBackParticles);
    DrawFloorLayer();
    if (mBorders) mBorders->Draw();

    const ScreenAspect& aspect = ScreenAspect::Instance();
    if (renderer)
        renderer->SetClipRect(TRect(aspect.offset, 0, static_cast<int>(aspect.scale * kViewWidth) + aspect.offset,
                                    kClipBottom));
    // The dragged entity goes over everything of the main layer.
    DraggableEntity* dragged = DraggableEntity::GetDragged();
    const std::shared_ptr<TSprite> draggedSprite = dragged ? dragged->GetSprite() : nullptr;
    if (draggedSprite) draggedSprite->SetVisible(false);
    mMain->Draw(TDrawParams());
    if (draggedSprite) {
        draggedSprite->SetVisible(true);
        dragged->Draw(dragged->GetParent() ? dragged->GetParent()->GetWorldTransform() : TDrawParams());
    }

    DrawOverLayer();
    mHud->Draw(TDrawParams());
    DrawParticles(mFrontParticles);
}

void BaseActivity::DrawParticles(const std::vector<ParticleEntry>& list) {
    const ScreenAspect& aspect = ScreenAspect::Instance();
    for (const ParticleEntry& entry : list) {
        if (entry.system->IsDone()) continue;
        entry.system->Draw(TVec3(aspect.ToScreenX(entry.position.x), entry.position.y, 1.0f));
    }
}

void BaseActivity::DrawOverLayer() { mOver->Draw(TDrawParams()); }

void BaseActivity::DrawFloorLayer() { mFloor->Draw(TDrawParams()); }

// ---- input

bool BaseActivity::OnMouseDown(const TPoint& point) { return mMain->OnMouseDown(point); }
bool BaseActivity::OnMouse2(const TPoint& point) { return mMain->OnMouse2(point); }
bool BaseActivity::OnMouseUp(const TPoint& point) { return mMain->OnMouseUp(point); }
bool BaseActivity::OnMouseMove(const TPoint& point) { return mMain->OnMouseMove(point); }

bool BaseActivity::OnKey(int character, int flags) {
    if (character == kKeyEscape) {
        Pause();
        return true;
    }
    if (CheatMode::IsToggleKey(character, flags)) {
        CheatMode::Instance().Toggle();
        return true;
    }
    if ((flags & kEventAlt) && character == kKeyEnter) {
        // One pause window at a time, and none over a tutorial pop-up.
        if (!WindowExists("pausemenu") && !WindowExists("WndTutorialPopUp")) Pause();
        return true;
    }
    return false;
}

bool BaseActivity::IsPauseWindow(const TString& script) {
    for (const char* pause : {kPauseWindow, kPauseMinigameWindow})
        if (script == TString(kWindowFolder) + pause) return true;
    return false;
}

void BaseActivity::Pause() {
    BaseGame* game = BaseGame::Instance();
    const bool running = game && game->GetCurrentActivity();
    DoModalScript(running ? kPauseMinigameWindow : kPauseWindow);
}

// ---- stories and countdown

void BaseActivity::ShowEntryStory() {
    mStoryShown = true;
    if (TScript* story = DoModalScript(kStoryWindow)) story->RunScript(mEntryStory);
    RestartClock();
}

void BaseActivity::RestartClock() {
    if (mClock) {
        mClock->Start();
        mStartTime = static_cast<uint32_t>(mClock->GetTime());
    }
    mSecondsLeft = ClampToInt32(mDuration);
}

// ---- assets

std::shared_ptr<TTexture> BaseActivity::GetTexture(const TString& name) const {
    return mAssetMap ? mAssetMap->GetTexture(name) : nullptr;
}

std::shared_ptr<TAnimatedTexture> BaseActivity::GetAnimatedTexture(const TString& name) const {
    return mAssetMap ? mAssetMap->GetAnimatedTexture(name) : nullptr;
}

std::shared_ptr<TSound> BaseActivity::GetSound(const TString& name) const {
    return mAssetMap ? mAssetMap->GetSound(name) : nullptr;
}

// ---- layers and entities

void BaseActivity::InsertByZ(Entity* layer, Entity* entity) {
    if (Entity* parent = entity->GetParent()) parent->RemoveChild(entity);
    const int z = entity->GetZ();
    const unsigned count = layer->GetChildCount();
    unsigned at = 0;
    while (at < count && layer->GetChild(at)->GetZ() <= z) ++at;
    layer->InsertChild(entity, static_cast<int>(at));
}

void BaseActivity::AddEntity(Entity* entity) {
    if (entity) InsertByZ(mMain.get(), entity);
}

void BaseActivity::AddFloorEntity(Entity* entity) {
    if (entity) InsertByZ(mFloor.get(), entity);
}

void BaseActivity::AddHudEntity(Entity* entity) {
    if (entity) mHud->AddChild(entity);
}

void BaseActivity::SortLayer(Entity* layer) {
    // Each place takes the smallest z of those after it, by exchanges.
    const unsigned count = layer->GetChildCount();
    std::vector<Entity*> order;
    std::vector<int> z;
    for (unsigned i = 0; i < count; ++i) {
        order.push_back(layer->GetChild(i));
        z.push_back(order.back()->GetZ());
    }
    bool changed = false;
    for (size_t i = 0; i < order.size(); ++i) {
        for (size_t j = i + 1; j < order.size(); ++j) {
            if (z[j] < z[i]) {
                std::swap(order[i], order[j]);
                std::swap(z[i], z[j]);
                changed = true;
            }
        }
    }
    if (!changed) return;
    for (size_t i = 0; i < order.size(); ++i) layer->InsertChild(order[i], static_cast<int>(i));
}

void BaseActivity::SortMainLayerStep() {
    Entity* layer = mMain.get();
    const unsigned count = layer->GetChildCount();
    for (unsigned i = 0; i + 1 < count; ++i) {
        Entity* second = layer->GetChild(i + 1);
        if (second->GetZ() < layer->GetChild(i)->GetZ()) layer->InsertChild(second, static_cast<int>(i));
    }
}

void BaseActivity::RemoveEntity(Entity* entity) {
    if (!entity || IsQueuedForRemoval(entity)) return;
    OnEntityRemoved(entity);
    mRemovalList.push_back(entity);
    mDispatcher->RemoveFor(entity);
}

bool BaseActivity::IsQueuedForRemoval(const Entity* entity) const {
    return std::find(mRemovalList.begin(), mRemovalList.end(), entity) != mRemovalList.end();
}

void BaseActivity::FlushRemovedEntities() {
    // From the actual parent: a HUD or nested entity must not stay listed
    // there, or its parent would delete it a second time.
    for (Entity* entity : mRemovalList)
        if (Entity* parent = entity->GetParent()) parent->RemoveChild(entity);
}

void BaseActivity::DeleteRemovedEntities() {
    // Detached first, so a queued entity inside another queued one is
    // deleted once, by itself.
    FlushRemovedEntities();
    std::vector<Entity*> doomed;
    doomed.swap(mRemovalList);
    for (Entity* entity : doomed) delete entity;
}

// ---- particles

void BaseActivity::Attach(std::vector<ParticleEntry>& list, TLuaParticleSystem* system, float x, float y) {
    if (!system) return;
    const TVec3 position(x, y, 1.0f);
    for (ParticleEntry& entry : list) {
        if (entry.system == system) {
            entry.position = position;
            return;
        }
    }
    list.push_back({system, position});
}

void BaseActivity::AttachFrontParticles(TLuaParticleSystem* system, float x, float y) {
    Attach(mFrontParticles, system, x, y);
}

void BaseActivity::AttachBackParticles(TLuaParticleSystem* system, float x, float y) {
    Attach(mBackParticles, system, x, y);
}

void BaseActivity::RemoveFrontParticleSystem(TLuaParticleSystem* system) {
    auto it = std::find_if(mFrontParticles.begin(), mFrontParticles.end(),
                           [system](const ParticleEntry& e) { return e.system == system; });
    if (it != mFrontParticles.end()) mFrontParticles.erase(it);
}

void BaseActivity::ClearParticleLists() {
    mFrontParticles.clear();
    mBackParticles.clear();
}

// ---- script functions

void BaseActivity::SetClock(float x, float y) {
    ClockWidget* clock = ClockWidget::Create(TString(), kClockHandTexture, mDuration);
    if (!clock) return;
    AddHudEntity(clock);
    clock->SetPosition(TVec3(x, y, 1.0f));
    mClockWidget = clock;
}

void BaseActivity::SetVezasClothes(TLuaTable* table) {
    if (!table) return;
    Tweening::ForEachSubTable(*table, [this](TLuaTable& entry) {
        const int type = static_cast<int16_t>(Tweening::TruncateToInt(entry.GetNumber("garmentType", 0.0)));
        mGarments.Add(std::make_unique<GarmentRecord>(
            entry.GetString("textureName", TString()), type,
            static_cast<float>(entry.GetNumber("velocityFactor", 0.0)), entry.GetString("entityName", TString()),
            entry.GetBool("default", false)));
    });
}

// ---- screen aspect

void BaseActivity::LayoutForAspect() {
    const ScreenAspect& aspect = ScreenAspect::Instance();
    mViewTransform.matrix[0].x = aspect.scale;
    mViewTransform.matrix[2].x = static_cast<float>(aspect.offset);

    // The scenery layers are pictures placed by their top-left corner.
    Entity* const anchored[] = {mFloor.get(), mBackground.get(), mBackground2.get(), mOver.get()};
    for (Entity* layer : anchored) {
        layer->GetSprite()->params = mViewTransform;
        layer->GetSprite()->params.flags |= TDrawParams::kRegistration;
    }
    mMain->GetSprite()->params = mViewTransform;
    mHud->GetSprite()->params = mViewTransform;

    if (aspect.scale == 1.0f)
        mBorders.reset();
    else
        mBorders = std::make_unique<WidescreenBorders>();
}

}  // namespace QVR::Core
