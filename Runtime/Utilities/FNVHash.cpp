#include "Runtime/Utilities/FNVHash.h"

uint32_t FNVHash(const char* text)
{
    const uint32_t kOffsetBasis = 2166136261u;
    const uint32_t kPrime = 16777619u;

    uint32_t h = kOffsetBasis;
    if (text != nullptr)
        for (const char* c = text; *c != '\0'; ++c)
        {
            h ^= uint32_t(int32_t(int8_t(*c)));
            h *= kPrime;
        }
    h += h << 13;
    h ^= h >> 7;
    h += h << 3;
    h ^= h >> 17;
    h += h << 5;
    return h;
}
