/*
 * Turns a text window into an input field. The edited text and a byte offset for the caret are the
 * state; each edit changes them and calls UpdateDisplay, which builds the shown string, masked or
 * with a cursor mark, and passes it to TText. Typed characters, backspace and caret moves first
 * ask OnEditEvent or OnEditEventUtf8, whose answer lets them through or stops them. Fields of one
 * modal level share a group that the tab key walks through; joining is tried again from several
 * entry points until the window has a modal parent.
 */
#include "gui/TTextEdit.h"

#include <algorithm>

#include "base/TEvent.h"
#include "gui/TMessage.h"
#include "gui/TModalWindow.h"
#include "gui/TWindowManager.h"
#include "gui/TWindowStyle.h"
#include "gui/WidgetServices.h"
#include "text/TFontCache.h"
#include "text/TMvecFont.h"
#include "text/TTextGraphic.h"

namespace {

bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

int PreviousBoundary(const TString& text, int caret) {
    // For the text aé (bytes 61 C3 A9) and caret 3 the walk goes from 2, a continuation byte, back
    // to 1. At caret 0 the result is 0.
    int i = std::min(caret, text.Length()) - 1;
    while (i > 0 && IsContinuation(text.CharAt(i))) --i;
    return std::max(i, 0);
}

int NextBoundary(const TString& text, int caret) {
    const int length = text.Length();
    // From caret 1 in the same text the walk passes 2 and ends at 3.
    int i = std::max(caret, 0) + 1;
    while (i < length && IsContinuation(text.CharAt(i))) ++i;
    return std::min(i, length);
}

// Byte offset after the first `count` characters of clean text.
int OffsetOfCharacter(const TString& text, int count) {
    int offset = 0;
    const int length = text.Length();
    for (int i = 0; i < count && offset < length; ++i) offset = NextBoundary(text, offset);
    return offset;
}

void PostChanged(const TString& name) {
    if (TWindowManager* wm = GetWindowManager()) wm->PostMessage(new TMessage(TMessage::kTextEditChanged, name, nullptr));
}

}  // namespace

int Utf8CharacterAt(const char* text, int n, int* codePoint) {
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    if (n <= 0 || p[0] == 0) return 0;
    const unsigned lead = p[0];
    if (lead < 0x80) {
        *codePoint = static_cast<int>(lead);
        return 1;
    }
    int length;
    unsigned value, minimum;
    if (lead >= 0xC2 && lead <= 0xDF) {
        // The minimum is the smallest value that needs this many bytes; it exposes overlong forms
        // such as E0 80 AF, which would decode to 2F.
        length = 2, value = lead & 0x1F, minimum = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, value = lead & 0x0F, minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, value = lead & 0x07, minimum = 0x10000;
    } else {
        return 0;
    }
    if (n < length) return 0;
    for (int i = 1; i < length; ++i) {
        if ((p[i] & 0xC0) != 0x80) return 0;
        value = (value << 6) | (p[i] & 0x3F);
    }
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0;
    *codePoint = static_cast<int>(value);
    return length;
}

TString CleanUtf8(const TString& text) {
    const char* p = text.CStr();
    const int n = text.Length();
    TString out;
    int i = 0;
    while (i < n) {
        int codePoint = 0;
        const int length = Utf8CharacterAt(p + i, n - i, &codePoint);
        if (length == 0) {
            // Only one byte is dropped, so a good character right after a broken one survives: C3
            // 41 leaves the letter A.
            ++i;
            continue;
        }
        out.Append(p + i, length);
        i += length;
    }
    return out;
}

int CountUtf8Characters(const TString& text) {
    int count = 0;
    for (const char c : text.View())
        if (!IsContinuation(c)) ++count;
    return count;
}

// ---- TextSpider

bool TextSpider::Visit(TWindow* window) {
    if (window != mJoining && window->IsKindOf(&TTextEdit::kClass)) {
        const std::shared_ptr<TTextEdit::Group>& group = static_cast<TTextEdit*>(window)->mGroup;
        if (group && std::find(group->begin(), group->end(), mJoining) == group->end()) {
            // Both windows now share one vector, so later members show up for all of them.
            mJoining->mGroup = group;
            group->push_back(mJoining);
            mJoined = true;
            return false;
        }
    }
    window->ForEachChild(*this);
    return !mJoined;
}

