// The archive reader over archives laid out byte by byte by the test
// builder and held in a memory file system: every form and block kind read
// back, reads at the edges, the shared block cache under several threads,
// streamed blocks read backwards, legacy web directories, and corrupt
// archives refused before they can cost memory.
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Math/Random/Rand.h"
#include "Runtime/Testing/MultiThreadedTestFixture.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/ArchiveStorageReader.h"
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/testing/TestArchiveBuilder.h"
#include "Runtime/VirtualFileSystem/MemoryFileSystem/MemoryFileSystem.h"
#include <atomic>
#include <cstring>
#include <functional>
#include <list>
#include <string>
#include <vector>

using namespace ArchiveStorageHeader;
using TestArchive::Bytes;

namespace
{
    // Open puts an archive here unless told otherwise, so a test that opens several archives
    // reuses one name. The error text expected in the Initialize test spells this path out and has
    // to change with it.
    const char* const kArchivePath = "mem:/archive.norvo3d";

    // Holds the file system, the archive bytes and the readers for one test. The destructor body
    // releases the readers before any member is destroyed, so no reader outlives the bytes or the
    // file system it reads from.
    struct ReaderFixture
    {
        ReaderFixture() : files(kMemoryFileSystemMountPoint) {}
        ~ReaderFixture()
        {
            // Readers are reference counted, so they are let go with Release and not with delete;
            // the last Release frees them under the label they were allocated with.
            for (ArchiveStorageReader* reader : readers)
                reader->Release();
        }

        // A reader over the bytes, kept in memory for as long as the fixture.
        ArchiveStorageReader* Open(const Bytes& archive, ReadResult expected = kReadOk, const char* path = kArchivePath)
        {
            // The file is created from the fixture's own copy, not from the argument, which is
            // often a temporary that dies when the calling statement ends.
            archives.push_back(archive);
            files.CreateFileFromData(path, archives.back().data(), archives.back().size(), false);
            ArchiveStorageReader* reader = NORVO_NEW(ArchiveStorageReader, kMemFile)();
            // Registered before Initialize, so a reader that refuses its archive is released as
            // well.
            readers.push_back(reader);
            CHECK_EQUAL(int(expected), int(reader->Initialize(FileSystemEntry(path, files))));
            return reader;
        }

        // The bytes Read gives, or "<failed>" when it returns false.
        static Bytes ReadRange(ArchiveStorageReader& reader, uint64_t offset, uint64_t size)
        {
            Bytes bytes(static_cast<size_t>(size));
            // Starts at an impossible value: a Read that returns true without setting the count
            // makes the resize below fail loudly instead of passing for a full read.
            uint64_t count = ~0ull;
            // The marker keeps a failed read apart from a successful one that gave no bytes: the
            // first compares equal to "<failed>", the second is empty.
            if (!reader.Read(offset, size, bytes.data(), &count))
                return Bytes{'<', 'f', 'a', 'i', 'l', 'e', 'd', '>'};
            bytes.resize(size_t(count));
            return bytes;
        }

        // The range is not checked and must lie inside bytes. A caller that reads past the end of
        // the stream passes the size it expects back, not the size it asked for.
        static Bytes Slice(const Bytes& bytes, uint64_t offset, uint64_t size)
        {
            return Bytes(bytes.begin() + offset, bytes.begin() + offset + size);
        }

        // The whole data stream in random pieces of up to 64 KiB.
        static bool ReadsBackInRandomPieces(ArchiveStorageReader& reader, const Bytes& expected)
        {
            // The seed is fixed, so the same pieces are read on each run and a failure can be
            // repeated.
            Rand random(0);
            Bytes read(expected.size());
            for (uint64_t position = 0; position < expected.size();)
            {
                uint64_t count = 0;
                // The mask gives 0 to 65535 and the added one makes it 1 to 65536. A piece is
                // never empty, so a count of zero below means that the data ended early.
                const uint64_t size = (random.Get() & 0xFFFF) + 1;
                // The last piece usually asks for more than is left, while the buffer has room
                // just for the rest of the stream. The loop therefore depends on Read stopping at
                // the end of the stream.
                if (!reader.Read(position, size, read.data() + position, &count) || count == 0)
                    return false;
                // Advances by what was delivered, so a short read is continued and not taken for a
                // failure.
                position += count;
            }
            return read == expected;
        }

        // Declared first and so destroyed last, after the archive bytes its files were created
        // from.
        MemoryFileSystem files;
        std::list<Bytes> archives;
        std::vector<ArchiveStorageReader*> readers;
    };

    // Files of both kinds of data over several blocks.
    TestArchive::Builder FourFiles()
    {
        // The sizes add up to 250000 bytes, which the block plans below divide. The empty file
        // comes last, so its offset equals the size of the stream.
        TestArchive::Builder builder;
        builder.AddFile("level0", TestArchive::PatternBytes(70000, 1));
        builder.AddFile("data/random.bin", TestArchive::RandomBytes(50000, 2));
        builder.AddFile("sharedassets0.assets", TestArchive::PatternBytes(130000, 3));
        builder.AddFile("empty.txt", Bytes());
        return builder;
    }

    // Compares path, offset and size in order, but not the flags; a test that cares about flags
    // checks them itself. The sizes are compared first because the loop indexes both lists with
    // one index.
    bool DirectoryMatches(const ArchiveStorageReader& reader, const std::vector<TestArchive::Node>& nodes)
    {
        const DirectoryInfo& directory = reader.GetDirectoryInfo();
        if (directory.nodes.size() != nodes.size())
            return false;
        for (size_t i = 0; i < nodes.size(); ++i)
        {
            const Node& node = directory.nodes[i];
            if (node.path != nodes[i].path.c_str() || node.offset != nodes[i].offset || node.size != nodes[i].size)
                return false;
            // Compares addresses, not contents: the lookup has to return the very entry of the
            // directory, so two nodes with the same path would fail here.
            if (reader.FindNode(nodes[i].path.c_str()) != &node)
                return false;
        }
        return true;
    }
}

