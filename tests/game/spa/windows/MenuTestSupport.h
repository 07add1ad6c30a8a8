#pragma once
// Menu screens over a running game object: the game window fixture with the
// game's window types, the player profiles on an empty store, a known font
// ("mono.mvec": 8 pixels a glyph at size 40), a small string table and a
// sound manager on the virtual device.

#include <memory>
#include <string>

#include "GameWindowTestSupport.h"
#include "base/TPlatform.h"
#include "fs/TStringTable.h"
#include "game/core/profiles/UserProfiles.h"
#include "game/core/screens/GameWindowTypes.h"
#include "sound/TSoundManager.h"
#include "sound/virtual/VirtualAudioDevice.h"
#include "support/MvecTestFont.h"
#include "text/TFontCache.h"
#include "text/TKzMiniVecDraw.h"

namespace menutest {

class MenuTest : public gamewindowtest::GameWindowTest {
protected:
    MenuTest() {
        TPlatform::SetConfig("encryptionkey", "wjqkvmzrKPTF");
        QVR::Core::UserProfiles::Destroy();
        QVR::Core::RegisterGameWindowTypes(*wm);
        const std::vector<uint8_t> font = mvectest::MonoFont({0xE9});
        PutFile("mono.mvec", std::string(font.begin(), font.end()));
        sounds = std::make_unique<TSoundManager>(std::make_unique<VirtualAudioDevice>(1024), false);
        sounds->Init();
    }
    ~MenuTest() override {
        delete wm;
        wm = nullptr;
        delete gui;
        gui = nullptr;
        QVR::Core::UserProfiles::Destroy();
        sounds.reset();
        TKzMiniVecDraw::DestroyInstance();
        TFontCache::GetInstance().Clear();
    }

    // The strings as rows of label and text.
    void PutStrings(const std::vector<std::pair<std::string, std::string>>& rows) {
        std::string xml = "<Workbook><Worksheet><Table>";
        for (const auto& [label, text] : rows)
            xml += "<Row><Cell><Data>" + label + "</Data></Cell><Cell><Data>" + text + "</Data></Cell></Row>";
        PutFile("strings.xml", xml + "</Table></Worksheet></Workbook>");
        strings.Load("strings.xml");
        WidgetServices().stringTable = [this] { return &strings; };
    }

    // Runs a window script with the dialog as parent; answers the window of
    // that name.
    TWindow* Script(const std::string& text, const char* name) {
        EXPECT_EQ(wm->RunScriptString(dialog, text.c_str()), 0) << text << "\n" << log.Text();
        return dialog->FindChild(name);
    }
    template <class W>
    W* RunAs(const std::string& text, const char* name) {
        TWindow* w = Script(text, name);
        EXPECT_TRUE(w && w->IsKindOf(&W::kClass)) << name;
        return w && w->IsKindOf(&W::kClass) ? static_cast<W*>(w) : nullptr;
    }
    // Animation ticks of a window, as the window manager gives them.
    static void Tick(TWindow* w, int n = 1) {
        for (int i = 0; i < n; ++i) w->OnTaskAnimate();
    }
    static bool Visible(TWindow* w) { return w && (w->GetFlags() & TWindow::kVisible) != 0; }

    TStringTable strings;
    std::unique_ptr<TSoundManager> sounds;
};

}  // namespace menutest
