#pragma once
// The node of the window tree and the base of every widget and game window.
//
// A window has a rectangle in its parent's coordinates, a name, flags, a
// sequential id and an ordered list of owned children; the front of the list
// is the topmost child (drawn last, hit-tested first). Modal levels are
// windows too, each a child of the level below, so the whole interface is one
// tree rooted at the screen window. Windows are never deleted while an event
// is handled: they leave the tree at once and the window manager deletes them
// at the start of the next event (TWindowManager::DestroyWindowLater).

#include <cstdint>
#include <vector>

#include "base/TAnimTask.h"
#include "base/TMath.h"
#include "base/TString.h"

struct TEvent;
class TMessage;
class TWindow;
class TWindowStyle;
class TModalWindow;
class TWindowAnim;

// A point in some window's coordinates.
struct TPoint {
    int x = 0;
    int y = 0;
};

// Identifies a window class. Classes that can be created by type name carry
// their creator; the others (modal levels, the screen, layered windows) carry
// none, so creating them by type yields nothing.
struct TWindowClass {
    TWindow* (*create)();
};
using TWindowClassId = const TWindowClass*;

// Calls the class's creator; null for a class that cannot be created by type.
TWindow* CreateWindowOfType(TWindowClassId id);

// Visitor over the direct children of a window (TWindow::ForEachChild).
class TWindowSpider {
public:
    virtual ~TWindowSpider() = default;
    // False stops the walk.
    virtual bool Visit(TWindow* window) = 0;
};

class TWindow {
public:
    // Flags. The low byte is structural and SetFlags never changes it; bits
    // 8 to 15 are state that SetFlags replaces.
    enum : uint32_t {
        kModalBoundary = 0x1,  // bubbling and message routing stop here
        kFocusable = 0x2,      // a click inside makes it the focus window
        kBeginGroup = 0x8,     // starts a radio button group
        kVisible = 0x100,
        kReserved = 0x400,     // cleared on every window before each frame
        kOpaque = 0x800,       // paints its whole rectangle
    };
    static constexpr uint32_t kStructuralMask = 0xff;

    // Geometry encodings of the style keys "x", "y", "w", "h".
    static constexpr int kCenter = 80000;
    static constexpr int kMax = 160000;
    // Alignment bits of the style key "align".
    enum : int { kHAlignCenter = 1, kHAlignRight = 2, kVAlignCenter = 4, kVAlignBottom = 8 };

    static const TWindowClass kClass;
    static TWindow* Create();

    TWindow();
    virtual ~TWindow();
    TWindow(const TWindow&) = delete;
    TWindow& operator=(const TWindow&) = delete;

    // ---- overridable operations
    virtual const char* GetClassName() const { return "TWindow"; }
    virtual bool IsKindOf(TWindowClassId id) const { return id == &kClass; }
    // Called by AddChild with checking and by PushModal; false undoes a
    // checked AddChild.
    virtual bool OnAttach() { return true; }
    // Name and geometry from the style.
    virtual void Init(TWindowStyle& style);
    // After the children exist: "fit" sizes to them, then the geometry again.
    virtual void PostChildrenInit(TWindowStyle& style);
    // Drawing in the window's own coordinates, before and after the children.
    virtual void Draw() {}
    virtual void PostDraw() {}
    virtual bool AddChild(TWindow* child, bool check);
    virtual void RemoveChild(TWindow* child);
    // Every descendant of a modal window that was just popped.
    virtual void OnModalPopped() {}
    virtual void SetScroll(float fraction, int reserved) { (void)fraction, (void)reserved; }
    // True consumes the message.
    virtual bool OnMessage(TMessage* message) { (void)message; return false; }
    // The animation task's body; true keeps it repeating.
    virtual bool OnTaskAnimate() { return false; }
    // Input; points are in this window's coordinates; true = handled.
    virtual bool OnMouseDown(const TPoint& p) { (void)p; return false; }
    virtual bool OnMouseButton(const TPoint& p, int button) { (void)p, (void)button; return false; }
    virtual bool OnMouseUp(const TPoint& p) { (void)p; return false; }
    virtual bool OnMouseMove(const TPoint& p) { (void)p; return false; }
    virtual bool OnMouseLeave() { return false; }
    virtual bool OnChar(int character) { (void)character; return false; }
    virtual bool OnTextInput(const TString& text) { (void)text; return false; }
    // key: low byte of the engine key code; modifiers: TEvent flag bits.
    virtual bool OnKeyDown(int key, int modifiers) { (void)key, (void)modifiers; return false; }
    virtual bool OnKeyUp(int key) { (void)key; return false; }
    virtual bool OnMouseHover(const TPoint& p) { (void)p; return false; }
    virtual void OnSetFocus(TWindow* previousFocus) { (void)previousFocus; }

    // ---- accessors and coordinates
    TString GetName() const { return mName; }
    const TString& Name() const { return mName; }
    void SetName(const TString& name) { mName = name; }
    int GetId() const { return mId; }
    // The id as "%8x"; modal levels are named by it in close messages.
    TString GetIdText() const;
    uint32_t GetFlags() const { return mFlags; }
    bool HasFlags(uint32_t bits) const { return (mFlags & bits) == bits; }
    TWindow* GetParent() const { return mParent; }
    const std::vector<TWindow*>& GetChildren() const { return mChildren; }

