/*
 * Exercises Entity from class identity through the child tree, mouse walk, drawing, measuring and
 * hit tests down to the quads a null device receives. Most tests build a small tree, trigger one
 * walk and compare the order of calls in a log: LogEntity notes handler calls, and recording
 * sprites note draws. Children are created with new because a parent deletes what is still
 * attached to it. Logs are declared before the entities that write to them, since destruction
 * writes as well.
 */
#include "game/core/entities/Entity.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/TPlatform.h"
#include "game/core/entities/DraggableEntity.h"
#include "graphics/TDeviceTextureData.h"
#include "graphics/TSprite.h"
#include "graphics/TTextureData.h"
#include "gui/TWindow.h"
#include "support/NullScreen.h"
#include "support/RecordingTexture.h"

using QVR::Core::DraggableEntity;
using QVR::Core::Entity;
using QVR::Core::GameCast;
using QVR::Core::MovableEntity;

namespace {

using Names = std::vector<std::string>;

// Records its own handlers, updates and after-draws as "<name>:<what>" and
// answers its own mouse handlers with `answer`.
class LogEntity : public Entity {
    // Gives the class its own id and name below Entity, which the IsA and GameCast checks in the
    // first test depend on.
    QVR_GAME_CLASS(LogEntity, Entity)

    LogEntity(Names* log, std::string name, std::shared_ptr<TSprite> sprite = nullptr)
        : Entity(std::move(sprite)), mLog(log), mTag(std::move(name)) {}
    // This body runs before the base destructor, so a parent's line comes before those of the
    // children deleted with it.
    ~LogEntity() override { Note("deleted"); }

