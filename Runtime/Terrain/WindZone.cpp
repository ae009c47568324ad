#include "Runtime/Terrain/WindZone.h"

#include "Runtime/BaseClasses/ObjectSerialization.h"
#include "Runtime/Terrain/WindManager.h"

WindZone::WindZone(MemLabelId label, ObjectCreationMode mode) : Behaviour(label, mode), m_Node(this) {}

WindZone::~WindZone() = default;

void WindZone::AddToManager()
{
    WindManager::GetInstance().AddWindZone(m_Node);
}

void WindZone::RemoveFromManager()
{
    m_Node.RemoveFromList();
}

void WindZone::RegisterClass()
{
    RegisterObjectClass<WindZone>(kClassConcrete);
}

template<class TransferFunction>
void WindZone::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // The mode travels as a plain int.
    transfer.Transfer(reinterpret_cast<int32_t&>(m_Mode), "m_Mode");
    TRANSFER(m_Radius);
    TRANSFER(m_WindMain);
    TRANSFER(m_WindTurbulence);
    TRANSFER(m_WindPulseMagnitude);
    TRANSFER(m_WindPulseFrequency);
}

IMPLEMENT_OBJECT_SERIALIZE(WindZone)
