/*
 * Implements the base window: a tree of rectangles placed relative to their parents, with child
 * lists ordered front to back. An event goes to the window's own handler first, then to windows
 * behind it and up through parents until something handles it or a modal boundary stops it.
 * Drawing walks the same lists from the back, so front windows paint last. Style geometry is
 * resolved in Init and again in PostChildrenInit, when sizes unknown earlier may exist. Cover
 * reports and animation tasks go to the enclosing modal window, which is found through mParent, so
 * both depend on the window being attached.
 */
#include "gui/TWindow.h"

#include <algorithm>
#include <cstdlib>

#include "base/TEvent.h"
#include "base/TPlatform.h"
#include "graphics/TRenderer.h"
#include "gui/TMessage.h"
#include "gui/TModalWindow.h"
#include "gui/TWindowManager.h"
#include "gui/TWindowStyle.h"

namespace {

int gNextWindowId = 0;
bool gSwallowNextCharacter = false;

// These are the events whose x and y DispatchEvent converts as it passes them from window to
// window.
bool IsMouseEvent(int type) {
    return type == kEventLeftDown || type == kEventMouseButton || type == kEventLeftUp || type == kEventMouseMove ||
           type == kEventMouseHover;
}

void RequestRedraw() {
    if (TWindowManager* wm = GetWindowManager()) wm->Invalidate();
}

// The UTF-8 text of one code point.
TString CodePointText(int codePoint) { return TString::FromCodePoint(codePoint); }

}  // namespace

const TWindowClass TWindow::kClass{&TWindow::Create};

TWindow* TWindow::Create() { return new TWindow(); }

TWindow* CreateWindowOfType(TWindowClassId id) { return id && id->create ? id->create() : nullptr; }

// A one-shot flag shared by all windows: the next character event of either kind clears it in
// DispatchEvent and counts as handled without reaching a handler.
void TWindow::SetSwallowNextCharacter(bool on) { gSwallowNextCharacter = on; }
bool TWindow::GetSwallowNextCharacter() { return gSwallowNextCharacter; }

TWindow::TWindow() : mId(gNextWindowId++) {}

TWindow::~TWindow() {
    // The task can outlive its window. With the back pointer cleared, its Body returns false and
    // its destructor does not write into freed memory.
    if (mAnimTask) mAnimTask->mWindow = nullptr;
    RequestRedraw();
    // Must run while mParent is still set, because the modal window is found by walking up from
    // it.
    TellModalParentCovers(false);
    // The children go now, in list order; each one's parent is this window
    // until it is gone.
    std::vector<TWindow*> children;
    // The list is emptied before the deletes, so code run by a child's destructor sees no
    // half-deleted siblings here and cannot disturb the loop.
    children.swap(mChildren);
    for (TWindow* child : children) delete child;
    if (TWindowManager* wm = GetWindowManager()) wm->ForgetWindow(this);
}

TString TWindow::GetIdText() const { return TString::Format("%8x", static_cast<unsigned>(mId)); }

// ---- geometry

TRect TWindow::GetScreenRect() const {
    // mRect is relative to the parent, so the ancestors' offsets are added up: a window at 10 in a
    // parent at 100, itself in a root at 5, starts at 115.
    int x = mRect.left, y = mRect.top;
    for (const TWindow* p = mParent; p; p = p->mParent) {
        x += p->mRect.left;
        y += p->mRect.top;
    }
    return TRect(x, y, x + Width(), y + Height());
}

TPoint TWindow::ClientToScreen(const TPoint& p) const {
    const TRect r = GetScreenRect();
    return {p.x + r.left, p.y + r.top};
}

TPoint TWindow::ScreenToClient(const TPoint& p) const {
    const TRect r = GetScreenRect();
    return {p.x - r.left, p.y - r.top};
}

void TWindow::SetPosition(int x, int y) {
    const int w = Width(), h = Height();
    mRect = TRect(x, y, x + w, y + h);
    RequestRedraw();
}

void TWindow::SetSize(int width, int height) {
    mRect.right = mRect.left + width;
    mRect.bottom = mRect.top + height;
    RequestRedraw();
    // A new size can begin or end full cover, so the modal window is told the result in both
    // cases.
    if (TModalWindow* modal = GetModalParent()) {
        TWindowManager* wm = GetWindowManager();
        const TWindow* screen = wm ? wm->GetScreen() : nullptr;
        const bool covers =
            (mFlags & kOpaque) && screen && width == screen->Width() && height == screen->Height();
        modal->SetCoveredBy(this, covers);
    }
}