    // Shared by the four mouse handlers. With the default false a handler is logged but does not
    // claim the event.
    bool answer = false;
    bool OnMouseDownOwn(const TPoint&) override { return Note("down"); }
    bool OnMouse2Own(const TPoint&) override { return Note("two"); }
    bool OnMouseUpOwn(const TPoint&) override { return Note("up"); }
    bool OnMouseMoveOwn(const TPoint&) override { return Note("move"); }
    void Update() override { Note("update"); }
    void OnAfterDraw() override { Note("after"); }
    void OnVisibilityChanged(bool visible) override { Note(visible ? "shown" : "hidden"); }

private:
    // Logs and answers in one expression for the mouse handlers; the void callers drop the result.
    bool Note(const char* what) {
        mLog->push_back(mTag + ":" + what);
        return answer;
    }
    // Not owned. It must outlive the entity, whose destructor still writes to it.
    Names* mLog;
    std::string mTag;
};

TEST(EntityClassTest, IdsCastsAndNames) {
    Entity plain(nullptr);
    MovableEntity movable(nullptr);
    DraggableEntity draggable(nullptr);
    Names log;
    LogEntity probe(&log, "p");

    EXPECT_STREQ(plain.GetClassName(), "Entity");
    EXPECT_STREQ(movable.GetClassName(), "MovableEntity");
    EXPECT_STREQ(draggable.GetClassName(), "DraggableEntity");
    EXPECT_STREQ(probe.GetClassName(), "LogEntity");
    EXPECT_NE(Entity::ClassId(), MovableEntity::ClassId());
    EXPECT_NE(MovableEntity::ClassId(), DraggableEntity::ClassId());

    Entity* all[] = {&plain, &movable, &draggable, &probe};
    // Rows: the object; columns: IsA Entity, Movable, Draggable, LogEntity.
    const bool expected[4][4] = {
        {true, false, false, false}, {true, true, false, false}, {true, true, true, false}, {true, false, false, true}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(all[i]->IsA(Entity::ClassId()), expected[i][0]) << i;
        EXPECT_EQ(all[i]->IsA(MovableEntity::ClassId()), expected[i][1]) << i;
        EXPECT_EQ(all[i]->IsA(DraggableEntity::ClassId()), expected[i][2]) << i;
        EXPECT_EQ(all[i]->IsA(LogEntity::ClassId()), expected[i][3]) << i;
        EXPECT_EQ(GameCast<DraggableEntity>(all[i]) != nullptr, expected[i][2]) << i;
    }
    // Starting from an Entity pointer makes the result depend on the object's own class: a
    // draggable passes as its base MovableEntity.
    EXPECT_EQ(GameCast<MovableEntity>(static_cast<Entity*>(&draggable)), &draggable);
    const Entity* constMovable = &movable;
    EXPECT_EQ(GameCast<MovableEntity>(constMovable), &movable);
    // A null pointer casts to null, so callers may cast first and test once.
    EXPECT_EQ(GameCast<MovableEntity>(static_cast<Entity*>(nullptr)), nullptr);
}

// ---- tree

TEST(EntityTreeTest, ChildrenMoveBetweenParentsAndOwnPositions) {
    Entity a(nullptr), b(nullptr);
    auto* x = new Entity(nullptr);
    auto* y = new Entity(nullptr);
    auto* z = new Entity(nullptr);
    a.AddChild(x);
    a.AddChild(y);
    a.AddChild(z);
    // The order is now y, z, x, which puts x at 2 and y at 0.
    a.AddChild(x);  // an own child moves to the end
    EXPECT_EQ(a.IndexOfChild(x), 2);
    EXPECT_EQ(a.IndexOfChild(y), 0);

    // Moves x back to the front, giving x, y, z.
    a.InsertChild(x, 0);
    EXPECT_EQ(a.GetChild(0), x);
    a.InsertChild(z, 99);  // clamped: appended
    EXPECT_EQ(a.GetChild(2), z);
    // An index past the end gives null instead of failing.
    EXPECT_EQ(a.GetChild(3), nullptr);

    b.AddChild(y);  // taken from its parent
    EXPECT_EQ(y->GetParent(), &b);
    EXPECT_EQ(a.IndexOfChild(y), -1);
    EXPECT_EQ(a.GetChildCount(), 2u);
    // Asking the former parent to remove y fails and leaves it attached to b, as the next call
    // shows.
    EXPECT_FALSE(a.RemoveChild(y));
    EXPECT_TRUE(b.RemoveChild(y));
    EXPECT_EQ(y->GetParent(), nullptr);
    delete y;  // handed back to the caller
}

TEST(EntityTreeTest, DeletingDeletesTheSubtreeAndLeavesTheParent) {
    Names log;
    Entity root(nullptr);
    auto* a = new LogEntity(&log, "a");
    auto* a1 = new LogEntity(&log, "a1");
    auto* a2 = new LogEntity(&log, "a2");
    auto* b = new LogEntity(&log, "b");
    root.AddChild(a);
    root.AddChild(b);
    a->AddChild(a1);
    a->AddChild(a2);
    delete a;  // still attached: it must not stay in root's list
    // The entity's own line comes first, then its children in list order.
    EXPECT_EQ(log, (Names{"a:deleted", "a1:deleted", "a2:deleted"}));
    EXPECT_EQ(root.GetChildCount(), 1u);
    EXPECT_EQ(root.GetChild(0), b);
    log.clear();
    // Walks the list after the deletion: a pointer to a left behind would be followed here. The
    // root is a plain Entity and logs nothing itself.
    root.UpdateTree();
    EXPECT_EQ(log, (Names{"b:update"}));
}

TEST(EntityTreeTest, UpdateTreeGoesDepthFirstParentBeforeChildren) {
    Names log;
    LogEntity root(&log, "root");
    auto* a = new LogEntity(&log, "a");
    a->AddChild(new LogEntity(&log, "a1"));
    root.AddChild(a);
    root.AddChild(new LogEntity(&log, "b"));
    root.UpdateTree();
    // The subtree of a is finished before its sibling b starts.
    EXPECT_EQ(log, (Names{"root:update", "a:update", "a1:update", "b:update"}));
}

// ---- mouse walk

TEST(EntityMouseTest, ButtonWalkTable) {
    // first and last are the answers of the two children in the order they were added, and own is
    // the parent's answer. handlers lists who is asked, in order.
    struct Case {
        bool inputEnabled, forwardInput, first, last, own;
        Names handlers;
        bool result;
    };
    // Children are asked from the last added to the first, and the parent after them, until one
    // answers true. In the second row last declines and first accepts, so the parent is not asked
    // and the result is true.
    const Case cases[] = {
        {true, true, true, true, false, {"last"}, true},  // only the top child sees it
        {true, true, true, false, false, {"last", "first"}, true},
        {true, true, false, false, true, {"last", "first", "parent"}, true},
        {true, true, false, false, false, {"last", "first", "parent"}, false},
        {true, false, true, true, false, {"parent"}, false},  // children get nothing
        {true, false, true, true, true, {"parent"}, true},
        {false, true, true, true, true, {}, false},  // disabled: nobody is asked
        {false, false, true, true, true, {}, false},
    };
    using Slot = bool (Entity::*)(const TPoint&);
    // Runs the same rows through three entry points; the string is what LogEntity notes for the
    // matching own handler.
    const std::pair<Slot, const char*> slots[] = {
        {&Entity::OnMouseDown, "down"}, {&Entity::OnMouse2, "two"}, {&Entity::OnMouseUp, "up"}};
    for (const Case& c : cases) {
        for (const auto& [slot, what] : slots) {
            // A fresh tree for each row and slot, so answers and input flags do not carry over.
            Names log;
            LogEntity parent(&log, "parent");
            auto* first = new LogEntity(&log, "first");
            auto* last = new LogEntity(&log, "last");
            parent.AddChild(first);
            parent.AddChild(last);
            parent.SetInputEnabled(c.inputEnabled);
            parent.SetForwardInput(c.forwardInput);
            first->answer = c.first;
            last->answer = c.last;
            parent.answer = c.own;
            const bool result = (parent.*slot)(TPoint{3, 4});
            Names expected;
            for (const auto& h : c.handlers) expected.push_back(h + ":" + what);
            EXPECT_EQ(log, expected) << what << " enabled " << c.inputEnabled << " forward " << c.forwardInput;
            EXPECT_EQ(result, c.result) << what;
            log.clear();
        }
    }
}

TEST(EntityMouseTest, MoveReachesEveryChildThenTheEntity) {
    Names log;
    LogEntity parent(&log, "parent");
    auto* a = new LogEntity(&log, "a");
    auto* b = new LogEntity(&log, "b");
    a->AddChild(new LogEntity(&log, "a1"));
    parent.AddChild(a);
    parent.AddChild(b);
    b->answer = true;
    a->answer = true;
    // Both children answer true and the result is still false: a move is not stopped by an answer,
    // and the result is the parent's own. The walk runs backwards with children before their
    // parent, hence b, a1, a, parent.
    EXPECT_FALSE(parent.OnMouseMove(TPoint{1, 1}));
    EXPECT_EQ(log, (Names{"b:move", "a1:move", "a:move", "parent:move"}));

    log.clear();
    parent.answer = true;
    // Without forwarding only the parent's own handler runs; with input disabled, below, not even
    // that one does.
    parent.SetForwardInput(false);
    EXPECT_TRUE(parent.OnMouseMove(TPoint{1, 1}));
    EXPECT_EQ(log, (Names{"parent:move"}));
    log.clear();
    parent.SetInputEnabled(false);
    EXPECT_FALSE(parent.OnMouseMove(TPoint{1, 1}));
    EXPECT_TRUE(log.empty());
}

// ---- drawing

class EntityDrawTest : public ::testing::Test {
protected:
    // Cleared before and after, so that settings neither leak in from an earlier test nor out to a
    // later one.
    void SetUp() override { TPlatform::ClearConfig(); }
    void TearDown() override { TPlatform::ClearConfig(); }
    // The sprites share one draws vector, so its order is the draw order across the whole tree.
    std::shared_ptr<TSprite> Sprite(const std::string& name, unsigned w = 10, unsigned h = 10) {
        return RecordingSprite(&draws, name, w, h);
    }
    std::vector<RecordedDraw> draws;
    Names log;
};

TEST_F(EntityDrawTest, SpriteDrawIndexPlacesTheOwnSpriteAmongTheChildren) {
    // The index is the number of children drawn before the own sprite. -1 acts like 0, and 5 with
    // three children puts the sprite last.
    const std::pair<int, Names> cases[] = {
        {-1, {"own", "c0", "c1", "c2"}},
        {0, {"own", "c0", "c1", "c2"}},
        {1, {"c0", "own", "c1", "c2"}},
        {5, {"c0", "c1", "c2", "own"}},
    };
    for (const auto& [index, expected] : cases) {
        draws.clear();
        // The entity of the previous pass logged its deletion when it went out of scope.
        log.clear();
        LogEntity e(&log, "e", Sprite("own"));
        for (const char* name : {"c0", "c1", "c2"}) e.AddChild(new Entity(Sprite(name)));
        e.SetSpriteDrawIndex(index);
        e.Draw(TDrawParams());
        EXPECT_EQ(DrawnNames(draws), expected) << "index " << index;
        EXPECT_EQ(log, (Names{"e:after"}));
    }
    // Without children the sprite is drawn whatever the index.
    draws.clear();
    Entity lone(Sprite("lone"));
    lone.SetSpriteDrawIndex(3);
    lone.Draw(TDrawParams());
    EXPECT_EQ(DrawnNames(draws), (Names{"lone"}));
}

TEST_F(EntityDrawTest, ChildrenGetTheParametersCombinedWithTheSpriteNotTheSpriteTree) {
    Entity parent(Sprite("parent"));
    parent.SetPosition(TVec3(100, 50, 1));
    parent.GetSprite()->params.matrix.Scale(2.0f);
    parent.GetSprite()->params.alpha = 0.5f;
    auto* child = new Entity(Sprite("child"));
    child->SetPosition(TVec3(10, 0, 1));
    parent.AddChild(child);
    // Entities keep a tree of their own. Linking the sprites as well would give them a second path
    // to be drawn by.
    EXPECT_TRUE(parent.GetSprite()->GetChildren().empty());
    EXPECT_EQ(child->GetSprite()->GetParent(), nullptr);

    parent.Draw(TDrawParams(TVec2(5, 5)));
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0].params.GetPosition(), TVec2(105, 55));
    // The child's x is 10 * 2 + 100 + 5 = 125: its offset is scaled by the parent's sprite, then
    // moved by the parent and by the caller's offset.
    EXPECT_EQ(draws[1].params.GetPosition(), TVec2(125, 55)) << "10 px scaled by 2, then moved";
    EXPECT_FLOAT_EQ(draws[1].params.alpha, 0.5f);
    // World transforms leave out the (5, 5) given to Draw: 10 * 2 + 100 = 120.
    EXPECT_EQ(child->GetWorldTransform().GetPosition(), TVec2(120, 50));
    EXPECT_EQ(child->GetParentWorldTransform().GetPosition(), TVec2(100, 50));
    // A root has no parent, which counts as the identity.
    EXPECT_EQ(parent.GetParentWorldTransform().matrix, TMat3());
}

