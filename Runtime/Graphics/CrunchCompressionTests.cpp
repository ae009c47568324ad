/*
 * Writes small CRN files from known DXT blocks, decodes them and compares the result byte for byte
 * with those blocks. The failure tests damage or relabel such a file, or describe it wrongly, and
 * go through one helper that checks the log message, the null result and the untouched size and
 * format.
 */
#include "Runtime/Graphics/CrunchCompression.h"
#include "External/TextureCompressors/Crunch/CrnTestWriter.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Graphics/ImageSizes.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include <UnitTest++/UnitTest++.h>
#include <cstring>

namespace
{
    // The blocks are both the source of the file and the exact output expected from decoding it.
    struct CrunchedTexture
    {
        std::vector<uint8_t> blocks;
        std::vector<uint8_t> file;
    };

    CrunchedTexture Crunch(crnd::crn_format format, int width, int height, int faces, int levels)
    {
        CrunchedTexture texture;
        texture.blocks = MakeTestBlocks(format, width, height, faces, levels, uint32_t(width + height + faces));
        texture.file = WriteCrnFromBlocks(format, width, height, faces, levels, texture.blocks.data());
        return texture;
    }

    // The size goes in as the file's length and must come out the same, just like the format.
    void ExpectFailure(const std::vector<uint8_t>& file, TextureFormat format, int mips, int width, int height, int faces, const char* message)
    {
        // Announced before the call, as the error is logged during it.
        ExpectLogMessageTriggeredByTest(LogType_Error, message);
        uint32_t size = uint32_t(file.size());
        TextureFormat outFormat = format;
        CHECK(DecompressCrunch(file.data(), size, outFormat, mips, width, height, faces, kMemTempAlloc) == nullptr);
        CHECK_EQUAL(uint32_t(file.size()), size);
        CHECK_EQUAL(int(format), int(outFormat));
    }
}

