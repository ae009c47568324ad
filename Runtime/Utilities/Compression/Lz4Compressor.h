/*
 * One-shot LZ4 encoding, where the caller asks for the worst-case size first and then compresses
 * into a buffer it owns.
 */
#pragma once
#include "Runtime/Utilities/Compression/Compression.h"

// LZ4 fast block encoder. The level is ignored; streams are not supported.
class Lz4Compressor : public Compressor
{
public:
    CompressionType GetType() const override { return kCompressionLz4; }
    // 0 when size is over LZ4_MAX_INPUT_SIZE.
    size_t CalculateCompressedBufferSize(size_t size) const override;
    // Returns false with *dstSize unchanged if the result does not fit.
    bool CompressMemory(const void* src, size_t srcSize, void* dst, size_t* dstSize, CompressionLevel level) const override;
    bool CompressStreamInit(void** state, CompressionLevel level) const override;
    void CompressStreamDeinit(void* state) const override;
    bool CompressStream(void* state, const void* src, size_t* srcSize, void* dst, size_t* dstSize, bool finish) const override;
};
