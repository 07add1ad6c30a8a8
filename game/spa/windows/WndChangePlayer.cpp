/*
 * Keeps the rows of a player list in step with the user profiles and shows a slice of them
 * starting at mFirstRow. A profile slot is also a row number, and the player's name is the key to
 * that row's button and label. Opening the window, slider messages and the wheel all go through
 * ScrollTo to UpdatePlayerGUI, which clamps the first row, places and hides the rows and sets the
 * slider to match. The script reaches the same code through the bound functions.
 */
#include "game/spa/windows/WndChangePlayer.h"

#include <algorithm>
#include <cmath>

#include "game/core/profiles/UserProfiles.h"
#include "game/core/screens/GameWindowTypes.h"
#include "game/core/scripting/GuiScript.h"
#include "game/core/widgets/WindowHelpers.h"
#include "base/TEvent.h"
#include "gui/TButton.h"
#include "gui/TMessage.h"
#include "gui/TSlider.h"
#include "gui/TText.h"
#include "script/TLuaBinding.h"
#include "script/TScript.h"

namespace QVR::Tovereld2 {

const TWindowClass WndChangePlayer::kClass{&WndChangePlayer::Create};

TWindow* WndChangePlayer::Create() { return new WndChangePlayer(); }

namespace {
const Core::GameWindowClass kBind("WndChangePlayer", &WndChangePlayer::kClass);
}  // namespace

WndChangePlayer::WndChangePlayer() : mBindings(std::make_unique<TLuaBindings>()) {
    TScript* script = Core::GetGuiScript();
    // Without a script the layout values stay 0, which RowsShown takes as room for every player.
    if (!script) return;
    lua_State* L = script->GetState();
    mBindings->Global(L, "GetSelectedPlayer", this, &WndChangePlayer::GetSelectedPlayer);
    mBindings->Global(L, "SelectFirstValidPlayer", this, &WndChangePlayer::SelectFirstValidPlayer);
    mBindings->Global(L, "UpdatePlayerGUI", this, &WndChangePlayer::UpdatePlayerGUI);
    // The layout is read only here, so the script must set these globals before it creates the
    // window.
    mCheckboxY = static_cast<int32_t>(script->GetGlobalNumber("cbxPy"));
    mLabelY = static_cast<int32_t>(script->GetGlobalNumber("lblPy"));
    mSpacing = static_cast<int32_t>(script->GetGlobalNumber("space"));
    mRowsShown = static_cast<int32_t>(script->GetGlobalNumber("rowsShown"));
}

WndChangePlayer::~WndChangePlayer() = default;

// Null when the window has no button of that player's name, so callers check the result.
TButton* WndChangePlayer::PlayerButton(int slot) {
    return Core::FindChildWindow<TButton>(this, Core::UserProfiles::Instance().GetUserName(slot));
}

void WndChangePlayer::PostChildrenInit(TWindowStyle& style) {
    TWindow::PostChildrenInit(style);
    const Core::UserProfiles& profiles = Core::UserProfiles::Instance();
    for (int slot = 0; slot < profiles.UserCount(); ++slot) {
        if (profiles.GetUserName(slot) != profiles.GetCurrentUser()) continue;
        // With 10 players and 5 rows, slot 7 gives first row 3, so rows 3 to 7 are in view. Slot 2
        // gives -2, which UpdatePlayerGUI clamps to 0.
        if (TButton* button = PlayerButton(slot)) {
            button->SetToggleState(true);
            // The current player's row in view, the last one when further down.
            mFirstRow = slot - RowsShown(profiles.UserCount()) + 1;
            break;
        }
    }
    // Runs even when no button matched, so the rows are still laid out, from row 0.
    ScrollTo(mFirstRow);
}

bool WndChangePlayer::OnMessage(TMessage* message) {
    const int type = message->type;
    if (message->name != kScrollName ||
        (type != TMessage::kSliderValChanged && type != TMessage::kSliderPageUp &&
         type != TMessage::kSliderPageDown))
        return false;
    const int count = Core::UserProfiles::Instance().UserCount();
    const int rows = RowsShown(count);
    if (type == TMessage::kSliderPageUp) {
        // A page may overshoot either end of the list; the clamp in UpdatePlayerGUI brings it
        // back.
        ScrollTo(mFirstRow - rows);
    } else if (type == TMessage::kSliderPageDown) {
        ScrollTo(mFirstRow + rows);
    } else if (TSlider* slider = Core::FindChildWindow<TSlider>(this, kScrollName)) {
        // The slider's 0 to 1 covers the possible first rows. With 10 players and 5 rows, 0.5
        // gives 2.5, which lround takes to 3.
        ScrollTo(static_cast<int>(std::lround(slider->GetValue() * static_cast<float>(count - rows))));
    }
    return true;
}

bool WndChangePlayer::OnMouseButton(const TPoint&, int button) {
    if (button != kWheelForward && button != kWheelBackward) return false;
    ScrollTo(mFirstRow + (button == kWheelForward ? -1 : 1));
    return true;
}

int WndChangePlayer::RowsShown(int playerCount) const {
    // A setting of 0 or less, or one as large as the list, means no limit. A setting of 5 with 3
    // players gives 3, so the count less the rows is never negative.
    return mRowsShown > 0 && mRowsShown < playerCount ? mRowsShown : playerCount;
}

void WndChangePlayer::ScrollTo(int firstRow) {
    mFirstRow = firstRow;
    UpdatePlayerGUI();
}

int WndChangePlayer::GetSelectedPlayer() {
    const int count = Core::UserProfiles::Instance().UserCount();
    for (int slot = 0; slot < count; ++slot) {
        TButton* button = PlayerButton(slot);
        if (button && button->GetToggleState()) return slot;
    }
    return -1;
}

void WndChangePlayer::SelectFirstValidPlayer() {
    if (Core::UserProfiles::Instance().UserCount() == 0) return;
    // Only slot 0 is tried; if it has no button, nothing is switched on.
    if (TButton* button = PlayerButton(0)) button->SetToggleState(true);
}

void WndChangePlayer::UpdatePlayerGUI() {
    const Core::UserProfiles& profiles = Core::UserProfiles::Instance();
    const int count = profiles.UserCount();
    const int rows = RowsShown(count);
    // Never past either end, also for a list grown or shrunk since.
    mFirstRow = std::clamp(mFirstRow, 0, std::max(count - rows, 0));
    for (int slot = 0; slot < count; ++slot) {
        const TString name = profiles.GetUserName(slot);
        // Rows above the view get negative numbers and are placed too, but hidden. With mFirstRow
        // 3 and a spacing of 40, slot 5 is row 2 and sits 80 below mCheckboxY.
        const int row = slot - mFirstRow;
        const bool shown = row >= 0 && row < rows;
        if (TButton* button = Core::FindChildWindow<TButton>(this, name)) {
            button->SetPosition(button->Left(), mCheckboxY + row * mSpacing);
            Core::SetWindowVisible(shown, button);
        }
        if (TText* label = Core::FindChildWindow<TText>(this, TString::Format("lbl%s", name.CStr()))) {
            label->SetPosition(label->Left(), mLabelY + row * mSpacing);
            Core::SetWindowVisible(shown, label);
        }
    }
    if (TSlider* slider = Core::FindChildWindow<TSlider>(this, kScrollName)) {
        Core::SetWindowVisible(rows < count, slider);
        // The test keeps the divisor above 0. First row 3 of 10 players with 5 rows sets 0.6,
        // which OnMessage would turn back into row 3.
        if (rows < count) slider->SetValue(static_cast<float>(mFirstRow) / static_cast<float>(count - rows), true);
    }
}

}  // namespace QVR::Tovereld2
