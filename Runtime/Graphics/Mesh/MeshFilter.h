#pragma once
// The component naming the mesh a game object draws; it hands the mesh to
// the object's mesh renderer and makes the object's private mesh on request.
#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/PPtr.h"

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
    // Both hand the mesh on whatever the renderer holds.
    void SetSharedMesh(PPtr<Object> mesh);
    void SetInstantiatedMesh(Mesh* mesh);
    // The filter's private copy of its mesh, made on first use.
    Mesh* GetInstantiatedMesh();
    // Hand the mesh on only where the receiver holds another.
    void AssignMeshToRenderer();
    void OnDidAddMesh() { AssignMeshToRenderer(); }

    // The mesh renderer layer sits above meshes: it installs how a renderer
    // takes the filter's mesh. Without it the mesh is handed to no one.
    typedef void (*RendererMeshHandOff)(Norvo::Component& renderer, int meshInstanceID, bool onlyWhenDifferent);
    static void SetRendererMeshHandOff(RendererMeshHandOff handOff);

private:
    void PassMeshOn(bool onlyWhenDifferent);

    PPtr<Mesh> m_Mesh;
};

void RegisterClass_MeshFilter();
