// The archive writer against the test builder, which lays the same content
// out byte by byte on its own; its block cutting, raw chunks, node checks,
// call-order errors, CRC and both blob placements.
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include "Runtime/Utilities/LogTestHelpers.h"
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/ArchiveStorageCreator.h"
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/ArchiveStorageReader.h"
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/testing/TestArchiveBuilder.h"
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

using TestArchive::Bytes;

namespace
{
    // Gives each test its own folder and output path. `folder` must stay declared before `path`:
    // members are initialized in declaration order, and `path` is built from `folder`.
    struct CreatorFixture
    {
        CreatorFixture() : path(folder / "out.norvo3d") {}

        // Reads in binary mode so that no byte is translated before the comparison. A file that
        // cannot be opened yields empty Bytes rather than an error.
        Bytes FileBytes() const
        {
            std::ifstream in(path, std::ios::binary);
            return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }

        // Copies the creator's block list, so the result can be indexed freely and does not change
        // if the creator goes on.
        std::vector<ArchiveStorageHeader::StorageBlock> Blocks(const ArchiveStorageCreator& creator) const
        {
            const auto& blocks = creator.GetBlocksInfo().storageBlocks;
            return std::vector<ArchiveStorageHeader::StorageBlock>(blocks.begin(), blocks.end());
        }

        logtest::TemporaryFolder folder;
        std::string path;
    };

    // The flags field also carries bits such as kBlockStreamed, so the compression type has to be
    // masked out before it is compared.
    uint32_t CompressionOf(const ArchiveStorageHeader::StorageBlock& block)
    {
        return block.flags & ArchiveStorageHeader::kBlockCompressionMask;
    }
}

