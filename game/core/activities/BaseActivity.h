#pragma once
// The base of every screen of play the game object runs: the spa level, the
// minigames, the station minigames, the upgrade shop and the dress-up game.
//
// An activity owns six layer entities drawn in a fixed order inside the
// 1024 x 768 view (background, background 2, floor, main, over, HUD; the
// main layer keeps its children ordered by z), a message dispatcher for its
// entities, a countdown on the clock of the window that was the top modal
// window when it was built (so covering that window stops it), front and
// back particle lists, its garment list and a list of entities queued for
// removal. The activity manager creates, starts, exits and deletes it; the
// game object forwards frames, drawing, mouse and keys to it.
//
// Virtual operations are declared in their fixed slot order (0 to 22):
// levels, minigames and the shop override them.

#include <cstdint>
#include <memory>
#include <vector>

#include "base/TMath.h"
#include "base/TString.h"
#include "game/core/activities/LeaveQuestion.h"
#include "game/core/entities/GameClass.h"
#include "game/core/profiles/GarmentRecord.h"
#include "graphics/TDrawParams.h"

class TAnimatedTexture;
class TAssetMap;
class TClock;
class TLuaBindings;
class TLuaParticleSystem;
class TLuaTable;
class TScript;
class TSound;
class TTexture;
struct TPoint;
struct lua_State;

namespace QVR::Core {

class ClockWidget;
class Entity;
class MessageDispatcher;
class WidescreenBorders;

class BaseActivity {
public:
    static constexpr const char* kFadeTexture = "common/screens/fadebackground";
    static constexpr const char* kClothesScript = "level/vezasclothes.lua";
    static constexpr const char* kStoryWindow = "wndstoryactivity.lua";
    // The pause windows the game's code opens (under the openers' folder,
    // kWindowFolder): the spa level's, and a minigame's (also the level's
    // while its tutorial or shop runs). Window scripts name them too: the
    // game window's Menu button opens the minigame's, which reads the spa
    // level's; IsPauseWindow knows both.
    static constexpr const char* kPauseWindow = "wndpause.lua";
    static constexpr const char* kPauseMinigameWindow = "wndpauseminigame.lua";
    // Whether the script (a path under kWindowFolder) is a pause window: the
    // screen flow's "IsPauseWindow".
    static bool IsPauseWindow(const TString& script);

    static GameClassId ClassId();

    // Binds "SetClock" and "SetVezasClothes" to this activity when there is
    // a GUI script (the newest activity's bindings replace older ones).
    BaseActivity();
    BaseActivity(const BaseActivity&) = delete;
    BaseActivity& operator=(const BaseActivity&) = delete;

    // ---- virtual operations, in slot order
    virtual const char* GetClassName() const { return "BaseActivity"; }
    // True for this class's id and its bases' ids.
    virtual bool IsA(GameClassId id) const { return id == ClassId(); }
    // Deletes the queued entities, the garments and the layers with their
    // entities; the script functions stop working.
    virtual ~BaseActivity();
    // Runs the clothes, activity and sublevel scripts, sorts the main layer
    // and lays the layers out for the screen aspect.
    virtual bool Start();
    // Once per frame: removals, layer trees, particles, countdown.
    virtual void Update();
    // Stops dragging and every playing stream.
    virtual void Exit();
    // "entryStory" and "purchaseStory" of the sublevel's table (may be null).
    virtual void ReadLevelTable(TLuaTable* table, TLuaTable* subTable, int sublevel);
    // True once the activity has finished.
    virtual bool CheckEnd() = 0;
    // True when the whole game ends with it (the ending instead of the selector).
    virtual bool IsGameFinished() { return false; }
    virtual void Draw();
    // Mouse input goes to the main layer (true: handled).
    virtual bool OnMouseDown(const TPoint& point);
    virtual bool OnMouse2(const TPoint& point);
    virtual bool OnMouseUp(const TPoint& point);
    virtual bool OnMouseMove(const TPoint& point);
    // Escape pauses, Shift+Ctrl+C toggles cheats, Alt+Enter pauses unless a
    // pause menu or tutorial pop-up is open (true: handled).
    virtual bool OnKey(int character, int flags);
    // The score counter changed.
    virtual void OnScoreChanged() {}
    // Takes the entity out of the scene at the next Update and deletes it
    // later (DeleteRemovedEntities); drops its queued messages. The activity
    // owns it from now on; a second call for it does nothing.
    virtual void RemoveEntity(Entity* entity);
    // Starts the clock and the countdown from the full duration.
    virtual void RestartClock();
    // The display was switched, or the game came to the front; the layout
    // stays as it is (the display keeps the picture's shape).
    virtual void OnDisplayChanged() {}
    // Opens the pause window.
    virtual void Pause();
    virtual void DrawOverLayer();
    virtual void DrawFloorLayer();
    // RemoveEntity was called for the entity.
    virtual void OnEntityRemoved(Entity* /*entity*/) {}
    // What leaving now loses: the pause's way back to the map and the quit
    // question say it. Every activity says its own.
    virtual LeaveLoss GetLeaveLoss() const = 0;

    // ---- set-up by the activity manager
    void SetScript(const TString& name, int sublevel);
    const TString& GetScriptName() const { return mScriptName; }
    int GetSublevel() const { return mSublevel; }
    // Not owned.
    void SetAssetMap(TAssetMap* assets) { mAssetMap = assets; }
    TAssetMap* GetAssetMap() const { return mAssetMap; }

    // ---- stories
    TString GetPurchaseStory() const { return mPurchaseStory; }
    const TString& GetEntryStory() const { return mEntryStory; }
    void SetEntryStory(const TString& story) { mEntryStory = story; }
    // Opens the story window, runs the entry story in it, restarts the clock.
    void ShowEntryStory();
    bool IsStoryShown() const { return mStoryShown; }
    void SetStoryShown(bool shown) { mStoryShown = shown; }