TEST_F(EntityDrawTest, HiddenOrMissingSpriteHidesTheSubtreeButAfterDrawRuns) {
    LogEntity parent(&log, "parent", Sprite("parent"));
    auto* child = new LogEntity(&log, "child", Sprite("child"));
    parent.AddChild(child);
    parent.SetVisible(false);
    EXPECT_FALSE(parent.IsSpriteVisible());
    parent.Draw(TDrawParams());
    EXPECT_TRUE(draws.empty());
    // The child logs no after-draw: the walk stops at the hidden parent, whose own after-draw
    // still runs.
    EXPECT_EQ(log, (Names{"parent:hidden", "parent:after"}));

    log.clear();
    LogEntity bare(&log, "bare");
    // The child has a sprite that could be drawn, but an entity without a sprite cuts off its
    // subtree like a hidden one.
    bare.AddChild(new LogEntity(&log, "under", Sprite("under")));
    bare.SetVisible(true);  // nothing to show, but it is told
    bare.Draw(TDrawParams());
    EXPECT_TRUE(draws.empty());
    EXPECT_EQ(log, (Names{"bare:shown", "bare:after"}));
}

// ---- measuring and hit tests

TEST_F(EntityDrawTest, BoundsSizeAndHotspot) {
    Entity e(Sprite("e", 20, 10));
    e.SetPosition(TVec3(100, 100, 1));
    auto* child = new Entity(Sprite("c", 4, 4));
    child->SetPosition(TVec3(20, 0, 1));
    e.AddChild(child);
    // Sprites are centred on their position. The parent covers (90, 95) to (110, 105), the child
    // around (120, 100) covers (118, 98) to (122, 102), and the union is 32 wide and 10 high.
    EXPECT_EQ(e.GetBounds(TDrawParams()), TRect(90, 95, 122, 105));
    EXPECT_EQ(e.GetWidth(), 32);
    EXPECT_EQ(e.GetHeight(), 10);

    Entity box(Sprite("box", 20, 10));
    box.SetSize(40, 30);
    EXPECT_EQ(box.GetWidth(), 40);
    EXPECT_EQ(box.GetHeight(), 30);

    // A sprite without a texture measures empty: nothing changes, size 0.
    Entity empty(TSprite::Create(0));
    empty.SetSize(40, 30);
    EXPECT_EQ(empty.GetSprite()->params.matrix, TMat3());
    EXPECT_EQ(empty.GetWidth(), 0);
    Entity none(nullptr);
    none.SetSize(40, 30);
    EXPECT_EQ(none.GetHeight(), 0);
    // Nothing to measure gives an inverted rectangle, with left far greater than right. Code that
    // uses the bounds directly has to expect that, while the size accessors return 0.
    EXPECT_EQ(none.GetBounds(TDrawParams()), TRect(10000000, 10000000, -10000000, -10000000));

    Entity odd(Sprite("odd", 101, 51));
    // By default the hotspot is half the size in whole pixels: 101 gives 50 and 51 gives 25.
    EXPECT_EQ(odd.GetHotspot(), TVec2(50, 25));
    odd.SetHotspot(TVec2(3, 4));
    EXPECT_EQ(odd.GetHotspot(), TVec2(3, 4));
    // An explicit hotspot is marked by this flag on the sprite; clearing it brings back the
    // computed centre.
    EXPECT_TRUE(odd.GetSprite()->params.flags & TDrawParams::kRegistration);
    odd.ClearHotspot();
    EXPECT_EQ(odd.GetHotspot(), TVec2(50, 25));
    EXPECT_EQ(empty.GetHotspot(), TVec2(0, 0));
    // Without a sprite there is nothing to store the hotspot in, so the call has no effect.
    none.SetHotspot(TVec2(1, 1));
    EXPECT_EQ(none.GetHotspot(), TVec2(0, 0));
}

