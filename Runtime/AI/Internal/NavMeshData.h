#pragma once
// The baked navigation asset (class 238): tile blobs as the bake wrote them,
// the bake parameters, the height data that refines heights on the mesh and
// the generated off-mesh links. Loading it does not make it live; the
// navigation manager reads these arrays in place while it is loaded, so
// nothing changes them after reading.
#include "Runtime/AI/Internal/HeightMesh/HeightMeshData.h"
#include "Runtime/AI/Internal/NavMeshParams.h"
#include "Runtime/BaseClasses/NamedObject.h"

#include <cstdint>

// Converts a blob read from a file of the other byte order; a blob that does
// not convert is logged and left as the conversion left it. Empty blobs are
// not touched.
// Blobs are read in place, so they keep the alignment of their sections.
typedef dynamic_array<uint8_t, 16> NavMeshTileBytes;

void ConvertNavMeshTileByteOrder(NavMeshTileBytes& blob);

struct NavMeshTileData
{
    NavMeshTileBytes m_MeshData{kMemDynamicArray};

    DECLARE_SERIALIZE_NO_PPTR(NavMeshTileData)
};

template<class TransferFunction>
void NavMeshTileData::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_MeshData);
    if (transfer.IsReading() && transfer.IsSwappingBytes())
        ConvertNavMeshTileByteOrder(m_MeshData);
}

// 32 bytes in the stream, no padding.
struct AutoOffMeshLinkData
{
    Vector3f m_Start = Vector3f::zero;
    Vector3f m_End = Vector3f::zero;
    float m_Radius = 0.0F;
    uint16_t m_LinkType = 0;
    uint8_t m_Area = 0;
    // Bit 0: usable both ways.
    uint8_t m_LinkDirection = 0;

    DECLARE_SERIALIZE_NO_PPTR(AutoOffMeshLinkData)
};

template<class TransferFunction>
void AutoOffMeshLinkData::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_Start);
    TRANSFER(m_End);
    TRANSFER(m_Radius);
    TRANSFER(m_LinkType);
    TRANSFER(m_Area);
    TRANSFER(m_LinkDirection);
}

class NavMeshData : public NamedObject
{
    DECLARE_OBJECT_CLASS(NavMeshData, NamedObject, 238)
    DECLARE_OBJECT_SERIALIZE()
public:
    typedef dynamic_array<NavMeshTileData> TileArray;
    typedef dynamic_array<HeightmapData> HeightmapArray;
    typedef dynamic_array<HeightMeshData> HeightMeshArray;
    typedef dynamic_array<AutoOffMeshLinkData> OffMeshLinkArray;

    NavMeshData(MemLabelId label, ObjectCreationMode mode);
    ~NavMeshData() override;
    static void InitializeClass() {}
    static void CleanupClass() {}

    // Takes every loaded instance of this asset out of the navigation manager.
    void MainThreadCleanup() override;
    void AwakeFromLoad(AwakeFromLoadMode) override {}

    const TileArray& GetNavMeshTiles() const { return m_NavMeshTiles; }
    const NavMeshParams& GetNavMeshParams() const { return m_NavMeshParams; }
    const HeightmapArray& GetHeightmaps() const { return m_Heightmaps; }
    const HeightMeshArray& GetHeightMeshes() const { return m_HeightMeshes; }
    const OffMeshLinkArray& GetOffMeshLinks() const { return m_OffMeshLinks; }

    // For the bake's stand-ins (test data and the sample tool): only before
    // the asset is loaded into the manager.
    TileArray& EditNavMeshTiles() { return m_NavMeshTiles; }
    void SetNavMeshParams(const NavMeshParams& params) { m_NavMeshParams = params; }
    HeightmapArray& EditHeightmaps() { return m_Heightmaps; }
    HeightMeshArray& EditHeightMeshes() { return m_HeightMeshes; }
    OffMeshLinkArray& EditOffMeshLinks() { return m_OffMeshLinks; }

private:
    TileArray m_NavMeshTiles{kMemAI};
    NavMeshParams m_NavMeshParams;
    HeightmapArray m_Heightmaps{kMemDynamicArray};
    HeightMeshArray m_HeightMeshes{kMemAI};
    OffMeshLinkArray m_OffMeshLinks{kMemAI};
};

void RegisterClass_NavMeshData();
