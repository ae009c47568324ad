// Seeds of the stored shader asset: assets from the test builder with and
// without programs, and hostile ones (a declared size LZ4 cannot reach, a
// decode that comes up short, bytes that are not LZ4, entry tables whose
// count, offset or size pass the end or wrap in 32 bits).
#include "Fuzz/Seeds/SeedSet.h"
#include "Runtime/Shaders/GpuPrograms/testing/GpuProgramEntryBuilder.h"
#include "Runtime/Shaders/testing/ShaderAssetBuilder.h"
#include <cstring>

namespace
{
    std::vector<uint8_t> Entry(uint32_t type, const char* code)
    {
        GpuProgramEntryBuilder entry;
        entry.programType = type;
        entry.code = code;
        entry.keywords = {"SHADOWS_NATIVE"};
        return entry.Build();
    }

    ShaderAssetBuilder WithBlob(std::vector<uint8_t> blob)
    {
        ShaderAssetBuilder builder;
        builder.name = "Hostile";
        builder.useRawBlob = true;
        builder.rawBlob = std::move(blob);
        return builder;
    }

    std::vector<uint8_t> Table(uint32_t count, uint32_t offset, uint32_t size)
    {
        std::vector<uint8_t> blob(16, 'x');
        std::memcpy(&blob[0], &count, 4);
        std::memcpy(&blob[4], &offset, 4);
        std::memcpy(&blob[8], &size, 4);
        return blob;
    }
}

void WriteShaderAssetSeeds(SeedSet& seeds)
{
    ShaderAssetBuilder plain;
    plain.name = "Plain";
    plain.script = "Shader \"Plain\" { SubShader { Pass { } } }";
    seeds.AddValid("text-only", plain.Build());

    ShaderAssetBuilder programs = plain;
    programs.entries = {Entry(6, "#version 150\nvoid main() {}\n"), Entry(6, "fragment")};
    programs.dependencies = {{0, 7}, {1, -3}};
    programs.baked = true;
    seeds.AddValid("two-programs", programs.Build());

    ShaderAssetBuilder unreachable = programs;
    unreachable.overrideDecompressedSize = true;
    unreachable.decompressedSize = 0xFFFFFFFFu;
    seeds.AddHostile("size-lz4-cannot-reach", unreachable.Build());

    ShaderAssetBuilder shortDecode = programs;
    shortDecode.overrideDecompressedSize = true;
    shortDecode.decompressedSize = uint32_t(ShaderAssetBuilder::BuildBlob(programs.entries).size() + 9);
    seeds.AddHostile("decode-short", shortDecode.Build());

    ShaderAssetBuilder notLz4 = plain;
    notLz4.overrideCompressed = true;
    notLz4.compressed = std::vector<uint8_t>(40, 0xFF);
    notLz4.overrideDecompressedSize = true;
    notLz4.decompressedSize = 4000;
    seeds.AddHostile("not-lz4", notLz4.Build());

    seeds.AddHostile("entry-count-huge", WithBlob(Table(0x7FFFFFFFu, 12, 4)).Build());
    seeds.AddHostile("entry-past-end", WithBlob(Table(1, 12, 0x1000)).Build());
    seeds.AddHostile("entry-offset-wraps", WithBlob(Table(1, 0xFFFFFFFCu, 8)).Build());

    ShaderAssetBuilder dependencies = plain;
    dependencies.dependencies.assign(3, {0x7FFFFFFF, INT64_MIN});
    std::vector<uint8_t> bytes = dependencies.Build();
    // The dependency count claims billions.
    const uint32_t huge = 0x40000000u;
    std::memcpy(&bytes[bytes.size() - 4 - 3 * 12 - 4], &huge, 4);
    seeds.AddHostile("dependency-count-huge", bytes);
}