TEST_F(EntityDrawTest, HitTestInsideAScaledParent) {
    Entity parent(TSprite::Create(0));
    parent.SetPosition(TVec3(100, 100, 1));
    parent.GetSprite()->params.matrix.Scale(2.0f);
    auto* e = new Entity(Sprite("e"));  // 10 x 10, centred
    e->SetPosition(TVec3(10, 0, 1));     // world: centre (120, 100), 20 x 20
    auto* child = new Entity(Sprite("child", 4, 4));
    e->AddChild(child);  // world: (116, 96) to (124, 104)
    parent.AddChild(e);
    // HitTest expects the transform of the parent and applies the entity's own position itself.
    const TDrawParams world = e->GetParentWorldTransform();

    EXPECT_EQ(e->HitTest(TPoint{120, 100}, world, -1), child) << "the child lies on top";
    // At scale 2 the entity reaches from 110 to 130 in x and from 90 to 110 in y. Unscaled it
    // would end at (125, 105) and miss this point, and the child ends at (124, 104).
    EXPECT_EQ(e->HitTest(TPoint{128, 108}, world, -1), e) << "inside only when scaled";
    // One pixel beyond the right edge at 130.
    EXPECT_EQ(e->HitTest(TPoint{131, 100}, world, -1), nullptr);
    EXPECT_EQ(parent.HitTest(TPoint{128, 108}, TDrawParams(), -1), e) << "through the tree";

    // The point still lies on the child, but now the entity itself is reported.
    e->SetHitTestChildren(false);
    EXPECT_EQ(e->HitTest(TPoint{120, 100}, world, -1), e);
    e->SetHitTestable(false);
    EXPECT_EQ(e->HitTest(TPoint{120, 100}, world, -1), nullptr);
    // The parent has no texture and so no area of its own, which leaves nothing to hit.
    EXPECT_EQ(parent.HitTest(TPoint{120, 100}, TDrawParams(), -1), nullptr);

    Entity none(nullptr);
    // The child would cover (0, 0), but a missing sprite hides the subtree from hit tests as it
    // does from drawing.
    none.AddChild(new Entity(Sprite("under")));
    EXPECT_EQ(none.HitTest(TPoint{0, 0}, TDrawParams(), -1), nullptr);
}

