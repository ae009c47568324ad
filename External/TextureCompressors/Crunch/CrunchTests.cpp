/*
 * Checks the crunch decoder on CRN files built in memory. Some are laid out bit by bit, so the
 * expected blocks can be worked out on paper; others are encoded from generated blocks that must
 * come back unchanged. The helpers at the top send models in which a used symbol costs one bit,
 * and CrnFileParts carries the tables, palettes and level bits to AssembleCrnFile. UnpackLevel
 * then opens, decodes and closes, and the tests compare its buffer. Refusal tests start from a
 * valid file and change one thing. The memory callbacks outlive a test, so the test that swaps
 * them restores the defaults itself.
 */
#include "External/TextureCompressors/Crunch/CrnTestWriter.h"
#include "External/TextureCompressors/Crunch/crn_internal.h"
#include <UnitTest++/UnitTest++.h>
#include <algorithm>
#include <cstring>
#include <initializer_list>

using namespace crnd;

namespace
{
    // A model whose used symbols (at most two) all have length 1, sent
    // field by field: 14-bit count, 19 code-length code lengths (symbols 0
    // and 1 of the length alphabet get length 1), one literal length a
    // symbol. The first used symbol is then the code '0', the second '1'.
    void PutFlatModel(CrnBitWriter& w, uint32_t count, std::initializer_list<uint32_t> used)
    {
        w.Put(count, 14);
        // All 19 positions must be sent, because the length for symbol 1 sits in the last one,
        // position 18.
        w.Put(19, 5);
        // Positions follow the format's fixed sending order, not symbol order: the first four are
        // symbols 17 to 20, position 4 is symbol 0 and position 18 is symbol 1. With both at
        // length 1, a literal 0 is the bit '0' and a literal 1 the bit '1'.
        for (int i = 0; i < 19; ++i)
            w.Put(i == 4 || i == 18 ? 1 : 0, 3);
        // Each bit is therefore the symbol's own code length. Codes go out in symbol order, not in
        // the order of the list: {24, 32} makes 24 the '0' and 32 the '1'. A third used symbol
        // would not fit, as only two codes of length 1 exist.
        for (uint32_t s = 0; s < count; ++s)
            w.Put(std::find(used.begin(), used.end(), s) != used.end() ? 1 : 0, 1);
    }

    std::vector<uint8_t> Bits(const char* bits)
    {
        CrnBitWriter w;
        w.PutBitString(bits);
        // An empty string still gives one zero byte, so a level made from it has data to point at.
        if (w.Bytes().empty())
            w.Put(0, 8);
        return w.Bytes();
    }

    // Colour endpoint entries from the flat component models (red, green,
    // blue of colour 0 then colour 1; a '1' adds 31 or 63):
    //   "100010" after zeros -> 0x07E0F800, then "001000" -> 0x07E0F81F,
    //   then "000001" -> 0x07FFF81F, then "000100" -> 0xFFFFF81F.
    std::vector<uint8_t> ColorEndpointPalette(const char* entryBits)
    {
        CrnBitWriter w;
        // The 32-symbol model serves red and blue (5 bits), the 64-symbol one green (6 bits), and
        // they must be sent in this order. In "100010" the first bit adds 31 to red 0, giving
        // 0xF800, and the fifth adds 63 to green 1, giving 0x07E0; colour 1 fills the high half of
        // 0x07E0F800.
        PutFlatModel(w, 32, {0, 31});
        PutFlatModel(w, 64, {0, 63});
        w.PutBitString(entryBits);
        return w.Bytes();
    }

    // Four selector entries: every texel linear 0, then +1 each entry, so
    // the DXT1 codes are 0, 2, 3, 1 for all texels.
    std::vector<uint8_t> FourSelectorPalette()
    {
        CrnBitWriter w;
        // One symbol holds the deltas of two texels as 7 * b + a, with 3 meaning no change: 24 = 7
        // * 3 + 3 leaves both alone, 32 = 7 * 4 + 4 adds 1 to both. Eight symbols thus cover the
        // 16 texels of an entry. As selector words the entries are 0x00000000, 0xAAAAAAAA,
        // 0xFFFFFFFF and 0x55555555.
        PutFlatModel(w, 49, {24, 32});
        w.PutBitString("00000000"
                       "11111111"
                       "11111111"
                       "11111111");
        return w.Bytes();
    }

    std::vector<uint8_t> OneSelectorPalette()
    {
        CrnBitWriter w;
        // A single used symbol still gets length 1 and the code '0', so eight zero bits make one
        // entry with code 0 in every texel.
        PutFlatModel(w, 49, {24});
        w.PutBitString("00000000");
        return w.Bytes();
    }

    // The three models a colour-only file needs, in the order the decoder reads them: chunk
    // encodings, endpoint deltas, selector deltas. A count is the size of the model's alphabet and
    // may differ from the palette's entry count, which the test for indices past the palette makes
    // use of.
    std::vector<uint8_t> Tables(uint32_t chunkCount, std::initializer_list<uint32_t> chunkUsed, uint32_t endpointCount,
                                std::initializer_list<uint32_t> endpointUsed, uint32_t selectorCount,
                                std::initializer_list<uint32_t> selectorUsed)
    {
        CrnBitWriter w;
        PutFlatModel(w, chunkCount, chunkUsed);
        PutFlatModel(w, endpointCount, endpointUsed);
        PutFlatModel(w, selectorCount, selectorUsed);
        return w.Bytes();
    }

