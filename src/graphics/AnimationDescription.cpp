/*
 * Turns an XML tree or a binary block into sprite frames with picture names and a script, and
 * writes the binary form back. Both readers fill the description in input order, bound the frame
 * numbers, take the largest frame size from the bounded values and supply a default script when
 * none was read. The XML reader carries on past a missing img or framelist and reports it in its
 * result, while the binary reader stops at the first damage. Cutting frames to the picture is a
 * separate step, as it needs the picture's size from the caller.
 */
#include "graphics/AnimationDescription.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "base/DebugLog.h"
#include "fs/TFile.h"
#include "fs/TXmlNode.h"

TRect TAnimationFrame::Rect() const {
    const auto edge = [](int from, int size) {
        // Summed in 64 bits because an int overflow would be undefined: x = INT_MAX with w = 10
        // gives INT_MAX.
        return static_cast<int>(std::clamp<int64_t>(int64_t(from) + size, INT_MIN, INT_MAX));
    };
    return TRect(x, y, edge(x, w), edge(y, h));
}

// Frame numbers in the script count from 1, so 3 frames give "frames{1,2,3};". With no frames the
// script holds only the delay.
TString DefaultAnimationScript(int frameCount) {
    TString script = "function DoAnim()\n    delay(60);\n";
    if (frameCount > 0) {
        script += "    frames{1";
        for (int i = 2; i <= frameCount; ++i) script += TString::Format(",%d", i);
        script += "};\n";
    }
    script += "end\n";
    return script;
}

namespace {

// Lenient number reading: leading white space is skipped, reading stops at
// the first character that does not fit, no number reads 0.
int LenientInt(const TString& text) {
    errno = 0;
    const long v = std::strtol(text.CStr(), nullptr, 10);
    // Where long is wider than int, the clamp stops a huge number from wrapping; where it is not,
    // strtol has already saturated. "12px" reads 12.
    return static_cast<int>(std::clamp<long>(v, INT_MIN, INT_MAX));
}

float LenientFloat(const TString& text) { return std::strtof(text.CStr(), nullptr); }

TString Attr(const TXmlNode& node, const char* name) {
    TString value;
    node.GetAttribute(value, name);
    return value;
}

// "a b c d e f"; numbers that are missing keep the identity's values.
void ReadTransform(const TString& text, float xform[6]) {
    static const float kIdentity[6] = {1, 0, 0, 1, 0, 0};
    const char* p = text.CStr();
    for (int i = 0; i < 6; ++i) {
        char* end = nullptr;
        const float v = std::strtof(p, &end);
        if (end == p) {
            std::copy(kIdentity + i, kIdentity + 6, xform + i);
            return;
        }
        xform[i] = v;
        p = end;
    }
}

// Keeps one value of a frame within the coordinate bound (sizes also from
// below at 0), logging what was changed.
void Bound(int& v, int low, const TString& baseName, size_t frame, const TString& frameName, const char* what) {
    const int bounded = std::clamp(v, low, kMaxFrameCoordinate);
    if (bounded == v) return;
    // Logged frame numbers count from 1, as in the scripts. A width of 2000000 is reported and
    // becomes 1048576.
    DebugLog("Animation %s frame %d (%s): %s %d out of range, set to %d", baseName.CStr(), static_cast<int>(frame) + 1,
             frameName.CStr(), what, v, bounded);
    v = bounded;
}

// What both readers do to every frame they read.
void BoundFrames(TAnimationDescription& d, const TString& baseName) {
    for (size_t i = 0; i < d.frames.size(); ++i) {
        TAnimationFrame& f = d.frames[i];
        Bound(f.x, -kMaxFrameCoordinate, baseName, i, f.name, "x");
        Bound(f.y, -kMaxFrameCoordinate, baseName, i, f.name, "y");
        Bound(f.w, 0, baseName, i, f.name, "width");
        Bound(f.h, 0, baseName, i, f.name, "height");
        Bound(f.regx, -kMaxFrameCoordinate, baseName, i, f.name, "regx");
        Bound(f.regy, -kMaxFrameCoordinate, baseName, i, f.name, "regy");
        for (TAnimationAnchor& a : f.anchors) {
            Bound(a.x, -kMaxFrameCoordinate, baseName, i, f.name, "anchor x");
            Bound(a.y, -kMaxFrameCoordinate, baseName, i, f.name, "anchor y");
        }
    }
}

void UpdateMaxSize(TAnimationDescription& d) {
    // Starts from zero rather than the old maxima, so the result can also shrink after frames were
    // cut.
    d.maxWidth = d.maxHeight = 0;
    for (const auto& f : d.frames) {
        d.maxWidth = std::max(d.maxWidth, f.w);
        d.maxHeight = std::max(d.maxHeight, f.h);
    }
}

}  // namespace

