// Decoding speed of the archive codecs against their libraries, on 64 MiB of
// text-like data cut the way archives cut it (131072-byte blocks):
//   lz4-decode:        our LZ4 decompressor vs LZ4_decompress_safe, same blocks
//   lzma-decode:       one LZMA stream read in 131072-byte windows, as streamed
//                      blocks are: ours vs liblzma, plus the SDK's one-call
//                      LzmaDecode over the whole stream
//   lzma-chunk-decode: 131072-byte LZMA chunks decoded whole: ours vs liblzma
// Rates are of decoded bytes. Prints:
//   bench <name>: <ours / peer> (±<spread>; ours <MB/s>, <peer> <MB/s>[, LzmaDecode <MB/s>])
#include "Benchmarks/BenchLine.h"
#include "Benchmarks/RoundComparison.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Utilities/Compression/Compression.h"
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/testing/TestArchiveBuilder.h"
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <lz4.h>
#include <lzma.h>
#include <lzma/LzmaDec.h>
#include <vector>

namespace
{
    typedef std::vector<uint8_t> Bytes;

    // 64 MiB is 67108864 bytes, exactly 512 blocks of 131072, so no block of the benchmark's data
    // comes out short.
    const size_t kDataSize = 64u << 20;
    const size_t kBlockSize = 131072;

    // One separately encoded piece of the data. The decoded size is kept beside the packed bytes
    // because the checks compare against it and the LZMA chunk decoders take it as their output
    // limit.
    struct Block
    {
        Bytes packed;
        size_t size;
    };

    std::vector<Block> EncodeBlocks(const Bytes& data, std::function<Bytes(const uint8_t*, size_t)> encode)
    {
        std::vector<Block> blocks;
        for (size_t offset = 0; offset < data.size(); offset += kBlockSize)
        {
            // The last block takes what is left: 300000 bytes would give 131072, 131072 and 37856.
            // Empty data gives no blocks, so encode never sees a size of zero.
            size_t size = std::min(kBlockSize, data.size() - offset);
            blocks.push_back({encode(data.data() + offset, size), size});
        }
        return blocks;
    }

    // liblzma's raw LZMA1 decoder set up from the block form's 5 property bytes.
    bool InitLiblzma(lzma_stream& stream, const uint8_t* properties, lzma_options_lzma*& options)
    {
        // liblzma walks the array until an entry with LZMA_VLI_UNKNOWN, so the second entry has to
        // stay as the end of the chain. The null allocator passed below makes liblzma allocate the
        // options with malloc, which is why plain free releases them.
        lzma_filter filters[2] = {{LZMA_FILTER_LZMA1, nullptr}, {LZMA_VLI_UNKNOWN, nullptr}};
        if (lzma_properties_decode(&filters[0], nullptr, properties, 5) != LZMA_OK)
            return false;
        // The previous call's options go only once new ones have been decoded; on the first call
        // the pointer is null and free does nothing. The caller owns the last set and frees it
        // after its final pass.
        free(options);
        options = static_cast<lzma_options_lzma*>(filters[0].options);
        // The same stream may be handed in again without lzma_end: liblzma sets the existing
        // decoder up anew. It must have started as LZMA_STREAM_INIT.
        return lzma_raw_decoder(&stream, filters) == LZMA_OK;
    }

    bool BenchLz4(const Bytes& data)
    {
        // Encoding happens here, ahead of the timed passes, so only decoding is measured.
        std::vector<Block> blocks = EncodeBlocks(data, [](const uint8_t* p, size_t n) { return TestArchive::EncodeLz4(p, n); });
        Decompressor* ours = CreateDecompressor(kCompressionLz4, kMemResource);
        Bytes out(kBlockSize);
        size_t checked = 0;
        for (const Block& block : blocks)
        {
            // The size goes in as the room in the output buffer and comes back as the bytes
            // written, so it is set afresh for each block and then compared with the block's own
            // size.
            size_t in = block.packed.size(), produced = out.size();
            if (!ours->DecompressMemory(block.packed.data(), &in, out.data(), &produced) || produced != block.size ||
                std::memcmp(out.data(), data.data() + checked, produced) != 0)
            {
                PrintBenchFailure("lz4-decode", "block at %zu", checked);
                return false;
            }
            checked += produced;
        }
        // The timed pass repeats the decoding without the comparison, since memcmp over 64 MiB
        // would otherwise count towards the rate.
        BenchRatePass oursPass{[&] {
            for (const Block& block : blocks)
            {
                size_t in = block.packed.size(), produced = out.size();
                if (!ours->DecompressMemory(block.packed.data(), &in, out.data(), &produced))
                    return false;
            }
            return true;
        }};
        BenchRatePass lz4Pass{[&] {
            // LZ4 returns the decoded byte count, or a negative value on malformed input. No block
            // is empty, so zero counts as a failure too.
            for (const Block& block : blocks)
                if (LZ4_decompress_safe(reinterpret_cast<const char*>(block.packed.data()), reinterpret_cast<char*>(out.data()),
                                        int(block.packed.size()), int(out.size())) <= 0)
                    return false;
            return true;
        }};
        bool ok = MeasureRateRounds(kMinBenchRounds, double(data.size()), {&oursPass, &lz4Pass});
        NORVO_DELETE(ours, kMemResource);
        if (!ok)
            return false;
        PrintBenchRounds("lz4-decode", BenchSense::kHigherIsBetter, "MB/s", PairRounds(oursPass.rounds, lz4Pass.rounds), "lz4");
        return true;
    }

