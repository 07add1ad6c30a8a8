// Drawing the window tree on the recording null device: the frame throttle,
// which modal levels are drawn, clearing, clipping.

#include "support/NullScreen.h"
#include "support/WindowTestSupport.h"

namespace {

class Painter : public TWindow {
public:
    Painter(std::vector<std::string>* log, const char* name, TRect rect) : mLog(log) {
        SetName(name);
        SetPosition(rect.left, rect.top);
        SetSize(rect.Width(), rect.Height());
    }
    void Draw() override {
        TRect viewport;
        TRenderer::GetInstance()->GetViewport(viewport);
        mLog->push_back(std::string(Name().CStr()) + "@" + std::to_string(viewport.left) + "," +
                        std::to_string(viewport.top));
    }

private:
    std::vector<std::string>* mLog;
};

class WindowDrawTest : public WindowTest {
protected:
    WindowDrawTest() {
        renderer = OpenNullScreen(640, 480, &device);
        timer.Set(1000);
    }
    ~WindowDrawTest() override { CloseNullScreen(); }

    void Idle() { Send(MakeEvent(kEventIdle)); }

    TNullDisplayDevice* device = nullptr;
    TRenderer* renderer = nullptr;
};

TEST_F(WindowDrawTest, FramesAreThrottledAndOnlyDrawnOnRequest) {
    Idle();
    ASSERT_EQ(device->presents, 1);
    EXPECT_FALSE(wm->IsRedrawRequested());

    // Two requests 5 ms apart give one frame, 12 ms after the first.
    timer.Advance(5);
    wm->Invalidate();
    Idle();
    timer.Advance(5);
    wm->Invalidate();
    Idle();
    timer.Advance(1);
    Idle();
    EXPECT_EQ(device->presents, 1);
    timer.Advance(1);
    Idle();
    EXPECT_EQ(device->presents, 2);
    timer.Advance(100);
    Idle();
    EXPECT_EQ(device->presents, 2) << "a static screen costs no drawing";

    // In the background one frame per 200 ms (the last was 100 ms ago).
    bool front = false;
    wm->isForeground = [&front] { return front; };
    wm->Invalidate();
    Idle();
    timer.Advance(99);
    Idle();
    EXPECT_EQ(device->presents, 2);
    timer.Advance(1);
    Idle();
    EXPECT_EQ(device->presents, 3);

    // A movie suspends drawing; the request waits.
    front = true;
    wm->SetMoviePlaying(true);
    wm->Invalidate();
    timer.Advance(500);
    Idle();
    EXPECT_EQ(device->presents, 3);
    wm->SetMoviePlaying(false);
    Idle();
    EXPECT_EQ(device->presents, 4);
}

TEST_F(WindowDrawTest, LevelsUnderAnOpaqueFullScreenLevelAreNotDrawn) {
    std::vector<std::string> drawn;
    screen->AddChild(new Painter(&drawn, "desk", {0, 0, 640, 480}), false);
    TModalWindow* lower = Push("lower");
    lower->AddChild(new Painter(&drawn, "back", {10, 20, 100, 100}), false);
    TModalWindow* upper = Push("upper");
    auto* inner = new Painter(&drawn, "inner", {5, 5, 50, 50});
    upper->AddChild(inner, false);

    Idle();
    std::vector<std::string> all = {"desk@0,0", "back@10,20", "inner@5,5"};
    EXPECT_EQ(drawn, all) << "bottom level first, each window in its own coordinates";

    // A full-size opaque child covers the upper level: the levels below are
    // skipped from the next frame on.
    auto* cover = new Painter(&drawn, "cover", {0, 0, 640, 480});
    upper->AddChild(cover, false);
    cover->SetFlags(cover->GetFlags() | TWindow::kOpaque);
    EXPECT_EQ(upper->CoveringCount(), 1u);
    drawn.clear();
    timer.Advance(20);
    wm->Invalidate();
    Idle();
    const std::vector<std::string> top = {"inner@5,5", "cover@0,0"};
    EXPECT_EQ(drawn, top);

    // Top-only mode draws the top level even when it is not opaque.
    upper->RemoveChild(cover);
    delete cover;
    EXPECT_EQ(upper->CoveringCount(), 0u);
    wm->SetTopModalOnly(true);
    drawn.clear();
    timer.Advance(20);
    wm->Invalidate();
    Idle();
    EXPECT_EQ(drawn, std::vector<std::string>{"inner@5,5"});
    wm->SetTopModalOnly(false);

    // Hidden windows and windows outside the clip are not drawn.
    inner->SetFlags(0);
    lower->FindChild("back")->SetPosition(700, 20);
    drawn.clear();
    timer.Advance(20);
    wm->Invalidate();
    Idle();
    EXPECT_EQ(drawn, std::vector<std::string>{"desk@0,0"});
}

TEST_F(WindowDrawTest, EveryFrameStartsCleared) {
    Push("dialog");  // the screen no longer paints its background
    device->ClearCalls();
    Idle();
    ASSERT_EQ(device->presents, 1);
    std::vector<std::string> draws = device->CallsStartingWith("DrawPrimitive");
    EXPECT_EQ(draws.size(), 1u) << "one full-viewport fill";
}

}  // namespace
