// One archive block through its decoder, whole and as a stream in small
// pieces, with the decoded size the blocks info would give it.
//   byte 0: bit 0 clear LZ4, set LZMA
//   bytes 1-3: decoded size (little-endian), at most 16 MiB
//   the rest: the block's stored bytes
#include "Fuzz/FuzzTarget.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Utilities/Compression/Compression.h"
#include <vector>

namespace
{
    void DecodeInPieces(const Decompressor& decoder, const std::uint8_t* src, size_t srcSize, std::vector<std::uint8_t>& out)
    {
        void* state = nullptr;
        if (!decoder.DecompressStreamInit(&state))
            return;
        decoder.SetStreamDecodedSize(state, out.size());
        size_t inAt = 0, outAt = 0;
        const size_t kPiece = 4096;
        while (outAt < out.size())
        {
            size_t inCount = srcSize - inAt < kPiece ? srcSize - inAt : kPiece;
            size_t outCount = out.size() - outAt < kPiece ? out.size() - outAt : kPiece;
            const bool finish = inAt + inCount == srcSize;
            if (!decoder.DecompressStream(state, src + inAt, &inCount, out.data() + outAt, &outCount, finish))
                break;
            if (inCount == 0 && outCount == 0)
                break;
            inAt += inCount;
            outAt += outCount;
        }
        decoder.DecompressStreamDeinit(state);
    }
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    fuzz::StartRuntime();
    if (size < 4)
        return 0;
    const CompressionType type = (data[0] & 1) ? kCompressionLzma : kCompressionLz4;
    const size_t decodedSize = size_t(data[1]) | size_t(data[2]) << 8 | size_t(data[3]) << 16;
    const std::uint8_t* src = data + 4;
    const size_t srcSize = size - 4;
    // The archive reader refuses a block claiming more than its codec can give.
    if (decodedSize > GetMaxDecompressedSize(type, srcSize))
        return 0;
    Decompressor* decoder = CreateDecompressor(type, kMemTempAlloc);
    if (decoder == nullptr)
        return 0;
    std::vector<std::uint8_t> out(decodedSize);
    size_t consumed = srcSize;
    size_t produced = out.size();
    decoder->DecompressMemory(src, &consumed, out.data(), &produced);
    DecodeInPieces(*decoder, src, srcSize, out);
    NORVO_DELETE(decoder, kMemTempAlloc);
    return 0;
}