int FitAnimationFrames(TAnimationDescription& d, const TString& baseName, int width, int height) {
    width = std::max(width, 0);
    height = std::max(height, 0);
    int cut = 0;
    for (size_t i = 0; i < d.frames.size(); ++i) {
        TAnimationFrame& f = d.frames[i];
        const TRect r = f.Rect();
        // The far edge is clamped from the near one, so a size never comes out negative. In a
        // picture 100 wide, x = 90 with w = 20 gives 90 to 100, and x = 120 with w = 10 gives 100
        // to 100, an empty frame.
        const int left = std::clamp(r.left, 0, width), right = std::clamp(r.right, left, width);
        const int top = std::clamp(r.top, 0, height), bottom = std::clamp(r.bottom, top, height);
        if (left == r.left && right == r.right && top == r.top && bottom == r.bottom) continue;
        DebugLog("Animation %s frame %d (%s): (%d, %d, %d x %d) reaches outside its %d x %d picture; cut to it",
                 baseName.CStr(), static_cast<int>(i) + 1, f.name.CStr(), f.x, f.y, f.w, f.h, width, height);
        // What is left of the frame stays where it was drawn.
        const auto shift = [](int reg, int64_t by) {
            return static_cast<int>(std::clamp<int64_t>(reg - by, -kMaxFrameCoordinate, kMaxFrameCoordinate));
        };
        // The registration point is relative to the frame's corner, so it moves against the
        // corner's shift: x = -5, w = 20, regx = 8 becomes x = 0, w = 15, regx = 3. This must come
        // before x and y are overwritten only in meaning, since r holds the old edges.
        f.regx = shift(f.regx, int64_t(left) - r.left);
        f.regy = shift(f.regy, int64_t(top) - r.top);
        f.x = left;
        f.y = top;
        f.w = right - left;
        f.h = bottom - top;
        ++cut;
    }
    if (cut) UpdateMaxSize(d);
    return cut;
}

bool ReadAnimationXml(const TString& path, const TString& baseName, TAnimationDescription& out) {
    TXmlNode root;
    // The load result is not tested: a missing file leaves root without children, so the overload
    // below logs the absent sequence and returns false.
    root.LoadFile(path);
    return ReadAnimationXml(root, baseName, out);
}