    // Lays out a DXT1 block in memory order: both words little-endian, endpoints first.
    // Block(0x07E0F800, 0xAAAAAAAA) gives 00 F8 E0 07 AA AA AA AA, so colour 0 (0xF800) comes
    // first.
    std::vector<uint8_t> Block(uint32_t endpoints, uint32_t selectors)
    {
        std::vector<uint8_t> bytes(8);
        for (int i = 0; i < 4; ++i)
        {
            bytes[size_t(i)] = uint8_t(endpoints >> (8 * i));
            bytes[size_t(4 + i)] = uint8_t(selectors >> (8 * i));
        }
        return bytes;
    }

    std::vector<uint8_t> Concat(std::initializer_list<std::vector<uint8_t>> parts)
    {
        std::vector<uint8_t> all;
        for (const std::vector<uint8_t>& p : parts)
            all.insert(all.end(), p.begin(), p.end());
        return all;
    }

    // Decodes one level of every face into one buffer, face after face.
    bool UnpackLevel(const std::vector<uint8_t>& file, uint32_t level, uint32_t faceBytes, uint32_t faces, std::vector<uint8_t>& out,
                     uint32_t pitch = 0)
    {
        // The context keeps pointing into the caller's file instead of copying it, so file must
        // stay alive and unchanged until crnd_unpack_end.
        crnd_unpack_context context = crnd_unpack_begin(file.data(), uint32_t(file.size()));
        if (context == nullptr)
            return false;
        // The 0xEE fill makes bytes the decoder did not write visible to the tests. When opening
        // fails, out keeps its old contents.
        out.assign(size_t(faceBytes) * faces, 0xEE);
        // Six slots for the faces of a cube; faces must not exceed that.
        void* destinations[6];
        for (uint32_t f = 0; f < faces; ++f)
            destinations[f] = out.data() + size_t(f) * faceBytes;
        // faceBytes is both the distance between faces in out and the size the decoder is told
        // each destination has. A pitch of 0 lets the decoder use tightly packed block rows.
        const bool ok = crnd_unpack_level(context, destinations, faceBytes, pitch, level);
        // Reached whether or not the level decoded, so a refused level leaves no context behind.
        crnd_unpack_end(context);
        return ok;
    }

    CrnFileParts OneByOneCube()
    {
        CrnFileParts parts;
        parts.faces = 6;
        // Endpoint deltas can only be 0 and selector deltas only 1, each with the code '0'.
        parts.tables = Tables(1, {0}, 1, {0}, 2, {1});
        parts.colorEndpoints = ColorEndpointPalette("100010");
        parts.colorEndpointCount = 1;
        parts.colorSelectors = FourSelectorPalette();
        parts.colorSelectorCount = 4;
        // One zero byte serves the whole level although six faces take 24 selector deltas alone:
        // every code here is '0', and the decoder reads zero bits past the end of the data.
        parts.levels = {Bits("0")};
        return parts;
    }

    // 12 x 4: 3 x 1 blocks, 2 x 1 chunks. Chunk 0 has encoding 2 (left and
    // right tiles), chunk 1 encoding 0 (one chunk-encoding symbol 2 carries
    // both). Level bits: chunk symbol 0, endpoint deltas 1 1, selector
    // deltas 1 2 1 2; then endpoint delta 1, selector deltas 1 2 2 1.
    CrnFileParts TwelveByFour()
    {
        CrnFileParts parts;
        parts.width = 12;
        parts.height = 4;
        // The chunk symbol packs three bits per chunk, lowest first, so 2 means encoding 2 for
        // chunk 0 and encoding 0 for chunk 1. For selector deltas '0' is 1 and '1' is 2.
        parts.tables = Tables(8, {2}, 2, {0, 1}, 4, {1, 2});
        parts.colorEndpoints = ColorEndpointPalette("100010"
                                                    "001000");
        parts.colorEndpointCount = 2;
        parts.colorSelectors = FourSelectorPalette();
        parts.colorSelectorCount = 4;
        // Indices start at 0 and wrap at the palette size. Chunk 0: endpoints 1, then 2 wraps to
        // 0; selectors 1, 3, 0, 2. Chunk 1: endpoint 1; selectors 3, 1, 3, 0. Only the top row of
        // each chunk lies inside the image, yet the deltas of the bottom row must be in the stream
        // because later indices build on them.
        parts.levels = {Bits("0110101"
                             "10110")};
        return parts;
    }

    std::vector<uint8_t> ValidOneLevelHeader()
    {
        // 74 bytes is the smallest header: 70 bytes of fixed fields plus one 4-byte level offset.
        // The zero fill leaves format 0 (DXT1) and no palettes or tables, enough for the queries
        // but not for decoding.
        std::vector<uint8_t> file(74, 0);
        WriteBigEndian(file, 0, 0x4878, 2);
        WriteBigEndian(file, kCrnHeaderSizeOffset, 74, 2);
        WriteBigEndian(file, kCrnDataSizeOffset, 74, 4);
        WriteBigEndian(file, kCrnWidthOffset, 16, 2);
        WriteBigEndian(file, kCrnWidthOffset + 2, 8, 2);
        file[kCrnLevelsOffset] = 1;
        file[kCrnFacesOffset] = 1;
        // The only level starts where the file ends, so it is empty.
        WriteBigEndian(file, kCrnLevelOffsetsOffset, 74, 4);
        // Must come last, since the CRCs cover the fields written above.
        FixCrnChecksums(file);
        return file;
    }

