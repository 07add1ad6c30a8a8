#pragma once
// Background music: a stack of music sounds whose top plays, looping, while
// the ones below wait paused. Screens replace the music, lay a piece over it
// and return to what was under it; window scripts do the same through
// "SetSound", "PopSound", "PauseAllSounds" and "ResumeAllSounds". At most one
// piece sounds at a time: the top, or the piece a silent top was laid over.

#include <list>
#include <memory>

#include "base/TString.h"
#include "script/TLuaBinding.h"

class TSound;
class TScript;

namespace QVR::Core {

class BGMManager {
public:
    // Publishes the script functions to the GUI script when there is one.
    BGMManager();
    explicit BGMManager(TScript* script);
    // Stops every music sound.
    virtual ~BGMManager();
    BGMManager(const BGMManager&) = delete;
    BGMManager& operator=(const BGMManager&) = delete;

    // Puts a music file on top; unless keepOthers, the music below pauses and
    // the new top plays. A missing or undecodable file changes nothing.
    void PushSound(const TString& name, bool keepOthers);
    // Stops and drops everything, then plays the file.
    void SetSound(const TString& name);
    // Drops the top and plays the new top from its beginning (its covered
    // instance is stopped, not resumed).
    void PopSound();
    // Pauses every sound of every group.
    void PauseAllSounds();
    // Resumes every sound but the covered music, which stays paused.
    void ResumeAllSounds();

    size_t GetCount() const { return mEntries.size(); }
    // The top entry, or null.
    std::shared_ptr<TSound> GetTop() const;

private:
    std::list<std::shared_ptr<TSound>> mEntries;  // front: the top
    // The entry that is meant to be heard; null for silence.
    std::shared_ptr<TSound> mSounding;
    TLuaBindings mBindings;
};

}  // namespace QVR::Core
