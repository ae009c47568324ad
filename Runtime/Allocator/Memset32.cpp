/*
 * Splits the value into bytes once, then copies them with memcpy, which is what permits an
 * unaligned destination.
 */
#include "Runtime/Allocator/Memset32.h"
#include <cstddef>
#include <cstring>

void memset32(void* destination, unsigned value, unsigned long long byteCount)
{
    unsigned char* bytes = static_cast<unsigned char*>(destination);
    const unsigned char pattern[4] = {
        (unsigned char)value, (unsigned char)(value >> 8), (unsigned char)(value >> 16), (unsigned char)(value >> 24)};
    // Clearing the two low bits rounds down to whole words: 11 becomes 8, leaving 3 bytes.
    const unsigned long long wordBytes = byteCount & ~3ull;
    for (unsigned long long i = 0; i < wordBytes; i += 4)
        memcpy(bytes + i, pattern, 4);
    memcpy(bytes + wordBytes, pattern, size_t(byteCount - wordBytes));
}
