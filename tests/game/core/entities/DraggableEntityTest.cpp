/*
 * Checks that a dragged entity keeps its distance to the pointer, that begin and drop
 * notifications come in the right order, and that frame times follow the clock of the top modal
 * level. Most drag tests press, move and release at a parent entity, which passes the event down
 * its tree, and then read a log the pieces write to. One static pointer names the dragged entity,
 * so starting a drag ends the one before it. Positions are read after an update or inside the drop
 * notification. The frame time tests advance a test timer by hand, so no real time passes.
 */
#include "game/core/entities/DraggableEntity.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "graphics/TSprite.h"
#include "support/RecordingTexture.h"
#include "support/WindowTestSupport.h"

using QVR::Core::DraggableEntity;
using QVR::Core::Entity;
using QVR::Core::MovableEntity;

namespace {

using Names = std::vector<std::string>;

// Gives texts such as "begin(3,0)", which the expected logs spell out literally.
std::string At(const char* what, const TPoint& p) {
    return std::string(what) + "(" + std::to_string(p.x) + "," + std::to_string(p.y) + ")";
}

// A 64 x 64 draggable that logs its drag notifications and hit tests.
class Piece : public DraggableEntity {
public:
    // The base is built first, so the name is still whole when the texture takes it and is moved
    // into the tag afterwards. The log is only pointed to and must outlive the piece.
    Piece(Names* log, std::string name)
        : DraggableEntity(TSprite::Create(0, RecordingTexture::Make(&mDraws, name, 64, 64))),
          mLog(log),
          mTag(std::move(name)) {}
    void OnDragBegin(const TPoint& p) override { mLog->push_back(mTag + ":" + At("begin", p)); }
    // Logs before running the hook, so a drag the hook starts appears after the drop that caused
    // it.
    void OnDrop(const TPoint& p) override {
        mLog->push_back(mTag + ":" + At("drop", p));
        if (onDrop) onDrop(p);
    }
    // Only counts the call and leaves the answer to the real hit test.
    Entity* HitTest(const TPoint& p, const TDrawParams& parent, int threshold) override {
        ++hitTests;
        return DraggableEntity::HitTest(p, parent, threshold);
    }
    std::function<void(const TPoint&)> onDrop;
    int hitTests = 0;

private:
    std::vector<RecordedDraw> mDraws;
    Names* mLog;
    std::string mTag;
};

class DragTest : public ::testing::Test {
protected:
    // The dragged pointer outlives each test. Clearing it here also covers a body that a failed
    // ASSERT left in the middle of a drag.
    ~DragTest() override { DraggableEntity::ClearDragged(); }
    Names log;
};

TVec2 WorldPosition(const Entity& e) { return e.GetWorldTransform().GetPosition(); }

TEST_F(DragTest, GrabOffsetHoldsUnderTransformedParents) {
    struct Case {
        const char* name;
        float x, y, scale, angle;
    };
    const Case cases[] = {
        {"plain", 0, 0, 1, 0}, {"moved", 120, 80, 1, 0}, {"scaled", 120, 80, 2.5f, 0},
        {"shrunk", 50, 40, 0.5f, 0}, {"rotated", 300, 200, 1, 0.7f}, {"all", 300, 200, 1.5f, -2.0f},
    };
    for (const Case& c : cases) {
        Entity outer(TSprite::Create(0));
        // Made with new because the tree owns its children and deletes them with the parent.
        auto* parent = new Entity(TSprite::Create(0));
        outer.AddChild(parent);
        outer.SetPosition(TVec3(5, 7, 1));
        TMat3& m = parent->GetSprite()->params.matrix;
        m.Scale(c.scale);
        m.Rotate(c.angle);
        parent->SetPosition(TVec3(c.x, c.y, 1));
        auto* piece = new Piece(&log, "p");
        piece->SetPosition(TVec3(30, 40, 1));
        parent->AddChild(piece);

        const TVec2 start = WorldPosition(*piece);
        // Mouse points are whole pixels while a rotated or scaled origin is not, so the origin is
        // rounded and the press goes ten pixels to its right. The held distance is then taken from
        // the unrounded origin and keeps the fraction.
        const TPoint grab{static_cast<int>(std::lround(start.x)) + 10, static_cast<int>(std::lround(start.y))};
        const TVec2 held = TVec2(static_cast<float>(grab.x), static_cast<float>(grab.y)) - start;
        ASSERT_TRUE(outer.OnMouseDown(grab)) << c.name;
        ASSERT_EQ(DraggableEntity::GetDragged(), piece);
        // The pick-up position is in the parent's coordinates, not the world's, so it reads (30,
        // 40) in every case.
        EXPECT_EQ(piece->GetPickupPosition(), TVec3(30, 40, 1));

        // Both targets are compared with the distance at the press, so an error that builds up
        // from move to move would show.
        for (TPoint to : {TPoint{400, 300}, TPoint{17, 612}}) {
            outer.OnMouseMove(to);
            outer.UpdateTree();
            const TVec2 now = WorldPosition(*piece);
            EXPECT_NEAR(to.x - now.x, held.x, 1e-3) << c.name;
            EXPECT_NEAR(to.y - now.y, held.y, 1e-3) << c.name;
        }
        EXPECT_TRUE(outer.OnMouseUp(TPoint{17, 612}));
        EXPECT_EQ(DraggableEntity::GetDragged(), nullptr);
        // The pick-up position is still there after the drag has ended.
        piece->ReturnToPickupPosition();
        EXPECT_EQ(piece->GetPosition(), TVec3(30, 40, 1));
    }
}

TEST_F(DragTest, ParentScaledToZeroKeepsThePointer) {
    Entity parent(TSprite::Create(0));
    // A zero scale has no inverse, so the pointer cannot be converted to the parent's space and is
    // used as it is.
    parent.GetSprite()->params.matrix.Scale(0.0f);
    auto* piece = new Piece(&log, "p");
    parent.AddChild(piece);
    piece->BeginDrag(TPoint{40, 30});
    EXPECT_EQ(piece->GetGrabOffset(), TVec3(40, 30, 0));
    piece->OnMouseMoveOwn(TPoint{45, 38});
    piece->Update();
    // (45, 38) less the grab offset (40, 30) is (5, 8). The offset has z 0, so the entity's own z
    // of 1 stays.
    EXPECT_EQ(piece->GetPosition(), TVec3(5, 8, 1));
}

TEST_F(DragTest, PressesReleasesAndMovesOnlyActForTheDraggedEntity) {
    Entity layer(TSprite::Create(0));
    auto* a = new Piece(&log, "a");
    auto* b = new Piece(&log, "b");
    b->SetPosition(TVec3(200, 0, 1));
    layer.AddChild(a);
    layer.AddChild(b);

    EXPECT_FALSE(a->OnMouseMoveOwn(TPoint{1, 1})) << "not dragged: nothing stored";
    EXPECT_FALSE(a->OnMouseUpOwn(TPoint{1, 1}));
    EXPECT_FALSE(a->OnMouseDownOwn(TPoint{100, 100})) << "a miss";
    EXPECT_TRUE(a->OnMouseDownOwn(TPoint{3, 0}));
    EXPECT_FALSE(a->OnMouseDownOwn(TPoint{3, 0})) << "already dragged";
    EXPECT_EQ(log, (Names{"a:begin(3,0)"}));
    // A release is refused by any entity but the dragged one, and a's drag goes on.
    EXPECT_FALSE(b->OnMouseUpOwn(TPoint{200, 0})) << "b is not the dragged one";

    // b's press drops a at b's point.
    EXPECT_TRUE(layer.OnMouseDown(TPoint{201, 2}));
    // The old drag is dropped before the new one begins, and both get the point of the new press.
    EXPECT_EQ(log, (Names{"a:begin(3,0)", "a:drop(201,2)", "b:begin(201,2)"}));
    EXPECT_EQ(DraggableEntity::GetDragged(), b);

    log.clear();
    a->SetDraggable(false);
    // Taken just before the press, as the earlier presses have already raised the counter.
    const int tests = a->hitTests;
    EXPECT_FALSE(a->OnMouseDownOwn(TPoint{3, 0}));
    EXPECT_EQ(a->hitTests, tests + 1) << "the hit test runs even when no drag can start";
    EXPECT_TRUE(log.empty());
}

// A quick hand presses, moves and lets go before the next frame's Update:
// the drop still sees the entity where it was let go.
TEST_F(DragTest, AReleaseBeforeTheNextFrameDropsWhereItWasLetGo) {
    Entity layer(TSprite::Create(0));
    auto* a = new Piece(&log, "a");
    layer.AddChild(a);
    TVec3 atDrop;
    a->onDrop = [&](const TPoint&) { atDrop = a->GetPosition(); };
    ASSERT_TRUE(layer.OnMouseDown(TPoint{10, 10}));
    layer.OnMouseMove(TPoint{300, 200});
    ASSERT_TRUE(layer.OnMouseUp(TPoint{310, 205}));
    // The release point counts, not the last move: (310, 205) less the grab offset (10, 10) is
    // (300, 195). The last move would have given (290, 190).
    EXPECT_EQ(atDrop, TVec3(300, 195, 1));
    EXPECT_EQ(DraggableEntity::GetDragged(), nullptr);
}

TEST_F(DragTest, DropThatStartsADragKeepsIt) {
    Entity layer(TSprite::Create(0));
    auto* a = new Piece(&log, "a");
    auto* c = new Piece(&log, "c");
    layer.AddChild(a);
    layer.AddChild(c);
    // Starts c's drag from inside a's drop notification, so the rest of EndDrag must not clear the
    // pointer c has just taken.
    a->onDrop = [c](const TPoint& p) { c->BeginDrag(p); };
    a->BeginDrag(TPoint{0, 0});
    a->EndDrag(TPoint{9, 9});
    EXPECT_EQ(log, (Names{"a:begin(0,0)", "a:drop(9,9)", "c:begin(9,9)"}));
    EXPECT_EQ(DraggableEntity::GetDragged(), c);

    // Dropped by another entity's BeginDrag: a is not dropped twice, and the
    // entity that began last is the dragged one.
    auto* b = new Piece(&log, "b");
    layer.AddChild(b);
    // Ends c's drag first, which logs a drop. The log is cleared after it, so the list below holds
    // only what b's start causes.
    a->BeginDrag(TPoint{1, 1});
    log.clear();
    b->BeginDrag(TPoint{5, 5});
    // b's start drops a, whose hook begins c, and then b takes over. c gets a begin but no drop of
    // its own here.
    EXPECT_EQ(log, (Names{"a:drop(5,5)", "c:begin(5,5)", "b:begin(5,5)"}));
    EXPECT_EQ(DraggableEntity::GetDragged(), b);
}

TEST_F(DragTest, ClearingOrDeletingStopsTheDragSilently) {
    Entity layer(TSprite::Create(0));
    auto* a = new Piece(&log, "a");
    layer.AddChild(a);
    a->BeginDrag(TPoint{0, 0});
    DraggableEntity::ClearDragged();
    EXPECT_EQ(DraggableEntity::GetDragged(), nullptr);
    a->OnMouseMoveOwn(TPoint{50, 50});
    a->Update();
    // Clearing neither notifies the entity nor moves it, and later moves no longer reach it.
    EXPECT_EQ(a->GetPosition(), TVec3(0, 0, 1)) << "no longer follows";
    EXPECT_FALSE(layer.OnMouseUp(TPoint{50, 50}));
    EXPECT_EQ(log, (Names{"a:begin(0,0)"}));

    // A dragged entity deleted with its parent's subtree leaves no pointer.
    auto* holder = new Entity(TSprite::Create(0));
    auto* b = new Piece(&log, "b");
    holder->AddChild(b);
    layer.AddChild(holder);
    b->BeginDrag(TPoint{1, 1});
    // Deletes b through its parent, and the dragged pointer is reset on the way. Otherwise the
    // next BeginDrag would call a drop on a deleted entity.
    delete holder;
    EXPECT_EQ(DraggableEntity::GetDragged(), nullptr);
    a->BeginDrag(TPoint{2, 2});  // would drop the dead one
    EXPECT_EQ(log, (Names{"a:begin(0,0)", "b:begin(1,1)", "a:begin(2,2)"}));
}

// A drag broken off without a release (a window took the pointer): by
// default the entity goes back where it was picked up and is let go there,
// at the press point of the pick-up; the release that follows finds no drag.
TEST_F(DragTest, ACancelledDragPutsTheEntityBackAndDropsItWhereItWasTaken) {
    Entity layer(TSprite::Create(0));
    auto* a = new Piece(&log, "a");
    a->SetPosition(TVec3(20, 30, 1));
    layer.AddChild(a);
    DraggableEntity::CancelDrag();
    EXPECT_TRUE(log.empty()) << "nothing dragged, nothing to end";

    TVec3 atDrop;
    a->onDrop = [&](const TPoint&) { atDrop = a->GetPosition(); };
    ASSERT_TRUE(layer.OnMouseDown(TPoint{22, 32}));
    layer.OnMouseMove(TPoint{300, 200});
    a->Update();
    // The press at (22, 32) was 2 pixels off the position (20, 30) both ways, so (300, 200) puts
    // the entity at (298, 198).
    ASSERT_EQ(a->GetPosition(), TVec3(298, 198, 1));
    DraggableEntity::CancelDrag();
    EXPECT_EQ(log, (Names{"a:begin(22,32)", "a:drop(22,32)"}));
    // The entity is already back in place when the notification runs, so a drop handler sees the
    // old position.
    EXPECT_EQ(atDrop, TVec3(20, 30, 1));
    EXPECT_EQ(DraggableEntity::GetDragged(), nullptr);
    layer.OnMouseMove(TPoint{400, 100});
    a->Update();
    EXPECT_EQ(a->GetPosition(), TVec3(20, 30, 1)) << "no longer follows";
    EXPECT_FALSE(layer.OnMouseUp(TPoint{400, 100}));
    EXPECT_EQ(log.size(), 2u);
}

class MovableTest : public WindowTest {
protected:
    // A start other than 0 keeps elapsed times apart from the raw timer value.
    MovableTest() { timer.Set(5000); }
};

TEST_F(MovableTest, FrameTimeOnTheTopModalClock) {
    screen->GetClock().Start();
    timer.Advance(1000);
    MovableEntity e(nullptr);
    EXPECT_FLOAT_EQ(e.GetSpeed(), 4.0f);
    EXPECT_FLOAT_EQ(MovableEntity(nullptr, 9.5f).GetSpeed(), 9.5f);
    e.Update();
    // The first update has no earlier reading to compare with, so it gives 0 although the clock
    // already shows 1000 ms.
    EXPECT_FLOAT_EQ(e.GetFrameTime(), 0.0f);
    timer.Advance(250);
    e.Update();
    EXPECT_FLOAT_EQ(e.GetFrameTime(), 0.25f);
    e.Update();
    EXPECT_FLOAT_EQ(e.GetFrameTime(), 0.0f);

    // Across the 32-bit wrap of the clock.
    screen->GetClock().SetTime(-100);
    // The reset takes its reading at once, at -100. The update at 150 therefore measures 250 ms,
    // where a fresh entity's first update would give 0.
    e.ResetFrameClock();
    timer.Advance(250);
    ASSERT_EQ(screen->GetClock().GetTime(), 150);
    e.Update();
    EXPECT_FLOAT_EQ(e.GetFrameTime(), 0.25f);

    // A modal level on top pauses the screen's clock; its own counts.
    TModalWindow* dialog = Push("dialog");
    dialog->GetClock().Start();
    // The reference has to be taken again because the dialog's clock counts separately from the
    // screen's. After that 40 ms give 0.04 s.
    e.ResetFrameClock();
    timer.Advance(40);
    e.Update();
    EXPECT_FLOAT_EQ(e.GetFrameTime(), 0.04f);

    e.SetVelocity(TVec3(3, 4, 0));
    EXPECT_EQ(e.GetVelocity(), TVec3(3, 4, 0));
}

}  // namespace