TEST_F(EntityDrawTest, DepthFromZOrTheSpritesY) {
    Entity e(Sprite("e"));
    e.SetPosition(TVec3(5, 99.9f, 1));
    EXPECT_EQ(e.GetZ(), 0) << "a constructed entity has z 0";
    // A z of -1 switches to the depth taken from y, with the fraction dropped.
    e.SetZ(-1);
    EXPECT_EQ(e.GetZ(), 99);
    e.SetPosition(TVec3(5, -3.7f, 1));
    // Truncated towards zero, so -3.7 gives -3 and not -4.
    EXPECT_EQ(e.GetZ(), -3);
    e.SetZ(7);
    EXPECT_EQ(e.GetZ(), 7);
    Entity none(nullptr);
    // With no sprite there is no y to read, and the depth falls back to 0.
    none.SetZ(-1);
    EXPECT_EQ(none.GetZ(), 0);
}

TEST_F(EntityDrawTest, TouchingEdgesOverlap) {
    Entity root(TSprite::Create(0));
    // The large offset shows that world positions are compared: by local positions alone, the
    // separate root tested below would lie right on top of a.
    root.SetPosition(TVec3(1000, 0, 1));
    auto* a = new Entity(Sprite("a"));  // (-5,-5)-(5,5) in root
    auto* b = new Entity(Sprite("b"));
    root.AddChild(a);
    root.AddChild(b);
    // At x 10 the left edge of b is at 5, exactly on the right edge of a, and counts as overlap;
    // at 11 there is a gap of one. Both directions must agree.
    for (auto [x, overlaps] : std::vector<std::pair<float, bool>>{{10, true}, {11, false}, {-10, true}, {3, true}}) {
        b->SetPosition(TVec3(x, 0, 1));
        EXPECT_EQ(a->Overlaps(*b), overlaps) << x;
        EXPECT_EQ(b->Overlaps(*a), overlaps) << x;
    }
    Entity outside(Sprite("o"));  // a root at (0, 0): far from the others
    EXPECT_FALSE(outside.Overlaps(*a));
    Entity none(nullptr);
    // An entity without a sprite overlaps nothing, whichever side it is on.
    EXPECT_FALSE(none.Overlaps(*a));
    EXPECT_FALSE(a->Overlaps(none));
}

