// The converter fed archives of every form in pieces, on the feeding thread
// and on its worker: what it copies and what it re-encodes, what the output
// holds, when the listener hears of the records, and how it fails.
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/CRC.h"
#include "Runtime/Utilities/LogTestHelpers.h"
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/ArchiveStorageConverter.h"
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/ArchiveStorageCreator.h"
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/ArchiveStorageReader.h"
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/testing/TestArchiveBuilder.h"
#include "Runtime/Testing/EventWait.h"
#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <iterator>
#include <string>
#include <time.h>

using TestArchive::Bytes;

namespace
{
    // Chooses the output when the converter reports the blocks info and keeps what it saw for
    // later checks. With a worker the callbacks run on that thread: the two counters are atomic,
    // while the plain fields are meant to be read once the converter has finished.
    struct TestListener : IArchiveStorageConverterListener
    {
        bool OnArchiveStorageBlocksInfoProcessed(ArchiveStorageConverter* converter, ArchiveStorageReader*) override
        {
            ++blocksInfoCalls;
            directoryKnownAtBlocksInfo = converter->GetDirectoryInfo() != nullptr;
            requiresConversion = converter->ArchiveRequiresConversion(target);
            if (pauseSeconds > 0)
                Thread::Sleep(pauseSeconds);
            // Returning true without choosing an output accepts the archive but leaves the
            // converter with nowhere to write;
            // Finishing_FailsBeforeTheLastPiece_AndWithoutAChosenTarget expects that to fail the
            // conversion.
            if (!chooseTarget)
                return true;
            const bool initialized = converter->InitializeTargetArchive(path.c_str(), target, 131072);
            // A second choice of output must be turned down. Only the first call's result is
            // returned, so this refusal does not itself abort the conversion.
            secondInitializeRefused = !converter->InitializeTargetArchive(path.c_str(), target, 131072);
            return initialized;
        }
        bool OnArchiveStorageDirectoryInfoProcessed(ArchiveStorageConverter* converter, ArchiveStorageReader*) override
        {
            ++directoryCalls;
            // How far the conversion had got when the directory became known; a value above 0
            // shows that data had to be processed first.
            processedAtDirectory = converter->GetProcessedArchiveSize();
            nodesAtDirectory = converter->GetDirectoryInfo() != nullptr ? converter->GetDirectoryInfo()->nodes.size() : 0;
            return true;
        }

        std::string path;
        CompressionType target = kCompressionLz4;
        bool chooseTarget = true;
        double pauseSeconds = 0;
        std::atomic<int> blocksInfoCalls{0};
        std::atomic<int> directoryCalls{0};
        bool directoryKnownAtBlocksInfo = false;
        bool requiresConversion = false;
        bool secondInitializeRefused = false;
        uint64_t processedAtDirectory = 0;
        size_t nodesAtDirectory = 0;
    };

    struct ConverterFixture
    {
        ConverterFixture() { listener.path = folder / "out.norvo3d"; }

        // Every ProcessData result that was negative, and the rest fed.
        int Feed(ArchiveStorageConverter& converter, const Bytes& bytes, size_t pieceSize, size_t from = 0, size_t to = ~size_t(0))
        {
            // The default end is the largest size_t, which this clamps to the whole archive; a
            // test that stops early or resumes gives its own bounds.
            to = std::min(to, bytes.size());
            int worst = 0;
            // Feeding goes on after a failure. Since the minimum starts at 0, a result of 1 (more
            // input needed) leaves no trace: 0 means that no piece failed, not that the conversion
            // is done.
            for (size_t offset = from; offset < to; offset += pieceSize)
            {
                const int result = converter.ProcessData(bytes.data() + offset, std::min(pieceSize, to - offset));
                worst = std::min(worst, result);
                // The peak carries over from one call to the next, so a test that wants the peak
                // of one stretch has to reset maxBuffered before it.
                maxBuffered = std::max(maxBuffered, converter.GetBufferedSize());
            }
            return worst;
        }

        // Reads the whole file afresh on each call. A file that cannot be opened gives no bytes,
        // just like an empty one.
        Bytes Output() const
        {
            std::ifstream in(listener.path, std::ios::binary);
            return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }

        // The output's data stream read back, or "<unreadable>".
        Bytes OutputDataStream()
        {
            ArchiveStorageReader* reader = NORVO_NEW(ArchiveStorageReader, kMemFile)();
            Bytes data;
            if (reader->Initialize(listener.path.c_str()) == ArchiveStorageHeader::kReadOk)
            {
                data.resize(size_t(reader->GetDataStreamSize()));
                uint64_t count = 0;
                // Failed and short reads both give the marker text, so a partly filled buffer is
                // never compared with the expected stream. An empty stream is not read at all and
                // comes back empty.
                if (!data.empty() && (!reader->Read(0, data.size(), data.data(), &count) || count != data.size()))
                    data = Bytes{'<', 'u', 'n', 'r', 'e', 'a', 'd', 'a', 'b', 'l', 'e', '>'};
                // Set only when the archive opened; otherwise both fields keep the values of the
                // previous call. 0xFFFF stands for an archive without blocks and equals none of
                // the flags the tests expect.
                outputNodes = reader->GetDirectoryInfo().nodes.size();
                outputBlockFlags = reader->GetBlocksInfo().storageBlocks.empty() ? 0xFFFF : reader->GetBlocksInfo().storageBlocks[0].flags;
            }
            else
                data = Bytes{'<', 'u', 'n', 'r', 'e', 'a', 'd', 'a', 'b', 'l', 'e', '>'};
            reader->Release();
            return data;
        }

        logtest::TemporaryFolder folder;
        TestListener listener;
        uint64_t maxBuffered = 0;
        size_t outputNodes = 0;
        uint16_t outputBlockFlags = 0;
    };

    // Holds at least 390,000 bytes of content, so with chunks of 65536 the data spans several
    // blocks and the target's 131072-byte blocks do not line up one to one with the incoming ones.
    TestArchive::Builder ContentBuilder()
    {
        TestArchive::Builder builder;
        builder.AddFile("CAB-level0", TestArchive::PatternBytes(300000, 11), TestArchive::kNodeSerializedFile);
        builder.AddFile("CAB-level0.resS", TestArchive::RandomBytes(90000, 12));
        return builder;
    }

    // Computes the reference in one go over the plain data. The creator feeds the same functions
    // piece by piece before compressing, so both values agree however the data was cut up.
    uint32_t Crc(const Bytes& bytes)
    {
        return CRCDone(CRCFeed(CRCBegin(), bytes.data(), bytes.size()));
    }
}

