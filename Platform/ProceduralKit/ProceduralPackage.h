#pragma once
// Our procedural package format: graphs with named inputs and outputs, and
// the reader both packages and linked binaries go through.
//
// Stored form, every value little-endian:
//   u32 magic: 0x4B505250 ("PRPK") for a package, 0x4B4E4C50 ("PLNK") for a
//       linked binary (what the linker makes)
//   u32 version (1), u32 graph count
//   per graph: string name, u32 input count, the inputs, u32 output count,
//       the outputs
//   input:  string identifier, u32 uid, [linked: u32 linked uid, u32 flags],
//           u32 type (ProceduralInputType), f32 default value[4]
//   output: string identifier, u32 uid, [linked: u32 linked uid],
//           u32 format (IsKnownOutputFormat), u32 channel (ProceduralChannel),
//           [linked: u32 mapped (0 or 1); when 1, four channel sources in
//           the pixel's byte order, each u32 source uid, u32 source's
//           channel (ProceduralChannel), u32 channel taken (0..3), f32 level
//           min, f32 level max; then u32 levels used (0 or 1)]
//   string: u32 byte length (at most kMaxNameBytes), the bytes
// Input flag 1 marks an input frozen into the linked graph: its default is
// its value and it takes no other.
//
// Limits: a package holds at most kMaxPackageBytes; every count must fit in
// the bytes left at the least size of its record, so damaged counts are
// refused before anything is allocated.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace ProceduralKit
{
    constexpr uint32_t kPackageMagic = 0x4B505250u;
    constexpr uint32_t kLinkedMagic = 0x4B4E4C50u;
    constexpr uint32_t kFormatVersion = 1;
    constexpr size_t kMaxPackageBytes = 64u << 20;
    constexpr uint32_t kMaxNameBytes = 1024;
    constexpr uint32_t kInputFlagConstant = 1;

    // The engine's input types; 6 and 7 (string, font) are not offered.
    enum ProceduralInputType : uint32_t
    {
        kInputFloat1 = 0,
        kInputFloat2 = 1,
        kInputFloat3 = 2,
        kInputFloat4 = 3,
        kInputInteger1 = 4,
        kInputImage = 5,
        kInputInteger2 = 8,
        kInputInteger3 = 9,
        kInputInteger4 = 10,
    };

    enum ProceduralChannel : uint32_t
    {
        // The pixel colour as computed.
        kChannelColor = 0,
        // Its luminance in red, green and blue, alpha opaque.
        kChannelLuminance = 1,
    };

    struct ProceduralInput
    {
        std::string identifier;
        uint32_t uid = 0;
        uint32_t linkedUid = 0;
        uint32_t flags = 0;
        uint32_t type = kInputFloat1;
        float defaultValue[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    };

    // Where one byte of a mapped output's pixel comes from: a channel
    // (0 red, 1 green, 2 blue, 3 alpha) of the pixel an output with that
    // package uid and ProceduralChannel computes. With levels used, the
    // value v (0..1) becomes levelMin + v (levelMax - levelMin): (1, 0)
    // inverts it.
    struct ProceduralChannelSource
    {
        uint32_t outputUid = 0;
        uint32_t outputChannel = kChannelColor;
        uint32_t channel = 0;
        float levelMin = 0.0f;
        float levelMax = 1.0f;
    };

    // The four bytes of the pixel, in memory order.
    struct ProceduralChannelMapping
    {
        ProceduralChannelSource channels[4];
        uint32_t levelsUsed = 0;
    };

    struct ProceduralOutput
    {
        std::string identifier;
        uint32_t uid = 0;
        uint32_t linkedUid = 0;
        uint32_t format = 0;
        uint32_t channel = kChannelColor;
        // Created outputs of a link only.
        bool mapped = false;
        ProceduralChannelMapping mapping;
    };

    struct ProceduralGraph
    {
        std::string name;
        std::vector<ProceduralInput> inputs;
        std::vector<ProceduralOutput> outputs;
    };

    struct ProceduralPackage
    {
        bool linked = false;
        std::vector<ProceduralGraph> graphs;
    };

    bool IsKnownInputType(uint32_t type);
    // A package's own formats 0..3, and the engine's output formats a link
    // may create (1 DXT1, 7 PVRTC, 11 ETC, 17 DXT5); the pixels are RGBA8
    // whatever the format says.
    bool IsKnownOutputFormat(uint32_t format);

    // Reads either form; on failure returns false with a one-line reason
    // and leaves package empty.
    bool ReadProceduralPackage(const void* bytes, size_t size, ProceduralPackage& package, std::string& error);
    // The stored form of package (its linked flag picks the form).
    std::vector<uint8_t> WriteProceduralPackage(const ProceduralPackage& package);
}
