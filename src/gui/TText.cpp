/*
 * Shows one block of text through a text graphic that this window owns. Init gathers font, flags
 * and label from the style, lets the base class settle the size and hands the result to
 * CreateText; with a zero side no graphic is made, and the other methods then do little or
 * nothing. Mouse events form a press and release pair on links: the press remembers the link, the
 * release fires a button if it is still on the same one. Label, scroll and hover changes ask for a
 * redraw through the window manager.
 */
#include "gui/TText.h"

#include "base/DebugLog.h"
#include "fs/TStringTable.h"
#include "graphics/TRenderer.h"
#include "gui/TModalWindow.h"
#include "gui/TWindowManager.h"
#include "gui/TWindowStyle.h"
#include "gui/WidgetServices.h"
#include "script/TLuaObjectWrapper.h"
#include "text/TTextGraphic.h"

namespace {

void RequestRedraw() {
    if (TWindowManager* wm = GetWindowManager()) wm->Invalidate();
}

bool IsNumberText(const TString& s) {
    // A minus sign or a space makes it text: 1.50 passes, -5 is looked up.
    for (const char c : s.View())
        if ((c < '0' || c > '9') && c != '.') return false;
    return true;
}

// The window script's label-translation flag, read without changing it.
bool TranslationOn() {
    TWindowManager* wm = GetWindowManager();
    if (!wm) return false;
    // The flag is read by swapping it, so the old value is put back at once.
    const bool on = wm->SwapScriptFlag(true);
    wm->SwapScriptFlag(on);
    return on;
}

// A rotation origin resolved like a window position on one axis; values
// that do not resolve stay as written.
int ResolveOrigin(int value, int size, const TWindow* parent, bool horizontal, int align) {
    const bool centre = horizontal ? (align & TWindow::kHAlignCenter) : (align & TWindow::kVAlignCenter);
    const bool far = horizontal ? (align & TWindow::kHAlignRight) : (align & TWindow::kVAlignBottom);
    const int extent = parent ? (horizontal ? parent->Width() : parent->Height()) : 0;
    int position = value, resolved = size;
    if (!ResolveWindowAxis(value, size, parent != nullptr, extent, centre, far, true, &position, &resolved))
        return value;
    return position;
}

}  // namespace

const TWindowClass TText::kClass{&TText::Create};

TWindow* TText::Create() { return new TText(); }

TText::TText() = default;

TText::~TText() { TTextGraphic::Delete(mText); }

TString TText::TranslateLabel(const TString& label) {
    if (label.IsEmpty()) return label;
    // The mark is tested before numbers, so #5 loses it and shows 5.
    if (label.CharAt(0) == '#') return label.Substr(1);
    if (IsNumberText(label)) return label;
    const TStringTable* strings = WidgetStringTable();
    return strings ? strings->GetString(label, "", "", "", "", "") : label;
}

void TText::Init(TWindowStyle& style) {
    TString fontName = "__DEFAULT";
    int size = 16;
    TVec4 colour(0, 1, 0, 1);
    if (TLuaTable* font = style.GetTable("font")) {
        fontName = font->GetString(1.0, "__DEFAULT");
        size = static_cast<int>(font->GetNumber(2.0, 16));
        colour = font->GetFloat4(3.0, colour);
        delete font;
    }
    if (size == 0) size = 12;

    const TString name = style.GetString("name", "");
    TString label = style.GetString("label", "");
    if (TranslationOn()) label = TranslateLabel(label);

    const int defFlags = style.GetInt("defflags", 0);
    // A given flags value replaces defflags as a whole; the two are not combined.
    const int flags = style.GetInt("flags", defFlags);
    const int padding = style.GetInt("padding", 0);
    const float rotation = static_cast<float>(style.GetNumber("rotation", 0));
    const int originX = style.GetInt("rotationOriginX", 0);
    const int originY = style.GetInt("rotationOriginY", 0);
    const int rotationAlign = style.GetInt("rotationAlign", 0);

    TWindow::Init(style);
    // The size is known only after the base Init, so this test cannot come earlier.
    if (Width() == 0 || Height() == 0) {
        DebugLog("ERROR: Attempting to create text window of size(0,0): named '%s', label '%s'", name.CStr(),
                 label.CStr());
        return;
    }
    mPadding = padding;
    CreateText(label, Width(), Height(), static_cast<uint32_t>(flags), fontName, size, colour);
    if (rotation != 0) {
        // Origins may depend on the parent's size and on this window's final size, so they are
        // resolved last.
        SetRotation(rotation, ResolveOrigin(originX, Width(), GetParent(), true, rotationAlign),
                    ResolveOrigin(originY, Height(), GetParent(), false, rotationAlign));
    }
}

