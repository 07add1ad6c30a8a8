// The activity base: start scripts, z-ordered layers, the countdown,
// drawing, keys, the screen aspect, deferred removal, particles, stories,
// assets and its script functions.

#include "game/core/activities/BaseActivity.h"

#include <memory>
#include <string>
#include <vector>

#include "ActivityTestSupport.h"
#include "base/TEvent.h"
#include "fs/TAsset.h"
#include "game/core/display/WidescreenBorders.h"
#include "game/core/entities/Entity.h"
#include "game/core/entities/MessageDispatcher.h"
#include "game/core/object/CheatMode.h"
#include "graphics/TLuaParticleSystem.h"
#include "graphics/TRenderer.h"
#include "graphics/TSprite.h"
#include "support/GameTestSupport.h"
#include "support/NullScreen.h"
#include "support/RecordingTexture.h"

using namespace QVR::Core;
using activitytest::ActivityTest;
using activitytest::FakeClock;
using activitytest::Log;
using activitytest::TestActivity;

namespace {

// An entity of a chosen z that logs its deletion and its own left press.
class ZEntity : public Entity {
public:
    // z is set here, before the entity joins a layer, because AddEntity picks the place from the z
    // it finds at that moment. A given log has to outlive the entity, whose destructor writes to
    // it.
    ZEntity(std::string tag, int z, Log* log = nullptr)
        : Entity(TSprite::Create(0)), tag(std::move(tag)), mLog(log) {
        SetZ(z);
    }
    ~ZEntity() override {
        if (mLog) mLog->push_back(tag + ":deleted");
    }
    // Takes every press whatever the point, so the log shows which layer was asked.
    bool OnMouseDownOwn(const TPoint&) override {
        if (mLog) mLog->push_back(tag + ":down");
        return true;
    }
    std::string tag;

private:
    Log* mLog;
};

// Lists the tags in child order, for instance "b,a,c"; a child that is no ZEntity shows as "?".
std::string Order(const Entity* layer) {
    std::string out;
    for (unsigned i = 0; i < layer->GetChildCount(); ++i) {
        auto* e = dynamic_cast<ZEntity*>(layer->GetChild(i));
        if (i) out += ',';
        out += e ? e->tag : "?";
    }
    return out;
}

class BaseActivityTest : public ActivityTest {};

// ---- start and layers

TEST_F(BaseActivityTest, StartRunsClothesActivityAndSublevelScriptsInOrderThenSorts) {
    // This script creates gRan and the others append to it, so running it later than any of them
    // would make table.insert fail on nil.
    PutFile("level/vezasclothes.lua", "gRan = { 'clothes' }");
    PutFile("level3.lua", "table.insert(gRan, 'level3')");
    PutFile("level31.lua", "table.insert(gRan, 'level31')");
    // Must not run: with sublevel 0 the script name gets a 1 appended, which gives level31.
    PutFile("level32.lua", "table.insert(gRan, 'level32')");
    TestActivity activity;
    activity.SetScript("level3", 0);
    // Unsorted in the main layer: the exchange sort is not stable, so of the
    // two z 5 entities the later one ends up first.
    Entity* main = activity.GetMainLayer();
    // AddChild appends without looking at z, unlike AddEntity, so the layer is out of order until
    // Start sorts it.
    main->AddChild(new ZEntity("a5", 5));
    main->AddChild(new ZEntity("b3", 3));
    main->AddChild(new ZEntity("c5", 5));
    main->AddChild(new ZEntity("d1", 1));
    EXPECT_TRUE(activity.Start());
    EXPECT_EQ(GuiList("gRan"), "clothes,level3,level31");
    // Exchanges can carry an entity past others of its z: swapping a5 with d1, for instance, puts
    // a5 behind c5, and two equal z values are not swapped back.
    EXPECT_EQ(Order(main), "d1,b3,c5,a5");
}

TEST_F(BaseActivityTest, EntitiesGoAfterEveryChildOfEqualZ) {
    TestActivity activity;
    struct Step {
        const char* tag;
        int z;
        const char* order;
    };
    // Each row gives the order after its insertion. d with z 3 lands between b (1) and a (5), and
    // f with z 5 goes behind both a and c.
    const Step steps[] = {{"a", 5, "a"},         {"b", 1, "b,a"},         {"c", 5, "b,a,c"},
                          {"d", 3, "b,d,a,c"},   {"e", 0, "e,b,d,a,c"},   {"f", 5, "e,b,d,a,c,f"}};
    for (const Step& s : steps) {
        // Each layer gets an entity of its own, since adding one to a second layer would take it
        // out of the first.
        activity.AddEntity(new ZEntity(s.tag, s.z));
        EXPECT_EQ(Order(activity.GetMainLayer()), s.order) << s.tag;
        activity.AddFloorEntity(new ZEntity(s.tag, s.z));
        EXPECT_EQ(Order(activity.GetFloorLayer()), s.order) << s.tag;
    }
    // An entity is taken from its parent: from the HUD, and from its own
    // place in the main layer when its z changed.
    auto* hud = new ZEntity("h", 2);
    activity.AddHudEntity(hud);
    EXPECT_EQ(Order(activity.GetHudLayer()), "h");
    activity.AddEntity(hud);
    EXPECT_EQ(activity.GetHudLayer()->GetChildCount(), 0u);
    // z 2 puts h between b (1) and d (3).
    EXPECT_EQ(Order(activity.GetMainLayer()), "e,b,h,d,a,c,f");
    // SetZ alone does not move the entity within its layer; adding it again takes it out and finds
    // the new place, here the end.
    hud->SetZ(9);
    activity.AddEntity(hud);
    EXPECT_EQ(Order(activity.GetMainLayer()), "e,b,d,a,c,f,h");
    // Null is accepted and ignored.
    activity.AddEntity(nullptr);
}

TEST_F(BaseActivityTest, SortStepIsOneBubblePass) {
    TestActivity activity;
    Entity* main = activity.GetMainLayer();
    int z[] = {3, 1, 2, 0};
    const char* tags[] = {"w", "x", "y", "z"};
    for (int i = 0; i < 4; ++i) main->AddChild(new ZEntity(tags[i], z[i]));
    // Traced from z 3,1,2,0: the first pass carries the 3 to the end (1,2,0,3), the second swaps 2
    // and 0 (1,0,2,3), the third swaps 1 and 0 (0,1,2,3), and the fourth finds nothing to do. An
    // entity far from its place needs several calls to get there.
    const char* passes[] = {"x,y,z,w", "x,z,y,w", "z,x,y,w", "z,x,y,w"};
    for (const char* expected : passes) {
        activity.SortMainLayerStep();
        EXPECT_EQ(Order(main), expected);
    }
}

// ---- countdown

class CountdownTest : public BaseActivityTest {
protected:
    // The activity member is built before this body runs, so the time jumps to 1000 after it
    // exists. Tests call RestartClock to count from the current time.
    CountdownTest() { timer.Set(1000); }
    // One Update for the whole step, however long, so a countdown that lost time on long frames
    // would show here.
    void Advance(unsigned ms) {
        timer.Advance(ms);
        activity.Update();
    }
    TestActivity activity;
};

TEST_F(CountdownTest, CountsDownWholeSecondsOnTheTopModalClock) {
    ASSERT_EQ(activity.GetClock(), &screen->GetClock());
    EXPECT_EQ(activity.GetSecondsLeft(), 1);
    activity.SetDurationSeconds(10);
    activity.RestartClock();
    EXPECT_EQ(activity.GetSecondsLeft(), 10);
    // The value is the duration less the whole seconds passed. The elapsed times add up to 999,
    // 1000, 3500, 9999, 10000 and 15000 ms, which from 10 leaves 10, 9, 7, 1, 0 and -5. Nothing
    // stops the count at zero.
    const struct {
        unsigned advance;
        int left;
    } steps[] = {{999, 10}, {1, 9}, {2500, 7}, {6499, 1}, {1, 0}, {5000, -5}};
    for (const auto& s : steps) {
        Advance(s.advance);
        EXPECT_EQ(activity.GetSecondsLeft(), s.left);
        EXPECT_EQ(activity.GetLastSecondsLeft(), s.left);
    }
    // Covering the window pauses its clock, and the countdown with it.
    screen->GetClock().Pause();
    Advance(3000);
    EXPECT_EQ(activity.GetSecondsLeft(), -5);
}

TEST_F(CountdownTest, DurationZeroGoesNegativeWithoutWidgetAndHoldsZeroWithOne) {
    // No duration is set in this test, so the count starts at 0 and two seconds later stands at
    // -2.
    activity.RestartClock();
    activity.Update();
    EXPECT_EQ(activity.GetSecondsLeft(), 0);
    Advance(2000);
    EXPECT_EQ(activity.GetSecondsLeft(), -2);

    // Built after the fixture's activity, so the script function SetClock now belongs to this one
    // and the widget goes here.
    TestActivity withClock;
    ClockWidget::SetCreator(&FakeClock::Create);
    Gui("SetClock(900, 20)");
    FakeClock* clock = FakeClock::Last();
    ASSERT_NE(clock, nullptr);
    EXPECT_EQ(withClock.GetClockWidget(), clock);
    withClock.RestartClock();
    // Without the widget these frames would read -1, -3 and -4 after 1500, 3000 and 4500 ms. With
    // it the count is held at 0, and Stop is called again on each frame, so a widget has to bear
    // repeated stops.
    for (int frame = 0; frame < 3; ++frame) {
        timer.Advance(1500);
        withClock.Update();
        EXPECT_EQ(withClock.GetSecondsLeft(), 0);
        EXPECT_EQ(clock->stops, frame + 1);
    }
}

TEST_F(CountdownTest, TutorialFreezesTheCountdownAndRestartGivesTheFullDuration) {
    activity.SetDurationSeconds(30);
    activity.RestartClock();
    Advance(4000);
    EXPECT_EQ(activity.GetSecondsLeft(), 26);
    activity.SetTutorialActive(true);
    // The 20 seconds would take the count from 26 to 6 if the tutorial did not hold it.
    Advance(20000);
    EXPECT_EQ(activity.GetSecondsLeft(), 26);
    activity.SetTutorialActive(false);
    // The restart drops the four seconds used before the tutorial, so the full 30 are available
    // again.
    activity.RestartClock();
    EXPECT_EQ(activity.GetSecondsLeft(), 30);
    Advance(1000);
    EXPECT_EQ(activity.GetSecondsLeft(), 29);
}

TEST_F(CountdownTest, SetClockPutsTheWidgetOnTheHudForTheDuration) {
    // Nothing is put up while no clock class registered.
    activity.SetDurationSeconds(75);
    Gui("SetClock(10, 20)");
    EXPECT_EQ(activity.GetClockWidget(), nullptr);
    EXPECT_EQ(activity.GetHudLayer()->GetChildCount(), 0u);

    // The creator is looked up when the script calls SetClock, so registering it now is enough for
    // the second call. The fixture puts the earlier creator back at the end.
    ClockWidget::SetCreator(&FakeClock::Create);
    Gui("SetClock(10, 20)");
    FakeClock* clock = FakeClock::Last();
    ASSERT_NE(clock, nullptr);
    EXPECT_EQ(activity.GetHudLayer()->GetChild(0), clock);
    // The widget gets the duration that is set at the time of the call, so SetDurationSeconds has
    // to come before SetClock.
    EXPECT_EQ(clock->duration, 75u);
    EXPECT_EQ(clock->face, "");
    // The script passed just a position; the face stays empty and the hand falls back to this
    // picture.
    EXPECT_EQ(clock->hand, "common/gui/reloj");
    EXPECT_EQ(clock->GetPosition().x, 10.0f);
    EXPECT_EQ(clock->GetPosition().y, 20.0f);
}

// ---- drawing

// A picture that records its name and the renderer's clip rectangle.
class ClipTexture : public TTexture {
public:
    struct Drawn {
        std::string name;
        TRect clip;
        TDrawParams params;
    };
    ClipTexture(std::vector<Drawn>* log, std::string name) : mLog(log), mName(std::move(name)) {}
    // Nothing is drawn. The clip rectangle has to be read here, during the call, because the
    // activity changes it between layers.
    void Draw(const TDrawParams& params) override {
        mLog->push_back({mName, TRenderer::GetInstance()->GetClipRect(), params});
    }
    unsigned GetWidth() const override { return 10; }
    unsigned GetHeight() const override { return 10; }

private:
    std::vector<Drawn>* mLog;
    std::string mName;
};

class DrawTest : public BaseActivityTest {
protected:
    // ClipTexture asks the renderer for its clip rectangle, so the screen is opened before a test
    // draws and closed before the base fixture takes down the windows.
    DrawTest() { OpenNullScreen(1024, 768, &device); }
    ~DrawTest() override { CloseNullScreen(); }

