#pragma once
// The framework widgets inside a dialog of the widget fixture, with a known
// font ("mono.mvec": 8 pixels a glyph at size 40), a small string table,
// sounds that really play (on the virtual audio device) and a hand-driven
// animation tick.

#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "fs/TStringTable.h"
#include "sound/TSound.h"
#include "sound/TSoundDataSource.h"
#include "sound/TSoundManager.h"
#include "sound/virtual/VirtualAudioDevice.h"
#include "support/MvecTestFont.h"
#include "support/WidgetTestSupport.h"
#include "text/TFontCache.h"
#include "text/TKzMiniVecDraw.h"

class FrameworkWidgetTest : public WidgetTest {
protected:
    FrameworkWidgetTest() {
        const std::vector<uint8_t> font = mvectest::MonoFont({0xE9, 0x20AC});
        PutFile("mono.mvec", std::string(font.begin(), font.end()));
        PutFile("strings.xml",
                "<Workbook><Worksheet><Table>"
                "<Row><Cell><Data>play</Data></Cell><Cell><Data>Let's play</Data></Cell></Row>"
                "<Row><Cell><Data>story_one</Data></Cell><Cell><Data>Once upon a time</Data></Cell></Row>"
                "</Table></Worksheet></Workbook>");
        strings.Load("strings.xml");
        WidgetServices().stringTable = [this] { return &strings; };

        sounds = std::make_unique<TSoundManager>(std::make_unique<VirtualAudioDevice>(1024), false);
        sounds->Init();
        RegisterOggSoundBuilder();
        std::ifstream in(std::string(QVR_ASSETS_DIR) + "/audio/sfx/sfx_pop.ogg", std::ios::binary);
        ogg.assign(std::istreambuf_iterator<char>(in), {});
    }
    ~FrameworkWidgetTest() override {
        // Windows hold sounds and sprites: they go while the sound manager
        // and the display are still there.
        delete wm;
        wm = nullptr;
        delete gui;
        gui = nullptr;
        sounds.reset();
        TKzMiniVecDraw::DestroyInstance();
        TFontCache::GetInstance().Clear();
    }

    // A playable sound file under the name.
    void PutSound(const std::string& name) { PutFile(name, ogg); }
    // Instances of the sound started and not yet ended.
    static size_t Plays(const char* name, int group) {
        std::shared_ptr<TSound> sound = TSound::Get(name, true, group);
        return sound ? sound->GetData()->instances.size() : 0;
    }

    // n animation ticks of the window, 33 ms apart.
    void Tick(TWindow* w, int n = 1) {
        for (int i = 0; i < n; ++i) {
            timer.Advance(33);
            w->OnTaskAnimate();
        }
    }

    TStringTable strings;
    std::unique_ptr<TSoundManager> sounds;
    std::string ogg;
};