SUITE(CrunchCompressionTests)
{
    TEST(DecompressCrunch_GivesEveryMipOfEveryFaceFaceMajorAndReportsTheDXTFormat)
    {
        struct Case
        {
            crnd::crn_format crunchFormat;
            TextureFormat inFormat;
            TextureFormat outFormat;
            int width, height, faces, mips;
        };
        // Each row runs its chain down to 1 x 1. The 30 x 30 row (30, 15, 7, 3, 1) has sides that
        // are not multiples of 4 and so needs partly filled blocks; the six-face row checks the
        // face-major order.
        const Case cases[] = {
            {crnd::cCRNFmtDXT1, kTexFormatDXT1Crunched, kTexFormatDXT1, 64, 32, 1, 7},
            {crnd::cCRNFmtDXT1, kTexFormatDXT1Crunched, kTexFormatDXT1, 30, 30, 1, 5},
            {crnd::cCRNFmtDXT5, kTexFormatDXT5Crunched, kTexFormatDXT5, 16, 16, 6, 5},
            {crnd::cCRNFmtDXT5, kTexFormatDXT5Crunched, kTexFormatDXT5, 256, 128, 1, 9},
        };
        for (const Case& c : cases)
        {
            const CrunchedTexture texture = Crunch(c.crunchFormat, c.width, c.height, c.faces, c.mips);
            uint32_t size = uint32_t(texture.file.size());
            TextureFormat format = c.inFormat;
            uint8_t* out = DecompressCrunch(texture.file.data(), size, format, c.mips, c.width, c.height, c.faces, kMemTempAlloc);
            CHECK(out != nullptr);
            // A failed CHECK does not stop the test, so this keeps the null pointer from the
            // comparison below.
            if (out == nullptr)
                continue;
            CHECK_EQUAL(int(c.outFormat), int(format));
            CHECK_EQUAL(uint32_t(c.faces * CalculateImageMipMapSize(c.width, c.height, c.outFormat)), size);
            CHECK_EQUAL(texture.blocks.size(), size_t(size));
            CHECK(memcmp(out, texture.blocks.data(), texture.blocks.size()) == 0);
            // The result belongs to the caller and is freed under the label it was requested with.
            NORVO_FREE(kMemTempAlloc, out);
        }
    }

    // With no level to unpack, the call still succeeds and reports the size of the full chain: 32
    // + 8 + 8 + 8 = 56 bytes for 8 x 8 DXT1. The contents are not checked, since nothing was
    // written to them.
    TEST(DecompressCrunch_MipCountZeroReturnsTheBufferUndecoded)
    {
        const CrunchedTexture texture = Crunch(crnd::cCRNFmtDXT1, 8, 8, 1, 1);
        uint32_t size = uint32_t(texture.file.size());
        TextureFormat format = kTexFormatDXT1Crunched;
        uint8_t* out = DecompressCrunch(texture.file.data(), size, format, 0, 8, 8, 1, kMemTempAlloc);
        CHECK(out != nullptr);
        CHECK_EQUAL(uint32_t(CalculateImageMipMapSize(8, 8, kTexFormatDXT1)), size);
        NORVO_FREE(kMemTempAlloc, out);
    }

    TEST(DecompressCrunch_FailuresLogAndLeaveSizeAndFormat)
    {
        const CrunchedTexture texture = Crunch(crnd::cCRNFmtDXT1, 16, 8, 1, 2);
        const char* const kUnpack = "Failed unpacking crunch mip level.";
        // Same length as the real file, so only the contents differ.
        std::vector<uint8_t> garbage(texture.file.size(), 0x5A);
        ExpectFailure(garbage, kTexFormatDXT1Crunched, 2, 16, 8, 1, "Failed getting crunch texture info.");
        // The caller's sizes must be the file's.
        ExpectFailure(texture.file, kTexFormatDXT1Crunched, 2, 32, 8, 1, kUnpack);
        ExpectFailure(texture.file, kTexFormatDXT1Crunched, 2, 16, 4, 1, kUnpack);
        ExpectFailure(texture.file, kTexFormatDXT1Crunched, 2, 16, 8, 6, kUnpack);
        // More levels than the file holds.
        ExpectFailure(texture.file, kTexFormatDXT1Crunched, 3, 16, 8, 1, kUnpack);

        const int undecodable[] = {crnd::cCRNFmtDXT3, crnd::cCRNFmtETC1};
        for (int crunchFormat : undecodable)
        {
            // Only the format byte of a good file changes. The checksums are then renewed, so that
            // the header is still accepted and the failure comes from the later stage, with the
            // unpacking message.
            std::vector<uint8_t> changed = texture.file;
            changed[kCrnFormatOffset] = uint8_t(crunchFormat);
            FixCrnChecksums(changed);
            ExpectFailure(changed, kTexFormatDXT1Crunched, 2, 16, 8, 1, kUnpack);
        }
    }

    TEST(DecompressCrunch_OutputAbove4GiBIsRefusedBeforeAllocating)
    {
        // A DXT5A file read in the caller's 16-byte float format: six faces of
        // an 8192 x 8192 chain are about 8.6 GB.
        CrunchedTexture texture = Crunch(crnd::cCRNFmtDXT5A, 8, 8, 6, 1);
        // Width and height are neighbouring 2-byte big-endian fields, so the height sits 2 bytes
        // after the width.
        WriteBigEndian(texture.file, kCrnWidthOffset, 8192, 2);
        WriteBigEndian(texture.file, kCrnWidthOffset + 2, 8192, 2);
        FixCrnChecksums(texture.file);
        // Sizes, face count and level count all agree with the edited header, which leaves the
        // total as the reason for refusal. DXT5A has no mapping of its own, so the caller's float
        // format sets that total.
        ExpectFailure(texture.file, kTexFormatRGBAFloat, 1, 8192, 8192, 6, "Failed unpacking crunch mip level.");
    }
}