    bool BenchLzmaStream(const Bytes& data)
    {
        Bytes packed = TestArchive::EncodeLzma(data.data(), data.size(), 8u << 20, 1);
        Decompressor* ours = CreateDecompressor(kCompressionLzma, kMemResource);
        Bytes window(kBlockSize);
        // LzmaDecode writes the whole result in one call and uses the destination as its
        // dictionary, so it needs the full 64 MiB here, while the two streaming decoders share the
        // small window.
        Bytes whole(data.size());

        // The reader's streamed-block loop: input pieces and output windows of 128 KiB.
        auto oursStream = [&](bool verify) {
            // Each pass makes and releases its own stream state, so setup is part of the measured
            // time. A failure only clears ok and falls out of the loops, so the release below is
            // still reached.
            void* state = nullptr;
            bool ok = ours->DecompressStreamInit(&state);
            ours->SetStreamDecodedSize(state, data.size());
            size_t consumed = 0, produced = 0;
            while (ok && produced < data.size())
            {
                size_t room = std::min(kBlockSize, data.size() - produced), filled = 0;
                // Input and output advance independently: one call may use up its input before the
                // window is full, or fill the window with input left over. The loop therefore goes
                // on from both counts until room bytes are there.
                while (ok && filled < room)
                {
                    size_t in = std::min(kBlockSize, packed.size() - consumed), out = room - filled;
                    // The last argument is true only for the final window: at produced = 66977792,
                    // adding 131072 gives 67108864. A call that neither reads nor writes anything
                    // counts as a failure, as the loop would otherwise never end.
                    ok = ours->DecompressStream(state, packed.data() + consumed, &in, window.data() + filled, &out,
                                                produced + room == data.size()) && (in > 0 || out > 0);
                    consumed += in;
                    filled += out;
                }
                ok = ok && (!verify || std::memcmp(window.data(), data.data() + produced, room) == 0);
                produced += room;
            }
            ours->DecompressStreamDeinit(state);
            return ok;
        };
        lzma_stream stream = LZMA_STREAM_INIT;
        lzma_options_lzma* options = nullptr;
        auto liblzmaStream = [&](bool verify) {
            if (!InitLiblzma(stream, packed.data(), options))
                return false;
            // The 5 property bytes at the front were already used by InitLiblzma; the raw decoder
            // must start at the compressed data behind them.
            size_t consumed = 5, produced = 0;
            while (produced < data.size())
            {
                size_t room = std::min(kBlockSize, data.size() - produced);
                stream.next_out = window.data();
                stream.avail_out = room;
                while (stream.avail_out > 0)
                {
                    // New input is handed over only when the old piece is used up, because one
                    // packed piece can fill several windows and its rest must carry over to the
                    // next.
                    if (stream.avail_in == 0)
                    {
                        size_t piece = std::min(kBlockSize, packed.size() - consumed);
                        stream.next_in = packed.data() + consumed;
                        stream.avail_in = piece;
                        consumed += piece;
                    }
                    lzma_ret result = lzma_code(&stream, LZMA_RUN);
                    // The end of the stream is accepted only with a full window. If the input runs
                    // out early, repeated calls without progress make liblzma return
                    // LZMA_BUF_ERROR, which ends the pass here instead of looping.
                    if (result != LZMA_OK && !(result == LZMA_STREAM_END && stream.avail_out == 0))
                        return false;
                }
                if (verify && std::memcmp(window.data(), data.data() + produced, room) != 0)
                    return false;
                produced += room;
            }
            return true;
        };
        auto sdkOneCall = [&] {
            SizeT out = whole.size(), in = packed.size() - LZMA_PROPS_SIZE;
            ELzmaStatus status;
            ISzAlloc alloc = {[](void*, size_t size) { return malloc(size); }, [](void*, void* address) { free(address); }};
            // LZMA_FINISH_ANY lets the decoder stop at the output limit without asking for an end
            // mark, so the produced size is checked separately.
            return LzmaDecode(whole.data(), &out, packed.data() + LZMA_PROPS_SIZE, &in, packed.data(), LZMA_PROPS_SIZE,
                              LZMA_FINISH_ANY, &status, &alloc) == SZ_OK && out == whole.size();
        };

        // The order matters: whole is filled by sdkOneCall, which checks only the size, so its
        // bytes are compared after it. This comparison stays outside the lambda to keep it out of
        // the timing.
        bool ok = oursStream(true) && liblzmaStream(true) && sdkOneCall() && whole == data;
        if (!ok)
            PrintBenchFailure("lzma-decode", "a decoder disagrees with the data");
        BenchRatePass oursPass{[&] { return oursStream(false); }};
        BenchRatePass liblzmaPass{[&] { return liblzmaStream(false); }};
        BenchRatePass sdkPass{sdkOneCall};
        ok = ok && MeasureRateRounds(kMinBenchRounds, double(data.size()), {&oursPass, &liblzmaPass, &sdkPass});
        // Reached after success and failure alike. lzma_end releases the decoder's memory but not
        // the options, which are a separate allocation.
        lzma_end(&stream);
        free(options);
        NORVO_DELETE(ours, kMemResource);
        if (ok)
        {
            // One set of our rounds is paired with each of the two peers, giving two result lines
            // from the same measurement.
            PrintBenchRounds("lzma-decode", BenchSense::kHigherIsBetter, "MB/s", PairRounds(oursPass.rounds, liblzmaPass.rounds), "liblzma");
            PrintBenchRounds("lzma-decode-sdk", BenchSense::kHigherIsBetter, "MB/s", PairRounds(oursPass.rounds, sdkPass.rounds), "LzmaDecode");
        }
        return ok;
    }

