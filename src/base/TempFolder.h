#pragma once
// The temporary folder in which the program makes folders of its own.

#include <cstddef>

#include "base/TString.h"

// The real path of a temporary folder (such as $TMPDIR's value) when it is
// an absolute folder other than the root, by whatever name; "" for any
// other. With `room`, also "" unless that many more characters after it
// leave a path a socket's address can hold.
TString UsableTempFolder(const TString& folder, size_t room = 0);
