// Station clicks and hovers, whose hit tests read the drawn pixels' alpha:
// on the OpenGL display device.

#include <SDL.h>

#include "graphics/TDeviceTextureData.h"
#include "graphics/TDisplayHooks.h"
#include "graphics/TDxDisplayHandler.h"
#include "graphics/TRenderer.h"
#include "graphics/opengl/TGLDisplayDevice.h"
#include "support/StationTestSupport.h"

namespace stationtest {
namespace {

using QVR::Tovereld2::StateStationPostWork;

// 40 x 20: opaque on the left, alpha 200 in the middle, clear on the right.
uint32_t Banded(int x, int) {
    // The colour is white in all three bands, so alpha alone decides a hit. 0xC8 is 200, which
    // lies between the limits for hovering and for clicking.
    if (x < 20) return 0xFFFFFFFFu;
    if (x < 30) return 0xC8FFFFFFu;
    return 0x00FFFFFFu;
}

class StationMouseTest : public StationTest {
protected:
    static void SetUpTestSuite() {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << "these tests need an X display: " << SDL_GetError();
    }

    StationMouseTest() : customer(&trace, "c"), worker(&trace, "w"), heroine(&trace, "veza", true) {
        ResetDisplayHooks();
        TDeviceTextureData::Install();
        DisplayHooks().createDevice = []() -> std::unique_ptr<TDisplayDevice> {
            return std::make_unique<TGLDisplayDevice>();
        };
        TRenderer::GetInstance()->GetDisplayHandler()->SetDisplay(320, 240, false, true, true, false);
        PutPicture("common/stations/teststation/1", 40, 20, Banded);
        host.heroine = &heroine;
        // Twelve pixels larger than the 40 by 20 station picture in each direction.
        host.glow = TTexture::CreateRenderTarget(52, 32, true);
    }
    ~StationMouseTest() override {
        // The render target belongs to the display device, so it is released before the renderer
        // goes.
        host.glow.reset();
        TRenderer::DestroyInstance();
        SetTextureDataFactory(nullptr);
        ResetDisplayHooks();
    }

    std::unique_ptr<TestStation> Make() {
        auto st = MakeStation(KindFlags());
        st->SetPosition(TVec3(100, 100, 1));
        return st;
    }
    // A point of the station picture, from its left and top edges.
    static TPoint At(Station& st, int dx, int dy) {
        // Taken from the sprite's bounds in the world, so the tests need not know where the
        // picture lies relative to the station's position. A negative dx gives a point outside it.
        const TRect b = st.GetSprite()->GetBounds(st.GetParentWorldTransform(), 0);
        return TPoint{b.left + dx, b.top + dy};
    }

    FakeCustomer customer;
    FakeWorker worker;
    FakeWorker heroine;
};

TEST_F(StationMouseTest, ClicksSendTheHeroineOnce) {
    struct Row {
        const char* what;
        bool worker;
        bool postWork;
        int dx;
        bool stealing;
        bool accepted;
    };
    // The dx values pick the bands: 5 is opaque, 25 has alpha 200 and 35 is clear. Each refused
    // row differs from the accepted one in a single point, which must then be the cause.
    const Row rows[] = {
        {"accepted", false, false, 5, false, true},
        {"a worker is set", true, false, 5, false, false},
        {"the heroine is not taken", false, true, 5, false, false},
        {"alpha 200 misses at 255", false, false, 25, false, false},
        {"clear pixel", false, false, 35, false, false},
        {"a mole steals here", false, false, 5, true, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        auto st = Make();
        if (r.worker) st->SetWorker(&worker, true);
        if (r.postWork) st->GetStateMachine().ChangeState(StateStationPostWork::Instance());
        // The customer is shared by all rows, so the flag is set each time, before the station
        // gets the customer.
        customer.stealing = r.stealing;
        st->SetCustomer(&customer, true);
        // Discards the lines from the setup, so that a refused click must leave the trace empty.
        trace.Take();
        EXPECT_EQ(st->OnMouseDown(At(*st, r.dx, 10)), r.accepted);
        EXPECT_EQ(trace.Take(), r.accepted ? (Lines{"st called", "veza<0 st"}) : Lines{});
        EXPECT_EQ(st->IsPressed(), r.accepted);
    }
}

TEST_F(StationMouseTest, TheCallEndsWithTheHeroinesArrivalOrAnyRightPress) {
    auto st = Make();
    // The heroine has been here and left before the click, so the check after it shows that a new
    // call does not count her as ready.
    st->SetWorker(&heroine, true);
    st->SetWorker(nullptr, false);
    ASSERT_TRUE(st->OnMouseDown(At(*st, 5, 5)));
    EXPECT_FALSE(st->IsWorkerReady());
    // The point is far outside the picture: a right press ends the call wherever it lands, and
    // still returns false.
    EXPECT_FALSE(st->OnMouse2(TPoint{-100, -100})) << "right presses are never taken";
    EXPECT_FALSE(st->IsPressed());

    ASSERT_TRUE(st->OnMouseDown(At(*st, 5, 5)));
    st->SetWorker(&heroine, false);
    EXPECT_TRUE(st->IsPressed()) << "called, not arrived";
    st->SetWorker(&heroine, true);
    EXPECT_FALSE(st->IsPressed());
}

TEST_F(StationMouseTest, HoverLightsOverPixelsOfAlpha128AndUp) {
    auto st = Make();
    const std::shared_ptr<TSprite> glow = st->GetGlowSprite();
    struct Row {
        int dx;
        bool lit;
    };
    // One station goes through all rows, so the order matters: the light goes out over the clear
    // band, comes back, and goes out again when the pointer leaves the picture.
    for (const Row& r : {Row{5, true}, Row{25, true}, Row{35, false}, Row{5, true}, Row{-50, false}}) {
        EXPECT_EQ(st->OnMouseMove(At(*st, r.dx, 10)), r.lit) << r.dx;
        EXPECT_EQ(glow->IsVisible(), r.lit) << r.dx;
    }
    // A station that does not take the heroine does not light up.
    st->SetWorker(&worker, false);
    EXPECT_FALSE(st->OnMouseMove(At(*st, 5, 10)));
    EXPECT_FALSE(glow->IsVisible());
}

}  // namespace
}  // namespace stationtest
