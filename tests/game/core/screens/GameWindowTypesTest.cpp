/*
 * Checks the table that ties window names to window classes: its fixed list of names, the walk
 * that hands bound classes to a registration callback, and the binding of a class by name. The
 * first and third tests use the table behind GetGameWindowTypes, while the second passes its own
 * small one. Because bindings in the shared table outlast a test, a test that changes one has to
 * put it back.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/core/screens/GameWindowTypes.h"

using namespace QVR::Core;

TEST(GameWindowTypes, TheGameRegistersThirtyEightNamesInItsOrder) {
    const std::vector<std::string> expected = {
        "WndMainMenu", "WndInstructions", "WndOptions", "WndHighScores", "WndCredits", "WndLoading",
        "WndChangePlayer", "WndTutorialPopUp", "WndTutorialButton", "MixerTutorialButtonWindow", "WndReminder",
        "ComicWindow", "QvrButton", "QvrBitmap", "QvrText", "TextEdit", "Slider", "WndGame", "WndLevelSelectorX",
        "WndMessage", "WndLevelStats", "WndUpgradeActivity", "WndPurchaseItem", "WndPurchaseVariationItem",
        "WndPurchaseItemDepends", "WndPurchaseConfirm", "WndStoryActivity", "WndSandalwoodStats", "WndMixerStats",
        "WndMeditationStats", "WndDeliveryTruckStats", "WndBalloonStats", "WndTreatmentFactoryStats",
        "WndBlinkingText", "WndQvr", "WndTransition", "WndUserName", "WndStationMinigame"};
    std::vector<std::string> names;
    for (const GameWindowType& type : GetGameWindowTypes()) names.push_back(type.name);
    EXPECT_EQ(names, expected);
}

// Classes are told apart by address alone, so two empty TWindowClass objects are enough. "NotYet"
// has a null class and is left out, while &b is reported under both its names, so registration
// does not drop repeated classes.
TEST(GameWindowTypes, RegistrationKeepsTableOrderAndSkipsTypesWithoutAClass) {
    static const TWindowClass a{nullptr}, b{nullptr};
    const GameWindowType table[] = {{"Second", &b}, {"NotYet", nullptr}, {"First", &a}, {"Again", &b}};
    std::vector<std::pair<std::string, TWindowClassId>> seen;
    RegisterWindowTypes(table, [&](const TString& name, TWindowClassId id) { seen.emplace_back(name.CStr(), id); });
    const std::vector<std::pair<std::string, TWindowClassId>> expected = {{"Second", &b}, {"First", &a}, {"Again", &b}};
    EXPECT_EQ(seen, expected);
}

TEST(GameWindowTypes, ClassesBindByNameAndUnknownNamesAreRefused) {
    static const TWindowClass mine{nullptr};
    auto classOf = [](const char* name) -> TWindowClassId {
        for (const GameWindowType& type : GetGameWindowTypes())
            if (std::string(type.name) == name) return type.windowClass;
        return nullptr;
    };
    // Kept so that the last line can restore the binding; otherwise a pointer to this test's own
    // class would stay in the shared table.
    const TWindowClassId before = classOf("ComicWindow");
    EXPECT_TRUE(SetGameWindowClass("ComicWindow", &mine));
    EXPECT_EQ(classOf("ComicWindow"), &mine);
    EXPECT_FALSE(SetGameWindowClass("NoSuchWindow", &mine));
    SetGameWindowClass("ComicWindow", before);
}
