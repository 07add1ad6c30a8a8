#include "game/core/profiles/UserProfiles.h"

// The player profiles' script functions for the player-selection, main-menu
// and options windows. Numbers from scripts are truncated to integers.

namespace QVR::Core {

void UserProfiles::RegisterScriptFunctions(lua_State* L) {
    using P = UserProfiles;
    mBindings.Global(L, "UserExists", this, &P::UserExists);
    // The typed name without the blanks around it, as it would be stored.
    mBindings.Global(L, "TrimName", this, &P::TrimNameOf);
    // Answers whether the player was added (false for an empty name or one
    // in use).
    mBindings.Global(L, "InsertUser", this, &P::InsertUser);
    mBindings.Global(L, "UserCount", this, &P::UserCount);
    mBindings.Global(L, "GetUserName", this, &P::GetUserName);
    mBindings.Global(L, "DeleteUser", this, &P::DeleteUser);
    mBindings.Global(L, "ChangeUser", this, &P::ChangeUser);
    mBindings.Global(L, "GetCurrentUser", this, &P::GetCurrentUser);
    mBindings.Global(L, "SaveWindowMode", this, &P::SaveWindowMode);
    mBindings.Global(L, "LoadUserData", this, &P::LoadUserData);
    mBindings.Global(L, "ClearUserData", this, &P::ClearUserData);
    mBindings.Global(L, "FirstTimePlayed", this, &P::FirstTimePlayed);
    mBindings.Global(L, "MarkAsPlayed", this, &P::MarkAsPlayed);
    // The label of the text telling the player that the saved file was
    // damaged; "" when it was sound.
    mBindings.Global(L, "ProgressNotice", this, &P::GetProgressNotice);
    // The label of the reason why saving failed this run; "" while none did.
    mBindings.Global(L, "SaveFailureReason", this, &P::GetSaveFailureReason);
    mBindings.Global(L, "SaveProfiles", this, &P::SaveNow);
}

}  // namespace QVR::Core
