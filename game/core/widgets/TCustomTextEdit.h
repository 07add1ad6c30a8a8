#pragma once
// The game's text entry field (the player's name): the engine's text edit
// that plays one of four typing sounds, picked at random, for every
// accepted character; can clear its initial text on the first click or key;
// shows a named window (an OK button) as soon as a character is typed; and
// hands every editing step other than an insertion, as a key, to the
// player-name window "WndUserName", which confirms the name on Enter.
// Window scripts create it as "TextEdit".
//
// A character it refuses (no room left, an ignored one, one its fonts do
// not draw) is told in a line of the status window, never dropped
// silently; a paste takes its letters as typing them would, one by one, and
// tells the first one it refused. A paste that lets no letter in leaves the
// text as it was. Whatever the status window says (the dialog's lines too,
// such as a name refused) was said of the text before: it goes once the
// text changes.
//
// Description keys: "clearinitial", "enablewindow", "maxbytes" (the most
// bytes the text may take, whole characters only; 0 for no limit),
// "statuswindow" (the text window of the refusal lines), then those of the
// engine's text edit.

#include <memory>
#include <optional>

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
    bool OnTextInput(const TString& text) override;
    bool OnKeyDown(int key, int modifiers) override;
    bool OnEditEvent(int kind, int value) override;
    bool OnEditEventUtf8(int kind, int codePoint) override;

    // Shows the enable window when the text plus `extra` characters is not
    // empty, hides it otherwise.
    void UpdateEnableWindow(int extra);

    bool IsInitialTextHandled() const { return mInitialTextHandled; }
    const TString& GetEnableWindowName() const { return mEnableWindow; }

    // Labels of the refusal lines; the ignored character's names it ("%1%").
    static constexpr const char kFullLine[] = "textedit_full";
    static constexpr const char kIgnoredLine[] = "textedit_ignored";
    static constexpr const char kNotDrawnLine[] = "textedit_notdrawn";

private:
    enum class Refusal { kFull, kIgnored, kNotDrawn };

    void ClearInitialText();
    bool Ignores(int codePoint) const;
    // The limits let a character of that many bytes onto `text`.
    bool HasRoomOnto(const TString& text, int bytes) const;
    // Why typing the character onto `text` would be refused; none when it
    // would be let in. Typing and a paste ask this alone.
    std::optional<Refusal> RefusalOnto(const TString& text, int codePoint);
    // Replaces the text with what typing the clipboard's letters would have
    // let in, and tells the first letter refused; false when there was no
    // paste (refused, or an empty clipboard).
    bool PasteAsTyped();
    void TellRefusal(Refusal why, int codePoint);
    // Empties the status line: the text it spoke of has changed.
    void ClearStatus();

    // Owns the typing sounds (in the effects group).
    std::unique_ptr<TAssetMap> mTypingSounds;
    // Every field starts from the same seed, so the sounds come in the same
    // order from start to start.
    MersenneTwister mRandom;
    bool mInitialTextHandled = true;
    TString mEnableWindow;
    int mMaxBytes = 0;
    TString mStatusWindow;
};

}  // namespace QVR::Core