// Values are written straight into out, and those whose elements are missing keep what the caller
// passed in, so a fresh description is expected.
bool ReadAnimationXml(const TXmlNode& root, const TString& baseName, TAnimationDescription& out) {
    const TXmlNode* sequence = root.FindChild("sequence");
    if (!sequence) {
        DebugLog("Animation %s does not contain a sequence node", baseName.CStr());
        return false;
    }
    bool ok = true;
    out.sequenceName = Attr(*sequence, "name");
    out.source = Attr(*sequence, "source");

    if (const TXmlNode* img = sequence->FindChild("img")) {
        const TString regx = Attr(*img, "regx");
        // The presence of regx decides for both coordinates; a regy alone is ignored, and a regx
        // alone sets the other to 0.
        if (!regx.IsEmpty()) {
            out.imageRegX = LenientInt(regx);
            out.imageRegY = LenientInt(Attr(*img, "regy"));
        }
        out.imageW = LenientInt(Attr(*img, "w"));
        out.imageH = LenientInt(Attr(*img, "h"));
        out.image = Attr(*img, "name");
        out.mask = Attr(*img, "mask");
    } else {
        DebugLog("Animation %s does not contain an img node", baseName.CStr());
        ok = false;
    }

    if (const TXmlNode* list = sequence->FindChild("framelist")) {
        std::vector<const TXmlNode*> frameNodes;
        for (const TXmlNode* child : list->Children())
            if (child->GetName() == "frame") frameNodes.push_back(child);
        if (frameNodes.empty()) {
            DebugLog("Animation %s does not contain any frames!", baseName.CStr());
            ok = false;
        }
        // Sized once before the loop, so that f and prev stay valid while frames are filled;
        // growing the vector inside the loop could leave them dangling.
        out.frames.assign(frameNodes.size(), TAnimationFrame());
        for (size_t i = 0; i < frameNodes.size(); ++i) {
            const TXmlNode& node = *frameNodes[i];
            TAnimationFrame& f = out.frames[i];
            // Registration point and transform carry over from the frame before, so a value given
            // once holds until the next frame that brings its own: regx 5, none, none reads 5, 5,
            // 5. Opacity does not carry over and returns to 1.
            const TAnimationFrame* prev = i > 0 ? &out.frames[i - 1] : nullptr;
            f.x = LenientInt(Attr(node, "x"));
            f.y = LenientInt(Attr(node, "y"));
            f.w = LenientInt(Attr(node, "w"));
            f.h = LenientInt(Attr(node, "h"));
            f.name = Attr(node, "name");
            const TString alpha = Attr(node, "alpha");
            f.alpha = alpha.IsEmpty() ? 1.0f : LenientFloat(alpha);
            const TString regx = Attr(node, "regx");
            if (!regx.IsEmpty()) {
                f.regx = LenientInt(regx);
                f.regy = LenientInt(Attr(node, "regy"));
            } else if (prev) {
                f.regx = prev->regx;
                f.regy = prev->regy;
            }
            const TString xform = Attr(node, "xform");
            // Copying from a frame without a transform also copies its kNoTransform mark, so the
            // new frame has none either.
            if (!xform.IsEmpty()) ReadTransform(xform, f.xform);
            else if (prev) std::copy(prev->xform, prev->xform + 6, f.xform);
            for (const TXmlNode* child : node.Children()) {
                if (child->GetName() != "anchor") continue;
                f.anchors.push_back({Attr(*child, "name"), LenientInt(Attr(*child, "x")), LenientInt(Attr(*child, "y"))});
            }
        }
        // Bounding comes before the maxima, which would otherwise be taken from unbounded sizes.
        BoundFrames(out, baseName);
        UpdateMaxSize(out);
    } else {
        DebugLog("Animation %s does not contain a framelist node", baseName.CStr());
        ok = false;
    }

    if (const TXmlNode* script = sequence->FindChild("script")) {
        // A non-empty luascript attribute wins over the element's text.
        out.script = Attr(*script, "luascript");
        if (out.script.IsEmpty()) out.script = script->GetText();
    }
    // Comes after the frame list because the default script names the frames by their count.
    if (out.script.IsEmpty()) out.script = DefaultAnimationScript(static_cast<int>(out.frames.size()));
    return ok;
}

// ---- binary form ----

namespace {

// Little-endian reads over a byte block; past its end every byte reads 0.
class AnmReader {
public:
    explicit AnmReader(const std::string& bytes) : mBytes(bytes) {}