void TWindow::SetFlags(uint32_t flags) {
    const uint32_t old = mFlags;
    // Callers can set or clear bits 8 to 15. Bits in kStructuralMask carry over from the old value
    // and cannot be cleared here; other bits become zero.
    mFlags = (flags & 0xff00u) | (old & kStructuralMask);
    if ((old ^ mFlags) & kVisible) RequestRedraw();
    if (TModalWindow* modal = GetModalParent()) {
        const bool covers = (mFlags & kOpaque) && Width() == modal->Width() && Height() == modal->Height();
        modal->SetCoveredBy(this, covers);
    }
}

void TWindow::TellModalParentCovers(bool covers) {
    if (TModalWindow* modal = GetModalParent()) modal->SetCoveredBy(this, covers);
}

// The search starts at the parent, so a modal window does not find itself. The nearest boundary
// decides: if it is not a TModalWindow the result is null, and the walk goes no higher.
TModalWindow* TWindow::GetModalParent() const {
    for (TWindow* p = mParent; p; p = p->mParent) {
        if (p->mFlags & kModalBoundary) {
            return p->IsKindOf(&TModalWindow::kClass) ? static_cast<TModalWindow*>(p) : nullptr;
        }
    }
    return nullptr;
}

// The chain of visible flags is followed up to the nearest modal boundary. A tree without a
// boundary counts as not shown here, while ChainVisible accepts it.
bool TWindow::IsShown() const {
    for (const TWindow* w = this; w; w = w->mParent) {
        if (!(w->mFlags & kVisible)) return false;
        if (w->mFlags & kModalBoundary) return true;
    }
    return false;
}

bool TWindow::ChainVisible() const {
    for (const TWindow* w = this; w; w = w->mParent) {
        if (!(w->mFlags & kVisible)) return false;
        if (w->mFlags & kModalBoundary) return true;
    }
    return true;
}

// Resolves one axis of a style's geometry. Positions near 80000 are offsets from the parent's
// middle and those near 160000 offsets from its far edge; sizes beyond 80000 either way depend on
// the parent or the position. False means the axis cannot be resolved yet, and the outputs are
// then untouched.
bool ResolveWindowAxis(int pos, int size, bool hasParent, int extent, bool alignCenter, bool alignFar, bool hasAlign,
                       int* outPos, int* outSize) {
    // A parent of zero extent has no size yet, so values that would be measured against it have to
    // wait for a later pass.
    if (hasParent && extent == 0 && (size < 0 || pos < 0 || size > 80000 || pos > 40000)) return false;
    if ((pos < 0 || pos > 40000) && size == 0) return false;

    const bool centred = pos > 40000 && pos < 106667;
    const bool farEdge = pos >= 106667;
    const bool relativeSize = size > 80000 || size < -80000;
    // A plain negative size means that the window extends backwards from its position. The amount
    // is kept here and applied at the end.
    const int magnitude = size < 0 && !relativeSize ? -size : 0;
    // The size the position is resolved with.
    const int known = relativeSize ? 0 : (size < 0 ? magnitude : size);

    // Alignment makes a plain or far-edge position name the centre or the far
    // edge of the window.
    if (!centred && (alignCenter || alignFar)) {
        // Centred positions skip this, as their formula already subtracts half the size. For
        // position 300 and size 100, centre alignment gives 250 and far alignment 200; without a
        // size there is nothing to shift by.
        if (size == 0) return false;
        if (!relativeSize) pos -= alignCenter ? known / 2 : known;
    }
    if (!hasParent) {
        *outPos = pos;
        *outSize = size;
        return true;
    }

    if ((centred || farEdge) && size > 80000) {
        // Centred or far-edge position with a parent-relative size.
        const int d = centred ? pos - TWindow::kCenter : pos - 160000 + extent;
        // For a centred position, d is the offset from the parent's middle, and the range loses
        // twice that on one side so that its midpoint moves by d. With extent 800, size 160000 and
        // d 20, it starts at 40 and is 760 long, with its midpoint at 420.
        if (d >= 0) {
            *outSize = size - 160000 + extent - 2 * d;
            *outPos = 2 * d;
        } else {
            *outSize = size - 160000 + extent + 2 * d;
            *outPos = 0;
        }
        return true;
    }

    // With extent 800 and no alignment, 159900 becomes 700, 80000 with a size of 100 becomes 350,
    // and -30 becomes 770.
    if (farEdge)
        pos = pos - 160000 + extent;
    else if (centred)
        pos = extent / 2 + (pos - 80000) - known / 2;
    else if (pos < 0 && !hasAlign)
        pos = extent + pos;

    if (size > 80000) {
        // Here the size names where the window ends, relative to the parent's far edge. With
        // extent 800 and position 100, 160000 gives 700 and 159990 gives 690, leaving a margin of
        // 10.
        size = size - 160000 + extent - pos;
    } else if (size < -80000) {
        // Extends back to a point counted from the near edge.
        const int start = 160000 + size;
        // The size must be computed before pos is overwritten. Position 300 with size -159980
        // gives start 20 and size 280.
        size = pos - start;
        pos = start;
    } else if (size < 0) {
        // Position 200 with size -50 ends up as position 150 and size 50.
        pos -= magnitude;
        size = magnitude;
    }
    *outPos = pos;
    *outSize = size;
    return true;
}

