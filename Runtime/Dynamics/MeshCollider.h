#pragma once
// A shape made from a mesh: a convex mesh, or a triangle mesh that cannot
// be a trigger nor sit on a non-kinematic body. It shares the mesh's own
// physics mesh with the object's scale as the shape's mesh scale when that
// scale allows; otherwise it cooks a scaled copy of its own.
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Utilities/LinkedList.h"

class Mesh;

class MeshCollider : public Collider
{
    DECLARE_OBJECT_CLASS(MeshCollider, Collider, 64)
    DECLARE_OBJECT_SERIALIZE()
public:
    MeshCollider(MemLabelId label, ObjectCreationMode mode);
    ~MeshCollider() override;
    static void InitializeClass();

    void MainThreadCleanup() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void Reset() override;

    void SetSharedMesh(PPtr<Mesh> mesh);
    int GetSharedMesh() const { return m_Mesh.GetInstanceID(); }
    void SetConvex(bool convex);
    bool GetConvex() const { return m_Convex; }
    void SetIsTrigger(bool trigger) override;

    void Create(const Rigidbody* ignoreRigidbody) override;
    void ScaleChanged() override;
    void Cleanup() override;
    void TransformChanged(int changeMask) override;

    // The physics mesh for the current scale, and the scale the shape applies to it.
    void* ExtractMeshGeometry(Vector3f& meshScale);
    bool IsScaleBakingRequired() const;
    bool UsesSharedMesh() const { return m_UsesSharedMesh; }
    void DidDeleteMesh() { Cleanup(); }
    void DidModifyMesh() { m_MeshModified = true; }

private:
    void CreateShape(void* mesh, const Rigidbody* ignoreRigidbody, const Vector3f& meshScale);
    void ReleaseOwnMesh(void* mesh) const;
    void QueueShapeMessage(const char* message);
    void ForgetShapeMessage() const;

    bool m_Convex;
    bool m_UsesSharedMesh;
    PPtr<Mesh> m_Mesh;
    int m_BuiltFrom;
    ListNode<Object> m_MeshUserNode;
    bool m_MeshModified;
};

void RegisterClass_MeshCollider();
