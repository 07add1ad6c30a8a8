#pragma once
// Widgets inside a dialog level of a 640 x 480 screen, on the recording null
// display so that drawing paths run too; pictures written as PNG files into
// the assets folder; a modal level that records the messages it is offered.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "graphics/TRenderer.h"
#include "graphics/TTexture.h"
#include "graphics/null/TNullDisplayDevice.h"
#include "gui/TWindowScript.h"
#include "gui/WidgetServices.h"
#include "support/EncodedPng.h"
#include "support/ImageTestUtil.h"
#include "support/NullScreen.h"
#include "support/WindowTestSupport.h"

class RecordingDialog : public TModalWindow {
public:
    std::vector<std::string> messages;  // "type:name"
    bool OnMessage(TMessage* m) override {
        messages.push_back(std::to_string(m->type) + ":" + m->name.CStr());
        return TModalWindow::OnMessage(m);
    }
};

class WidgetTest : public WindowTest {
protected:
    WidgetTest() {
        renderer = OpenNullScreen(640, 480, &device);
        timer.Set(1000);
        dialog = new RecordingDialog();
        dialog->SetName("dialog");
        wm->PushModal(dialog);
    }
    ~WidgetTest() override {
        if (gui) {
            delete wm;
            wm = nullptr;
            delete gui;
        }
        WidgetServices() = TWidgetServices();
        CloseNullScreen();
    }

    // A GUI script attached to the window manager; description tables are
    // made in its state from then on.
    void StartGui() {
        gui = new TWindowScript();
        G = gui->GetState();
        wm->InitScript(gui);
    }
    void Gui(const std::string& text) { ASSERT_EQ(gui->DoLuaString(text.c_str()), 0) << text << "\n" << log.Text(); }
    std::string GuiString(const char* global) { return GlobalString(G, global); }
    std::unique_ptr<TLuaTable> StyleTable(const std::string& text) {
        if (!gui) return Table(text);
        Gui("gTmp = " + text);
        lua_pushliteral(G, "gTmp");
        lua_rawget(G, LUA_GLOBALSINDEX);
        return std::make_unique<TLuaTable>(G);
    }

    // A widget made from a description table, attached to `parent` (the
    // dialog by default) and initialised as the window script does.
    template <class W>
    W* Make(const std::string& table, TWindow* parent = nullptr) {
        W* w = new W();
        EXPECT_TRUE((parent ? parent : dialog)->AddChild(w, true));
        auto handle = StyleTable(table);
        TWindowStyle style(handle.get());
        w->Init(style);
        w->PostChildrenInit(style);
        return w;
    }

    // A PNG held in memory as "<name>.png", for TTexture::Get("name").
    void PutPng(const std::string& name, int w, int h, const std::function<uint32_t(int, int)>& f) {
        const std::string png = EncodedPng(w, h, f);
        ASSERT_FALSE(png.empty());
        PutFile(name + ".png", png);
    }
    void PutPng(const std::string& name, int w, int h, uint32_t colour = 0xFF808080u) {
        PutPng(name, w, h, [colour](int, int) { return colour; });
    }
    // A PNG without an alpha channel.
    void PutOpaquePng(const std::string& name, int w, int h) {
        imgtest::PngSpec spec;
        spec.width = w;
        spec.height = h;
        spec.colorType = 2;
        spec.samples.assign(static_cast<size_t>(w) * h * 3, 0x60);
        const imgtest::Bytes bytes = imgtest::MakePng(spec);
        PutFile(name + ".png", std::string(bytes.begin(), bytes.end()));
    }

    // Draws a frame (and with it clears the redraw request).
    void Frame() {
        timer.Advance(20);
        wm->Invalidate();
        Send(MakeEvent(kEventIdle));
        ASSERT_FALSE(wm->IsRedrawRequested());
    }

    void Deliver() { wm->DeliverQueuedMessages(); }
    void Press(TWindow* w, int x, int y) {
        const TRect r = w->GetScreenRect();
        Send(MakeEvent(kEventLeftDown, r.left + x, r.top + y));
    }
    void Release(TWindow* w, int x, int y) {
        const TRect r = w->GetScreenRect();
        Send(MakeEvent(kEventLeftUp, r.left + x, r.top + y));
    }
    void Move(TWindow* w, int x, int y) {
        const TRect r = w->GetScreenRect();
        Send(MakeEvent(kEventMouseMove, r.left + x, r.top + y));
    }

    TNullDisplayDevice* device = nullptr;
    TRenderer* renderer = nullptr;
    RecordingDialog* dialog = nullptr;
    TWindowScript* gui = nullptr;
    lua_State* G = nullptr;
};