SUITE(ArchiveStorageCreatorTests)
{
    // The 220000 bytes of both files form one data stream, and chunks ignore where a file ends. At
    // 65536 they are cut into three full chunks and one of 23392, and the third (131072 to 196608)
    // holds the end of the text and the start of the noise.
    TEST_FIXTURE(CreatorFixture, Output_IsTheBuildersLayoutByteForByte_AndReadsBack)
    {
        struct Case
        {
            bool blobAtStart;
            bool webCompatible;
            bool streamed;
            uint32_t compression;
            // Unused by the streamed case, which is why it can be 0 there; BeginBlock refuses a
            // chunk size of 0.
            uint32_t chunkSize;
        } cases[] = {
            {false, false, false, TestArchive::kLz4, 65536},
            {true, false, false, TestArchive::kLz4, 65536},
            {true, true, false, TestArchive::kLz4, 4096},
            {false, false, false, TestArchive::kNone, 50000},
            {true, false, true, TestArchive::kNone, 0},
        };
        const Bytes text = TestArchive::PatternBytes(150000, 7);
        const Bytes noise = TestArchive::RandomBytes(70000, 8);
        for (const Case& c : cases)
        {
            TestArchive::Builder builder;
            builder.AddFile("level0", text, TestArchive::kNodeSerializedFile);
            builder.AddFile("noise.bin", noise);
            // The builder has to be planned with the same block form, compression and chunk size
            // that the creator gets below, or the two layouts differ from the first block on.
            if (c.streamed)
                builder.PlanStream(c.compression);
            else
                builder.PlanChunks(c.compression, c.chunkSize);
            TestArchive::CurrentOptions options;
            // The builder's option is the opposite of the creator's argument, hence the negation.
            options.blocksInfoAtEnd = !c.blobAtStart;
            options.webCompatible = c.webCompatible;
            TestArchive::Layout layout;
            const Bytes expected = builder.BuildCurrent(options, &layout);

            ArchiveStorageCreator creator;
            // Each case writes to the path of the case before it, so the byte comparison also
            // fails if anything of the older archive were left in the file.
            CHECK(creator.Initialize(path.c_str(), c.blobAtStart, c.webCompatible));
            CHECK(c.streamed ? creator.BeginStreamBlock(CompressionType(c.compression), 1)
                             : creator.BeginBlock(CompressionType(c.compression), 1, c.chunkSize));
            CHECK(creator.AppendData("level0", TestArchive::kNodeSerializedFile, text.data(), text.size()));
            CHECK(creator.AppendData("noise.bin", 0, noise.data(), noise.size()));
            uint32_t crc = 0;
            CHECK(creator.Finalize(&crc));
            CHECK(FileBytes() == expected);
            CHECK(!std::filesystem::exists(path + ".tmp"));

            ArchiveStorageReader* reader = NORVO_NEW(ArchiveStorageReader, kMemFile)();
            CHECK_EQUAL(0, int(reader->Initialize(path.c_str())));
            // The size in the header counts the whole file, with header and blob, not just the
            // data.
            CHECK_EQUAL(FileBytes().size(), reader->GetHeader().size);
            Bytes data(layout.dataStream.size());
            uint64_t count = 0;
            // One read over the whole stream crosses every block edge, so each block has to be
            // found and unpacked in order.
            CHECK(reader->Read(0, data.size(), data.data(), &count));
            CHECK(data == layout.dataStream);
            CHECK_EQUAL(2u, reader->GetDirectoryInfo().nodes.size());
            reader->Release();
        }
    }

    // 150000 bytes at 65536 give 65536, 65536 and 18928; 40000 bytes at 32768 give 32768 and 7232.
    TEST_FIXTURE(CreatorFixture, Chunks_AreCutAtTheChunkSize_AndStoredRawWhenTheyDoNotShrink)
    {
        ArchiveStorageCreator creator;
        CHECK(creator.Initialize(path.c_str(), false, false));
        CHECK(creator.BeginBlock(kCompressionLz4, 5, 65536));
        const Bytes text = TestArchive::PatternBytes(150000, 1);
        // Pieces that straddle chunk edges.
        CHECK(creator.AppendData(text.data(), 1000));
        // Covers bytes 1000 to 101000: it fills the chunk begun by the first piece up to 65536 and
        // leaves 35464 bytes waiting in the next one.
        CHECK(creator.AppendData(text.data() + 1000, 100000));
        CHECK(creator.AppendData(text.data() + 101000, text.size() - 101000));
        // Beginning a block closes the open chunk at its 18928 bytes. The noise starts a fresh
        // chunk instead of filling up the old one.
        CHECK(creator.BeginBlock(kCompressionLz4, 5, 32768));
        const Bytes noise = TestArchive::RandomBytes(40000, 2);
        CHECK(creator.AppendData(noise.data(), noise.size()));
        CHECK(creator.Finalize(nullptr));

        const auto blocks = Blocks(creator);
        const uint32_t sizes[] = {65536, 65536, 18928, 32768, 7232};
        CHECK_EQUAL(5u, blocks.size());
        // A failed CHECK_EQUAL is recorded but does not end the test, so the loop has to guard
        // both arrays itself.
        for (size_t i = 0; i < blocks.size() && i < 5; ++i)
        {
            CHECK_EQUAL(sizes[i], blocks[i].uncompressedSize);
            // A chunk stored raw keeps the block's LZ4 type in its flags. What marks it as raw is
            // that its two sizes are equal.
            CHECK_EQUAL(uint32_t(kCompressionLz4), CompressionOf(blocks[i]));
            // Text shrinks, noise is stored as it is.
            CHECK_EQUAL(i >= 3, blocks[i].compressedSize == blocks[i].uncompressedSize);
        }
    }

    TEST_FIXTURE(CreatorFixture, Finalize_ReportsTheCrc32OfTheBytesAddedInOrder)
    {
        // zlib.crc32(b"123456789") == 0xCBF43926.
        const char* digits = "123456789";
        struct Case
        {
            bool streamed;
            CompressionType type;
        } cases[] = {{false, kCompressionLz4}, {false, kCompressionNone}, {true, kCompressionNone}};
        for (const Case& c : cases)
        {
            ArchiveStorageCreator creator;
            CHECK(creator.Initialize(path.c_str(), true, false));
            // With a chunk size of 4 the nine bytes are cut into 4, 4 and 1, and the first append
            // of 2 bytes leaves a chunk half filled.
            CHECK(c.streamed ? creator.BeginStreamBlock(c.type, 5) : creator.BeginBlock(c.type, 5, 4));
            CHECK(creator.AppendData(digits, 2));
            CHECK(creator.AppendData(digits + 2, 7));
            uint32_t crc = 0;
            CHECK(creator.Finalize(&crc));
            // The value is the same for all three cases because the CRC runs over the bytes as
            // they were added, not over the stored or compressed form.
            CHECK_EQUAL(0xCBF43926u, crc);
        }
    }

    TEST_FIXTURE(CreatorFixture, Nodes_MustHaveNewPathsAndRangesThatDoNotOverlap)
    {
        ArchiveStorageCreator creator;
        // No block is begun in this test: nodes only describe ranges and need no data behind them
        // yet.
        CHECK(creator.Initialize(path.c_str(), false, false));
        CHECK(creator.AppendRawNode("before", 0, 0, 100));
        // Touching on either side is fine; a directory node may be empty.
        CHECK(creator.AppendRawNode("a", 0, 100, 50));
        // Starts where "a" ends, so it covers 150 to 160.
        CHECK(creator.AppendNode("after", 0, 10));
        // Shares its start of 150 with "after". The end kept for that start must remain 160, the
        // furthest one, and not shrink to 150.
        CHECK(creator.AppendRawNode("empty", 1, 150, 0));

        ExpectLogMessageTriggeredByTest(LogType_Error, "Node 'a' already exists in the archive");
        // The range 1000 to 1001 is free, so the repeated path is the only reason for the refusal.
        CHECK(!creator.AppendRawNode("a", 0, 1000, 1));
        ExpectLogMessageTriggeredByTest(LogType_Error, "Node 'inside' overlaps with existing node 'a' in the archive");
        // Ranges are half open: "a" covers 100 up to but not including 150, so 149 is its last
        // byte.
        CHECK(!creator.AppendRawNode("inside", 0, 149, 1));
        ExpectLogMessageTriggeredByTest(LogType_Error, "Node 'around' overlaps with existing node 'before' in the archive");
        // Covers 50 to 1050 and so meets several nodes; the message names "before", the one added
        // first.
        CHECK(!creator.AppendRawNode("around", 0, 50, 1000));
        // Its end wraps to below its start and would slip past the overlap test.
        ExpectLogMessageTriggeredByTest(LogType_Error, "Node 'wraps'");
        // 120 plus 2^64 - 11 wraps around to 109.
        CHECK(!creator.AppendRawNode("wraps", 0, 120, ~0ull - 10));
        // Only the four accepted nodes are listed; a refused one leaves no entry.
        CHECK_EQUAL(4u, creator.GetDirectoryInfo().nodes.size());
    }

    TEST_FIXTURE(CreatorFixture, Nodes_AreAcceptedOrRefusedAsAgainstEveryNodeAddedBefore)
    {
        // Crowded small ranges, empty ones among them, against the plain rule:
        // the refusal names the first added node the range overlaps.
        struct Range
        {
            std::string path;
            uint64_t offset;
            uint64_t size;
        };
        ArchiveStorageCreator creator;
        CHECK(creator.Initialize(path.c_str(), false, false));
        std::vector<Range> accepted;
        // A fixed seed makes every run draw the same ranges, so a mismatch can be repeated.
        std::mt19937 random(5);
        bool allAgree = true;
        logtest::LogCapture log;
        for (int attempt = 0; attempt < 3000 && allAgree; ++attempt)
        {
            // Offsets run from 0 to 199 and sizes from 0 to 5, with extra weight on 0. The draws
            // inside the braces are evaluated left to right, so each field gets the same number in
            // every run.
            const Range range{"n" + std::to_string(attempt), random() % 200, random() % 4 == 0 ? 0 : random() % 6};
            std::string expected;
            // `accepted` is in the order of adding, so the first hit is the node the message must
            // name, even if another lies nearer by offset. By this rule an empty range at 10
            // overlaps a node from 5 to 12, but one at 12 or at 5 does not.
            for (const Range& other : accepted)
                if (other.offset < range.offset + range.size && range.offset < other.offset + other.size)
                {
                    expected = "Node '" + range.path + "' overlaps with existing node '" + other.path +
                               "' in the archive";
                    break;
                }
            // Drops the messages of earlier attempts, so that the check below sees only what this
            // call logs.
            log.Clear();
            const bool added = creator.AppendRawNode(range.path.c_str(), 0, range.offset, range.size);
            // An accepted node must also log nothing; a refused one must log the expected text.
            allAgree = added == expected.empty() &&
                       (added ? log.Count() == 0 : log.Text().find(expected) != std::string::npos);
            if (added)
                accepted.push_back(range);
        }
        CHECK(allAgree);
        CHECK_EQUAL(accepted.size(), creator.GetDirectoryInfo().nodes.size());
        // Enough of both outcomes for the comparison to mean something.
        CHECK(accepted.size() > 100u);
        // Fewer than 2900 accepted out of 3000 attempts means more than 100 were refused.
        CHECK(accepted.size() < 2900u);
    }

    TEST_FIXTURE(CreatorFixture, BlocksThatCannotBeBegun_AndDataWithoutABlock_Fail)
    {
        ArchiveStorageCreator creator;
        CHECK(creator.Initialize(path.c_str(), false, false));
        const std::string noBlock = "BeginBlock must be called before adding any data to the archive '" + path + "'!";
        ExpectLogMessageTriggeredByTest(LogType_Error, noBlock.c_str());
        CHECK(!creator.AppendData("x", 1));
        // No stream compressor exists, nor any compressor for LZMA or LZ4HC.
        CHECK(!creator.BeginStreamBlock(kCompressionLz4, 5));
        CHECK(!creator.BeginBlock(kCompressionLzma, 5, 65536));
        CHECK(!creator.BeginBlock(kCompressionLz4HC, 5, 65536));
        // A chunk of nothing never fills.
        ExpectLogMessageTriggeredByTest(LogType_Error, "chunk size");
        CHECK(!creator.BeginBlock(kCompressionLz4, 5, 0));
        ExpectLogMessageTriggeredByTest(LogType_Error, noBlock.c_str());
        ExpectLogMessageTriggeredByTest(LogType_Error, "Unable to process final block of to archive file");
        // Still reports a missing block, which shows that none of the refused begins above left
        // one open.
        CHECK(!creator.Finalize(nullptr));
        // Neither the refused begins nor the failed Finalize use up the creator: it can still
        // begin a block, take data and finish.
        CHECK(creator.BeginStreamBlock(kCompressionNone, 5));
        CHECK(creator.AppendData("x", 1));
        CHECK(creator.Finalize(nullptr));
    }

    TEST_FIXTURE(CreatorFixture, AppendDataFromFile_TakesFilesAndFolders)
    {
        // 300000 bytes exceed two stream buffers of 131072, so the file cannot pass through in a
        // single piece.
        const Bytes text = TestArchive::PatternBytes(300000, 3);
        // The temporary stream is closed at the end of this statement, so the bytes are in the
        // file before the creator reads it.
        std::ofstream(folder / "source.bin", std::ios::binary).write(reinterpret_cast<const char*>(text.data()), text.size());
        std::filesystem::create_directory(folder / "sub");
        ArchiveStorageCreator creator;
        CHECK(creator.Initialize(path.c_str(), true, false));
        CHECK(creator.BeginStreamBlock(kCompressionNone, 5));
        CHECK(creator.AppendDataFromFile((folder / "source.bin").c_str(), "one", 0));
        CHECK(creator.AppendDataFromFile((folder / "sub").c_str(), "sub", 0));
        CHECK(creator.BeginBlock(kCompressionLz4, 5, 65536));
        CHECK(creator.AppendDataFromFile((folder / "source.bin").c_str(), "two", 0));
        // The missing source adds no node, so three are expected below, and Finalize still
        // succeeds.
        CHECK(!creator.AppendDataFromFile((folder / "missing").c_str(), "three", 0));
        uint32_t crc = 0;
        CHECK(creator.Finalize(&crc));

        ArchiveStorageReader* reader = NORVO_NEW(ArchiveStorageReader, kMemFile)();
        CHECK_EQUAL(0, int(reader->Initialize(path.c_str())));
        const auto& nodes = reader->GetDirectoryInfo().nodes;
        CHECK_EQUAL(3u, nodes.size());
        // Keeps the indexing below in range when the count check above has failed, since that does
        // not stop the test.
        if (nodes.size() == 3)
        {
            // The folder was added with flags 0; the creator set the directory flag itself.
            CHECK_EQUAL(uint32_t(ArchiveStorageHeader::kNodeDirectory), nodes[1].flags);
            CHECK_EQUAL(0u, nodes[1].size);
            // The folder takes up no data, so "two" starts right behind the 300000 bytes of "one",
            // where the LZ4 block begins.
            CHECK_EQUAL(text.size(), nodes[2].offset);
            Bytes read(text.size());
            uint64_t count = 0;
            CHECK(reader->Read(nodes[2].offset, read.size(), read.data(), &count));
            CHECK(read == text);
        }
        reader->Release();
    }

    TEST(GetEstimatedHeaderSize_CountsNodesAndBlocks_AndABlockSizeOf0AsOneBlock)
    {
        // The block count is rounded down: 10 × 65536 + 5 bytes count as 10 blocks.
        CHECK_EQUAL(3u * 2076 + 10 * 12 + 1036, ArchiveStorageCreator::GetEstimatedHeaderSize(3, 10 * 65536 + 5, 65536));
        CHECK_EQUAL(1u * 12 + 1036, ArchiveStorageCreator::GetEstimatedHeaderSize(0, 12345, 0));
        // The product exceeds 32 bits, so it must be computed in 64. A total size of 0 adds no
        // block, even with a block size of 1.
        CHECK_EQUAL(0xFFFFFFFFull * 2076 + 1036, ArchiveStorageCreator::GetEstimatedHeaderSize(0xFFFFFFFFu, 0, 1));
    }
}
