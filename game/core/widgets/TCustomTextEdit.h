#pragma once
// The game's text entry field (the player's name): the engine's text edit
// that plays one of four typing sounds, picked at random, for every
// accepted character; can clear its initial text on the first click or key;
// shows a named window (an OK button) as soon as a character is typed; and
// hands every editing step other than an insertion, as a key, to the
// player-name window "WndUserName", which confirms the name on Enter.
// Window scripts create it as "TextEdit".
//
// Description keys: "clearinitial", "enablewindow", then those of the
// engine's text edit.

#include <memory>

#include "base/MersenneTwister.h"
#include "base/TString.h"
#include "gui/TTextEdit.h"

class TAssetMap;

namespace QVR::Core {

class TCustomTextEdit : public TTextEdit {
public:
    static const TWindowClass kClass;
    static TWindow* Create();
    static TCustomTextEdit* Cast(TWindow* window);

    TCustomTextEdit();
    ~TCustomTextEdit() override;

    const char* GetClassName() const override { return "TCustomTextEdit"; }
    bool IsKindOf(TWindowClassId id) const override { return id == &kClass || TTextEdit::IsKindOf(id); }
    void Init(TWindowStyle& style) override;
    bool OnMouseUp(const TPoint& p) override;
    bool OnEditEvent(int kind, int value) override;

    // Shows the enable window when the text plus `extra` characters is not
    // empty, hides it otherwise.
    void UpdateEnableWindow(int extra);

    bool IsInitialTextHandled() const { return mInitialTextHandled; }
    const TString& GetEnableWindowName() const { return mEnableWindow; }

private:
    void ClearInitialText();

    // Owns the typing sounds (in the effects group).
    std::unique_ptr<TAssetMap> mTypingSounds;
    // Every field starts from the same seed, so the sounds come in the same
    // order from start to start.
    MersenneTwister mRandom;
    bool mInitialTextHandled = true;
    TString mEnableWindow;
};

}  // namespace QVR::Core
