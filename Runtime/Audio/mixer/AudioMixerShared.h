#pragma once
// Words the main thread and the kit's mixer thread share without locks:
// single aligned loads and stores, so neither side sees half a value.
#include <cstdint>

namespace audio
{
namespace mixer
{
inline float LoadShared(const float& word)
{
    float value;
    __atomic_load(&word, &value, __ATOMIC_RELAXED);
    return value;
}

inline std::int32_t LoadShared(const std::int32_t& word)
{
    return __atomic_load_n(&word, __ATOMIC_RELAXED);
}

inline void StoreShared(float& word, float value)
{
    __atomic_store(&word, &value, __ATOMIC_RELAXED);
}

inline void StoreShared(std::int32_t& word, std::int32_t value)
{
    __atomic_store_n(&word, value, __ATOMIC_RELAXED);
}
}
}
