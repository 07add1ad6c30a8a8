#pragma once
// Who holds the player's data folder in this run: the platform locks it at
// start so that no second copy of the game writes the same saves. A save
// into "user:" asks first, as the folder at that path may have been moved,
// replaced or removed while the game ran and no longer be the one locked.

class TUserFolderGuard {
public:
    virtual ~TUserFolderGuard() = default;
    // The folder at the user folder's path is the one this run holds, or
    // the run holds none (nothing to keep apart).
    virtual bool HoldsFolderAtPath() = 0;
    // Takes the folder that stands at the path now, made when none does, in
    // place of the one held: 0, or why not as an errno value (EWOULDBLOCK:
    // another copy of the game holds it).
    virtual int TakeFolderAtPath() = 0;
};

// The guard saves ask; null (the default): every folder may be written.
void SetUserFolderGuard(TUserFolderGuard* guard);
TUserFolderGuard* GetUserFolderGuard();