namespace
{
    // Every thread reads random ranges of one archive and compares each byte;
    // half-way all threads pause long enough for blocks to be recycled.
    struct RandomRangeStress : MultiThreadedTestFixture
    {
        static const int kReadsPerRound = 100;

        // Both arguments are kept as references and must outlive Run. The 8 threads are also a
        // factor in the read count that the test expects afterwards.
        RandomRangeStress(ArchiveStorageReader& reader, const Bytes& expected)
            : MultiThreadedTestFixture(8, -1), reader(reader), expected(expected)
        {
        }

        void ThreadFunc(unsigned long threadIndex) override
        {
            // Each thread has its own repeatable sequence: index 0 starts from seed 1, index 1
            // from 7920. The threads overlap on blocks without reading in step.
            Rand random(uint32_t(threadIndex) * 7919u + 1u);
            Bytes buffer;
            for (int round = 0; round < 2; ++round)
            {
                for (int i = 0; i < kReadsPerRound; ++i)
                {
                    // The remainder keeps the offset below the end of the stream, so a Read that
                    // returns false is a real mismatch and not an offset out of range.
                    const uint64_t offset = random.Get() % expected.size();
                    // Sizes run from 1 to 70000, which is more than the largest chunk of the
                    // test's plan (65536). One read may thus take parts of cached blocks and whole
                    // chunks that go around the cache.
                    const uint64_t size = 1 + random.Get() % 70000;
                    buffer.resize(size_t(size));
                    uint64_t count = 0;
                    // With a stream of 1200000 bytes, a read of 70000 at offset 1190000 has to
                    // give exactly 10000.
                    const uint64_t wanted = std::min<uint64_t>(size, expected.size() - offset);
                    // The count is compared before the bytes: memcmp runs only when count equals
                    // wanted, which keeps it inside both buffers.
                    if (!reader.Read(offset, size, buffer.data(), &count) || count != wanted ||
                        std::memcmp(buffer.data(), expected.data() + offset, size_t(count)) != 0)
                        ++mismatches;
                    // Counted whether or not the bytes matched, so the test can tell that no
                    // thread stopped early and that zero mismatches means something.
                    ++reads;
                }
                // Sleeps just longer than the idle threshold, between the rounds only. The second
                // round then meets blocks old enough to be given to other chunks while several
                // threads ask for them.
                if (round == 0)
                    Thread::Sleep(ArchiveStorageReader::kLRUTimeThreshold + 0.05);
            }
        }

        ArchiveStorageReader& reader;
        const Bytes& expected;
        std::atomic<int> mismatches{0};
        std::atomic<int> reads{0};
    };

    // Threads look nodes up while others read the legacy web archive whose
    // directory is still being found.
    struct LegacyDirectoryStress : MultiThreadedTestFixture
    {
        // Six threads are split by the parity of their index: even ones read the stream, odd ones
        // look nodes up.
        LegacyDirectoryStress(ArchiveStorageReader& reader, const TestArchive::Layout& layout)
            : MultiThreadedTestFixture(6, -1), reader(reader), layout(layout)
        {
        }

        void ThreadFunc(unsigned long threadIndex) override
        {
            if (threadIndex % 2 == 0)
            {
                // Readers walk the start of the stream, where the directory lies.
                uint8_t bytes[64];
                // 128 reads of 64 bytes, each starting where the last one ended, because the
                // directory is collected from contiguous data only. Several threads walk the same
                // range, so the same bytes are offered more than once.
                for (uint64_t offset = 0; offset < 8192; offset += sizeof(bytes))
                {
                    uint64_t count = 0;
                    // The result is not checked here. These reads matter for their side effect of
                    // collecting the directory; the test reads the whole stream again afterwards.
                    reader.Read(offset, sizeof(bytes), bytes, &count);
                }
                return;
            }
            Rand random(uint32_t(threadIndex) + 11u);
            for (int i = 0; i < 2000; ++i)
            {
                const TestArchive::Node& wanted = layout.nodes[random.Get() % layout.nodes.size()];
                // Null is a valid answer until the directory is published, so only a node that was
                // found is compared.
                const Node* node = reader.FindNode(wanted.path.c_str());
                // Either not yet known or complete: never a half-filled directory.
                if (node != nullptr && (node->offset != wanted.offset || node->size != wanted.size))
                    ++wrong;
            }
        }

        ArchiveStorageReader& reader;
        const TestArchive::Layout& layout;
        std::atomic<int> wrong{0};
    };
}

