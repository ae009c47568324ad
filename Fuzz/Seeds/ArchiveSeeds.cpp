// Archives from the test archive builder: the current form with each block
// kind and blob placement, the legacy forms, and archives whose sizes,
// counts and offsets are hostile. The same set seeds the records, the block
// reader and the mounted file system.
#include "Fuzz/Seeds/SeedSet.h"
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/testing/TestArchiveBuilder.h"

namespace
{
    using TestArchive::Builder;

    // Builds archives from one small set of files and adds each to the seed set under a name that
    // tells its form and its oddity. SmallFiles returns a builder with its blocks already planned,
    // and the groups below build from it many times with different options. Hostile seeds come
    // about in three ways: an option that overrides a stored field, bytes patched after the build
    // at places the layout reports, or extra nodes. The groups share only the seed set.
    Builder SmallFiles(std::uint32_t compression, bool streamed)
    {
        Builder builder;
        // Together the files hold 9000 + 3000 = 12000 bytes, so chunks of 4096 come to three, the
        // last of 3808 bytes, and a file can span several. The random bytes barely compress.
        builder.AddFile("level0", TestArchive::PatternBytes(9000, 1));
        builder.AddDirectory("data");
        builder.AddFile("data/random.bin", TestArchive::RandomBytes(3000, 2));
        builder.AddFile("empty.txt", TestArchive::Bytes());
        if (streamed)
            builder.PlanStream(compression);
        else
            builder.PlanChunks(compression, 4096);
        return builder;
    }

    void AddValid(SeedSet& seeds)
    {
        const struct
        {
            const char* name;
            std::uint32_t compression;
            bool streamed;
        } kBlocks[] = {
            {"stored", TestArchive::kNone, false},     {"lz4-chunks", TestArchive::kLz4, false},
            {"lz4hc-chunks", TestArchive::kLz4HC, false}, {"lzma-chunks", TestArchive::kLzma, false},
            {"lz4-stream", TestArchive::kLz4, true},   {"lzma-stream", TestArchive::kLzma, true},
        };
        for (const auto& blocks : kBlocks)
            seeds.AddValid(std::string("current-") + blocks.name, SmallFiles(blocks.compression, blocks.streamed).BuildCurrent());

        // One builder serves all the option seeds below, so they differ from each other only in
        // the options.
        const Builder lz4 = SmallFiles(TestArchive::kLz4, false);
        TestArchive::CurrentOptions options;
        options.blocksInfoAtEnd = true;
        seeds.AddValid("current-blocks-info-at-end", lz4.BuildCurrent(options));
        // Options are reset before each new variation; otherwise the blocks info would stay at the
        // end in this seed too.
        options = TestArchive::CurrentOptions();
        options.webCompatible = true;
        seeds.AddValid("current-web-compatible", lz4.BuildCurrent(options));
        options = TestArchive::CurrentOptions();
        options.blobCompression = TestArchive::kLz4;
        seeds.AddValid("current-lz4-blob", lz4.BuildCurrent(options));
        // No reset is needed here, as the same field is simply overwritten.
        options.blobCompression = TestArchive::kLzma;
        seeds.AddValid("current-lzma-blob", lz4.BuildCurrent(options));
        options = TestArchive::CurrentOptions();
        options.directoryInBlob = false;
        seeds.AddValid("current-directory-apart", lz4.BuildCurrent(options));
        options = TestArchive::CurrentOptions();
        options.storeSize = false;
        seeds.AddValid("current-no-size", lz4.BuildCurrent(options));

        const Builder plain = SmallFiles(TestArchive::kNone, false);
        seeds.AddValid("legacy-web", plain.BuildLegacyWeb());
        seeds.AddValid("legacy-raw", plain.BuildLegacyRaw());
        seeds.AddValid("legacy-archive", plain.BuildLegacyArchive());
    }

