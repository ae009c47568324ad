#include "Runtime/Graphics/Mesh/MeshFilter.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/ObjectSerialization.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Serialize/AllowNameConversions.h"

namespace
{
    void OnDidAddComponent(void* receiver, int, MessageData&)
    {
        // Test components may claim the filter's class ID without being one.
        if (MeshFilter* filter = dynamic_cast<MeshFilter*>(static_cast<Object*>(receiver)))
            filter->AssignMeshToRenderer();
    }

    // The mesh particle emitter (class 87) takes the filter's mesh too once it
    // exists; until then only the mesh renderer of exactly class 23 does.
    const ClassIDType kMeshRendererClassID = ClassIDType(23);
    MeshFilter::RendererMeshHandOff gRendererMeshHandOff = nullptr;
    // How the stored tree marks the mesh reference.
    const TransferMetaFlags kMeshReferenceMetaFlags = TransferMetaFlags(0x800);
}

void MeshFilter::RegisterClass()
{
    RegisterObjectClass<MeshFilter>(kClassConcrete);
}

void MeshFilter::InitializeClass()
{
    RegisterAllowNameConversion(GetClassStringStatic(), "m_LodMesh", "m_Mesh");
    Norvo::GameObject::RegisterMessageHandler(kClassID, kDidAddComponent, &OnDidAddComponent, 2);
}

void MeshFilter::Reset()
{
    Super::Reset();
    m_Mesh = PPtr<Mesh>();
}

void MeshFilter::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    AssignMeshToRenderer();
}

void MeshFilter::PassMeshOn(bool onlyWhenDifferent)
{
    Norvo::GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr)
        return;
    Norvo::Component* component = gameObject->QueryComponentExactTypeImplementation(kMeshRendererClassID);
    if (component == nullptr || gRendererMeshHandOff == nullptr)
        return;
    gRendererMeshHandOff(*component, m_Mesh.GetInstanceID(), onlyWhenDifferent);
}

void MeshFilter::SetRendererMeshHandOff(RendererMeshHandOff handOff)
{
    gRendererMeshHandOff = handOff;
}

void MeshFilter::SetSharedMesh(PPtr<Object> mesh)
{
    m_Mesh.SetInstanceID(mesh.GetInstanceID());
    PassMeshOn(false);
}

void MeshFilter::SetInstantiatedMesh(Mesh* mesh)
{
    m_Mesh = mesh;
    PassMeshOn(false);
}

void MeshFilter::AssignMeshToRenderer()
{
    PassMeshOn(true);
}

Mesh* MeshFilter::GetInstantiatedMesh()
{
    Mesh* shared = m_Mesh;
    Mesh* instance = Mesh::GetInstantiatedMesh(shared, *this);
    if (instance != shared)
    {
        m_Mesh = instance;
        PassMeshOn(false);
    }
    return instance;
}

template<class TransferFunction>
void MeshFilter::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Mesh, "m_Mesh", kMeshReferenceMetaFlags);
}

IMPLEMENT_OBJECT_SERIALIZE(MeshFilter)

void RegisterClass_MeshFilter()
{
    RegisterInitializeClassCallback(MeshFilter::kClassID, &MeshFilter::RegisterClass, &MeshFilter::InitializeClass, nullptr, nullptr);
}