    int Left() const { return mRect.left; }
    int Top() const { return mRect.top; }
    int Width() const { return mRect.right - mRect.left; }
    int Height() const { return mRect.bottom - mRect.top; }
    // The rectangle in the parent's coordinates.
    const TRect& GetRect() const { return mRect; }
    TRect GetScreenRect() const;
    TRect GetLocalRect() const { return TRect(0, 0, Width(), Height()); }
    TPoint ClientToScreen(const TPoint& p) const;
    TPoint ScreenToClient(const TPoint& p) const;
    TPoint ClientToParent(const TPoint& p) const { return {p.x + mRect.left, p.y + mRect.top}; }
    TPoint ParentToClient(const TPoint& p) const { return {p.x - mRect.left, p.y - mRect.top}; }

    // Moves the origin, keeping the size; requests a redraw.
    void SetPosition(int x, int y);
    // Requests a redraw and tells the modal parent whether the window now
    // covers the screen.
    void SetSize(int width, int height);
    // Replaces the state bits (8 to 15), keeping the structural low byte.
    void SetFlags(uint32_t flags);
    // The nearest modal-boundary ancestor when it is a modal level.
    TModalWindow* GetModalParent() const;
    // Visible up to and including the nearest modal boundary.
    bool IsShown() const;

    // ---- tree
    void DeleteChildren();
    void ForEachChild(TWindowSpider& spider, bool backward = false);
    // Grows the window to hold its children; never shrinks it.
    void FitToChildren();
    // 0 back, 1 front, 2 one place up, 3 one place down, 4 just above sibling.
    void SetZOrder(int mode, TWindow* sibling = nullptr);
    void PlaceRelativeTo(TWindow* sibling) { SetZOrder(4, sibling); }
    // This window when named so, else the first match among the children
    // (topmost first) down to `depth` levels; -1 is unlimited.
    TWindow* FindChild(const TString& name, int depth = -1);
    // The first child from position `from` towards the back that holds the
    // point (parent coordinates = this window's) and is shown; else this.
    TWindow* HitChild(const TPoint& p, size_t from = 0);
    // The deepest shown window under the point; `local`, when given,
    // receives the point in that window's coordinates.
    TWindow* ChildAtPoint(const TPoint& p, int depth = -1, TPoint* local = nullptr);

    // ---- input, drawing, animation
    // The event's point is already in this window's coordinates.
    bool DispatchEvent(const TEvent& event, bool focusGiven);
    // Offers the message to this window and its ancestors (window manager).
    void SendMessageUp(TMessage* message);
    bool DrawTree();
    TWindowAnim* GetAnimTask();
    void StartAnimation(int delay, bool repeat, bool fromNow, bool catchUp);
    void InitRect(TWindowStyle& style);

    // The process-wide mark that drops the character event of a key press
    // that fired a hot key.
    static void SetSwallowNextCharacter(bool on);
    static bool GetSwallowNextCharacter();

protected:
    // Sets flag bits directly (structural ones included), without the
    // redraw and covering notices of SetFlags.
    void AddFlagsQuietly(uint32_t bits) { mFlags |= bits; }

private:
    friend class TWindowAnim;

    size_t IndexOf(const TWindow* child) const;
    // Whether every window from this one up to and including the nearest
    // modal boundary (or the root) is visible.
    bool ChainVisible() const;
    void TellModalParentCovers(bool covers);

    TWindow* mParent = nullptr;
    std::vector<TWindow*> mChildren;  // [0] is the front
    TRect mRect;
    TString mName;
    uint32_t mFlags = kVisible;
    int mId;
    TWindowAnim* mAnimTask = nullptr;
};

// The window's animation: due on its modal level's clock, so it stops while
// another level lies on top. Owned by the level's task list.
class TWindowAnim : public TAnimTask {
public:
    explicit TWindowAnim(TWindow* window, TClock* clock);
    ~TWindowAnim() override;
    bool Body() override;
    TWindow* GetWindow() const { return mWindow; }

private:
    friend class TWindow;
    TWindow* mWindow;
};

// Keeps the largest right and bottom edges of the children it visits.
class GetLargest : public TWindowSpider {
public:
    GetLargest(int width, int height) : right(width), bottom(height) {}
    bool Visit(TWindow* window) override;
    int right;
    int bottom;
};

// Removes each child now and deletes it at the next event.
class ChildrenDelete : public TWindowSpider {
public:
    explicit ChildrenDelete(TWindow* parent) : mParent(parent) {}
    bool Visit(TWindow* window) override;

private:
    TWindow* mParent;
};

// Re-applies each window's flags masked (recursive: the whole subtree).
class TWindowClearFlags : public TWindowSpider {
public:
    TWindowClearFlags(uint32_t mask, bool recursive) : mMask(mask), mRecursive(recursive) {}
    bool Visit(TWindow* window) override;

private:
    uint32_t mMask;
    bool mRecursive;
};

// Calls OnModalPopped on every window below, deepest first.
class TModalPoppedSpider : public TWindowSpider {
public:
    bool Visit(TWindow* window) override;
};

// Resolves one axis of a window's geometry. `position` and `size` are the
// style's encoded values, `parentExtent` the parent's width or height
// (hasParent false: only the alignment bits act), `alignCenter` and
// `alignFar` the axis's alignment bits and `hasAlign` whether the style has
// an "align" key. False when the axis is left as it is.
bool ResolveWindowAxis(int position, int size, bool hasParent, int parentExtent, bool alignCenter, bool alignFar,
                       bool hasAlign, int* outPosition, int* outSize);
