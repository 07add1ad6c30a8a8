#include "game/core/widgets/TCustomTextEdit.h"

#include "fs/TAsset.h"
#include "gui/TModalWindow.h"
#include "gui/TWindowManager.h"
#include "gui/TWindowStyle.h"
#include "sound/TSound.h"

namespace QVR::Core {

namespace {

// In the effects group ("sfx_type", 1000).
const char* const kTypingSounds[] = {
    "audio/sfx/sfx_typing_01.ogg?group=1000", "audio/sfx/sfx_typing_02.ogg?group=1000",
    "audio/sfx/sfx_typing_03.ogg?group=1000", "audio/sfx/sfx_typing_04.ogg?group=1000", nullptr};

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
