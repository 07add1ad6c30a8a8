#pragma once
// The optional watermark shown above every screen: the text of the first
// "QVR" element under the root of "__qvr/watermark.xml", read once.

#include "base/TString.h"

namespace QVR::Core {

// The watermark; empty when there is none.
const TString& WatermarkText();

// Reads a watermark file: empty when the file is missing or malformed, its
// root has no child elements, or none of them is named "QVR".
TString ReadWatermark(const TString& path);

}  // namespace QVR::Core
