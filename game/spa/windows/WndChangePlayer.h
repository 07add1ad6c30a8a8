#pragma once
// The player-change window: one radio button per player (named as the
// player) with a label "lbl<name>"; the script lays them out and asks which
// one is on. A list longer than the rows the script has room for
// ("rowsShown") scrolls: by the slider "playerScroll" beside it (dragged, or
// a page at a click on its rail) and by the mouse wheel; the rows out of
// view are hidden, so no click can reach them through the buttons below.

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

    static constexpr const char* kScrollName = "playerScroll";

    // Binds its three script functions and reads the layout globals
    // "cbxPy", "lblPy", "space" and "rowsShown" (0 or absent: every row).
    WndChangePlayer();
    ~WndChangePlayer() override;

    const char* GetClassName() const override { return "WndChangePlayer"; }
    bool IsKindOf(TWindowClassId id) const override { return id == &kClass || TWindow::IsKindOf(id); }
    // Switches on the current player's button and scrolls it into view.
    void PostChildrenInit(TWindowStyle& style) override;
    // The scroll slider's drags and page clicks.
    bool OnMessage(TMessage* message) override;
    // The wheel scrolls a row at a time.
    bool OnMouseButton(const TPoint& p, int button) override;

    // The slot of the first player whose button is on; -1 when none is.
    int GetSelectedPlayer();
    void SelectFirstValidPlayer();
    // Each player's button and label one spacing below the previous one's,
    // from the first row in view; the rows out of view hidden.
    void UpdatePlayerGUI();

    // Makes the slot the first row in view (as near as the list allows).
    void ScrollTo(int firstRow);
    int GetFirstRow() const { return mFirstRow; }

private:
    TButton* PlayerButton(int slot);
    // The rows in view at once; every row while the script sets none.
    int RowsShown(int playerCount) const;

    int32_t mCheckboxY = 0;
    int32_t mLabelY = 0;
    int32_t mSpacing = 0;
    int32_t mRowsShown = 0;
    int mFirstRow = 0;
    std::unique_ptr<TLuaBindings> mBindings;
};

}  // namespace QVR::Tovereld2
