// The cross-promotion panel: filling entries from the description file,
// hiding the rest, seven slots at most, centred buttons, and which links
// open.

#include "gui/TButton.h"
#include "gui/TText.h"
#include "gui/TXSellWindow.h"
#include "support/WidgetTestSupport.h"

namespace {

// Drives the cross-promotion panel with small XML descriptions and checks which slots show, what
// their labels say and which addresses are opened. Game builds one entry, Panel stores the XML and
// creates a panel with its named child windows, and SetupXSell then reads the description and
// fills or hides them. SetupXSell has to run before links are launched. Opened addresses are
// collected in the fixture's list, so no browser is involved.
std::string Game(int n, bool linkText = true) {
    const std::string s = std::to_string(n);
    return "<gameinfo description=\"Game " + s + "\"" + (linkText ? " linktext=\"Play " + s + "\"" : "") +
           " link=\"https://example.com/" + s + "\"/>\n";
}

class XSellWindowTest : public WidgetTest {
protected:
    XSellWindowTest() {
        StartGui();
        // The hook replaces the real opener and captures the fixture, so it must not be called
        // once the fixture is gone. It is set after StartGui.
        WidgetServices().openUrl = [this](const char* url) {
            opened.push_back(url);
            return 33;
        };
    }
    // A panel with the agreed window names, reading `xml`.
    TXSellWindow* Panel(const std::string& xml, bool autoexpand = false) {
        // Every panel reads this one path, and the file is read in SetupXSell and not at creation.
        // A second call to Panel therefore also changes what an earlier panel would load if it
        // were set up afterwards.
        PutFile("xsell/test.xml", xml);
        auto* panel = Make<TXSellWindow>(std::string("{config='xsell/test.xml', autoexpand=") +
                                         (autoexpand ? "true" : "false") + "}");
        panel->SetPosition(20, 10);
        panel->SetSize(600, 460);
        // There is one slot more than the panel fills, so the limit of seven can be seen on the
        // eighth. Slot n sits at y = n * 50, which the position checks build on.
        for (int n = 1; n <= 8; ++n) {
            const std::string s = std::to_string(n), y = std::to_string(n * 50);
            Make<TText>("{name='descrip" + s + "', x=0, y=" + y + ", w=300, h=40}", panel);
            Make<TButton>("{name='xsellbutton" + s + "', x=400, y=" + y + ", w=40, h=20}", panel);
        }
        Make<TText>("{name='centertext1', x=0, y=0, w=300, h=20}", panel);
        Make<TText>("{name='centertext2', x=300, y=0, w=300, h=20}", panel);
        Make<TButton>("{name='gamesite', x=500, y=440, w=60, h=20}", panel);
        return panel;
    }
    // Tests the window's own flag and ignores its ancestors. A name that is not found counts as
    // not shown.
    static bool Shown(TWindow* panel, const std::string& name) {
        TWindow* w = panel->FindChild(name.c_str(), -1);
        return w && (w->GetFlags() & TWindow::kVisible);
    }
    // The cast is unchecked and the lookup result is used directly, so the name must belong to an
    // existing TText.
    static std::string Label(TWindow* panel, const std::string& name) {
        return static_cast<TText*>(panel->FindChild(name.c_str(), -1))->GetLabel().CStr();
    }

