#pragma once
// 32-bit string hash for short keys such as input axis names.
#include <cstdint>

// FNV-1a over the bytes of a zero-terminated text, then an avalanche mix.
// Each byte is sign-extended before the XOR, so bytes from 0x80 up also flip
// the upper 24 bits: results differ from plain FNV-1a for such text. A null
// text hashes like the empty one.
uint32_t FNVHash(const char* text);
