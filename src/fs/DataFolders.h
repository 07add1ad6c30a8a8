#pragma once
// Where a player's files live (XDG folders) and text conversions for callers
// that need UTF-16.
//
// User data:   $XDG_DATA_HOME/<publisher>/<game>/ (default ~/.local/share)
// Common data: the "common" folder inside the user data folder
// Desktop:     XDG_DESKTOP_DIR from the XDG user dirs, else ~/Desktop

#include "base/TString.h"

// The data folder of a game (no trailing "/"), made when missing; "" when it
// cannot be had, *problem (when given) then saying which folder and why.
// The publisher folder is the setting "publisher", or "Quillaxon" without it.
TString MakeDataFolder(bool allUsers, const TString& gameName, TString* problem);
// Makes a folder and every one on the way to it (one already there is no
// failure): 0, or why the last level that could not be made was not.
int MakeFolderPath(const TString& folder);
// Writes the data folder (ending with "/") into buffer and creates it.
// Returns 0, -1 on failure, or the buffer size needed (terminator included)
// when the buffer is too small. The publisher folder is the setting
// "publisher", or "Quillaxon" without it.
int GetDataFolder(bool allUsers, const char* gameName, char* buffer, int bufferSize);
// Writes the desktop folder (no trailing "/") into buffer. A missing one is
// not made: nothing of the game's goes outside its data folder until a file
// is written there. Returns 0, -1 on failure (no home, or something that is
// no folder in its place), or the size needed when the buffer is too small.
int GetDesktopFolder(char* buffer, int bufferSize);
// The absolute form of a path (made lexically clean), "" on failure.
TString GetFullPath(const TString& path);

// UTF-16 copy of a UTF-8 text in one shared buffer, valid until the next
// call; an empty text releases the buffer.
const char16_t* Utf8ToWide(const TString& text);
TString WideToUtf8(const char16_t* text);
