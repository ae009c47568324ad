/*
 * Builds the data files of a scene GI folder as byte vectors and stores them under paths made from
 * their hash. Payloads grow through the append helpers, most are wrapped into typed blocks, and
 * the structure writer puts the header before them; the other formats are laid out directly. The
 * files of one system must agree on its input texels, so they share the helpers that count and
 * index them at half the output size.
 */
#include "Runtime/GI/testing/GIDataBuilder.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace gitest
{
size_t CountOf(const std::string& text, const std::string& piece)
{
    size_t count = 0;
    // Stepping on by one character finds overlaps: "aa" is counted twice in "aaa". An empty piece
    // matches at each position and at the end, so "ab" gives 3.
    for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1))
        ++count;
    return count;
}

namespace
{
    Bytes GuidBytes(const Hash128& hash)
    {
        return Bytes(hash.hashData.bytes, hash.hashData.bytes + 16);
    }

    Block PayloadBlock(uint16_t dataType, Bytes payload)
    {
        Block block;
        block.dataType = dataType;
        block.payload = std::move(payload);
        return block;
    }

    // Counts up from the seed and wraps past 255: size 4 and seed 3 give 3, 4, 5, 6. The callers
    // pass differing seeds, which keeps the filler blocks of a file distinguishable.
    Bytes Filler(size_t size, uint8_t seed)
    {
        Bytes bytes(size);
        for (size_t i = 0; i < size; ++i)
            bytes[i] = uint8_t(seed + i);
        return bytes;
    }

    std::string PathFor(const std::string& folder, const Hash128& hash, const std::string& extension)
    {
        const core::string digits = Hash128ToString(hash);
        const std::string name(digits.c_str(), digits.size());
        return folder + "/" + name.substr(0, 2) + "/" + name + "." + extension;
    }
}

void Append32(Bytes& bytes, uint32_t value)
{
    // Low byte first whatever the host's byte order: 0x01020304 is stored as 04 03 02 01.
    for (int i = 0; i < 4; ++i)
        bytes.push_back(uint8_t(value >> (8 * i)));
}

void AppendFloat(Bytes& bytes, float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    Append32(bytes, bits);
}

Bytes StructureFile(uint32_t version, size_t metaSize, const Bytes& metadata, const std::vector<Block>& blocks, uint32_t magic)
{
    Bytes file;
    Append32(file, magic);
    Append32(file, version);
    Bytes meta = metadata;
    // A 16-byte GUID with a metaSize of 128 gains 112 zero bytes, so the first block starts at
    // byte 136 of the file.
    meta.resize(metaSize, 0);
    file.insert(file.end(), meta.begin(), meta.end());
    for (const Block& block : blocks)
    {
        file.push_back(uint8_t(block.dataType));
        file.push_back(uint8_t(block.dataType >> 8));
        file.push_back(uint8_t(block.solverType));
        file.push_back(uint8_t(block.solverType >> 8));
        // The override lets a test store a length that disagrees with the payload; a storedLength
        // of -1 goes out as 0xFFFFFFFF.
        Append32(file, block.overrideLength ? uint32_t(block.storedLength) : uint32_t(block.payload.size()));
        file.insert(file.end(), block.payload.begin(), block.payload.end());
    }
    return file;
}

Bytes VisibilityFile(const Bytes& payload)
{
    Bytes file;
    Append32(file, uint32_t(payload.size()));
    file.insert(file.end(), payload.begin(), payload.end());
    return file;
}

Bytes TextureFile(int32_t width, int32_t height, const Bytes& texels)
{
    Bytes body;
    Append32(body, uint32_t(width));
    Append32(body, uint32_t(height));
    Append32(body, 0);
    AppendFloat(body, 1.0f);
    body.insert(body.end(), texels.begin(), texels.end());
    // The fields before the texels take 16 bytes, so only an odd number of texel bytes needs the
    // pad. The stored length includes it: 3 texel bytes give a body of 19 and a length of 20.
    const bool pad = (body.size() & 1) != 0;
    Bytes form;
    form.insert(form.end(), {'R', 'T', 'E', 'X', 'V', 'E', 'R', 'S'});
    Append32(form, 4);
    Append32(form, 1);
    form.insert(form.end(), {'B', 'O', 'D', 'Y'});
    Append32(form, uint32_t(body.size() + (pad ? 1 : 0)));
    form.insert(form.end(), body.begin(), body.end());
    if (pad)
        form.push_back(0);
    Bytes file = {'F', 'O', 'R', 'M'};
    // Counts what follows this field, without the tag and the field itself: 16 texel bytes make a
    // body of 32, a form of 56 and a file of 64 bytes.
    Append32(file, uint32_t(form.size()));
    file.insert(file.end(), form.begin(), form.end());
    return file;
}

