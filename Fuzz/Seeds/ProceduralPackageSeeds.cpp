// Seeds of the procedural package reader: the test builder's packages, and
// headers whose counts and lengths promise more than the bytes hold.
#include "Fuzz/Seeds/SeedSet.h"
#include "Runtime/Graphics/Substance/testing/ProceduralPackageBuilder.h"

#include <cstring>

namespace
{
    SeedBytes WithWord(SeedBytes bytes, size_t offset, std::uint32_t value)
    {
        if (offset + 4 <= bytes.size())
            std::memcpy(bytes.data() + offset, &value, 4);
        return bytes;
    }
}

void WriteProceduralPackageSeeds(SeedSet& seeds)
{
    const SeedBytes rock = BuildRockPackage();
    seeds.AddValid("package-rock-and-sand", rock);
    seeds.AddValid("package-empty", ProceduralPackageBuilder().Build());
    // A large output size: 2048 x 2048 pixels.
    seeds.AddValid("package-large-output", ProceduralPackageBuilder().AddInput("$outputsize", 1, 8, 11.0f, 11.0f).AddOutput("o", 2).Build());
    seeds.AddHostile("package-graph-count-past-the-bytes", WithWord(rock, ProceduralPackageBuilder::kGraphCountOffset, 0x7FFFFFFFu));
    // The first graph's name length.
    seeds.AddHostile("package-name-length-huge", WithWord(rock, 12, 0xFFFFFFF0u));
    // The first graph's input count, after the 4-byte name "Rock".
    seeds.AddHostile("package-input-count-huge", WithWord(rock, 20, 0x10000000u));
}
