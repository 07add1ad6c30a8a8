// The widgets as window scripts see them: every type by name, labels,
// toggle states, layers and pictures through the GUI bindings.

#include "gui/TButton.h"
#include "gui/TImage.h"
#include "gui/TSlider.h"
#include "gui/TText.h"
#include "gui/TTextEdit.h"
#include "gui/TXSellWindow.h"
#include "support/WidgetTestSupport.h"

namespace {

// Runs window scripts through the GUI bindings and checks the windows they leave behind. The
// fixture starts the GUI before any script runs and stores a 40 x 20 picture for the dialogs. Each
// test pushes a level, describes a dialog in it and takes the top modal window as the root for its
// lookups. Script results come back as global strings, hence the tostring calls.
class WidgetScriptTest : public WidgetTest {
protected:
    WidgetScriptTest() {
        StartGui();
        PutPng("pic/box", 40, 20);
    }
};

TEST_F(WidgetScriptTest, DescriptionsCreateEveryWidgetType) {
    Gui("PushModal('widgets')\n"
        "MakeDialog{\n"
        "  Text{ name='t', x=0, y=0, w=100, h=20, label='#hello' },\n"
        "  TextEdit{ name='e', x=0, y=30, w=100, h=20 },\n"
        "  Button{ name='b', x=0, y=60, type=kToggle, graphics={'pic/box', 'pic/box', 'pic/box', 'pic/box'},\n"
        "          Text{ name='label', x=0, y=0, w=40, h=20, label='#Go' } },\n"
        "  Slider{ name='s', x=0, y=90, w=100, h=20 },\n"
        "  Bitmap{ name='i', x=0, y=120, image='pic/box' },\n"
        "  XSellWindow{ name='ignored', x=200, y=0, w=100, h=100 },\n"
        "}");
    TWindow* top = wm->GetTopModal();
    struct Case {
        const char* name;
        const char* className;
    };
    const Case cases[] = {{"t", "TText"},    {"e", "TTextEdit"}, {"b", "TButton"},
                          {"s", "TSlider"},  {"i", "TImage"}};
    for (const Case& c : cases) {
        TWindow* w = top->FindChild(c.name, -1);
        ASSERT_NE(w, nullptr) << c.name;
        EXPECT_STREQ(w->GetClassName(), c.className);
    }
    TWindow* panel = nullptr;
    // Searches by class instead of by name; panel stays null if the type was not created.
    for (TWindow* child : top->GetChildren())
        if (std::string(child->GetClassName()) == "TXSellWindow") panel = child;
    ASSERT_NE(panel, nullptr) << "the window manager registers the cross-promotion type";
    EXPECT_EQ(panel->GetRect(), TRect(200, 0, 300, 100)) << "its geometry comes after its children";

    // The description gives the button no label of its own: GetLabel('b') answers with that of its
    // Text child.
    Gui("a = GetLabel('t') b = GetLabel('b') SetLabel('e', 'typed') c = GetLabel('e')");
    EXPECT_EQ(GuiString("a"), "#hello") << "translation is off until the string table loads";
    EXPECT_EQ(GuiString("b"), "#Go");
    EXPECT_EQ(GuiString("c"), "typed");
    Gui("SetButtonToggleState('b', true) on = tostring(GetButtonToggleState('b'))");
    EXPECT_EQ(GuiString("on"), "true");
    Gui("SetBitmap('i', 'pic/box', 2) loaded = tostring(ImageLoaded('i'))");
    EXPECT_EQ(GuiString("loaded"), "true");
    // The last argument of SetBitmap scales the picture, and the window follows: 40 * 2 = 80.
    EXPECT_EQ(top->FindChild("i", -1)->Width(), 80);
}

}  // namespace

namespace {

// A dialog whose panel and button pictures are damaged once became a 0 x 0
// level that swallowed every click. The panel and the button take the size
// their children need, so the dialog still works with the mouse.
TEST_F(WidgetScriptTest, DialogWithDamagedPicturesStaysUsable) {
    const std::string png = EncodedPng(40, 20, [](int, int) { return 0xFF808080u; });
    PutFile("pic/torn.png", png.substr(0, png.size() / 2));
    Gui("PushModal('damaged')\n"
        "MakeDialog{\n"
        "  Bitmap{ name='panel', x=kCenter, y=kCenter, image='pic/torn',\n"
        "    Button{ name='ok', x=14, y=100, graphics={'pic/torn', 'pic/torn', 'pic/torn'},\n"
        "      command=function() gPressed = 'yes' end,\n"
        "      Text{ name='label', x=0, y=0, w=120, h=30, label='#OK' } },\n"
        "    Bitmap{ name='sized', x=0, y=0, w=50, h=40, image='pic/torn' },\n"
        "  },\n"
        "}\n"
        "DoFitToChildren()");
    TWindow* top = wm->GetTopModal();
    TWindow* panel = top->FindChild("panel", -1);
    // The button is a child of the panel, not of the level; with -1 the search goes down to it.
    TWindow* ok = top->FindChild("ok", -1);
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->GetRect(), TRect(14, 100, 134, 130)) << "the label's size";
    // The children reach to x = 134 and y = 130, which gives the panel its size. Centred in 640 x
    // 480, it starts at (640 - 134) / 2 = 253 and (480 - 130) / 2 = 175.
    EXPECT_EQ(panel->GetRect(), TRect(253, 175, 387, 305)) << "its children's size, centred";
    EXPECT_EQ(top->FindChild("sized", -1)->GetRect(), TRect(0, 0, 50, 40)) << "a configured size stays";

    // The point is in the button's own coordinates, the middle of its 120 x 30 area; a button of
    // size 0 x 0 would not contain it.
    Press(ok, 60, 15);
    Release(ok, 60, 15);
    Deliver();
    // Without a waiting coroutine the command waits in the queue.
    Gui("for i = 1, table.getn(gCommandQueue) do gCommandQueue[i]() end gCommandQueue = {} "
        "gPressed = tostring(gPressed)");
    // If the command had not run, tostring would have turned nil into 'nil'.
    EXPECT_EQ(GuiString("gPressed"), "yes") << "the click reached the button";
}

}  // namespace
