// The demo spa's station panels as a player meets them: each stands clear
// of every station, of its customer and the customer's wish bubble and of
// the tutorial's hint; its hint line lies inside it, clear of the bar, and
// says what to click; closing time waits while it is open; its result
// stays on the screen. The pictures keep their pixels, so everything has
// its demo size.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DemoLevelTest.h"
#include "fs/TStringTable.h"
#include "game/core/activities/ActivityManager.h"
#include "game/core/entities/MessageDispatcher.h"
#include "game/spa/customers/CustomerKinds.h"
#include "game/spa/customers/CustomerLevel.h"
#include "game/spa/customers/CustomerStates.h"
#include "game/spa/level/BaseLevel.h"
#include "game/spa/stations/Station.h"
#include "game/spa/stations/StationMinigameActivity.h"
#include "game/spa/tutorial/SpaLevelTutorial.h"
#include "game/spa/workers/Veza.h"
#include "graphics/ImageCodecs.h"
#include "graphics/TDeviceTextureData.h"
#include "graphics/TSprite.h"
#include "gui/WidgetServices.h"

using namespace QVR::Tovereld2;

namespace {

constexpr int kPictureWidth = 1024;
constexpr int kPictureHeight = 768;

std::string Text(const TRect& r) {
    return "(" + std::to_string(r.left) + ", " + std::to_string(r.top) + ")-(" + std::to_string(r.right) + ", " +
           std::to_string(r.bottom) + ")";
}

bool Meet(const TRect& a, const TRect& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

bool Inside(const TRect& inner, const TRect& outer) {
    return inner.left >= outer.left && inner.right <= outer.right && inner.top >= outer.top &&
           inner.bottom <= outer.bottom;
}

TRect WorldBounds(QVR::Core::Entity& entity) { return entity.GetBounds(entity.GetParentWorldTransform()); }

class DemoStationPanelsTest : public DemoLevelPlayTest {
protected:
    DemoStationPanelsTest() {
        TDeviceTextureData::Install();
        EXPECT_TRUE(strings.Load("strings.xml"));
        WidgetServices().stringTable = [this] { return &strings; };
    }
    ~DemoStationPanelsTest() override {
        game.activities.reset();
        WidgetServices().stringTable = nullptr;
        SetTextureDataFactory(nullptr);
    }

    Station* Find(int kind) {
        for (Station* s : level->GetRegistry().GetStations())
            if (s->GetKind() == kind) return s;
        return nullptr;
    }

    // A customer wanting the station, seated there as a drop seats it, and
    // the heroine called as a click calls her: played until the customer's
    // game is the level's overlay.
    StationMinigameActivity* OpenPanel(Station& station, Customer** seated) {
        auto* customer = new CustomerCowBoy(level->GetCustomerLevel());
        level->GetRegistry().AddCustomer(customer);
        customer->SetPatienceRates(0, 0);
        customer->GetStateMachine().ChangeState(StateCustomerWaiting::Instance());
        customer->SetWishedKind(station.GetKind());
        customer->SetStation(&station);
        customer->ShowArrivalPosture();
        QVR::Core::MessageDispatcher& messages = level->GetCustomerLevel().GetDispatcher();
        messages.Send(0, customer, customer, Customer::kMsgSeated, reinterpret_cast<intptr_t>(&station));
        messages.Send(0, static_cast<QVR::Core::Entity*>(&station), level->GetRegistry().GetVeza(), 0);
        *seated = customer;
        if (!Play([&] { return game.activities->GetOverlayActivity() != nullptr; })) return nullptr;
        return dynamic_cast<StationMinigameActivity*>(game.activities->GetOverlayActivity());
    }

    TStringTable strings;
};

// Every panel of the demo spa: where it stands, what its hint line says,
// and how closing time and its result treat it.
TEST_F(DemoStationPanelsTest, EachPanelLeavesTheFloorInSightAndSaysWhatToClick) {
    struct Case {
        int kind;
        const char* game;
        bool wish;                       // the customer shows what it wants
        std::vector<std::string> words;  // what the hint line names besides the click
    };
    const Case cases[] = {
        {Station::kMassageTable, "massagetable", false, {"marker", "gold hand", "three"}},
        {Station::kTreatmentTable, "bodywrap", true, {"marker", "jar", "bubble"}},
        {Station::kStoneMassage, "stonemassage", true, {"mercury", "red for hot", "blue for cold"}},
        {Station::kTanningBed, "tanningbed", true, {"marker", "tan", "bubble"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.game);
        ASSERT_TRUE(StartLevel());
        // The heroine gives the massages: a massage helper leaves.
        if (auto* helper = level->GetRegistry().GetMassageHelper()) {
            level->QVR::Core::BaseActivity::RemoveEntity(helper);
            level->Update();
        }
        Station* station = Find(c.kind);
        ASSERT_NE(station, nullptr);
        Customer* customer = nullptr;
        StationMinigameActivity* panel = OpenPanel(*station, &customer);
        ASSERT_NE(panel, nullptr) << log.Text();
        EXPECT_EQ(panel->GetMinigameName(), TString(c.game));

        const TRect area = WorldBounds(*panel->GetBackground());
        EXPECT_TRUE(Inside(area, TRect(0, 0, kPictureWidth, kPictureHeight))) << Text(area);
        // The tutorial's hint ends at 1024 less its offset, whatever its width.
        EXPECT_GE(area.left, kPictureWidth - SpaLevelTutorial::kPopupOffsetX) << Text(area);
        for (Station* s : level->GetRegistry().GetStations())
            EXPECT_FALSE(Meet(area, WorldBounds(*s))) << s->GetName().CStr() << " " << Text(WorldBounds(*s));
        EXPECT_FALSE(Meet(area, WorldBounds(*customer))) << "the customer " << Text(WorldBounds(*customer));
        ASSERT_NE(customer->GetIdeaBubble(), nullptr);
        if (c.wish) {
            EXPECT_TRUE(customer->GetIdeaBubble()->IsSpriteVisible()) << "the wish shows";
            EXPECT_FALSE(Meet(area, WorldBounds(*customer->GetIdeaBubble())))
                << "the wish " << Text(WorldBounds(*customer->GetIdeaBubble()));
        }

        // The hint line: on the panel, clear of the bar and its options.
        QVR::Core::Entity* hint = panel->GetHint();
        ASSERT_NE(hint, nullptr);
        const TRect line = WorldBounds(*hint);
        EXPECT_TRUE(Inside(line, area)) << Text(line) << " on " << Text(area);
        for (unsigned i = 0; i < panel->GetBackground()->GetChildCount(); ++i) {
            QVR::Core::Entity* part = panel->GetBackground()->GetChild(i);
            if (part == hint) continue;
            EXPECT_FALSE(Meet(line, WorldBounds(*part))) << "part " << i << " " << Text(WorldBounds(*part));
        }
        const std::string said = panel->GetHintText().CStr();
        EXPECT_EQ(said, strings.GetString(TString("stationminigame_hint_") + c.game).CStr());
        EXPECT_EQ(said.rfind("Click when", 0), 0u) << said;
        for (const std::string& word : c.words) EXPECT_NE(said.find(word), std::string::npos) << said;

        // Closing time waits for the panel.
        level->SetDurationSeconds(0);
        level->SetSecondsLeft(0);
        EXPECT_FALSE(level->CheckEnd());
        EXPECT_FALSE(level->GetFlow().IsTimeUpAnnounced());

        // Pressed until the game ends (a press over no option is ignored).
        const TPoint press{(area.left + area.right) / 2, (area.top + area.bottom) / 2};
        ASSERT_TRUE(Play([&] {
            level->OnMouseDown(press);
            return level->GetStationMinigame() == nullptr;
        }));
        const QVR::Core::Entity* result = level->GetResultPopupEntity();
        ASSERT_NE(result, nullptr);
        EXPECT_TRUE(result->IsSpriteVisible());
        const TRect shown = const_cast<QVR::Core::Entity*>(result)->GetBounds(result->GetParentWorldTransform());
        EXPECT_TRUE(Inside(shown, TRect(0, 0, kPictureWidth, kPictureHeight))) << "the result " << Text(shown);
        EXPECT_FALSE(level->CheckEnd());
        EXPECT_TRUE(level->GetFlow().IsTimeUpAnnounced()) << "closing time once the panel is done";

        game.activities->PopActivity();
        level = nullptr;
    }
}

// What a click scores is the option under the marker (the jar, hand or tan
// the customer wants), never the place: a bar's slots share one tone, so
// none looks like a good or a bad zone. And a jar on the body wrap panel is
// painted as the wish that asks for it, so the two can be matched.
TEST_F(DemoStationPanelsTest, TheBarsSlotsShareOneToneAndEachJarLooksLikeItsWish) {
    for (const char* bar : {"bar_horizontal", "bar_short"}) {
        SCOPED_TRACE(bar);
        TDecodedImage image;
        ASSERT_TRUE(DecodePng(TString("common/stations/minigames/") + bar + ".png", image));
        const int y = image.height / 2;
        const uint8_t* first = image.At(image.width / 6, y);
        for (int slot = 1; slot < 3; ++slot) {
            const uint8_t* other = image.At(image.width * (2 * slot + 1) / 6, y);
            for (int i = 0; i < 4; ++i) EXPECT_EQ(other[i], first[i]) << "slot " << slot << " byte " << i;
        }
    }
    for (const char* jar : {"mud", "citric", "seaweed", "chocolate", "butter", "aloe"}) {
        SCOPED_TRACE(jar);
        TDecodedImage option, wish;
        ASSERT_TRUE(DecodePng(TString("common/stations/minigames/bodywrap/") + jar + ".png", option));
        ASSERT_TRUE(DecodePng(TString("common/characters/ideas/treat") + jar + ".png", wish));
        // Each jar's body, under its label.
        const uint8_t* a = option.At(24, 39);
        const uint8_t* b = wish.At(17, 28);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(a[i], b[i], 8) << "byte " << i;
    }
}

}  // namespace
