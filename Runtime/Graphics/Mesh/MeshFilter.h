#pragma once
// The component naming the mesh a game object draws; it hands the mesh to
// the object's mesh renderer and mesh particle emitter and makes the
// object's private mesh on request.
#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Core/Hook.h"

class Mesh;

class MeshFilter : public Norvo::Component
{
    DECLARE_OBJECT_CLASS(MeshFilter, Norvo::Component, 33)
    DECLARE_OBJECT_SERIALIZE()
public:
    MeshFilter(MemLabelId label, ObjectCreationMode mode) : Norvo::Component(label, mode) {}

    static void InitializeClass();
    void Reset() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;

    PPtr<Mesh> GetSharedMesh() const { return m_Mesh; }
    // Both hand the mesh on whatever the receivers hold.
    void SetSharedMesh(PPtr<Object> mesh);
    void SetInstantiatedMesh(Mesh* mesh);
    // The filter's private copy of its mesh, made on first use.
    Mesh* GetInstantiatedMesh();
    // Hand the mesh on only where a receiver holds another.
    void AssignMeshToRenderer();
    void OnDidAddMesh() { AssignMeshToRenderer(); }

    // The receivers' layers sit above meshes: each installs how its
    // component takes the filter's mesh. A receiver whose layer installed
    // nothing is handed nothing.
    typedef void (*MeshHandOff)(Norvo::Component& receiver, int meshInstanceID, bool onlyWhenDifferent);

private:
    void PassMeshOn(bool onlyWhenDifferent);

    PPtr<Mesh> m_Mesh;
};

// The mesh renderer, of exactly class 23.
extern HookSlot<MeshFilter::MeshHandOff> gRendererMeshHandOffHook;
// The legacy mesh particle emitter, class 87 or derived.
extern HookSlot<MeshFilter::MeshHandOff> gEmitterMeshHandOffHook;

void RegisterClass_MeshFilter();