// ---- TTextEdit

const TWindowClass TTextEdit::kClass{&TTextEdit::Create};

TWindow* TTextEdit::Create() { return new TTextEdit(); }

TTextEdit::TTextEdit() {
    AddFlagsQuietly(kFocusable);
    mBlinkClock.SetTime(0);
    mBlinkClock.Start();
}

// The group holds plain pointers, so the window must take itself out before it goes.
TTextEdit::~TTextEdit() { LeaveTabGroup(); }

void TTextEdit::JoinTabGroup() {
    // Makes the repeated calls cheap, and keeps the animation from being started again.
    if (mGroup) return;
    TModalWindow* modal = GetModalParent();
    // Without a modal parent nothing is set, so a later call tries again.
    if (!modal) return;
    StartAnimation(200, true, true, false);
    TextSpider spider(this);
    modal->ForEachChild(spider);
    if (!spider.Joined()) mGroup = std::make_shared<Group>(1, this);
}

void TTextEdit::LeaveTabGroup() {
    if (!mGroup) return;
    mGroup->erase(std::remove(mGroup->begin(), mGroup->end(), this), mGroup->end());
    mGroup.reset();
}

bool TTextEdit::OnAttach() {
    JoinTabGroup();
    return true;
}

void TTextEdit::Init(TWindowStyle& style) {
    JoinTabGroup();
    const bool password = style.GetBool("password", false);
    const int length = style.GetInt("length", 10);
    const TString ignore = style.GetString("ignore", "");
    SetUtf8(style.GetBool("utf8", false));
    // The initial text is never translated.
    TWindowManager* wm = GetWindowManager();
    // With the flag off, TText::Init sees no translation; it is put back right after, for the
    // windows that follow.
    const bool translate = wm ? wm->SwapScriptFlag(false) : false;
    // Set before TText::Init, which reaches SetLabel and so UpdateDisplay, so that the first
    // display is masked already.
    if (password) SetPassword(true);
    TText::Init(style);
    if (wm) wm->SwapScriptFlag(translate);
    mMaxLength = length;
    mIgnore = ignore;
}

void TTextEdit::Draw() {
    JoinTabGroup();
    TText::Draw();
}

void TTextEdit::OnSetFocus(TWindow* previousFocus) {
    TText::OnSetFocus(previousFocus);
    if (TModalWindow* modal = GetModalParent()) modal->SetDefaultFocus(this);
}

bool TTextEdit::OnTaskAnimate() {
    UpdateDisplay();
    return true;
}

void TTextEdit::SetLabel(const TString& text) {
    // This mText is the edited string, not the graphic pointer of that name in TText.
    mText = CleanUtf8(text);
    mCaret = mText.Length();
    UpdateDisplay();
}

void TTextEdit::SetEditText(const TString& text, int caret) {
    // Unlike SetLabel this does not clean the text; the caret is a byte offset and is clamped, not
    // moved to a character boundary.
    mText = text;
    mCaret = std::clamp(caret, 0, mText.Length());
    UpdateDisplay();
}

void TTextEdit::SetPassword(bool on) {
    mPassword = on;
    UpdateDisplay();
}

void TTextEdit::UpdateDisplay() {
    mCaret = std::clamp(mCaret, 0, mText.Length());
    TString shown = mText;
    if (mPassword) {
        shown = TString();
        // One star per byte, not per character, so that the byte offset of the caret also fits the
        // masked string.
        for (int i = 0; i < mText.Length(); ++i) shown += '*';
    }
    TString display = shown;
    TWindowManager* wm = GetWindowManager();
    if (wm && wm->GetFocus() == this) {
        // The double modulo keeps the phase in 0..799 for negative times too: -100 gives 700. The
        // mark shows from 401 on.
        const int phase = ((mBlinkClock.GetTime() % 800) + 800) % 800;
        const bool visible = phase > 400;
        if (visible != mCaretVisible) {
            mCaretVisible = visible;
            wm->Invalidate();
        }
        if (visible) display = shown.Substr(0, mCaret) + "<cursor>" + shown.Substr(mCaret);
    }
    // The qualified call matters: the override would take the display string as the edited text
    // and call back into here.
    TText::SetLabel(display);
}