    std::vector<std::string> opened;
};

TEST_F(XSellWindowTest, TwoEntriesFillTheirSlotsAndHideTheRest) {
    TXSellWindow* p = Panel("<xsell>" + Game(1) + Game(2, false) +
                            "<sitelink link=\"https://example.com/\"/><centertext text1=\"More\" text2=\"Games\"/></xsell>");
    p->SetupXSell();
    // The link text is wrapped in an anchor whose id is the name of the button in the same slot.
    EXPECT_EQ(Label(p, "descrip1"),
              "Game 1 <u><font color=\"003cff\"><a id='xsellbutton1'>Play 1</a></font></u>");
    EXPECT_EQ(Label(p, "descrip2"), "Game 2") << "no link text, no link";
    EXPECT_EQ(Label(p, "centertext1"), "More");
    EXPECT_EQ(Label(p, "centertext2"), "Games");
    for (int n = 1; n <= 8; ++n) {
        const std::string s = std::to_string(n);
        EXPECT_EQ(Shown(p, "descrip" + s), n <= 2) << n;
        EXPECT_EQ(Shown(p, "xsellbutton" + s), n <= 2) << n;
    }
    EXPECT_TRUE(Shown(p, "gamesite"));
    // Entries are numbered from 1, in step with the slot names.
    EXPECT_STREQ(p->GetGameLink(2).CStr(), "https://example.com/2");
    EXPECT_STREQ(p->GetSiteLink().CStr(), "https://example.com/");
}

TEST_F(XSellWindowTest, WithoutASiteLinkTheSiteButtonHides) {
    TXSellWindow* p = Panel("<xsell>" + Game(1) + "</xsell>");
    p->SetupXSell();
    EXPECT_FALSE(Shown(p, "gamesite"));
    // Index 0 means the site link, which this description lacks.
    p->LaunchGameLink(0);
    EXPECT_TRUE(opened.empty()) << "an empty link opens nothing";
}

TEST_F(XSellWindowTest, EntriesBeyondSevenAreIgnored) {
    std::string games;
    for (int n = 1; n <= 9; ++n) games += Game(n);
    TXSellWindow* p = Panel("<xsell>" + games + "</xsell>");
    p->SetupXSell();
    for (int n = 1; n <= 7; ++n) EXPECT_TRUE(Shown(p, "descrip" + std::to_string(n))) << n;
    EXPECT_FALSE(Shown(p, "descrip8"));
    EXPECT_EQ(Label(p, "descrip8"), "");
    // Index 7 is the last entry kept; 8, 100 and -1 lie outside the range and open nothing.
    // Entries 8 and 9 of the file were dropped while loading, so 8 is an error and not a link.
    for (int index : {7, 8, 100, -1}) p->LaunchGameLink(index);
    EXPECT_EQ(opened, (std::vector<std::string>{"https://example.com/7"}));
    EXPECT_TRUE(log.Contains("ERROR: LaunchGameLink: no entry 8")) << log.Text();
}

TEST_F(XSellWindowTest, OnlyWebLinksOpen) {
    TXSellWindow* p = Panel("<xsell>"
                            "<gameinfo link=\"http://example.com/a\"/>"
                            "<gameinfo link=\"HTTPS://example.com/b\"/>"
                            "<gameinfo link=\"file:///etc/passwd\"/>"
                            "<gameinfo link=\"javascript:alert(1)\"/>"
                            "<gameinfo link=\"mailto:someone@example.com\"/>"
                            "<gameinfo link=\"\"/>"
                            "<sitelink link=\"ftp://example.com/\"/>"
                            "</xsell>");
    p->SetupXSell();
    // Index 0 tries the ftp site link, 1 to 6 the entries in file order, and 7 has no entry. The
    // scheme is compared without regard to case, and the address is passed on exactly as written.
    for (int index = 0; index <= 7; ++index) p->LaunchGameLink(index);
    EXPECT_EQ(opened, (std::vector<std::string>{"http://example.com/a", "HTTPS://example.com/b"}));
}

TEST_F(XSellWindowTest, AMissingFileHidesEveryEntry) {
    TXSellWindow* p = Panel("");
    // The path changes after the panel exists but before SetupXSell, which is early enough because
    // the file is opened there.
    p->SetConfigPath("xsell/none.xml");
    p->SetupXSell();
    for (int n = 1; n <= 8; ++n) EXPECT_FALSE(Shown(p, "descrip" + std::to_string(n))) << n;
    EXPECT_FALSE(Shown(p, "gamesite"));
    EXPECT_TRUE(log.Contains("xsell/none.xml")) << log.Text();
}

TEST_F(XSellWindowTest, ButtonsAreCentredOnTheirPositions) {
    TXSellWindow* p = Panel("<xsell>" + Game(1) + "<sitelink link=\"https://example.com/\"/></xsell>", true);
    TWindow* button = p->FindChild("xsellbutton1", -1);
    p->SetupXSell();
    // Half the button's size is taken off its position: 400 - 40 / 2 = 380 and 50 - 20 / 2 = 40.
    // The shift starts from the current position, so it adds up with each call and SetupXSell
    // should run once per panel.
    EXPECT_EQ(button->Left(), 380);
    EXPECT_EQ(button->Top(), 40);
    p->SetupXSell();
    EXPECT_EQ(button->Left(), 360) << "a second call moves them again";

    TXSellWindow* q = Panel("<xsell>" + Game(1) + "</xsell>", false);
    TWindow* other = q->FindChild("xsellbutton1", -1);
    q->SetupXSell();
    // The panel's own corner at (20, 10) is added here before the half size is taken off, which
    // gives 400 and 40 more than the half height, that is 50.
    EXPECT_EQ(other->Left(), 20 + 400 - 20) << "without autoexpand the screen corner is used";
    EXPECT_EQ(other->Top(), 10 + 50 - 10);
}

TEST_F(XSellWindowTest, ScriptsDriveTheNewestPanel) {
    Panel("<xsell>" + Game(1) + "</xsell>");
    // Creating a second panel takes over the script functions. Its second entry is Game(4), so
    // LaunchGameLink(2) must open the address ending in 4.
    TXSellWindow* newest = Panel("<xsell>" + Game(3) + Game(4) + "</xsell>");
    Gui("SetupXSell(); LaunchGameLink(2)");
    EXPECT_TRUE(Shown(newest, "descrip2"));
    EXPECT_EQ(opened, (std::vector<std::string>{"https://example.com/4"}));
    // The panel is detached from the dialog before it is deleted. The older panel is still alive,
    // but the functions do not go back to it.
    dialog->RemoveChild(newest);
    delete newest;
    EXPECT_NE(gui->DoLuaString("SetupXSell()"), 0) << "a dead panel's functions raise an error";
}

}  // namespace
