// The filtered resample blit through stb_image_resize, compiled here with our
// allocation hooks so its scratch memory is the engine's temporary memory.
#include "Runtime/Graphics/Image.h"
#include "Runtime/Allocator/MemoryMacros.h"

#define STB_IMAGE_RESIZE_STATIC
#define STB_IMAGE_RESIZE_IMPLEMENTATION
// stb_image_resize falls back to malloc and free unless both hooks are defined before its header
// is included, so these two lines have to stay above the include and be changed as a pair.
#define STBIR_MALLOC(size, context) StbAlloc(size, context)
#define STBIR_FREE(pointer, context) StbFree(pointer, context)
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#pragma GCC diagnostic ignored "-Wsign-compare"
#endif
#include <stb/stb_image_resize.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

// The unnamed parameter is stb's allocation context. Resize passes nullptr for it, so the hook has
// no state to read.
void* StbAlloc(size_t size, void*)
{
    return NORVO_MALLOC_ALIGNED(kMemTempAlloc, size, 16);
}

void StbFree(void* pointer, void*)
{
    // The label has to match the one StbAlloc allocates with. A null pointer returns without
    // reaching the allocator.
    if (pointer != nullptr)
        NORVO_FREE(kMemTempAlloc, pointer);
}

namespace
{
    // How stb should read one pixel. alphaChannel is an index in memory order, so it is 0 for
    // ARGB32 and 3 for RGBA32.
    struct ResampleLayout
    {
        stbir_datatype type;
        int channels;
        int alphaChannel;
    };

    ResampleLayout LayoutOf(TextureFormat format)
    {
        switch (format)
        {
            // The one channel is declared as alpha, which keeps stb from applying the sRGB curve
            // to it.
            case kTexFormatAlpha8: return {STBIR_TYPE_UINT8, 1, 0};
            case kTexFormatRGB24:
            case kTexFormatBGR24: return {STBIR_TYPE_UINT8, 3, STBIR_ALPHA_CHANNEL_NONE};
            case kTexFormatRGBA32:
            case kTexFormatBGRA32: return {STBIR_TYPE_UINT8, 4, 3};
            case kTexFormatARGB32: return {STBIR_TYPE_UINT8, 4, 0};
            case kTexFormatRGBFloat: return {STBIR_TYPE_FLOAT, 3, STBIR_ALPHA_CHANNEL_NONE};
            case kTexFormatARGBFloat: return {STBIR_TYPE_FLOAT, 4, 0};
            // ResampleImage passes formats picked by ChooseResampleFormat, and of those RGBAFloat
            // is the one without a case above.
            default: return {STBIR_TYPE_FLOAT, 4, 3};
        }
    }

    // Both images must already have the same format, because the layout is taken from the source
    // alone and applied to both.
    void Resize(const ImageReference& source, ImageReference& destination, ImageReference::ColorSpace space)
    {
        const ResampleLayout layout = LayoutOf(source.GetFormat());
        // Mitchell where an axis shrinks, the cubic B-spline where it grows or keeps its size.
        const stbir_filter horizontal = destination.GetWidth() < source.GetWidth() ? STBIR_FILTER_MITCHELL : STBIR_FILTER_CUBICBSPLINE;
        const stbir_filter vertical = destination.GetHeight() < source.GetHeight() ? STBIR_FILTER_MITCHELL : STBIR_FILTER_CUBICBSPLINE;
        // With flags at 0, stb weights colours by alpha while filtering, so transparent pixels do
        // not bleed into opaque ones. In sRGB it filters linear values and encodes them again.
        stbir_resize(source.GetImageData(), source.GetWidth(), source.GetHeight(), source.GetRowBytes(), destination.GetImageData(),
                     destination.GetWidth(), destination.GetHeight(), destination.GetRowBytes(), layout.type, layout.channels,
                     layout.alphaChannel, 0, STBIR_EDGE_CLAMP, STBIR_EDGE_CLAMP, horizontal, vertical,
                     space != ImageReference::kColorSpaceLinear ? STBIR_COLORSPACE_SRGB : STBIR_COLORSPACE_LINEAR, nullptr);
    }
}

namespace image_detail
{
    // The order of the tests is the rule: the first format found on either side wins, whichever
    // side it is. RGBA32 with RGB24 gives RGB24, and RGBA32 with RGBAFloat filters in 8 bits.
    TextureFormat ChooseResampleFormat(TextureFormat source, TextureFormat destination)
    {
        auto either = [&](TextureFormat format) { return source == format || destination == format; };
        if (either(kTexFormatAlpha8))
            return kTexFormatAlpha8;
        if (either(kTexFormatRGB24))
            return kTexFormatRGB24;
        if (either(kTexFormatBGR24))
            return kTexFormatBGR24;
        if (either(kTexFormatRGBA32))
            return kTexFormatRGBA32;
        if (either(kTexFormatBGRA32))
            return kTexFormatBGRA32;
        if (either(kTexFormatARGB32))
            return kTexFormatARGB32;
        if (either(kTexFormatRGBFloat))
            return kTexFormatRGBFloat;
        if (either(kTexFormatARGBFloat))
            return kTexFormatARGBFloat;
        if (either(kTexFormatRGBAFloat))
            return kTexFormatRGBAFloat;
        // The packed 16-bit formats have no stb data type, so they are filtered as 8-bit channels.
        // RGB565 with ARGB4444 gives ARGB32, since this test comes first.
        if (either(kTexFormatARGB4444))
            return kTexFormatARGB32;
        if (either(kTexFormatRGBA4444))
            return kTexFormatRGBA32;
        if (either(kTexFormatRGB565))
            return kTexFormatRGB24;
        // 0 means no common format was found, and ResampleImage then leaves the destination as it
        // was.
        return 0;
    }

    void ResampleImage(const ImageReference& source, ImageReference& destination, ImageReference::ColorSpace space)
    {
        const TextureFormat via = ChooseResampleFormat(source.GetFormat(), destination.GetFormat());
        if (via == 0)
            return;
        const bool sourceReady = source.GetFormat() == via;
        const bool destinationReady = destination.GetFormat() == via;
        if (sourceReady && destinationReady)
        {
            Resize(source, destination, space);
            return;
        }
        // The source can be filtered directly, so the conversion comes last. The temporary has the
        // destination's size, which makes the final blit a pure format change.
        if (sourceReady)
        {
            Image resized(destination.GetWidth(), destination.GetHeight(), via);
            if (resized.IsEmpty())
                return;
            Resize(source, resized, space);
            destination.BlitImage(resized, ImageReference::kBlitCopy);
            return;
        }
        // The source has to be converted at its own size before filtering, because Resize cannot
        // change formats.
        Image converted(source.GetWidth(), source.GetHeight(), via);
        if (converted.IsEmpty())
            return;
        converted.BlitImage(source, ImageReference::kBlitCopy);
        if (destinationReady)
        {
            Resize(converted, destination, space);
            return;
        }
        // Neither side has the filter format, as with RGB565 to RGB565 through RGB24, so there is
        // one conversion before the resize and one after it.
        Image resized(destination.GetWidth(), destination.GetHeight(), via);
        if (resized.IsEmpty())
            return;
        Resize(converted, resized, space);
        destination.BlitImage(resized, ImageReference::kBlitCopy);
    }
}
