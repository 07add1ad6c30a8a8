#pragma once
// A screen whose window script cannot run is told to the player in a box, as
// a start whose main script fails is: which script, what the game does
// instead, and where the log is that holds the script's error. The caller
// then leaves the player a way on (the day without its shop, the way back to
// the map, the game closed).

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

}  // namespace QVR::Core
