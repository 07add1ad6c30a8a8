#include "game/core/widgets/TCustomTextEdit.h"

#include <algorithm>

#include "base/TEvent.h"
#include "fs/TAsset.h"
#include "fs/TStringTable.h"
#include "game/core/widgets/WindowHelpers.h"
#include "gui/TModalWindow.h"
#include "gui/TWindowManager.h"
#include "gui/TWindowStyle.h"
#include "gui/WidgetServices.h"
#include "sound/TSound.h"

namespace QVR::Core {

namespace {

// In the effects group ("sfx_type", 1000).
const char* const kTypingSounds[] = {
    "audio/sfx/sfx_typing_01.ogg?group=1000", "audio/sfx/sfx_typing_02.ogg?group=1000",
    "audio/sfx/sfx_typing_03.ogg?group=1000", "audio/sfx/sfx_typing_04.ogg?group=1000", nullptr};

// The character as the text markup shows it literally.
TString Literal(int codePoint) {
    const TString text = TString::FromCodePoint(codePoint);
    return codePoint == '<' || codePoint == '\\' ? TString("\\") + text : text;
}

}  // namespace

const TWindowClass TCustomTextEdit::kClass{&TCustomTextEdit::Create};

TWindow* TCustomTextEdit::Create() { return new TCustomTextEdit(); }

TCustomTextEdit* TCustomTextEdit::Cast(TWindow* window) {
    return window && window->IsKindOf(&kClass) ? static_cast<TCustomTextEdit*>(window) : nullptr;
}

TCustomTextEdit::TCustomTextEdit() : mTypingSounds(std::make_unique<TAssetMap>()) {
    mTypingSounds->AddAssets(kTypingSounds);
}

TCustomTextEdit::~TCustomTextEdit() = default;

void TCustomTextEdit::Init(TWindowStyle& style) {
    mInitialTextHandled = !style.GetBool("clearinitial", false);
    mEnableWindow = style.GetString("enablewindow", "");
    mMaxBytes = std::max(style.GetInt("maxbytes", 0), 0);
    mStatusWindow = style.GetString("statuswindow", "");
    TTextEdit::Init(style);
}

void TCustomTextEdit::ClearInitialText() {
    mInitialTextHandled = true;
    SetLabel("");
}

bool TCustomTextEdit::OnMouseUp(const TPoint& p) {
    if (!mInitialTextHandled) {
        ClearInitialText();
        return true;
    }
    return TTextEdit::OnMouseUp(p);
}

bool TCustomTextEdit::OnEditEvent(int kind, int value) {
    if (!mInitialTextHandled) ClearInitialText();

    if (kind != kInsert) {
        // The player-name window confirms on Enter and the like.
        TWindowManager* wm = GetWindowManager();
        TWindow* root = wm ? wm->GetScreen() : nullptr;
        if (TWindow* names = root ? root->FindChild("WndUserName", -1) : nullptr) names->OnKeyDown(value, 0);
        return true;
    }

    if (!TTextEdit::OnEditEvent(kInsert, value)) return false;
    const int n = static_cast<int>(mRandom.RandomReal53() * 4) + 1;
    if (std::shared_ptr<TSound> sound =
            mTypingSounds->GetSound(TString::Format("audio/sfx/sfx_typing_%02d.ogg?group=1000", n)))
        sound->Play(false);
    // The character is about to be inserted.
    UpdateEnableWindow(1);
    return true;
}

bool TCustomTextEdit::Ignores(int codePoint) const {
    return !GetIgnore().IsEmpty() && GetIgnore().Find(TString::FromCodePoint(codePoint)) >= 0;
}

bool TCustomTextEdit::HasRoomOnto(const TString& text, int bytes) const {
    return HasRoomFor(text) && (mMaxBytes <= 0 || text.Length() + bytes <= mMaxBytes);
}

std::optional<TCustomTextEdit::Refusal> TCustomTextEdit::RefusalOnto(const TString& text, int codePoint) {
    if (Ignores(codePoint)) return Refusal::kIgnored;
    if (!CanDraw(codePoint)) return Refusal::kNotDrawn;
    // The byte limit lets a character in whole or not at all.
    if (!HasRoomOnto(text, TString::FromCodePoint(codePoint).Length())) return Refusal::kFull;
    return std::nullopt;
}

bool TCustomTextEdit::OnEditEventUtf8(int kind, int codePoint) {
    if (kind != kInsert) return TTextEdit::OnEditEventUtf8(kind, codePoint);
    if (!mInitialTextHandled) ClearInitialText();
    if (const std::optional<Refusal> why = RefusalOnto(GetLabel(), codePoint)) {
        // Reported as the engine's edit reports its own refusals.
        if (codePoint > 127)
            TTextEdit::OnEditEventUtf8(kRefused, codePoint);
        else
            OnEditEvent(kRefused, codePoint);
        TellRefusal(*why, codePoint);
        return false;
    }
    if (!TTextEdit::OnEditEventUtf8(kInsert, codePoint)) return false;
    ClearStatus();
    return true;
}

bool TCustomTextEdit::OnTextInput(const TString& text) {
    // The engine's edit takes an ignored character without a word.
    const auto lead = static_cast<unsigned char>(text.CharAt(0));
    const int codePoint = DecodeUtf8Char(text.CStr());
    if (lead >= 32 && (lead < 128 || IsUtf8()) && codePoint > 0 && Ignores(codePoint))
        TellRefusal(Refusal::kIgnored, codePoint);
    // Backspace deletes without asking about an insertion.
    const TString before = GetLabel();
    const bool handled = TTextEdit::OnTextInput(text);
    if (GetLabel() != before) ClearStatus();
    return handled;
}

bool TCustomTextEdit::OnKeyDown(int key, int modifiers) {
    const int k = static_cast<signed char>(key & 0xFF);
    if (!((k == 'V' && (modifiers & kEventCtrl)) || k == kKeyInsert)) {
        // Delete, say.
        const TString before = GetLabel();
        const bool handled = TTextEdit::OnKeyDown(key, modifiers);
        if (GetLabel() != before) ClearStatus();
        return handled;
    }
    JoinTabGroup();
    if (PasteAsTyped()) return true;
    // A paste that did not happen is a plain key, as in the engine's edit.
    return (modifiers & (kEventCtrl | kEventAlt | kEventExtended)) == 0;
}

bool TCustomTextEdit::PasteAsTyped() {
    TString text;
    if (!ClipboardForPaste(&text)) return false;
    const char* p = text.CStr();
    const int n = text.Length();
    TString kept;
    std::optional<Refusal> why;
    int refusedCode = 0;
    // Once a letter was refused and no letter has room, the rest changes
    // nothing.
    for (int i = 0; i < n && !(why && !HasRoomOnto(kept, 1));) {
        const char* at = p + i;
        int codePoint = 0;
        // Cleaned, the text holds whole characters only.
        const int length = std::max(Utf8CharacterAt(at, n - i, &codePoint), 1);
        i += length;
        // The line break or tab a copied line brings along is no letter.
        if (codePoint < 32) continue;
        if (const std::optional<Refusal> refusal = RefusalOnto(kept, codePoint)) {
            if (!why) {
                why = refusal;
                refusedCode = codePoint;
            }
            continue;
        }
        kept.Append(at, length);
    }
    // The paste replaces the whole text, unless it lets no letter in.
    if (!kept.IsEmpty()) {
        SetLabel("");
        // Its typing sound, and the window shown with a text.
        OnEditEvent(kInsert, ' ');
        SetLabel(kept);
        ClearStatus();
    }
    if (why) TellRefusal(*why, refusedCode);
    return true;
}

void TCustomTextEdit::TellRefusal(Refusal why, int codePoint) {
    TText* status = mStatusWindow.IsEmpty() ? nullptr : FindChildText(GetModalParent(), mStatusWindow);
    const TStringTable* strings = WidgetStringTable();
    if (!status || !strings) return;
    TString line;
    switch (why) {
    case Refusal::kFull: line = strings->GetString(kFullLine); break;
    case Refusal::kIgnored: line = strings->GetStringWithText(kIgnoredLine, Literal(codePoint)); break;
    case Refusal::kNotDrawn: line = strings->GetString(kNotDrawnLine); break;
    }
    status->SetLabel(line);
}

void TCustomTextEdit::ClearStatus() {
    TText* status = mStatusWindow.IsEmpty() ? nullptr : FindChildText(GetModalParent(), mStatusWindow);
    if (status && !status->GetLabel().IsEmpty()) status->SetLabel("");
}

void TCustomTextEdit::UpdateEnableWindow(int extra) {
    if (mEnableWindow.IsEmpty()) return;
    TWindow* modal = GetModalParent();
    TWindow* window = modal ? modal->FindChild(mEnableWindow, -1) : nullptr;
    if (!window) return;
    const uint32_t flags = window->GetFlags();
    if (extra + GetLabel().Length() >= 1)
        window->SetFlags(flags | kVisible);
    else
        window->SetFlags(flags & ~kVisible);
    if (TWindowManager* wm = GetWindowManager()) wm->Invalidate();
}

}  // namespace QVR::Core
