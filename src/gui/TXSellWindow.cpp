/*
 * Fills a panel of advertised games from an XML file and opens their links on request. The
 * constructor binds two script functions to the panel, and Init takes the file path and the
 * placement mode from the style. SetupXSell then writes texts into child windows found by name,
 * keeps the links, hides unused slots and centres the buttons and logos. LaunchGameLink reads only
 * those kept links, so it opens nothing until SetupXSell has run.
 */
#include "gui/TXSellWindow.h"

#include <strings.h>

#include "base/DebugLog.h"
#include "fs/TXmlNode.h"
#include "gui/TText.h"
#include "gui/TWindowManager.h"
#include "gui/TWindowScript.h"
#include "gui/TWindowStyle.h"
#include "gui/WidgetServices.h"

namespace {

bool IsWebLink(const TString& link) {
    const char* s = link.CStr();
    return strncasecmp(s, "http://", 7) == 0 || strncasecmp(s, "https://", 8) == 0;
}

TString Attribute(const TXmlNode* node, const char* name) {
    TString value;
    node->GetAttribute(value, name);
    return value;
}

}  // namespace

const TWindowClass TXSellWindow::kClass{&TXSellWindow::Create};

TWindow* TXSellWindow::Create() { return new TXSellWindow(); }

TXSellWindow::TXSellWindow() {
    TWindowManager* wm = GetWindowManager();
    if (TWindowScript* script = wm ? wm->GetWindowScript() : nullptr) {
        lua_State* L = script->GetState();
        mBindings.Global(L, "SetupXSell", this, &TXSellWindow::SetupXSell);
        mBindings.Global(L, "LaunchGameLink", this, &TXSellWindow::LaunchGameLink);
    }
}

TXSellWindow::~TXSellWindow() = default;

void TXSellWindow::Init(TWindowStyle& style) {
    mConfigPath = style.GetString("config", "xsell/xsell.xml");
    mAutoexpand = style.GetBool("autoexpand", false);
}

void TXSellWindow::Hide(const TString& name) {
    // Clears only the visible bit and keeps the other flags; a layout without that child is
    // accepted.
    if (TWindow* w = FindChild(name, -1)) w->SetFlags(w->GetFlags() & ~kVisible);
}

void TXSellWindow::SetText(const TString& name, const TString& text) {
    TWindow* w = FindChild(name, -1);
    // The kind check must come before the cast, since a layout may give the name to a window that
    // is not a text.
    if (w && w->IsKindOf(&TText::kClass)) static_cast<TText*>(w)->SetLabel(text);
}

void TXSellWindow::SetupXSell() {
    TXmlNode document;
    // A file that fails to load and one without an "xsell" element are treated alike: root stays
    // null and every slot is hidden below.
    const TXmlNode* root = document.LoadFile(mConfigPath) ? document.FindChild("xsell") : nullptr;
    if (!root) DebugLog("ERROR: Cross-promotion description %s not found", mConfigPath.CStr());
    int filled = 0;
    bool siteLink = false;
    int games = 0;
    if (root) {
        for (const TXmlNode* child : root->Children()) {
            const TString& element = child->GetName();
            if (element == "gameinfo") {
                // The panel has seven slots; later entries are left out.
                if (++games > kEntries) continue;
                // filled stops at the last slot shown while games counts on for the message: nine
                // entries give filled 7 and games 9.
                filled = games;
                TString label = Attribute(child, "description");
                const TString linkText = Attribute(child, "linktext");
                if (!linkText.IsEmpty()) {
                    // The anchor's id is the name of the entry's button, "xsellbutton3" for the
                    // third game.
                    label += TString(" <u><font color=\"003cff\"><a id='") + TString::Format("xsellbutton%d", games) +
                             "'>" + linkText + "</a></font></u>";
                }
                SetText(TString::Format("descrip%d", games), label);
                mGameLinks[games - 1] = Attribute(child, "link");
            } else if (element == "sitelink") {
                siteLink = true;
                mSiteLink = Attribute(child, "link");
            } else if (element == "centertext") {
                SetText("centertext1", Attribute(child, "text1"));
                SetText("centertext2", Attribute(child, "text2"));
            }
        }
        if (games > kEntries) DebugLog("ERROR: Cross-promotion description lists %d games; 7 are shown", games);
    }
    if (!siteLink) Hide("gamesite");
    // With five games filled this hides slots 6, 7 and 8; with no file it hides 1 to 8.
    for (int n = filled + 1; n <= kEntries + 1; ++n) {
        Hide(TString::Format("descrip%d", n));
        Hide(TString::Format("xsellbutton%d", n));
    }

    // The layout names each of these windows by its centre.
    TString centred[kEntries + 3];
    for (int n = 1; n <= kEntries; ++n) centred[n - 1] = TString::Format("xsellbutton%d", n);
    centred[kEntries] = "sitelogo";
    centred[kEntries + 1] = "quillaxonlogo";
    centred[kEntries + 2] = "gamesite";
    for (const TString& name : centred) {
        TWindow* w = FindChild(name, -1);
        if (!w) continue;
        const TRect corner = mAutoexpand ? w->GetRect() : w->GetScreenRect();
        // The layout's corner is taken as the centre: a 100 by 40 window placed at (400, 300)
        // moves to (350, 280).
        w->SetPosition(corner.left - w->Width() / 2, corner.top - w->Height() / 2);
    }
}

void TXSellWindow::LaunchGameLink(int index) {
    if (index < 0 || index > kEntries) {
        DebugLog("ERROR: LaunchGameLink: no entry %d", index);
        return;
    }
    // Entries count from 1 but the array from 0, so index 7 reads mGameLinks[6]; the range check
    // above keeps this inside the array.
    const TString& link = index == 0 ? mSiteLink : mGameLinks[index - 1];
    if (link.IsEmpty()) return;
    if (!IsWebLink(link)) {
        DebugLog("ERROR: LaunchGameLink: refused a link that is not http or https");
        return;
    }
    WidgetOpenUrl(link.CStr());
}
