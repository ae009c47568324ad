// Reading an archive held in memory through a fresh archive reader, 64 MiB
// of text-like data in 131072-byte reads, against the bare decoders on the
// same stored bytes:
//   archive-read-lz4:  131072-byte LZ4 chunks; the peer is LZ4_decompress_safe
//                      of each chunk straight into the destination
//   archive-read-lzma: one LZMA stream block; the peer is liblzma's raw
//                      decoder fed and drained in 131072-byte pieces, and the
//                      LZMA SDK's one-call LzmaDecode is shown too
// Rates are of decoded bytes. Prints:
//   bench <name>: <ours / peer> (±<spread>; ours <MB/s>, <peer> <MB/s>[, LzmaDecode <MB/s>])
#include "Benchmarks/BenchLine.h"
#include "Benchmarks/RoundComparison.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/ArchiveStorageReader.h"
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/testing/TestArchiveBuilder.h"
#include "Runtime/VirtualFileSystem/MemoryFileSystem/MemoryFile.h"
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <lz4.h>
#include <lzma.h>
#include <lzma/LzmaDec.h>
#include <vector>

namespace
{
    typedef std::vector<uint8_t> Bytes;

    const size_t kDataSize = 64u << 20;
    // Also the LZ4 chunk size, so a read at a multiple of it covers one whole chunk. The 64 MiB
    // make exactly 512 such reads.
    const size_t kReadSize = 131072;

    // A fresh reader over the archive bytes reads the whole stream.
    bool ReadThroughArchiveReader(Bytes& archive, Bytes& out)
    {
        ArchiveStorageReader* reader = NORVO_NEW(ArchiveStorageReader, kMemFile)();
        FileSystemEntry entry = MemoryFile::CreateFileSystemEntry(kMemFile, kReadPermission, archive.data(), archive.size(), false);
        // A failed Initialize skips the read loop but still reaches Release, so the reader is
        // given back on every path.
        bool ok = reader->Initialize(entry) == ArchiveStorageHeader::kReadOk;
        for (uint64_t offset = 0; ok && offset < out.size(); offset += kReadSize)
        {
            uint64_t count = 0;
            // A read that succeeds but delivers too few bytes fails the pass too. The min allows a
            // shorter last read when the output is not a multiple of kReadSize; for 64 MiB each
            // read must deliver 131072 bytes.
            ok = reader->Read(offset, kReadSize, out.data() + offset, &count) && count == std::min<uint64_t>(kReadSize, out.size() - offset);
        }
        reader->Release();
        return ok;
    }

    // The archive is built and the reader's output compared with the data once, before the clock
    // matters. The timed passes check only results and byte counts, so the comparison costs
    // neither side anything.
    bool BenchLz4(const Bytes& data)
    {
        TestArchive::Builder builder;
        builder.AddFile("data", data);
        builder.PlanChunks(TestArchive::kLz4, uint32_t(kReadSize));
        TestArchive::Layout layout;
        // The layout records where each stored block lies and its two sizes, which lets the peer
        // decode the archive's own bytes without going through the reader.
        Bytes archive = builder.BuildCurrent({}, &layout);
        Bytes out(kDataSize);

        if (!ReadThroughArchiveReader(archive, out) || out != data)
        {
            PrintBenchFailure("archive-read-lz4", "the reader disagrees with the data");
            return false;
        }
        BenchRatePass ours{[&] { return ReadThroughArchiveReader(archive, out); }};
        BenchRatePass lz4{[&] {
            uint64_t position = 0;
            for (size_t i = 0; i < layout.blocks.size(); ++i)
            {
                const TestArchive::Block& block = layout.blocks[i];
                // LZ4_decompress_safe returns the bytes it decoded, or a negative number for
                // malformed input, so this one comparison catches both a failure and a short
                // chunk.
                if (LZ4_decompress_safe(reinterpret_cast<const char*>(archive.data() + layout.blockOffsets[i]),
                                        reinterpret_cast<char*>(out.data() + position), int(block.compressedSize),
                                        int(block.uncompressedSize)) != int(block.uncompressedSize))
                    return false;
                // Running sum of the decoded sizes, which places each chunk: with 131072-byte
                // chunks the third starts at 262144.
                position += block.uncompressedSize;
            }
            return true;
        }};
        if (!MeasureRateRounds(9, kDataSize, {&ours, &lz4}))
            return false;
        PrintBenchRounds("archive-read-lz4", BenchSense::kHigherIsBetter, "MB/s", PairRounds(ours.rounds, lz4.rounds), "lz4");
        return true;
    }