    // The picture keeps a pointer to draws, so it must not be drawn after the fixture is gone.
    std::shared_ptr<TSprite> Picture(const char* name) {
        return TSprite::Create(0, std::make_shared<ClipTexture>(&draws, name));
    }
    // Appends without sorting, so within a layer the pictures draw in the order the test put them.
    // The layer owns the entity.
    Entity* Put(Entity* layer, const char* name) {
        auto* e = new Entity(Picture(name));
        layer->AddChild(e);
        return e;
    }
    std::string Names() const {
        std::string out;
        for (const auto& d : draws) out += (out.empty() ? "" : ",") + d.name;
        return out;
    }

    TNullDisplayDevice* device = nullptr;
    std::vector<ClipTexture::Drawn> draws;
};

TEST_F(DrawTest, LayersDrawInOrderInsideTheirClipAreasWithTheDraggedEntityLast) {
    const struct {
        float scale;
        int offset;
        // The narrowed case is 1024 * 0.75 = 768 wide and starts at 128, so it ends at 896.
        TRect mainClip;
    } cases[] = {{1.0f, 0, TRect(0, 0, 1024, 1024)}, {0.75f, 128, TRect(128, 0, 896, 1024)}};
    for (const auto& c : cases) {
        ScreenAspect::Instance().scale = c.scale;
        ScreenAspect::Instance().offset = c.offset;
        draws.clear();
        TestActivity activity;
        // The layers are filled in a different order from the one they draw in, so the expected
        // sequence can come from the activity alone.
        Put(activity.GetHudLayer(), "hud");
        Put(activity.GetOverLayer(), "over");
        Put(activity.GetMainLayer(), "main1");
        // Placed between main1 and main2 in the layer, so that drawing it after main2 shows that
        // it was lifted out of its place.
        auto* dragged = new DraggableEntity(Picture("dragged"));
        dragged->SetPosition(TVec3(100, 50, 1));
        activity.GetMainLayer()->AddChild(dragged);
        Entity* main2 = Put(activity.GetMainLayer(), "main2");
        main2->SetPosition(TVec3(100, 50, 1));
        Put(activity.GetFloorLayer(), "floor");
        Put(activity.GetBackground2Layer(), "bg2");
        Put(activity.GetBackgroundLayer(), "bg");
        // The aspect set above reaches the layers' matrices here; without this call the scaled
        // case would still draw unscaled.
        activity.LayoutForAspect();
        dragged->BeginDrag(TPoint{100, 50});

        activity.Draw();
        EXPECT_EQ(Names(), "bg,bg2,floor,main1,main2,dragged,over,hud");
        for (const auto& d : draws) {
            // The backgrounds and the floor may fill the whole screen, while the main, over and
            // HUD layers are clipped to the centred area. The dragged entity shares the clip of
            // the main layer.
            const bool view = d.name == "bg" || d.name == "bg2" || d.name == "floor";
            const TRect expected = view ? TRect(0, 0, 1024, 768) : c.mainClip;
            EXPECT_EQ(d.clip.left, expected.left) << d.name;
            EXPECT_EQ(d.clip.right, expected.right) << d.name;
            EXPECT_EQ(d.clip.bottom, expected.bottom) << d.name;
        }
        // Drawn on top with its parent's world transform: where it would
        // have been drawn in the layer.
        ASSERT_EQ(draws.size(), 8u);
        EXPECT_FLOAT_EQ(draws[5].params.matrix[2].x, draws[4].params.matrix[2].x);
        // Index 4 is main2 and 5 the dragged entity, both placed at x 100. The scaled case gives
        // 100 * 0.75 + 128 = 203.
        EXPECT_FLOAT_EQ(draws[5].params.matrix[2].x, 100 * c.scale + c.offset);
        // It was drawn once and not in its layer's turn; whatever keeps it out there must not last
        // beyond the draw.
        EXPECT_TRUE(dragged->IsSpriteVisible());
        // The dragged entity is remembered outside the activity, which deletes it at the end of
        // this pass, so the drag has to end first.
        DraggableEntity::ClearDragged();
    }
}

// ---- keys and pause

TEST_F(BaseActivityTest, KeysPauseAndToggleCheatsAsTheTableSays) {
    // Shared by the whole program, so its availability is saved here and put back after the table.
    CheatMode& cheats = CheatMode::Instance();
    const bool wasAvailable = cheats.IsAvailable();
    cheats.SetAvailable(true);
    struct Case {
        const char* what;
        int character, flags;
        const char* openWindow;  // null: none
        bool handled, pauses, toggles;
    };
    const int shiftCtrl = kEventShift | kEventCtrl;
    // Escape pauses even over an open pause menu, while alt+enter is taken as handled but opens
    // nothing over the pause menu or the tutorial pop-up. The cheat key needs both modifiers and
    // the capital C.
    const Case cases[] = {
        {"escape", 27, 0, nullptr, true, true, false},
        {"escape over a pause menu", 27, 0, "pausemenu", true, true, false},
        {"shift+ctrl+C", 'C', shiftCtrl, nullptr, true, false, true},
        {"shift+C", 'C', kEventShift, nullptr, false, false, false},
        {"shift+ctrl+c", 'c', shiftCtrl, nullptr, false, false, false},
        {"alt+enter", 13, kEventAlt, nullptr, true, true, false},
        {"alt+enter, pause menu open", 13, kEventAlt, "pausemenu", true, false, false},
        {"alt+enter, tutorial pop-up open", 13, kEventAlt, "WndTutorialPopUp", true, false, false},
        {"alt+enter, other window open", 13, kEventAlt, "wndoptions", true, true, false},
        {"enter", 13, 0, nullptr, false, false, false},
        {"a letter", 'A', kEventAlt, nullptr, false, false, false},
    };
    TestActivity activity;
    for (const Case& c : cases) {
        TWindow* open = nullptr;
        if (c.openWindow) {
            open = new TWindow();
            open->SetName(c.openWindow);
            screen->AddChild(open, false);
        }
        // The toggle flips a state that lasts across cases, so each case compares with the value
        // just before its key.
        const bool cheatsBefore = cheats.IsActive();
        EXPECT_EQ(activity.OnKey(c.character, c.flags), c.handled) << c.what;
        // Opened empties the list as it reads, so each case sees its own windows only.
        EXPECT_EQ(Opened(), c.pauses ? std::vector<std::string>{"DoModal scripts/windows/wndpause.lua"}
                                     : std::vector<std::string>{})
            << c.what;
        EXPECT_EQ(cheats.IsActive() != cheatsBefore, c.toggles) << c.what;
        if (open) {
            // Taken out and deleted before the next case, which would otherwise still find a
            // window of this name.
            screen->RemoveChild(open);
            delete open;
        }
    }
    if (cheats.IsActive()) cheats.Toggle();
    cheats.SetAvailable(wasAvailable);
}

TEST_F(BaseActivityTest, PauseOpensTheMinigamePauseWhileTheGameRunsAnActivity) {
    TestActivity activity;
    gametest::GameScope game;
    activity.Pause();
    // The choice of window depends on what the game runs and not on the activity being paused: the
    // same object opens wndpause before this push and wndpauseminigame after it.
    game.Push<gametest::RecordingActivity>();
    activity.Pause();
    EXPECT_EQ(Opened(), (std::vector<std::string>{"DoModal scripts/windows/wndpause.lua",
                                                  "DoModal scripts/windows/wndpauseminigame.lua"}));
}

TEST_F(BaseActivityTest, MouseGoesToTheMainLayer) {
    Log log;
    TestActivity activity;
    activity.AddEntity(new ZEntity("m", 0, &log));
    activity.AddHudEntity(new ZEntity("h", 0, &log));
    EXPECT_TRUE(activity.OnMouseDown(TPoint{1, 1}));
    // Both entities would take any press, so the missing "h:down" shows that the HUD was not
    // asked.
    EXPECT_EQ(log, Log{"m:down"});
}

// ---- screen aspect

TEST_F(BaseActivityTest, LayoutFollowsTheAspectAndBack) {
    TestActivity activity;
    Entity* const layers[] = {activity.GetFloorLayer(), activity.GetBackgroundLayer(), activity.GetBackground2Layer(),
                              activity.GetOverLayer(),  activity.GetMainLayer(),       activity.GetHudLayer()};
    // The way back to full width is part of the test: the borders made in the first step have to
    // be gone after the second.
    const struct {
        float scale;
        int offset;
        bool borders;
    } steps[] = {{0.75f, 128, true}, {1.0f, 0, false}};
    for (const auto& s : steps) {
        ScreenAspect::Instance().scale = s.scale;
        ScreenAspect::Instance().offset = s.offset;
        // A display switch lays nothing out anew.
        const float before = activity.GetViewTransform().matrix[0].x;
        activity.OnDisplayChanged();
        EXPECT_EQ(activity.GetViewTransform().matrix[0].x, before);
        // Shows that the old layout really differs from the new aspect; otherwise the unchanged
        // matrix above would prove nothing.
        EXPECT_NE(before, s.scale);
        activity.LayoutForAspect();
        EXPECT_EQ(activity.GetWidescreenBorders() != nullptr, s.borders);
        for (int i = 0; i < 6; ++i) {
            // Only the horizontal axis is scaled and shifted; the vertical scale stays 1. The
            // registration flag is set on the first four layers of the list and not on the main
            // and HUD layers, so the order of the array matters.
            const TDrawParams& p = layers[i]->GetSprite()->params;
            EXPECT_FLOAT_EQ(p.matrix[0].x, s.scale) << i;
            EXPECT_FLOAT_EQ(p.matrix[1].y, 1.0f) << i;
            EXPECT_FLOAT_EQ(p.matrix[2].x, static_cast<float>(s.offset)) << i;
            EXPECT_FLOAT_EQ(p.matrix[2].y, 0.0f) << i;
            EXPECT_EQ((p.flags & TDrawParams::kRegistration) != 0, i < 4) << i;
        }
    }
}

// ---- removal

TEST_F(BaseActivityTest, RemovedHudAndNestedEntitiesLeaveTheirParentsAndAreDeletedOnce) {
    // Declared outside the scope so that it outlives the activity, whose destructor still causes
    // log lines.
    Log log;
    {
        TestActivity activity;
        auto* hud = new ZEntity("hud", 0, &log);
        activity.AddHudEntity(hud);
        auto* parent = new ZEntity("parent", 0, &log);
        auto* child = new ZEntity("child", 0, &log);
        parent->AddChild(child);
        activity.AddEntity(parent);
        auto* floor = new ZEntity("floor", 0, &log);
        activity.AddFloorEntity(floor);

        // The first two messages have hud at one end and go with it. The third does not involve
        // it, which leaves a queue of one.
        activity.GetDispatcher().Send(500, nullptr, hud, 1);
        activity.GetDispatcher().Send(500, hud, floor, 2);
        activity.GetDispatcher().Send(500, nullptr, floor, 3);
        activity.RemoveEntity(hud);
        // An entity already queued is not queued again, and OnEntityRemoved is not called a second
        // time.
        activity.RemoveEntity(hud);  // a second time: nothing
        EXPECT_EQ(activity.removals, 1);
        // Messages to and from it are gone at once.
        EXPECT_EQ(activity.GetDispatcher().GetQueuedCount(), 1u);

        // Update takes the entity out of its layer but leaves it alive; the deletion waits for
        // DeleteRemovedEntities.
        activity.Update();
        EXPECT_EQ(activity.GetHudLayer()->GetChildCount(), 0u);
        EXPECT_TRUE(log.empty());  // alive until deleted
        activity.DeleteRemovedEntities();
        EXPECT_EQ(log, Log{"hud:deleted"});
        EXPECT_FALSE(activity.IsQueuedForRemoval(hud));

        // Child and parent both queued, deleted without an Update between:
        // each is deleted by itself, once.
        log.clear();
        // The child still hangs on its parent, which would delete it too if it were not detached
        // first. A second log line for the child would show that.
        activity.RemoveEntity(child);
        activity.RemoveEntity(parent);
        activity.DeleteRemovedEntities();
        EXPECT_EQ(log, (Log{"child:deleted", "parent:deleted"}));
        EXPECT_EQ(activity.GetMainLayer()->GetChildCount(), 0u);

        // Queued and never flushed: the activity's end deletes it once.
        log.clear();
        // The entity is now both a child of the floor layer and in the removal queue, and the
        // destructor has to delete it through just one of them.
        activity.RemoveEntity(floor);
        activity.RemoveEntity(nullptr);
    }
    EXPECT_EQ(log, Log{"floor:deleted"});
}

TEST_F(BaseActivityTest, ExitStopsTheDrag) {
    TestActivity activity;
    auto* piece = new DraggableEntity(TSprite::Create(0));
    activity.AddEntity(piece);
    piece->BeginDrag(TPoint{0, 0});
    ASSERT_EQ(DraggableEntity::GetDragged(), piece);
    // The dragged entity is kept outside the activity, so leaving it set would keep a pointer to a
    // piece the activity deletes.
    activity.Exit();
    EXPECT_EQ(DraggableEntity::GetDragged(), nullptr);
}

// ---- particles

class CountingParticles : public TLuaParticleSystem {
public:
    CountingParticles(Log* log, std::string tag) : mLog(log), mTag(std::move(tag)) {}
    // Records the step instead of moving particles, so the log gives both the order and the time
    // passed.
    void Update(int32_t ms) override { mLog->push_back(mTag + ":" + std::to_string(ms)); }

private:
    Log* mLog;
    std::string mTag;
};

TEST_F(BaseActivityTest, ParticleListsMoveListedSystemsAndStepLiveOnes) {
    Log log;
    // These live on the stack: the lists refer to systems without owning them. Declared before the
    // activity, they also outlive it.
    CountingParticles front(&log, "front"), back(&log, "back"), done(&log, "done");
    done.SetDone();
    TestActivity activity;
    activity.AttachBackParticles(&back, 1, 2);
    activity.AttachFrontParticles(&front, 3, 4);
    activity.AttachFrontParticles(&done, 0, 0);
    activity.AttachFrontParticles(&front, 5, 6);  // listed: only moves
    // Four attach calls, one of them to the back list, leave two front entries: the second call
    // for front replaced its position 3,4 with 5,6.
    ASSERT_EQ(activity.GetFrontParticles().size(), 2u);
    EXPECT_EQ(activity.GetFrontParticles()[0].position.x, 5.0f);
    EXPECT_EQ(activity.GetFrontParticles()[0].position.y, 6.0f);
    EXPECT_EQ(activity.GetFrontParticles()[0].position.z, 1.0f);

    activity.Update();
    // Front systems step before back ones although the back one was attached first, and the
    // finished one is left out. The timer has not moved, so the 16 ms are not measured from it.
    EXPECT_EQ(log, (Log{"front:16", "back:16"}));
    activity.RemoveFrontParticleSystem(&front);
    // Removing a system that is no longer listed does nothing. The entry left is the finished one,
    // which being done did not take off the list.
    activity.RemoveFrontParticleSystem(&front);
    EXPECT_EQ(activity.GetFrontParticles().size(), 1u);
    activity.ClearParticleLists();
    EXPECT_TRUE(activity.GetFrontParticles().empty());
    EXPECT_TRUE(activity.GetBackParticles().empty());
}

// ---- stories, tables, assets

TEST_F(BaseActivityTest, LevelTableGivesTheStoriesAndTheEntryStoryRunsInTheStoryWindow) {
    PutFile("stories/entry.lua", "gStoryRan = true");
    TestActivity activity;
    std::unique_ptr<TLuaTable> sub(Table("{ entryStory = 'stories/entry.lua', purchaseStory = 'buy.lua' }"));
    // Both tables may be null; the stories then stay empty. They are read from the sub table, the
    // second argument.
    activity.ReadLevelTable(nullptr, nullptr, 0);
    EXPECT_TRUE(activity.GetEntryStory().IsEmpty());
    activity.ReadLevelTable(nullptr, sub.get(), 0);
    EXPECT_STREQ(activity.GetEntryStory().CStr(), "stories/entry.lua");
    EXPECT_STREQ(activity.GetPurchaseStory().CStr(), "buy.lua");

    timer.Set(5000);
    activity.SetDurationSeconds(40);
    EXPECT_FALSE(activity.IsStoryShown());
    // Runs the story script in the GUI's Lua state, which is why its global is looked up in G, and
    // asks for the story window.
    activity.ShowEntryStory();
    EXPECT_TRUE(activity.IsStoryShown());
    EXPECT_EQ(Opened(), std::vector<std::string>{"DoModal scripts/windows/wndstoryactivity.lua"});
    lua_pushliteral(G, "gStoryRan");
    lua_rawget(G, LUA_GLOBALSINDEX);
    EXPECT_TRUE(lua_toboolean(G, -1));
    // Balances the lookup above; a value left behind would stay on the GUI script's stack.
    lua_pop(G, 1);
    EXPECT_EQ(activity.GetSecondsLeft(), 40);
    // DoModal merely notes the file in these tests, so no window covers the screen and its clock
    // keeps running.
    EXPECT_FALSE(screen->GetClock().IsPaused());
}

TEST_F(BaseActivityTest, AssetsComeFromTheAssetMapOrNothing) {
    TestActivity activity;
    // Without an asset map each lookup answers null, so callers have to be ready for that.
    EXPECT_EQ(activity.GetTexture("pic"), nullptr);
    EXPECT_EQ(activity.GetAnimatedTexture("pic"), nullptr);
    EXPECT_EQ(activity.GetSound("pic"), nullptr);
    std::vector<RecordedDraw> unused;
    std::shared_ptr<TTexture> picture = RecordingTexture::Make(&unused, "pic");
    TAssetMap assets;
    assets.AddAsset("pic", picture, true);
    activity.SetAssetMap(&assets);
    EXPECT_EQ(activity.GetTexture("pic"), picture);
    EXPECT_EQ(activity.GetTexture("other"), nullptr);
    // The name exists but belongs to a texture; a lookup of another kind does not find it.
    EXPECT_EQ(activity.GetSound("pic"), nullptr);
}

// ---- garments and script functions

TEST_F(BaseActivityTest, ClothesBuildGarmentRecordsInTableOrder) {
    TestActivity activity;
    // The function acts on the activity built just above, so the activity must exist before the
    // script runs. The string entry is skipped without leaving a gap, which gives four records
    // from five entries.
    Gui(R"(SetVezasClothes{
        { textureName = "robe_white", garmentType = 0, default = true, velocityFactor = 1.5, entityName = "robe" },
        "not an entry",
        { textureName = "robe_blue", garmentType = 0, default = true },
        { textureName = "gloves", garmentType = 4.9, entityName = "stoneMassage" },
        { garmentType = 65538 },
    })");
    const GarmentList& garments = activity.GetGarmentList();
    ASSERT_EQ(garments.GetCount(), 4);
    const GarmentRecord* robe = garments.At(0);
    ASSERT_NE(robe, nullptr);
    EXPECT_STREQ(robe->GetTextureName().CStr(), "robe_white");
    EXPECT_EQ(robe->GetType(), kGarmentRobe);
    EXPECT_TRUE(robe->IsDefault());
    EXPECT_FLOAT_EQ(robe->GetVelocityFactor(), 1.5f);
    EXPECT_STREQ(robe->GetEntityName().CStr(), "robe");
    const GarmentRecord* gloves = garments.At(2);
    // 4.9 is cut to 4, the gloves' number.
    EXPECT_EQ(gloves->GetType(), kGarmentGloves);
    EXPECT_FALSE(gloves->IsDefault());
    EXPECT_EQ(gloves->GetVelocityFactor(), 0.0f);
    // Defaults of the last entry; the type kept to 16 bits.
    EXPECT_TRUE(garments.At(3)->GetTextureName().IsEmpty());
    // 65538 is 65536 + 2, so keeping the low 16 bits leaves 2.
    EXPECT_EQ(garments.At(3)->GetType(), 2);
    EXPECT_EQ(garments.At(4), nullptr);
    EXPECT_EQ(garments.At(-1), nullptr);
    // Of two defaults of one type the first is found.
    EXPECT_EQ(garments.FindDefault(kGarmentRobe), robe);
    // There are gloves in the list, but not marked as default, and the search does not fall back
    // to them.
    EXPECT_EQ(garments.FindDefault(kGarmentGloves), nullptr);
    EXPECT_EQ(garments.FindDefault(kGarmentShoes), nullptr);
    // Not a table: nothing.
    Gui("SetVezasClothes(5) SetVezasClothes()");
    // The calls succeed without a table, adding nothing and also keeping the records from before.
    EXPECT_EQ(garments.GetCount(), 4);
}

