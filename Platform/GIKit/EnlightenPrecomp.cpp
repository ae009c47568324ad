/*
 * Loads stored precomputed structures into heap memory and sizes and fills the colour buffers
 * derived from them. The public readers hand their section table and alignment to ReadStructure,
 * which checks magic and version, reads the metadata and then takes the blocks in order through
 * ReadBlock. A structure comes back complete or not at all, and ReleaseStructure frees it. The
 * buffer functions work in pairs: Calc gives the byte size, the caller supplies that much memory,
 * and Create fills it from the same count.
 */
#include "Platform/GIKit/EnlightenPrecomp.h"

#include <cstring>

namespace Enlighten
{
namespace
{
    // 0: always read; otherwise the section bit that selects the block.
    const uint32_t kInputWorkspaceBits[] = {0, 0x2, 0x4, 0x8, 0x10};
    // Entry i selects block i in declaration order. All three are 0 here, so the sections argument
    // has no effect on this type.
    const uint32_t kClusterAlbedoBits[] = {0, 0, 0};
    // With sections 0x4 the first two blocks and m_ClusterData are loaded, while m_OutputPixelData
    // is skipped.
    const uint32_t kRadSystemBits[] = {0, 0, 0x4, 0x1};
    // No entry is 0, so sections 0 gives the metadata without a single payload.
    const uint32_t kProbeSetBits[] = {0x1, 0x1, 0x8, 0x2, 0x4, 0x10};
    const uint32_t kCubeMapBits[] = {0x1, 0x1, 0x2};

    bool ReadWord(Geo::IGeoStream& stream, uint32_t& value)
    {
        return stream.Read(&value, 4, 1) == 1;
    }

    // False when the block cannot be what the stream holds: a payload
    // longer than what is left, or a skipped block that would seek back.
    bool ReadBlock(Geo::IGeoStream& stream, RadDataBlock& block, bool wanted)
    {
        uint8_t header[8] = {};
        if (stream.Read(header, 8, 1) != 1)
            return false;
        int32_t length;
        std::memcpy(&length, header + 4, 4);
        if (!wanted)
        {
            if (length < 0)
                return false;
            // The block header is already consumed, so adding the payload length leads to the next
            // header. The block stays zeroed: its stored length and types do not reach the caller.
            return stream.SetPosition(stream.GetPosition() + uint64_t(length));
        }
        std::memcpy(&block.m_DataType, header, 2);
        std::memcpy(&block.m_SolverType, header + 2, 2);
        block.m_Length = length;
        // An empty or negative length is accepted without a payload. A negative value stays in
        // m_Length, so code that uses the length has to test for it, as MaterialCount does.
        if (length < 1)
            return true;
        // Tested before allocating, so a corrupt length cannot request close to 2 GB that the
        // stream does not hold.
        if (!Geo::StreamHoldsBytes(stream, uint64_t(length)))
            return false;
        block.m_DataStart = Geo::AlignedMalloc(size_t(length), 16);
        if (block.m_DataStart == nullptr)
            return false;
        // After a short read the allocation is already stored in the block, where ReleaseStructure
        // finds and frees it.
        return stream.Read(block.m_DataStart, size_t(length), 1) == 1;
    }

    template<class T, size_t N>
    T* ReadStructure(Geo::IGeoStream& stream, uint32_t sections, const uint32_t (&bits)[N], size_t alignment)
    {
        static_assert(N == T::kBlockCount, "one section entry per block");
        uint32_t magic = 0, version = 0;
        ReadWord(stream, magic);
        ReadWord(stream, version);
        if (magic != kPrecompMagic || version != uint32_t(T::kVersion))
            return nullptr;
        T* structure = static_cast<T*>(Geo::AlignedMalloc(sizeof(T), alignment));
        if (structure == nullptr)
            return nullptr;
        // Zeroing gives each block not yet read a null pointer and length 0, so a failure partway
        // can release the structure as a whole.
        std::memset(static_cast<void*>(structure), 0, sizeof(T));
        // Metadata comes first and the N blocks of 16 bytes last, so the stored header is read
        // straight into the front. For RadSystemCore that is 112 - 4 * 16 = 48 bytes.
        const size_t metaSize = sizeof(T) - N * sizeof(RadDataBlock);
        // The GUID leads every metadata header.
        const Geo::GeoGuid invalid = Geo::GeoGuid::Invalid();
        std::memcpy(static_cast<void*>(structure), &invalid, sizeof(invalid));
        bool ok = stream.Read(structure, metaSize, 1) == 1;
        RadDataBlock* blocks = Blocks(structure);
        for (size_t i = 0; i < N && ok; ++i)
            ok = ReadBlock(stream, blocks[i], bits[i] == 0 || (sections & bits[i]) != 0);
        if (!ok || !stream.IsOk())
        {
            ReleaseStructure(structure);
            return nullptr;
        }
        ConvertEndian(eConvertNone, structure);
        return structure;
    }
}

InputWorkspace* ReadInputWorkspace(Geo::IGeoStream& stream, uint32_t sections)
{
    return ReadStructure<InputWorkspace>(stream, sections, kInputWorkspaceBits, 4);
}

ClusterAlbedoWorkspaceMaterialData* ReadClusterAlbedoWorkspaceMaterialData(Geo::IGeoStream& stream, uint32_t sections)
{
    return ReadStructure<ClusterAlbedoWorkspaceMaterialData>(stream, sections, kClusterAlbedoBits, 4);
}

RadSystemCore* ReadRadSystemCore(Geo::IGeoStream& stream, uint32_t sections)
{
    return ReadStructure<RadSystemCore>(stream, sections, kRadSystemBits, 4);
}

// The alignment of 16 matches the alignas(16) on RadProbeSetCore.
RadProbeSetCore* ReadRadProbeSetCore(Geo::IGeoStream& stream, uint32_t sections)
{
    return ReadStructure<RadProbeSetCore>(stream, sections, kProbeSetBits, 16);
}

RadCubeMapCore* ReadRadCubeMapCore(Geo::IGeoStream& stream, uint32_t sections)
{
    return ReadStructure<RadCubeMapCore>(stream, sections, kCubeMapBits, 4);
}

namespace
{
    // Albedo entries in the input workspace's first block, or -1 when the
    // block cannot hold the count it claims.
    int64_t AlbedoCount(const InputWorkspace* workspace)
    {
        if (workspace == nullptr || workspace->m_InputWorkspacePrecomp.m_DataStart == nullptr || workspace->m_InputWorkspacePrecomp.m_Length < 4)
            return -1;
        uint32_t count;
        std::memcpy(&count, workspace->m_InputWorkspacePrecomp.m_DataStart, 4);
        // Compared in 64 bits because count * 16 can exceed 32 bits. A block of 36 bytes has room
        // for (36 - 4) / 16 = 2 entries, so a claimed count of 3 gives -1.
        if (uint64_t(count) * 16 > uint64_t(workspace->m_InputWorkspacePrecomp.m_Length - 4))
            return -1;
        return count;
    }

