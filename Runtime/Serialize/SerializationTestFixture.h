#pragma once
// Fixture of the transfer suites: a test object whose Transfer holds the
// checks, run through reference remapping or written and read back through
// the safe reader. The fixture is the remap functor, mapping IDs through its
// table.
#include "Runtime/Serialize/SerializationCaching/MemoryCacheReader.h"
#include "Runtime/Serialize/TransferFunctions/ProxyTransfer.h"
#include "Runtime/Serialize/TransferFunctions/ReferenceRemapFunctor.h"
#include "Runtime/Serialize/TransferFunctions/RemapPPtrTransfer.h"
#include "Runtime/Serialize/TransferFunctions/SafeBinaryRead.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Testing/TestFixtures/TestFixtureBase.h"
#include "Runtime/Utilities/dynamic_array.h"
#include <cstdint>
#include <map>

template<class T>
class SerializationTestFixture : public ReferenceRemapFunctor, public TestFixtureBase
{
public:
    SerializationTestFixture()
        : m_TypeTree(kMemTypeTree), m_Buffer(kMemDynamicArray), m_TransferFlags(kNoTransferInstructionFlags) {}

    ~SerializationTestFixture() override
    {
        m_RemapTable.clear();
        m_Buffer.clear_and_free();
    }

    // The table's ID, or the ID itself; the flags are not looked at.
    int GenerateInstanceID(int instanceID, TransferMetaFlags) override
    {
        std::map<int, int>::const_iterator found = m_RemapTable.find(instanceID);
        return found != m_RemapTable.end() ? found->second : instanceID;
    }

    void DoRemapPPtrTransfer()
    {
        RemapPPtrTransfer transfer(m_TransferFlags, true);
        transfer.SetGenerateIDFunctor(this);
        m_Object.Transfer(transfer);
    }

    // Generates the object's tree, writes it streamed, and reads it back by
    // name against that tree.
    void DoSafeBinaryTransfer()
    {
        ProxyTransfer proxy(m_TypeTree, m_TransferFlags, &m_Object, int(sizeof(T)));
        proxy.BeginTransfer("Base", T::GetTypeString(), reinterpret_cast<char*>(&m_Object), kNoTransferFlags);
        m_Object.Transfer(proxy);
        proxy.EndTransfer();

        WriteTypeToVector(m_Object, &m_Buffer, m_TransferFlags);

        MemoryCacheReader source(m_Buffer);
        SafeBinaryRead reader;
        CachedReader& cache = reader.Init(m_TypeTree.Root(), 0, m_Buffer.size(), kNoTransferInstructionFlags, kMemDefault);
        cache.InitRead(source, 0, m_Buffer.size());
        SafeBinaryRead::ConversionFunction* converter = nullptr;
        const int result = reader.BeginTransfer("Base", T::GetTypeString(), &converter, true);
        if (result > 0)
            m_Object.Transfer(reader);
        else if (result < 0 && converter != nullptr)
            converter(&m_Object, reader);
        if (result != SafeBinaryRead::kNotFound)
            reader.EndTransfer();
        cache.End();
    }

    T m_Object;
    TypeTree m_TypeTree;
    dynamic_array<std::uint8_t> m_Buffer;
    TransferInstructionFlags m_TransferFlags;
    std::map<int, int> m_RemapTable;
};
