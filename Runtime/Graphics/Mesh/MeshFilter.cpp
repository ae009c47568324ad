#include "Runtime/Graphics/Mesh/MeshFilter.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectSerialization.h"
#include "Runtime/Graphics/Renderer.h"

void MeshFilter::RegisterClass()
{
    RegisterObjectClass<MeshFilter>(kClassConcrete);
}

void MeshFilter::Reset()
{
    Super::Reset();
    m_Mesh = PPtr<Object>();
}

void MeshFilter::SetSharedMesh(PPtr<Object> mesh)
{
    m_Mesh = mesh;
    Norvo::GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr)
        return;
    if (Norvo::Component* renderer = gameObject->QueryComponentExactTypeImplementation(MeshRenderer::kClassID))
        static_cast<MeshRenderer*>(renderer)->SetSharedMesh(mesh);
}

template<class TransferFunction>
void MeshFilter::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Mesh, "m_Mesh");
}

IMPLEMENT_OBJECT_SERIALIZE(MeshFilter)

void RegisterClass_MeshFilter()
{
    RegisterInitializeClassCallback(MeshFilter::kClassID, &MeshFilter::RegisterClass, nullptr, nullptr, nullptr);
}
