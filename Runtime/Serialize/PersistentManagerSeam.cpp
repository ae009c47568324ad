#include "Runtime/Serialize/PersistentManagerSeam.h"
#include "Runtime/Serialize/PersistentManager.h"

PersistentManagerSeam::PersistentManagerSeam(PersistentManager& manager) : m_Manager(manager)
{
    SetPersistentObjectSeam(this);
}

PersistentManagerSeam::~PersistentManagerSeam()
{
    if (GetPersistentObjectSeam() == this)
        SetPersistentObjectSeam(nullptr);
}

Object* PersistentManagerSeam::ReadObject(int instanceID)
{
    return m_Manager.ReadObject(instanceID);
}

Object* PersistentManagerSeam::GetPartiallyLoadedObject(int instanceID)
{
    return m_Manager.GetPartiallyLoadedObject(instanceID);
}

Object* PersistentManagerSeam::PreallocateObjectThreaded(int instanceID)
{
    return m_Manager.PreallocateObjectThreaded(instanceID);
}

bool PersistentManagerSeam::IsObjectAvailable(int instanceID)
{
    return m_Manager.IsObjectAvailable(instanceID);
}

void PersistentManagerSeam::InstanceIDToLocalSerializedObjectIdentifier(int instanceID, LocalSerializedObjectIdentifier& identifier)
{
    m_Manager.InstanceIDToLocalSerializedObjectIdentifierInternal(instanceID, identifier);
}

void PersistentManagerSeam::LocalSerializedObjectIdentifierToInstanceID(const LocalSerializedObjectIdentifier& identifier,
                                                                        int& instanceID)
{
    m_Manager.LocalSerializedObjectIdentifierToInstanceIDInternal(identifier, instanceID);
}

void PersistentManagerSeam::MakeObjectUnpersistent(int instanceID, UnpersistMode mode)
{
    m_Manager.MakeObjectUnpersistent(instanceID, mode);
}
