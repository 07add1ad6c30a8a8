/*
 * Lets a test open one of the demo's statistics dialogs and read what its widgets show. Open
 * copies the script from the demo assets into the test's files, has the GUI script call DoModal on
 * it and hands back the statistics child. The static readers then look widgets up by name below
 * that window, and CloseTop pops the dialog again. Window manager, GUI script, timer and log come
 * from the base fixture, but the destructor here ends the first two itself.
 */
#pragma once
// Statistics windows built by the demo's own window scripts over a running
// game object, with pictures for the scripts' images.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "GameWindowTestSupport.h"
#include "game/core/screens/GameWindowTypes.h"
#include "game/core/widgets/QvrText.h"
#include "game/core/widgets/WidgetSupport.h"
#include "game/core/widgets/WindowHelpers.h"
#include "game/spa/windows/WndEndOfGameStats.h"
#include "graphics/TDeviceTextureData.h"
#include "graphics/TSprite.h"

namespace statswindowtest {

inline std::string DemoFile(const std::string& name) {
    std::ifstream in(std::string(QVR_ASSETS_DIR) + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class StatsWindowTest : public gamewindowtest::GameWindowTest {
protected:
    StatsWindowTest() {
        TDeviceTextureData::Install();
        TTexture::RegisterAssetKinds();
        QVR::Core::RegisterGameWindowTypes(*wm);
    }
    // Windows and script go before the texture data factory is taken away. The pointers are
    // cleared so that a later delete of them does nothing.
    ~StatsWindowTest() override {
        delete wm;
        wm = nullptr;
        delete gui;
        gui = nullptr;
        SetTextureDataFactory(nullptr);
    }

    // The demo script opened as a dialog; its "WndEndOfGameStats" child
    // must be of the class asked for.
    QVR::Core::CrownedStatsWindow* Open(const std::string& script, TWindowClassId windowClass) {
        const std::string path = "scripts/windows/" + script;
        PutFile(path, DemoFile(path));
        Gui("return function() DoModal('" + path + "') end");
        TWindow* found = wm->GetTopModal()->FindChild("WndEndOfGameStats");
        // This failure does not stop the test, so the result is null for a missing child or
        // another class, and the cast is made only after the kind test.
        EXPECT_TRUE(found && found->IsKindOf(windowClass)) << log.Text();
        return found && found->IsKindOf(windowClass) ? static_cast<QVR::Core::CrownedStatsWindow*>(found) : nullptr;
    }
    // Closes the open statistics dialog; its script's DoModal returns.
    void CloseTop() {
        wm->DoPopModal(wm->GetTopModal()->GetName());
        timer.Advance(20);
        Send(MakeEvent(kEventIdle));
    }
    static std::string Text(TWindow* window, const char* child) {
        QVR::Core::QvrText* text = QVR::Core::FindChildWindow<QVR::Core::QvrText>(window, child);
        // The marker tells a child that was not found from one whose text is empty.
        return text ? text->GetFullText().CStr() : "<missing>";
    }
    static std::string Label(const char* label) { return QVR::Core::LocalizeLabel(label).CStr(); }
    static bool Shown(TWindow* window, const char* child) {
        TWindow* found = window->FindChild(child, -1);
        return found && (found->GetFlags() & TWindow::kVisible);
    }
    static TRect RectOf(TWindow* window, const char* child) {
        TWindow* found = window->FindChild(child, -1);
        return found ? found->GetRect() : TRect();
    }
    // The other-class check every window makes: false, nothing changed.
    static void ExpectRefused(QVR::Core::CrownedStatsWindow* stats, const char* valueChild) {
        // Both texts are copied before the calls, so the comparison below is with the state before
        // either refusal.
        const std::string title = Text(stats, "txtTitle"), value = Text(stats, valueChild);
        gamewindowtest::PlainMiniGame other;
        int code = 6;
        EXPECT_FALSE(stats->ShowResults(&other, &code, nullptr));
        EXPECT_FALSE(stats->ShowResults(nullptr, &code, nullptr));
        EXPECT_EQ(Text(stats, "txtTitle"), title);
        EXPECT_EQ(Text(stats, valueChild), value);
        EXPECT_FALSE(stats->GetCrown()->IsVisible());
    }
};

}  // namespace statswindowtest
