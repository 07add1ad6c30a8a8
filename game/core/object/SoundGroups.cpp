/*
 * Resolves the two volume group names through a table built on the first Instance call and never
 * changed afterwards.
 */
#include "game/core/object/SoundGroups.h"

namespace QVR::Core {

SoundGroups::SoundGroups() : mGroups{{"sfx_type", 1000}, {"music_type", 1001}} {}

SoundGroups& SoundGroups::Instance() {
    static SoundGroups instance;
    return instance;
}

int SoundGroups::GetId(const TString& name) const {
    const auto it = mGroups.find(name);
    return it == mGroups.end() ? -1 : it->second;
}

}  // namespace QVR::Core
