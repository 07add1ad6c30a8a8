#pragma once
// A panel that advertises other games of the publisher. The window
// description supplies the layout (text windows and buttons with agreed
// names); a description file supplies the texts and web links. The script
// functions SetupXSell() and LaunchGameLink(index) act on the most recently
// created panel.

#include "gui/TWindow.h"
#include "script/TLuaBinding.h"

class TXSellWindow : public TWindow {
public:
    static const TWindowClass kClass;
    static TWindow* Create();
    static constexpr int kEntries = 7;

    TXSellWindow();
    ~TXSellWindow() override;

    const char* GetClassName() const override { return "TXSellWindow"; }
    bool IsKindOf(TWindowClassId id) const override { return id == &kClass || TWindow::IsKindOf(id); }
    void Init(TWindowStyle& style) override;

    // Fills the panel from the description file.
    void SetupXSell();
    // 0 opens the site link, 1 to 7 an entry's link; other indices, empty
    // links and links other than http and https open nothing.
    void LaunchGameLink(int index);

    const TString& GetGameLink(int entry) const { return mGameLinks[entry - 1]; }
    const TString& GetSiteLink() const { return mSiteLink; }
    void SetConfigPath(const TString& path) { mConfigPath = path; }
    void SetAutoexpand(bool on) { mAutoexpand = on; }

private:
    void Hide(const TString& name);
    void SetText(const TString& name, const TString& text);

    TString mGameLinks[kEntries];
    TString mSiteLink;
    TString mConfigPath = "xsell/xsell.xml";
    bool mAutoexpand = false;
    TLuaBindings mBindings;
};