    // Header-only file of the given size and level count, valid CRCs.
    std::vector<uint8_t> HeaderOnlyFile(int width, int height, int levels)
    {
        CrnFileParts parts;
        parts.width = width;
        parts.height = height;
        // One byte of tables and one byte per level are placeholders that give every offset
        // something to point at; they are not decodable. The final byte of the file belongs to the
        // last level, which the damage and level data tests rely on.
        parts.tables = {1};
        parts.levels.assign(size_t(levels), std::vector<uint8_t>{0});
        return AssembleCrnFile(parts);
    }

    // Counts live blocks and calls behind the library's memory callbacks. The counters are static
    // because the callbacks are plain functions, and the test registers them with a null user
    // pointer.
    struct CountingAllocator
    {
        static int live;
        static int calls;
        // One function allocates, resizes and frees, chosen by its arguments: a null p allocates,
        // size 0 frees, anything else resizes. Only the first two change live, so a resize that
        // moves the block still counts as one block.
        static void* Realloc(void* p, size_t size, size_t* actual, bool movable, void*)
        {
            ++calls;
            if (p == nullptr)
            {
                ++live;
                void* block = malloc(size);
                if (actual != nullptr)
                    *actual = size;
                return block;
            }
            if (size == 0)
            {
                --live;
                free(p);
                if (actual != nullptr)
                    *actual = 0;
                return nullptr;
            }
            // A block that may not move is reported as not resizable, and the old block stays
            // valid and counted.
            if (!movable)
                return nullptr;
            void* block = realloc(p, size);
            if (actual != nullptr)
                *actual = block != nullptr ? size : 0;
            // When realloc fails the old block survives, so live is right to stay as it is.
            return block;
        }
        static size_t Size(void*, void*) { return 0; }
    };
    int CountingAllocator::live = 0;
    int CountingAllocator::calls = 0;
}

