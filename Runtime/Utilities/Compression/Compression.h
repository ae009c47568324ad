#pragma once
// Block codecs of archives, selected by a compression type number. The codec
// objects hold no state of their own: stream state lives in the opaque state
// pointers, so one object serves any number of blocks and threads.
#include "Runtime/Allocator/MemoryLabels.h"
#include <cstddef>
#include <cstdint>

// Stored in the low 6 bits of archive and block flags. The fixed underlying
// type makes every stored value (0-63) a valid one, which then has no codec.
enum CompressionType : int
{
    kCompressionNone = 0,
    kCompressionLzma = 1,
    kCompressionLz4 = 2,
    kCompressionLz4HC = 3,   // LZ4 data from the high-compression encoder; same decoder
    kCompressionCount
};

// Effort level handed through to compressors; 5 is the archive writer's default.
typedef int CompressionLevel;

class Compressor
{
public:
    virtual ~Compressor() {}
    virtual CompressionType GetType() const = 0;
    // Worst-case output size for size input bytes.
    virtual size_t CalculateCompressedBufferSize(size_t size) const = 0;
    // *dstSize is the room in dst on entry and the output length on success.
    virtual bool CompressMemory(const void* src, size_t srcSize, void* dst, size_t* dstSize, CompressionLevel level) const = 0;
    virtual bool CompressStreamInit(void** state, CompressionLevel level) const = 0;
    virtual void CompressStreamDeinit(void* state) const = 0;
    virtual bool CompressStream(void* state, const void* src, size_t* srcSize, void* dst, size_t* dstSize, bool finish) const = 0;
};

class Decompressor
{
public:
    virtual ~Decompressor() {}
    virtual CompressionType GetType() const = 0;
    // Decodes one complete buffer. *dstSize is the room on entry and the
    // decoded length on success; *srcSize may report the input consumed.
    virtual bool DecompressMemory(const void* src, size_t* srcSize, void* dst, size_t* dstSize) const = 0;
    // Creates *state when null, otherwise resets it for a new stream.
    virtual bool DecompressStreamInit(void** state) const = 0;
    // Frees a stream state; null is allowed.
    virtual void DecompressStreamDeinit(void* state) const = 0;
    // Decodes as much as fits; on return *srcSize holds the input consumed and
    // *dstSize the output produced. finish: the input given ends the stream.
    virtual bool DecompressStream(void* state, const void* src, size_t* srcSize, void* dst, size_t* dstSize, bool finish) const = 0;
    // Tells a freshly initialised stream state that the whole stream decodes
    // to at most totalSize bytes, so that it sizes its buffers to that rather
    // than to what the (untrusted) stream header asks for. Optional.
    virtual void SetStreamDecodedSize(void* state, uint64_t totalSize) const { (void)state; (void)totalSize; }
};

// Owned codec objects, allocated under label; null for types without one.
// Destroy them by running the destructor and freeing under the same label
// (NORVO_DELETE).
Compressor* CreateCompressor(CompressionType type, MemLabelId label);
Decompressor* CreateDecompressor(CompressionType type, MemLabelId label);

// The most bytes the codec of type can produce from compressedSize input
// bytes: anything claiming more is corrupt and can be refused before its
// output is allocated. Type 0 is stored as is; types without a codec give
// the largest value (nothing to check against).
uint64_t GetMaxDecompressedSize(CompressionType type, uint64_t compressedSize);
