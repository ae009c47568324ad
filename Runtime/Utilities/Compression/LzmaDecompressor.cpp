/*
 * Decodes LZMA data that begins with its property bytes, in one call or as a stream. A stream runs
 * from DecompressStreamInit through an optional SetStreamDecodedSize to repeated DecompressStream
 * calls, and ends with DecompressStreamDeinit. Decoder buffers are allocated only when the first
 * DecompressStream call reads the properties, and the initialised flag records that for every
 * later step. The same allocator callbacks serve both ways of decoding.
 */
#include "Runtime/Utilities/Compression/LzmaDecompressor.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include <lzma/LzmaDec.h>
#include <algorithm>
#include <cstring>

namespace
{
    void* SzAlloc(void*, size_t size)
    {
        // Sizes come from stream headers: a failure must reach the decoder as
        // an error, not end the process.
        return NORVO_MALLOC_NULL(kMemFile, size);
    }

    void SzFree(void*, void* address)
    {
        // The library may pass null for a buffer it never allocated.
        if (address != nullptr)
            NORVO_FREE(kMemFile, address);
    }

    ISzAlloc s_SzAlloc = {SzAlloc, SzFree};

    const uint32_t kMinDictionarySize = 1u << 12;

    struct LzmaStreamState
    {
        CLzmaDec decoder;
        // True while decoder owns buffers that LzmaDec_Free must release.
        bool initialised;
        uint64_t decodedSizeLimit;   // 0: none given
    };

    // Built byte by byte, so neither alignment nor the machine's byte order matters: 00 00 01 00
    // gives 65536.
    uint32_t ReadLittleEndian32(const uint8_t* bytes)
    {
        return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
    }

    void WriteLittleEndian32(uint8_t* bytes, uint32_t value)
    {
        for (int i = 0; i < 4; ++i)
            bytes[i] = uint8_t(value >> (8 * i));
    }

    bool BeginStream(LzmaStreamState& stream, const uint8_t* properties)
    {
        // A copy, because the dictionary size may be changed and the input is const.
        uint8_t adjusted[LzmaDecompressor::kPropertiesSize];
        std::memcpy(adjusted, properties, sizeof(adjusted));
        if (stream.decodedSizeLimit != 0)
        {
            // No match can reach back further than the bytes decoded so far, so a dictionary as
            // large as the whole output is enough. A limit of 70000 cuts a header value of
            // 0xFFFFFFFF to 70000; a limit of 100 gives 4096. The cast below cannot lose bits,
            // since cap is then smaller than a 32-bit value.
            uint64_t cap = std::max<uint64_t>(stream.decodedSizeLimit, kMinDictionarySize);
            if (ReadLittleEndian32(adjusted + 1) > cap)
                WriteLittleEndian32(adjusted + 1, uint32_t(cap));
        }
        // On failure initialised stays false, so no later call tries to free the decoder.
        if (LzmaDec_Allocate(&stream.decoder, adjusted, sizeof(adjusted), &s_SzAlloc) != SZ_OK)
            return false;
        LzmaDec_Init(&stream.decoder);
        stream.initialised = true;
        return true;
    }
}

bool LzmaDecompressor::DecompressMemory(const void* src, size_t* srcSize, void* dst, size_t* dstSize) const
{
    // Without the property bytes there is nothing to decode (and the input
    // left after them would wrap).
    if (*srcSize < kPropertiesSize)
        return false;
    const Byte* properties = static_cast<const Byte*>(src);
    SizeT inputSize = *srcSize - kPropertiesSize;
    SizeT outputSize = *dstSize;
    ELzmaStatus status;
    // LZMA_FINISH_ANY accepts a full dst as success even if the stream goes on. Input that ends
    // before dst is full or an end mark is met is an error.
    SRes result = LzmaDecode(static_cast<Byte*>(dst), &outputSize, properties + kPropertiesSize, &inputSize,
                             properties, kPropertiesSize, LZMA_FINISH_ANY, &status, &s_SzAlloc);
    if (result != SZ_OK)
        return false;
    *srcSize = inputSize + kPropertiesSize;
    *dstSize = outputSize;
    return true;
}

