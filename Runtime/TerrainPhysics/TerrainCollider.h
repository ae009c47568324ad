#pragma once
// The collider of a terrain: one height-field shape on the terrain data's
// physics height field, placed at the game object's world position (its
// rotation and scale are ignored). Rebuilt when the height map's field
// changes; released when the data goes. Tree colliders join later.
#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Terrain/Heightmap.h"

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

    // How many times the shape was built, for tests of needless rebuilds.
    int GetCreateCount() const { return m_CreateCount; }

private:
    void Unlink();

    PPtr<TerrainData> m_TerrainData;
    bool m_EnableTreeColliders = true;
    HeightmapColliderNode m_HeightmapNode;
    int m_CreateCount = 0;
};

void RegisterClass_TerrainCollider();
