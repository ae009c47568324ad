/*
 * Keeps a reference to one mesh and passes its instance ID to the mesh renderer and the particle
 * emitter on the same game object. Setting a mesh, loading and adding the component all end in
 * PassMeshOn, which calls whatever the two hooks hold. The setters force the hand-off; loading and
 * adding ask for it only where the receiver's mesh differs.
 */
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

    // A renderer derived from the mesh renderer draws a mesh of its own, so
    // only class 23 itself takes the filter's; every kind of mesh emitter does.
    const ClassIDType kMeshRendererClassID = ClassIDType(23);
    const ClassIDType kMeshParticleEmitterClassID = ClassIDType(87);
    // How the stored tree marks the mesh reference.
    const TransferMetaFlags kMeshReferenceMetaFlags = TransferMetaFlags(0x800);
}

// Constant initialization means no startup code runs for these slots, so a function installed by
// another file's static initializer is not overwritten.
constinit HookSlot<MeshFilter::MeshHandOff> gRendererMeshHandOffHook;
constinit HookSlot<MeshFilter::MeshHandOff> gEmitterMeshHandOffHook;

void MeshFilter::RegisterClass()
{
    RegisterObjectClass<MeshFilter>(kClassConcrete);
}

void MeshFilter::InitializeClass()
{
    // Data stored under the name m_LodMesh is read into m_Mesh; the second name must match the one
    // used in Transfer.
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
    // Handing on the ID means the mesh pointer is never resolved here.
    const int meshInstanceID = m_Mesh.GetInstanceID();
    if (const MeshHandOff toRenderer = gRendererMeshHandOffHook.Get())
    {
        if (Norvo::Component* renderer = gameObject->QueryComponentExactTypeImplementation(kMeshRendererClassID))
            toRenderer(*renderer, meshInstanceID, onlyWhenDifferent);
    }
    if (const MeshHandOff toEmitter = gEmitterMeshHandOffHook.Get())
    {
        if (Norvo::Component* emitter = gameObject->QueryComponentImplementation(kMeshParticleEmitterClassID))
            toEmitter(*emitter, meshInstanceID, onlyWhenDifferent);
    }
}

void MeshFilter::SetSharedMesh(PPtr<Object> mesh)
{
    // Only the ID is copied, with no check here that the object is a mesh. It must be stored
    // before PassMeshOn, which reads m_Mesh.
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
    // A different pointer means a private copy now replaces the shared mesh, so the receivers must
    // switch to it. When the same mesh comes back, nothing is handed on.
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
