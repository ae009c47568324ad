#include "Runtime/kinetra/generic/Crc32.h"

#include <mutex>

namespace kinetra
{
namespace
{
std::uint32_t gKinetraCrcTable[256];
std::once_flag gKinetraCrcTableOnce;

void BuildKinetraCrcTable()
{
    for (std::uint32_t n = 0; n < 256; ++n)
    {
        std::uint32_t c = n;
        for (int bit = 0; bit < 8; ++bit)
            c = (c & 1u) ? (0xEDB88320u ^ (c >> 1)) : (c >> 1);
        gKinetraCrcTable[n] = c;
    }
}

// Built once before the first hash, read-only afterwards.
inline const std::uint32_t* KinetraCrcTable()
{
    std::call_once(gKinetraCrcTableOnce, BuildKinetraCrcTable);
    return gKinetraCrcTable;
}
} // namespace

std::uint32_t processCRC32(const void* data, std::size_t size)
{
    const std::uint32_t* table = KinetraCrcTable();
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i)
        crc = table[(crc ^ bytes[i]) & 0xFFu] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

std::uint32_t processCRC32(const char* text)
{
    const std::uint32_t* table = KinetraCrcTable();
    std::uint32_t crc = 0xFFFFFFFFu;
    if (text != nullptr)
        for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p != 0; ++p)
            crc = table[(crc ^ *p) & 0xFFu] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}
} // namespace kinetra
