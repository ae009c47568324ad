// Encoders over libpng and libjpeg. Both libraries leave through longjmp on
// an error, so their calls sit in functions without C++ objects to unwind.
#include "Runtime/Graphics/ImageEncoding.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Graphics/JpegMemory.h"
#include "Runtime/Network/PlayerCommunicator/PlayerConnection.h"
#include "Runtime/Utilities/FileVFS.h"
#include <climits>
#include <cstdint>
#include <cstring>
#include <algorithm>
#include <csetjmp>
#include <png.h>

namespace
{
    // libpng hands back a single pointer, so the callback and its argument travel together; the
    // struct must outlive the writing calls.
    struct PngWriter
    {
        void* user;
        ImageWriteFunction write;
    };

    void PngWriteCallback(png_structp png, png_bytep bytes, png_size_t count)
    {
        PngWriter* writer = static_cast<PngWriter*>(png_get_io_ptr(png));
        writer->write(writer->user, bytes, count);
    }

    // Nothing is buffered here. A null flush callback would make libpng use its own, which expects
    // a FILE pointer.
    void PngFlushCallback(png_structp)
    {
    }

    bool WritePng(png_structp png, png_infop info, PngWriter* writer, const uint8_t* pixels, int width, int height, int rowBytes, bool rgb)
    {
        // An error in one of the calls below jumps back to this point with a nonzero value, and
        // the caller then frees the libpng structs.
        if (setjmp(png_jmpbuf(png)))
            return false;
        png_set_write_fn(png, writer, &PngWriteCallback, &PngFlushCallback);
        png_set_compression_level(png, 1);
        // The colour type fixes how many bytes are read per pixel, 3 or 4, so it must match the
        // layout of pixels.
        png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, rgb ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        // PNG stores the top row first while row 0 here is the bottom one, so rows go out from
        // height - 1 down to 0.
        for (int row = height - 1; row >= 0; --row)
            png_write_row(png, const_cast<png_bytep>(pixels + ptrdiff_t(row) * rowBytes));
        png_write_end(png, info);
        return true;
    }

    bool WriteJpeg(jpeg_compress_struct* info, JpegErrorBlock* error, const uint8_t* pixels, int width, int height, int rowBytes, int quality,
                   uint8_t* buffer, size_t bufferSize, size_t* total, void* user, ImageWriteFunction write)
    {
        if (setjmp(error->jump))
            return false;
        // Runs after setjmp because creating the compressor can already fail; info->err must be
        // set by then.
        jpeg_create_compress(info);
        jpeg_memory_dest(info, buffer, bufferSize, total, user, write);
        info->image_width = JDIMENSION(width);
        info->image_height = JDIMENSION(height);
        info->input_components = 3;
        info->in_color_space = JCS_RGB;
        // The defaults depend on in_color_space and include a quality, so this call comes after
        // the first is set and before jpeg_set_quality.
        jpeg_set_defaults(info);
        jpeg_set_quality(info, quality, FALSE);
        jpeg_start_compress(info, TRUE);
        for (int row = height - 1; row >= 0; --row)
        {
            JSAMPROW rowPointer = const_cast<JSAMPROW>(pixels + ptrdiff_t(row) * rowBytes);
            jpeg_write_scanlines(info, &rowPointer, 1);
        }
        jpeg_finish_compress(info);
        // The last, partly filled buffer has not gone to write yet; without this step the output
        // would lose its end.
        const size_t pending = jpeg_memory_pending(info);
        if (pending > 0 && write != nullptr)
            write(user, buffer, pending);
        return true;
    }

    // Keeps what the array already holds and grows it by at least half: with capacity 4096 and
    // 5000 bytes needed it reserves 6144, so many small writes do not reallocate each time.
    void AppendToArray(void* user, const void* bytes, size_t count)
    {
        dynamic_array<uint8_t>& array = *static_cast<dynamic_array<uint8_t>*>(user);
        const size_t oldSize = array.size();
        if (oldSize + count > array.capacity())
            array.reserve(std::max(oldSize + count, array.capacity() + array.capacity() / 2));
        array.resize_uninitialized(oldSize + count);
        memcpy(array.data() + oldSize, bytes, count);
    }

