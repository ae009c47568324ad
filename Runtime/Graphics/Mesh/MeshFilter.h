#pragma once
// The component naming the mesh a game object draws. Mesh data and the
// legacy mesh particle emitter come with the mesh subsystem.
#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/PPtr.h"

class MeshFilter : public Norvo::Component
{
    DECLARE_OBJECT_CLASS(MeshFilter, Norvo::Component, 33)
    DECLARE_OBJECT_SERIALIZE()
public:
    MeshFilter(MemLabelId label, ObjectCreationMode mode) : Norvo::Component(label, mode) {}

    void Reset() override;
    PPtr<Object> GetSharedMesh() const { return m_Mesh; }
    // Also hands the mesh to the game object's mesh renderer.
    void SetSharedMesh(PPtr<Object> mesh);

private:
    PPtr<Object> m_Mesh;
};

void RegisterClass_MeshFilter();