    // A 16-byte header, with the count in its first 4 bytes, precedes the colours: 3 colours take
    // 64 bytes and 0 colours still take 16. Only a negative count gives 0.
    uint32_t ColourBufferSize(int64_t count)
    {
        return count < 0 ? 0 : uint32_t(16 + count * 16);
    }

    void* StartColourBuffer(void* memory, int64_t count)
    {
        if (memory == nullptr || count < 0)
            return nullptr;
        const uint32_t stored = uint32_t(count);
        std::memset(memory, 0, ColourBufferSize(count));
        std::memcpy(memory, &stored, 4);
        return memory;
    }

    // Worked out from the block length alone, rounding down: 40 bytes give 2 materials. An empty
    // block gives 0, which still makes a valid buffer with no colours.
    int64_t MaterialCount(const ClusterAlbedoWorkspaceMaterialData* data)
    {
        if (data == nullptr || data->m_ClusterMaterials.m_Length < 0)
            return -1;
        return data->m_ClusterMaterials.m_Length / 16;
    }
}

uint32_t CalcDynamicMaterialWorkspaceSize(const ClusterAlbedoWorkspaceMaterialData* materialData)
{
    return ColourBufferSize(MaterialCount(materialData));
}

DynamicMaterialWorkspace* CreateDynamicMaterialWorkspace(const ClusterAlbedoWorkspaceMaterialData* materialData, void* memory)
{
    return static_cast<DynamicMaterialWorkspace*>(StartColourBuffer(memory, MaterialCount(materialData)));
}

uint32_t CalcAlbedoBufferSize(const InputWorkspace* workspace)
{
    return ColourBufferSize(AlbedoCount(workspace));
}

AlbedoBuffer* CreateAlbedoBuffer(const InputWorkspace* workspace, void* memory)
{
    const int64_t count = AlbedoCount(workspace);
    void* buffer = StartColourBuffer(memory, count);
    // The colours start 4 bytes into the block but 16 bytes into the buffer. AlbedoCount has
    // already checked that the block holds count entries.
    if (buffer != nullptr && count > 0)
        std::memcpy(static_cast<uint8_t*>(buffer) + 16, static_cast<const uint8_t*>(workspace->m_InputWorkspacePrecomp.m_DataStart) + 4, size_t(count) * 16);
    return static_cast<AlbedoBuffer*>(buffer);
}

uint32_t CalcEmissiveBufferSize(const InputWorkspace* workspace)
{
    return ColourBufferSize(AlbedoCount(workspace));
}

EmissiveBuffer* CreateEmissiveBuffer(const InputWorkspace* workspace, void* memory)
{
    return static_cast<EmissiveBuffer*>(StartColourBuffer(memory, AlbedoCount(workspace)));
}

// Integer division drops the remainder: an output width of 130 at scale 2 gives 130 / 4 = 32. On
// false, width and height are left untouched.
bool GetTextureSize(const RadSystemCore* core, int resolutionScale, int& width, int& height)
{
    if (core == nullptr || resolutionScale < 1)
        return false;
    const int32_t outputWidth = core->m_MetaData.m_OutputWidth;
    const int32_t outputHeight = core->m_MetaData.m_OutputHeight;
    if (outputWidth < 0 || outputHeight < 0)
        return false;
    width = outputWidth / (2 * resolutionScale);
    height = outputHeight / (2 * resolutionScale);
    return true;
}
}
