#pragma once
// The main menu: welcomes the current player by name, plays its music, shows
// the bubble particles and queues, after a damaged save, the notice saying so
// and, while no player exists, the name request.

#include <memory>
#include <vector>

#include "base/TString.h"
#include "game/core/profiles/UserProfiles.h"
#include "game/spa/windows/WndQvr.h"

class TLuaBindings;
class TLuaParticleSystem;
class TLuaTable;

namespace QVR::Core {
class QvrText;
}

namespace QVR::Tovereld2 {

class WndMainMenu : public Core::WndQvr {
public:
    static const TWindowClass kClass;
    static TWindow* Create();

    // Tells the player once, over the menu, that the saved file was damaged.
    static constexpr const char* kProgressNoticeDialog = Core::UserProfiles::kProgressNoticeDialog;

    // The smallest font size "SetWelcomeName" tries: a name that needs more
    // than one line even then stays at it.
    static constexpr int kMinNameFontSize = 8;

    // Binds "SetWelcomeName" and "PositionWindowMainMenu"; loads the bubble
    // particle scripts.
    WndMainMenu();
    ~WndMainMenu() override;

    const char* GetClassName() const override { return "WndMainMenu"; }
    bool IsKindOf(TWindowClassId id) const override { return id == &kClass || WndQvr::IsKindOf(id); }
    void PostChildrenInit(TWindowStyle& style) override;
    void Draw() override;
    bool OnTaskAnimate() override;

    // The current player's name in "txtPlayerName", in the largest font
    // size from 30 down at which it takes one line.
    void SetWelcomeName();
    // Places the window named by the table's "name" from its {x, y}.
    void PositionWindowMainMenu(TLuaTable* table);
    size_t GetBubbleCount() const { return mBubbles.size(); }

private:
    std::vector<std::unique_ptr<TLuaParticleSystem>> mBubbles;
    // The text and name "SetWelcomeName" fitted last.
    const Core::QvrText* mFittedText = nullptr;
    TString mFittedName;
    std::unique_ptr<TLuaBindings> mBindings;
};

}  // namespace QVR::Tovereld2
