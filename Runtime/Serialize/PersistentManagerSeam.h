#pragma once
// The object model's way into the persistent manager: installed by the
// manager for its lifetime, each question forwarded to it.
#include "Runtime/BaseClasses/PersistentObjectSeam.h"

class PersistentManager;

class PersistentManagerSeam : public PersistentObjectSeam
{
public:
    explicit PersistentManagerSeam(PersistentManager& manager);
    ~PersistentManagerSeam() override;

    Object* ReadObject(int instanceID) override;
    Object* GetPartiallyLoadedObject(int instanceID) override;
    Object* PreallocateObjectThreaded(int instanceID) override;
    bool IsObjectAvailable(int instanceID) override;
    void InstanceIDToLocalSerializedObjectIdentifier(int instanceID, LocalSerializedObjectIdentifier& identifier) override;
    void LocalSerializedObjectIdentifierToInstanceID(const LocalSerializedObjectIdentifier& identifier, int& instanceID) override;
    void MakeObjectUnpersistent(int instanceID, UnpersistMode mode) override;

private:
    PersistentManager& m_Manager;
};
