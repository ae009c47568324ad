#pragma once
// The kit's albedo and emissive inputs of a system: its buffers filled from
// the textures the program renders, the dynamic emissive colours of
// objects, and the record that hands both buffers to a system.
//
// Entry k of the albedo table (and so of both buffers) is input texel k,
// row after row over the input size (half the output size). The buffers
// and the workspace hold a u32 count, 12 unused bytes and count colours of
// four floats (EnlightenPrecomp.h). The cluster material data's
// m_MaterialGuids block holds a u32 count and that many 24-byte records
// {object GUID, u32 first entry, u32 entry count}; record r owns workspace
// colour r, whose fourth float is 1 once the object's emission is dynamic.
#include "Platform/GIKit/EnlightenPrecomp.h"

namespace Enlighten
{
    struct TextureSamplerParameters
    {
        const void* m_Texels = nullptr;
        int32_t m_Width = 0;
        int32_t m_Height = 0;
        int32_t m_RowPitch = 0;
    };

    struct SystemAlbedoData
    {
        void* m_Reserved0 = nullptr;
        void* m_Reserved1 = nullptr;
        const AlbedoBuffer* m_AlbedoBuffer = nullptr;
        const EmissiveBuffer* m_EmissiveBuffer = nullptr;
        void* m_Reserved4 = nullptr;
        bool m_Flag = false;
    };

    // Entry k takes texel k: gamma bytes made linear (the fourth float, the
    // table's emission scale, stays); entries past the texture keep their
    // colour. False for a null argument, no texels, a pitch below
    // 4 × width, a negative size or a scale other than 1.
    bool InitialiseAlbedoBufferFromTexture(DynamicMaterialWorkspace* workspace, const ClusterAlbedoWorkspaceMaterialData* materialData,
                                           const TextureSamplerParameters& texture, int resolutionScale, AlbedoBuffer* buffer);
    // Texels are RGBM: rgb / 255 × a / 255 × rgbmScale, linear.
    bool InitialiseEmissiveBufferFromTexture(DynamicMaterialWorkspace* workspace, const ClusterAlbedoWorkspaceMaterialData* materialData,
                                             const TextureSamplerParameters& texture, float rgbmScale, int resolutionScale,
                                             EmissiveBuffer* buffer);

    // Bytes of the scratch the two calls below take (at least 16).
    uint32_t CalcMaterialGuidsLookupWorkspaceSize(const ClusterAlbedoWorkspaceMaterialData* materialData);
    // False when no record names the object (mesh and material GUIDs are
    // not read) or the workspace is null.
    bool InitialiseMaterialEmissiveAsDynamic(DynamicMaterialWorkspace* workspace, const ClusterAlbedoWorkspaceMaterialData* materialData,
                                             const Geo::GeoGuid& object, const Geo::GeoGuid& mesh, const Geo::GeoGuid& material,
                                             void* scratch);
    // Linear colour; false as above or when the object's emission is not dynamic.
    bool SetMaterialEmissiveColour(DynamicMaterialWorkspace* workspace, const ClusterAlbedoWorkspaceMaterialData* materialData,
                                   const Geo::GeoGuid& object, const Geo::GeoGuid& mesh, const Geo::GeoGuid& material,
                                   const Geo::v128& colour, void* scratch);
    // Dynamic colours replace the entries of their objects (albedo has no
    // dynamic colours here, so only the arguments are checked).
    bool UpdateAlbedoBuffer(const DynamicMaterialWorkspace* workspace, const ClusterAlbedoWorkspaceMaterialData* materialData, AlbedoBuffer* buffer);
    bool UpdateEmissiveBuffer(const DynamicMaterialWorkspace* workspace, const ClusterAlbedoWorkspaceMaterialData* materialData,
                              EmissiveBuffer* buffer);

    // The colours of a buffer; count 0 and null for null.
    uint32_t GetColourCount(const void* buffer);
    const float* GetColours(const void* buffer);
}
