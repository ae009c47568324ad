#pragma once
// Zero bytes for clearing glyph atlases: one mapping that the system fills
// with zeros and nothing writes. A clear uploads from it without filling a
// buffer first, and reading it leaves only the system's zero page resident.
#include <cstddef>
#include <cstdint>

namespace TextRenderingPrivate
{
    // At least size zero bytes, good until the next call or the release;
    // null when the system gives no mapping. Main thread only, as the
    // device uploads that read it.
    const std::uint8_t* GetAtlasZeros(size_t size);
    void ReleaseAtlasZeros();
}