    // ---- countdown
    // While the tutorial flag is set the countdown stands still.
    void SetTutorialActive(bool active) { mTutorialActive = active; }
    bool IsTutorialActive() const { return mTutorialActive; }
    // Seconds; the seconds left follow at the next countdown step.
    void SetDurationSeconds(unsigned seconds) { mDuration = seconds; }
    unsigned GetDurationSeconds() const { return mDuration; }
    void SetSecondsLeft(int seconds) { mSecondsLeft = seconds; }
    int GetSecondsLeft() const { return mSecondsLeft; }
    int GetLastSecondsLeft() const { return mLastSecondsLeft; }
    void SetStartTime(uint32_t time) { mStartTime = time; }
    uint32_t GetStartTime() const { return mStartTime; }
    // The countdown's clock (null without a modal window at construction).
    TClock* GetClock() const { return mClock; }
    // The clock widget "SetClock" put up, or null.
    ClockWidget* GetClockWidget() const { return mClockWidget; }

    // ---- assets (empty without an asset map or such an asset)
    std::shared_ptr<TTexture> GetTexture(const TString& name) const;
    std::shared_ptr<TAnimatedTexture> GetAnimatedTexture(const TString& name) const;
    std::shared_ptr<TSound> GetSound(const TString& name) const;

    // ---- layers and entities
    // Takes the entity from its parent into the main layer, before the first
    // child of greater z (after every child of equal z).
    void AddEntity(Entity* entity);
    // The same on the floor layer.
    void AddFloorEntity(Entity* entity);
    // Appends the entity to the HUD layer.
    void AddHudEntity(Entity* entity);
    // One bubble pass over the main layer: neighbours out of z order swap.
    void SortMainLayerStep();
    // Takes the queued entities out of their parents.
    void FlushRemovedEntities();
    // Deletes the queued entities.
    void DeleteRemovedEntities();
    bool IsQueuedForRemoval(const Entity* entity) const;

    Entity* GetBackgroundLayer() const { return mBackground.get(); }
    Entity* GetBackground2Layer() const { return mBackground2.get(); }
    Entity* GetOverLayer() const { return mOver.get(); }
    Entity* GetFloorLayer() const { return mFloor.get(); }
    Entity* GetMainLayer() const { return mMain.get(); }
    Entity* GetHudLayer() const { return mHud.get(); }

    MessageDispatcher& GetDispatcher() const { return *mDispatcher; }
    // The GUI script at construction, or null.
    TScript* GetScript() const { return mScript; }

    // ---- particles (never owned)
    // Lists the system at (x, y), or moves it when it is listed already.
    void AttachFrontParticles(TLuaParticleSystem* system, float x, float y);
    void AttachBackParticles(TLuaParticleSystem* system, float x, float y);
    void RemoveFrontParticleSystem(TLuaParticleSystem* system);
    void ClearParticleLists();
    struct ParticleEntry {
        TLuaParticleSystem* system;
        TVec3 position;
    };
    const std::vector<ParticleEntry>& GetFrontParticles() const { return mFrontParticles; }
    const std::vector<ParticleEntry>& GetBackParticles() const { return mBackParticles; }

    // ---- screen aspect
    // The layers take the aspect's horizontal scale and offset; side bands
    // while the scale is not 1.
    void LayoutForAspect();
    const TDrawParams& GetViewTransform() const { return mViewTransform; }
    WidescreenBorders* GetWidescreenBorders() const { return mBorders.get(); }

    // ---- garments
    const GarmentList& GetGarmentList() const { return mGarments; }

    // ---- script functions
    // "SetClock"(x, y): a clock widget for the duration on the HUD layer.
    void SetClock(float x, float y);
    // "SetVezasClothes"(table): one garment record per entry table.
    void SetVezasClothes(TLuaTable* table);

private:
    void BindScriptFunctions(lua_State* L);
    // Inserts by z into the layer.
    static void InsertByZ(Entity* layer, Entity* entity);
    static void SortLayer(Entity* layer);
    static void Attach(std::vector<ParticleEntry>& list, TLuaParticleSystem* system, float x, float y);
    void DrawParticles(const std::vector<ParticleEntry>& list);
    void RunScriptIfPresent(const TString& file);

    TString mFadeTextureName = kFadeTexture;
    std::vector<Entity*> mRemovalList;
    std::vector<ParticleEntry> mFrontParticles;
    std::vector<ParticleEntry> mBackParticles;
    TScript* mScript = nullptr;
    std::unique_ptr<MessageDispatcher> mDispatcher;
    TString mEntryStory;
    TString mPurchaseStory;
    bool mStoryShown = false;
    TClock* mClock = nullptr;
    ClockWidget* mClockWidget = nullptr;  // owned by the HUD layer
    uint32_t mStartTime = 0;
    int32_t mSecondsLeft = 1;
    int32_t mLastSecondsLeft = 0;
    uint32_t mDuration = 0;
    std::unique_ptr<Entity> mBackground;
    std::unique_ptr<Entity> mBackground2;
    std::unique_ptr<Entity> mOver;
    std::unique_ptr<Entity> mFloor;
    std::unique_ptr<Entity> mMain;
    std::unique_ptr<Entity> mHud;
    TDrawParams mViewTransform;
    std::unique_ptr<WidescreenBorders> mBorders;
    TString mScriptName;
    int mSublevel = 1;
    TAssetMap* mAssetMap = nullptr;
    bool mTutorialActive = false;
    GarmentList mGarments;
    // Last, so the script functions stop working before anything else goes.
    std::unique_ptr<TLuaBindings> mBindings;
};

}  // namespace QVR::Core