bool TTextEdit::OnEditEvent(int kind, int character) {
    switch (kind) {
    case kInsert:
        if (!mUtf8 && !HasRoomFor(mText)) {
            OnEditEvent(kRefused, character);
            return false;
        }
        return true;
    case kMove:
    case kPaste:
        return true;
    default:
        // Tab, enter and refusals land here; false makes OnTextInput move the focus on tab and
        // leave enter unhandled.
        return false;
    }
}

bool TTextEdit::HasRoomFor(const TString& text) const {
    // With a maximum of 10, UTF-8 mode takes 10 characters, while byte mode stops at 9 bytes.
    return mUtf8 ? CountUtf8Characters(text) < mMaxLength : text.Length() + 1 < mMaxLength;
}

bool TTextEdit::CanDraw(int codePoint) {
    if (!GetTextGraphic()) return true;
    TFontCache& fonts = TFontCache::GetInstance();
    const uint32_t code = static_cast<uint32_t>(codePoint);
    return fonts.GetFont(GetTextGraphic()->GetFontName())->FindGlyph(code) >= 0 ||
           fonts.GetFont("fonts/default.mvec")->FindGlyph(code) >= 0;
}

bool TTextEdit::OnEditEventUtf8(int kind, int codePoint) {
    if (kind == kInsert) {
        const bool refuse = (mUtf8 && !HasRoomFor(mText)) || !CanDraw(codePoint);
        if (refuse) {
            if (codePoint > 127)
                OnEditEventUtf8(kRefused, codePoint);
            else
                OnEditEvent(kRefused, codePoint);
            return false;
        }
    }
    // Codes past ASCII are reported to OnEditEvent as a space; the real character is inserted by
    // OnTextInput.
    return OnEditEvent(kind, codePoint < 128 ? codePoint : ' ');
}

bool TTextEdit::OnChar(int character) {
    const char c = static_cast<char>(character);
    // A narrow window gives the characters up to 255 by their code; as one
    // byte they would not be UTF-8, and the letter would be lost.
    if (mUtf8 && static_cast<unsigned char>(c) >= 128)
        return OnTextInput(TString::FromCodePoint(static_cast<unsigned char>(c)));
    return OnTextInput(TString(&c, 1));
}

void TTextEdit::MoveFocusToNextEdit() {
    TWindowManager* wm = GetWindowManager();
    if (!mGroup || !wm) return;
    const Group& group = *mGroup;
    const auto self = std::find(group.begin(), group.end(), this);
    if (self == group.end()) return;
    const size_t at = static_cast<size_t>(self - group.begin());
    for (size_t step = 1; step < group.size(); ++step) {
        // The index wraps: in a group of 3 the edit at 2 tries 0, then 1. Hidden edits are passed
        // over, and the focus stays if no other edit is shown.
        TTextEdit* next = group[(at + step) % group.size()];
        if (next->IsShown()) {
            wm->SetFocus(next);
            return;
        }
    }
}

bool TTextEdit::OnTextInput(const TString& text) {
    if (text.IsEmpty()) return false;
    const auto c = static_cast<unsigned char>(text.CharAt(0));
    int codePoint = c;
    const int length = Utf8CharacterAt(text.CStr(), text.Length(), &codePoint);
    bool handled;
    if (c == 8) {
        if (mCaret > 0) {
            if (!OnEditEvent(kMove, 8)) return false;
            const int start = PreviousBoundary(mText, mCaret);
            mText.Erase(start, mCaret - start);
            mCaret = start;
            UpdateDisplay();
            handled = true;
        } else {
            handled = OnEditEventUtf8(kRefused, codePoint);
        }
    } else if (c == 9) {
        if (!OnEditEventUtf8(kTab, codePoint)) {
            MoveFocusToNextEdit();
            return false;
        }
        handled = true;
    } else if (c == 13) {
        if (!OnEditEventUtf8(kEnter, codePoint)) return false;
        handled = true;
    } else if (c < 32 || (c >= 128 && !mPassword && !mUtf8)) {
        return false;
    } else if (length == 0) {
        // Not a well-formed character: nothing is inserted.
        return false;
    } else {
        const TString character = text.Substr(0, length);
        if (mIgnore.Find(character) < 0) {
            if (!OnEditEventUtf8(kInsert, codePoint)) return false;
            mCaret = std::clamp(mCaret, 0, mText.Length());
            mText = mText.Substr(0, mCaret) + character + mText.Substr(mCaret);
            mCaret += length;
            UpdateDisplay();
        }
        // An ignored character is swallowed: it counts as handled and the change message is
        // posted, though the text is the same.
        handled = true;
    }
    if (handled) PostChanged(GetName());
    return handled;
}