TEST_F(BaseActivityTest, TheNewestActivityOwnsTheFunctionsAndAGoneOneRaisesAnError) {
    // Made first and kept beyond the inner scope, to see whether the functions ever come back to
    // it.
    auto older = std::make_unique<TestActivity>();
    {
        TestActivity newer;
        Gui("SetVezasClothes{ { textureName = 'x' } }");
        EXPECT_EQ(newer.GetGarmentList().GetCount(), 1);
        EXPECT_EQ(older->GetGarmentList().GetCount(), 0);
    }
    // The functions do not return to the older activity when the newer one is gone. They fail,
    // hence GuiStatus, since Gui demands success.
    EXPECT_NE(GuiStatus("SetVezasClothes{ { textureName = 'x' } }"), 0);
    EXPECT_NE(GuiStatus("SetClock(1, 2)"), 0);
    EXPECT_EQ(older->GetGarmentList().GetCount(), 0);
}

TEST(BaseActivityWithoutWindowsTest, HasNoClockNoFunctionsAndStillLaysOut) {
    ASSERT_EQ(GetWindowManager(), nullptr);
    // No fixture resets the shared aspect here, and the scale of 1 expected below depends on it.
    ScreenAspect::Instance() = ScreenAspect();
    TestActivity activity;
    EXPECT_EQ(activity.GetClock(), nullptr);
    EXPECT_EQ(activity.GetScript(), nullptr);
    // With no script object there is nothing to run the start scripts with, and Start still
    // reports success and lays out the layers.
    EXPECT_TRUE(activity.Start());
    EXPECT_EQ(activity.GetMainLayer()->GetSprite()->params.matrix[0].x, 1.0f);
    activity.Update();
    EXPECT_EQ(activity.GetSecondsLeft(), 1);  // no clock: no countdown
    // Neither call has a window or script to work with; returning without a crash is what is
    // tested.
    activity.ShowEntryStory();
    activity.Pause();
}

}  // namespace
