// libjpeg reports errors through error_exit, which jumps back here after
// printing the message; every call into it sits behind setjmp in a function
// without C++ objects to unwind.
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Graphics/ImageDecoder.h"
#include "Runtime/Graphics/JpegMemory.h"
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <jerror.h>
#include <jpeglib.h>

// Both blocks are raw allocations that deleting this struct does not release, so Cleanup frees
// them before it deletes the state.
struct JpegDecoderState
{
    jpeg_decompress_struct* info = nullptr;
    JpegErrorBlock* error = nullptr;
};

namespace
{
    bool ReadHeader(jpeg_decompress_struct* info, JpegErrorBlock* error, ImageDecoder::UserContext* context)
    {
        // The jump point has to be armed before the first libjpeg call, because creating the
        // decompressor can already raise an error. After a jump setjmp yields 1 and the function
        // reports failure, leaving the caller to destroy info.
        if (setjmp(error->jump))
            return false;
        jpeg_create_decompress(info);
        jpeg_user_src(info, context);
        return jpeg_read_header(info, TRUE) == JPEG_HEADER_OK && info->image_height != 0;
    }

    bool ReadPixels(jpeg_decompress_struct* info, JpegErrorBlock* error, uint8_t* destination, size_t rowBytes, bool flip, J_COLOR_SPACE space,
                    int bytesPerPixel)
    {
        // The jump buffer filled by ReadHeader became invalid when that function returned, so it
        // is armed again for this stack frame.
        if (setjmp(error->jump))
            return false;
        // The output colour space has to be chosen after the header is read, which sets a default,
        // and before decompression starts, which fixes the conversion.
        info->out_color_space = space;
        if (!jpeg_start_decompress(info))
            return false;
        // The destination's rows must hold the output rows.
        if (size_t(info->output_width) * size_t(bytesPerPixel) > rowBytes || info->output_components != bytesPerPixel)
            return false;
        const JDIMENSION height = info->output_height;
        while (info->output_scanline < height)
        {
            // With flip and a height of 4, scanline 0 lands in row 3 and scanline 3 in row 0.
            // jpeg_read_scanlines advances output_scanline, which is what moves this loop on.
            const JDIMENSION row = flip ? height - 1 - info->output_scanline : info->output_scanline;
            JSAMPROW rowPointer = destination + size_t(row) * rowBytes;
            if (jpeg_read_scanlines(info, &rowPointer, 1) != 1)
                return false;
        }
        jpeg_finish_decompress(info);
        return true;
    }
}

JpegDecoder::JpegDecoder() = default;

JpegDecoder::~JpegDecoder()
{
    Cleanup();
}

void JpegDecoder::Cleanup()
{
    if (m_State == nullptr)
        return;
    if (m_State->info != nullptr)
    {
        // The library's own pools are reached through info, so they must be destroyed before info
        // itself is freed.
        jpeg_destroy_decompress(m_State->info);
        NORVO_FREE(kMemTempAlloc, m_State->info);
    }
    if (m_State->error != nullptr)
        NORVO_FREE(kMemTempAlloc, m_State->error);
    NORVO_DELETE(m_State, kMemTempAlloc);
}

void JpegDecoder::InitDecoder()
{
    if (m_HasError)
        return;
    Cleanup();
    m_State = NORVO_NEW(JpegDecoderState, kMemTempAlloc)();
    m_State->info = static_cast<jpeg_decompress_struct*>(NORVO_MALLOC(kMemTempAlloc, sizeof(jpeg_decompress_struct)));
    m_State->error = static_cast<JpegErrorBlock*>(NORVO_MALLOC(kMemTempAlloc, sizeof(JpegErrorBlock)));
    // Zeroed memory lets jpeg_destroy_decompress find no memory manager, and so do nothing, if
    // creation fails early.
    memset(m_State->info, 0, sizeof(jpeg_decompress_struct));
    memset(m_State->error, 0, sizeof(JpegErrorBlock));
    m_State->info->err = jpeg_std_error(&m_State->error->manager);
    // This replaces the default handler that jpeg_std_error just installed, which ends the
    // process, so the order of these two lines matters.
    m_State->error->manager.error_exit = &JpegRecoveringErrorExit;
    if (!ReadHeader(m_State->info, m_State->error, &m_ReadContext))
    {
        Cleanup();
        SetError();
        return;
    }
    m_Width = m_State->info->image_width;
    m_Height = m_State->info->image_height;
}

void JpegDecoder::DecodePixelsImpl(void* destination, size_t rowBytes, bool flipVertically, TextureFormat format)
{
    if (m_HasError || m_State == nullptr)
        return;
    J_COLOR_SPACE space = JCS_UNKNOWN;
    int bytes = 0;
    switch (format)
    {
        case kTexFormatRGB24: space = JCS_RGB; bytes = 3; break;
        case kTexFormatRGBA32: space = JCS_EXT_RGBA; bytes = 4; break;
        case kTexFormatARGB32: space = JCS_EXT_ARGB; bytes = 4; break;
        case kTexFormatBGR24: space = JCS_EXT_BGR; bytes = 3; break;
        case kTexFormatBGRA32: space = JCS_EXT_BGRA; bytes = 4; break;
        default: break;
    }
    // An unsupported format leaves bytes at 0, so ReadPixels is skipped and the call ends as an
    // error.
    const bool decoded = bytes != 0 && ReadPixels(m_State->info, m_State->error, static_cast<uint8_t*>(destination), rowBytes, flipVertically,
                                                  space, bytes);
    // The library state is given back either way: a decoder decodes once.
    Cleanup();
    if (!decoded)
        SetError();
}
