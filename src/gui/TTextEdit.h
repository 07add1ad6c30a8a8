#pragma once
// The single-line text entry: a text window that shows its edited text (or
// one "*" per byte in password mode) with a blinking caret. Text is UTF-8
// and the caret is a byte index on a character boundary. Every step is first
// offered to OnEditEvent / OnEditEventUtf8, so subclasses can refuse steps
// or react to refusals. The text edits of one modal window form a Tab
// group. Each accepted typed change posts a kTextEditChanged message.

#include <memory>
#include <vector>

#include "base/TClock.h"
#include "gui/TText.h"

class TTextEdit : public TText {
public:
    static const TWindowClass kClass;
    static TWindow* Create();

    // Edit-event kinds.
    enum : int { kInsert = 0, kMove = 1, kEnter = 2, kTab = 3, kPaste = 4, kRefused = 5 };

    TTextEdit();
    ~TTextEdit() override;

    const char* GetClassName() const override { return "TTextEdit"; }
    bool IsKindOf(TWindowClassId id) const override { return id == &kClass || TText::IsKindOf(id); }
    bool OnAttach() override;
    void Init(TWindowStyle& style) override;
    void Draw() override;
    bool OnTaskAnimate() override;
    bool OnChar(int character) override;
    bool OnTextInput(const TString& text) override;
    // Left and Right move the caret by a character, Home and End to the
    // text's ends; Delete, and a paste (ctrl+V, Insert).
    bool OnKeyDown(int key, int modifiers) override;
    // Becomes its dialog's default focus child: a click elsewhere in the
    // dialog (its OK button, its panel) focuses the dialog, which hands the
    // keyboard straight back, and so does the dialog when a level above it
    // closes.
    void OnSetFocus(TWindow* previousFocus) override;

    // The edited text; the caret goes to its end.
    void SetLabel(const TString& text) override;
    TString GetLabel() override { return mText; }

    // True accepts the step. `character` is the byte or key of the step.
    virtual bool OnEditEvent(int kind, int character);
    virtual bool OnEditEventUtf8(int kind, int codePoint);

    void SetPassword(bool on);
    void SetUtf8(bool on) { mUtf8 = on; }
    bool IsUtf8() const { return mUtf8; }
    void SetIgnore(const TString& characters) { mIgnore = characters; }
    const TString& GetIgnore() const { return mIgnore; }
    void SetMaxLength(int length) { mMaxLength = length; }
    int GetMaxLength() const { return mMaxLength; }
    int GetCaret() const { return mCaret; }
    // Whether the length limit lets one more character onto `text`:
    // characters in UTF-8 mode, bytes (one kept back) outside it.
    bool HasRoomFor(const TString& text) const;
    // True unless the text's font and the default font both lack the
    // character (a text without a font draws anything).
    bool CanDraw(int codePoint);
    // What a paste would take: the clipboard's text with stray bytes and
    // malformed sequences dropped; false when there is no paste (the edit
    // refuses it, the clipboard is empty, or a text with other letters than
    // ASCII meets an edit outside UTF-8).
    bool ClipboardForPaste(TString* text);

    // Shows the text (and the caret while focused and in its visible phase).
    void UpdateDisplay();
    void JoinTabGroup();
    void LeaveTabGroup();

    using Group = std::vector<TTextEdit*>;
    const std::shared_ptr<Group>& GetTabGroup() const { return mGroup; }
    TClock& GetBlinkClock() { return mBlinkClock; }

private:
    friend class TextSpider;

    bool Paste();
    void MoveFocusToNextEdit();
    void SetEditText(const TString& text, int caret);

    int mMaxLength = 10;
    std::shared_ptr<Group> mGroup;
    TString mText;
    int mCaret = 0;
    bool mUtf8 = false;
    bool mPassword = false;
    bool mCaretVisible = false;
    TString mIgnore;
    TClock mBlinkClock;
};

// Finds a text edit whose Tab group the joining edit can share.
class TextSpider : public TWindowSpider {
public:
    explicit TextSpider(TTextEdit* joining) : mJoining(joining) {}
    bool Visit(TWindow* window) override;
    bool Joined() const { return mJoined; }

private:
    TTextEdit* mJoining;
    bool mJoined = false;
};

// UTF-8 helpers of the text edit. Clean keeps only well-formed characters
// (no stray continuation bytes, overlong forms, surrogates or NUL).
TString CleanUtf8(const TString& text);
int CountUtf8Characters(const TString& text);
// Length of the well-formed character at `text` with `n` bytes left; 0 when
// the bytes there do not form one. `codePoint` receives its value.
int Utf8CharacterAt(const char* text, int n, int* codePoint);
