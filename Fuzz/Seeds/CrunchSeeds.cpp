// Seeds of the crunch decoder: files of every decodable format, size and
// face count from the test writer, and files whose header points palettes,
// tables and levels outside their bytes.
#include "Fuzz/Seeds/SeedSet.h"
#include "External/TextureCompressors/Crunch/CrnTestWriter.h"

namespace
{
    SeedBytes Crunched(crnd::crn_format format, int width, int height, int faces, int levels)
    {
        const std::vector<std::uint8_t> blocks = MakeTestBlocks(format, width, height, faces, levels, std::uint32_t(width * 7 + faces));
        return WriteCrnFromBlocks(format, width, height, faces, levels, blocks.data());
    }

    SeedBytes Patched(SeedBytes file, size_t offset, std::uint32_t value, int bytes)
    {
        WriteBigEndian(file, offset, value, bytes);
        FixCrnChecksums(file);
        return file;
    }
}

void WriteCrunchSeeds(SeedSet& seeds)
{
    seeds.AddValid("dxt1-1x1", Crunched(crnd::cCRNFmtDXT1, 1, 1, 1, 1));
    seeds.AddValid("dxt1-12x4", Crunched(crnd::cCRNFmtDXT1, 12, 4, 1, 1));
    seeds.AddValid("dxt1-64x32-mips", Crunched(crnd::cCRNFmtDXT1, 64, 32, 1, 7));
    seeds.AddValid("dxt5-cube-16", Crunched(crnd::cCRNFmtDXT5, 16, 16, 6, 5));
    seeds.AddValid("dxt5a-20x12", Crunched(crnd::cCRNFmtDXT5A, 20, 12, 1, 2));
    seeds.AddValid("dxn-24x8", Crunched(crnd::cCRNFmtDXN_ATI2, 24, 8, 1, 1));

    const SeedBytes base = Crunched(crnd::cCRNFmtDXT5, 16, 16, 1, 2);
    const std::uint32_t size = std::uint32_t(base.size());
    seeds.AddHostile("palette-past-end", Patched(base, kCrnColorEndpointsOffset + 3, size, 3));
    seeds.AddHostile("tables-past-end", Patched(base, kCrnTablesOffsetOffset, size - 1, 3));
    seeds.AddHostile("level-inside-header", Patched(base, kCrnLevelOffsetsOffset, 8, 4));
    seeds.AddHostile("level-past-end", Patched(base, kCrnLevelOffsetsOffset + 4, size + 100, 4));
    seeds.AddHostile("levels-reversed", Patched(Patched(base, kCrnLevelOffsetsOffset, size - 1, 4), kCrnLevelOffsetsOffset + 4, size - 2, 4));
    seeds.AddHostile("faces-200", Patched(base, kCrnFacesOffset, 200, 1));
    seeds.AddHostile("levels-255", Patched(base, kCrnLevelsOffset, 255, 1));
    seeds.AddHostile("width-8192", Patched(base, kCrnWidthOffset, 8192, 2));
    seeds.AddHostile("format-etc1", Patched(base, kCrnFormatOffset, crnd::cCRNFmtETC1, 1));
    seeds.AddHostile("no-palettes", Patched(Patched(base, kCrnColorEndpointsOffset + 6, 0, 2), kCrnColorEndpointsOffset + 22, 0, 2));
}