    // The image itself when it is already in the target format, else a
    // converted copy in converted.
    const ImageReference& InFormat(const ImageReference& image, TextureFormat format, Image& converted)
    {
        if (image.GetFormat() == format)
            return image;
        // The result then refers to converted, so the caller must keep that image alive as long as
        // it uses the reference.
        converted.SetImage(image.GetWidth(), image.GetHeight(), format, false);
        converted.BlitImage(image, ImageReference::kBlitCopy);
        return converted;
    }
}

// Any format but kTexFormatRGB24 is written as four-byte RGBA, so pixels must already be in one of
// those two layouts.
bool ConvertBufferToPNGBuffer(const void* pixels, int width, int height, int rowBytes, TextureFormat format, void* user,
                              ImageWriteFunction write)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (png == nullptr)
        return false;
    png_infop info = png_create_info_struct(png);
    if (info == nullptr)
    {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    PngWriter writer = {user, write};
    const bool written = WritePng(png, info, &writer, static_cast<const uint8_t*>(pixels), width, height, rowBytes, format == kTexFormatRGB24);
    // Reached on success and on failure, since WritePng turns the jump into a return value.
    png_destroy_write_struct(&png, &info);
    return written;
}

bool ConvertBufferToJPGBuffer(const void* pixels, int width, int height, int rowBytes, int quality, void* user, ImageWriteFunction write)
{
    const size_t kBufferSize = 65535;
    jpeg_compress_struct* info = static_cast<jpeg_compress_struct*>(NORVO_MALLOC(kMemTempAlloc, sizeof(jpeg_compress_struct)));
    JpegErrorBlock* error = static_cast<JpegErrorBlock*>(NORVO_MALLOC(kMemTempAlloc, sizeof(JpegErrorBlock)));
    uint8_t* buffer = static_cast<uint8_t*>(NORVO_MALLOC(kMemMallocFree, kBufferSize));
    // Zeroed so that jpeg_destroy_compress finds no memory to release if jpeg_create_compress
    // fails early.
    memset(info, 0, sizeof(*info));
    memset(error, 0, sizeof(*error));
    // libjpeg's own handler would end the process; this one jumps back.
    info->err = jpeg_std_error(&error->manager);
    error->manager.error_exit = &JpegRecoveringErrorExit;
    size_t total = 0;
    // A quality of 0 becomes 1 and 150 becomes 100.
    const bool written = WriteJpeg(info, error, static_cast<const uint8_t*>(pixels), width, height, rowBytes, std::clamp(quality, 1, 100), buffer,
                                   kBufferSize, &total, user, write);
    jpeg_destroy_compress(info);
    NORVO_FREE(kMemMallocFree, buffer);
    NORVO_FREE(kMemTempAlloc, error);
    NORVO_FREE(kMemTempAlloc, info);
    return written;
}

bool ConvertImageToPNGBuffer(const ImageReference& image, dynamic_array<uint8_t>& bytes)
{
    // Images without alpha go out as RGB24, which spares the file a channel that says nothing.
    const TextureFormat format = HasAlphaTextureFormat(image.GetFormat()) ? kTexFormatRGBA32 : kTexFormatRGB24;
    Image converted;
    const ImageReference& source = InFormat(image, format, converted);
    if (bytes.capacity() < 4096)
        bytes.reserve(4096);
    ConvertBufferToPNGBuffer(source.GetImageData(), source.GetWidth(), source.GetHeight(), source.GetRowBytes(), format, &bytes,
                             &AppendToArray);
    return !bytes.empty();
}

bool ConvertImageToJPGBuffer(const ImageReference& image, dynamic_array<uint8_t>& bytes, int quality)
{
    Image converted;
    // WriteJpeg declares three components per pixel, so alpha is dropped here.
    const ImageReference& source = InFormat(image, kTexFormatRGB24, converted);
    if (!ConvertBufferToJPGBuffer(source.GetImageData(), source.GetWidth(), source.GetHeight(), source.GetRowBytes(), quality, &bytes,
                                  &AppendToArray))
        return false;
    return !bytes.empty();
}

bool ConvertImageToPNGFile(const ImageReference& image, const char* path)
{
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    if (!ConvertImageToPNGBuffer(image, bytes))
        return false;
    // A connected development host gets its copy of the file first.
    if (bytes.size() <= size_t(UINT32_MAX))
        TransferFileOverPlayerConnection(path, bytes.data(), unsigned(bytes.size()), nullptr, 0);
    // The transfer takes an unsigned length, so a larger file is only written locally; the result
    // tells of that local write alone.
    return WriteBytesToFile(bytes.data(), bytes.size(), path);
}