bool TText::CreateText(const TString& label, int width, int height, uint32_t flags, const TString& fontName, int size,
                       const TVec4& colour) {
    if (width == 0 || height == 0) return false;
    // The old graphic is deleted only after the new one exists, so arguments that refer into the
    // old one stay valid until then.
    TTextGraphic* text = TTextGraphic::Create(label, width, height, flags, fontName, size, colour);
    TTextGraphic::Delete(mText);
    mText = text;
    SetSize(width, height);
    // This call is virtual: in a TTextEdit it reaches the override, which takes the label as the
    // edited text and puts the caret at its end.
    SetLabel(label);
    return true;
}

void TText::SetLabel(const TString& text) {
    // An equal text returns before the redraw; TTextEdit calls this on each animation step,
    // whether or not anything changed.
    if (!mText || text == mText->GetText()) return;
    // Any change shows, also the first text of an empty window.
    RequestRedraw();
    mText->SetText(text);
}

TString TText::GetLabel() { return mText ? mText->GetText() : TString(); }

void TText::SetRotation(float degrees, int originX, int originY) {
    if (mText) mText->SetRotation(degrees, originX, originY);
}

void TText::SetScroll(float fraction, int) {
    if (!mText) return;
    const int first = mText->GetFirstLineFittingHeight(mLineScale, mPadding);
    // With a scroll offset of 0.5 and a first line of 10, half a scroll gives 5.25 and a full one
    // 10.5.
    mText->SetFirstVisibleLine((mScrollOffset + static_cast<float>(first)) * fraction);
    RequestRedraw();
}

void TText::Draw() {
    TRenderer* renderer = TRenderer::Peek();
    if (!mText || !renderer) return;
    const bool began = !renderer->IsIn2d() && renderer->Begin2d();
    if (renderer->IsIn2d()) mText->DrawWithParams(GetLocalRect(), mLineScale, mPadding, mDrawScale);
    if (began) renderer->End2d();
}

bool TText::OnMouseDown(const TPoint& p) {
    if (!mText) return false;
    mPressedLink = mText->GetLinkAt(TVec2(static_cast<float>(p.x), static_cast<float>(p.y)), mPadding);
    return !mPressedLink.IsEmpty();
}

bool TText::OnMouseMove(const TPoint& p) {
    if (!mText) return false;
    const TVec2 point(static_cast<float>(p.x), static_cast<float>(p.y));
    if (!mText->UpdateHoverLink(&point, mPadding)) return false;
    RequestRedraw();
    // Captured, the window hears when the pointer leaves it.
    if (TWindowManager* wm = GetWindowManager()) wm->SetCapture(this);
    return true;
}

bool TText::OnMouseLeave() {
    // Without a point no link stays hovered.
    if (mText) mText->UpdateHoverLink(nullptr, mPadding);
    RequestRedraw();
    if (TWindowManager* wm = GetWindowManager()) wm->ReleaseCapture(this);
    return true;
}

bool TText::OnMouseUp(const TPoint& p) {
    if (mPressedLink.IsEmpty()) return false;
    const TString pressed = mPressedLink;
    // The press is used up before anything else, so each press fires at most once.
    mPressedLink = TString();
    if (!mText) return true;
    const TString link = mText->GetLinkAt(TVec2(static_cast<float>(p.x), static_cast<float>(p.y)), mPadding);
    if (link != pressed) return true;
    // The link's id is the name of a window in the same modal level; the button's action comes
    // last, and no member is used after it.
    TWindow* modal = GetModalParent();
    TWindow* target = modal ? modal->FindChild(link, -1) : nullptr;
    if (!target)
        DebugLog("ERROR: Command window %s not found", link.CStr());
    else if (TButtonRole* button = TButtonRole::Of(target))
        button->DoAction();
    else
        DebugLog("ERROR: Command window %s not a derived class of TButton", link.CStr());
    return true;
}