    bool BenchLzmaChunks(const Bytes& data)
    {
        std::vector<Block> blocks = EncodeBlocks(data, [](const uint8_t* p, size_t n) { return TestArchive::EncodeLzma(p, n, uint32_t(kBlockSize), 1); });
        Decompressor* ours = CreateDecompressor(kCompressionLzma, kMemResource);
        Bytes out(kBlockSize);
        lzma_stream stream = LZMA_STREAM_INIT;
        lzma_options_lzma* options = nullptr;

        auto oursChunks = [&](bool verify) {
            size_t offset = 0;
            for (const Block& block : blocks)
            {
                // Unlike the LZ4 pass, the limit given is the block's exact decoded size rather
                // than the whole buffer.
                size_t in = block.packed.size(), produced = block.size;
                if (!ours->DecompressMemory(block.packed.data(), &in, out.data(), &produced) || produced != block.size)
                    return false;
                if (verify && std::memcmp(out.data(), data.data() + offset, produced) != 0)
                    return false;
                offset += produced;
            }
            return true;
        };
        auto liblzmaChunks = [&](bool verify) {
            size_t offset = 0;
            for (const Block& block : blocks)
            {
                // Every chunk is a stream of its own with its own property bytes, so the decoder
                // is set up again per chunk and that cost belongs to the figure.
                if (!InitLiblzma(stream, block.packed.data(), options))
                    return false;
                stream.next_in = block.packed.data() + 5;
                stream.avail_in = block.packed.size() - 5;
                stream.next_out = out.data();
                stream.avail_out = block.size;
                lzma_ret result = LZMA_OK;
                // The loop stops at a full output or at any result other than LZMA_OK. Whether the
                // chunk passed is then judged by the output alone, so a stream end that arrives
                // with the last byte is fine.
                while (stream.avail_out > 0 && result == LZMA_OK)
                    result = lzma_code(&stream, LZMA_RUN);
                if (stream.avail_out != 0)
                    return false;
                if (verify && std::memcmp(out.data(), data.data() + offset, block.size) != 0)
                    return false;
                offset += block.size;
            }
            return true;
        };

        bool ok = oursChunks(true) && liblzmaChunks(true);
        if (!ok)
            PrintBenchFailure("lzma-chunk-decode", "a decoder disagrees with the data");
        BenchRatePass oursPass{[&] { return oursChunks(false); }};
        BenchRatePass liblzmaPass{[&] { return liblzmaChunks(false); }};
        // A failed check skips the timing, and no rate is printed for decoders that gave wrong
        // data.
        ok = ok && MeasureRateRounds(kMinBenchRounds, double(data.size()), {&oursPass, &liblzmaPass});
        lzma_end(&stream);
        free(options);
        NORVO_DELETE(ours, kMemResource);
        if (ok)
            PrintBenchRounds("lzma-chunk-decode", BenchSense::kHigherIsBetter, "MB/s", PairRounds(oursPass.rounds, liblzmaPass.rounds), "liblzma");
        return ok;
    }
}

int main()
{
    Bytes data = TestArchive::PatternBytes(kDataSize, 2024);
    bool ok = BenchLz4(data);
    // The call stands left of && so that it runs even after an earlier failure. If only LZ4 fails,
    // both LZMA benchmarks still report and the exit code is 1.
    ok = BenchLzmaStream(data) && ok;
    ok = BenchLzmaChunks(data) && ok;
    return ok ? 0 : 1;
}
