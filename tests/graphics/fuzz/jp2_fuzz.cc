// libFuzzer target: JPEG 2000 pictures (JP2 files and bare code streams) through the engine's decoder.
#include "ImageFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return FuzzDecoder(static_cast<bool (*)(CodecStream&, TDecodedImage&)>(DecodeJpeg2000), data, size);
}