    void AddHostileCurrent(SeedSet& seeds)
    {
        const Builder lz4 = SmallFiles(TestArchive::kLz4, false);
        // The lambdas capture nothing, so they convert to plain function pointers and each case
        // stays one row of the table.
        const struct
        {
            const char* name;
            void (*apply)(TestArchive::CurrentOptions&);
        } kCases[] = {
            {"size-0xFFFFFFFF", [](TestArchive::CurrentOptions& o) { o.sizeField = 0xFFFFFFFFll; }},
            {"size-past-end", [](TestArchive::CurrentOptions& o) { o.sizeField = 1ll << 40; }},
            {"blob-stored-size-0xFFFFFFFF", [](TestArchive::CurrentOptions& o) { o.compressedBlobSizeField = 0xFFFFFFFFll; }},
            {"blob-size-0xFFFFFFFF", [](TestArchive::CurrentOptions& o) { o.uncompressedBlobSizeField = 0xFFFFFFFFll; }},
            {"lz4-blob-size-0xFFFFFFFF", [](TestArchive::CurrentOptions& o) {
                 // The blob really is LZ4 here, so the false size is the one a decoder is told to
                 // produce. The row above claims the same size but leaves the compression at its
                 // default.
                 o.blobCompression = TestArchive::kLz4;
                 o.uncompressedBlobSizeField = 0xFFFFFFFFll;
             }},
            {"lzma-blob-size-0xFFFFFFFF", [](TestArchive::CurrentOptions& o) {
                 o.blobCompression = TestArchive::kLzma;
                 o.uncompressedBlobSizeField = 0xFFFFFFFFll;
             }},
            {"lz4-blob-stored-size-0", [](TestArchive::CurrentOptions& o) {
                 // The blob claims no stored bytes at all, so a decoder has nothing to read for
                 // the size it should produce.
                 o.blobCompression = TestArchive::kLz4;
                 o.compressedBlobSizeField = 0;
             }},
            {"block-count-2pow31", [](TestArchive::CurrentOptions& o) { o.blockCount = 0x80000000ll; }},
            {"block-count-0xFFFFFFFF", [](TestArchive::CurrentOptions& o) { o.blockCount = 0xFFFFFFFFll; }},
            {"node-count-2pow31", [](TestArchive::CurrentOptions& o) { o.nodeCount = 0x80000000ll; }},
            {"node-count-0xFFFFFFFF", [](TestArchive::CurrentOptions& o) { o.nodeCount = 0xFFFFFFFFll; }},
            {"flags-all-set", [](TestArchive::CurrentOptions& o) { o.flags = 0xFFFFFFFFll; }},
        };
        for (const auto& hostile : kCases)
        {
            // Fresh options for every case, so exactly one row's changes reach each archive.
            TestArchive::CurrentOptions options;
            hostile.apply(options);
            seeds.AddHostile("current-" + std::string(hostile.name), lz4.BuildCurrent(options));
        }

        // Block sizes patched in the stored blocks info: a 16-byte hash, the
        // block count, then (decoded size, stored size, flags) per block.
        TestArchive::Layout layout;
        // This build also fills the layout, which gives the blob's position for the patches below.
        const TestArchive::Bytes archive = lz4.BuildCurrent(TestArchive::CurrentOptions(), &layout);
        const struct
        {
            const char* name;
            // Counted from the start of the blob: 16 bytes of hash and 4 of block count put the
            // first block's decoded size at 20 and its stored size at 24. Later blocks are left as
            // built.
            std::uint64_t fieldOffset;
            std::uint32_t value;
        } kBlockFields[] = {
            {"block-decoded-size-0xFFFFFFFF", 20, 0xFFFFFFFFu},
            {"block-stored-size-0xFFFFFFFF", 24, 0xFFFFFFFFu},
            {"block-stored-size-past-end", 24, 0x7FFFFFFFu},
        };
        for (const auto& field : kBlockFields)
        {
            // Each case patches its own copy, so the changes do not add up.
            TestArchive::Bytes patched = archive;
            TestArchive::PatchU32(patched, layout.blobOffset + field.fieldOffset, field.value);
            seeds.AddHostile("current-" + std::string(field.name), patched);
        }

        // Nodes that point outside the data stream or wrap around it.
        const struct
        {
            const char* name;
            // Name, offset, size and flags. In the wrapping case the offset is 2^64 - 9, and
            // adding 64 gives 55 in 64 bits: a check of the end alone would find it inside the
            // 12000 bytes, so the offset needs its own check.
            TestArchive::Node node;
        } kNodes[] = {
            {"node-offset-past-end", {"far", 1ull << 40, 16, 0}},
            {"node-size-0xFFFFFFFF", {"huge", 0, 0xFFFFFFFFull, 0}},
            {"node-range-wraps", {"wrap", ~0ull - 8, 64, 0}},
        };
        for (const auto& hostile : kNodes)
        {
            // A new builder each time keeps it to one bad node per archive, next to the ordinary
            // files. The node is added after the chunks are planned and brings no data of its own.
            Builder builder = SmallFiles(TestArchive::kLz4, false);
            builder.AddNode(hostile.node);
            seeds.AddHostile("current-" + std::string(hostile.name), builder.BuildCurrent());
        }
        // Small input, many records: a listing's memory must follow the
        // input's size, not the count of names times a path buffer.
        Builder many;
        // The names e0 to e19999 take 108890 characters in all, while a 1024-byte buffer for each
        // would take about 20 MB.
        for (int i = 0; i < 20000; ++i)
            many.AddFile("e" + std::to_string(i), TestArchive::Bytes());
        many.PlanChunks(TestArchive::kNone, 65536);
        seeds.AddHostile("current-20000-empty-nodes", many.BuildCurrent());
    }

