// The window tree: geometry, fitting, hit testing, bubbling, z-order, flags
// and deferred deletion.

#include <algorithm>

#include "support/WindowTestSupport.h"

namespace {

using WindowTreeTest = WindowTest;

// Builds small window trees by hand and compares rectangles, logged events and child order with
// exact values. Styles start as table text: TWindowStyle reads the table, Init places the window
// against its parent, and PostChildrenInit finishes a window whose size depends on its children.
// Some tests hang their windows under the 640 x 480 screen of the fixture and feed it events
// through Send, with RecWindow logging what reaches it; others use a loose root. A child added
// later lies in front of the earlier ones, and the expected hit and z-orders depend on that.
struct GeometryCase {
    const char* style;
    TRect expected;  // in the 640 x 480 parent
};

// Small numbers are pixels, 160000 stands for the parent's far edge and 80000 for centring, each
// with an optional offset. With x = 20, the size w = 160000 - 20 puts the right edge at 640 - 20 =
// 620, so the width is 600. Alignment moves the window back from its position by its size or by
// half of it: y = 240 with h = 51 and align = 4 starts at 240 - 25 = 215.
TEST_F(WindowTreeTest, GeometryEncodings) {
    const GeometryCase cases[] = {
        {"{x = 10, y = 20, w = 100, h = 50}", {10, 20, 110, 70}},
        // Far edge: kMax - 20 puts the left edge 20 pixels before it.
        {"{x = 160000 - 20, w = 100, h = 10}", {620, 0, 720, 10}},
        // Parent-relative size fills to the far edge.
        {"{x = 10, w = 160000, h = 10}", {10, 0, 640, 10}},
        {"{x = 20, w = 160000 - 20, h = 10}", {20, 0, 620, 10}},
        // Negative positions count from the far edge only without "align".
        {"{x = -10, w = 5, h = 5}", {630, 0, 635, 5}},
        {"{x = -10, w = 5, h = 5, align = 0}", {-10, 0, -5, 5}},
        // Alignment names the far edge or the centre.
        {"{x = 600, w = 100, h = 10, align = 2}", {500, 0, 600, 10}},
        {"{x = 320, w = 100, h = 10, align = 1}", {270, 0, 370, 10}},
        {"{y = 400, h = 50, w = 10, align = 8}", {0, 350, 10, 400}},
        {"{y = 240, h = 51, w = 10, align = 4}", {0, 215, 10, 266}},
        // Centred, exactly and shifted; odd sizes truncate.
        {"{x = 80000, w = 100, h = 10}", {270, 0, 370, 10}},
        {"{x = 80000 + 10, w = 100, h = 10}", {280, 0, 380, 10}},
        {"{x = 80000, w = 101, h = 10}", {270, 0, 371, 10}},
        {"{x = 80000, y = 80000, w = 100, h = 100}", {270, 190, 370, 290}},
        // Centred with a parent-relative size spans the parent.
        {"{x = 80000, w = 160000, y = 80000, h = 160000}", {0, 0, 640, 480}},
        // A negative size extends backwards from the position.
        {"{x = 200, w = -100, h = 10}", {100, 0, 200, 10}},
        {"{x = 160000, w = -100, h = 10}", {540, 0, 640, 10}},
        // Encoded positions need a size: the axis is left alone.
        {"{x = 80000, y = 5, h = 10}", {0, 5, 0, 15}},
        {"{x = 160000 - 5, y = 7, h = 3}", {0, 7, 0, 10}},
        // Alignment needs a size too.
        {"{x = 100, y = 7, h = 3, align = 1}", {0, 7, 0, 10}},
    };
    for (const auto& c : cases) {
        auto* child = new TWindow();
        // The child joins the screen before Init, because the encoded values are resolved against
        // the parent's extent during that call. Each round ends by detaching and deleting its
        // window, so no case sees a sibling.
        screen->AddChild(child, false);
        auto table = Table(c.style);
        TWindowStyle style(table.get());
        child->Init(style);
        EXPECT_EQ(child->GetRect(), c.expected)
            << c.style << " gave " << child->Left() << "," << child->Top() << "," << child->GetRect().right << ","
            << child->GetRect().bottom;
        screen->RemoveChild(child);
        delete child;
    }
}

// While the parent measures 0 x 0, both axes stay untouched. Even the plain y = 10 is not applied,
// since h = 160000 on the same axis cannot be resolved yet: the top stays 0.
TEST_F(WindowTreeTest, EncodedGeometryWaitsForAParentExtent) {
    auto* holder = new TWindow();  // width and height 0
    screen->AddChild(holder, false);
    auto* child = new TWindow();
    holder->AddChild(child, false);
    auto table = Table("{x = 80000, w = 100, y = 10, h = 160000}");
    TWindowStyle style(table.get());
    child->Init(style);
    EXPECT_EQ(child->GetRect(), TRect(0, 0, 0, 0));

    // Without a parent only the alignment bits act.
    TWindow lone;
    // Bit 1 centres on x and bit 8 names the bottom edge. Both need only the window's own size:
    // left is 100 - 40 / 2 = 80 and top is 50 - 20 = 30.
    auto aligned = Table("{x = 100, w = 40, y = 50, h = 20, align = 1 + 8}");
    TWindowStyle alignedStyle(aligned.get());
    lone.Init(alignedStyle);
    EXPECT_EQ(lone.GetRect(), TRect(80, 30, 120, 50));
}

TEST_F(WindowTreeTest, FitCentresAWindowOnceItsChildrenExist) {
    auto* box = new TWindow();
    screen->AddChild(box, false);
    auto table = Table("{x = 80000, y = 80000, fit = 1}");
    TWindowStyle style(table.get());
    box->Init(style);
    EXPECT_EQ(box->GetRect(), TRect(0, 0, 0, 0)) << "size unknown yet: left unplaced";
    auto* inner = new TWindow();
    box->AddChild(inner, false);
    inner->SetSize(100, 50);
    // The same style is passed a second time. The box first takes the 100 x 50 of its child, and
    // only then can the centring be worked out: (640 - 100) / 2 = 270 and (480 - 50) / 2 = 215.
    box->PostChildrenInit(style);
    EXPECT_EQ(box->GetRect(), TRect(270, 215, 370, 265));
}

// Each axis is fitted separately to the furthest child edge. The right edge 250 lies within the
// width of 300, which stays, while the bottom edge 260 passes the height of 200, which grows.
TEST_F(WindowTreeTest, FitToChildrenNeverShrinks) {
    TWindow w;
    w.SetSize(300, 200);
    auto* a = new TWindow();
    a->SetPosition(200, 10);
    a->SetSize(50, 50);  // right 250
    auto* b = new TWindow();
    b->SetPosition(10, 160);
    b->SetSize(20, 100);  // bottom 260
    w.AddChild(a, false);
    w.AddChild(b, false);
    w.FitToChildren();
    EXPECT_EQ(w.Width(), 300);
    EXPECT_EQ(w.Height(), 260);
}

TEST_F(WindowTreeTest, UnhandledClickReachesTheSiblingUnderneath) {
    auto* panel = new RecWindow(&events, "panel", {100, 100, 300, 300});
    screen->AddChild(panel, false);
    auto* under = new RecWindow(&events, "under", {0, 0, 100, 100});
    auto* deep = new RecWindow(&events, "deep", {10, 10, 50, 50});
    under->AddChild(deep, false);
    auto* hidden = new RecWindow(&events, "hidden", {0, 0, 100, 100});
    // With its flags cleared the window takes no part in hit testing, so it must be absent from
    // both lists although it covers the point.
    hidden->SetFlags(0);
    auto* top = new RecWindow(&events, "top", {0, 0, 100, 100});
    panel->AddChild(under, false);
    panel->AddChild(hidden, false);
    panel->AddChild(top, false);  // front: top, hidden, under
    // deep takes the press but not the release, so the first list ends with deep while the second
    // goes on to its parents.
    deep->handles = {"down"};

    // Screen point (125, 125) is (25, 25) in the panel, (15, 15) in deep.
    Send(MakeEvent(kEventLeftDown, 125, 125));
    const std::vector<std::string> expected = {"top:down(25,25)", "deep:down(15,15)"};
    EXPECT_EQ(events, expected);

    // Nothing handles the release: it climbs past the siblings to the panel
    // and on to the screen.
    events.clear();
    Send(MakeEvent(kEventLeftUp, 125, 125));
    const std::vector<std::string> up = {"top:up(25,25)", "deep:up(15,15)", "under:up(25,25)", "panel:up(25,25)"};
    EXPECT_EQ(events, up);
}

TEST_F(WindowTreeTest, ModalBoundaryPostsPressAnyKey) {
    struct Case {
        TEvent event;
        const char* overlay;
        const char* expected;  // "" = nothing posted
    };
    // A button release and a key press post a message; the matching press and key release stay
    // silent. With overlaymouse at 1 the key press posts nothing either.
    const Case cases[] = {
        {MakeEvent(kEventLeftUp, 5, 5), "0", "mouse:up"},
        {MakeEvent(kEventKeyDown, 0, 0, 'A'), "0", "raw:A"},
        {MakeEvent(kEventLeftDown, 5, 5), "0", ""},
        {MakeEvent(kEventKeyUp, 0, 0, 'A'), "0", ""},
        {MakeEvent(kEventKeyDown, 0, 0, 'A'), "1", ""},
    };
    // The catcher covers the whole screen and handles no event, so each one climbs to the modal
    // level. What the level posts then arrives at the catcher, which holds the focus.
    auto* catcher = new RecWindow(&events, "catcher", {0, 0, 640, 480});
    TModalWindow* level = Push("level");
    level->AddChild(catcher, false);
    for (const auto& c : cases) {
        TPlatform::SetConfig("overlaymouse", c.overlay);
        catcher->messages.clear();
        // Untargeted messages start at the focus window.
        wm->SetFocus(catcher);
        Send(c.event);
        // The "4:" that RecWindow logs in front of each message here is added at this point, so
        // that an empty entry in the table can mean an empty list.
        const std::vector<std::string> want =
            *c.expected ? std::vector<std::string>{std::string("4:") + c.expected} : std::vector<std::string>{};
        EXPECT_EQ(catcher->messages, want) << c.expected;
    }
    // The last case leaves the setting at 1, so it is put back.
    TPlatform::SetConfig("overlaymouse", "0");
}

TEST_F(WindowTreeTest, HitTestingSkipsHiddenChainsAndFindsTheDeepestWindow) {
    TWindow root;
    root.SetSize(100, 100);
    auto* a = new TWindow();
    a->SetSize(50, 50);
    auto* b = new TWindow();
    b->SetPosition(10, 10);
    b->SetSize(10, 10);
    a->AddChild(b, false);
    root.AddChild(a, false);
    TPoint local;
    // Depth -1 sets no limit, so the search passes through a and ends at b. The local point is
    // relative to b: 15 - 10 = 5.
    EXPECT_EQ(root.ChildAtPoint({15, 15}, -1, &local), b);
    EXPECT_EQ(local.x, 5);
    EXPECT_EQ(root.ChildAtPoint({60, 60}), &root) << "the start window answers when nothing is hit";
    // Depth 0 gives null and not the start window, unlike the miss at (60, 60) just above.
    EXPECT_EQ(root.ChildAtPoint({15, 15}, 0), nullptr);
    // a is at position 0 and covers (20, 20). A search from position 1 passes over it and falls
    // back to root.
    EXPECT_EQ(root.HitChild({20, 20}, 1), &root) << "starts at the given position";
    root.SetFlags(0);
    EXPECT_EQ(root.ChildAtPoint({15, 15}), &root) << "a hidden ancestor hides the chain";
    root.SetFlags(TWindow::kVisible);
    a->SetFlags(0);
    EXPECT_EQ(root.ChildAtPoint({15, 15}), &root);
    EXPECT_FALSE(b->IsShown()) << "no modal boundary above";
}

// Mode 0 moves to the back, 1 to the front, 2 one step forward and 3 one step back; at the end of
// the list the last two change nothing. Mode 4 puts the window directly in front of the sibling,
// so d before b turns abcd into adbc, and without a sibling it goes to the back.
TEST_F(WindowTreeTest, ZOrderModes) {
    struct Case {
        int mode;
        const char* mover;
        const char* sibling;
        const char* order;  // front to back after the move
    };
    // Starting order, front to back: a b c d.
    const Case cases[] = {
        {0, "b", nullptr, "acdb"}, {1, "c", nullptr, "cabd"}, {2, "c", nullptr, "acbd"},
        {2, "a", nullptr, "abcd"}, {3, "b", nullptr, "acbd"}, {3, "d", nullptr, "abcd"},
        {4, "d", "b", "adbc"},     {4, "a", "c", "bacd"},     {4, "b", nullptr, "acdb"},
    };
    for (const auto& c : cases) {
        TWindow parent;
        // Names are added in reverse because each new child lands in front, which gives a b c d
        // from front to back.
        for (const char* n : {"d", "c", "b", "a"}) {
            auto* w = new TWindow();
            w->SetName(n);
            parent.AddChild(w, false);
        }
        TWindow* mover = parent.FindChild(c.mover, 1);
        mover->SetZOrder(c.mode, c.sibling ? parent.FindChild(c.sibling, 1) : nullptr);
        std::string order;
        for (TWindow* w : parent.GetChildren()) order += w->Name().CStr();
        EXPECT_EQ(order, c.order) << "mode " << c.mode << " on " << c.mover;
    }
}

TEST_F(WindowTreeTest, FlagsNamesAndIds) {
    TModalWindow modal;
    modal.SetFlags(0);
    EXPECT_EQ(modal.GetFlags(), static_cast<uint32_t>(TWindow::kModalBoundary | TWindow::kFocusable))
        << "the structural byte survives, the window is hidden";
    TWindow a, b;
    EXPECT_EQ(b.GetId(), a.GetId() + 1);
    EXPECT_EQ(TWindow().GetIdText().Length(), 8);
    // The text is the id in hexadecimal, padded with spaces to eight characters, so an id of 26
    // gives six spaces and "1a".
    EXPECT_EQ(std::string(a.GetIdText().CStr()), std::string(TString::Format("%8x", a.GetId()).CStr()));

    TWindow root;
    root.SetName("root");
    auto* mid = new TWindow();
    mid->SetName("mid");
    auto* leaf = new TWindow();
    leaf->SetName("leaf");
    mid->AddChild(leaf, false);
    root.AddChild(mid, false);
    // The second argument limits the depth: 0 looks at the start window alone, 1 adds its direct
    // children and -1 goes all the way down. leaf is two levels below root, so depth 1 misses it.
    EXPECT_EQ(root.FindChild("leaf", -1), leaf);
    EXPECT_EQ(root.FindChild("leaf", 1), nullptr);
    EXPECT_EQ(root.FindChild("root", 0), &root);
    EXPECT_EQ(root.FindChild("nothing"), nullptr);
}

TEST_F(WindowTreeTest, CheckedAttachCanBeRefused) {
    auto* child = new RecWindow(nullptr, "c", {0, 0, 10, 10});
    // The child's own answer counts only when the second argument of AddChild is true. A refusal
    // leaves it without a parent and still usable, and the later unchecked call attaches it
    // although attachResult is still false.
    child->attachResult = false;
    EXPECT_FALSE(screen->AddChild(child, true));
    EXPECT_EQ(child->GetParent(), nullptr);
    EXPECT_TRUE(screen->GetChildren().empty());
    EXPECT_TRUE(screen->AddChild(child, false));
    EXPECT_EQ(child->GetParent(), screen);
}

TEST_F(WindowTreeTest, DeletedChildrenLeaveNowAndDieAtTheNextEvent) {
    struct Probe : TWindow {
        // The counter is a local of the test and is reached through a pointer, so the probes have
        // to die before the test returns. The idle event sees to that.
        explicit Probe(int* deaths) : deaths(deaths) {}
        ~Probe() override { ++*deaths; }
        int* deaths;
    };
    int deaths = 0;
    for (int i = 0; i < 4; ++i) screen->AddChild(new Probe(&deaths), false);
    screen->DeleteChildren();
    EXPECT_TRUE(screen->GetChildren().empty()) << "every child left although each visit removed one";
    EXPECT_EQ(deaths, 0);
    Send(MakeEvent(kEventIdle));
    EXPECT_EQ(deaths, 4);
}

}  // namespace
