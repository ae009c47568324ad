// libpng reports errors by longjmp: every call into it sits behind setjmp in
// a function that owns no objects with destructors.
#include "Runtime/Graphics/ImageDecoder.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include <csetjmp>
#include <png.h>
#include <zlib.h>

// Carries the libpng structs from InitDecoder, which reads the header, to DecodePixelsImpl, which
// reads the pixels. A field stays null when its creation failed, and Cleanup accepts that.
struct PngDecoderState
{
    png_structp png = nullptr;
    png_infop info = nullptr;
};

namespace
{
    void IgnoreWarning(png_structp, png_const_charp)
    {
    }

    void ReadCallback(png_structp png, png_bytep destination, png_size_t count)
    {
        PngDecoder* decoder = static_cast<PngDecoder*>(png_get_io_ptr(png));
        // A short read must not return normally, since libpng would take the buffer as full.
        // png_error jumps to the setjmp last armed in ReadHeader or ReadPixels, which then returns
        // false.
        if (decoder->ReadForLibrary(destination, count) != count)
            png_error(png, "Read Error");
    }

    // The libpng work of the header, free of C++ objects for longjmp.
    bool ReadHeader(PngDecoderState* state, PngDecoder* decoder, uint32_t* width, uint32_t* height)
    {
        if (setjmp(png_jmpbuf(state->png)))
            return false;
        png_set_read_fn(state->png, decoder, &ReadCallback);
        png_read_info(state->png, state->info);
        *width = png_get_image_width(state->png, state->info);
        *height = png_get_image_height(state->png, state->info);
        return true;
    }

    // The row table comes from the caller because a longjmp would skip a free in here.
    // DecodePixelsImpl releases it on success and on failure.
    bool ReadPixels(PngDecoderState* state, uint8_t* destination, size_t rowBytes, bool flip, TextureFormat format, bool computeCrc,
                    uint32_t height, png_bytep* rows)
    {
        png_structp png = state->png;
        png_infop info = state->info;
        // The jump target set in ReadHeader died when that function returned, so it must be armed
        // again before the next libpng call.
        if (setjmp(png_jmpbuf(png)))
            return false;
        const int colorType = png_get_color_type(png, info);
        // A tRNS chunk counts as alpha because it is expanded to an alpha channel below; opaque
        // files get a constant 0xFF byte instead.
        const bool fileHasAlpha = (colorType & PNG_COLOR_MASK_ALPHA) != 0 || png_get_valid(png, info, PNG_INFO_tRNS) != 0;
        switch (format)
        {
            case kTexFormatBGRA32:
                png_set_bgr(png);
                if (!fileHasAlpha)
                    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
                break;
            case kTexFormatARGB32:
                if (!fileHasAlpha)
                    png_set_filler(png, 0xFF, PNG_FILLER_BEFORE);
                // Files with alpha deliver it after the colour, and the swap moves it to the
                // front. Opaque files already have their filler byte placed before the colour.
                png_set_swap_alpha(png);
                break;
            case kTexFormatRGBA32:
                if (!fileHasAlpha)
                    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
                break;
            default:
                return false;
        }
        png_set_strip_16(png);
        png_set_packing(png);
        // Without the check, a chunk with a wrong checksum is used silently instead of raising an
        // error or warning.
        if (!computeCrc)
            png_set_crc_action(png, PNG_CRC_QUIET_USE, PNG_CRC_QUIET_USE);
        if (colorType == PNG_COLOR_TYPE_PALETTE)
            png_set_palette_to_rgb(png);
        if (colorType == PNG_COLOR_TYPE_GRAY && png_get_bit_depth(png, info) < 8)
            png_set_expand_gray_1_2_4_to_8(png);
        if (png_get_valid(png, info, PNG_INFO_tRNS))
            png_set_tRNS_to_alpha(png);
        if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA)
            png_set_gray_to_rgb(png);
        double gamma = 0.0;
        // The target display gamma is 2.0. A file gamma of 0.5 gives 2.0 * 0.5 = 1, which needs no
        // correction.
        if (png_get_gAMA(png, info, &gamma))
            png_set_gamma(png, 2.0, gamma);
        const int passes = png_set_interlace_handling(png);
        // This must follow the transform requests: afterwards png_get_rowbytes reports the
        // converted size, for example 400 bytes for 100 pixels of 4 bytes.
        png_read_update_info(png, info);
        // The transformed rows must fit the destination's rows.
        if (png_get_rowbytes(png, info) > rowBytes)
            return false;
        // With flip and a height of 4, file row 0 goes to destination row 3 and file row 3 to row
        // 0.
        for (uint32_t i = 0; i < height; ++i)
            rows[i] = destination + size_t(flip ? height - 1 - i : i) * rowBytes;
        // An interlaced image takes seven passes over the same rows, each adding pixels to what
        // earlier ones left; other images take one.
        for (int pass = 0; pass < passes; ++pass)
            png_read_rows(png, rows, nullptr, height);
        // Reads on to the end of the PNG stream, so an error after the last pixel row still makes
        // the decode fail.
        png_read_end(png, nullptr);
        return true;
    }
}

PngDecoder::PngDecoder() = default;

PngDecoder::~PngDecoder()
{
    Cleanup();
}

void PngDecoder::Cleanup()
{
    if (m_State == nullptr)
        return;
    png_destroy_read_struct(m_State->png != nullptr ? &m_State->png : nullptr, m_State->info != nullptr ? &m_State->info : nullptr, nullptr);
    NORVO_DELETE(m_State, kMemTempAlloc);
}

size_t PngDecoder::ReadForLibrary(uint8_t* destination, size_t count)
{
    const size_t delivered = Read(destination, count);
    // The checksum runs on from call to call over the bytes libpng received, in file order, and
    // covers a short read's bytes too.
    if (delivered > 0)
        m_Crc = uint32_t(crc32(m_Crc, destination, uInt(delivered)));
    return delivered;
}

void PngDecoder::InitDecoder()
{
    if (m_HasError)
        return;
    Cleanup();
    m_State = NORVO_NEW(PngDecoderState, kMemTempAlloc)();
    m_State->png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, &IgnoreWarning);
    if (m_State->png != nullptr)
        m_State->info = png_create_info_struct(m_State->png);
    // The order matters: ReadHeader uses both structs at once, so the null tests have to come
    // first.
    if (m_State->png == nullptr || m_State->info == nullptr || !ReadHeader(m_State, this, &m_Width, &m_Height))
    {
        Cleanup();
        SetError();
    }
}

void PngDecoder::DecodePixelsImpl(void* destination, size_t rowBytes, bool flipVertically, TextureFormat format)
{
    if (m_HasError || m_State == nullptr)
        return;
    if (m_Height >= (1u << 30))
    {
        Cleanup();
        SetError();
        return;
    }
    png_bytep* rows = static_cast<png_bytep*>(NORVO_MALLOC(kMemTempAlloc, sizeof(png_bytep) * (m_Height + 1)));
    const bool decoded = rows != nullptr && ReadPixels(m_State, static_cast<uint8_t*>(destination), rowBytes, flipVertically, format,
                                                       m_ComputeCrc, m_Height, rows);
    if (rows != nullptr)
        NORVO_FREE(kMemTempAlloc, rows);
    if (!decoded)
    {
        Cleanup();
        SetError();
    }
}
