/*
 * Encodes rows of pixels held in memory as complete PNG or JPEG files and returns their bytes.
 * libpng passes its output piece by piece to a callback that appends to the result, while libjpeg
 * fills a buffer of its own that is copied at the end. Both libraries need their settings before
 * the header is written, then the rows from the top, then the finishing call. A libpng error gives
 * an empty vector.
 */
#include "Runtime/Graphics/testing/ImageFixtureBuilder.h"
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <jpeglib.h>
#include <png.h>

namespace
{
    void AppendBytes(png_structp png, png_bytep data, png_size_t count)
    {
        std::vector<uint8_t>* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
        out->insert(out->end(), data, data + count);
    }

    // The bytes are already in the vector, so there is nothing to flush. Passing null instead
    // would select libpng's default, which treats the I/O pointer as a FILE.
    void NoFlush(png_structp)
    {
    }
}

std::vector<uint8_t> BuildPng(const PngFixture& fixture)
{
    std::vector<uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports errors by jumping back to this point with a nonzero value. The output may be
    // half written by then, so it is dropped.
    if (setjmp(png_jmpbuf(png)))
    {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &out, &AppendBytes, &NoFlush);
    png_set_IHDR(png, info, png_uint_32(fixture.width), png_uint_32(fixture.height), fixture.bitDepth, fixture.colorType,
                 fixture.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_color> palette;
    // Three bytes make one colour, and a rest of one or two is ignored: 7 bytes give 2 colours.
    for (size_t i = 0; i + 2 < fixture.palette.size(); i += 3)
        palette.push_back(png_color{fixture.palette[i], fixture.palette[i + 1], fixture.palette[i + 2]});
    if (!palette.empty())
        png_set_PLTE(png, info, palette.data(), int(palette.size()));
    if (!fixture.paletteAlpha.empty())
        png_set_tRNS(png, info, fixture.paletteAlpha.data(), int(fixture.paletteAlpha.size()), nullptr);
    // Writes the chunks in front of the image data, so palette and alphas have to be set by now.
    png_write_info(png, info);
    // The row length comes from the data, not from the width: 48 bytes in 4 rows give 12 each,
    // four 8-bit RGB pixels. The height must not be zero.
    const size_t rowBytes = fixture.rows.size() / size_t(fixture.height);
    std::vector<png_bytep> rows;
    for (int y = 0; y < fixture.height; ++y)
        rows.push_back(const_cast<png_bytep>(fixture.rows.data() + size_t(y) * rowBytes));
    png_write_image(png, rows.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

std::vector<uint8_t> BuildJpeg(const uint8_t* rgb, int width, int height, int quality)
{
    jpeg_compress_struct info;
    jpeg_error_mgr error;
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    // Null and zero make libjpeg allocate the buffer, which the caller then owns and has to free.
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = JDIMENSION(width);
    info.image_height = JDIMENSION(height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // The defaults depend on the input colour space and include a quality, so they come after the
    // former and before jpeg_set_quality.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    for (int y = 0; y < height; ++y)
    {
        JSAMPROW row = const_cast<JSAMPROW>(rgb + size_t(y) * size_t(width) * 3);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    // Pointer and size are final only after jpeg_finish_compress.
    std::vector<uint8_t> out(buffer, buffer + size);
    free(buffer);
    return out;
}
