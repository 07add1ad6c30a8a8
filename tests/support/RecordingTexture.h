#pragma once
// A texture of a chosen size that records its draws (name and parameters)
// into a shared log instead of drawing: for draw-order tests of sprite and
// entity trees.

#include <memory>
#include <string>
#include <vector>

#include "graphics/TDrawParams.h"
#include "graphics/TSprite.h"
#include "graphics/TTexture.h"

struct RecordedDraw {
    std::string name;
    TDrawParams params;
};

class RecordingTexture : public TTexture {
public:
    static std::shared_ptr<RecordingTexture> Make(std::vector<RecordedDraw>* log, std::string name, unsigned w = 10,
                                                  unsigned h = 10) {
        return std::shared_ptr<RecordingTexture>(new RecordingTexture(log, std::move(name), w, h));
    }
    void Draw(const TDrawParams& params) override { mLog->push_back({mName, params}); }
    unsigned GetWidth() const override { return mWidth; }
    unsigned GetHeight() const override { return mHeight; }

private:
    RecordingTexture(std::vector<RecordedDraw>* log, std::string name, unsigned w, unsigned h)
        : mLog(log), mName(std::move(name)), mWidth(w), mHeight(h) {}
    std::vector<RecordedDraw>* mLog;
    std::string mName;
    unsigned mWidth, mHeight;
};

// A layer-0 sprite showing a recording texture.
inline std::shared_ptr<TSprite> RecordingSprite(std::vector<RecordedDraw>* log, const std::string& name,
                                                unsigned w = 10, unsigned h = 10) {
    return TSprite::Create(0, RecordingTexture::Make(log, name, w, h));
}

// The names in the order drawn.
inline std::vector<std::string> DrawnNames(const std::vector<RecordedDraw>& log) {
    std::vector<std::string> names;
    for (const auto& d : log) names.push_back(d.name);
    return names;
}