void TWindow::InitRect(TWindowStyle& style) {
    const int x = style.GetInt("x", 0);
    const int y = style.GetInt("y", 0);
    const int w = style.GetInt("w", Width());
    const int h = style.GetInt("h", Height());
    const int align = style.GetInt("align", -1);
    const bool hasAlign = align != -1;
    const int bits = hasAlign ? align : 0;

    // Both axes start from the present geometry, so one that cannot be resolved stays as it is
    // while the other may still change.
    int nx = Left(), nw = Width(), ny = Top(), nh = Height();
    int rp, rs;
    if (ResolveWindowAxis(x, w, mParent != nullptr, mParent ? mParent->Width() : 0, bits & kHAlignCenter,
                          bits & kHAlignRight, hasAlign, &rp, &rs)) {
        nx = rp;
        nw = rs;
    }
    if (ResolveWindowAxis(y, h, mParent != nullptr, mParent ? mParent->Height() : 0, bits & kVAlignCenter,
                          bits & kVAlignBottom, hasAlign, &rp, &rs)) {
        ny = rp;
        nh = rs;
    }
    // A window that already has a position or size keeps it.
    SetPosition(Left() != 0 ? Left() : nx, Top() != 0 ? Top() : ny);
    // Zero stands for not set, which is how the second call from PostChildrenInit can fill in what
    // the first left open without moving the rest.
    SetSize(Width() != 0 ? Width() : nw, Height() != 0 ? Height() : nh);
}

void TWindow::Init(TWindowStyle& style) {
    mName = style.GetString("name", TString());
    InitRect(style);
}

void TWindow::PostChildrenInit(TWindowStyle& style) {
    // Fitting comes first: it gives the window a size that InitRect then keeps, and uses as the
    // default for w and h when placing the window.
    if (style.GetBool("fit", false)) FitToChildren();
    // Also places windows whose geometry could not be resolved before their
    // children existed, and those whose Init leaves the geometry alone.
    InitRect(style);
}

// ---- tree

size_t TWindow::IndexOf(const TWindow* child) const {
    // A window that is not in the list gives mChildren.size(), which callers must test before
    // using the result as an index.
    auto it = std::find(mChildren.begin(), mChildren.end(), child);
    return static_cast<size_t>(it - mChildren.begin());
}

bool TWindow::AddChild(TWindow* child, bool check) {
    if (!child) return false;
    if (IndexOf(child) == mChildren.size()) {
        // New children go to the front, on top of their siblings. A child already in the list is
        // neither moved nor added twice. The caller must have taken it out of any former parent,
        // since that list is not touched here.
        mChildren.insert(mChildren.begin(), child);
        child->mParent = this;
    }
    // OnAttach runs with the parent already set, so it can look up the tree; returning false
    // undoes the insertion. With check false it is not called at all.
    if (!check || child->OnAttach()) return true;
    // The index is looked up again because OnAttach may have changed the list.
    const size_t i = IndexOf(child);
    if (i < mChildren.size()) mChildren.erase(mChildren.begin() + static_cast<std::ptrdiff_t>(i));
    child->mParent = nullptr;
    child->SetSize(child->Width(), child->Height());
    return false;
}

