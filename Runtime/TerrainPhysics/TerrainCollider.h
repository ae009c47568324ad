#pragma once
// The collider of a terrain: one height-field shape on the terrain data's
// physics height field, placed at the game object's world position (its
// rotation and scale are ignored). Rebuilt when the height map's field
// changes; released when the data goes. While the world plays, the trees'
// box, sphere and capsule colliders stand on static actors, one per cell of
// a grid of about 64 trees a cell.
#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Terrain/Heightmap.h"
#include "Runtime/Utilities/dynamic_array.h"

namespace physicssdk
{
    class RigidStatic;
}

class TerrainData;

class TerrainCollider : public Collider, public HeightmapCollider
{
    DECLARE_OBJECT_CLASS(TerrainCollider, Collider, 154)
    DECLARE_OBJECT_SERIALIZE()
public:
    TerrainCollider(MemLabelId label, ObjectCreationMode mode);
    ~TerrainCollider() override;
    static void InitializeClass();
    static void CleanupClass() {}
    void ThreadedCleanup() {}
    void MainThreadCleanup() override;

    // A different reference re-creates the collider; the same does nothing.
    void SetTerrainData(PPtr<TerrainData> data);
    TerrainData* GetTerrainData() const;
    bool GetEnableTreeColliders() const { return m_EnableTreeColliders; }
    void SetEnableTreeColliders(bool enable) { m_EnableTreeColliders = enable; }

    void Create(const Rigidbody* ignoreRigidbody) override;
    void Cleanup() override;
    void ScaleChanged() override {}
    void TransformChanged(int changeMask) override;
    void FetchPoseFromTransform() override;
    void GetPositionAndRotation(const Transform& transform, Matrix4x4f& out) const override;
    bool SupportsTrigger() const override { return false; }
    // Refused with a warning.
    void SetIsTrigger(bool trigger) override;
    void RecreateShapeFromHeightmap() override { Create(nullptr); }
    // The hit point's offset from the terrain's corner over the terrain's size, in x and z.
    bool GetPlanarTexcoord(const Vector3f& point, Vector2f& texcoord) const override;

    // How many times the shape was built, for tests of needless rebuilds.
    int GetCreateCount() const { return m_CreateCount; }
    void CleanupTreeColliders();
    const dynamic_array<physicssdk::RigidStatic*>& GetTreeActors() const { return m_TreeActors; }

    // Cells a side for that many trees: the ceiling of sqrt(count / 64).
    static int TreeGridSize(size_t treeCount);
    // The cell of a normalised position; x = 1 is the next row's first
    // cell, (1, 1) the last; NaN counts as 0, anything else is clamped.
    static int TreeCell(const Vector3f& position, int gridSize);

private:
    void Unlink();
    void CreateTrees();

    PPtr<TerrainData> m_TerrainData;
    bool m_EnableTreeColliders = true;
    HeightmapColliderNode m_HeightmapNode;
    int m_CreateCount = 0;
    // 1 / the terrain's size per axis, taken when the shape is built; (1, 1, 1) before.
    Vector3f m_InverseSize = Vector3f(1.0f, 1.0f, 1.0f);
    dynamic_array<physicssdk::RigidStatic*> m_TreeActors;
};

void RegisterClass_TerrainCollider();
