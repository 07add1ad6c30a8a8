#pragma once
// The body the picture decoders' fuzz targets share: decode from memory,
// then check the buffer the texture code will upload.
#include <cstddef>
#include <cstdint>

#include "graphics/CodecStream.h"
#include "graphics/ImageCodecs.h"

inline int FuzzDecoder(bool (*decode)(CodecStream&, TDecodedImage&), const uint8_t* data, size_t size) {
    MemoryReadStream in(data, size);
    TDecodedImage picture;
    if (!decode(in, picture)) {
        if (picture.pixels) __builtin_trap();  // a failure hands out no buffer
        return 0;
    }
    if (!picture.pixels || picture.width < 1 || picture.height < 1 || picture.width > picture.pitch ||
        picture.height > picture.rows || picture.pitch > 2 * picture.width || picture.rows > 2 * picture.height ||
        picture.size != (picture.pitch > picture.rows ? picture.pitch : picture.rows) ||
        static_cast<int64_t>(picture.pitch) * picture.rows > kMaxImagePixels)
        __builtin_trap();
    // Every byte of the buffer is read, so memory the decoder left
    // unwritten shows under the memory checkers.
    uint32_t sum = 0;
    const size_t count = picture.PixelCount();
    for (size_t i = 0; i < count; ++i) sum += picture.pixels[i];
    volatile uint32_t sink = sum;
    (void)sink;
    return 0;
}
