// PNG and JPEG bytes through the image decoders, header then pixels, into
// each output layout, as image loading feeds them.
//   byte 0: bits 0-2 the output layout (ARGB32, RGBA32, BGRA32, RGB24,
//           BGR24, RGB565), bit 3 flip, bit 4 a destination row one byte
//           short (the decoder must refuse it)
//   the rest: the file; 0x89 first decodes as PNG, anything else as JPEG
#include "Fuzz/FuzzTarget.h"
#include "Runtime/Graphics/ImageDecoder.h"
#include <vector>

namespace
{
    const TextureFormat kLayouts[] = {kTexFormatARGB32, kTexFormatRGBA32, kTexFormatBGRA32, kTexFormatRGB24, kTexFormatBGR24, kTexFormatRGB565};
    // Image loading refuses larger sides (16384); the replay keeps its memory
    // small.
    const std::uint64_t kMaxPixels = 1u << 22;

    void DecodeWith(ImageDecoder& decoder, const std::uint8_t* file, size_t size, TextureFormat format, bool flip, bool shortRows)
    {
        decoder.SetData(file, size);
        if (decoder.HasError())
            return;
        const std::uint64_t pixels = std::uint64_t(decoder.GetWidth()) * decoder.GetHeight();
        if (pixels == 0 || pixels > kMaxPixels)
            return;
        const size_t bytesPerPixel = size_t(GetBytesFromTextureFormat(format));
        size_t rowBytes = size_t(decoder.GetWidth()) * (bytesPerPixel == 0 ? 4 : bytesPerPixel);
        if (shortRows)
            rowBytes -= 1;
        std::vector<std::uint8_t> destination(rowBytes * decoder.GetHeight() + (rowBytes == 0 ? 1 : 0));
        decoder.DecodePixels(destination.data(), rowBytes, flip, format);
    }
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    fuzz::StartRuntime();
    if (size < 2)
        return 0;
    const TextureFormat format = kLayouts[(data[0] & 7) % (sizeof(kLayouts) / sizeof(kLayouts[0]))];
    const bool flip = (data[0] & 8) != 0;
    const bool shortRows = (data[0] & 16) != 0;
    if (data[1] == 0x89)
    {
        PngDecoder decoder;
        DecodeWith(decoder, data + 1, size - 1, format, flip, shortRows);
    }
    else
    {
        JpegDecoder decoder;
        DecodeWith(decoder, data + 1, size - 1, format, flip, shortRows);
    }
    return 0;
}
