#pragma once
// Makes activities from class names. Level, minigame and dress-up classes
// register their creator from a static initialiser; the activity manager
// creates them by the factory name of their description.

#include <map>

#include "base/TString.h"

namespace QVR::Core {

class BaseActivity;

class ActivityFactory {
public:
    // A new activity of the class; the caller owns it.
    using Creator = BaseActivity* (*)();

    // Built on first use: filled before main runs.
    static ActivityFactory& Instance();

    // False, and nothing changes, when the name is taken.
    bool Register(const TString& name, Creator creator);
    // A new activity, or null for a name nothing registered.
    BaseActivity* Create(const TString& name) const;

    const std::map<TString, Creator>& GetEntries() const { return mEntries; }

private:
    std::map<TString, Creator> mEntries;
};

// Registers an activity class from a static initialiser:
//   static ActivityRegistration reg("BaseLevel", [] () -> BaseActivity* { return new BaseLevel; });
struct ActivityRegistration {
    ActivityRegistration(const char* name, ActivityFactory::Creator creator) {
        ActivityFactory::Instance().Register(name, creator);
    }
};

}  // namespace QVR::Core
