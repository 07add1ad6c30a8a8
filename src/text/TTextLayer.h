#pragma once
// The picture of a text that is drawn the same way frame after frame, kept
// so that it costs one textured quad instead of thousands of spans. Each
// texel holds the colour of the first span on its pixel; the spans that fall
// on a pixel already taken are kept apart and drawn after the quad, in their
// order, so the frame gets exactly the pixels the spans would give.

#include <cstring>
#include <memory>
#include <vector>

#include "text/TKzMiniVecDraw.h"

class TTexture;

class TTextLayer {
public:
    TTextLayer();
    ~TTextLayer();
    TTextLayer(const TTextLayer&) = delete;
    TTextLayer& operator=(const TTextLayer&) = delete;

    // Draws the text for the given state (a plain value, zero-filled before
    // it is set, whose bytes are equal when the spans would be the same).
    // The second draw in a row with the same state records the spans from
    // drawSpans and keeps them as the picture; later draws with that state
    // show the picture. Returns false when the caller has to draw the spans
    // itself: a new state, or nothing to keep them in.
    template <class Key, class DrawSpans>
    bool Draw(const Key& key, DrawSpans&& drawSpans) {
        const bool same = mKey.size() == sizeof(Key) && std::memcmp(mKey.data(), &key, sizeof(Key)) == 0;
        if (!same) {
            mKey.assign(reinterpret_cast<const unsigned char*>(&key), reinterpret_cast<const unsigned char*>(&key) + sizeof(Key));
            mState = kNone;
        }
        switch (Next()) {
        case kShown:
            return true;
        case kCallerDraws:
            return false;
        case kRecord:
            break;
        }
        std::vector<TKzSpan> spans;
        StartRecording(spans);
        drawSpans();
        return Keep(spans);
    }
    // Largest picture kept, in pixels per side.
    static constexpr int kMaxSide = 2048;

private:
    enum State { kNone, kSeenOnce, kKept };
    enum Step { kShown, kCallerDraws, kRecord };
    static bool CanKeep();
    // Shows a kept picture, or says who draws this time.
    Step Next();
    static void StartRecording(std::vector<TKzSpan>& spans);
    // Keeps the recorded spans as the picture and shows it (or draws them).
    bool Keep(const std::vector<TKzSpan>& spans);
    bool Build(const std::vector<TKzSpan>& spans);
    void Show();

    std::vector<unsigned char> mKey;
    State mState = kNone;
    std::shared_ptr<TTexture> mTexture;
    // The texture's restore count when the picture went into it.
    unsigned mTextureRestores = 0;
    int mX = 0, mY = 0, mWidth = 0, mHeight = 0;
    std::vector<TKzSpan> mOverflow;
};