    size_t Left() const { return mPos < mBytes.size() ? mBytes.size() - mPos : 0; }
    // The position moves on even past the end, which is why Left() compares before it subtracts.
    // The cast to unsigned keeps bytes from 128 up from spreading their sign into the value U32
    // builds.
    uint8_t Byte() { return mPos < mBytes.size() ? static_cast<uint8_t>(mBytes[mPos++]) : (++mPos, 0); }
    uint32_t U32() {
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v |= uint32_t(Byte()) << (8 * i);
        return v;
    }
    int Int() { return static_cast<int>(U32()); }
    float Float() {
        const uint32_t bits = U32();
        float f;
        std::memcpy(&f, &bits, 4);
        return f;
    }
    // Takes four bytes whether or not they match, so a failed test cannot be followed by a try for
    // another tag at the same place.
    bool Tag(const char* tag) {
        char got[4];
        for (char& c : got) c = static_cast<char>(Byte());
        return std::memcmp(got, tag, 4) == 0;
    }
    // A length-prefixed string, cut at its first zero byte. False when the
    // length claims more bytes than are left.
    bool String(TString& out) {
        const int n = Int();
        if (n <= 0) {
            out = TString();
            return true;
        }
        // Checked before the bytes are touched, as strnlen would otherwise run beyond the block.
        if (static_cast<size_t>(n) > Left()) return false;
        const char* p = mBytes.data() + mPos;
        out = TString(p, static_cast<int>(strnlen(p, static_cast<size_t>(n))));
        // Skips the full claimed length, not just the part kept: a length of 8 holding "abc" and
        // zeros gives "abc" and still moves 8 bytes on.
        mPos += static_cast<size_t>(n);
        return true;
    }

private:
    const std::string& mBytes;
    size_t mPos = 0;
};

bool Damaged(const TString& baseName, const char* why) {
    DebugLog("Animation %s is damaged: %s", baseName.CStr(), why);
    return false;
}

}  // namespace

// Fields are stored as they are read, so after a false result out may be partly filled and should
// not be used.
bool ParseAnimationAnm(const std::string& bytes, const TString& baseName, TAnimationDescription& out) {
    AnmReader in(bytes);
    if (!in.Tag("ANIM")) return Damaged(baseName, "no ANIM section");
    // The section's length is read only to step over it.
    in.Int();
    const int version = in.Int();
    if (!in.String(out.sequenceName) || !in.String(out.source)) return Damaged(baseName, "string past the end");

    if (!in.Tag("IMGN")) return Damaged(baseName, "no IMGN section");
    out.imageRegX = in.Int();
    out.imageRegY = in.Int();
    out.imageW = in.Int();
    out.imageH = in.Int();
    // Version 1 has four floats here that are read and dropped; without this the strings after
    // them would be read from the wrong place.
    if (version == 1)
        for (int i = 0; i < 4; ++i) in.Float();
    if (!in.String(out.image) || !in.String(out.mask)) return Damaged(baseName, "string past the end");

    if (!in.Tag("FRMS")) return Damaged(baseName, "no FRMS section");
    const int count = in.Int();
    // The fixed part of a frame: six ints, alpha from version 2, six floats,
    // the name's length and the anchor count.
    const size_t frameBytes = 24 + (version > 1 ? 4 : 0) + 24 + 4 + 4;
    // Dividing the bytes left avoids an overflowing product and refuses a false count before
    // memory is taken for it. A frame needs at least 60 bytes from version 2, so 600 bytes left
    // allow 10 frames; below that version it is 56.
    if (count < 0 || static_cast<size_t>(count) > in.Left() / frameBytes)
        return Damaged(baseName, "frame count larger than the file");
    out.frames.assign(static_cast<size_t>(count), TAnimationFrame());
    for (TAnimationFrame& f : out.frames) {
        f.regx = in.Int();
        f.regy = in.Int();
        f.x = in.Int();
        f.y = in.Int();
        f.w = in.Int();
        f.h = in.Int();
        f.alpha = version > 1 ? in.Float() : 1.0f;
        for (float& v : f.xform) v = in.Float();
        if (!in.String(f.name)) return Damaged(baseName, "string past the end");
        const int anchors = in.Int();
        // An anchor takes at least 12 bytes: two ints and the length of its name.
        if (anchors < 0 || static_cast<size_t>(anchors) > in.Left() / 12)
            return Damaged(baseName, "anchor count larger than the file");
        f.anchors.assign(static_cast<size_t>(anchors), TAnimationAnchor());
        for (TAnimationAnchor& a : f.anchors) {
            a.x = in.Int();
            a.y = in.Int();
            if (!in.String(a.name)) return Damaged(baseName, "string past the end");
        }
    }
    BoundFrames(out, baseName);
    UpdateMaxSize(out);

    out.script = TString();
    // A missing script section is no damage: at the end of the data the tag reads as zeros, does
    // not match, and the default script is used. Only a script longer than the data is refused.
    if (in.Tag("SCRP") && !in.String(out.script)) return Damaged(baseName, "string past the end");
    if (out.script.IsEmpty()) out.script = DefaultAnimationScript(count);
    return true;
}

