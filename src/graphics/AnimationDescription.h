#pragma once
// Animation descriptions: a sprite sheet's frames (rectangles, registration
// points, opacity, optional transforms, named anchors) and its script, read
// from the XML form ("sequence") or the binary ".anm" form, and written in
// the binary form by the packing tool.

#include <string>
#include <vector>

#include "base/TMath.h"
#include "base/TString.h"

class TXmlNode;

// Frame coordinates, sizes, registration points and anchors are kept within
// +-this by the readers, far beyond any picture, so that sums and
// differences of a few of them stay inside an int.
constexpr int kMaxFrameCoordinate = 1 << 20;

struct TAnimationAnchor {
    TString name;
    int x = 0, y = 0;
    bool operator==(const TAnimationAnchor&) const = default;
};

struct TAnimationFrame {
    // xform[0] takes this value when the frame has no transform.
    static constexpr float kNoTransform = -10000000.0f;

    TString name;
    int x = 0, y = 0, w = 0, h = 0;  // rectangle in the picture
    int regx = 0, regy = 0;          // registration point, relative to the frame
    std::vector<TAnimationAnchor> anchors;
    float xform[6] = {kNoTransform, 0, 0, 0, 0, 0};  // rows (a, b, 0), (c, d, 0), (e, f, 1)
    float alpha = 1.0f;

    bool HasTransform() const { return xform[0] != kNoTransform; }
    TMat3 Transform() const { return TMat3(xform[0], xform[1], 0, xform[2], xform[3], 0, xform[4], xform[5], 1); }
    // (x, y, x + w, y + h), the far edges saturating at the int range.
    TRect Rect() const;
    bool operator==(const TAnimationFrame&) const = default;
};

struct TAnimationDescription {
    TString sequenceName, source;
    TString image, mask;  // picture and mask file names, relative to the folder
    TString script;
    int imageRegX = 0, imageRegY = 0, imageW = 0, imageH = 0;
    int maxWidth = 0, maxHeight = 0;
    std::vector<TAnimationFrame> frames;

    bool operator==(const TAnimationDescription&) const = default;
};

// The script used when a description brings none: every frame in order,
// 60 ms each.
TString DefaultAnimationScript(int frameCount);

// Cuts every frame to a picture of width x height: a rectangle reaching
// outside it is cut to it (one wholly outside becomes empty), each cut
// logged with the description's name and the frame. Returns the number of
// frames cut.
int FitAnimationFrames(TAnimationDescription& description, const TString& baseName, int width, int height);

// Reads the XML form from a file. Problems are logged with `baseName` in the
// message and make the result false; reading goes on where it can. A
// missing script becomes the default one.
bool ReadAnimationXml(const TString& path, const TString& baseName, TAnimationDescription& out);
// The same over a parsed document (its top-level items are the root's children).
bool ReadAnimationXml(const TXmlNode& root, const TString& baseName, TAnimationDescription& out);

// Reads the binary form from a file, or from bytes in memory. Counts and
// lengths are checked against the bytes left; a damaged file is logged with
// `baseName` and gives false. Fixed fields past the end read as zeros. An
// empty script becomes the default one, as in the XML form.
bool ReadAnimationAnm(const TString& path, const TString& baseName, TAnimationDescription& out);
bool ParseAnimationAnm(const std::string& bytes, const TString& baseName, TAnimationDescription& out);

// The binary form (version 1 or 2) of a description. An empty script is
// left out; readers then make the default one.
std::string WriteAnimationAnm(const TAnimationDescription& description, int version);
