// The demo level's floor props, run from its script over the demo pictures.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "game/spa/props/Decoration.h"
#include "game/spa/props/Treatment.h"
#include "game/spa/props/TreatmentBin.h"
#include "graphics/TAnimatedTexture.h"
#include "graphics/TSprite.h"
#include "graphics/TTexture.h"
#include "script/TLuaBinding.h"
#include "support/FakeSpaHost.h"
#include "support/WindowTestSupport.h"

using QVR::Tovereld2::Decoration;
using QVR::Tovereld2::Treatment;
using QVR::Tovereld2::TreatmentBin;

namespace {

// Runs the demo level's script against a fake spa host and checks the props it leaves on the
// floor. The constructor first copies the script and its pictures into the test's files, then
// hands the host the textures it must know, and last binds the three factory functions; all of
// this has to be in place before the script runs. The jar lists belong to Treatment itself and
// outlive a fixture, so they are emptied before and after every test.
class DemoLevelPropsTest : public WindowTest {
protected:
    DemoLevelPropsTest() {
        for (const char* name :
             {"level/demo/demo.lua", "common/stations/treatments/mud.png", "common/stations/treatments/citric.png",
              "common/stations/treatments/seaweed.png", "common/stations/treatments/chocolate.png",
              "common/stations/treatments/butter.png", "common/stations/treatments/aloe.png",
              "common/stations/treatments/shadow.png", "common/stations/overlays/quantity.png",
              "common/stations/treatmentbin/bin.xml", "common/stations/treatmentbin/bin.png",
              "common/decorations/plant.png", "level/demo/decorations/laundry.png"})
            Demo(name);
        host.textures["common/stations/treatmentbin/bin.xml"] = TAnimatedTexture::Get("common/stations/treatmentbin/bin.xml");
        host.textures["common/decorations/plant"] = TTexture::Get("common/decorations/plant");
        // The test later recognises the laundry basket by comparing texture pointers with this
        // entry.
        host.textures["level/demo/decorations/laundry"] = TTexture::Get("level/demo/decorations/laundry");
        // Bound here rather than exported: the registry exports once per run.
        TLuaBindings::Function(L, "Treatment", &Treatment::CreateFromScript);
        TLuaBindings::Function(L, "TreatmentBin", &TreatmentBin::CreateFromScript);
        TLuaBindings::Function(L, "Decoration", &Decoration::CreateFromScript);
        Treatment::ClearEnhancedLists();
        Treatment::ClearPlainJars();
    }
    ~DemoLevelPropsTest() override {
        // The destructor body runs before the members go, so the lists are emptied while the host
        // still exists.
        Treatment::ClearEnhancedLists();
        Treatment::ClearPlainJars();
    }

    // A missing file and an empty one both end as an empty string and fail here. The ASSERT leaves
    // only this function, so the constructor's loop goes on to the next name, but gtest then skips
    // the test body.
    void Demo(const std::string& name) {
        std::ifstream in(std::string(QVR_ASSETS_DIR) + "/" + name, std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        ASSERT_FALSE(bytes.str().empty()) << name;
        PutFile(name, bytes.str());
    }

    spatest::FakeSpaHost host;
};

TEST_F(DemoLevelPropsTest, ShelfBinAndPlantsStandOnTheFloor) {
    // Set before the script runs, since the jars are made there; the 3 comes back as the chocolate
    // jar's quantity.
    host.stock[0] = 3;
    ASSERT_TRUE(script->RunScript("level/demo/demo.lua")) << log.Text();

    // Three plain jars and the one enhanced type in stock, which hides mud.
    ASSERT_EQ(host.treatments.size(), 4u);
    Treatment* mud = Treatment::GetPlainJar(0);
    ASSERT_NE(mud, nullptr);
    EXPECT_FALSE(mud->IsSpriteVisible());
    EXPECT_TRUE(Treatment::GetPlainJar(1)->IsSpriteVisible());
    // Asserted, not just expected, because front() on an empty list is undefined.
    ASSERT_EQ(Treatment::GetEnhancedJars(0).size(), 1u);
    Treatment* chocolate = Treatment::GetEnhancedJars(0).front();
    EXPECT_EQ(chocolate->GetQuantity(), 3);
    ASSERT_NE(chocolate->GetSprite()->GetTexture(), nullptr);
    EXPECT_FALSE(Treatment::HasEnhanced(1));
    EXPECT_EQ(Treatment::GetCost(0), 20.0f);
    EXPECT_EQ(Treatment::GetCost(2), 14.0f);

    ASSERT_NE(host.bin, nullptr);
    EXPECT_EQ(host.bin->GetPosition(), TVec3(162, 580, 1));

    // Jars and bin join the level through their own calls; the plants and
    // the laundry basket are the main layer's other children.
    int plants = 0;
    QVR::Core::Entity* laundry = nullptr;
    for (unsigned i = 0; i < host.mainLayer.GetChildCount(); ++i) {
        QVR::Core::Entity* child = host.mainLayer.GetChild(i);
        // The bin is ruled out by its own class id, so it cannot be counted as a plant even if it
        // passes as a Decoration.
        if (!child->IsA(Decoration::ClassId()) || child->IsA(TreatmentBin::ClassId())) continue;
        if (child->GetSprite()->GetTexture() == host.textures["level/demo/decorations/laundry"]) {
            laundry = child;
            continue;
        }
        ++plants;
        EXPECT_EQ(child->GetHotspot(), TVec2(24, 72)) << "stands on its position";
    }
    EXPECT_EQ(plants, 2);
    // Beside the incoming changing room (node 16 at (100, 330)), on its floor line.
    ASSERT_NE(laundry, nullptr);
    EXPECT_EQ(laundry->GetHotspot(), TVec2(30, 52));
    // That is 75 to the right of the node and 2 below it.
    EXPECT_EQ(laundry->GetPosition(), TVec3(175, 332, 1));
    // A script can run to its end and still have logged this, so success of RunScript alone is not
    // enough.
    EXPECT_FALSE(log.Contains("nothing made")) << log.Text();
}

}  // namespace
