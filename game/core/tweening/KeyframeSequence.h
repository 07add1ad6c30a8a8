#pragma once
// The keyframes of one animation, ordered by frame, and the property values
// and colour they give at any frame. A sequence always holds a keyframe:
// without any it has the default keyframe 0.

#include <map>
#include <memory>
#include <vector>

#include "base/TMath.h"
#include "base/TString.h"

class TLuaTable;

namespace QVR::Core::Tweening {

class Keyframe;

class KeyframeSequence {
public:
    // The default keyframe 0 only.
    KeyframeSequence();
    // Reads the description's "keyframes": each value that is a table is one
    // keyframe, in traversal order; a keyframe whose frame is taken is
    // dropped. Null, or no keyframes: the default keyframe 0.
    explicit KeyframeSequence(TLuaTable* description);
    ~KeyframeSequence();
    KeyframeSequence(const KeyframeSequence&) = delete;
    KeyframeSequence& operator=(const KeyframeSequence&) = delete;

    // False, and the keyframe is dropped, when its frame is taken.
    bool AddKeyframe(std::unique_ptr<Keyframe> keyframe);

    // The highest keyframe index + 1.
    int GetFrameCount() const;

    // The value of a single property (ids of Keyframe.h) at a frame; 0 under
    // a blank keyframe or past the last frame.
    float GetValue(int property, int frame) const;
    // The colour at a frame; false when there is none.
    bool GetColor(int frame, TVec4& color) const;

    // The keyframe in force for a property at a frame (0: any property);
    // null past the last keyframe.
    const Keyframe* GetKeyframeAtOrBefore(int frame, int property) const;
    // The next keyframe after the frame that takes part for the property.
    const Keyframe* GetKeyframeAfter(int frame, int property) const;

    const std::vector<std::unique_ptr<Keyframe>>& GetKeyframes() const { return mKeyframes; }
    // Non-empty "label" texts by keyframe index; kept for the content's
    // authors, nothing plays by them.
    const std::map<int, TString>& GetLabels() const { return mLabels; }

private:
    std::vector<std::unique_ptr<Keyframe>> mKeyframes;  // ascending index
    std::map<int, TString> mLabels;
};

}  // namespace QVR::Core::Tweening
