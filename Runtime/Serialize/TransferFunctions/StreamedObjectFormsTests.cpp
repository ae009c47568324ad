/*
 * Checks the bytes of a whole object whose only data is its name, in both byte orders. The first
 * test writes and reads through the vector helpers; the second sets up a swapping reader by hand,
 * because its input is a prepared big-endian array.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/ObjectSerialization.h"
#include "Runtime/Serialize/ObjectTransferUtility.h"
#include "Runtime/Serialize/SerializationCaching/MemoryCacheReader.h"
#include "Runtime/Testing/TestFixtures/TestFixtureBase.h"
#include <cstdint>
#include <vector>

namespace
{
    // A named asset with no fields of its own.
    class StreamedNamedAsset : public NamedObject
    {
        DECLARE_OBJECT_CLASS(StreamedNamedAsset, NamedObject, 320)
        DECLARE_OBJECT_SERIALIZE()
    public:
        StreamedNamedAsset(MemLabelId label, ObjectCreationMode mode) : NamedObject(label, mode) {}
    };

    typedef std::vector<std::uint8_t> Bytes;
}

template<class TransferFunction>
void StreamedNamedAsset::Transfer(TransferFunction& transfer)
{
    // Adds no fields after the base's, so the object's bytes are exactly those of NamedObject.
    Super::Transfer(transfer);
}

IMPLEMENT_OBJECT_SERIALIZE(StreamedNamedAsset)

SUITE(StreamedObjectFormsTests)
{
    TEST_FIXTURE(TestFixtureBase, NamedObject_IsItsNameAsAPaddedString)
    {
        StreamedNamedAsset* asset = NewTestObject<StreamedNamedAsset>(true);
        asset->SetName("Hello");
        dynamic_array<std::uint8_t> data(kMemTempAlloc);
        WriteObjectToVector(*asset, &data, kNoTransferInstructionFlags);
        // Count 5 in little-endian order, the five letters, then three zeros up to the next
        // multiple of four: 4 + 5 + 3 = 12 bytes.
        const Bytes expected = {0x05, 0, 0, 0, 0x48, 0x65, 0x6C, 0x6C, 0x6F, 0, 0, 0};
        CHECK(Bytes(data.begin(), data.end()) == expected);

        StreamedNamedAsset* copy = NewTestObject<StreamedNamedAsset>(true);
        ReadObjectFromVector(copy, data, kNoTransferInstructionFlags);
        CHECK_EQUAL("Hello", copy->GetName());
    }

    TEST_FIXTURE(TestFixtureBase, NamedObject_ReadsFromTheOtherByteOrder)
    {
        // Only the count is reversed; characters are single bytes and keep their order.
        const std::uint8_t swapped[] = {0, 0, 0, 0x05, 0x48, 0x65, 0x6C, 0x6C, 0x6F, 0, 0, 0};
        dynamic_array<std::uint8_t> data(kMemTempAlloc);
        data.assign(swapped, swapped + sizeof(swapped));
        MemoryCacheReader source(data);
        StreamedNamedAsset* asset = NewTestObject<StreamedNamedAsset>(true);
        StreamedBinaryRead<true> read;
        // The swap flag repeats what the template argument says, so code asking the flags gets the
        // same answer.
        read.Init(kInstrSwapBytes, asset->GetMemoryLabel()).InitRead(source, 0, data.size());
        static_cast<Object*>(asset)->VirtualRedirectTransfer(read);
        CHECK_EQUAL(12ul, read.GetCachedReader().End());
        CHECK_EQUAL("Hello", asset->GetName());
    }
}