bool LzmaDecompressor::DecompressStreamInit(void** state) const
{
    LzmaStreamState* stream = static_cast<LzmaStreamState*>(*state);
    if (stream == nullptr)
    {
        stream = static_cast<LzmaStreamState*>(NORVO_MALLOC_NULL(kMemFile, sizeof(LzmaStreamState)));
        if (stream == nullptr)
            return false;
        *state = stream;
    }
    else if (stream->initialised)
    {
        // Must come before the memset, which would wipe the buffer pointers and leak them.
        LzmaDec_Free(&stream->decoder, &s_SzAlloc);
    }
    std::memset(&stream->decoder, 0, sizeof(stream->decoder));
    LzmaDec_Construct(&stream->decoder);
    stream->initialised = false;
    stream->decodedSizeLimit = 0;
    return true;
}

void LzmaDecompressor::DecompressStreamDeinit(void* state) const
{
    LzmaStreamState* stream = static_cast<LzmaStreamState*>(state);
    if (stream == nullptr)
        return;
    // The buffers go first, as their pointers are inside the block freed next.
    if (stream->initialised)
        LzmaDec_Free(&stream->decoder, &s_SzAlloc);
    NORVO_FREE(kMemFile, stream);
}

void LzmaDecompressor::SetStreamDecodedSize(void* state, uint64_t totalSize) const
{
    LzmaStreamState* stream = static_cast<LzmaStreamState*>(state);
    // Once decoding has begun the dictionary is allocated, so a later limit is ignored. A
    // totalSize of 0 means no limit.
    if (stream != nullptr && !stream->initialised)
        stream->decodedSizeLimit = totalSize;
}

bool LzmaDecompressor::DecompressStream(void* state, const void* src, size_t* srcSize, void* dst, size_t* dstSize, bool finish) const
{
    LzmaStreamState* stream = static_cast<LzmaStreamState*>(state);
    if (stream == nullptr)
        return false;
    // The decoder steps its pointers even past nothing: an empty input or
    // output must still point somewhere.
    static const Byte kNothing = 0;
    static Byte sNowhere = 0;
    const Byte* input = src != nullptr ? static_cast<const Byte*>(src) : &kNothing;
    Byte* output = dst != nullptr ? static_cast<Byte*>(dst) : &sNowhere;
    if ((src == nullptr && *srcSize != 0) || (dst == nullptr && *dstSize != 0))
        return false;
    size_t consumed = 0;
    size_t produced = 0;
    if (!stream->initialised)
    {
        // Short properties are not kept for the next call: the first call has to hold them all.
        if (*srcSize < kPropertiesSize || !BeginStream(*stream, input))
            return false;
        consumed = kPropertiesSize;
    }
    // LZMA_FINISH_END makes the decoder check that the stream really ends where the output does.
    const ELzmaFinishMode finishMode = finish ? LZMA_FINISH_END : LZMA_FINISH_ANY;
    // With no output room the loop is skipped, and at most the properties are consumed.
    while (produced < *dstSize)
    {
        SizeT outputSize = *dstSize - produced;
        SizeT inputSize = *srcSize - consumed;
        ELzmaStatus status;
        if (LzmaDec_DecodeToBuf(&stream->decoder, output + produced, &outputSize, input + consumed, &inputSize, finishMode, &status) != SZ_OK)
            return false;
        consumed += inputSize;
        produced += outputSize;
        // Running out of input is not an error here; the caller learns from the two sizes how far
        // decoding got.
        if (status == LZMA_STATUS_FINISHED_WITH_MARK || status == LZMA_STATUS_NEEDS_MORE_INPUT)
            break;
        // Without progress another pass would repeat the same call for ever.
        if (inputSize == 0 && outputSize == 0)
            break;
    }
    *srcSize = consumed;
    *dstSize = produced;
    return true;
}