// Detaches without deleting, so the caller becomes responsible for the child.
void TWindow::RemoveChild(TWindow* child) {
    if (!child) return;
    const size_t i = IndexOf(child);
    if (i < mChildren.size()) {
        RequestRedraw();
        mChildren.erase(mChildren.begin() + static_cast<std::ptrdiff_t>(i));
    }
    // Comes before mParent is cleared, since the modal window could not be found afterwards.
    child->TellModalParentCovers(false);
    child->mParent = nullptr;
}

void TWindow::DeleteChildren() {
    ChildrenDelete spider(this);
    ForEachChild(spider);
}

void TWindow::ForEachChild(TWindowSpider& spider, bool backward) {
    // The next child is taken before each visit, so a visit may remove the
    // child it visits.
    if (!backward) {
        size_t i = 0;
        while (i < mChildren.size()) {
            TWindow* child = mChildren[i];
            TWindow* next = i + 1 < mChildren.size() ? mChildren[i + 1] : nullptr;
            if (!spider.Visit(child)) return;
            if (!next) return;
            // The visit may have shifted the list, so the next child's index is looked up afresh.
            // If that child has gone, the index equals the list size and the loop ends.
            i = IndexOf(next);
        }
    } else {
        size_t i = mChildren.size();
        while (i > 0) {
            TWindow* child = mChildren[i - 1];
            TWindow* next = i >= 2 ? mChildren[i - 2] : nullptr;
            if (!spider.Visit(child)) return;
            if (!next) return;
            const size_t j = IndexOf(next);
            // Going backward, a missing child must be caught explicitly, as j + 1 would point past
            // the end of the list.
            if (j == mChildren.size()) return;
            i = j + 1;
        }
    }
}

void TWindow::FitToChildren() {
    GetLargest largest(Width(), Height());
    ForEachChild(largest);
    SetSize(largest.right, largest.bottom);
}

// Mode 0 sends the window to the back, 1 to the front, 2 one step forward, 3 one step back, and 4
// directly in front of the sibling.
void TWindow::SetZOrder(int mode, TWindow* sibling) {
    if (!mParent) return;
    auto& list = mParent->mChildren;
    const size_t i = mParent->IndexOf(this);
    if (i == list.size()) return;
    const auto at = [&](size_t k) { return list.begin() + static_cast<std::ptrdiff_t>(k); };
    switch (mode) {
    case 0:
        list.erase(at(i));
        list.push_back(this);
        RequestRedraw();
        break;
    case 1:
        list.erase(at(i));
        list.insert(list.begin(), this);
        RequestRedraw();
        break;
    case 2:
        if (i > 0) {
            std::swap(list[i], list[i - 1]);
            RequestRedraw();
        }
        break;
    case 3:
        if (i + 1 < list.size()) {
            std::swap(list[i], list[i + 1]);
            RequestRedraw();
        }
        break;
    case 4: {
        list.erase(at(i));
        // The sibling's index is taken after this window's removal, so it is right for the
        // shortened list. Moving A before C in A, B, C leaves B, C, finds index 1 and gives B, A,
        // C.
        const size_t s = sibling && sibling != this ? mParent->IndexOf(sibling) : list.size();
        if (s < list.size()) {
            list.insert(at(s), this);
            RequestRedraw();
        } else {
            list.push_back(this);
        }
        break;
    }
    default:
        break;
    }
}

TWindow* TWindow::FindChild(const TString& name, int depth) {
    // The window itself is tested first, then its subtrees depth first from the front. Depth 0
    // tests this window alone, and a negative depth never reaches 0, so it sets no limit.
    if (mName == name) return this;
    if (depth == 0) return nullptr;
    for (TWindow* child : mChildren) {
        if (TWindow* hit = child->FindChild(name, depth - 1)) return hit;
    }
    return nullptr;
}

// Returns the frontmost visible child under the point from index `from` on, or this window if
// there is none. DispatchEvent uses `from` to look only behind a given child.
TWindow* TWindow::HitChild(const TPoint& p, size_t from) {
    int chain = -1;  // whether this window's own chain is shown; -1 unknown
    for (size_t i = from; i < mChildren.size(); ++i) {
        TWindow* c = mChildren[i];
        if (!c->mRect.Contains(p.x, p.y) || !(c->mFlags & kVisible)) continue;
        // A modal boundary is judged by its own flag alone, since visibility chains end there. For
        // other children the ancestors count too, and that answer is worked out once at most.
        if (!(c->mFlags & kModalBoundary)) {
            if (chain < 0) chain = ChainVisible() ? 1 : 0;
            if (!chain) continue;
        }
        return c;
    }
    return this;
}