bool TTextEdit::ClipboardForPaste(TString* text) {
    if (!OnEditEventUtf8(kPaste, 0)) return false;
    const TString clip = WidgetClipboardText();
    if (clip.IsEmpty()) return false;
    // A lead byte of a longer UTF-8 sequence is 192 or more, so one such character turns down the
    // whole clip in byte mode.
    if (!mUtf8) {
        for (const char b : clip.View())
            if (static_cast<unsigned char>(b) >= 192 || b == 0) return false;
    }
    // Stray continuation bytes and malformed sequences go first, so the
    // caret can only ever stand on character boundaries.
    *text = CleanUtf8(clip);
    return true;
}

bool TTextEdit::Paste() {
    TString clip;
    if (!ClipboardForPaste(&clip)) return false;
    // The cut comes before the ignored characters go: with a maximum of 5 and the dash ignored,
    // a-b-cd becomes a-b-c and then abc.
    clip = clip.Substr(0, OffsetOfCharacter(clip, std::max(mMaxLength, 0)));
    for (int i = 0; i < mIgnore.Length();) {
        int codePoint = 0;
        const int length = Utf8CharacterAt(mIgnore.CStr() + i, mIgnore.Length() - i, &codePoint);
        if (length == 0) {
            ++i;
            continue;
        }
        clip.Replace(mIgnore.Substr(i, length), "", TString::kAll);
        i += length;
    }
    TString kept;
    for (const char b : clip.View())
        if (static_cast<unsigned char>(b) >= 32) kept += b;
    // A paste replaces the whole text, and clears it even when nothing of the clip is kept.
    SetLabel("");
    if (!kept.IsEmpty()) {
        OnEditEventUtf8(kInsert, ' ');
        SetEditText(kept, kept.Length());
    }
    return true;
}

bool TTextEdit::OnKeyDown(int key, int modifiers) {
    JoinTabGroup();
    // Codes from 128 to 255 turn negative here, so the comparison with 'Z' below turns away just
    // 91 to 127.
    const int k = static_cast<signed char>(key & 0xFF);
    if (k == kKeyLeft) {
        if (mCaret <= 0) {
            // At the edge the move is refused but the key still counts as handled.
            OnEditEvent(kRefused, k);
            return true;
        }
        if (OnEditEvent(kMove, k)) {
            mCaret = PreviousBoundary(mText, mCaret);
            UpdateDisplay();
            return true;
        }
    } else if (k == kKeyRight) {
        if (mCaret >= mText.Length()) {
            OnEditEvent(kRefused, k);
            return true;
        }
        if (OnEditEvent(kMove, k)) {
            mCaret = NextBoundary(mText, mCaret);
            UpdateDisplay();
            return true;
        }
    } else if (k == kKeyHome || k == kKeyEnd) {
        const int to = k == kKeyHome ? 0 : mText.Length();
        if (mCaret == to) {
            OnEditEvent(kRefused, k);
            return true;
        }
        if (OnEditEvent(kMove, k)) {
            mCaret = to;
            UpdateDisplay();
            return true;
        }
    } else if (k == kKeyDelete) {
        if (mCaret >= mText.Length()) {
            OnEditEvent(kRefused, k);
            return true;
        }
        mText.Erase(mCaret, NextBoundary(mText, mCaret) - mCaret);
        UpdateDisplay();
        return true;
    } else if (k > 'Z') {
        return false;
    } else if ((k == 'V' && (modifiers & kEventCtrl)) || k == kKeyInsert) {
        if (Paste()) return true;
    }
    // Keys that changed nothing are still claimed when plain or shifted; with Ctrl, Alt or the
    // extended flag they are left to others, including a Ctrl+V that pasted nothing.
    return (modifiers & (kEventCtrl | kEventAlt | kEventExtended)) == 0;
}