Bytes ChartMaskFile(int32_t width, int32_t height, const std::vector<uint32_t>& values)
{
    Bytes file;
    Append32(file, uint32_t(width));
    Append32(file, uint32_t(height));
    for (uint32_t value : values)
        Append32(file, value);
    return file;
}

Bytes PositionsFile(const std::vector<float>& xyzw)
{
    Bytes file;
    Append32(file, uint32_t(xyzw.size() / 4));
    for (float value : xyzw)
        AppendFloat(file, value);
    return file;
}

bool GIDataBuilder::WriteFile(const Hash128& hash, const std::string& extension, const Bytes& bytes) const
{
    const std::string path = PathFor(m_Folder, hash, extension);
    std::error_code ignored;
    // An error here needs no check of its own: without the folder the stream does not open, the
    // write does nothing and the result is false.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(out);
}

bool GIDataBuilder::RemoveFile(const Hash128& hash, const std::string& extension) const
{
    std::error_code ignored;
    // Also false when there was no such file, not just when removing it failed.
    return std::filesystem::remove(PathFor(m_Folder, hash, extension), ignored);
}

namespace
{
    uint32_t InputTexelCount(const SystemDescription& system)
    {
        // Each axis is halved and rounded down, so 5 × 4 gives 2 × 2 = 4. The minimum of one below
        // leaves even a 1 × 1 system with an albedo entry.
        const uint32_t texels = uint32_t(std::max(system.outputWidth / 2, 0)) * uint32_t(std::max(system.outputHeight / 2, 0));
        return std::max(texels, 1u);
    }

    uint32_t InputTexelOf(const SystemDescription& system, uint32_t x, uint32_t z)
    {
        const uint32_t inputWidth = uint32_t(std::max(system.outputWidth / 2, 1));
        const uint32_t index = (z / 2) * inputWidth + x / 2;
        // In a 4 × 4 system the point (3, 2) gets 1 * 2 + 1 = 3, the last of 4 entries. In a 3 × 3
        // system the point (2, 2) gets 2 though there is one entry, so it falls back to entry 0.
        return index < InputTexelCount(system) ? index : 0;
    }
}

Bytes GIDataBuilder::InputWorkspaceFile(const Hash128& hash, const SystemDescription& system)
{
    Bytes albedo;
    // This count must stay the one used for the indices in RadSystemCoreFile, or its points would
    // refer to entries that are not stored.
    const uint32_t count = InputTexelCount(system);
    Append32(albedo, count);
    for (uint32_t i = 0; i < count; ++i)
        for (float channel : {1.0f, 1.0f, 1.0f, 0.0f})
            AppendFloat(albedo, channel);
    std::vector<Block> blocks = {PayloadBlock(4, albedo), PayloadBlock(15, Filler(8, 1)), PayloadBlock(0, Filler(6, 2)),
                                 PayloadBlock(0, Filler(4, 3)), PayloadBlock(0, Filler(4, 4))};
    return StructureFile(16, 16, GuidBytes(hash), blocks);
}

Bytes GIDataBuilder::ClusterAlbedoFile(const Hash128& hash, const SystemDescription& system)
{
    Bytes guids;
    // A default hash means no object: the payload is then a count of 0 filled up to 16 bytes. A
    // named object takes 4 + 16 + 4 + 4 = 28 bytes.
    const bool named = system.objectHash != Hash128();
    Append32(guids, named ? 1 : 0);
    if (named)
    {
        const Bytes object = GuidBytes(system.objectHash);
        guids.insert(guids.end(), object.begin(), object.end());
        Append32(guids, 0);
        Append32(guids, InputTexelCount(system));
    }
    else
        guids.resize(16, 0);
    std::vector<Block> blocks = {PayloadBlock(6, Filler(16, 5)), PayloadBlock(6, Filler(16, 6)), PayloadBlock(8, guids)};
    return StructureFile(11, 16, GuidBytes(hash), blocks);
}

