#pragma once
// The click of a level button whose level first tells a story: it opens the
// story window, runs the story's script in it and tells the level selector
// which story it was, so the selector can go on once the story closes.

#include "base/TString.h"
#include "game/core/widgets/QvrButton.h"

namespace QVR::Core {

// What the action needs of the level selector that owns it.
class LevelSelectorStoryTarget {
public:
    virtual ~LevelSelectorStoryTarget() = default;
    virtual void SetStoryText(const TString& text) = 0;
    virtual void SetStoryArgument(int argument) = 0;
};

class LevelButtonOverrideAction : public QvrButton::Action {
public:
    // The story script file and the argument handed to the selector.
    LevelButtonOverrideAction(const TString& storyScript, int storyArgument);

    // Opens "wndstoryactivity.lua" and, when it opened, runs the story script
    // in it and passes the text and argument to the owner. Always clears the
    // progress record's pending introduction.
    void Run(QvrButton* button) override;

    // Set by the creator after construction.
    void SetOwner(LevelSelectorStoryTarget* owner) { mOwner = owner; }
    void SetText(const TString& text) { mText = text; }

    LevelSelectorStoryTarget* GetOwner() const { return mOwner; }
    const TString& GetText() const { return mText; }
    const TString& GetStoryScript() const { return mStoryScript; }
    int GetStoryArgument() const { return mStoryArgument; }

private:
    LevelSelectorStoryTarget* mOwner = nullptr;
    TString mText;
    TString mStoryScript;
    int mStoryArgument;
};

}  // namespace QVR::Core