// The test framework builds a new ReaderFixture for each test, so files and readers do not carry
// over from one test to the next. A failed CHECK is recorded and the test goes on, which is why
// pointers are tested again before they are used.
SUITE(ArchiveStorageReaderTests)
{
    TEST_FIXTURE(ReaderFixture, EveryFormAndBlockKind_ReadsBackTheDataStreamAndItsDirectory)
    {
        struct Case
        {
            const char* name;
            // Chooses how the data stream is cut into blocks; build then chooses the form of the
            // archive around them. The two are separate, so a case can pair any plan with any
            // form.
            std::function<void(TestArchive::Builder&)> plan;
            std::function<Bytes(const TestArchive::Builder&, TestArchive::Layout*)> build;
        };
        auto current = [](TestArchive::CurrentOptions options) {
            // The options are captured by value: the returned function is called in the loop
            // further down, long after the parameter of the outer lambda is gone.
            return [options](const TestArchive::Builder& builder, TestArchive::Layout* layout) {
                return builder.BuildCurrent(options, layout);
            };
        };
        // The variants of the current form are spread over the block kinds, one variant to a case,
        // and not tried in every combination.
        TestArchive::CurrentOptions atEnd;
        atEnd.blocksInfoAtEnd = true;
        TestArchive::CurrentOptions web;
        web.webCompatible = true;
        TestArchive::CurrentOptions lz4Blob;
        lz4Blob.blobCompression = TestArchive::kLz4;
        TestArchive::CurrentOptions lzmaBlob;
        lzmaBlob.blobCompression = TestArchive::kLzma;
        lzmaBlob.blocksInfoAtEnd = true;
        const Case cases[] = {
            {"stored chunks", [](TestArchive::Builder& b) { b.PlanChunks(TestArchive::kNone, 20000); }, current({})},
            {"LZ4 chunks", [](TestArchive::Builder& b) { b.PlanChunks(TestArchive::kLz4, 16384); }, current(atEnd)},
            {"LZ4HC chunks", [](TestArchive::Builder& b) { b.PlanChunks(TestArchive::kLz4HC, 65536); }, current(web)},
            {"LZMA chunks", [](TestArchive::Builder& b) { b.PlanChunks(TestArchive::kLzma, 40000); }, current(lz4Blob)},
            {"LZMA streams", [](TestArchive::Builder& b) {
                 // 100000 bytes fit in one stream window of 131072 bytes and 140000 do not, so one
                 // block needs its window moved. The plan without a size takes what is left, 10000
                 // bytes.
                 b.PlanStream(TestArchive::kLzma, 100000);
                 b.PlanStream(TestArchive::kLzma, 140000);
                 b.PlanStream(TestArchive::kLzma);
             }, current(lzmaBlob)},
            {"mixed", [](TestArchive::Builder& b) {
                 // The 250000 bytes become a streamed block of 60000, three LZ4 chunks of 30000, a
                 // stored stream of 50000 and two LZMA chunks of 25000, so reads cross from one
                 // kind of block to another.
                 b.PlanStream(TestArchive::kLzma, 60000);
                 b.PlanChunks(TestArchive::kLz4, 30000, 90000);
                 b.PlanStream(TestArchive::kNone, 50000);
                 b.PlanChunks(TestArchive::kLzma, 25000);
             }, current({})},
            {"NorvoArchive", [](TestArchive::Builder& b) {
                 // The first 100000 bytes make three chunks of 32768 and one of 1696; the other
                 // 150000 are one streamed block, longer than a window.
                 b.PlanChunks(TestArchive::kLz4, 32768, 100000);
                 b.PlanStream(TestArchive::kLzma);
             }, [](const TestArchive::Builder& b, TestArchive::Layout* l) { return b.BuildLegacyArchive({}, l); }},
            {"NorvoRaw", [](TestArchive::Builder&) {},
             [](const TestArchive::Builder& b, TestArchive::Layout* l) { return b.BuildLegacyRaw({}, l); }},
        };
        for (const Case& c : cases)
        {
            // Failures are counted per test and not per case. Comparing the count before and after
            // tells whether this case failed, so its name can be printed.
            const int failuresBefore = UnitTest::CurrentTest::Results()->GetFailureCount();
            // A plan changes the builder, so each case starts from a new one.
            TestArchive::Builder builder = FourFiles();
            c.plan(builder);
            TestArchive::Layout layout;
            ArchiveStorageReader* reader = Open(c.build(builder, &layout));
            // In all these forms the directory is known as soon as Initialize returns. The legacy
            // web form, where it is not, has tests of its own.
            CHECK(reader->IsDirectoryLoaded());
            CHECK(DirectoryMatches(*reader, layout.nodes));
            CHECK_EQUAL(layout.dataStream.size(), reader->GetDataStreamSize());
            CHECK(ReadsBackInRandomPieces(*reader, layout.dataStream));
            // (An empty last node lies at the end of the stream, where reads fail.)
            for (const TestArchive::Node& node : layout.nodes)
                if (node.size > 0)
                    CHECK(ReadRange(*reader, node.offset, node.size) == Slice(layout.dataStream, node.offset, node.size));
            if (UnitTest::CurrentTest::Results()->GetFailureCount() != failuresBefore)
            {
                printf_console("failing case: %s\n", c.name);
                break;
            }
        }
    }

    TEST_FIXTURE(ReaderFixture, Read_OfNothingAtAValidOffsetSucceeds_AtOrPastTheEndFails)
    {
        TestArchive::Builder builder = FourFiles();
        builder.PlanChunks(TestArchive::kLz4, 16384);
        TestArchive::Layout layout;
        ArchiveStorageReader* reader = Open(builder.BuildCurrent({}, &layout));
        const uint64_t end = layout.dataStream.size();
        uint8_t byte = 0;
        // Starts at a value other than zero, so the check below shows that Read stored the zero
        // itself.
        uint64_t count = 99;
        CHECK(reader->Read(1000, 0, &byte, &count));
        CHECK_EQUAL(0u, count);
        // The offset is judged before the size: at the end of the stream even a read of nothing
        // fails, while at offset 1000 it succeeds.
        CHECK(!reader->Read(end, 0, &byte, &count));
        CHECK(!reader->Read(end, 1, &byte, &count));
        // Offset plus size wraps round to 0 here, so a bounds check made on the sum alone would
        // let this read through.
        CHECK(!reader->Read(~0ull, 1, &byte, &count));
        // A read reaching past the end gives what there is.
        CHECK(ReadRange(*reader, end - 1, 100) == Slice(layout.dataStream, end - 1, 1));

        // Lives on the stack and is not added to the fixture's readers, so nothing calls Release
        // on it.
        ArchiveStorageReader unopened;
        CHECK(!unopened.Read(0, 1, &byte, &count));
    }

    TEST_FIXTURE(ReaderFixture, Read_SpanningThreeBlocks_ReturnsTheirBytesInOrder)
    {
        TestArchive::Builder builder;
        builder.AddFile("file", TestArchive::PatternBytes(5 * 4096, 7));
        // Five blocks of 4096 bytes: an LZ4 chunk, an LZMA stream, a stored chunk and, from the
        // plan without a length, two LZMA chunks.
        builder.PlanChunks(TestArchive::kLz4, 4096, 4096);
        builder.PlanStream(TestArchive::kLzma, 4096);
        builder.PlanChunks(TestArchive::kNone, 4096, 4096);
        builder.PlanChunks(TestArchive::kLzma, 4096);
        TestArchive::Layout layout;
        ArchiveStorageReader* reader = Open(builder.BuildCurrent({}, &layout));
        CHECK_EQUAL(5u, reader->GetBlocksInfo().storageBlocks.size());
        // Bytes 1000 to 11287: the tail of block 0, all of block 1 and the head of block 2.
        CHECK(ReadRange(*reader, 1000, 3 * 4096 - 2000) == Slice(layout.dataStream, 1000, 3 * 4096 - 2000));
        // Bytes 4095 to 16384: the last byte of block 0, blocks 1 to 3 whole and the first byte of
        // block 4. An error of one byte at either edge would show.
        CHECK(ReadRange(*reader, 4095, 3 * 4096 + 2) == Slice(layout.dataStream, 4095, 3 * 4096 + 2));
    }

    TEST_FIXTURE(ReaderFixture, Lz4Chunk_ReadByTwoThreadsAtOnce_IsDecodedOnce)
    {
        TestArchive::Builder builder;
        builder.AddFile("big", TestArchive::PatternBytes(4 << 20, 9));
        // The chunk is as large as the file, so both threads need the same block. At 4 MiB its
        // decoding takes long enough for the second thread to arrive meanwhile.
        builder.PlanChunks(TestArchive::kLz4, 4 << 20);
        TestArchive::Layout layout;
        ArchiveStorageReader* reader = Open(builder.BuildCurrent({}, &layout));

        struct Job
        {
            ArchiveStorageReader* reader;
            const Bytes* expected;
            std::atomic<int>* ready;
            uint64_t offset;
            bool matched = false;
        };
        // Captures nothing, so it converts to the plain function pointer a thread is started with;
        // all it needs comes through the Job.
        static auto entry = [](void* argument) -> void* {
            Job* job = static_cast<Job*>(argument);
            job->ready->fetch_add(1);
            // Each thread spins until both have arrived, so that the two reads start as close
            // together as possible.
            while (job->ready->load() < 2)
            {
            }
            job->matched = ReadRange(*job->reader, job->offset, 100000) == Slice(*job->expected, job->offset, 100000);
            return nullptr;
        };
        std::atomic<int> ready{0};
        Job jobs[2] = {{reader, &layout.dataStream, &ready, 12345}, {reader, &layout.dataStream, &ready, 3000000}};
        Thread threads[2];
        for (int i = 0; i < 2; ++i)
            threads[i].Run(entry, &jobs[i]);
        for (Thread& thread : threads)
            thread.WaitForExit(false);
        CHECK(jobs[0].matched && jobs[1].matched);
        // Had each thread decoded the chunk for itself, the cache would hold two blocks.
        CHECK_EQUAL(1u, reader->GetCachedBlockCount());
    }

    TEST_FIXTURE(ReaderFixture, WholeChunksAndStoredBytes_AreReadWithoutTheCache_UnlessAReaderHoldsThem)
    {
        TestArchive::Builder builder;
        builder.AddFile("text", TestArchive::PatternBytes(3 * 32768, 3));
        builder.AddFile("noise", TestArchive::RandomBytes(32768, 4));
        builder.PlanChunks(TestArchive::kLz4, 32768);
        TestArchive::Layout layout;
        ArchiveStorageReader* reader = Open(builder.BuildCurrent({}, &layout));
        // The noise does not shrink and is stored raw.
        CHECK_EQUAL(layout.blocks[3].uncompressedSize, layout.blocks[3].compressedSize);
        // Covers chunks 0 and 1 exactly, so both are decoded into the caller's buffer. The next
        // read takes part of the raw chunk 3, which needs no decoding, and the cache stays empty.
        CHECK(ReadRange(*reader, 0, 2 * 32768) == Slice(layout.dataStream, 0, 2 * 32768));
        CHECK(ReadRange(*reader, 3 * 32768 + 5, 100) == Slice(layout.dataStream, 3 * 32768 + 5, 100));
        CHECK_EQUAL(0u, reader->GetCachedBlockCount());
        // Ten bytes of chunk 2 are not a whole chunk, so it is decoded into the cache. The
        // whole-chunk read that follows finds it there and adds no second block.
        CHECK(ReadRange(*reader, 2 * 32768 + 1, 10) == Slice(layout.dataStream, 2 * 32768 + 1, 10));
        CHECK_EQUAL(1u, reader->GetCachedBlockCount());
        CHECK(ReadRange(*reader, 2 * 32768, 32768) == Slice(layout.dataStream, 2 * 32768, 32768));
        CHECK_EQUAL(1u, reader->GetCachedBlockCount());
    }

    TEST_FIXTURE(ReaderFixture, StreamedBlock_ReadBackwards_DecodesAgainFromTheStartInASecondCachedBlock)
    {
        TestArchive::Builder builder;
        builder.AddFile("stream", TestArchive::PatternBytes(1 << 20, 4));
        builder.PlanStream(TestArchive::kLzma);
        TestArchive::Layout layout;
        ArchiveStorageReader* reader = Open(builder.BuildCurrent({}, &layout));
        CHECK(reader->HasStreamBlocks());
        CHECK(ReadRange(*reader, 600000, 1000) == Slice(layout.dataStream, 600000, 1000));
        CHECK_EQUAL(1u, reader->GetCachedBlockCount());
        // A decoder only runs forward, and the first block has already passed offset 100. That
        // block was used a moment ago and may not be taken over yet, so a second one starts the
        // stream again.
        CHECK(ReadRange(*reader, 100, 1000) == Slice(layout.dataStream, 100, 1000));
        CHECK_EQUAL(2u, reader->GetCachedBlockCount());
        // Going on forward inside a window reuses what is held.
        CHECK(ReadRange(*reader, 601000, 50000) == Slice(layout.dataStream, 601000, 50000));
        // Continues where the read at 100 ended, as the read at 601000 continues the one at
        // 600000. Each finds the cached block that stands at its position. The count of two relies
        // on these steps running within the idle threshold.
        CHECK(ReadRange(*reader, 1100, 1000) == Slice(layout.dataStream, 1100, 1000));
        CHECK_EQUAL(2u, reader->GetCachedBlockCount());
    }

    TEST_FIXTURE(ReaderFixture, LegacyWeb_StripsTheLzmaAloneSizeField_AndFindsItsDirectoryInTheFirstRead)
    {
        TestArchive::Builder builder;
        builder.AddFile("level0", TestArchive::PatternBytes(200000, 5));
        builder.AddFile("data.bin", TestArchive::RandomBytes(3000, 6));
        builder.AddFile("sharedassets0.assets", TestArchive::PatternBytes(1000, 7));
        TestArchive::Layout layout;
        ArchiveStorageReader* reader = Open(builder.BuildLegacyWeb({}, &layout));
        CHECK(reader->GetHeader().signature == "NorvoWeb");
        // The directory is part of the compressed data, so Initialize alone cannot know it and
        // lookups give null until a read has passed over it.
        CHECK(!reader->IsDirectoryLoaded());
        CHECK(reader->FindNode("level0") == nullptr);
        // One read from offset 0 that is longer than the directory; finding the directory is a
        // side effect of it.
        CHECK(ReadRange(*reader, 0, 65536) == Slice(layout.dataStream, 0, 65536));
        CHECK(reader->IsDirectoryLoaded());
        CHECK(DirectoryMatches(*reader, layout.nodes));
        const Node* level = reader->FindNode("level0");
        const Node* data = reader->FindNode("data.bin");
        const Node* shared = reader->FindNode("sharedassets0.assets");
        CHECK(level && data && shared);
        if (level && data && shared)
        {
            // DirectoryMatches leaves the flags out, so they are checked here: both asset files
            // are marked as serialized files and the plain data file is not.
            CHECK_EQUAL(uint32_t(kNodeSerializedFile), level->flags);
            CHECK_EQUAL(0u, data->flags);
            CHECK_EQUAL(uint32_t(kNodeSerializedFile), shared->flags);
            CHECK(ReadRange(*reader, data->offset, data->size) == Slice(layout.dataStream, data->offset, data->size));
        }
        CHECK(ReadsBackInRandomPieces(*reader, layout.dataStream));
    }

    TEST_FIXTURE(ReaderFixture, LegacyWeb_DirectoryIsCollectedOnlyFromContiguousReads)
    {
        TestArchive::Builder builder;
        // The names alone take 710 bytes, so the directory is longer than 500 bytes and the first
        // read below, 200 to 499, lies inside it.
        for (int i = 0; i < 20; ++i)
            builder.AddFile("a/rather/long/folder/name/for/file" + std::to_string(i), TestArchive::PatternBytes(500, i));
        TestArchive::Layout layout;
        ArchiveStorageReader* reader = Open(builder.BuildLegacyWeb({}, &layout));
        const uint64_t directorySize = layout.nodes[0].offset;
        // Past what is collected: no gap may be filled with zeros, which
        // would read as an empty directory.
        CHECK(ReadRange(*reader, 200, 300) == Slice(layout.dataStream, 200, 300));
        CHECK(!reader->IsDirectoryLoaded());
        // Steps of 37 with reads of 40 overlap by 3 bytes, so no gap appears and the collector has
        // to skip what it already holds. A directory whose size is 1 to 3 more than a multiple of
        // 37 would be complete one read early and fail the check in the loop, so mind this when
        // changing the names or their number.
        for (uint64_t position = 0; position < directorySize; position += 37)
        {
            CHECK(!reader->IsDirectoryLoaded());
            CHECK(ReadRange(*reader, position, 40) == Slice(layout.dataStream, position, 40));
        }
        CHECK(reader->IsDirectoryLoaded());
        CHECK(DirectoryMatches(*reader, layout.nodes));
    }

    TEST_FIXTURE(ReaderFixture, LegacyWeb_DirectoryWithANodePastTheEnd_IsRejected)
    {
        TestArchive::Builder builder;
        builder.AddFile("level0", TestArchive::PatternBytes(1000, 5));
        // The node claims 5000 bytes from offset 900, far more than the stream holds.
        builder.AddNode({"beyond", 900, 5000, 0});
        TestArchive::Layout layout;
        ArchiveStorageReader* reader = Open(builder.BuildLegacyWeb({}, &layout));
        // A bad directory does not stop the data from being read. It is refused as a whole,
        // though, so the valid level0 cannot be found either.
        CHECK(ReadsBackInRandomPieces(*reader, layout.dataStream));
        CHECK(!reader->IsDirectoryLoaded());
        CHECK(reader->FindNode("level0") == nullptr);
    }

    TEST_FIXTURE(ReaderFixture, Initialize_RefusesWhatIsNoValidArchive_AndWaitsForWhatIsIncomplete)
    {
        TestArchive::Builder good = FourFiles();
        good.PlanChunks(TestArchive::kLz4, 16384);
        TestArchive::Layout layout;
        const Bytes archive = good.BuildCurrent({}, &layout);

        TestArchive::Builder wrapping;
        wrapping.AddFile("file", TestArchive::PatternBytes(1000, 1));
        // The offset is 2^64 - 11, so adding the size of 100 wraps round to 89, which looks as if
        // it lay inside the 1000 bytes. The check must not rely on that sum.
        wrapping.AddNode({"wraps", ~0ull - 10, 100, 0});
        TestArchive::Builder pastTheEnd;
        pastTheEnd.AddFile("file", TestArchive::PatternBytes(1000, 1));
        // 500 + 501 = 1001, a single byte past the end of the 1000-byte stream.
        pastTheEnd.AddNode({"past", 500, 501, 0});

        Bytes notAnArchive(archive);
        notAnArchive[1] = 'X';
        // Keeps the header whole and cuts the blob behind it after 10 bytes. That is incomplete,
        // not invalid.
        Bytes truncated(archive.begin(), archive.begin() + layout.headerSize + 10);

        TestArchive::CurrentOptions shortBlob;
        shortBlob.blobCompression = TestArchive::kLz4;
        TestArchive::Layout shortLayout;
        // Built once just to learn the real size of the blob; the build in the table then declares
        // 16 bytes more than that.
        good.BuildCurrent(shortBlob, &shortLayout);
        shortBlob.uncompressedBlobSizeField = int64_t(shortLayout.blobSize + 16);

        struct Case
        {
            Bytes bytes;
            ReadResult result;
        };
        const Case cases[] = {
            {wrapping.BuildCurrent(), kReadInvalid},
            {pastTheEnd.BuildCurrent(), kReadInvalid},
            {notAnArchive, kReadInvalid},
            {truncated, kReadNotEnoughData},
            // The blob decodes to fewer bytes than its header says.
            {good.BuildCurrent(shortBlob), kReadNotEnoughData},
        };
        for (const Case& c : cases)
        {
            // Announced before Open, since the message is logged during Initialize. An incomplete
            // archive logs nothing, so no message is announced for it.
            if (c.result == kReadInvalid)
                ExpectLogMessageTriggeredByTest(LogType_Error, "Unable to read header from archive file: mem:/archive.norvo3d");
            Open(c.bytes, c.result);
        }

        ExpectLogMessageTriggeredByTest(LogType_Error, "Unable to open archive file: mem:/missing.norvo3d");
        // Does not go through Open, which would create the file that has to be missing.
        ArchiveStorageReader* missing = NORVO_NEW(ArchiveStorageReader, kMemFile)();
        readers.push_back(missing);
        CHECK_EQUAL(int(kReadInvalid), int(missing->Initialize(FileSystemEntry("mem:/missing.norvo3d", files))));
    }

    TEST_FIXTURE(ReaderFixture, BlocksClaimingMoreThanTheirCodecCanProduce_FailToRead)
    {
        struct Case
        {
            uint32_t compression;
            uint32_t claimed;
        };
        // LZ4 reaches about 255:1, LZMA about 7100:1: a 1 GiB claim from a few
        // kilobytes is refused before it is allocated.
        const uint32_t kClaimed = 1u << 30;
        const Case cases[] = {{TestArchive::kLz4, kClaimed}, {TestArchive::kLzma, kClaimed}};
        for (const Case& c : cases)
        {
            TestArchive::Builder builder;
            builder.AddFile("file", TestArchive::PatternBytes(60000, 3));
            builder.PlanChunks(c.compression, 60000);
            TestArchive::Layout layout;
            Bytes archive = builder.BuildCurrent({}, &layout);
            // Block 0's uncompressed size, after the hash and the block count.
            TestArchive::PatchU32(archive, layout.blobOffset + 20, c.claimed);
            // Opening still succeeds: the claim is judged when the block is read, not in
            // Initialize.
            ArchiveStorageReader* reader = Open(archive);
            CHECK(ReadRange(*reader, 0, 100) == (Bytes{'<', 'f', 'a', 'i', 'l', 'e', 'd', '>'}));
        }
        // Looks at the memory label and not at one reader, so it covers both codecs at once.
        CHECK(GetMemoryManager().GetLargestAlloc(kMemFile) < kClaimed);
    }

    TEST_FIXTURE(ReaderFixture, StreamedBlockClaimingMoreThanItsCodecCanProduce_FailsWithoutItsDictionary)
    {
        // 1 GiB from a few kilobytes, and a stream header asking for a 4 GiB
        // dictionary, which the claim would otherwise size.
        // The stored size is as built (the claim is refused), or as large as
        // the claim needs but past the end of the file (the dictionary is
        // sized by the bytes the file holds).
        const uint32_t kClaimed = 1u << 30;
        // Zero stands for leaving the stored size as it was built.
        for (uint32_t storedSize : {0u, kClaimed})
        {
            TestArchive::Builder builder;
            builder.AddFile("file", TestArchive::PatternBytes(20000, 5));
            builder.PlanStream(TestArchive::kLzma);
            TestArchive::Layout layout;
            Bytes archive = builder.BuildCurrent({}, &layout);
            TestArchive::PatchU32(archive, layout.blobOffset + 20, kClaimed);
            if (storedSize != 0)
                TestArchive::PatchU32(archive, layout.blobOffset + 24, storedSize);
            // Byte 0 of the stream header holds the other LZMA properties and is left alone, so
            // the header stays valid and just its dictionary size changes.
            for (int i = 1; i <= 4; ++i)
                archive[size_t(layout.blockOffsets[0]) + i] = 0xFF;
            ArchiveStorageReader* reader = Open(archive);
            // Past the end, the bytes the file holds decode as far as they go.
            const Bytes read = ReadRange(*reader, 0, 100);
            // With the large stored size, how far decoding gets is left open; for that case only
            // the limit on allocation after the loop counts.
            if (storedSize == 0)
                CHECK(read == (Bytes{'<', 'f', 'a', 'i', 'l', 'e', 'd', '>'}));
        }
        CHECK(GetMemoryManager().GetLargestAlloc(kMemFile) < kClaimed);
    }

    TEST_FIXTURE(ReaderFixture, BlocksStoredPastTheEndOfTheFile_FailToReadWithoutTheirStoredSizeAllocated)
    {
        // A stored size of 2 GiB in an archive of a few kilobytes: read
        // through the cache (a small range) and decoded straight into the
        // caller's buffer (the whole chunk).
        const uint32_t kClaimed = 0x7FFFFFFFu;
        const struct
        {
            uint32_t compression;
            // The block is 20000 bytes, so 100 is a partial read through the cache and 20000 is
            // the whole chunk. Each way sizes its own input buffer and is tried with both codecs.
            uint64_t readSize;
        } cases[] = {{TestArchive::kLz4, 100}, {TestArchive::kLz4, 20000}, {TestArchive::kLzma, 100}, {TestArchive::kLzma, 20000}};
        for (const auto& c : cases)
        {
            TestArchive::Builder builder;
            builder.AddFile("file", TestArchive::PatternBytes(20000, 4));
            builder.PlanChunks(c.compression, 20000);
            TestArchive::Layout layout;
            Bytes archive = builder.BuildCurrent({}, &layout);
            // Block 0's stored size, after the hash, the block count and its uncompressed size.
            TestArchive::PatchU32(archive, layout.blobOffset + 24, kClaimed);
            ArchiveStorageReader* reader = Open(archive);
            // Asks only that the right bytes do not come back, so a failed read and a short one
            // both pass.
            CHECK(ReadRange(*reader, 0, c.readSize) != Slice(layout.dataStream, 0, c.readSize));
        }
        CHECK(GetMemoryManager().GetLargestAlloc(kMemFile) < kClaimed);
    }

    TEST_FIXTURE(ReaderFixture, LzmaStream_AskingForAHugeDictionary_IsDecodedWithOneOfTheBlocksSize)
    {
        TestArchive::Builder builder;
        builder.AddFile("file", TestArchive::PatternBytes(300000, 8));
        builder.PlanStream(TestArchive::kLzma);
        TestArchive::Layout layout;
        Bytes archive = builder.BuildCurrent({}, &layout);
        // Property bytes 1 to 4: the dictionary size, little-endian.
        for (int i = 1; i <= 4; ++i)
            archive[layout.blockOffsets[0] + i] = 0xFF;
        ArchiveStorageReader* reader = Open(archive);
        CHECK(ReadsBackInRandomPieces(*reader, layout.dataStream));
    }

    TEST_FIXTURE(ReaderFixture, TruncatedData_ReadsShort_WithoutMisplacingBytes)
    {
        TestArchive::Builder builder;
        builder.AddFile("file", TestArchive::PatternBytes(40000, 2));
        builder.PlanChunks(TestArchive::kNone, 10000, 20000);
        builder.PlanStream(TestArchive::kLzma);
        TestArchive::Layout layout;
        Bytes archive = builder.BuildCurrent({}, &layout);
        // Cut into the stored second chunk.
        archive.resize(size_t(layout.blockOffsets[1] + 5000));
        ArchiveStorageReader* reader = Open(archive);
        // From 5000 on there are 5000 bytes left in block 0 and 5000 in the cut block 1, so 10000
        // of the 30000 come back.
        CHECK(ReadRange(*reader, 5000, 30000) == Slice(layout.dataStream, 5000, 10000));
        // This offset lies in the streamed block, none of whose bytes are left. The read succeeds
        // with nothing, which is not the same as failing.
        CHECK(ReadRange(*reader, 25000, 100).empty());

        // A stored block claiming more than it stores ends the read at what
        // it has: the next block's bytes do not move into the gap.
        Bytes overclaiming = builder.BuildCurrent({}, &layout);
        // Block 0 now claims 12000 bytes but stores 10000. The read at 5000 stops after 5000
        // bytes, since the next block's data belongs at 12000 and not at 10000.
        TestArchive::PatchU32(overclaiming, layout.blobOffset + 20, 12000);
        ArchiveStorageReader* other = Open(overclaiming);
        CHECK(ReadRange(*other, 5000, 30000) == Slice(layout.dataStream, 5000, 5000));
    }

    TEST_FIXTURE(ReaderFixture, Enumerate_WithAPrefix_StopsAtTheFirstMissAfterAMatch)
    {
        TestArchive::Builder builder;
        builder.AddFile("abc/1", Bytes(10, 1));
        builder.AddFile("abc/2", Bytes(10, 2));
        builder.AddFile("abd", Bytes(10, 3));
        // Deliberately out of order: the prefix "abc" matches two nodes, misses on "abd" and
        // stops, so this one is not reported although it matches.
        builder.AddFile("abc/3", Bytes(10, 4));
        builder.AddFile("x/.hidden", Bytes(10, 5));
        ArchiveStorageReader* reader = Open(builder.BuildCurrent());

        struct Case
        {
            const char* prefix;
            FileEnumerationFlag flags;
            std::vector<std::string> paths;
        };
        const Case cases[] = {
            {"abc", kEnumerateAll, {"abc/1", "abc/2"}},
            {"", kEnumerateAll, {"abc/1", "abc/2", "abd", "abc/3", "x/.hidden"}},
            {"x/", kSkipBlacklisted, {}},
            {"ab", kSkipFiles, {}},
            {"zzz", kEnumerateAll, {}},
        };
        for (const Case& c : cases)
        {
            // Enumerate appends to the list, so each case needs an empty one.
            dynamic_array<FileEntryInfo> out(kMemDynamicArray);
            CHECK(reader->Enumerate(c.prefix, &out, c.flags));
            std::vector<std::string> paths;
            for (const FileEntryInfo& info : out)
            {
                paths.push_back(info.path);
                // Holds for "x/.hidden" too: a name starting with a dot is filtered by flag but
                // not reported as hidden.
                CHECK(!info.isDirectory && !info.isHidden && info.lastModified == DateTime());
            }
            CHECK(paths == c.paths);
        }
        CHECK(!reader->Enumerate("abc", nullptr, kEnumerateAll));
    }

    TEST_FIXTURE(ReaderFixture, IdleBlocks_AreRecycled_WhileBlocksInRecentUseAreNot)
    {
        TestArchive::Builder builder;
        builder.AddFile("file", TestArchive::PatternBytes(4 * 16384, 6));
        builder.PlanChunks(TestArchive::kLz4, 16384);
        TestArchive::Layout layout;
        ArchiveStorageReader* reader = Open(builder.BuildCurrent({}, &layout));
        // Parts of blocks 0 and 1, then of blocks 2 and 3.
        CHECK(ReadRange(*reader, 1, 2 * 16384 - 2) == Slice(layout.dataStream, 1, 2 * 16384 - 2));
        CHECK_EQUAL(2u, reader->GetCachedBlockCount());
        Thread::Sleep(ArchiveStorageReader::kLRUTimeThreshold + 0.1);
        // Blocks 0 and 1 have been idle long enough by now, so their places are taken by 2 and 3
        // and the cache does not grow.
        CHECK(ReadRange(*reader, 2 * 16384 + 1, 2 * 16384 - 2) == Slice(layout.dataStream, 2 * 16384 + 1, 2 * 16384 - 2));
        CHECK_EQUAL(2u, reader->GetCachedBlockCount());
        // Block 0 has to be decoded again, but the blocks holding 2 and 3 were used just now, so a
        // third is added.
        CHECK(ReadRange(*reader, 0, 100) == Slice(layout.dataStream, 0, 100));
        CHECK_EQUAL(3u, reader->GetCachedBlockCount());
    }
    TEST_FIXTURE(ReaderFixture, ManyThreadsReadingRandomRanges_GetEveryByteRight)
    {
        TestArchive::Builder builder;
        builder.AddFile("a", TestArchive::PatternBytes(600000, 1));
        builder.AddFile("b", TestArchive::RandomBytes(100000, 2));
        builder.AddFile("c", TestArchive::PatternBytes(500000, 3));
        // The plan gives 40 blocks: 25 LZ4 chunks, one streamed block, four LZMA chunks, four
        // stored ones and six LZ4HC chunks for the last 350000 bytes. The streamed block, which
        // one reader holds at a time, lies among chunks that many read at once.
        builder.PlanChunks(TestArchive::kLz4, 16384, 400000);
        builder.PlanStream(TestArchive::kLzma, 150000);
        builder.PlanChunks(TestArchive::kLzma, 50000, 200000);
        builder.PlanChunks(TestArchive::kNone, 30000, 100000);
        builder.PlanChunks(TestArchive::kLz4HC, 65536);
        TestArchive::Layout layout;
        ArchiveStorageReader* reader = Open(builder.BuildCurrent({}, &layout));
        RandomRangeStress stress(*reader, layout.dataStream);
        stress.Run();
        CHECK_EQUAL(8 * 2 * RandomRangeStress::kReadsPerRound, stress.reads.load());
        CHECK_EQUAL(0, stress.mismatches.load());
    }

    TEST_FIXTURE(ReaderFixture, LegacyWebDirectory_IsPublishedWhole_ToThreadsLookingNodesUp)
    {
        TestArchive::Builder builder;
        for (int i = 0; i < 200; ++i)
            builder.AddFile("folder/file" + std::to_string(i), TestArchive::PatternBytes(300, i));
        TestArchive::Layout layout;
        ArchiveStorageReader* reader = Open(builder.BuildLegacyWeb({}, &layout));
        LegacyDirectoryStress stress(*reader, layout);
        stress.Run();
        CHECK_EQUAL(0, stress.wrong.load());
        uint64_t count = 0;
        Bytes head(layout.dataStream.size());
        // The stress threads stop at 8192 bytes and do not check what they found. Reading the
        // whole stream makes sure that the directory has been passed before it is compared.
        CHECK(reader->Read(0, head.size(), head.data(), &count));
        CHECK(DirectoryMatches(*reader, layout.nodes));
    }
}