SUITE(ArchiveStorageConverterTests)
{
    TEST_FIXTURE(ConverterFixture, IncomingForms_AreCopiedWhenTheirBlocksFitTheTarget_ElseReencoded)
    {
        enum Form { kCurrent, kWeb, kRaw };
        // The table pins the rule for copying: an LZ4 target takes LZ4, LZ4HC and stored blocks as
        // they are, a target without compression takes only stored ones, and LZMA is decoded for
        // either target, streamed or in chunks.
        struct Case
        {
            const char* name;
            Form form;
            bool streamed;
            uint32_t compression;
            CompressionType target;
            bool copied;
        } cases[] = {
            {"lz4 chunks to lz4", kCurrent, false, TestArchive::kLz4, kCompressionLz4, true},
            {"lz4hc chunks to lz4", kCurrent, false, TestArchive::kLz4HC, kCompressionLz4, true},
            {"stored stream to lz4", kCurrent, true, TestArchive::kNone, kCompressionLz4, true},
            {"lzma stream to lz4", kCurrent, true, TestArchive::kLzma, kCompressionLz4, false},
            {"lzma chunks to lz4", kCurrent, false, TestArchive::kLzma, kCompressionLz4, false},
            {"legacy web to lz4", kWeb, true, TestArchive::kLzma, kCompressionLz4, false},
            {"legacy raw to none", kRaw, true, TestArchive::kNone, kCompressionNone, true},
            {"lz4 chunks to none", kCurrent, false, TestArchive::kLz4, kCompressionNone, false},
            {"lzma stream to none", kCurrent, true, TestArchive::kLzma, kCompressionNone, false},
        };
        // Nine cases run twice, 18 conversions in all, through one listener and one output path.
        // Each run replaces the file of the run before, and the counters have to be set back to 0
        // each time.
        for (bool worker : {false, true})
            for (const Case& c : cases)
            {
                TestArchive::Builder builder = ContentBuilder();
                if (c.streamed)
                    builder.PlanStream(c.compression);
                else
                    builder.PlanChunks(c.compression, 65536);
                TestArchive::Layout layout;
                const Bytes incoming = c.form == kWeb   ? builder.BuildLegacyWeb({}, &layout)
                                       : c.form == kRaw ? builder.BuildLegacyRaw({}, &layout)
                                                        : builder.BuildCurrent({}, &layout);
                listener.target = c.target;
                listener.blocksInfoCalls = 0;
                listener.directoryCalls = 0;
                // Starts at a value other than 0, so the 0 expected for a copied archive must
                // really have been written by FinalizeTargetArchive.
                uint32_t crc = 12345;
                {
                    // The converter lives only in this scope: its worker is stopped before the
                    // listener's plain fields and the output file are read below.
                    ArchiveStorageConverter converter(&listener, worker);
                    // An odd piece size cannot divide 65536, so pieces end in the middle of the
                    // header, the blocks info and the blocks rather than at their edges.
                    CHECK_EQUAL(0, Feed(converter, incoming, 10007));
                    CHECK(converter.FinalizeTargetArchive(&crc));
                    CHECK(converter.IsHeaderProcessed());
                    // A reported size of 0 is let through; any other value has to equal the number
                    // of bytes that were fed.
                    CHECK_EQUAL(incoming.size(), converter.GetOriginalArchiveSize() != 0 ? converter.GetOriginalArchiveSize() : incoming.size());
                }
                const std::string message = std::string(c.name) + (worker ? " (worker)" : "");
                CHECK_EQUAL(1, listener.blocksInfoCalls.load());
                CHECK_EQUAL(1, listener.directoryCalls.load());
                // The comparison is bound to fail here; it is made to print the name of the case,
                // which the plain checks do not show.
                if (listener.directoryCalls.load() != 1)
                    CHECK_EQUAL("directory", message);
                CHECK_EQUAL(2u, listener.nodesAtDirectory);
                CHECK(listener.secondInitializeRefused);
                CHECK_EQUAL(!c.copied, listener.requiresConversion);
                if (c.copied)
                {
                    CHECK_EQUAL(0u, crc);
                    CHECK(Output() == incoming);
                }
                else
                {
                    CHECK_EQUAL(Crc(layout.dataStream), crc);
                    CHECK(OutputDataStream() == layout.dataStream);
                    CHECK_EQUAL(2u, outputNodes);
                    // Without compression the output is one streamed block whose compression bits
                    // are 0, so only the streamed flag remains. With LZ4 it is made of chunks, and
                    // the flags are just the compression type.
                    const uint16_t expectedFlags = c.target == kCompressionNone ? TestArchive::kBlockStreamed : uint16_t(c.target);
                    CHECK_EQUAL(expectedFlags, outputBlockFlags);
                }
                // The message is never empty, so this comparison fails on purpose and names the
                // case whose counter or content was wrong.
                if (listener.blocksInfoCalls != 1 || (c.copied ? Output() != incoming : OutputDataStream() != layout.dataStream))
                    CHECK_EQUAL("", message);
            }
    }

    TEST_FIXTURE(ConverterFixture, ReencodedArchiveOfManyNodes_IsFinishedWithoutCheckingEachNodeAgainstAllBefore)
    {
        // A bundle of many small assets: every node is added to the output
        // once, and each must not be checked against all added before it.
        const size_t kNodes = 200000;
        TestArchive::Builder builder;
        // Names are unique, as the creator refuses a second node of the same path. Each node holds
        // two bytes, 400,000 bytes together, so the node count and not the data makes this archive
        // big.
        for (size_t i = 0; i < kNodes; ++i)
            builder.AddFile("asset" + std::to_string(i), Bytes{uint8_t(i), uint8_t(i >> 8)});
        builder.PlanChunks(TestArchive::kLz4, 65536);
        TestArchive::Layout layout;
        const Bytes incoming = builder.BuildCurrent({}, &layout);
        // LZ4 chunks cannot be copied to a target without compression, which forces the way
        // through ArchiveStorageCreator.
        listener.target = kCompressionNone;
        uint32_t crc = 0;
        ArchiveStorageConverter converter(&listener, false);
        CHECK_EQUAL(0, Feed(converter, incoming, 131072));
        // No node overlaps another, so none is looked through: each is checked
        // against the neighbours of its start, not against all added before.
        const uint64_t lookedThrough = ArchiveStorageCreator::NodesLookedThroughForOverlaps();
        CHECK(converter.FinalizeTargetArchive(&crc));
        // The counter belongs to the whole process and only grows, so the difference is checked,
        // not the value. Comparing each node with all before it would take about 20 billion steps
        // for 200,000 nodes.
        CHECK_EQUAL(uint64_t(0), ArchiveStorageCreator::NodesLookedThroughForOverlaps() - lookedThrough);
        CHECK(listener.requiresConversion);
        CHECK_EQUAL(Crc(layout.dataStream), crc);
        CHECK(OutputDataStream() == layout.dataStream);
        CHECK_EQUAL(kNodes, outputNodes);
    }

    TEST_FIXTURE(ConverterFixture, LegacyWebDirectory_IsAnnouncedOnlyOnceItsBytesAreDecoded)
    {
        TestArchive::Builder builder = ContentBuilder();
        const Bytes incoming = builder.BuildLegacyWeb();
        ArchiveStorageConverter converter(&listener, false);
        CHECK_EQUAL(0, Feed(converter, incoming, 4096));
        CHECK(converter.FinalizeTargetArchive(nullptr));
        // In this form the directory lies inside the compressed data: it is still unknown at the
        // first notification, and some data must have been processed by the second.
        CHECK(!listener.directoryKnownAtBlocksInfo);
        CHECK_EQUAL(1, listener.directoryCalls.load());
        CHECK(listener.processedAtDirectory > 0);
        CHECK_EQUAL(2u, listener.nodesAtDirectory);
    }

    TEST_FIXTURE(ConverterFixture, SignatureCheck_WaitsFor13Bytes_ThenRefusesWhatCannotBeStreamed)
    {
        TestArchive::Builder builder = ContentBuilder();
        builder.PlanChunks(TestArchive::kLz4, 65536);
        const Bytes current = builder.BuildCurrent();
        const Bytes legacyArchive = builder.BuildLegacyArchive();
        const std::string foreignText = "NotAnArchive at all";
        const Bytes foreign(foreignText.begin(), foreignText.end());
        struct Case
        {
            const Bytes* bytes;
            int resultAt13;
        } cases[] = {{&legacyArchive, -1}, {&foreign, -1}, {&current, 1}};
        for (const Case& c : cases)
        {
            ArchiveStorageConverter converter(&listener, false);
            // Feeds the first twelve bytes one at a time. None of these pieces may fail, even for
            // the foreign text, because the signature is judged only with byte 13, which is sent
            // separately below.
            CHECK(Feed(converter, *c.bytes, 1, 0, 12) >= 0);
            CHECK(!converter.IsHeaderProcessed());
            CHECK(converter.GetBlocksInfo() == nullptr);
            CHECK_EQUAL(0u, converter.GetUncompressedArchiveSize());
            CHECK_EQUAL(0.0f, converter.GetProgress());
            // 1 asks for more input: the current form passes the signature check but its header is
            // not complete yet. The converters are then destroyed unfinished, which must work too.
            CHECK_EQUAL(c.resultAt13, converter.ProcessData(c.bytes->data() + 12, 1));
        }
    }

    TEST_FIXTURE(ConverterFixture, BlobAtTheEndOfAnArchiveOfUnknownSize_NeverGetsPastTheHeader)
    {
        TestArchive::Builder builder = ContentBuilder();
        builder.PlanChunks(TestArchive::kLz4, 65536);
        TestArchive::CurrentOptions options;
        // With the blob behind the data, its start follows from the archive's size; with no size
        // stated it cannot be located while the pieces come in.
        options.blocksInfoAtEnd = true;
        options.storeSize = false;
        const Bytes incoming = builder.BuildCurrent(options);
        ArchiveStorageConverter converter(&listener, false);
        // ProcessData is called directly, as Feed would turn the expected 1 into 0 and hide the
        // difference between waiting and done.
        for (size_t offset = 0; offset < incoming.size(); offset += 50000)
            CHECK_EQUAL(1, converter.ProcessData(incoming.data() + offset, std::min<size_t>(50000, incoming.size() - offset)));
        CHECK(!converter.IsHeaderProcessed());
        CHECK(!converter.FinalizeTargetArchive(nullptr));
    }

    TEST_FIXTURE(ConverterFixture, Finishing_FailsBeforeTheLastPiece_AndWithoutAChosenTarget)
    {
        TestArchive::Builder builder = ContentBuilder();
        builder.PlanStream(TestArchive::kLzma);
        TestArchive::Layout layout;
        const Bytes incoming = builder.BuildCurrent({}, &layout);
        {
            ArchiveStorageConverter converter(&listener, false);
            // The missing 100 bytes are no error while feeding, since more may follow; only
            // finishing makes the gap a failure.
            CHECK_EQUAL(0, Feed(converter, incoming, 8192, 0, incoming.size() - 100));
            CHECK(converter.GetProgress() > 0.0f && converter.GetProgress() < 1.0f);
            // The uncompressed size counts the header and the blob as stored besides the decoded
            // data stream.
            CHECK_EQUAL(layout.dataStream.size() + layout.headerSize + layout.blobSize, converter.GetUncompressedArchiveSize());
            CHECK(!converter.FinalizeTargetArchive(nullptr));
        }
        listener.chooseTarget = false;
        {
            ArchiveStorageConverter converter(&listener, false);
            // Without a worker the failure comes back from the very piece that completes the
            // header; with one, below, it shows only on a later piece.
            CHECK_EQUAL(-1, Feed(converter, incoming, 8192));
        }
        {
            // A failed worker turns every later piece down.
            ArchiveStorageConverter converter(&listener, true);
            CHECK_EQUAL(0, Feed(converter, incoming, 8192));
            int result = 0;
            // A loaded machine may run the worker late.
            testwait::Until([&] { return (result = converter.ProcessData(incoming.data(), 1)) != 0; });
            CHECK_EQUAL(-1, result);
            CHECK(!converter.FinalizeTargetArchive(nullptr));
        }
    }

    TEST_FIXTURE(ConverterFixture, CopiedArchiveThatStatesNoSize_WritesAnEmptyFile)
    {
        TestArchive::Builder builder = ContentBuilder();
        builder.PlanChunks(TestArchive::kLz4, 65536);
        TestArchive::CurrentOptions options;
        options.storeSize = false;
        const Bytes incoming = builder.BuildCurrent(options);
        ArchiveStorageConverter converter(&listener, false);
        CHECK_EQUAL(0, Feed(converter, incoming, 65536));
        // Starts at 1 so that the 0 of a copy has to be written.
        uint32_t crc = 1;
        CHECK(converter.FinalizeTargetArchive(&crc));
        CHECK_EQUAL(0u, crc);
        CHECK_EQUAL(0u, Output().size());
    }

    TEST_FIXTURE(ConverterFixture, Worker_HoldsTheFeederBackNearEightInputBlocks)
    {
        TestArchive::Builder builder;
        builder.AddFile("big", TestArchive::PatternBytes(6 << 20, 13));
        builder.PlanStream(TestArchive::kNone);
        const Bytes incoming = builder.BuildCurrent();
        // The worker is held up in the notification while the feeder goes on.
        listener.pauseSeconds = 0.2;
        ArchiveStorageConverter converter(&listener, true);
        CHECK_EQUAL(0, Feed(converter, incoming, 16384, 0, 65536));
        CHECK(testwait::Until([&] { return converter.IsHeaderProcessed(); }));
        // The peak from before the header was known is dropped; the bound below is meant for the
        // stretch in which the worker is writing out.
        maxBuffered = 0;
        CHECK_EQUAL(0, Feed(converter, incoming, 16384, 65536));
        CHECK(converter.FinalizeTargetArchive(nullptr));
        CHECK(Output() == incoming);
        // Seven blocks of 65536 plus one piece of 16384 make 475,136 bytes, within this bound of
        // 589,824. Without waiting, far more of the 6 MiB could pile up.
        CHECK(maxBuffered <= 9 * 65536);
    }

    TEST_FIXTURE(ConverterFixture, Worker_DecodesAChunkLargerThanTheInputItMayBuffer)
    {
        TestArchive::Builder builder;
        builder.AddFile("big", TestArchive::PatternBytes(4 << 20, 14));
        builder.PlanChunks(TestArchive::kLz4, 4 << 20);
        TestArchive::Layout layout;
        const Bytes incoming = builder.BuildCurrent({}, &layout);
        // Makes sure the test bites: the chunk must be larger than the input a feeder may normally
        // run ahead by. If the feeder waited all the same, the worker would wait for the rest of
        // the chunk and neither would move on.
        CHECK(layout.blocks[0].compressedSize > 8 * 65536);
        // Forces decoding; with an LZ4 target the chunk would be copied piecemeal and never be
        // needed whole.
        listener.target = kCompressionNone;
        ArchiveStorageConverter converter(&listener, true);
        CHECK_EQUAL(0, Feed(converter, incoming, 65536));
        CHECK(converter.FinalizeTargetArchive(nullptr));
        CHECK(OutputDataStream() == layout.dataStream);
    }
}