TEST(EntityStateTest, AccessorsAndDefaults) {
    Entity e(TSprite::Create(0));
    EXPECT_EQ(e.GetUpgradeState(), 0);
    // The level before any eco upgrade is -1, so a test for a non-zero level would be wrong; IsEco
    // gives the right answer.
    EXPECT_EQ(e.GetEcoLevel(), -1);
    EXPECT_FALSE(e.IsEco());
    EXPECT_TRUE(e.IsInputEnabled());
    EXPECT_EQ(e.GetPosition(), TVec3(0, 0, 1));
    e.SetName("tanningbed1");
    // The base name drops the trailing number.
    EXPECT_STREQ(e.GetBaseName().CStr(), "tanningbed");
    e.SetName("");
    EXPECT_STREQ(e.GetBaseName().CStr(), "");
    Entity none(nullptr);
    // The position is kept in the sprite. Without one the value is lost, and the default is read
    // back.
    none.SetPosition(TVec3(4, 4, 1));
    EXPECT_EQ(none.GetPosition(), TVec3(0, 0, 1));
    EXPECT_FALSE(none.IsSpriteVisible());
}

// ---- the recording null device

class EntityNullDeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        TPlatform::ClearConfig();
        TDeviceTextureData::Install();
        renderer = OpenNullScreen(320, 240, &device);
        texture = TTexture::CreateRenderTarget(8, 8, true);
        // A fatal failure in SetUp makes the framework skip the test body, which would otherwise
        // use a null texture.
        ASSERT_TRUE(texture);
        // Forgets the calls made while opening the screen and creating the texture.
        device->ClearCalls();
    }
    void TearDown() override {
        // Let go while the screen it was created on is still open.
        texture.reset();
        CloseNullScreen();
        SetTextureDataFactory(nullptr);
        TPlatform::ClearConfig();
    }
    // Counts device calls, so it equals the number of sprites as long as each sprite is drawn by a
    // call of its own.
    size_t Quads() const { return device->CallsStartingWith("DrawPrimitive").size(); }
    void DrawFrame(Entity& root) {
        device->ClearCalls();
        // A failure here leaves only this helper; the calling test goes on to its own checks.
        ASSERT_TRUE(renderer->BeginFrame());
        {
            // The inner block ends the 2d scope before EndFrame is called.
            Draw2dScope scope(renderer->Begin2d());
            root.Draw(TDrawParams());
        }
        renderer->EndFrame(false);
    }

    // Set by OpenNullScreen along with the renderer, and not deleted by the fixture; neither is
    // used after CloseNullScreen.
    TNullDisplayDevice* device = nullptr;
    TRenderer* renderer = nullptr;
    std::shared_ptr<TTexture> texture;
};

TEST_F(EntityNullDeviceTest, EveryShownSpriteIsOneQuad) {
    Entity root(TSprite::Create(0, texture));
    auto* a = new Entity(TSprite::Create(0, texture));
    auto* b = new Entity(TSprite::Create(0, texture));
    a->AddChild(new Entity(TSprite::Create(0, texture)));
    root.AddChild(a);
    root.AddChild(b);
    DrawFrame(root);
    // The root, a, the child of a, and b. Sharing one texture does not merge them into fewer
    // calls.
    EXPECT_EQ(Quads(), 4u);
    a->SetVisible(false);
    DrawFrame(root);
    EXPECT_EQ(Quads(), 2u) << "a and its child are hidden";
}

}  // namespace