    // The same scheme as BenchLz4, with two peers. PlanStream yields a single block, so both peers
    // take their input from block 0 alone.
    bool BenchLzma(const Bytes& data)
    {
        TestArchive::Builder builder;
        builder.AddFile("data", data);
        builder.PlanStream(TestArchive::kLzma);
        TestArchive::Layout layout;
        Bytes archive = builder.BuildCurrent({}, &layout);
        // The block opens with 5 bytes of LZMA properties and the compressed data follows. Both
        // peers read the properties from here and start decoding just after them.
        const uint8_t* packed = archive.data() + layout.blockOffsets[0];
        const size_t packedSize = layout.blocks[0].compressedSize;
        Bytes out(kDataSize);

        if (!ReadThroughArchiveReader(archive, out) || out != data)
        {
            PrintBenchFailure("archive-read-lzma", "the reader disagrees with the data");
            return false;
        }

        BenchRatePass ours{[&] { return ReadThroughArchiveReader(archive, out); }};
        BenchRatePass liblzma{[&] {
            // liblzma reads the filter chain up to the entry whose id is LZMA_VLI_UNKNOWN, so that
            // second entry must stay.
            lzma_filter filters[2] = {{LZMA_FILTER_LZMA1, nullptr}, {LZMA_VLI_UNKNOWN, nullptr}};
            // Allocates the options of filters[0] with malloc, as no allocator is passed. On
            // failure there is nothing to free yet, hence the plain return; later exits must go
            // through the cleanup at the end.
            if (lzma_properties_decode(&filters[0], nullptr, packed, 5) != LZMA_OK)
                return false;
            lzma_stream stream = LZMA_STREAM_INIT;
            bool ok = lzma_raw_decoder(&stream, filters) == LZMA_OK;
            size_t consumed = 5;
            for (size_t produced = 0; ok && produced < out.size(); produced += kReadSize)
            {
                // Each turn opens the next output window of up to 131072 bytes. Input left over
                // from the previous window stays in the stream and is used first.
                stream.next_out = out.data() + produced;
                stream.avail_out = std::min(kReadSize, out.size() - produced);
                while (ok && stream.avail_out > 0)
                {
                    if (stream.avail_in == 0)
                    {
                        // The last piece is shorter. Once all input is handed over the piece is 0,
                        // and lzma_code, unable to progress, soon returns LZMA_BUF_ERROR, so a
                        // truncated stream ends the loop instead of spinning.
                        const size_t piece = std::min(kReadSize, packedSize - consumed);
                        stream.next_in = packed + consumed;
                        stream.avail_in = piece;
                        consumed += piece;
                    }
                    const lzma_ret result = lzma_code(&stream, LZMA_RUN);
                    // The end of the stream counts as success only if it comes just as the window
                    // fills; an earlier end means too little data. A stream without an end marker
                    // passes as well, since the outer loop stops by the output size.
                    ok = result == LZMA_OK || (result == LZMA_STREAM_END && stream.avail_out == 0);
                }
            }
            // Runs after a failure too: LZMA_STREAM_INIT leaves the stream in a state lzma_end
            // accepts even if no decoder was set up.
            lzma_end(&stream);
            free(filters[0].options);
            return ok;
        }};
        BenchRatePass sdk{[&] {
            // LzmaDecode takes both sizes as limits and overwrites them with what it really
            // produced and consumed, so they must be set anew in each pass.
            SizeT produced = out.size(), consumed = packedSize - LZMA_PROPS_SIZE;
            ELzmaStatus status;
            ISzAlloc alloc = {[](void*, size_t size) { return malloc(size); }, [](void*, void* address) { free(address); }};
            // LZMA_FINISH_ANY lets the decoder stop wherever the output ends without asking for an
            // end marker, so SZ_OK alone does not prove a full decode; the check of the produced
            // size does.
            return LzmaDecode(out.data(), &produced, packed + LZMA_PROPS_SIZE, &consumed, packed, LZMA_PROPS_SIZE, LZMA_FINISH_ANY,
                              &status, &alloc) == SZ_OK &&
                   produced == out.size();
        }};
        if (!MeasureRateRounds(3, kDataSize, {&ours, &liblzma, &sdk}))
            return false;
        PrintBenchRounds("archive-read-lzma", BenchSense::kHigherIsBetter, "MB/s", PairRounds(ours.rounds, liblzma.rounds), "liblzma");
        // Reuses the rounds of ours already paired with liblzma, so both printed lines rest on the
        // same measurements of the reader.
        PrintBenchRounds("archive-read-lzma-sdk", BenchSense::kHigherIsBetter, "MB/s", PairRounds(ours.rounds, sdk.rounds), "LzmaDecode");
        return true;
    }
}

// An argument ("lz4" or "lzma") runs that benchmark alone.
int main(int argc, char** argv)
{
    // Must come before the first reader or builder is made; the matching cleanup runs after the
    // last one is gone.
    RegisterRuntimeInitializeAndCleanup::ExecuteInitializations();
    const char* only = argc > 1 ? argv[1] : "";
    Bytes data = TestArchive::PatternBytes(kDataSize, 2024);
    bool ok = true;
    // Each test names the other benchmark: "lz4" skips only the LZMA one, and an unknown word runs
    // both. The call stands before "&& ok", so a failure in the first does not keep the second
    // from running.
    if (std::strcmp(only, "lzma") != 0)
        ok = BenchLz4(data) && ok;
    if (std::strcmp(only, "lz4") != 0)
        ok = BenchLzma(data) && ok;
    RegisterRuntimeInitializeAndCleanup::ExecuteCleanup();
    return ok ? 0 : 1;
}