Bytes GIDataBuilder::RadSystemCoreFile(const Hash128& hash, const SystemDescription& system)
{
    Bytes meta = GuidBytes(hash);
    Append32(meta, uint32_t(system.outputWidth));
    Append32(meta, uint32_t(system.outputHeight));
    Bytes points;
    const uint32_t count = uint32_t(system.outputWidth) * uint32_t(system.outputHeight);
    Append32(points, count);
    for (uint32_t i = 0; i < count; ++i)
    {
        // Points run row by row: in a system 4 wide, point 6 lies at x = 2, z = 1 and takes input
        // texel 1.
        const float x = float(i % uint32_t(system.outputWidth)), z = float(i / uint32_t(system.outputWidth));
        for (float value : {x, 0.0f, z, 0.0f, 1.0f, 0.0f})
            AppendFloat(points, value);
        Append32(points, InputTexelOf(system, uint32_t(x), uint32_t(z)));
    }
    Bytes outputPixels(size_t(count) * 4, 0xEE);
    std::vector<Block> blocks = {PayloadBlock(1, points), PayloadBlock(1, Filler(8, 8)), PayloadBlock(0, Filler(12, 9)),
                                 PayloadBlock(0, outputPixels)};
    return StructureFile(36, 48, meta, blocks);
}

Bytes GIDataBuilder::ProbeSetCoreFile(const Hash128& hash, uint32_t probeCount)
{
    Bytes count;
    Append32(count, probeCount);
    // Of these payloads only the count carries meaning; the positions go into a file of their own.
    std::vector<Block> blocks = {PayloadBlock(5, count), PayloadBlock(5, Filler(8, 10)), PayloadBlock(24, Filler(8, 11)),
                                 PayloadBlock(17, Filler(8, 12)), PayloadBlock(0, Filler(8, 13)), PayloadBlock(0, Filler(8, 14))};
    return StructureFile(29, 128, GuidBytes(hash), blocks);
}

Bytes GIDataBuilder::CubeMapCoreFile(const Hash128& hash, int32_t faceSize, int32_t environmentResolution)
{
    std::vector<Block> blocks = {PayloadBlock(10, Filler(8, 15)), PayloadBlock(10, Filler(8, 16)), PayloadBlock(11, Filler(32, 17))};
    Bytes meta = GuidBytes(hash);
    for (int32_t field : {faceSize, 0, environmentResolution, 0})
        Append32(meta, uint32_t(field));
    return StructureFile(8, 32, meta, blocks);
}

bool GIDataBuilder::WriteSystem(const Hash128& hash, const SystemDescription& system) const
{
    const int32_t width = system.outputWidth / 2, height = system.outputHeight / 2;
    std::vector<uint32_t> charts(size_t(width) * size_t(height), 1);
    // The chain stops at the first file that fails and leaves those already written in the folder.
    return WriteFile(hash, "iws.sse", InputWorkspaceFile(hash, system)) && WriteFile(hash, "vis", VisibilityFile(Filler(20, 18))) &&
           WriteFile(hash, "caw", ClusterAlbedoFile(hash, system)) && WriteFile(hash, "rsc.sse", RadSystemCoreFile(hash, system)) &&
           WriteFile(hash, "rgb", TextureFile(width, height, Bytes(size_t(width) * size_t(height) * 4, 0x80))) &&
           WriteFile(hash, "ecm", ChartMaskFile(width, height, charts));
}

bool GIDataBuilder::WriteProbeSet(const Hash128& hash, const std::vector<float>& xyzw) const
{
    // Both files take their probe count from the same vector, four floats to a probe, so they
    // agree.
    return WriteFile(hash, "rpc.sse", ProbeSetCoreFile(hash, uint32_t(xyzw.size() / 4))) && WriteFile(hash, "pos", PositionsFile(xyzw));
}

bool GIDataBuilder::WriteCubeMap(const Hash128& hash, int32_t faceSize, int32_t environmentResolution) const
{
    return WriteFile(hash, "rcc.sse", CubeMapCoreFile(hash, faceSize, environmentResolution));
}
}
