#include <UnitTest++/UnitTest++.h>
#include "Runtime/Serialize/PersistentManagerTestFixture.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/BaseObjectManager.h"
#include "Runtime/BaseClasses/InstanceIDHashMap.h"
#include "Runtime/BaseClasses/ObjectSerialization.h"
#include "Runtime/File/AsyncReadManagerThreaded.h"
#include <algorithm>
#include <cstring>

void (*LoadTestAsset::s_OnRead)(LoadTestAsset& asset) = nullptr;

void LoadTestAsset::RegisterClass()
{
    RegisterObjectClass<LoadTestAsset>(kClassConcrete);
}

namespace
{
    void SetDerivedBit(BaseObjectManager& registry, ClassIDType derived, ClassIDType base, bool value)
    {
        const size_t bit = size_t(derived) * kClassIDCount + size_t(base);
        uint32_t& word = registry.isDerivedFromBitMap[bit >> 5];
        word = value ? word | (1u << (bit & 31)) : word & ~(1u << (bit & 31));
    }

    void SetRegisteredBit(BaseObjectManager& registry, ClassIDType classID, bool value)
    {
        uint32_t& word = registry.registeredClassIDs[size_t(classID) >> 5];
        word = value ? word | (1u << (classID & 31)) : word & ~(1u << (classID & 31));
    }
}

ScopedTestClassRegistration::ScopedTestClassRegistration()
{
    BaseObjectManager& registry = *GetBaseObjectManager();
    CHECK(registry.rtti.count(LoadTestAsset::kClassID) == 0);
    LoadTestAsset::RegisterClass();
    // Only this class's row of the derived-class table changes.
    const Object::RTTI* rtti = Object::ClassIDToRTTI(LoadTestAsset::kClassID);
    for (const auto& entry : registry.rtti)
    {
        bool derived = false;
        for (const Object::RTTI* walk = rtti; walk != nullptr; walk = walk->base)
            derived = derived || walk->classID == entry.first;
        SetDerivedBit(registry, LoadTestAsset::kClassID, entry.first, derived);
    }
    SetRegisteredBit(registry, LoadTestAsset::kClassID, true);
}

ScopedTestClassRegistration::~ScopedTestClassRegistration()
{
    BaseObjectManager& registry = *GetBaseObjectManager();
    for (ClassIDType base = 0; base < kClassIDCount; ++base)
        SetDerivedBit(registry, LoadTestAsset::kClassID, base, false);
    SetRegisteredBit(registry, LoadTestAsset::kClassID, false);
    registry.stringToClassID.erase(LoadTestAsset::GetClassStringStatic());
    registry.rtti.erase(LoadTestAsset::kClassID);
}

template<class TransferFunction>
void LoadTestAsset::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TRANSFER(m_Value);
    TRANSFER(m_Reference);
    TRANSFER(m_Immediate);
    if (transfer.IsReading() && s_OnRead != nullptr)
        s_OnRead(*this);
}

IMPLEMENT_OBJECT_SERIALIZE(LoadTestAsset)

namespace
{
    template<class T>
    void Append(dynamic_array<std::uint8_t>& bytes, T value)
    {
        std::uint8_t raw[sizeof(T)];
        std::memcpy(raw, &value, sizeof(T));
        bytes.insert(bytes.end(), raw, raw + sizeof(T));
    }

    void AppendReference(dynamic_array<std::uint8_t>& bytes, const LocalSerializedObjectIdentifier& reference)
    {
        Append<std::int32_t>(bytes, reference.localSerializedFileIndex);
        Append<std::int64_t>(bytes, reference.localIdentifierInFile);
    }

    PersistentManager& CreateManager()
    {
        InitializeAsyncReadManager();
        InitPathNamePersistentManager();
        return GetPersistentManager();
    }
}

dynamic_array<std::uint8_t> LoadTestAssetBytes(int value, LocalSerializedObjectIdentifier reference,
                                                LocalSerializedObjectIdentifier immediate)
{
    dynamic_array<std::uint8_t> bytes(kMemTempAlloc);
    Append<std::int32_t>(bytes, value);
    AppendReference(bytes, reference);
    AppendReference(bytes, immediate);
    return bytes;
}

PersistentManagerFixture::PersistentManagerFixture()
    : manager(CreateManager()), m_LowestInstanceIDBefore(GetLowestInstanceIDCounter())
{
    for (const auto& entry : *Object::ms_IDToPointer)
        m_ObjectsBefore.push_back(entry.first);
    std::sort(m_ObjectsBefore.begin(), m_ObjectsBefore.end());
    LoadTestAsset::s_OnRead = nullptr;
}

PersistentManagerFixture::~PersistentManagerFixture()
{
    LoadTestAsset::s_OnRead = nullptr;
    manager.IntegrateAllThreadedObjects();
    dynamic_array<Object*> loaded(kMemTempAlloc);
    for (const auto& entry : *Object::ms_IDToPointer)
    {
        if (!std::binary_search(m_ObjectsBefore.begin(), m_ObjectsBefore.end(), entry.first))
            loaded.push_back(entry.second);
    }
    for (Object* object : loaded)
        DestroySingleObject(object);
    CleanupPersistentManager();
    // Objects made meanwhile are gone, so runtime IDs may be handed out again.
    SetLowestInstanceIDCounterForTesting(m_LowestInstanceIDBefore);
}

void PersistentManagerFixture::WriteFile(const std::string& name, const SerializedFileBuilder& builder)
{
    const std::string path = folder / name;
    CHECK(builder.WriteToFile(path));
    manager.SetPathRemap(name, path);
}

void PersistentManagerFixture::AddAsset(SerializedFileBuilder& builder, std::int64_t pathID, int value,
                                        LocalSerializedObjectIdentifier reference, LocalSerializedObjectIdentifier immediate)
{
    const dynamic_array<std::uint8_t> bytes = LoadTestAssetBytes(value, reference, immediate);
    builder.AddObject(pathID, LoadTestAsset::kClassID, bytes.data(), bytes.size());
}

SerializedFileBuilder PersistentManagerFixture::AssetFile(std::initializer_list<std::int64_t> pathIDs)
{
    SerializedFileBuilder builder;
    for (std::int64_t pathID : pathIDs)
    {
        const dynamic_array<std::uint8_t> bytes = LoadTestAssetBytes(int(pathID));
        builder.AddObject(pathID, LoadTestAsset::kClassID, bytes.data(), bytes.size());
    }
    return builder;
}
