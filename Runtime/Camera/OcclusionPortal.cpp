/*
 * Turns a portal's open flag and its game object's state into one gate value and sends it to the
 * renderer scene. Loading and SetIsOpen send the calculated value, while deactivation sends open
 * outright.
 */
#include "Runtime/Camera/OcclusionPortal.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectSerialization.h"
#include "Runtime/Camera/RendererSceneOcclusionLink.h"

OcclusionPortal::OcclusionPortal(MemLabelId label, ObjectCreationMode mode)
    : Norvo::Component(label, mode), m_Center(0.0F, 0.0F, 0.0F), m_Size(1.0F, 1.0F, 1.0F), m_PortalIndex(-1), m_Open(true)
{
}

bool OcclusionPortal::CalculatePortalEnabled() const
{
    const Norvo::GameObject* gameObject = GetGameObjectPtr();
    // A closed flag blocks only on an active object: m_Open false with an inactive object still
    // gives true.
    return m_Open || gameObject == nullptr || !gameObject->IsActive();
}

void OcclusionPortal::UpdateGate(bool open)
{
    // Without this test, -1 would become a huge unsigned gate number.
    if (m_PortalIndex != -1)
        RendererSceneOcclusion::SetOcclusionPortalEnabled(unsigned(m_PortalIndex), open);
}

void OcclusionPortal::SetIsOpen(bool open)
{
    m_Open = open;
    UpdateGate(CalculatePortalEnabled());
}

void OcclusionPortal::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    UpdateGate(CalculatePortalEnabled());
}

void OcclusionPortal::Deactivate(Norvo::DeactivateOperation operation)
{
    Super::Deactivate(operation);
    // Passes true instead of the calculated state, so a closed portal stops blocking once it is
    // deactivated.
    UpdateGate(true);
}

template<class TransferFunction>
void OcclusionPortal::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Open, "m_Open");
    // Pads after the one-byte flag so that the vectors start aligned; this order is the serialized
    // layout.
    transfer.Align();
    transfer.Transfer(m_Center, "m_Center");
    transfer.Transfer(m_Size, "m_Size");
}

IMPLEMENT_OBJECT_SERIALIZE(OcclusionPortal)

void OcclusionPortal::RegisterClass() { RegisterObjectClass<OcclusionPortal>(kClassConcrete); }

NORVO_DEFINE_CLASS_REGISTRATION(OcclusionPortal)
