#pragma once
// The places of the files the program writes beside a player's saves. A
// file of the program's own is always made new: never through a link (what
// it points at stays untouched, wherever it is) and never into an entry
// that stands there already. What stands in the way is removed when it
// holds nothing, and kept aside under a name of its own when it may.

#include <sys/types.h>

#include "base/TString.h"

// Names for copies of what once stood at a path: "<path>.bad", then
// "<path>.bad.2" up to "<path>.bad.<kMaxKeptCopies>".
constexpr int kMaxKeptCopies = 100;
TString KeptCopyName(const TString& path, int n);
// The name that holds the latest copy once every name before the last is
// taken: the last one, replacing what an earlier run left there. A folder
// that holds anything is never replaced: where one stands there, the next
// name after it that holds none, so that no kept copy stops a save.
TString LatestKeptCopyName(const TString& path);

// Moves the entry at path (whatever it is; a link is moved, not followed)
// aside under the first free kept-copy name, or the latest copy's name once
// every other is taken. The kept path, or "" with errno set (ENOENT when
// nothing stands at path).
TString MoveAside(const TString& path);

// A rename replaces only an entry of its own kind, so one of the other kind
// at path (a file where a folder is to go, a folder where a file is to go)
// is cleared first. A folder that holds anything is never removed.
void ClearForKind(const TString& path, bool folderComing);

// A new file at path, open for writing only: an entry that stands there is
// removed first (a link, never what it points at; a folder only when it is
// empty), then the file is made exclusively. The descriptor, or -1 with
// errno set; a folder that holds anything stays, and no file is made.
int CreateOwnFile(const TString& path, mode_t mode);

// Flushes the entry table of the folder that holds path, so that a rename
// in it survives a crash.
void SyncFolderOf(const TString& path);
