#pragma once
// Byte permutes of 32-bit pixels with byte shuffles. An order packs four
// source byte indices: byte i of each output pixel is byte ((order >> 8i) &
// 3) of its input pixel, so a permute of words gives its own order when
// applied to 0x03020100.
#include <cstdint>

namespace prcore
{
    bool ProcessorHasSSSE3();

    // Whole rows, equal to the per-pixel rule. Long rows into word-aligned
    // memory are written past the cache, as the other widening rows are.
    void PermuteRow32SSSE3(const void* src, void* dest, uint32_t count, uint32_t order);
    void PermuteRow32AVX2(const void* src, void* dest, uint32_t count, uint32_t order);
}
