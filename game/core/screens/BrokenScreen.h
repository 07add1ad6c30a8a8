#pragma once
// A screen whose window script cannot run is told to the player in a box, as
// a start whose main script fails is: which script, what the game does
// instead, and where the log is that holds the script's error. The screen
// flow decides what the game does (its OnScreenScriptFailed, which the GUI
// library calls for every window script that fails) and tells it here.

#include "base/TString.h"

namespace QVR::Core {

// Where the details of a failure are: the log's path, or that none was
// written.
TString WhereTheLogIs();

// The error box the game shows for damaged data; waits for the player.
void ShowErrorBox(const TString& text);

// Shows the error box: the script named, then `wayOn` (what happens now),
// then WhereTheLogIs(). Waits for the player's answer.
void TellBrokenScreen(const TString& script, const TString& wayOn);

// A window script that the game runs itself (not through the GUI library's
// openers) could not be run: handed to the screen flow as the library hands
// over its own, so the player is told and has a way on. Only logged when
// the flow takes no such news.
void ScreenScriptFailed(const TString& script);

}  // namespace QVR::Core
