#pragma once
// The node of the 2D scene tree: a layer, a visible flag, draw parameters,
// at most one texture and an ordered list of children. Draws itself and its
// subtree, measures its on-screen bounds and answers pixel-accurate hit tests.
//
// Sprites are held by shared pointers; a parent owns its children, a child
// knows its parent by a plain pointer that the parent clears when it lets the
// child go. Depth counts the levels of children that take part: 0 this sprite
// only, 1 with its children, and so on; negative: the whole subtree.

#include <memory>
#include <vector>

#include "base/TMath.h"
#include "graphics/TDrawParams.h"

class TTexture;
using TClassId = const void*;

class TSprite : public std::enable_shared_from_this<TSprite> {
public:
    static TClassId ClassId();
    virtual const char* GetClassName() const { return "TSprite"; }
    virtual bool IsKindOf(TClassId id) const { return id == ClassId(); }
    virtual ~TSprite();

    static std::shared_ptr<TSprite> Create(int layer, const std::shared_ptr<TTexture>& texture = nullptr);

    // Negative layers draw below the parent's own texture.
    virtual void Draw(const TDrawParams& parent, int depth);
    // False when the sprite is not a child of this one.
    virtual bool RemoveChild(TSprite* child);
    bool RemoveChild(const std::shared_ptr<TSprite>& child) { return RemoveChild(child.get()); }
    // Without a texture or children: (10000000, 10000000, -10000000, -10000000).
    virtual TRect GetBounds(const TDrawParams& parent, int depth);
    // threshold < 0: the bounds alone decide; otherwise the drawn pixel's
    // alpha must reach it. Sprites without a texture take part only when
    // the setting "hittestchildren" is on. The pixel is computed on the CPU
    // from the textures' copies, the way the display would draw it; only
    // draws the CPU cannot follow are drawn on the display and read back.
    // Without a display that draws pixels (headless) the textures' memory
    // copies decide texel by texel.
    virtual bool HitTest(int x, int y, const TDrawParams& parent, int threshold, int depth);
    // The same test drawn on the display and read back.
    bool HitTestOnDisplay(int x, int y, const TDrawParams& parent, int threshold, int depth);
    virtual void SetTexture(const std::shared_ptr<TTexture>& texture);
    virtual void SortChildren();

    void SetVisible(bool visible) { mVisible = visible; }
    bool IsVisible() const { return mVisible; }
    void SetLayer(int layer);
    int GetLayer() const { return mLayer; }
    std::shared_ptr<TTexture> GetTexture() const { return mTexture; }
    // Moves the child here from any other parent; keeps the children sorted
    // by layer, equal layers in the order they were added.
    void AddChild(const std::shared_ptr<TSprite>& child);
    void RemoveAllChildren();
    TSprite* GetParent() const { return mParent; }
    const std::vector<std::shared_ptr<TSprite>>& GetChildren() const { return mChildren; }

    // Sprites alive now (also in the setting "current_sprite_count").
    static int GetLiveCount();

    TDrawParams params;

protected:
    explicit TSprite(int layer);

private:
    // The alpha test read from the textures' memory copies, for a process
    // without a display that draws pixels.
    bool HitTestMemoryPixels(int x, int y, const TDrawParams& parent, int threshold, int depth);
    // What an alpha hit test draws: the point at pixel (1, 1), cleared first.
    void DrawHitProbe(int x, int y, const TDrawParams& parent, int depth);
    // Bounds and visibility; false when they already say no.
    bool HitTestBounds(int x, int y, const TDrawParams& parent, int depth);

    TSprite* mParent = nullptr;
    bool mVisible = true;
    int mLayer;
    std::shared_ptr<TTexture> mTexture;
    std::vector<std::shared_ptr<TSprite>> mChildren;
};

// Ends an open 2D block when it goes out of scope.
class Draw2dScope {
public:
    explicit Draw2dScope(bool began) : mBegan(began) {}
    ~Draw2dScope();
    Draw2dScope(const Draw2dScope&) = delete;
    Draw2dScope& operator=(const Draw2dScope&) = delete;
    bool Began() const { return mBegan; }

private:
    bool mBegan;
};
