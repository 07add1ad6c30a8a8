#pragma once
// The GUI script: the one script state that every game script and every
// script function of the game shares (the window manager's).

class TScript;

namespace QVR::Core {

// The GUI script, or null when there is none.
TScript* GetGuiScript();
// Tests stand in a script of their own (null: the window manager's again).
void SetGuiScriptOverride(TScript* script);

}  // namespace QVR::Core
