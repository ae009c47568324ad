#pragma once
// The physics meshes cooked from a mesh, shared by its mesh colliders. Only
// the stale mark lives here so far; cooking comes with the physics meshes.
class CollisionMeshData
{
public:
    // The positions or indices changed after a physics mesh was made.
    void VertexDataHasChanged()
    {
        if (m_SharedPhysicsMesh != nullptr || m_SharedConvexPhysicsMesh != nullptr)
            m_IsStale = true;
    }
    bool IsStale() const { return m_IsStale; }
    void Cleanup()
    {
        m_SharedPhysicsMesh = nullptr;
        m_SharedConvexPhysicsMesh = nullptr;
        m_IsStale = false;
    }

private:
    void* m_SharedConvexPhysicsMesh = nullptr;
    void* m_SharedPhysicsMesh = nullptr;
    bool m_IsStale = false;
};