    // The web and raw forms share one options type, so each row of the table gives two seeds. The
    // archive form has its own options and is handled further down.
    void AddHostileLegacy(SeedSet& seeds)
    {
        const Builder plain = SmallFiles(TestArchive::kNone, false);
        const struct
        {
            const char* name;
            void (*apply)(TestArchive::LegacyOptions&);
        } kCases[] = {
            {"header-size-0xFFFFFFFF", [](TestArchive::LegacyOptions& o) { o.headerSizeField = 0xFFFFFFFFll; }},
            {"entry-count-2pow31", [](TestArchive::LegacyOptions& o) { o.entryCountField = 0x80000000ll; }},
            {"count-before-entries-0xFFFFFFFF", [](TestArchive::LegacyOptions& o) { o.countBeforeEntries = 0xFFFFFFFFll; }},
            {"node-count-2pow31", [](TestArchive::LegacyOptions& o) { o.nodeCount = 0x80000000ll; }},
            {"node-count-0xFFFFFFFF", [](TestArchive::LegacyOptions& o) { o.nodeCount = 0xFFFFFFFFll; }},
        };
        for (const auto& hostile : kCases)
        {
            TestArchive::LegacyOptions options;
            hostile.apply(options);
            seeds.AddHostile("legacy-web-" + std::string(hostile.name), plain.BuildLegacyWeb(options));
            seeds.AddHostile("legacy-raw-" + std::string(hostile.name), plain.BuildLegacyRaw(options));
        }
        // The encoder refuses a 4 GiB dictionary, so it is patched in: the
        // LZMA-alone stream follows the header, properties byte first.
        TestArchive::Layout layout;
        // The layout reports the header's size, which is where the LZMA stream starts in the built
        // bytes.
        TestArchive::Bytes web = plain.BuildLegacyWeb(TestArchive::LegacyOptions(), &layout);
        // Starts at 1 to leave the properties byte valid; the next four bytes are the dictionary
        // size, and all ones read the same in either byte order.
        for (int i = 1; i <= 4; ++i)
            web[layout.headerSize + i] = 0xFF;
        seeds.AddHostile("legacy-web-lzma-dictionary-0xFFFFFFFF", web);
        // In a signed 32-bit integer these counts would be -2147483648 and -1, passing a check
        // against an upper limit only. The 64-bit type keeps them positive here, also in the seed
        // names.
        for (std::int64_t count : {0x80000000ll, 0xFFFFFFFFll})
        {
            TestArchive::LegacyArchiveOptions options;
            options.nodeCount = count;
            seeds.AddHostile("legacy-archive-node-count-" + std::to_string(count), plain.BuildLegacyArchive(options));
            // Reset so that the second seed has a bad block count but an ordinary node count.
            options = TestArchive::LegacyArchiveOptions();
            options.blockCount = count;
            seeds.AddHostile("legacy-archive-block-count-" + std::to_string(count), plain.BuildLegacyArchive(options));
        }
        TestArchive::LegacyArchiveOptions gap;
        // The gap is 1 MiB, far more than the 12000 bytes of file data.
        gap.gap = 1ull << 20;
        seeds.AddHostile("legacy-archive-header-gap", plain.BuildLegacyArchive(gap));
    }
}

void WriteArchiveSeeds(SeedSet& seeds)
{
    AddValid(seeds);
    AddHostileCurrent(seeds);
    AddHostileLegacy(seeds);
}