TWindow* TWindow::ChildAtPoint(const TPoint& p, int depth, TPoint* local) {
    TWindow* w = this;
    TPoint q = p;
    for (;;) {
        // A positive depth that runs out while children are still being hit gives null, not the
        // deepest window so far; -1 descends without limit.
        if (depth == 0) return nullptr;
        TWindow* c = w->HitChild(q, 0);
        if (c == w) break;
        q = c->ParentToClient(q);
        w = c;
        if (depth > 0) --depth;
    }
    if (local) *local = q;
    return w;
}

// ---- dispatch

bool TWindow::DispatchEvent(const TEvent& event, bool focusGiven) {
    const TPoint point{event.x, event.y};
    bool handled = false;
    switch (event.type) {
    case kEventLeftDown: handled = OnMouseDown(point); break;
    case kEventMouseButton: handled = OnMouseButton(point, event.data); break;
    case kEventLeftUp: handled = OnMouseUp(point); break;
    case kEventMouseMove: handled = OnMouseMove(point); break;
    case kEventMouseHover: handled = OnMouseHover(point); break;
    case kEventKeyDown: handled = OnKeyDown(event.data & 0xff, event.flags); break;
    case kEventKeyUp: handled = OnKeyUp(event.data & 0xff); break;
    case kEventChar:
        if (gSwallowNextCharacter) {
            gSwallowNextCharacter = false;
            handled = true;
        } else {
            handled = OnChar(event.data & 0xff);
        }
        break;
    case kEventWideChar:
        if (gSwallowNextCharacter) {
            gSwallowNextCharacter = false;
            handled = true;
        } else {
            const TString text = CodePointText(event.data);
            handled = OnTextInput(text);
            // One-byte text that OnTextInput refuses gets a second chance as a plain character;
            // longer UTF-8 text does not.
            if (!handled && text.Length() == 1) handled = OnChar(event.data & 0xff);
        }
        break;
    default:
        break;
    }

    // Focus follows the click even when the handler took it, so the handler must not delete this
    // window. The nearest focusable ancestor wins, and focusGiven keeps windows reached by
    // bubbling from taking the focus again.
    if (event.type == kEventLeftDown && !focusGiven) {
        for (TWindow* w = this; w; w = w->mParent) {
            if (w->mFlags & kFocusable) {
                if (TWindowManager* wm = GetWindowManager()) wm->SetFocus(w);
                focusGiven = true;
                break;
            }
        }
    }
    if (handled) return true;

    // Unhandled events stop here and do not reach the levels below. A mouse release or key press
    // is instead posted as a kPressAnyKey message, for example "raw:A" for key 65, unless
    // "overlaymouse" is enabled.
    if (mFlags & kModalBoundary) {
        if (!TPlatform::IsEnabled("overlaymouse")) {
            TString name;
            if (event.type == kEventLeftUp)
                name = "mouse:up";
            else if (event.type == kEventKeyDown)
                name = TString("raw:") + static_cast<char>(event.data & 0xff);
            if (!name.IsEmpty()) {
                if (TWindowManager* wm = GetWindowManager())
                    wm->PostMessage(new TMessage(TMessage::kPressAnyKey, name, nullptr));
            }
        }
        return false;
    }

    // Bubble: first to whatever lies underneath among the siblings behind,
    // then to the parent.
    TEvent copy = event;
    const bool mouse = IsMouseEvent(event.type);
    if (mouse) {
        const TPoint up = ClientToParent(point);
        copy.x = up.x;
        copy.y = up.y;
    }
    TWindow* parent = mParent;
    if (!parent) return false;
    const TPoint at{copy.x, copy.y};
    const size_t me = parent->IndexOf(this);
    // The search begins just behind this window, so siblings in front are not offered the event.
    // If this window is no longer in the list, the search is empty and the parent is next.
    TWindow* sibling = parent->HitChild(at, me < parent->mChildren.size() ? me + 1 : parent->mChildren.size());
    if (sibling != parent) {
        TPoint inner;
        TWindow* target = sibling->ChildAtPoint(sibling->ParentToClient(at), -1, &inner);
        if (!target) target = sibling;
        if (mouse) {
            copy.x = inner.x;
            copy.y = inner.y;
        }
        return target->DispatchEvent(copy, focusGiven);
    }
    return parent->DispatchEvent(copy, focusGiven);
}

