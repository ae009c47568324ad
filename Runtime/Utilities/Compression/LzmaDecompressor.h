#pragma once
#include "Runtime/Utilities/Compression/Compression.h"

// LZMA decoder (type 1) over the LZMA SDK. Compressed data is the 5 property
// bytes (lc/lp/pb, then the dictionary size, little-endian) followed directly
// by the raw LZMA stream; there is no uncompressed-size field.
class LzmaDecompressor : public Decompressor
{
public:
    CompressionType GetType() const override { return kCompressionLzma; }
    // *srcSize becomes the input consumed, property bytes included.
    bool DecompressMemory(const void* src, size_t* srcSize, void* dst, size_t* dstSize) const override;
    bool DecompressStreamInit(void** state) const override;
    void DecompressStreamDeinit(void* state) const override;
    // The first call takes the 5 property bytes (and counts them as consumed).
    bool DecompressStream(void* state, const void* src, size_t* srcSize, void* dst, size_t* dstSize, bool finish) const override;
    // Caps the dictionary at the stream's decoded size: no match can reach
    // further back than the stream is long, so a larger dictionary is waste
    // (or a corrupt header asking for gigabytes).
    void SetStreamDecodedSize(void* state, uint64_t totalSize) const override;

    static const size_t kPropertiesSize = 5;
    // Each decoded bit costs at least 0.022 input bits (probabilities top out
    // at 2017/2048), and the cheapest symbol, a repeated match of 273 bytes,
    // takes 14 of them: about 7100 output bytes per input byte at the very most.
    static const uint64_t kMaxExpansion = 8192;
};
