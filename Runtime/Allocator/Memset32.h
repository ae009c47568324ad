#pragma once
// Fills byteCount bytes with a repeating 32-bit pattern: whole words get the
// value, the 0-3 bytes left get its first bytes in little-endian order. The
// destination need not be aligned.
void memset32(void* destination, unsigned value, unsigned long long byteCount);
