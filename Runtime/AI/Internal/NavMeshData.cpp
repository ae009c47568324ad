/*
 * Compares bake settings, converts tile blobs to the native byte order and serializes the
 * navigation asset. Conversion is called from each tile's own Transfer while a byte-swapped stream
 * is read, so it is over before the asset is handed to the manager.
 */
#include "Runtime/AI/Internal/NavMeshData.h"

#include "Runtime/AI/Internal/NavMesh/NavMeshTileFormat.h"
#include "Runtime/AI/Internal/NavMeshManager.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ObjectSerialization.h"
#include "Runtime/Utilities/LogAssert.h"

#include <cmath>

namespace
{
    // The tolerance is absolute, not relative: 0.5 and 0.500005 match, 0.5 and 0.5001 do not.
    bool Near(float a, float b)
    {
        // Written so that a NaN on either side fails.
        return std::fabs(a - b) <= 1e-5F;
    }
}

// cellSize takes no part in the comparison.
bool CompareNavMeshParams(const NavMeshParams& a, const NavMeshParams& b)
{
    return Near(a.tileSize, b.tileSize) && Near(a.walkableHeight, b.walkableHeight) &&
           Near(a.walkableRadius, b.walkableRadius) && Near(a.walkableClimb, b.walkableClimb);
}

void ConvertNavMeshTileByteOrder(NavMeshTileBytes& data)
{
    if (data.empty())
        return;
    // Both steps check every count and offset against the blob's size, so a
    // damaged tile is reported, never read past its end.
    if (!dtNavMeshHeaderSwapEndian(&data[0], data.size()))
        ErrorString("!dtNavMeshHeaderSwapEndian (&data[0])");
    // Runs even when the header step failed, so one damaged blob can log both messages.
    if (!dtNavMeshDataSwapEndian(&data[0], data.size()))
        ErrorString("!dtNavMeshDataSwapEndian (&data[0], data.size ())");
}

NavMeshData::NavMeshData(MemLabelId label, ObjectCreationMode mode) : NamedObject(label, mode) {}

NavMeshData::~NavMeshData() = default;

void NavMeshData::MainThreadCleanup()
{
    // Comes before the base cleanup, because the manager's layers point at this asset and the mesh
    // reads its tile bytes in place. The manager may already be gone.
    if (NavMeshManager* manager = GetNavMeshManagerPtr())
        manager->PurgeData(this);
    NamedObject::MainThreadCleanup();
}

template<class TransferFunction>
void NavMeshData::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TRANSFER(m_NavMeshTiles);
    TRANSFER(m_NavMeshParams);
    TRANSFER(m_Heightmaps);
    TRANSFER(m_HeightMeshes);
    TRANSFER(m_OffMeshLinks);
}

IMPLEMENT_OBJECT_SERIALIZE(NavMeshData)

void NavMeshData::RegisterClass()
{
    RegisterObjectClass<NavMeshData>(kClassConcrete);
}

NORVO_DEFINE_CLASS_REGISTRATION_WITH_INIT(NavMeshData)
