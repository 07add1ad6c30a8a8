// A press on the tanning bed reads its picture's alpha, on the OpenGL
// display device: the heroine is called for a customer that still tans,
// never for one that only waits in its robe.

#include <SDL.h>

#include "game/spa/stations/StationKindConfig.h"
#include "game/spa/stations/StationTanningBed.h"
#include "graphics/TDeviceTextureData.h"
#include "graphics/TDisplayHooks.h"
#include "graphics/TDxDisplayHandler.h"
#include "graphics/TRenderer.h"
#include "graphics/opengl/TGLDisplayDevice.h"
#include "support/StationTestSupport.h"

namespace stationtest {
namespace {

using QVR::Tovereld2::StationTanningBed;

// Checks when a press on a tanning bed is accepted. A customer is delivered to the bed, then the
// same point of its picture is pressed twice, first while IsWaiting() answers true and then while
// it answers false, and last comes a press off the picture. Both actors write to the fixture's
// shared trace, so an accepted press shows as a line naming the heroine and the bed.
class WaitingCustomer : public FakeCustomer {
public:
    using FakeCustomer::FakeCustomer;
    bool waiting = false;
    bool IsWaiting() const override { return waiting; }
};

class TanningBedPressTest : public StationTest {
protected:
    static void SetUpTestSuite() {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << "these tests need an X display: " << SDL_GetError();
    }
    // The hooks and the texture factory are in place before SetDisplay, which needs createDevice
    // to get its device; the pictures are added only after that.
    TanningBedPressTest() : customer(&trace, "c"), heroine(&trace, "veza", true) {
        ResetDisplayHooks();
        TDeviceTextureData::Install();
        DisplayHooks().createDevice = []() -> std::unique_ptr<TDisplayDevice> {
            return std::make_unique<TGLDisplayDevice>();
        };
        TRenderer::GetInstance()->GetDisplayHandler()->SetDisplay(320, 240, false, true, true, false);
        PutPicture("common/stations/tanningbed/tanning_bottom", 160, 40);
        PutPicture("common/stations/tanningbed/1", 160, 80);
        host.heroine = &heroine;
    }
    ~TanningBedPressTest() override {
        TRenderer::DestroyInstance();
        SetTextureDataFactory(nullptr);
        ResetDisplayHooks();
    }

    WaitingCustomer customer;
    FakeWorker heroine;
};

TEST_F(TanningBedPressTest, APressCallsTheHeroineOnlyForACustomerThatStillTans) {
    // The entry behind ForTable outlives the bed, so a copy is kept and written back once the
    // inner scope has destroyed the bed.
    const StationKindConfig saved = *StationKindConfig::ForTable(StationTanningBed::kConfigTable);
    {
        StationTanningBed bed(&host);
        trace.names[static_cast<Entity*>(&bed)] = "bed";
        bed.SetUpgradeState(1);
        bed.SetPosition(TVec3(160, 200, 1));
        const TPoint onBed{160, 190};
        Deliver(&bed, static_cast<Entity*>(&customer), 5);
        customer.waiting = true;
        // Drops whatever the delivery wrote, so the next Take() holds only what the press adds.
        trace.Take();
        EXPECT_FALSE(bed.OnMouseDownOwn(onBed));
        EXPECT_FALSE(bed.IsPressed());
        EXPECT_EQ(trace.Take(), Lines{});

        customer.waiting = false;
        EXPECT_TRUE(bed.OnMouseDownOwn(onBed));
        EXPECT_TRUE(bed.IsPressed());
        EXPECT_EQ(trace.Take(), Lines{"veza<0 bed"});
        // Off the picture nothing happens.
        EXPECT_FALSE(bed.OnMouseDownOwn(TPoint{20, 20}));
    }
    *StationKindConfig::ForTable(StationTanningBed::kConfigTable) = saved;
}

}  // namespace
}  // namespace stationtest