bool ReadAnimationAnm(const TString& path, const TString& baseName, TAnimationDescription& out) {
    TFile file;
    // A file that does not open gives false without a log line from here.
    if (!file.Open(path, kFileReadBinary)) return false;
    const int size = file.GetSize();
    std::string bytes(size > 0 ? static_cast<size_t>(size) : 0, '\0');
    // Shrunk to what was really read, so a short read meets the parser's length checks and a
    // failed one ends as a missing ANIM section.
    if (size > 0) bytes.resize(static_cast<size_t>(std::max(0, file.Read(bytes.data(), size))));
    return ParseAnimationAnm(bytes, baseName, out);
}

// ---- writer ----

namespace {

// Mirrors AnmReader: little-endian ints, floats as their raw bits, and strings as a length and the
// bytes without a closing zero.
class AnmWriter {
public:
    void Tag(const char* tag) { mOut.append(tag, 4); }
    void Int(int v) {
        const auto u = static_cast<uint32_t>(v);
        for (int i = 0; i < 4; ++i) mOut.push_back(static_cast<char>((u >> (8 * i)) & 0xFF));
    }
    void Float(float f) {
        int bits;
        std::memcpy(&bits, &f, 4);
        Int(bits);
    }
    void String(const TString& s) {
        Int(s.Length());
        mOut.append(s.CStr(), static_cast<size_t>(s.Length()));
    }
    std::string& Bytes() { return mOut; }

private:
    std::string mOut;
};

}  // namespace

std::string WriteAnimationAnm(const TAnimationDescription& d, int version) {
    AnmWriter w;
    // The length that follows counts the version, two string lengths and both strings: names of 4
    // and 5 characters give 4 + 4 + 4 + 4 + 5 = 21.
    w.Tag("ANIM");
    // The length of the rest of the section; readers skip it.
    w.Int(4 + 4 + d.sequenceName.Length() + 4 + d.source.Length());
    w.Int(version);
    w.String(d.sequenceName);
    w.String(d.source);
    w.Tag("IMGN");
    w.Int(d.imageRegX);
    w.Int(d.imageRegY);
    w.Int(d.imageW);
    w.Int(d.imageH);
    if (version == 1)
        for (int i = 0; i < 4; ++i) w.Float(0.0f);
    w.String(d.image);
    w.String(d.mask);
    w.Tag("FRMS");
    w.Int(static_cast<int>(d.frames.size()));
    for (const TAnimationFrame& f : d.frames) {
        // The order must match ParseAnimationAnm, registration point first; the fields carry no
        // names, so a swap would go unnoticed.
        for (int v : {f.regx, f.regy, f.x, f.y, f.w, f.h}) w.Int(v);
        // Version 1 has no place for opacity, so such a frame reads back as 1.
        if (version > 1) w.Float(f.alpha);
        for (float v : f.xform) w.Float(v);
        w.String(f.name);
        w.Int(static_cast<int>(f.anchors.size()));
        for (const TAnimationAnchor& a : f.anchors) {
            w.Int(a.x);
            w.Int(a.y);
            w.String(a.name);
        }
    }
    if (!d.script.IsEmpty()) {
        w.Tag("SCRP");
        w.String(d.script);
    }
    // Bytes() returns a reference, so a plain return would copy the whole block; the move hands it
    // over, as w is not used again.
    return std::move(w.Bytes());
}
