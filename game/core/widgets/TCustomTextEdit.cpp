#include "game/core/widgets/TCustomTextEdit.h"

#include <algorithm>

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

bool TCustomTextEdit::IsOverBytesWith(int codePoint) {
    return mMaxBytes > 0 && GetLabel().Length() + TString::FromCodePoint(codePoint).Length() > mMaxBytes;
}

bool TCustomTextEdit::OnEditEventUtf8(int kind, int codePoint) {
    if (kind != kInsert) return TTextEdit::OnEditEventUtf8(kind, codePoint);
    if (!mInitialTextHandled) ClearInitialText();
    if (IsOverBytesWith(codePoint)) {
        // Reported as the engine's edit reports its own limit.
        if (codePoint > 127)
            TTextEdit::OnEditEventUtf8(kRefused, codePoint);
        else
            OnEditEvent(kRefused, codePoint);
        TellRefusal(Refusal::kFull, codePoint);
        return false;
    }
    if (TTextEdit::OnEditEventUtf8(kInsert, codePoint)) {
        ClearRefusal();
        return true;
    }
    // The engine's edit refuses a character no font draws, or one the text
    // has no room for.
    TellRefusal(CanDraw(codePoint) ? Refusal::kFull : Refusal::kNotDrawn, codePoint);
    return false;
}

bool TCustomTextEdit::OnTextInput(const TString& text) {
    // The engine's edit takes an ignored character without a word.
    const auto lead = static_cast<unsigned char>(text.CharAt(0));
    const int codePoint = DecodeUtf8Char(text.CStr());
    if (lead >= 32 && (lead < 128 || IsUtf8()) && codePoint > 0 && !GetIgnore().IsEmpty() &&
        GetIgnore().Find(TString::FromCodePoint(codePoint)) >= 0)
        TellRefusal(Refusal::kIgnored, codePoint);
    return TTextEdit::OnTextInput(text);
}

bool TCustomTextEdit::OnKeyDown(int key, int modifiers) {
    const TString before = GetLabel();
    const bool handled = TTextEdit::OnKeyDown(key, modifiers);
    if (GetLabel() != before) KeepWhatTypingAllows();
    return handled;
}

void TCustomTextEdit::KeepWhatTypingAllows() {
    const TString text = GetLabel();
    const char* p = text.CStr();
    const int n = text.Length();
    TString kept;
    bool refused = false;
    Refusal why = Refusal::kFull;
    int refusedCode = 0;
    for (int i = 0; i < n;) {
        int codePoint = 0;
        // The edit keeps its text well formed; a stray byte is passed over.
        const int length = std::max(Utf8CharacterAt(p + i, n - i, &codePoint), 1);
        const bool drawn = CanDraw(codePoint);
        const bool fits = mMaxBytes <= 0 || kept.Length() + length <= mMaxBytes;
        if (!drawn || !fits) {
            if (!refused) {
                why = drawn ? Refusal::kFull : Refusal::kNotDrawn;
                refusedCode = codePoint;
                refused = true;
            }
            if (!fits) break;
        } else {
            kept.Append(p + i, length);
        }
        i += length;
    }
    if (!refused) return;
    SetLabel(kept);
    TellRefusal(why, refusedCode);
}

void TCustomTextEdit::TellRefusal(Refusal why, int codePoint) {
    TText* status = mStatusWindow.IsEmpty() ? nullptr : FindChildText(GetModalParent(), mStatusWindow);
    const TStringTable* strings = WidgetStringTable();
    if (!status || !strings) return;
    TString line;
    switch (why) {
    case Refusal::kFull: line = strings->GetString(kFullLine); break;
    case Refusal::kIgnored: line = strings->GetString(kIgnoredLine, Literal(codePoint)); break;
    case Refusal::kNotDrawn: line = strings->GetString(kNotDrawnLine); break;
    }
    status->SetLabel(line);
    mRefusalLine = line;
}

void TCustomTextEdit::ClearRefusal() {
    if (mRefusalLine.IsEmpty()) return;
    TText* status = FindChildText(GetModalParent(), mStatusWindow);
    if (status && status->GetLabel() == mRefusalLine) status->SetLabel("");
    mRefusalLine = TString();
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
