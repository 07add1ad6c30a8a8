/*
 * Shows a block of marked-up text through one text sprite and can reveal it a character at a time.
 * Init builds the sprite, measures its box and sizes the window. After that OnTaskAnimate drives
 * everything: it ticks the animations, counts down the start delay, advances the typewriter and
 * refreshes the sprite. The full text and the reveal position are the shared state; the sprite
 * receives only the prefix up to that position. TypewriterStep merely moves the position and marks
 * the text pending, and a later throttled update hands the prefix over.
 */
#include "game/core/widgets/QvrText.h"

#include <algorithm>

#include "base/TClock.h"
#include "game/core/drawing/TextSprite.h"
#include "game/core/object/SoundGroups.h"
#include "game/core/widgets/WidgetSupport.h"
#include "game/core/widgets/WindowHelpers.h"
#include "gui/TWindowManager.h"
#include "gui/TWindowStyle.h"
#include "script/TLuaObjectWrapper.h"
#include "sound/TSound.h"

namespace QVR::Core {

namespace {

// Shown text is brought up to date at most this often.
constexpr unsigned kUpdateInterval = 16;

bool IsBreakCharacter(char c) {
    return c == '\t' || c == '\n' || c == '\r' || c == ' ' || c == '<' || c == '>';
}

// Bytes of the UTF-8 sequence a lead byte starts.
int SequenceLength(char lead) {
    const auto b = static_cast<unsigned char>(lead);
    if (b >= 240) return 4;
    if (b >= 224) return 3;
    if (b >= 192) return 2;
    return 1;
}

}  // namespace

// The address of this object is the class identity that IsKindOf compares, so there must be just
// one.
const TWindowClass QvrText::kClass{&QvrText::Create};

TWindow* QvrText::Create() { return new QvrText(); }

// Gives null for a null window or one of another kind, so callers can test the result instead of
// checking first.
QvrText* QvrText::Cast(TWindow* window) {
    return window && window->IsKindOf(&kClass) ? static_cast<QvrText*>(window) : nullptr;
}

QvrText::QvrText() = default;

QvrText::~QvrText() = default;

void QvrText::Init(TWindowStyle& style) {
    TWindow::Init(style);

    const WidgetFont font = ReadWidgetFont(style);
    const auto flags = static_cast<uint32_t>(style.GetInt("flags", 0));
    mSprite = TextSprite::Create(10, 100, 100, flags, font.name);

    // Must be read before the label is set, because SetText branches on mTypewriter.
    mTypewriter = style.GetBool("typewriter", false);
    mRevealInterval = static_cast<unsigned>(style.GetInt("typewriteEvery", 1));
    mStartDelay = style.GetInt("typewriteDelay", 0);
    mTextPending = mTypewriter;
    // A typing text changes every few ticks: it is drawn each frame rather
    // than rendered into a texture.
    mSprite->SetDirectDraw(mTypewriter);

    mSprite->params.alpha = static_cast<float>(style.GetNumber("alpha", 1.0));
    mSprite->SetFontSize(font.size);
    mSprite->SetColor(font.colour);

    const TString label = style.GetString("label", "");
    if (!label.IsEmpty()) SetText(LocalizeLabel(label));

    const int w = style.GetInt("w", 0), h = style.GetInt("h", 0);
    // Both sizes are needed for a fixed box. With only "w" given the text wraps at that width and
    // the height is measured; without "w" it does not wrap.
    if (w != 0 && h != 0) {
        mSprite->SetBoxSize(w, h);
        mSprite->Render();
    } else {
        // Measure the box on the whole text, then keep it fixed for the
        // texts that come later.
        mSprite->SetBoxSize(w != 0 ? w : 100, 100);
        mSprite->SetSizingMode(TextSprite::kFitLeft);
        mSprite->SetWrap(w != 0);
        mSprite->SetText(mFullText);
        mSprite->Render();
        mSprite->SetSizingMode(TextSprite::kFixed);
        // The measured box stays at full-text size, but the sprite is emptied again so that typing
        // starts from nothing.
        if (mTypewriter) {
            mSprite->SetText("");
            mSprite->Render();
        }
    }

    if (std::unique_ptr<TLuaTable> matrix{style.GetTable("positionMatrix")}) {
        mSprite->params.matrix = ReadWidgetTransform(*matrix, false);
        mPositionMatrix = mSprite->params.matrix;
    }

    mAnimations.Read(style, mSprite);
    StartAnimation(AnimationInterval(style.GetNumber("fps", 30)), true, true, false);

    const float scale = static_cast<float>(style.GetNumber("scale", 1.0));
    // Runs after the matrix and the animations are read, since it changes both, and before the
    // window takes its position.
    if (scale != 1.0f) SetUniformScale(scale);

    int width = style.GetInt("windowWidth", 0), height = style.GetInt("windowHeight", 0);
    if (width == 0) width = mSprite->GetBoxWidth();
    if (height == 0) height = mSprite->GetBoxHeight();
    SetSize(width, height);

    mAnimations.Start();

    const TString sound = style.GetString("typewriteSound", "");
    if (!sound.IsEmpty()) mTypingSound = TSound::Get(sound, true, SoundGroups::Effects());

    SetWindowPositionFromTable(this, style);
}

void QvrText::Draw() {
    if (mSprite) DrawSpriteTree(*mSprite);
}

// Without a typewriter the sprite gets the text at once. Otherwise it is blanked and the reveal
// state reset, leaving the remaining start delay as it is.
void QvrText::SetText(const TString& text) {
    if (!mSprite) return;
    mFullText = text;
    if (!mTypewriter) {
        mSprite->SetText(text);
        return;
    }
    mRevealPosition = 0;
    mTickCounter = 0;
    mAfterBreak = false;
    mTextPending = true;
    mSprite->SetText("");
}

// Line breaks inserted during an earlier run are part of mFullText by now, so they are typed again
// with it.
void QvrText::RestartTypewriter() {
    if (!mTypewriter) return;
    mRevealPosition = 0;
    mTickCounter = 0;
    mAfterBreak = false;
    mTextPending = true;
    mStartDelay = 0;
    if (mSprite) mSprite->SetText("");
}

void QvrText::Relayout() {
    if (!mSprite) return;
    // Measuring puts the whole text into the sprite, so the partly typed text is saved here and
    // put back at the end.
    const TString shown = mSprite->GetText();
    if (mSprite->GetSizingMode() != TextSprite::kFixed) {
        mSprite->SetText(mFullText);
        mSprite->MarkChanged();
        mSprite->Render();
    }
    SetSize(mSprite->GetBoxWidth(), mSprite->GetBoxHeight());
    if (mTypewriter) mSprite->SetText(shown);
}

int QvrText::GetLineCount() const { return mSprite ? mSprite->GetLineCount() : 0; }

void QvrText::SetFontSize(int size) {
    if (mSprite) mSprite->SetFontSize(size);
}

void QvrText::SetBoxSize(int width, int height) {
    if (mSprite) mSprite->SetBoxSize(width, height);
}

// Works on the kept matrix and then overwrites the sprite's, so the animation offsets have to be
// scaled along with it.
void QvrText::SetUniformScale(float factor) {
    mPositionMatrix.Scale(factor);
    if (mSprite) mSprite->params.matrix = mPositionMatrix;
    mAnimations.ScaleOffsets(factor, factor);
}

bool QvrText::OnTaskAnimate() {
    if (!mSprite) return false;
    mAnimations.Tick();
    // Counted down before the test below, so typing can begin on the tick that reaches zero. With
    // a delay of 3 and an interval of 4, counting starts on tick 3 and the first step comes on
    // tick 6.
    if (mStartDelay > 0) --mStartDelay;

    if (!mFullText.IsEmpty() && mStartDelay == 0 && mTypewriter && mRevealPosition < mFullText.Length()) {
        if (++mTickCounter >= mRevealInterval) {
            mTickCounter = 0;
            TypewriterStep();
        }
    }

    const unsigned now = GetEngineTime();
    // The unsigned difference stays right when the clock wraps. Several steps may fall between two
    // updates; the next one shows them together.
    if (now - mLastUpdate > kUpdateInterval) {
        if (mTypewriter && mTextPending) {
            mSprite->SetText(mFullText.Substr(0, mRevealPosition));
            mTextPending = false;
            if (TWindowManager* wm = GetWindowManager()) wm->Invalidate();
            mLastUpdate = now;
        }
        mSprite->Render();
    }
    return true;
}

void QvrText::SkipMarkup() {
    const int length = mFullText.Length();
    // Loops because tags can follow one another: in "<b><i>x" the position goes from 0 to 3 to 6.
    while (mRevealPosition < length && mFullText.CharAt(mRevealPosition) == '<') {
        const int close = mFullText.Find('>', 0, mRevealPosition);
        // An unterminated tag ends the text: the position never passes it.
        mRevealPosition = close < 0 ? length : close + 1;
    }
}

// Measures with the live sprite: it compares the line count of the text before the word with the
// count once the word is added. More lines mean that the word would wrap, so "<br>" is written
// into mFullText itself.
void QvrText::BreakBeforeOverflowingWord() {
    const int position = mRevealPosition;
    const TString shown = mSprite->GetText();

    mSprite->SetText(mFullText.Substr(0, position));
    int linesBefore = mSprite->GetLineCount();
    // An empty prefix may report no lines; counting it as one keeps the first word from looking
    // like an overflow.
    if (linesBefore == 0) linesBefore = 1;
    int end = mFullText.FindFirstOf(" \n\r\f\t<>", position);
    if (end < 0) end = mFullText.Length();
    mSprite->SetText(mFullText.Substr(0, end));
    const int linesWith = mSprite->GetLineCount();

    if (linesWith > linesBefore) {
        // The space before the word becomes the break.
        const int k = mLastBreak == ' ' ? 1 : 0;
        mFullText = mFullText.Substr(0, position - k) + "<br>" + mFullText.Substr(position);
        // In "ab cdef" with position 3 after a space, k is 1: the text becomes "ab<br>cdef" and
        // the position 6, again on the "c". After another break character k is 0 and that
        // character stays.
        mRevealPosition = position + 4 - k;
        SkipMarkup();
    }
    mSprite->SetText(shown);
}

void QvrText::TypewriterStep() {
    SkipMarkup();
    // Tested only at the first letter after a break character, because revealing a letter clears
    // mAfterBreak. Each word is thus measured once, before any of it shows.
    if (mRevealPosition > 0 && mAfterBreak && mRevealPosition < mFullText.Length() &&
        !IsBreakCharacter(mFullText.CharAt(mRevealPosition)))
        BreakBeforeOverflowingWord();

    const int length = mFullText.Length();
    if (mRevealPosition < length) {
        const char c = mFullText.CharAt(mRevealPosition);
        if (IsBreakCharacter(c)) {
            mLastBreak = c;
            mAfterBreak = true;
        } else {
            // Break characters take a step of their own but make no sound.
            if (mTypingSound) mTypingSound->Play(false);
            mAfterBreak = false;
        }
        // A lead byte at the end of a cut text must not carry the position
        // past it.
        mRevealPosition = std::min(mRevealPosition + SequenceLength(c), length);
    } else {
        mAfterBreak = false;
    }
    mTextPending = true;
}

}  // namespace QVR::Core
