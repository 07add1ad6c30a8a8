// libFuzzer target: PNG pictures through the engine's decoder.
#include "ImageFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return FuzzDecoder(static_cast<bool (*)(CodecStream&, TDecodedImage&)>(DecodePng), data, size);
}
