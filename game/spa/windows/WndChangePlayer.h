#pragma once
// The player-change window: one radio button per player (named as the
// player) with a label "lbl<name>"; the script lays them out and asks which
// one is on.

#include <cstdint>
#include <memory>

#include "gui/TWindow.h"

class TButton;
class TLuaBindings;

namespace QVR::Tovereld2 {

class WndChangePlayer : public TWindow {
public:
    static const TWindowClass kClass;
    static TWindow* Create();

    // Binds its three script functions and reads the layout globals
    // "cbxPy", "lblPy" and "space".
    WndChangePlayer();
    ~WndChangePlayer() override;

    const char* GetClassName() const override { return "WndChangePlayer"; }
    bool IsKindOf(TWindowClassId id) const override { return id == &kClass || TWindow::IsKindOf(id); }
    // Switches on the current player's button.
    void PostChildrenInit(TWindowStyle& style) override;

    // The slot of the first player whose button is on; -1 when none is.
    int GetSelectedPlayer();
    void SelectFirstValidPlayer();
    // Each player's button and label one spacing below the previous one's.
    void UpdatePlayerGUI();

private:
    TButton* PlayerButton(int slot);

    int32_t mCheckboxY = 0;
    int32_t mLabelY = 0;
    int32_t mSpacing = 0;
    std::unique_ptr<TLuaBindings> mBindings;
};

}  // namespace QVR::Tovereld2
