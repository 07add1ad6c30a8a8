#pragma once
// The clock of the window manager's top modal window: the time base of
// walking and animated entities, so covering the game with a modal window
// freezes them.

class TClock;

namespace QVR::Core {

// Null without a window manager or a modal level.
TClock* GetTopModalClock();

}  // namespace QVR::Core