SUITE(CrunchTests)
{
    TEST(HeaderCheck_BuffersShorterThanTheSmallestHeaderFailEveryQuery)
    {
        std::vector<uint8_t> file = ValidOneLevelHeader();
        crn_header scratch;
        // The intact 74 bytes are accepted first, which ties the failures below to the shorter
        // size.
        CHECK(crnd_get_header(scratch, file.data(), 74) != nullptr);
        crn_texture_info texture;
        CHECK(crnd_get_texture_info(file.data(), 74, &texture));
        CHECK_EQUAL(16u, texture.m_width);
        CHECK_EQUAL(8u, texture.m_height);

        // Lowering the stored data size to 73 keeps it within the shortened buffer, so the
        // refusals come from the header not fitting and not from a data size past the end.
        WriteBigEndian(file, kCrnDataSizeOffset, 73, 4);
        FixCrnChecksums(file);
        crn_level_info level;
        // A value the call cannot produce here, so the check for 0 below proves that the failing
        // call cleared it.
        uint32_t size = 99;
        CHECK(crnd_get_header(scratch, file.data(), 73) == nullptr);
        CHECK(!crnd_get_texture_info(file.data(), 73, &texture));
        CHECK(!crnd_get_level_info(file.data(), 73, 0, &level));
        CHECK(crnd_get_level_data(file.data(), 73, 0, &size) == nullptr);
        CHECK_EQUAL(0u, size);
        CHECK_EQUAL(0u, crnd_get_segmented_file_size(file.data(), 73));
        CHECK(crnd_unpack_begin(file.data(), 73) == nullptr);
    }

    TEST(HeaderCheck_RefusesBadSignatureHeaderSizeDataSizeAndRecordSizes)
    {
        struct Case
        {
            const char* name;
            size_t offset;
            uint32_t value;
            int bytes;
        };
        const Case cases[] = {
            {"signature", 0, 0x4879, 2},
            {"header size 73", kCrnHeaderSizeOffset, 73, 2},
            {"data size past the buffer", kCrnDataSizeOffset, 75, 4},
        };
        crn_header scratch;
        for (const Case& c : cases)
        {
            std::vector<uint8_t> file = ValidOneLevelHeader();
            // The CRCs are left stale on purpose. The information queries do not compare them, as
            // the format test below shows, so the refusal comes from the changed field.
            WriteBigEndian(file, c.offset, c.value, c.bytes);
            CHECK_EQUAL(static_cast<const void*>(nullptr), static_cast<const void*>(crnd_get_header(scratch, file.data(), 74)));
            crn_texture_info info;
            CHECK(!crnd_get_texture_info(file.data(), 74, &info));
        }
        const std::vector<uint8_t> file = ValidOneLevelHeader();
        // The constructor stores the record's own size, which is why other tests never set it. Any
        // other value must be refused before the record is filled; the file is valid here, so
        // nothing else can cause the failure.
        crn_texture_info wrongTexture;
        wrongTexture.m_struct_size = 36;
        CHECK(!crnd_get_texture_info(file.data(), 74, &wrongTexture));
        crn_level_info wrongLevel;
        wrongLevel.m_struct_size = 40;
        CHECK(!crnd_get_level_info(file.data(), 74, 0, &wrongLevel));
        crn_file_info wrongFile;
        wrongFile.m_struct_size = 100;
        CHECK(!crnd_validate_file(file.data(), 74, &wrongFile));
    }

    TEST(Crc16_IsGenibus)
    {
        // 0xD64E is the published check value of CRC-16/GENIBUS for these nine digits. That
        // variant starts from 0xFFFF and inverts the result, so empty input gives 0.
        CHECK_EQUAL(0xD64E, crc16("123456789", 9));
        CHECK_EQUAL(0, crc16("", 0));
    }

    TEST(Validate_LevelCountIsBoundedByTheMipChain)
    {
        // 8192 is 2 to the power 13, so 13 halvings reach 1 and the chain has 14 levels. The
        // longer side decides, and a size of 0 has no levels.
        CHECK_EQUAL(14u, utils::compute_max_mips(8192, 1));
        CHECK_EQUAL(0u, utils::compute_max_mips(0, 0));
        CHECK_EQUAL(1u, utils::compute_max_mips(1, 1));
        crn_file_info info;
        const std::vector<uint8_t> fourteen = HeaderOnlyFile(8192, 1, 14);
        CHECK(crnd_validate_file(fourteen.data(), uint32_t(fourteen.size()), &info));
        CHECK_EQUAL(14u, info.m_levels);
        // Assembled with valid CRCs, so only the fifteenth level can make validation fail.
        const std::vector<uint8_t> fifteen = HeaderOnlyFile(8192, 1, 15);
        CHECK(!crnd_validate_file(fifteen.data(), uint32_t(fifteen.size()), nullptr));

        // Damage anywhere past the header shows only in validation.
        std::vector<uint8_t> damaged = fourteen;
        // Flips a bit in the last level's byte. Only the data CRC notices; the header is intact,
        // so the texture query still succeeds.
        damaged.back() ^= 1;
        CHECK(!crnd_validate_file(damaged.data(), uint32_t(damaged.size()), nullptr));
        crn_texture_info texture;
        CHECK(crnd_get_texture_info(damaged.data(), uint32_t(damaged.size()), &texture));
    }

    TEST(TextureAndLevelInfo_RefuseAFormatOutsideTheTable)
    {
        std::vector<uint8_t> file = HeaderOnlyFile(4, 4, 1);
        crn_texture_info texture;
        crn_level_info level;
        // The last known format must pass and the first one past it must fail, along with values
        // far outside; a format used unchecked would index beyond the table.
        for (uint32_t format : {uint32_t(cCRNFmtTotal) - 1, uint32_t(cCRNFmtTotal), 58u, 255u})
        {
            file[18] = uint8_t(format);  // the header's format byte
            const bool known = format < uint32_t(cCRNFmtTotal);
            CHECK_EQUAL(known, crnd_get_texture_info(file.data(), uint32_t(file.size()), &texture));
            CHECK_EQUAL(known, crnd_get_level_info(file.data(), uint32_t(file.size()), 0, &level));
        }
    }

    TEST(LevelInfo_ShiftsTheSizeAndCountsBlocks)
    {
        const std::vector<uint8_t> file = HeaderOnlyFile(100, 20, 5);
        crn_level_info info;
        CHECK(crnd_get_level_info(file.data(), uint32_t(file.size()), 3, &info));
        // Sizes are shifted and rounded down, block counts rounded up: 100 >> 3 = 12 and 20 >> 3 =
        // 2, then (12 + 3) / 4 = 3 and (2 + 3) / 4 = 1. Rounding the blocks down would lose the
        // 2-texel row.
        CHECK_EQUAL(12u, info.m_width);
        CHECK_EQUAL(2u, info.m_height);
        CHECK_EQUAL(3u, info.m_blocks_x);
        CHECK_EQUAL(1u, info.m_blocks_y);
        CHECK_EQUAL(8u, info.m_bytes_per_block);
        CHECK(!crnd_get_level_info(file.data(), uint32_t(file.size()), 5, &info));
    }

    TEST(FormatTable_FourCCsBitsAndFundamentalFormats)
    {
        // The bytes 44 58 54 31 read as the characters D, X, T, 1 in little-endian order.
        CHECK_EQUAL(0x31545844u, crnd_crn_format_to_fourcc(cCRNFmtDXT1));
        CHECK_EQUAL(0u, crnd_crn_format_to_fourcc(crn_format(11)));
        // The swizzled variants are stored as ordinary DXT5 blocks, so they map to DXT5, while
        // DXT5A is a fundamental format and maps to itself.
        CHECK_EQUAL(int(cCRNFmtDXT5), int(crnd_get_fundamental_dxt_format(cCRNFmtDXT5_xGxR)));
        CHECK_EQUAL(int(cCRNFmtDXT5A), int(crnd_get_fundamental_dxt_format(cCRNFmtDXT5A)));
        const uint32_t bits[11] = {4, 8, 8, 8, 8, 8, 8, 8, 8, 4, 4};
        for (int f = 0; f < 11; ++f)
        {
            CHECK_EQUAL(bits[f], crnd_get_crn_format_bits_per_texel(crn_format(f)));
            // A block has 16 texels, so its bytes are bits * 16 / 8, which is bits * 2.
            CHECK_EQUAL(bits[f] * 2, crnd_get_bytes_per_dxt_block(crn_format(f)));
        }
        CHECK_EQUAL(0u, crnd_get_bytes_per_dxt_block(crn_format(11)));
    }

    TEST(LevelData_RunsToTheNextLevelOrTheEndOfTheGivenBuffer)
    {
        std::vector<uint8_t> file = HeaderOnlyFile(8, 8, 2);
        const uint32_t dataSize = uint32_t(file.size());
        // Two bytes beyond the stored data size. The last level has no following offset to end at,
        // so it takes them in: 1 + 2 = 3 bytes. The first level still ends at the second one's
        // offset and stays 1 byte long.
        file.push_back(0xAA);
        file.push_back(0xBB);
        uint32_t size = 0;
        const void* first = crnd_get_level_data(file.data(), dataSize + 2, 0, &size);
        CHECK(first != nullptr);
        CHECK_EQUAL(1u, size);
        const uint8_t* last = static_cast<const uint8_t*>(crnd_get_level_data(file.data(), dataSize + 2, 1, &size));
        CHECK_EQUAL(3u, size);
        CHECK_EQUAL(file.data() + dataSize - 1, last);
    }

    TEST(LevelData_OffsetsOutsideTheHeaderAndBufferAreRefused)
    {
        struct Case
        {
            const char* name;
            uint32_t first;
            uint32_t second;
        };
        const std::vector<uint8_t> valid = HeaderOnlyFile(8, 8, 2);
        const uint32_t size = uint32_t(valid.size());
        // Level 0 runs from the first offset to the second, and each row breaks a different rule.
        // The header with two offsets takes 78 bytes, so 10 lies inside it. In the last row the
        // end is one below the start, which would wrap to a huge size if simply subtracted.
        const Case cases[] = {
            {"inside the header", 10, size - 1},
            {"past the buffer", size + 1, size + 1},
            {"end before start", size - 1, size - 2},
        };
        for (const Case& c : cases)
        {
            std::vector<uint8_t> file = valid;
            WriteBigEndian(file, kCrnLevelOffsetsOffset, c.first, 4);
            WriteBigEndian(file, kCrnLevelOffsetsOffset + 4, c.second, 4);
            uint32_t out = 0;
            CHECK(crnd_get_level_data(file.data(), size, 0, &out) == nullptr);
        }
    }

    TEST(Segmenting_KeepsHeaderPalettesAndTablesAndRefusesTwice)
    {
        const std::vector<uint8_t> blocks = MakeTestBlocks(cCRNFmtDXT1, 16, 16, 1, 3, 7);
        const std::vector<uint8_t> file = WriteCrnFromBlocks(cCRNFmtDXT1, 16, 16, 1, 3, blocks.data());
        const uint32_t size = uint32_t(file.size());
        uint32_t firstLevelSize = 0;
        const uint8_t* firstLevel = static_cast<const uint8_t*>(crnd_get_level_data(file.data(), size, 0, &firstLevelSize));
        const uint32_t segmentedSize = crnd_get_segmented_file_size(file.data(), size);
        // Level data comes after everything else, so cutting at the first level keeps the header,
        // palettes and tables whole.
        CHECK_EQUAL(uint32_t(firstLevel - file.data()), segmentedSize);

        std::vector<uint8_t> segmented(segmentedSize);
        CHECK(!crnd_create_segmented_file(file.data(), size, segmented.data(), segmentedSize - 1));
        CHECK(crnd_create_segmented_file(file.data(), size, segmented.data(), segmentedSize));
        CHECK(crnd_validate_file(segmented.data(), segmentedSize, nullptr));
        crn_texture_info info;
        CHECK(crnd_get_texture_info(segmented.data(), segmentedSize, &info));
        CHECK_EQUAL(16u, info.m_width);
        CHECK_EQUAL(3u, info.m_levels);
        // Three 4-byte offsets survive unchanged even though the bytes they point at are no longer
        // in the segmented file.
        CHECK(memcmp(segmented.data() + kCrnLevelOffsetsOffset, file.data() + kCrnLevelOffsetsOffset, 12) == 0);
        std::vector<uint8_t> twice(segmentedSize);
        CHECK(!crnd_create_segmented_file(segmented.data(), segmentedSize, twice.data(), segmentedSize));

        // Its levels decode from bytes supplied apart.
        crnd_unpack_context context = crnd_unpack_begin(segmented.data(), segmentedSize);
        CHECK(context != nullptr);
        std::vector<uint8_t> out(128);
        void* faces[1] = {out.data()};
        // The level bytes come from the full file, while models and palettes come from the
        // segmented one. 16 x 16 in DXT1 is 4 x 4 blocks of 8 bytes, hence the 128-byte buffer.
        CHECK(crnd_unpack_level_segmented(context, firstLevel, firstLevelSize, faces, uint32_t(out.size()), 0, 0));
        CHECK(memcmp(out.data(), blocks.data(), out.size()) == 0);
        CHECK(crnd_unpack_end(context));
    }

    TEST(HandStream_OneByOneWritesOneBlockButReadsFourSelectorDeltasPerFace)
    {
        // Every selector delta is 1 over a palette of 4: four deltas a face
        // bring each face's top-left block back to entry 1 (0xAAAAAAAA); one
        // delta a face would give entries 1, 2, 3, 0, 1, 2.
        const std::vector<uint8_t> file = AssembleCrnFile(OneByOneCube());
        std::vector<uint8_t> out;
        CHECK(UnpackLevel(file, 0, 8, 6, out));
        // Indices carry over from face to face: the first delta gives 1, the next three give 2, 3,
        // 0, and the following face starts at 1 again.
        const std::vector<uint8_t> block = Block(0x07E0F800, 0xAAAAAAAA);
        for (int face = 0; face < 6; ++face)
            CHECK(memcmp(out.data() + 8 * face, block.data(), 8) == 0);
    }

    TEST(HandStream_TwelveByFourSecondChunkWritesOnlyItsTopLeftBlock)
    {
        const std::vector<uint8_t> file = AssembleCrnFile(TwelveByFour());
        std::vector<uint8_t> out;
        CHECK(UnpackLevel(file, 0, 24, 1, out));
        const std::vector<uint8_t> expected =
            Concat({Block(0x07E0F81F, 0xAAAAAAAA), Block(0x07E0F800, 0x55555555), Block(0x07E0F81F, 0x55555555)});
        CHECK(out == expected);

        // A wider pitch moves nothing but the rows.
        CHECK(UnpackLevel(file, 0, 32, 1, out, 32));
        CHECK(memcmp(out.data(), expected.data(), 24) == 0);
        CHECK_EQUAL(0xEE, out[24]);
        // A row of three blocks takes 24 bytes. 26 is no multiple of 4 and exceeds the 24-byte
        // destination, 20 is shorter than a row, and 23 bytes of destination are one too few.
        CHECK(!UnpackLevel(file, 0, 24, 1, out, 26));
        CHECK(!UnpackLevel(file, 0, 24, 1, out, 20));
        CHECK(!UnpackLevel(file, 0, 23, 1, out));
    }

    TEST(HandStream_OddChunkRowsRunRightToLeft)
    {
        // 16 x 16: 2 x 2 chunks, one endpoint delta of 1 each over four
        // entries, so the n-th chunk read gets entry (n + 1) mod 4.
        CrnFileParts parts;
        parts.width = 16;
        parts.height = 16;
        // The endpoint alphabet has two symbols but uses only symbol 1, so each zero bit means a
        // delta of 1. Reading order then shows directly in the colours.
        parts.tables = Tables(1, {0}, 2, {1}, 1, {0});
        parts.colorEndpoints = ColorEndpointPalette("100010"
                                                    "001000"
                                                    "000001"
                                                    "000100");
        parts.colorEndpointCount = 4;
        parts.colorSelectors = OneSelectorPalette();
        parts.colorSelectorCount = 1;
        // The four chunks need 16 selector and 4 endpoint deltas, more than this byte holds; the
        // rest are the zero bits the decoder supplies past the end.
        parts.levels = {Bits("0")};
        std::vector<uint8_t> out;
        CHECK(UnpackLevel(AssembleCrnFile(parts), 0, 128, 1, out));
        // Chunks read (0,0), (1,0), (1,1), (0,1).
        const uint32_t chunkEndpoint[2][2] = {{0x07E0F81F, 0x07FFF81F}, {0x07E0F800, 0xFFFFF81F}};
        for (int by = 0; by < 4; ++by)
            for (int bx = 0; bx < 4; ++bx)
                CHECK(memcmp(out.data() + by * 32 + bx * 8, Block(chunkEndpoint[by / 2][bx / 2], 0).data(), 8) == 0);
    }

    TEST(HandStream_IndexStillPastThePaletteIsReducedIntoIt)
    {
        // Delta 7 over two entries: 7 - 2 = 5 is still out of range.
        CrnFileParts parts;
        parts.width = 4;
        parts.height = 4;
        // The endpoint alphabet has eight symbols over a palette of two, which is how a delta of 7
        // can be sent at all. One subtraction is not enough; the full remainder 7 mod 2 = 1 picks
        // 0x07E0F81F.
        parts.tables = Tables(1, {0}, 8, {7}, 1, {0});
        parts.colorEndpoints = ColorEndpointPalette("100010"
                                                    "001000");
        parts.colorEndpointCount = 2;
        parts.colorSelectors = OneSelectorPalette();
        parts.colorSelectorCount = 1;
        parts.levels = {Bits("0")};
        std::vector<uint8_t> out;
        CHECK(UnpackLevel(AssembleCrnFile(parts), 0, 8, 1, out));
        CHECK(out == Block(0x07E0F81F, 0));
    }

    TEST(Models_CodeLengthCountsOutsideOneTo21FailAndAnEmptyModelIsAccepted)
    {
        // The length alphabet has symbols 0 to 20, so a non-empty model sends between 1 and 21
        // lengths. These are the values just outside that range.
        const uint32_t counts[] = {0, 22};
        for (uint32_t count : counts)
        {
            CrnBitWriter w;
            w.Put(5, 14);
            w.Put(count, 5);
            symbol_codec codec;
            CHECK(codec.start_decoding(w.Bytes().data(), uint32_t(w.Bytes().size())));
            static_huffman_data_model model;
            CHECK(!codec.decode_receive_static_data_model(model));
        }
        CrnBitWriter empty;
        // A symbol count of 0 is the whole model; no code lengths follow it.
        empty.Put(0, 14);
        symbol_codec codec;
        CHECK(codec.start_decoding(empty.Bytes().data(), uint32_t(empty.Bytes().size())));
        static_huffman_data_model model;
        CHECK(codec.decode_receive_static_data_model(model));
        CHECK_EQUAL(0u, model.get_total_syms());
        CHECK(!codec.start_decoding(empty.Bytes().data(), 0));
    }

    TEST(Models_RunsAndRepeatsOfCodeLengthsDecode)
    {
        // Lengths with long zero runs and repeats use symbols 17 to 20.
        std::vector<uint8_t> lengths(300, 0);
        for (int i = 0; i < 12; ++i)
            lengths[size_t(40 + i)] = 4;
        for (int i = 0; i < 5; ++i)
            lengths[size_t(100 + i)] = 6;
        lengths[200] = 3;
        lengths[299] = 5;
        CrnBitWriter w;
        w.PutModel(lengths);
        const std::vector<uint32_t> codes = CrnBitWriter::CanonicalCodes(lengths);
        // These touch every length in use and both the first and the last used symbol, so a run
        // decoded one position too long or too short would give wrong symbols.
        const uint32_t symbols[] = {45, 299, 200, 102, 40};
        for (uint32_t s : symbols)
            w.PutSymbol(lengths, codes, s);
        symbol_codec codec;
        CHECK(codec.start_decoding(w.Bytes().data(), uint32_t(w.Bytes().size())));
        static_huffman_data_model model;
        CHECK(codec.decode_receive_static_data_model(model));
        for (uint32_t s : symbols)
            CHECK_EQUAL(s, codec.decode(model));

        // A repeat at the first position fails the model.
        CrnBitWriter bad;
        bad.Put(4, 14);
        bad.Put(4, 5);
        for (int i = 0; i < 4; ++i)
            bad.Put(2, 3); // symbols 17 to 20, codes 00 to 11
        // Symbol 19 repeats the previous length, and at position 0 there is none. The two bits
        // after it are its repeat count, sent so that the failure is not caused by missing data.
        bad.Put(2, 2); // code of symbol 19
        bad.Put(0, 2);
        symbol_codec badCodec;
        CHECK(badCodec.start_decoding(bad.Bytes().data(), uint32_t(bad.Bytes().size())));
        CHECK(!badCodec.decode_receive_static_data_model(model));
    }

    TEST(RoundTrip_EveryDecodableFormatSizeAndFaceCountGivesTheBlocksBack)
    {
        struct Case
        {
            crn_format format;
            int width, height, faces, levels;
        };
        // Sizes such as 100 x 20, which is 25 x 5 blocks, leave chunks hanging over the right and
        // bottom edges, and long mip chains end in levels smaller than one block.
        const Case cases[] = {
            {cCRNFmtDXT1, 1, 1, 1, 1},      {cCRNFmtDXT1, 12, 4, 1, 1},      {cCRNFmtDXT1, 100, 20, 1, 7},
            {cCRNFmtDXT1, 64, 64, 6, 7},    {cCRNFmtDXT5, 36, 28, 1, 6},     {cCRNFmtDXT5_CCxY, 16, 16, 1, 5},
            {cCRNFmtDXT5_xGxR, 8, 8, 1, 1}, {cCRNFmtDXT5_xGBR, 8, 24, 6, 2}, {cCRNFmtDXT5_AGBR, 20, 12, 1, 1},
            {cCRNFmtDXN_A2XY, 24, 24, 1, 3}, {cCRNFmtDXN_ATI2, 32, 8, 1, 1}, {cCRNFmtDXT5A, 44, 20, 6, 3},
        };
        for (const Case& c : cases)
        {
            const std::vector<uint8_t> blocks = MakeTestBlocks(c.format, c.width, c.height, c.faces, c.levels, uint32_t(c.width * 31 + c.faces));
            const std::vector<uint8_t> file = WriteCrnFromBlocks(c.format, c.width, c.height, c.faces, c.levels, blocks.data());
            CHECK(crnd_validate_file(file.data(), uint32_t(file.size()), nullptr));
            // Size of one face with all its levels, the step between faces in the source. The
            // decoder's output holds one level per face, so there the step is levelBytes.
            const size_t faceBytes = CrnBlockDataSize(c.format, c.width, c.height, 1, c.levels);
            size_t levelOffset = 0;
            for (int level = 0; level < c.levels; ++level)
            {
                const uint32_t levelBytes = uint32_t(CrnBlockDataSize(c.format, std::max(1, c.width >> level), std::max(1, c.height >> level), 1, 1));
                std::vector<uint8_t> out;
                CHECK(UnpackLevel(file, uint32_t(level), levelBytes, uint32_t(c.faces), out));
                for (int face = 0; face < c.faces; ++face)
                    CHECK(memcmp(out.data() + size_t(face) * levelBytes, blocks.data() + size_t(face) * faceBytes + levelOffset, levelBytes) == 0);
                // Tracks where the level starts within a face. For the 64 x 64 case, level 1 of
                // face 2 is at 2 * 2744 + 2048 = 7536.
                levelOffset += levelBytes;
            }
        }
    }

    TEST(Unpack_RefusesBadArgumentsAndUndecodableFormats)
    {
        const std::vector<uint8_t> blocks = MakeTestBlocks(cCRNFmtDXT1, 8, 8, 1, 2, 3);
        std::vector<uint8_t> file = WriteCrnFromBlocks(cCRNFmtDXT1, 8, 8, 1, 2, blocks.data());
        crnd_unpack_context context = crnd_unpack_begin(file.data(), uint32_t(file.size()));
        CHECK(context != nullptr);
        std::vector<uint8_t> out(32);
        void* faces[1] = {out.data()};
        CHECK(!crnd_unpack_level(nullptr, faces, 32, 0, 0));
        CHECK(!crnd_unpack_level(context, nullptr, 32, 0, 0));
        // 7 bytes cannot hold even one block. The file has two levels, so index 2 is the first
        // invalid one, and 16 lies beyond any level count the format allows.
        CHECK(!crnd_unpack_level(context, faces, 7, 0, 0));
        CHECK(!crnd_unpack_level(context, faces, 32, 0, 2));
        CHECK(!crnd_unpack_level(context, faces, 32, 0, 16));
        const void* data = nullptr;
        uint32_t size = 0;
        CHECK(crnd_get_data(context, &data, &size));
        // The same pointer comes back, which shows that the context refers to the caller's bytes.
        CHECK_EQUAL(static_cast<const void*>(file.data()), data);
        CHECK(crnd_unpack_end(context));
        CHECK(!crnd_unpack_end(nullptr));

        const int undecodable[] = {cCRNFmtDXT3, cCRNFmtETC1};
        for (int format : undecodable)
        {
            std::vector<uint8_t> changed = file;
            changed[kCrnFormatOffset] = uint8_t(format);
            FixCrnChecksums(changed);
            std::vector<uint8_t> level;
            CHECK(!UnpackLevel(changed, 0, 32, 1, level));
        }
    }

    TEST(UnpackBegin_PalettesAndTablesPastTheBufferFail)
    {
        const std::vector<uint8_t> blocks = MakeTestBlocks(cCRNFmtDXT5, 8, 8, 1, 1, 5);
        const std::vector<uint8_t> file = WriteCrnFromBlocks(cCRNFmtDXT5, 8, 8, 1, 1, blocks.data());
        // The control case: the unmodified file opens. crnd_unpack_end returns false for null, so
        // this one check covers both calls.
        CHECK(crnd_unpack_end(crnd_unpack_begin(file.data(), uint32_t(file.size()))));
        // Each palette record takes 8 bytes: offset (3), size (3), entry count (2), so + 3 reaches
        // the size. DXT5 uses all four palettes. A size equal to the whole file, from a start
        // after the header, must run past the end.
        const size_t sizeFields[] = {kCrnColorEndpointsOffset + 3, kCrnColorEndpointsOffset + 8 + 3,
                                     kCrnColorEndpointsOffset + 16 + 3, kCrnColorEndpointsOffset + 24 + 3};
        for (size_t field : sizeFields)
        {
            std::vector<uint8_t> changed = file;
            WriteBigEndian(changed, field, uint32_t(file.size()), 3);
            CHECK(crnd_unpack_begin(changed.data(), uint32_t(changed.size())) == nullptr);
        }
        std::vector<uint8_t> tables = file;
        // The tables start on the last byte of the file, which is inside it, but their size
        // carries them past the end.
        WriteBigEndian(tables, kCrnTablesOffsetOffset, uint32_t(file.size()) - 1, 3);
        CHECK(crnd_unpack_begin(tables.data(), uint32_t(tables.size())) == nullptr);
        std::vector<uint8_t> noTables = file;
        WriteBigEndian(noTables, kCrnTablesSizeOffset, 0, 2);
        CHECK(crnd_unpack_begin(noTables.data(), uint32_t(noTables.size())) == nullptr);
        std::vector<uint8_t> noPalettes = file;
        // + 6 reaches the entry counts of the colour and alpha endpoints. With both 0 the file has
        // neither colour nor alpha data to decode.
        WriteBigEndian(noPalettes, kCrnColorEndpointsOffset + 6, 0, 2);
        WriteBigEndian(noPalettes, kCrnColorEndpointsOffset + 16 + 6, 0, 2);
        CHECK(crnd_unpack_begin(noPalettes.data(), uint32_t(noPalettes.size())) == nullptr);
    }

    TEST(Unpack_ALevelNeedingAnEmptyPaletteFails)
    {
        CrnFileParts parts = TwelveByFour();
        // The selector bytes stay in place and only their count becomes 0. Without entries there
        // is no range to reduce an index into, so the level must fail.
        parts.colorSelectorCount = 0;
        std::vector<uint8_t> out;
        CHECK(!UnpackLevel(AssembleCrnFile(parts), 0, 24, 1, out));

        // A DXT5 level over a file with colour data only.
        CrnFileParts colorOnly = TwelveByFour();
        // 48 bytes is the right size for three 16-byte DXT5 blocks, so the missing alpha palettes
        // are the reason for the refusal.
        colorOnly.format = cCRNFmtDXT5;
        CHECK(!UnpackLevel(AssembleCrnFile(colorOnly), 0, 48, 1, out));
    }

    TEST(Memory_EveryAllocationGoesThroughTheCallbacksAndIsReturned)
    {
        CountingAllocator::live = 0;
        CountingAllocator::calls = 0;
        // Set before any decoding and undone only after UnpackLevel has closed its context, so
        // each block goes back to the allocator it came from.
        crnd_set_memory_callbacks(&CountingAllocator::Realloc, &CountingAllocator::Size, nullptr);
        const std::vector<uint8_t> blocks = MakeTestBlocks(cCRNFmtDXT5, 32, 32, 1, 1, 9);
        const std::vector<uint8_t> file = WriteCrnFromBlocks(cCRNFmtDXT5, 32, 32, 1, 1, blocks.data());
        std::vector<uint8_t> out;
        const bool unpacked = UnpackLevel(file, 0, uint32_t(blocks.size()), 1, out);
        // Null callbacks select the default allocator again. This comes before the checks, so that
        // nothing after them depends on the counters.
        crnd_set_memory_callbacks(nullptr, nullptr, nullptr);
        CHECK(unpacked);
        CHECK(CountingAllocator::calls > 0);
        CHECK_EQUAL(0, CountingAllocator::live);
        // Crunch limits a single block to 0x7FFF0000 bytes, so one byte more is refused.
        CHECK(crnd_malloc(size_t(0x7FFF0001)) == nullptr);
        void* block = crnd_malloc(1);
        CHECK(block != nullptr);
        // Requests are rounded up to a multiple of 4, so a block asked for with 1 byte holds at
        // least 4.
        CHECK(crnd_msize(block) >= 4);
        crnd_free(block);
    }
}
