#pragma once
// The game's two volume groups by name: effects ("sfx_type") and music
// ("music_type").

#include <map>

#include "base/TString.h"

namespace QVR::Core {

class SoundGroups {
public:
    static SoundGroups& Instance();
    // The group's number; -1 for a name that is no group.
    int GetId(const TString& name) const;
    // The effects' group, whose volume is the Sound slider's, and the
    // music's.
    static int Effects() { return Instance().GetId("sfx_type"); }
    static int Music() { return Instance().GetId("music_type"); }

private:
    SoundGroups();
    std::map<TString, int> mGroups;
};

}  // namespace QVR::Core