void TWindow::SendMessageUp(TMessage* message) {
    // The message is handed over in either case: the manager receives it, or it is deleted here,
    // so the caller must not use it afterwards.
    if (TWindowManager* wm = GetWindowManager())
        wm->SendMessageUp(this, message);
    else
        delete message;
}

// ---- drawing

bool TWindow::DrawTree() {
    if (!(mFlags & kVisible)) return false;
    TRenderer* renderer = TRenderer::Peek();
    if (!renderer) return false;
    const TRect screen = GetScreenRect();
    const TRect area = TRect::Intersect(renderer->GetClipRect(), screen);
    // Nothing of the window can show, so its whole subtree is skipped; children are clipped to
    // their parent's area anyway. This still counts as drawn, unlike a hidden window or an absent
    // renderer.
    if (area.Width() <= 0 || area.Height() <= 0) return true;

    renderer->PushViewport(screen);
    renderer->PushClipRect(area);
    Draw();
    // Bottom first; modal levels are drawn by the window manager.
    for (size_t i = mChildren.size(); i > 0; --i) {
        TWindow* child = mChildren[i - 1];
        if (!(child->mFlags & kModalBoundary)) child->DrawTree();
    }
    // Runs after the children but before the pops, so it paints over them in this window's own
    // viewport and clip.
    PostDraw();
    renderer->PopViewport();
    renderer->PopClipRect();
    return true;
}

// ---- animation

TWindowAnim* TWindow::GetAnimTask() {
    if (mAnimTask) return mAnimTask;
    TModalWindow* modal =
        IsKindOf(&TModalWindow::kClass) ? static_cast<TModalWindow*>(this) : GetModalParent();
    // A window outside any modal level has no clock to run on, so StartAnimation does nothing
    // until it is attached.
    if (!modal) return nullptr;
    mAnimTask = new TWindowAnim(this, &modal->GetClock());
    modal->AddTask(mAnimTask);
    return mAnimTask;
}

void TWindow::StartAnimation(int delay, bool repeat, bool fromNow, bool catchUp) {
    if (TWindowAnim* task = GetAnimTask()) task->Schedule(delay, repeat, fromNow, catchUp);
}

// Stopped from the start, so the task stays idle until Schedule is called.
TWindowAnim::TWindowAnim(TWindow* window, TClock* clock) : TAnimTask(clock), mWindow(window) { Stop(); }

TWindowAnim::~TWindowAnim() {
    // The other half of the link: when the task goes first, the window forgets it and GetAnimTask
    // can make a new one.
    if (mWindow) mWindow->mAnimTask = nullptr;
}

bool TWindowAnim::Body() { return mWindow ? mWindow->OnTaskAnimate() : false; }

// ---- spiders

bool GetLargest::Visit(TWindow* window) {
    // Child rectangles are in the parent's coordinates, so their right and bottom edges are
    // directly the size needed: a child at 20 that is 100 wide needs 120.
    right = std::max(right, window->GetRect().right);
    bottom = std::max(bottom, window->GetRect().bottom);
    return true;
}

bool ChildrenDelete::Visit(TWindow* window) {
    // Unlinking first takes the window out of the tree at once, even though the manager may delete
    // the object later. ForEachChild allows this removal during a visit.
    mParent->RemoveChild(window);
    if (TWindowManager* wm = GetWindowManager())
        wm->DestroyWindowLater(window);
    else
        delete window;
    return true;
}

bool TWindowClearFlags::Visit(TWindow* window) {
    // Passing through SetFlags means that structural bits survive whatever the mask says.
    window->SetFlags(window->GetFlags() & mMask);
    if (mRecursive) window->ForEachChild(*this);
    return true;
}

bool TModalPoppedSpider::Visit(TWindow* window) {
    TModalPoppedSpider inner;
    // Descendants are notified before the window itself.
    window->ForEachChild(inner);
    window->OnModalPopped();
    return true;
}
