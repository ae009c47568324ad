#pragma once
// Test double of the persistent manager: answers from a small table of
// "loaded from file" objects and records what it was asked. Installs itself
// for its lifetime.
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/PersistentObjectSeam.h"
#include <map>
#include <vector>

class RecordingPersistentObjectSeam : public PersistentObjectSeam
{
public:
    RecordingPersistentObjectSeam() : m_Previous(GetPersistentObjectSeam()) { SetPersistentObjectSeam(this); }
    ~RecordingPersistentObjectSeam() override { SetPersistentObjectSeam(m_Previous); }

    void Provide(int instanceID, Object* object) { m_Objects[instanceID] = object; }

    Object* ReadObject(int instanceID) override
    {
        readRequests.push_back(instanceID);
        return Find(instanceID);
    }
    Object* GetPartiallyLoadedObject(int instanceID) override
    {
        partiallyLoadedRequests.push_back(instanceID);
        return Find(instanceID);
    }
    Object* PreallocateObjectThreaded(int instanceID) override
    {
        preallocateRequests.push_back(instanceID);
        return Find(instanceID);
    }
    bool IsObjectAvailable(int instanceID) override { return Find(instanceID) != nullptr; }
    void InstanceIDToLocalSerializedObjectIdentifier(int instanceID, LocalSerializedObjectIdentifier& identifier) override
    {
        identifier.localSerializedFileIndex = instanceID == 0 ? 0 : 1;
        identifier.localIdentifierInFile = instanceID;
    }
    void LocalSerializedObjectIdentifierToInstanceID(const LocalSerializedObjectIdentifier& identifier, int& instanceID) override
    {
        instanceID = int(identifier.localIdentifierInFile);
    }
    void MakeObjectUnpersistent(int instanceID, UnpersistMode mode) override { unpersistRequests.push_back({instanceID, mode}); }

    std::vector<int> readRequests;
    std::vector<int> partiallyLoadedRequests;
    std::vector<int> preallocateRequests;
    std::vector<std::pair<int, UnpersistMode> > unpersistRequests;

private:
    Object* Find(int instanceID) const
    {
        std::map<int, Object*>::const_iterator found = m_Objects.find(instanceID);
        return found != m_Objects.end() ? found->second : nullptr;
    }

    PersistentObjectSeam* m_Previous;
    std::map<int, Object*> m_Objects;
};
