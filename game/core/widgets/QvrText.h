#pragma once
// The framework's text window: one block of marked-up text in a text sprite,
// with a font, alignment flags, alpha, a transform, tweened enter and loop
// animations, and an optional typewriter that reveals the text character by
// character, plays a typing sound per letter and breaks the line before a
// word that would not fit, so a word never jumps once it has started.
// Window scripts create it as "QvrText"; screens also make one directly.
//
// Description keys (read through the window style): "font" (a name, or
// {name, size, colour}), "flags", "typewriter", "typewriteEvery" (ticks per
// character), "typewriteDelay" (ticks before the first), "typewriteSound",
// "alpha", "label", "w", "h" (0: fit the text), "positionMatrix",
// "enteranimation" with "delay", "loopanimation", "fps", "scale",
// "windowWidth", "windowHeight", and the window's own keys.

#include <memory>

#include "base/TMath.h"
#include "base/TString.h"
#include "game/core/widgets/WidgetAnimations.h"
#include "gui/TWindow.h"

class TSound;

namespace QVR::Core {

class TextSprite;

class QvrText : public TWindow {
public:
    static const TWindowClass kClass;
    static TWindow* Create();
    static QvrText* Cast(TWindow* window);

    QvrText();
    ~QvrText() override;

    const char* GetClassName() const override { return "QvrText"; }
    bool IsKindOf(TWindowClassId id) const override { return id == &kClass || TWindow::IsKindOf(id); }
    void Init(TWindowStyle& style) override;
    void Draw() override;
    bool OnTaskAnimate() override;

    // With the typewriter on, typing starts again from the first character
    // (the start delay is not repeated). Nothing without a sprite.
    void SetText(const TString& text);
    // Types the current text again from its start, without a start delay.
    void RestartTypewriter();
    // Sizes the box (in an automatic sizing mode) and the window to the
    // whole text, also while it is still being typed.
    void Relayout();
    int GetLineCount() const;
    void SetFontSize(int size);
    void SetBoxSize(int width, int height);
    void SetUniformScale(float factor);

    std::shared_ptr<TextSprite> GetSprite() const { return mSprite; }
    const TString& GetFullText() const { return mFullText; }
    int GetRevealPosition() const { return mRevealPosition; }
    bool IsTypewriter() const { return mTypewriter; }
    const WidgetAnimations& GetAnimations() const { return mAnimations; }

private:
    // One revealed character (markup goes with the character after it).
    void TypewriterStep();
    void SkipMarkup();
    // Breaks the line before the word at the reveal position when the word
    // would not fit on the current line.
    void BreakBeforeOverflowingWord();

    std::shared_ptr<TextSprite> mSprite;
    WidgetAnimations mAnimations;
    TMat3 mPositionMatrix;
    bool mTypewriter = false;
    unsigned mRevealInterval = 0;
    TString mFullText;
    int mRevealPosition = 0;
    std::shared_ptr<TSound> mTypingSound;
    int mStartDelay = 0;
    bool mAfterBreak = false;
    unsigned mTickCounter = 0;
    bool mTextPending = false;
    unsigned mLastUpdate = 0;
    char mLastBreak = 0;
};

}  // namespace QVR::Core
