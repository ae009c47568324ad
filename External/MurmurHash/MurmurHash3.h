#pragma once
// MurmurHash3 (Austin Appleby). The result goes to out: 4 bytes for the
// 32-bit form, 16 bytes for the 128-bit forms (native 32- or 64-bit words).
#include <cstdint>

void MurmurHash3_x86_32(const void* key, int length, uint32_t seed, void* out);
// Four 32-bit lanes.
void MurmurHash3_x86_128(const void* key, int length, uint32_t seed, void* out);
// Two 64-bit lanes; results differ from the x86 form.
void MurmurHash3_x64_128(const void* key, int length, uint32_t seed, void* out);
