#pragma once
// What the persistent manager suites share: a small asset class whose reads
// and awake calls can be watched, its stored bytes, and a fixture with a
// fresh manager whose files live in a temporary folder.
#include "Runtime/BaseClasses/EditorExtension.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Serialize/PathNamePersistentManager.h"
#include "Runtime/Serialize/testing/SerializedFileBuilder.h"
#include "Runtime/Testing/TestFixtures/TestFixtureBase.h"
#include "Runtime/Threads/CurrentThread.h"
#include "Runtime/Utilities/LogTestHelpers.h"
#include <cstdint>
#include <initializer_list>
#include <string>

class LoadTestAsset : public EditorExtension
{
    DECLARE_OBJECT_CLASS(LoadTestAsset, EditorExtension, 325)
    DECLARE_OBJECT_SERIALIZE()
public:
    LoadTestAsset(MemLabelId label, ObjectCreationMode mode) : EditorExtension(label, mode) {}

    void AwakeFromLoad(AwakeFromLoadMode mode) override
    {
        ++awakeCount;
        lastAwakeMode = int(mode);
    }
    void AwakeFromLoadThreaded() override
    {
        ++threadedAwakeCount;
        threadedAwakeThread = CurrentThread::GetID();
    }

    int m_Value = 0;
    PPtr<Object> m_Reference;
    ImmediatePtr<Object> m_Immediate;

    int awakeCount = 0;
    int lastAwakeMode = -1;
    int threadedAwakeCount = 0;
    ThreadId threadedAwakeThread = ThreadId();

    // Runs after every read of the fields, while the file is being read.
    static void (*s_OnRead)(LoadTestAsset& asset);
};

// A LoadTestAsset's stored bytes: the value, then both references as
// (external index, local ID), little-endian.
dynamic_array<std::uint8_t> LoadTestAssetBytes(int value, LocalSerializedObjectIdentifier reference = {},
                                                LocalSerializedObjectIdentifier immediate = {});

// Registers LoadTestAsset for one test and takes it out of the class table
// again, so suites that count the engine's classes never see it.
class ScopedTestClassRegistration
{
public:
    ScopedTestClassRegistration();
    ~ScopedTestClassRegistration();
};

// Objects the test makes itself are destroyed at tear-down too, so it makes
// them with NewTestObject(false).
class PersistentManagerFixture : public TestFixtureBase
{
public:
    PersistentManagerFixture();
    // Integrates what is still queued and destroys every object the test
    // loaded before the manager goes.
    ~PersistentManagerFixture() override;

    // Writes the file into the temporary folder and redirects name to it.
    void WriteFile(const std::string& name, const SerializedFileBuilder& builder);
    // A format-15 file of LoadTestAssets whose values are their path IDs.
    static SerializedFileBuilder AssetFile(std::initializer_list<std::int64_t> pathIDs);
    static void AddAsset(SerializedFileBuilder& builder, std::int64_t pathID, int value, LocalSerializedObjectIdentifier reference = {},
                  LocalSerializedObjectIdentifier immediate = {});

    template<class T = LoadTestAsset>
    T* Live(int instanceID)
    {
        Object* object = Object::IDToPointer(instanceID);
        return object != nullptr && object->GetClassID() == T::kClassID ? static_cast<T*>(object) : nullptr;
    }

    ScopedTestClassRegistration testClass;
    logtest::TemporaryFolder folder;
    PersistentManager& manager;

private:
    std::vector<int> m_ObjectsBefore;
    int m_LowestInstanceIDBefore;
};
