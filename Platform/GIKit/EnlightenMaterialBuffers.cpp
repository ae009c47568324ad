/*
 * Fills a system's albedo and emissive buffers from CPU texels and then lays the dynamic emission
 * of single objects over them. A texture initialiser writes entry k from texel k; separately, an
 * object is marked dynamic in the workspace, given a colour there, and UpdateEmissiveBuffer copies
 * that colour over the entries its records name. Marking must come before colouring, and the
 * update must come after the texture fill, which would otherwise overwrite it. Counts and ranges
 * read from the material data are cut to what the blocks and buffers hold.
 */
#include "Platform/GIKit/EnlightenMaterialBuffers.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Enlighten
{
namespace
{
    constexpr size_t kColourOffset = 16;
    constexpr size_t kGuidRecordBytes = 24;

    float* MutableColours(void* buffer)
    {
        return buffer == nullptr ? nullptr : reinterpret_cast<float*>(static_cast<uint8_t*>(buffer) + kColourOffset);
    }

    // The sRGB decoding curve: straight near black, a power above it. Byte 10 (0.0392) takes the
    // straight part, byte 11 (0.0431) the power, and byte 188 gives about 0.503.
    float GammaByteToLinear(uint8_t value)
    {
        const float c = float(value) / 255.0f;
        return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
    }

    // The row size is compared in 64 bits so that width × 4 cannot overflow. A width or height of
    // 0 passes and simply covers no entry.
    bool ValidTexture(const TextureSamplerParameters& texture, int resolutionScale)
    {
        return texture.m_Texels != nullptr && texture.m_Width >= 0 && texture.m_Height >= 0 &&
               int64_t(texture.m_RowPitch) >= int64_t(texture.m_Width) * 4 && resolutionScale == 1;
    }

    // Calls write(entry, texel bytes) for every entry the texture covers.
    template<class Write>
    void ForEachTexel(const TextureSamplerParameters& texture, uint32_t count, Write write)
    {
        // With a zero width this is 0 and the loop never starts, so the division by the width
        // below is not reached.
        const uint64_t texels = uint64_t(texture.m_Width) * uint64_t(texture.m_Height);
        const uint64_t covered = std::min<uint64_t>(texels, count);
        for (uint64_t k = 0; k < covered; ++k)
        {
            // For width 3, entry 5 is x = 2, y = 1: one row pitch plus 8 bytes into the texels.
            const uint64_t x = k % uint64_t(texture.m_Width), y = k / uint64_t(texture.m_Width);
            write(size_t(k), static_cast<const uint8_t*>(texture.m_Texels) + y * uint64_t(texture.m_RowPitch) + x * 4);
        }
    }

    // Copied byte for byte from the block, so its size and field order must stay those of the
    // 24-byte stored record.
    struct GuidRecord
    {
        Geo::GeoGuid object;
        uint32_t first;
        uint32_t count;
    };

    // The records the block holds, bounded by its length.
    uint32_t GuidRecordCount(const ClusterAlbedoWorkspaceMaterialData* data)
    {
        if (data == nullptr)
            return 0;
        const RadDataBlock& block = data->m_MaterialGuids;
        // A length below 4 must stop here, or the subtraction below would wrap to a huge record
        // count.
        if (block.m_DataStart == nullptr || block.m_Length < 4)
            return 0;
        uint32_t count;
        std::memcpy(&count, block.m_DataStart, 4);
        // A 28-byte block fits (28 - 4) / 24 = 1 record, whatever larger count it states.
        const uint64_t fits = (uint64_t(block.m_Length) - 4) / kGuidRecordBytes;
        return uint32_t(std::min<uint64_t>(count, fits));
    }

    // The index must be below GuidRecordCount; it is not checked here. memcpy is used because the
    // records start 4 bytes into the block and may not be aligned.
    GuidRecord ReadGuidRecord(const ClusterAlbedoWorkspaceMaterialData* data, uint32_t index)
    {
        GuidRecord record;
        std::memcpy(&record, static_cast<const uint8_t*>(data->m_MaterialGuids.m_DataStart) + 4 + size_t(index) * kGuidRecordBytes,
                    kGuidRecordBytes);
        return record;
    }

    // Calls apply(workspace colour) for each record of the object that has
    // a workspace colour; false when none has.
    template<class Apply>
    bool ForEachObjectRecord(DynamicMaterialWorkspace* workspace, const ClusterAlbedoWorkspaceMaterialData* data,
                             const Geo::GeoGuid& object, Apply apply)
    {
        if (workspace == nullptr || data == nullptr)
            return false;
        const uint32_t slots = GetColourCount(workspace);
        // Record r uses workspace colour r, so both the stored records and the workspace's colours
        // limit the loop.
        const uint32_t records = std::min(GuidRecordCount(data), slots);
        bool found = false;
        for (uint32_t r = 0; r < records; ++r)
        {
            if (!(ReadGuidRecord(data, r).object == object))
                continue;
            // The search goes on after a match, since one object may own several records.
            found = true;
            apply(MutableColours(workspace) + size_t(r) * 4);
        }
        return found;
    }
}

uint32_t GetColourCount(const void* buffer)
{
    uint32_t count = 0;
    if (buffer != nullptr)
        std::memcpy(&count, buffer, 4);
    return count;
}

const float* GetColours(const void* buffer)
{
    return buffer == nullptr ? nullptr : reinterpret_cast<const float*>(static_cast<const uint8_t*>(buffer) + kColourOffset);
}

bool InitialiseAlbedoBufferFromTexture(DynamicMaterialWorkspace* workspace, const ClusterAlbedoWorkspaceMaterialData* materialData,
                                       const TextureSamplerParameters& texture, int resolutionScale, AlbedoBuffer* buffer)
{
    // The workspace and the material data are only required to be present; the fill reads neither.
    if (workspace == nullptr || materialData == nullptr || buffer == nullptr || !ValidTexture(texture, resolutionScale))
        return false;
    float* colours = MutableColours(buffer);
    ForEachTexel(texture, GetColourCount(buffer), [colours](size_t k, const uint8_t* texel) {
        for (int c = 0; c < 3; ++c)
            colours[k * 4 + size_t(c)] = GammaByteToLinear(texel[c]);
    });
    return true;
}

bool InitialiseEmissiveBufferFromTexture(DynamicMaterialWorkspace* workspace, const ClusterAlbedoWorkspaceMaterialData* materialData,
                                         const TextureSamplerParameters& texture, float rgbmScale, int resolutionScale,
                                         EmissiveBuffer* buffer)
{
    if (workspace == nullptr || materialData == nullptr || buffer == nullptr || !ValidTexture(texture, resolutionScale))
        return false;
    float* colours = MutableColours(buffer);
    ForEachTexel(texture, GetColourCount(buffer), [colours, rgbmScale](size_t k, const uint8_t* texel) {
        // The alpha byte scales all three channels: alpha 51 with rgbmScale 97 gives 0.2 × 97 =
        // 19.4, which a colour byte of 255 then reaches.
        const float multiplier = float(texel[3]) / 255.0f * rgbmScale;
        for (int c = 0; c < 3; ++c)
            colours[k * 4 + size_t(c)] = float(texel[c]) / 255.0f * multiplier;
        // Unlike the albedo fill, this one also sets the fourth float of each covered entry.
        colours[k * 4 + 3] = 1.0f;
    });
    return true;
}

uint32_t CalcMaterialGuidsLookupWorkspaceSize(const ClusterAlbedoWorkspaceMaterialData* materialData)
{
    // A 16-byte base plus 4 bytes per usable record: two records need 24, null data needs 16.
    return 16 + GuidRecordCount(materialData) * 4;
}

bool InitialiseMaterialEmissiveAsDynamic(DynamicMaterialWorkspace* workspace, const ClusterAlbedoWorkspaceMaterialData* materialData,
                                         const Geo::GeoGuid& object, const Geo::GeoGuid&, const Geo::GeoGuid&, void*)
{
    // Only the flag is set. The slot's rgb stays as it was, and an update made before a colour is
    // set copies that rgb.
    return ForEachObjectRecord(workspace, materialData, object, [](float* colour) { colour[3] = 1.0f; });
}

bool SetMaterialEmissiveColour(DynamicMaterialWorkspace* workspace, const ClusterAlbedoWorkspaceMaterialData* materialData,
                               const Geo::GeoGuid& object, const Geo::GeoGuid&, const Geo::GeoGuid&, const Geo::v128& colour, void*)
{
    // Cleared by any matching record that is not dynamic. Matching records that are dynamic still
    // take the colour, even when the result is false.
    bool dynamic = true;
    const bool found = ForEachObjectRecord(workspace, materialData, object, [&](float* slot) {
        if (slot[3] != 1.0f)
        {
            dynamic = false;
            return;
        }
        slot[0] = colour.x;
        slot[1] = colour.y;
        slot[2] = colour.z;
    });
    return found && dynamic;
}

bool UpdateAlbedoBuffer(const DynamicMaterialWorkspace* workspace, const ClusterAlbedoWorkspaceMaterialData* materialData, AlbedoBuffer* buffer)
{
    return workspace != nullptr && materialData != nullptr && buffer != nullptr;
}

bool UpdateEmissiveBuffer(const DynamicMaterialWorkspace* workspace, const ClusterAlbedoWorkspaceMaterialData* materialData,
                          EmissiveBuffer* buffer)
{
    if (workspace == nullptr || materialData == nullptr || buffer == nullptr)
        return false;
    const uint32_t entries = GetColourCount(buffer);
    const uint32_t records = std::min(GuidRecordCount(materialData), GetColourCount(workspace));
    const float* slots = GetColours(workspace);
    float* colours = MutableColours(buffer);
    for (uint32_t r = 0; r < records; ++r)
    {
        const float* slot = slots + size_t(r) * 4;
        // Objects that are not dynamic keep the entries the texture fill gave them.
        if (slot[3] != 1.0f)
            continue;
        // Record ranges come from a file: only entries the buffer has.
        const GuidRecord record = ReadGuidRecord(materialData, r);
        // Added in 64 bits, because first + count may pass 32 bits. Record {2, 1000} over 4
        // entries ends at 4 and writes entries 2 and 3; a first entry past the buffer writes
        // nothing.
        const uint64_t end = std::min<uint64_t>(uint64_t(record.first) + record.count, entries);
        // Twelve bytes are the rgb only, so each entry keeps its fourth float. Where ranges
        // overlap, the later record wins.
        for (uint64_t k = record.first; k < end; ++k)
            std::memcpy(colours + k * 4, slot, 12);
    }
    return true;
}
}
