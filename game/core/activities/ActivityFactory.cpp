#include "game/core/activities/ActivityFactory.h"

namespace QVR::Core {

ActivityFactory& ActivityFactory::Instance() {
    static ActivityFactory instance;
    return instance;
}

bool ActivityFactory::Register(const TString& name, Creator creator) {
    if (!creator) return false;
    return mEntries.emplace(name, creator).second;
}

BaseActivity* ActivityFactory::Create(const TString& name) const {
    auto it = mEntries.find(name);
    return it == mEntries.end() ? nullptr : it->second();
}

}  // namespace QVR::Core
