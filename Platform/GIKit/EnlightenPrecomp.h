#pragma once
// The precomputed structures of our realtime GI kit and their readers.
//
// Stored form of the five structure files (little-endian): u32 magic
// 0xAD105174, u32 version (input workspace 16, cluster albedo data 11,
// radiosity core 36, probe-set core 29, cube-map core 8), the metadata
// header, then the blocks in fixed order, each u16 data type, u16 solver
// type, i32 length and the payload. A reader loads the blocks that are
// always present or whose section bit is set and seeks past the others.
//
// Payloads are ours (all little-endian):
// - Radiosity core, first block (m_RadiosityPrecomp): u32 count, then count
//   sample points of 28 bytes: position xyz (f32), normal xyz (f32), u32
//   albedo index into the input workspace's albedo table. Point i lights
//   output texel i (row after row over output width × output height).
// - Input workspace, first block (m_InputWorkspacePrecomp): u32 count, then
//   count albedo colours of 16 bytes (r, g, b, emission scale as f32).
// - Probe-set core, first block (m_ProbeSetPrecomp): u32 probe count.
// - Every other block is opaque to the kit and kept as read.
#include "Platform/GIKit/GeoCore.h"

namespace Enlighten
{
    // -1 is the running platform.
    typedef int32_t eSolverType;
    enum : int32_t
    {
        SOLVER_CURRENT_PLATFORM = -1,
        SOLVER_REFERENCE = 0,
        SOLVER_SSE = 1,
        SOLVER_NEO = 5
    };

    constexpr uint32_t kPrecompMagic = 0xAD105174u;

    struct RadDataBlock
    {
        void* m_DataStart;
        int32_t m_Length;
        uint16_t m_DataType;
        uint16_t m_SolverType;
    };
    static_assert(sizeof(RadDataBlock) == 16, "a block is a pointer slot and 8 bytes");

    struct InputWorkspaceMetaData
    {
        Geo::GeoGuid m_SystemId;
    };
    struct InputWorkspace
    {
        enum { kVersion = 16, kBlockCount = 5 };
        InputWorkspaceMetaData m_MetaData;
        RadDataBlock m_InputWorkspacePrecomp;
        RadDataBlock m_ProjectedPointData;
        RadDataBlock m_ClusterIndices;
        RadDataBlock m_ClusterProbeData;
        RadDataBlock m_DebugData;
    };

    struct ClusterAlbedoWorkspaceMaterialData
    {
        enum { kVersion = 11, kBlockCount = 3 };
        Geo::GeoGuid m_SystemId;
        RadDataBlock m_v2_ClusterMaterials;
        RadDataBlock m_ClusterMaterials;
        RadDataBlock m_MaterialGuids;
    };

    struct RadSystemMetaData
    {
        Geo::GeoGuid m_SystemId;
        int32_t m_OutputWidth;
        int32_t m_OutputHeight;
        int32_t m_Fields[4];
        uint8_t m_Unconverted[8];
    };
    static_assert(sizeof(RadSystemMetaData) == 48, "stored header size");
    struct RadSystemCore
    {
        enum { kVersion = 36, kBlockCount = 4 };
        RadSystemMetaData m_MetaData;
        RadDataBlock m_RadiosityPrecomp;
        RadDataBlock m_v2_RadiosityPrecomp;
        RadDataBlock m_ClusterData;
        RadDataBlock m_OutputPixelData;
    };

    struct RadProbeSetMetaData
    {
        Geo::GeoGuid m_ProbeSetId;
        int32_t m_Counts[4];
        int32_t m_Fields[4];
        uint16_t m_Shorts[4];
        uint8_t m_Unconverted[8];
        Geo::v128 m_Vectors[4];
    };
    static_assert(sizeof(RadProbeSetMetaData) == 128, "stored header size");
    struct alignas(16) RadProbeSetCore
    {
        enum { kVersion = 29, kBlockCount = 6 };
        RadProbeSetMetaData m_MetaData;
        RadDataBlock m_ProbeSetPrecomp;
        RadDataBlock m_v2_ProbeSetPrecomp;
        RadDataBlock m_EntireProbeSetPrecomp;
        RadDataBlock m_InterpolationData;
        RadDataBlock m_VisibilityData;
        RadDataBlock m_ProbeSetDebugData;
    };

