/*
 * Builds archives in memory with TestArchive::Builder, puts them through the ArchiveStorageHeader
 * functions and compares the outcome with the Layout the builder fills in for the same bytes. The
 * helpers at the top carry the common path: StandardContent supplies the files, ReadRecords runs
 * the whole opening sequence, DecodeDataStream turns the stored blocks back into the data stream,
 * and SameBlocks and SameNodes compare the records. Several tests loop over a table of cases, some
 * of which carry a function that alters the builder or its options before the archive is built. No
 * state passes from one test to the next.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Utilities/Compression/Compression.h"
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/ArchiveStorageHeader.h"
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/MemoryArchiveStream.h"
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/SerializedFileAssetPath.h"
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/testing/TestArchiveBuilder.h"
#include <algorithm>
#include <cstring>
#include <functional>
#include <string>

using namespace ArchiveStorageHeader;
using TestArchive::Bytes;
using TestArchive::Layout;

namespace
{
    // Everything ReadArchiveRecords fills in for one archive, together with its return value.
    // Tests that read repeatedly make a new one each time, so records from an earlier read cannot
    // make a later one look right.
    struct Records
    {
        Header header;
        BlocksInfo blocksInfo;
        DirectoryInfo directory;
        bool directoryLoaded = false;
        // Starts as a failure, so a Records that was never filled cannot pass for a successful
        // read.
        ReadResult result = kReadInvalid;
    };

    // Shows the reader only the first visibleBytes of the archive, which imitates a file that is
    // still arriving. visibleBytes must not exceed archive.size(), because the stream gets a bare
    // pointer and a length.
    void ReadRecords(const Bytes& archive, size_t visibleBytes, Records& records)
    {
        MemoryArchiveStream stream(archive.data(), visibleBytes);
        records.result = ReadArchiveRecords(stream, records.header, records.blocksInfo, records.directory, &records.directoryLoaded);
    }

    void ReadRecords(const Bytes& archive, Records& records)
    {
        ReadRecords(archive, archive.size(), records);
    }

    // Decodes a stored block with the engine's codecs: chunks whole, streamed
    // blocks in the reader's 128 KiB windows.
    bool DecodeBlock(const uint8_t* stored, const StorageBlock& block, Bytes& out)
    {
        CompressionType type = CompressionType(block.flags & kBlockCompressionMask);
        bool streamed = (block.flags & kBlockStreamed) != 0;
        // Equal sizes mean raw storage for chunks only. An LZ4 chunk of 40000 stored and 40000
        // decoded bytes is copied as it is, while a streamed block with equal sizes still goes
        // through its decoder.
        if (type == kCompressionNone || (!streamed && block.compressedSize == block.uncompressedSize))
        {
            out.insert(out.end(), stored, stored + block.compressedSize);
            return true;
        }
        // A type without a codec gives null here, before out has been touched.
        Decompressor* decoder = CreateDecompressor(type, kMemTempAlloc);
        if (decoder == nullptr)
            return false;
        // Blocks are appended, so this one's output begins where the previous one's ended. The
        // resize may move the buffer, which is why the output pointer is worked out from start
        // afterwards and not kept from before.
        size_t start = out.size();
        out.resize(start + block.uncompressedSize);
        bool ok;
        if (!streamed)
        {
            // Both sizes are passed by pointer and outputSize comes back as the count actually
            // produced. Comparing it with the block's record turns a decode that stops early into
            // a failure instead of leaving a zero-filled tail.
            size_t inputSize = block.compressedSize, outputSize = block.uncompressedSize;
            ok = decoder->DecompressMemory(stored, &inputSize, out.data() + start, &outputSize) && outputSize == block.uncompressedSize;
        }
        else
        {
            void* state = nullptr;
            ok = decoder->DecompressStreamInit(&state);
            decoder->SetStreamDecodedSize(state, block.uncompressedSize);
            size_t consumed = 0, produced = 0;
            // Each call offers all the input that is left but at most one window of output. A
            // block of 150000 bytes takes two calls: 131072 bytes with finish false, then the
            // remaining 18928 with finish true.
            while (ok && produced < block.uncompressedSize)
            {
                size_t inputSize = block.compressedSize - consumed;
                size_t outputSize = std::min<size_t>(131072, block.uncompressedSize - produced);
                bool finish = produced + outputSize == block.uncompressedSize;
                // A call that succeeds but produces nothing counts as a failure. Without the
                // outputSize test a truncated stream could keep this loop running for ever.
                ok = decoder->DecompressStream(state, stored + consumed, &inputSize, out.data() + start + produced, &outputSize, finish) &&
                     outputSize > 0;
                consumed += inputSize;
                produced += outputSize;
            }
            // The stream state goes first, since the decoder that made it is needed to release it.
            // The decoder is then deleted under the same memory label it was created with.
            decoder->DecompressStreamDeinit(state);
        }
        NORVO_DELETE(decoder, kMemTempAlloc);
        return ok;
    }

    // Decodes the blocks in list order into one buffer, which is the stream that node offsets
    // refer to. Stored blocks lie back to back from dataOffset, so the position of a block is
    // dataOffset plus the stored sizes before it. On failure out holds whatever was decoded up to
    // then.
    bool DecodeDataStream(const Bytes& archive, uint64_t dataOffset, const BlocksInfo& blocksInfo, Bytes& out)
    {
        out.clear();
        uint64_t offset = dataOffset;
        for (const StorageBlock& block : blocksInfo.storageBlocks)
        {
            // The range is checked before the pointer is formed, and || keeps DecodeBlock from
            // running on a block that passes the end of the archive. The sum is made in 64 bits,
            // so a large 32-bit block size does not wrap it.
            if (offset + block.compressedSize > archive.size() || !DecodeBlock(archive.data() + offset, block, out))
                return false;
            offset += block.compressedSize;
        }
        return true;
    }

    // The content every form is built from: a serialized file by name, one by
    // flag, a directory, an incompressible file and an empty one.
    TestArchive::Builder StandardContent()
    {
        // SameNodes has a rule for legacy flags that fits just these names. A new file with
        // another asset extension needs that rule extended too. The sizes also exceed the chunk
        // sizes used below, so the data spans several blocks.
        TestArchive::Builder builder;
        builder.AddFile("level0", TestArchive::PatternBytes(150000, 1), TestArchive::kNodeSerializedFile);
        builder.AddFile("sharedassets0.assets", TestArchive::PatternBytes(70000, 2), TestArchive::kNodeSerializedFile);
        builder.AddDirectory("Managed");
        builder.AddFile("Managed/Assembly.dll", TestArchive::RandomBytes(40000, 3));
        builder.AddFile("empty.txt", Bytes());
        return builder;
    }

    bool SameBlocks(const std::vector<TestArchive::Block>& expected, const BlocksInfo& actual)
    {
        // The counts are compared first, which keeps the indexing below within both lists.
        if (expected.size() != actual.storageBlocks.size())
            return false;
        for (size_t i = 0; i < expected.size(); ++i)
        {
            const StorageBlock& block = actual.storageBlocks[i];
            if (block.uncompressedSize != expected[i].uncompressedSize || block.compressedSize != expected[i].compressedSize ||
                block.flags != expected[i].flags)
                return false;
        }
        return true;
    }

    // Nodes as stored; legacy web and raw nodes carry no flags, so theirs come from the path.
    bool SameNodes(const std::vector<TestArchive::Node>& expected, const DirectoryInfo& actual, bool flagsFromPath)
    {
        if (expected.size() != actual.nodes.size())
            return false;
        for (size_t i = 0; i < expected.size(); ++i)
        {
            const Node& node = actual.nodes[i];
            uint32_t flags = expected[i].flags;
            // Restates the path rule for the names in StandardContent: no dot anywhere, or exactly
            // sharedassets0.assets, gives kNodeSerializedFile. So level0 gets 4, and
            // Managed/Assembly.dll and empty.txt get 0. The stored flags are ignored, so a path
            // like Managed, which has no dot, would also be expected as 4. It is simpler than
            // IsSerializedFileAssetFilePath, which looks past dots in folder names.
            if (flagsFromPath)
                flags = expected[i].path.find('.') == std::string::npos || expected[i].path == "sharedassets0.assets" ? uint32_t(kNodeSerializedFile) : 0u;
            if (node.offset != expected[i].offset || node.size != expected[i].size || node.flags != flags || expected[i].path != node.path.c_str())
                return false;
        }
        return true;
    }
}

SUITE(ArchiveStorageHeaderTests)
{
    // The 46 bytes are 8 for the signature with its terminator, 4 for the version, 6 and 8 for the
    // default version strings, 8 for the file size and 4 each for the two blob sizes and the
    // flags. The web form has a signature one byte longer and a pad byte at the end, which makes
    // 48. Changing a default version string changes both totals.
    TEST(WriteHeader_DefaultIs46Bytes_WebCompatibleIs48_AsTheLayoutSays)
    {
        struct Case
        {
            bool web;
            uint64_t size;
        };
        const Case cases[] = {{false, 46}, {true, 48}};
        for (const Case& c : cases)
        {
            TestArchive::CurrentOptions options;
            options.webCompatible = c.web;
            Layout layout;
            Bytes expected = TestArchive::Builder().BuildCurrent(options, &layout);

            Header header;
            if (c.web)
                header.MakeWebPluginCompatible();
            // The sizes come from the builder's layout, so the header written here describes the
            // same archive as expected and can be compared with its first bytes.
            header.size = layout.fileSize;
            header.compressedBlocksInfoSize = uint32_t(layout.blobStoredSize);
            header.uncompressedBlocksInfoSize = uint32_t(layout.blobSize);
            // Added with |= because MakeWebPluginCompatible has already set a flag that must stay.
            header.flags |= kArchiveDirectoryAfterBlocks;
            CHECK_EQUAL(c.size, GetHeaderSize(header));
            CHECK_EQUAL(c.size, layout.headerSize);

            dynamic_array<uint8_t> written(kMemTempAlloc);
            MemoryArchiveStream out(written);
            CHECK(WriteHeader(out, header));
            CHECK_EQUAL(c.size, written.size());
            // expected is the whole archive, so only its first bytes are compared. The size test
            // comes first to keep std::equal from running past the end of expected.
            CHECK(written.size() <= expected.size() && std::equal(written.begin(), written.end(), expected.begin()));
            // Nine bytes take in the terminator of the signature. Index 47 is the last of the 48
            // bytes, the pad.
            if (c.web)
                CHECK(std::memcmp(written.data(), "NorvoWeb\0", 9) == 0 && written[47] == 0);

            // Reading it back leaves the stream at the end of the header.
            MemoryArchiveStream in(expected.data(), expected.size());
            Header read;
            // The signature has to be read first. ReadHeader needs "NorvoFS", and in the web case
            // it is this call that turns "NorvoWeb" into it.
            CHECK_EQUAL(kReadOk, ReadHeaderSignature(in, read));
            CHECK_EQUAL(kReadOk, ReadHeader(in, read));
            CHECK_EQUAL(c.size, in.Position());
            CHECK_EQUAL(header.flags, read.flags);
            CHECK_EQUAL(header.size, read.size);
        }
        // A stream made from a pointer and a length is read-only, unlike the one above that grows
        // a dynamic_array. WriteHeader has to report the failed write through its result.
        Bytes readOnly(64);
        MemoryArchiveStream cannotWrite(readOnly.data(), readOnly.size());
        CHECK(!WriteHeader(cannotWrite, Header()));
    }

    // Changes one thing at a time in a sound archive and stops after the header, without reading
    // the blob. That is why some values pass here although the records behind them could not be
    // loaded.
    TEST(ReadHeader_FieldLimits)
    {
        struct Case
        {
            const char* name;
            std::function<void(TestArchive::CurrentOptions&)> change;
            ReadResult expected;
        };
        // The limits are tried from both sides: 0x1FF is kArchiveFlagsMax and 0x200 is one above
        // it. For LZ4 the claim is 255 * 200 + 1 = 51001 decoded bytes from 200 stored, one more
        // than the ratio allows. A blob at the end of a file without a stored size is accepted,
        // since the header itself is sound; GetBlocksInfoOffset is what cannot answer for it.
        const Case cases[] = {
            {"flags 0x1FF", [](TestArchive::CurrentOptions& o) { o.flags = 0x1FF; }, kReadOk},
            {"flags 0x200", [](TestArchive::CurrentOptions& o) { o.flags = 0x200; }, kReadInvalid},
            {"version 0", [](TestArchive::CurrentOptions& o) { o.version = 0; }, kReadOk},
            {"version 7", [](TestArchive::CurrentOptions& o) { o.version = 7; }, kReadInvalid},
            {"stored blob above its decoded size", [](TestArchive::CurrentOptions& o) { o.compressedBlobSizeField = 1000; o.uncompressedBlobSizeField = 999; }, kReadInvalid},
            {"plain blob whose sizes differ", [](TestArchive::CurrentOptions& o) { o.uncompressedBlobSizeField = 5000; }, kReadInvalid},
            {"blob larger than the file", [](TestArchive::CurrentOptions& o) { o.compressedBlobSizeField = o.uncompressedBlobSizeField = 100000000; }, kReadInvalid},
            {"LZ4 blob claiming over 255:1", [](TestArchive::CurrentOptions& o) { o.blobCompression = TestArchive::kLz4; o.uncompressedBlobSizeField = 255 * 200 + 1; o.compressedBlobSizeField = 200; }, kReadInvalid},
            {"blob at the end, no size", [](TestArchive::CurrentOptions& o) { o.blocksInfoAtEnd = true; o.storeSize = false; }, kReadOk},
        };
        TestArchive::Builder builder = StandardContent();
        for (const Case& c : cases)
        {
            TestArchive::CurrentOptions options;
            c.change(options);
            Bytes archive = builder.BuildCurrent(options);
            MemoryArchiveStream stream(archive.data(), archive.size());
            Header header;
            ReadResult result = ReadHeaderSignature(stream, header);
            if (result == kReadOk)
                result = ReadHeader(stream, header);
            // Both sides begin with the case name, so a failed check prints which case it was. The
            // results appear as numbers: 0, 1 or -1.
            CHECK_EQUAL(std::string(c.name) + " " + std::to_string(c.expected), std::string(c.name) + " " + std::to_string(result));
        }
    }

    TEST(EmptyRecords_BlocksInfoIs20Bytes_DirectoryIs4)
    {
        BlocksInfo blocksInfo;
        DirectoryInfo directory;
        // 16 bytes of hash and a 4-byte block count; the directory is just its 4-byte node count.
        CHECK_EQUAL(20u, GetBlocksInfoSize(blocksInfo));
        CHECK_EQUAL(4u, GetDirectoryInfoSize(directory));
        dynamic_array<uint8_t> written(kMemTempAlloc);
        MemoryArchiveStream out(written);
        CHECK(WriteBlocksInfo(out, blocksInfo));
        CHECK_EQUAL(20u, written.size());
        CHECK(WriteDirectoryInfo(out, directory));
        // The directory is appended behind the blocks info, 20 + 4. With no entries both counts
        // are zero and the reserved hash is written as zeros, so the whole output is zero.
        CHECK_EQUAL(24u, written.size());
        CHECK(std::all_of(written.begin(), written.end(), [](uint8_t b) { return b == 0; }));
    }

    // Reads the records and writes them out again, then compares with bytes the builder made by
    // its own code. A mistake shared by the reader and the writer would survive a plain round trip
    // but not this comparison.
    TEST(WriteBlocksInfoAndDirectory_RewriteTheBuildersBlobByteForByte)
    {
        TestArchive::Builder builder = StandardContent();
        builder.PlanChunks(TestArchive::kLz4, 65536);
        Layout layout;
        Bytes archive = builder.BuildCurrent(TestArchive::CurrentOptions(), &layout);
        Records records;
        ReadRecords(archive, records);
        CHECK_EQUAL(kReadOk, records.result);

        dynamic_array<uint8_t> blob(kMemTempAlloc);
        MemoryArchiveStream out(blob);
        // Blocks info first, then the directory, as kArchiveDirectoryAfterBlocks says. The
        // comparison with the archive's own bytes works because the default options store the blob
        // uncompressed.
        CHECK(WriteBlocksInfo(out, records.blocksInfo) && WriteDirectoryInfo(out, records.directory));
        CHECK_EQUAL(layout.blobSize, GetBlocksInfoSize(records.blocksInfo) + GetDirectoryInfoSize(records.directory));
        CHECK_EQUAL(layout.blobSize, blob.size());
        CHECK(blob.size() == layout.blobSize && std::equal(blob.begin(), blob.end(), archive.begin() + layout.blobOffset));
    }

    TEST(ReadHeaderSignature_NorvoWebVersion5StaysLegacy_Version6IsTheCurrentForm)
    {
        TestArchive::Builder builder = StandardContent();
        TestArchive::CurrentOptions web;
        web.webCompatible = true;
        Bytes current = builder.BuildCurrent(web);
        Bytes legacy = builder.BuildLegacyWeb();

        Header header;
        // Stale bits, to show that ReadHeaderSignature resets the flags and does not add to what
        // the caller left there.
        header.flags = 0x7F;
        MemoryArchiveStream stream(legacy.data(), legacy.size());
        CHECK_EQUAL(kReadOk, ReadHeaderSignature(stream, header));
        CHECK_EQUAL("NorvoWeb", header.signature.c_str());
        CHECK_EQUAL(5u, header.version);
        CHECK_EQUAL(0u, header.flags);
        // Nine bytes are the signature and its terminator. The version is already known, yet the
        // stream stands in front of it, because the function that reads the rest of the header
        // reads the version field again.
        CHECK_EQUAL(9u, stream.Position());
        CHECK(CanReadHeaderAndBlocksInfo(header));
        CHECK(!CanReadAll(header));

        Header promoted;
        MemoryArchiveStream again(current.data(), current.size());
        CHECK_EQUAL(kReadOk, ReadHeaderSignature(again, promoted));
        CHECK_EQUAL("NorvoFS", promoted.signature.c_str());
        CHECK_EQUAL(uint32_t(kArchiveWebCompatible), promoted.flags);
        CHECK_EQUAL(9u, again.Position());
        // The promoted header now says "NorvoFS", so the legacy reader must decline it even though
        // the file begins with "NorvoWeb".
        CHECK(!CanReadHeaderAndBlocksInfo(promoted));
        CHECK_EQUAL(kReadOk, ReadHeader(again, promoted));
        CHECK_EQUAL(6u, promoted.version);
        // ReadHeader brings in 0x40 from the flags field and the web bit is still there, which
        // gives 0x140.
        CHECK_EQUAL(uint32_t(kArchiveWebCompatible | kArchiveDirectoryAfterBlocks), promoted.flags);
    }

    TEST(IsArchiveFile_ComparesTheWholeSignature)
    {
        struct Case
        {
            const char* bytes;
            size_t length;
            bool expected;
        };
        // The lengths are given explicitly because the terminator counts: "NorvoFS" in 7 bytes
        // lacks it and is refused, while bytes after it, as in the first case, do not matter.
        // Longer names, a shorter one, another letter case and empty input are refused as well.
        const Case cases[] = {
            {"NorvoFS\0rest", 12, true},
            {"NorvoWeb\0", 9, true},
            {"NorvoRaw\0", 9, true},
            {"NorvoArchive\0", 13, true},
            {"NorvoFSX\0", 9, false},
            {"NorvoF\0", 7, false},
            {"norvofs\0", 8, false},
            {"\0", 1, false},
            {"NorvoFS", 7, false},
            {"NorvoArchive2\0", 14, false},
            {"NorvoArchiveNorvoArchive", 24, false},
            {"", 0, false},
        };
        for (const Case& c : cases)
        {
            MemoryArchiveStream stream(c.bytes, c.length);
            CHECK_EQUAL(std::string(c.bytes, c.length) + (c.expected ? " yes" : " no"),
                        std::string(c.bytes, c.length) + (IsArchiveFile(stream) ? " yes" : " no"));
        }
    }

    TEST(IsSerializedFileAssetFilePath_NoExtensionOrAnAssetExtension)
    {
        struct Case
        {
            const char* path;
            bool expected;
        };
        // Only what follows the last dot of the file name counts, and letter case matters:
        // sharedAssets passes and sharedassets does not. A dot in a folder name is ignored, as in
        // folder.v2/level1. An empty extension, as in "trailing.", counts as none.
        const Case cases[] = {
            {"level0", true}, {"globalgamemanagers.assets", true}, {"x/sharedassets1.sharedAssets", true},
            {"x.sharedassets", false}, {"x.ASSETS", false}, {"sharedassets0.assets.resS", false},
            {"folder.v2/level1", true}, {"Managed/Assembly.dll", false}, {"trailing.", true}, {"", true},
        };
        for (const Case& c : cases)
            CHECK_EQUAL(std::string(c.path) + (c.expected ? " yes" : " no"),
                        std::string(c.path) + (IsSerializedFileAssetFilePath(c.path) ? " yes" : " no"));
    }

    TEST(ReadArchiveRecords_EveryForm_GivesTheBuildersRecordsAndData)
    {
        enum Kind
        {
            kCurrent,
            kWeb,
            kRaw,
            kArchive
        };
        // A case fills in the options of its own kind and leaves the other two as {}, which means
        // their defaults. The plan function sets how the data is cut into blocks and has to run
        // before the build; an empty one keeps the builder's default.
        struct Case
        {
            const char* name;
            Kind kind;
            std::function<void(TestArchive::Builder&)> plan;
            TestArchive::CurrentOptions current;
            TestArchive::LegacyOptions legacy;
            TestArchive::LegacyArchiveOptions archive;
        };
        auto current = [](bool atEnd, uint32_t blob, bool web, bool storeSize)
        {
            TestArchive::CurrentOptions o;
            o.blocksInfoAtEnd = atEnd;
            o.blobCompression = blob;
            o.webCompatible = web;
            o.storeSize = storeSize;
            return o;
        };
        auto legacy = [](uint32_t version, uint32_t entries)
        {
            TestArchive::LegacyOptions o;
            o.version = version;
            o.entryCount = entries;
            return o;
        };
        const Case cases[] = {
            {"LZ4 chunks, blob at the start", kCurrent, [](TestArchive::Builder& b) { b.PlanChunks(TestArchive::kLz4, 65536); }, current(false, 0, false, true), {}, {}},
            {"LZMA chunks, LZ4 blob at the end", kCurrent, [](TestArchive::Builder& b) { b.PlanChunks(TestArchive::kLzma, 100000); }, current(true, TestArchive::kLz4, false, true), {}, {}},
            {"streamed LZMA blocks, LZMA blob", kCurrent, [](TestArchive::Builder& b) { b.PlanStream(TestArchive::kLzma, 150000); b.PlanStream(TestArchive::kLzma); }, current(false, TestArchive::kLzma, false, true), {}, {}},
            {"LZ4HC chunks, web-compatible, LZ4HC blob at the end", kCurrent, [](TestArchive::Builder& b) { b.PlanChunks(TestArchive::kLz4HC, 32768); }, current(true, TestArchive::kLz4HC, true, true), {}, {}},
            {"one plain stream, no size field", kCurrent, [](TestArchive::Builder& b) { b.PlanStream(TestArchive::kNone); }, current(false, 0, false, false), {}, {}},
            {"mixed blocks", kCurrent, [](TestArchive::Builder& b) { b.PlanChunks(TestArchive::kNone, 50000, 100000); b.PlanStream(TestArchive::kLzma, 100000); b.PlanChunks(TestArchive::kLz4, 65536); }, current(false, 0, false, true), {}, {}},
            {"NorvoArchive, mixed blocks", kArchive, [](TestArchive::Builder& b) { b.PlanChunks(TestArchive::kLz4, 65536, 200000); b.PlanStream(TestArchive::kLzma); }, {}, {}, {}},
            {"NorvoArchive, gap before the header", kArchive, [](TestArchive::Builder&) {}, {}, {}, [] { TestArchive::LegacyArchiveOptions o; o.gap = 77; return o; }()},
            {"NorvoRaw 5", kRaw, [](TestArchive::Builder&) {}, {}, legacy(5, 1), {}},
            {"NorvoRaw 1", kRaw, [](TestArchive::Builder&) {}, {}, legacy(1, 1), {}},
            {"NorvoWeb 5, three entries", kWeb, [](TestArchive::Builder&) {}, {}, legacy(5, 3), {}},
            {"NorvoWeb 3", kWeb, [](TestArchive::Builder&) {}, {}, legacy(3, 1), {}},
            {"NorvoWeb 1", kWeb, [](TestArchive::Builder&) {}, {}, legacy(1, 1), {}},
        };
        for (const Case& c : cases)
        {
            TestArchive::Builder builder = StandardContent();
            c.plan(builder);
            Layout layout;
            Bytes archive = c.kind == kCurrent ? builder.BuildCurrent(c.current, &layout)
                          : c.kind == kArchive ? builder.BuildLegacyArchive(c.archive, &layout)
                          : c.kind == kRaw     ? builder.BuildLegacyRaw(c.legacy, &layout)
                                               : builder.BuildLegacyWeb(c.legacy, &layout);
            Records records;
            ReadRecords(archive, records);
            const std::string name = c.name;
            CHECK_EQUAL(name + " 0", name + " " + std::to_string(records.result));
            // The checks below index into the lists, storageBlocks[0] among them, so a failed read
            // must not reach them.
            if (records.result != kReadOk)
                continue;

            const char* signature = c.kind == kCurrent ? "NorvoFS" : c.kind == kArchive ? "NorvoArchive" : c.kind == kRaw ? "NorvoRaw" : "NorvoWeb";
            // The flags are rebuilt from the options: the blob's compression type, 0x40 in every
            // current archive, 0x80 with the blob at the end and 0x100 for web. "NorvoArchive" is
            // reported with 0x40 as well, and the web and raw forms with none.
            uint32_t flags = c.kind == kArchive ? 0x40u : c.kind == kCurrent
                ? c.current.blobCompression | 0x40u | (c.current.blocksInfoAtEnd ? 0x80u : 0u) | (c.current.webCompatible ? 0x100u : 0u)
                : 0u;
            // Zero where the form does not store a size: "NorvoArchive", a current archive built
            // without it, and web or raw below version 2. So "NorvoWeb" 1 expects 0 and "NorvoWeb"
            // 3 the file size.
            uint64_t size = c.kind == kArchive || (c.kind == kCurrent && !c.current.storeSize) || (c.kind != kCurrent && c.legacy.version < 2) ? 0 : layout.fileSize;
            CHECK_EQUAL(name + " " + signature, name + " " + records.header.signature.c_str());
            CHECK_EQUAL(flags, records.header.flags);
            CHECK_EQUAL(size, records.header.size);
            CHECK_EQUAL(layout.dataOffset, GetDataOffset(records.header));
            CHECK(SameBlocks(layout.blocks, records.blocksInfo));
            if (c.kind == kCurrent)
            {
                CHECK_EQUAL(layout.blobOffset, GetBlocksInfoOffset(records.header));
                // With the blob at the end the whole file is needed; otherwise reading can stop
                // where the blob stops.
                CHECK_EQUAL(c.current.blocksInfoAtEnd ? layout.fileSize : layout.blobOffset + layout.blobStoredSize,
                            GetSizeRequiredToParseHeaderAndBlocksInfo(records.header));
            }

            // The engine's codecs give back the stream the builder encoded.
            Bytes stream;
            // A copy, because the web case cuts bytes out of it. The 5 property bytes at the start
            // of the block stay, the next 8 go and the compressed data moves up behind the
            // properties.
            Bytes stored = archive;
            if (c.kind == kWeb)
            {
                // The LZMA-alone header's 8-byte size field is not part of the block.
                stored.erase(stored.begin() + layout.dataOffset + 5, stored.begin() + layout.dataOffset + 13);
                // Matches the 8 bytes removed; otherwise the block would run past the shortened
                // archive. It changes the record that was read, so it has to come after the
                // SameBlocks check.
                records.blocksInfo.storageBlocks[0].compressedSize -= 8;
            }
            CHECK(DecodeDataStream(stored, GetDataOffset(records.header), records.blocksInfo, stream));
            CHECK(stream == layout.dataStream);

            // A legacy web directory sits at the start of the decoded data, so it can only be read
            // now that the stream has been decoded. The header's signature makes ReadDirectoryInfo
            // choose the legacy layout.
            CHECK_EQUAL(c.kind != kWeb, records.directoryLoaded);
            if (c.kind == kWeb)
            {
                MemoryArchiveStream decoded(stream.data(), stream.size());
                CHECK_EQUAL(kReadOk, ReadDirectoryInfo(decoded, records.header, records.directory));
            }
            CHECK(SameNodes(layout.nodes, records.directory, c.kind == kWeb || c.kind == kRaw));
        }
    }

    TEST(ReadArchiveRecords_CutShort_NeedsMoreDataUntilTheRecordsAreIn)
    {
        // Cut at every length: never a wrong record or a crash, and Ok exactly
        // once the header, blocks info and directory are all there.
        TestArchive::Builder builder;
        builder.AddFile("a", TestArchive::PatternBytes(300, 1));
        builder.AddFile("bb.assets", TestArchive::PatternBytes(200, 2));
        builder.PlanChunks(TestArchive::kLz4, 256);
        struct Case
        {
            const char* name;
            Bytes archive;
            uint64_t required;
        };
        std::vector<Case> cases;
        // Each build overwrites the layout, so the required length is taken from it before the
        // next archive is built.
        Layout layout;
        {
            Bytes a = builder.BuildCurrent(TestArchive::CurrentOptions(), &layout);
            cases.push_back({"blob at the start", a, layout.blobOffset + layout.blobStoredSize});
        }
        {
            TestArchive::CurrentOptions o;
            o.blocksInfoAtEnd = true;
            o.webCompatible = true;
            o.blobCompression = TestArchive::kLz4;
            Bytes a = builder.BuildCurrent(o, &layout);
            cases.push_back({"blob at the end", a, layout.fileSize});
        }
        {
            Bytes a = builder.BuildLegacyWeb(TestArchive::LegacyOptions(), &layout);
            // The header is enough here, because the directory of a web archive is in its
            // compressed data and is not part of this read.
            cases.push_back({"legacy web", a, layout.headerSize});
        }
        {
            Bytes a = builder.BuildLegacyRaw(TestArchive::LegacyOptions(), &layout);
            // A raw archive keeps its directory uncompressed at the start of the data stream,
            // ahead of the files. The records are therefore complete where the first node's data
            // begins.
            cases.push_back({"legacy raw", a, layout.headerSize + layout.nodes.front().offset});
        }
        {
            Bytes a = builder.BuildLegacyArchive(TestArchive::LegacyArchiveOptions(), &layout);
            cases.push_back({"NorvoArchive", a, layout.dataOffset});
        }
        for (const Case& c : cases)
        {
            uint64_t firstOk = ~0ull;
            bool onlyShort = true;
            for (size_t length = 0; length <= c.archive.size(); ++length)
            {
                Records records;
                ReadRecords(c.archive, length, records);
                if (records.result == kReadOk && firstOk == ~0ull)
                    firstOk = length;
                // Before the first success only kReadNotEnoughData is allowed, and from then on
                // only kReadOk. A kReadInvalid at a short length would make a caller give up on an
                // archive that is merely incomplete, and a later failure would mean that extra
                // bytes disturb the result.
                if ((firstOk == ~0ull && records.result != kReadNotEnoughData) || (firstOk != ~0ull && records.result != kReadOk))
                    onlyShort = false;
            }
            // If no length succeeds, firstOk is still all ones and this check fails.
            CHECK_EQUAL(std::string(c.name) + " " + std::to_string(c.required), std::string(c.name) + " " + std::to_string(firstOk));
            CHECK(onlyShort);
        }
    }

    TEST(ReadArchiveRecords_CountsAndRangesBeyondWhatHoldsThem_AreRefused)
    {
        // Each count would size a list of gigabytes if believed.
        enum Kind
        {
            kCurrent,
            kRaw,
            kArchive
        };
        struct Case
        {
            const char* name;
            Kind kind;
            std::function<void(TestArchive::Builder&, TestArchive::CurrentOptions&, TestArchive::LegacyOptions&, TestArchive::LegacyArchiveOptions&)> change;
            ReadResult expected;
        };
        typedef TestArchive::Builder B;
        typedef TestArchive::CurrentOptions C;
        typedef TestArchive::LegacyOptions L;
        typedef TestArchive::LegacyArchiveOptions A;
        // "ghost" starts 10 bytes before the end and is 11 long, so it passes the end by one;
        // "tail" is 10 long and just fits. "wrap" adds 10 to a size of 2^64 - 6, which wraps to 4
        // and would pass a plain comparison with the end. Flags of 0x45 are the directory bit and
        // type 5, which has no decoder. Oversized "NorvoArchive" counts give kReadNotEnoughData,
        // the same answer as for a file that has not fully arrived.
        const Case cases[] = {
            {"block count beyond the blob", kCurrent, [](B&, C& o, L&, A&) { o.blockCount = 0x7FFFFFFF; }, kReadInvalid},
            {"block count beyond an LZ4 blob", kCurrent, [](B&, C& o, L&, A&) { o.blobCompression = TestArchive::kLz4; o.blockCount = 0x0FFFFFFF; }, kReadInvalid},
            {"node count beyond the blob", kCurrent, [](B&, C& o, L&, A&) { o.nodeCount = 0x7FFFFFFF; }, kReadInvalid},
            {"node count beyond an LZMA blob", kCurrent, [](B&, C& o, L&, A&) { o.blobCompression = TestArchive::kLzma; o.nodeCount = 0x10000000; }, kReadInvalid},
            {"node past the end of the data", kCurrent, [](B& b, C&, L&, A&) { b.AddNode({"ghost", b.Data().size() - 10, 11, 0}); }, kReadInvalid},
            {"node whose range wraps", kCurrent, [](B& b, C&, L&, A&) { b.AddNode({"wrap", 10, ~0ull - 5, 0}); }, kReadInvalid},
            {"node ending at the end of the data", kCurrent, [](B& b, C&, L&, A&) { b.AddNode({"tail", b.Data().size() - 10, 10, 0}); }, kReadOk},
            {"blob type without a decoder", kCurrent, [](B&, C& o, L&, A&) { o.flags = 0x45; }, kReadInvalid},
            {"LZ4 blob decoding short", kCurrent, [](B&, C& o, L&, A&) { o.blobCompression = TestArchive::kLz4; o.uncompressedBlobSizeField = 2000; }, kReadNotEnoughData},
            {"legacy entry count beyond the header", kRaw, [](B&, C&, L& o, A&) { o.entryCountField = 0x40000000; }, kReadInvalid},
            {"legacy entry count 0", kRaw, [](B&, C&, L& o, A&) { o.entryCountField = 0; o.countBeforeEntries = 0; }, kReadInvalid},
            {"legacy count above the entry count", kRaw, [](B&, C&, L& o, A&) { o.countBeforeEntries = 2; }, kReadNotEnoughData},
            {"legacy node count beyond the data", kRaw, [](B&, C&, L& o, A&) { o.nodeCount = 0x10000000; }, kReadInvalid},
            {"legacy node past the data", kRaw, [](B& b, C&, L&, A&) { b.AddNode({"ghost", 0, b.Data().size() + 1000, 0}); }, kReadInvalid},
            {"NorvoArchive version 4", kArchive, [](B&, C&, L&, A& o) { o.version = 4; }, kReadInvalid},
            {"NorvoArchive node count beyond the file", kArchive, [](B&, C&, L&, A& o) { o.nodeCount = 0x7FFFFFFF; }, kReadNotEnoughData},
            {"NorvoArchive block count beyond the file", kArchive, [](B&, C&, L&, A& o) { o.blockCount = 0x7FFFFFFF; }, kReadNotEnoughData},
        };
        for (const Case& c : cases)
        {
            TestArchive::Builder builder = StandardContent();
            builder.PlanChunks(TestArchive::kLz4, 65536);
            C current;
            L legacy;
            A archiveOptions;
            // Runs after the content is in place, since some cases place a node relative to
            // b.Data().size(), and before the build, which takes in the changes.
            c.change(builder, current, legacy, archiveOptions);
            Bytes archive = c.kind == kCurrent ? builder.BuildCurrent(current)
                          : c.kind == kRaw     ? builder.BuildLegacyRaw(legacy)
                                               : builder.BuildLegacyArchive(archiveOptions);
            Records records;
            ReadRecords(archive, records);
            CHECK_EQUAL(std::string(c.name) + " " + std::to_string(c.expected), std::string(c.name) + " " + std::to_string(records.result));
        }

        Bytes unknown = StandardContent().BuildCurrent();
        // One wrong letter in the signature has to give kReadInvalid and not kReadNotEnoughData,
        // because more bytes would never make it an archive.
        unknown[0] = 'M';
        Records records;
        ReadRecords(unknown, records);
        CHECK_EQUAL(kReadInvalid, records.result);
    }

    TEST(Offsets_BlobAtTheEndOfAFileOfUnknownSize_CannotBeLocated)
    {
        Header header;
        header.flags = kArchiveBlocksInfoAtEnd | kArchiveDirectoryAfterBlocks;
        header.compressedBlocksInfoSize = header.uncompressedBlocksInfoSize = 100;
        CHECK_EQUAL(~0ull, GetBlocksInfoOffset(header));
        // Zero stands for unknown here, just as all ones does for the offset above. The data
        // offset is still known, because with the blob at the end the data follows the 46-byte
        // header directly.
        CHECK_EQUAL(0u, GetSizeRequiredToParseHeaderAndBlocksInfo(header));
        CHECK_EQUAL(46u, GetDataOffset(header));
        header.size = 1000;
        // The blob occupies the last 100 bytes of the 1000, so it starts at 900.
        CHECK_EQUAL(900u, GetBlocksInfoOffset(header));
        CHECK_EQUAL(1000u, GetSizeRequiredToParseHeaderAndBlocksInfo(header));
        header.flags = kArchiveDirectoryAfterBlocks;
        // Without the end flag the blob lies between header and data, so the data moves to 46 +
        // 100.
        CHECK_EQUAL(146u, GetDataOffset(header));
    }
}
