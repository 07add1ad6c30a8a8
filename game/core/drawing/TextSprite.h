#pragma once
// A block of marked-up text in the sprite tree: the text is rendered into a
// texture of its own (at most 1024 x 1024) whenever it or its settings
// changed, so it moves, scales and fades like any sprite. The box can follow
// the text (one line, or wrapped lines of a fixed width) and the sprite can
// be placed by its left edge, right edge or centre. Text that changes every
// few milliseconds can be drawn directly each frame instead.

#include <cstdint>
#include <memory>

#include "base/TMath.h"
#include "base/TString.h"
#include "base/TTaskList.h"
#include "graphics/TSprite.h"

class TTextGraphic;

namespace QVR::Core {

class TextSprite;

// On the platform's restore list: marks its sprite changed after the display
// device was restored, so the next Render rebuilds the texture. Once the
// sprite is gone the list drops it.
class TextSpriteRefreshTask : public TTask {
public:
    explicit TextSpriteRefreshTask(TextSprite* sprite) : mSprite(sprite) {}
    ~TextSpriteRefreshTask() override;
    bool IsReady(int) override { return true; }
    bool Run() override;

private:
    friend class TextSprite;
    TextSprite* mSprite;
};

class TextSprite : public TSprite {
public:
    // Sizing modes.
    enum : int { kFixed = 0, kFitLeft = 1, kFitRight = 2, kFitCentre = 3 };
    // The texture side never exceeds this.
    static constexpr int kMaxTextureSide = 1024;
    // Between the box and the text area, on every side.
    static constexpr int kMargin = 2;

    static TClassId ClassId();
    const char* GetClassName() const override { return "TextSprite"; }
    bool IsKindOf(TClassId id) const override { return id == ClassId() || TSprite::IsKindOf(id); }
    ~TextSprite() override;

    // An empty text in a box of (textWidth + 4) x (textHeight + 4), black,
    // size 12, fixed box, wrapping; an empty font name is the default font.
    static std::shared_ptr<TextSprite> Create(int layer, int textWidth, int textHeight, uint32_t textFlags,
                                              const TString& fontName);

    // Each setter marks the sprite changed; Render brings the texture up to date.
    void SetText(const TString& text);
    void SetColor(const TVec4& colour);
    void SetFontSize(int size);
    void SetBoxSize(int width, int height);
    void SetSizingMode(int mode);
    void SetWrap(bool wrap);
    void SetDirectDraw(bool direct);
    void MarkChanged() { mChanged = true; }

    int GetBoxWidth() const { return mBoxWidth; }
    int GetBoxHeight() const { return mBoxHeight; }
    int GetSizingMode() const { return mSizingMode; }
    int GetFontSize() const { return mFontSize; }
    const TVec4& GetColor() const { return mColour; }
    bool IsChanged() const { return mChanged; }
    int GetLineCount() const;
    TString GetText() const;
    // The laid-out text inside the box's text area (the box less its margin
    // on every side), for measuring it against the box.
    const TTextGraphic& GetTextGraphic() const { return *mText; }

    // Sizes the box and rebuilds the texture when something changed; cheap
    // otherwise.
    void Render();

    void Draw(const TDrawParams& parent, int depth) override;

private:
    friend class TextSpriteRefreshTask;

    explicit TextSprite(int layer);
    void PlaceAnchor();

    bool mDirect = false;
    std::unique_ptr<TTextGraphic, void (*)(TTextGraphic*)> mText;
    int mBoxWidth = 0, mBoxHeight = 0;
    bool mWrap = true;
    int mSizingMode = kFixed;
    int mFontSize = 12;
    TVec4 mColour{0, 0, 0, 1};
    bool mChanged = true;
    TextSpriteRefreshTask* mRefreshTask = nullptr;
    // Without a platform there is no restore list: the sprite keeps its task.
    bool mOwnsRefreshTask = false;
};

}  // namespace QVR::Core
