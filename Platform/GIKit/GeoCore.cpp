/*
 * Implements the kit's aligned allocation, the look-ahead that checks lengths against a stream,
 * and a strict UTF-8 decoder that replaces bad bytes and carries on.
 */
#include "Platform/GIKit/GeoCore.h"

#include <cstdlib>

namespace Geo
{
    void* AlignedMalloc(size_t size, size_t alignment)
    {
        if (size == 0 || size > kMaxAllocation)
            return nullptr;
        // Structures hold pointers, so never less than their alignment.
        if (alignment < alignof(std::max_align_t))
            alignment = alignof(std::max_align_t);
        // aligned_alloc wants a multiple of the alignment: at 16, a size of 3 becomes 16 and 17
        // becomes 32.
        const size_t rounded = (size + alignment - 1) / alignment * alignment;
        return std::aligned_alloc(alignment, rounded);
    }

    void AlignedFree(void* memory)
    {
        std::free(memory);
    }

    bool StreamHoldsBytes(IGeoStream& stream, uint64_t byteCount)
    {
        // Must come first: with a count of 0 the seek below would aim one byte before the
        // position.
        if (byteCount == 0)
            return true;
        if (byteCount > kMaxAllocation)
            return false;
        const uint64_t start = stream.GetPosition();
        stream.SetPosition(start + byteCount - 1);
        uint8_t last;
        const bool holds = stream.Read(&last, 1, 1) == 1;
        stream.SetPosition(start);
        return holds;
    }

    GeoString<wchar_t> FromUtf8(const char* text, size_t length)
    {
        std::wstring out;
        const unsigned char* bytes = reinterpret_cast<const unsigned char*>(text);
        size_t i = 0;
        while (i < length)
        {
            const unsigned char lead = bytes[i];
            int extra = lead < 0x80 ? 0 : (lead >> 5) == 0x6 ? 1 : (lead >> 4) == 0xE ? 2 : (lead >> 3) == 0x1E ? 3 : -1;
            // A stray continuation byte or a sequence cut off by the end costs one byte only, so
            // decoding resumes at the very next one.
            if (extra < 0 || i + size_t(extra) >= length)
            {
                out.push_back(wchar_t(0xFFFD));
                ++i;
                continue;
            }
            // The mask keeps the lead byte's payload: 0x1F, 0x0F or 0x07 for 1, 2 or 3 extra
            // bytes. C3 A9 gives 3, then (3 << 6) | 0x29 = 0xE9.
            uint32_t code = extra == 0 ? lead : lead & (0x3F >> extra);
            bool valid = true;
            for (int k = 1; k <= extra; ++k)
            {
                const unsigned char next = bytes[i + size_t(k)];
                if ((next & 0xC0) != 0x80)
                {
                    valid = false;
                    break;
                }
                code = (code << 6) | (next & 0x3F);
            }
            static const uint32_t kSmallest[4] = {0, 0x80, 0x800, 0x10000};
            // Refuses overlong forms, surrogates and values beyond Unicode: C0 80 decodes to 0,
            // below the 0x80 a two-byte form must reach.
            if (!valid || code < kSmallest[extra] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            {
                out.push_back(wchar_t(0xFFFD));
                ++i;
                continue;
            }
            out.push_back(wchar_t(code));
            i += size_t(extra) + 1;
        }
        return GeoString<wchar_t>(std::move(out));
    }
}
