#pragma once
// MurmurHash1 (Austin Appleby): 32-bit hash of a byte key.
#include <cstdint>

uint32_t MurmurHash1(const void* key, int length, uint32_t seed);
// Reads the key with aligned loads only; same results as MurmurHash1.
uint32_t MurmurHash1Aligned(const void* key, int length, uint32_t seed);
