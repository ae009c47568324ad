// The image decoders against the libraries used plainly: a 2048 × 2048 RGBA
// PNG through PngDecoder into a texture's pixel block against libpng's
// simplified png_image_finish_read into the same block, and a 2048 × 2048
// quality-90 JPEG through JpegDecoder against a bare jpeg_mem_src and
// jpeg_read_scanlines loop. Prints:
//   bench <name>: <peer time / ours> (±<spread>; ours <ms> ms, <peer> <ms> ms)
#include "Benchmarks/RoundComparison.h"
#include "Runtime/Graphics/ImageDecoder.h"
#include "Runtime/Graphics/testing/ImageFixtureBuilder.h"
#include "Runtime/Graphics/ImageSizes.h"
#include "Runtime/Graphics/SharedTextureData.h"
#include <chrono>
#include <cstdio>
#include <functional>
#include <jpeglib.h>
#include <png.h>
#include <vector>

namespace
{
    // Each bench builds its file once in memory from a generated picture, then times two closures
    // that decode it into one shared destination, so both sides write the same bytes to the same
    // place. kSize sets the picture's sides, the row strides and the destination sizes together:
    // the RGBA block takes 2048 × 2048 × 4 = 16,777,216 bytes. Each closure runs once before the
    // rounds start, and the destination must outlive them.
    const int kSize = 2048;

    // Smooth gradients with some noise: a photo-like amount of work.
    std::vector<uint8_t> Picture(int channels)
    {
        std::vector<uint8_t> pixels(size_t(kSize) * kSize * size_t(channels));
        // The fixed start value gives the same pixels, and so the same file to decode, on every
        // run.
        uint32_t state = 99;
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x)
            {
                state = state * 1664525u + 1013904223u;
                uint8_t* pixel = pixels.data() + (size_t(y) * kSize + size_t(x)) * size_t(channels);
                // The top three bits give noise of 0 to 7; the low bits of such a generator repeat
                // after a short period.
                const uint8_t noise = uint8_t(state >> 29);
                // x / 8 reaches 255 at the right edge, so noise can wrap the byte there: 255 + 7 =
                // 262 is stored as 6.
                pixel[0] = uint8_t(x / 8 + noise);
                pixel[1] = uint8_t(y / 8 + noise);
                pixel[2] = uint8_t((x + y) / 16);
                // With three channels, a fourth write on the last pixel would land past the end of
                // the vector.
                if (channels == 4)
                    pixel[3] = uint8_t(255 - noise);
            }
        return pixels;
    }

    void BenchPng()
    {
        PngFixture fixture;
        fixture.width = kSize;
        fixture.height = kSize;
        fixture.colorType = PNG_COLOR_TYPE_RGBA;
        fixture.rows = Picture(4);
        const std::vector<uint8_t> file = BuildPng(fixture);
        const int imageSize = CalculateImageSize(kSize, kSize, kTexFormatRGBA32);
        SharedTextureData* block = new (kMemTexture) SharedTextureData(kMemTexture, kSize, kSize, kTexFormatRGBA32, imageSize, 1, 1, false, true);

        BenchCandidate ours{[&] {
            PngDecoder decoder;
            decoder.SetData(file.data(), file.size());
            decoder.DecodePixels(block->GetRawData(), size_t(kSize) * 4, true, kTexFormatRGBA32);
        }};
        BenchCandidate peer{[&] {
            png_image image = {};
            image.version = PNG_IMAGE_VERSION;
            png_image_begin_read_from_memory(&image, file.data(), file.size());
            // The begin call fills in the file's own format, so the wanted one is set after it and
            // before the finish call.
            image.format = PNG_FORMAT_RGBA;
            // The negative stride stores the rows bottom-up, while the pointer still names the
            // start of the block.
            png_image_finish_read(&image, nullptr, block->GetRawData(), -kSize * 4, nullptr);
            png_image_free(&image);
        }};
        // These first runs touch the destination's memory before the rounds do.
        ours.run();
        peer.run();
        MeasureRounds(5, ours, peer);
        ReportRounds("png-decode-2048", ours, "png_image_finish_read", peer);
        block->Release();
    }

    void BenchJpeg()
    {
        const std::vector<uint8_t> rgb = Picture(3);
        const std::vector<uint8_t> file = BuildJpeg(rgb.data(), kSize, kSize, 90);
        std::vector<uint8_t> destination(size_t(kSize) * kSize * 3);
        BenchCandidate ours{[&] {
            JpegDecoder decoder;
            decoder.SetData(file.data(), file.size());
            decoder.DecodePixels(destination.data(), size_t(kSize) * 3, true, kTexFormatRGB24);
        }};
        BenchCandidate peer{[&] {
            jpeg_decompress_struct info;
            jpeg_error_mgr error;
            // The error handler must be in place before jpeg_create_decompress, which already
            // reports through it.
            info.err = jpeg_std_error(&error);
            jpeg_create_decompress(&info);
            jpeg_mem_src(&info, file.data(), (unsigned long)file.size());
            jpeg_read_header(&info, TRUE);
            jpeg_start_decompress(&info);
            while (info.output_scanline < info.output_height)
            {
                // output_scanline counts the rows already read, so row 0 goes to destination row
                // 2047 and row 2047 to row 0.
                JSAMPROW row = destination.data() + size_t(info.output_height - 1 - info.output_scanline) * size_t(kSize) * 3;
                jpeg_read_scanlines(&info, &row, 1);
            }
            // This call expects every scanline to have been read, which the loop's end condition
            // ensures.
            jpeg_finish_decompress(&info);
            jpeg_destroy_decompress(&info);
        }};
        ours.run();
        peer.run();
        MeasureRounds(5, ours, peer);
        ReportRounds("jpeg-decode-2048", ours, "jpeg_read_scanlines", peer);
    }
}

int main()
{
    BenchPng();
    BenchJpeg();
    return 0;
}