    // m_Fields: face size in texels, unused, the resolution of the emissive
    // environment the cube map was precomputed against, unused.
    struct RadCubeMapMetaData
    {
        Geo::GeoGuid m_CubeMapId;
        int32_t m_Fields[4];
    };
    constexpr int32_t kMaxCubeMapFaceSize = 2048;
    struct RadCubeMapCore
    {
        enum { kVersion = 8, kBlockCount = 3 };
        RadCubeMapMetaData m_MetaData;
        RadDataBlock m_ClusterCubeMapPrecomp;
        RadDataBlock m_v2_ClusterCubeMapPrecomp;
        RadDataBlock m_InputLightingCubeMapPrecomp;
    };

    // The whole visibility data is one aligned payload.
    struct PrecomputedVisibilityData;

    // Null on a wrong magic or version (nothing logged), on a short stream,
    // or on a block length the stream cannot hold.
    InputWorkspace* ReadInputWorkspace(Geo::IGeoStream& stream, uint32_t sections);
    ClusterAlbedoWorkspaceMaterialData* ReadClusterAlbedoWorkspaceMaterialData(Geo::IGeoStream& stream, uint32_t sections);
    RadSystemCore* ReadRadSystemCore(Geo::IGeoStream& stream, uint32_t sections);
    RadProbeSetCore* ReadRadProbeSetCore(Geo::IGeoStream& stream, uint32_t sections);
    RadCubeMapCore* ReadRadCubeMapCore(Geo::IGeoStream& stream, uint32_t sections);

    // The blocks of a structure, in stored order.
    template<class T>
    RadDataBlock* Blocks(T* structure)
    {
        return reinterpret_cast<RadDataBlock*>(reinterpret_cast<char*>(structure) + (sizeof(T) - T::kBlockCount * sizeof(RadDataBlock)));
    }
    // Frees every payload (clearing pointer, length and type), then the
    // structure. Null does nothing.
    template<class T>
    void ReleaseStructure(T* structure)
    {
        if (structure == nullptr)
            return;
        RadDataBlock* blocks = Blocks(structure);
        for (int i = 0; i < T::kBlockCount; ++i)
        {
            Geo::AlignedFree(blocks[i].m_DataStart);
            blocks[i] = RadDataBlock{nullptr, 0, 0, 0};
        }
        Geo::AlignedFree(structure);
    }

    enum EConvertEndianMode
    {
        // Data stays as stored: the files are in the platform's order.
        eConvertNone = 0
    };
    template<class T>
    void ConvertEndian(EConvertEndianMode, T*) {}

    // Per-system buffers the albedo and emissive updates write into. Each
    // holds a u32 count and count colours of 16 bytes (r, g, b, a as f32):
    // the workspace one per stored cluster material (16 bytes each of
    // m_ClusterMaterials), the albedo and emissive buffers one per entry of
    // the input workspace's albedo table. The albedo buffer starts as that
    // table, the others at zero. A size of 0 means the structure does not
    // hold what the buffer needs; Create gives null then or for null memory.
    struct DynamicMaterialWorkspace;
    struct AlbedoBuffer;
    struct EmissiveBuffer;
    uint32_t CalcDynamicMaterialWorkspaceSize(const ClusterAlbedoWorkspaceMaterialData* materialData);
    DynamicMaterialWorkspace* CreateDynamicMaterialWorkspace(const ClusterAlbedoWorkspaceMaterialData* materialData, void* memory);
    uint32_t CalcAlbedoBufferSize(const InputWorkspace* workspace);
    AlbedoBuffer* CreateAlbedoBuffer(const InputWorkspace* workspace, void* memory);
    uint32_t CalcEmissiveBufferSize(const InputWorkspace* workspace);
    EmissiveBuffer* CreateEmissiveBuffer(const InputWorkspace* workspace, void* memory);

    // Texels of the albedo and emissive inputs at this scale (1 = half the
    // output size). False without a core or for a scale below 1.
    bool GetTextureSize(const RadSystemCore* core, int resolutionScale, int& width, int& height);
}
