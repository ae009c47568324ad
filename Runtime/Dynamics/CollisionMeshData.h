#pragma once
// The physics meshes cooked from a mesh, shared by its mesh colliders: made
// on first request, kept until the mesh is cleaned up. The mesh library
// holds this record without linking the physics: the physics module
// installs the cooking hooks, and without them no mesh is made.
#include "Runtime/Core/Hook.h"
#include <mutex>

class Mesh;

struct CollisionMeshHooks
{
    // The layer's convex or triangle mesh of the mesh, unscaled; null on failure.
    void* (*create)(Mesh& mesh, bool convex);
    void (*releaseTriangleMesh)(void* mesh);
    void (*releaseConvexMesh)(void* mesh);
};
extern HookSlot<const CollisionMeshHooks*> gCollisionMeshHooks;

class CollisionMeshData
{
public:
    CollisionMeshData() = default;
    CollisionMeshData(const CollisionMeshData&) = delete;
    CollisionMeshData& operator=(const CollisionMeshData&) = delete;
    ~CollisionMeshData() { Cleanup(); }

    // The shared mesh, cooked now when there is none yet. Colliders made on
    // the loading thread and the main thread may ask at once: one cooks, the
    // others wait for its mesh.
    void* GetSharedPhysicsMesh(Mesh& mesh, bool convex)
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        void*& slot = convex ? m_SharedConvexPhysicsMesh : m_SharedPhysicsMesh;
        const CollisionMeshHooks* hooks = gCollisionMeshHooks.Get();
        if (slot == nullptr && hooks != nullptr)
            slot = hooks->create(mesh, convex);
        return slot;
    }

    // A physics mesh the stored data supplied becomes the shared one of its
    // kind; the one it replaces is released.
    void SetSharedPhysicsMesh(bool convex, void* physicsMesh)
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        void*& slot = convex ? m_SharedConvexPhysicsMesh : m_SharedPhysicsMesh;
        if (slot == physicsMesh)
            return;
        if (slot != nullptr)
            if (const CollisionMeshHooks* hooks = gCollisionMeshHooks.Get())
                (convex ? hooks->releaseConvexMesh : hooks->releaseTriangleMesh)(slot);
        slot = physicsMesh;
    }

    // The positions or indices changed after a physics mesh was made.
    void VertexDataHasChanged()
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        if (m_SharedPhysicsMesh != nullptr || m_SharedConvexPhysicsMesh != nullptr)
            m_IsStale = true;
    }
    bool IsStale() const
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        return m_IsStale;
    }
    void Cleanup()
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        if (const CollisionMeshHooks* hooks = gCollisionMeshHooks.Get())
        {
            if (m_SharedPhysicsMesh != nullptr)
                hooks->releaseTriangleMesh(m_SharedPhysicsMesh);
            if (m_SharedConvexPhysicsMesh != nullptr)
                hooks->releaseConvexMesh(m_SharedConvexPhysicsMesh);
        }
        m_SharedPhysicsMesh = nullptr;
        m_SharedConvexPhysicsMesh = nullptr;
        m_IsStale = false;
    }

private:
    mutable std::mutex m_Mutex;
    void* m_SharedConvexPhysicsMesh = nullptr;
    void* m_SharedPhysicsMesh = nullptr;
    bool m_IsStale = false;
};
