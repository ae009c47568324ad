#include <UnitTest++/UnitTest++.h>
#include "Runtime/BaseClasses/EditorExtension.h"
#include "Runtime/BaseClasses/ObjectSerialization.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Serialize/ObjectTransferUtility.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include "Runtime/Testing/TestFixtures/TestFixtureBase.h"
#include "Runtime/Utilities/NorvoStr.h"
#include <set>
#include <vector>

namespace
{
    class ReferenceHolder : public EditorExtension
    {
        DECLARE_OBJECT_CLASS(ReferenceHolder, EditorExtension, 310)
        DECLARE_OBJECT_SERIALIZE()
    public:
        ReferenceHolder(MemLabelId label, ObjectCreationMode mode) : EditorExtension(label, mode) {}

        void AwakeFromLoad(AwakeFromLoadMode mode) override { lastAwakeMode = int(mode); }
        bool GetNeedsPerObjectTypeTree() const override { return m_LayoutPerObject; }

        PPtr<Object> m_Owned;
        PPtr<Object> m_Referenced;
        int m_Value = 0;
        NorvoStr m_Text;
        // Stands for a script behaviour whose layout depends on its script.
        bool m_LayoutPerObject = false;
        bool m_HasExtraField = false;
        int m_Extra = 0;
        int lastAwakeMode = -1;
    };

    class OtherHolder : public EditorExtension
    {
        DECLARE_OBJECT_CLASS(OtherHolder, EditorExtension, 311)
        DECLARE_OBJECT_SERIALIZE()
    public:
        OtherHolder(MemLabelId label, ObjectCreationMode mode) : EditorExtension(label, mode) {}

        int m_Value = 0;
    };
}

template<class TransferFunction>
void ReferenceHolder::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TRANSFER_WITH_FLAGS(m_Owned, kMetaOwningReference);
    TRANSFER(m_Referenced);
    TRANSFER(m_Value);
    TRANSFER(m_Text);
    if (m_HasExtraField)
        TRANSFER(m_Extra);
}

IMPLEMENT_OBJECT_SERIALIZE(ReferenceHolder)

template<class TransferFunction>
void OtherHolder::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TRANSFER(m_Value);
}

IMPLEMENT_OBJECT_SERIALIZE(OtherHolder)

SUITE(ObjectTransferUtilityTests)
{
    TEST_FIXTURE(TestFixtureBase, CopySerialized_CopiesFieldsOntoAnObjectOfTheSameClass)
    {
        ReferenceHolder* source = NewTestObject<ReferenceHolder>(true);
        ReferenceHolder* destination = NewTestObject<ReferenceHolder>(true);
        source->m_Owned = PPtr<Object>(destination);
        source->m_Value = 42;
        source->m_Text = "copied";

        CopySerialized(*source, *destination);
        CHECK_EQUAL(destination->GetInstanceID(), destination->m_Owned.GetInstanceID());
        CHECK_EQUAL(42, destination->m_Value);
        CHECK_EQUAL("copied", destination->m_Text);
        CHECK_EQUAL(int(kAwakeCreatedByCode), destination->lastAwakeMode);
    }

    TEST_FIXTURE(TestFixtureBase, CopySerialized_BetweenDifferentClassesOrLayouts_ChangesNothing)
    {
        ReferenceHolder* source = NewTestObject<ReferenceHolder>(true);
        source->m_Value = 42;
        OtherHolder* other = NewTestObject<OtherHolder>(true);
        other->m_Value = 5;
        ExpectLogMessageTriggeredByTest(LogType_Error, "Source and Destination Types do not match");
        CopySerialized(*source, *other);
        CHECK_EQUAL(5, other->m_Value);

        // Objects whose layout is their own must have the same one.
        ReferenceHolder* perObjectSource = NewTestObject<ReferenceHolder>(true);
        ReferenceHolder* perObjectDestination = NewTestObject<ReferenceHolder>(true);
        perObjectSource->m_LayoutPerObject = perObjectDestination->m_LayoutPerObject = true;
        perObjectSource->m_HasExtraField = true;
        perObjectSource->m_Value = 42;
        perObjectDestination->lastAwakeMode = -1;
        ExpectLogMessageTriggeredByTest(LogType_Error, "Source and Destination Types do not match");
        CopySerialized(*perObjectSource, *perObjectDestination);
        CHECK_EQUAL(0, perObjectDestination->m_Value);
        CHECK_EQUAL(-1, perObjectDestination->lastAwakeMode);

        perObjectDestination->m_HasExtraField = true;
        perObjectSource->m_Extra = 3;
        CopySerialized(*perObjectSource, *perObjectDestination);
        CHECK_EQUAL(42, perObjectDestination->m_Value);
        CHECK_EQUAL(3, perObjectDestination->m_Extra);
    }

    TEST_FIXTURE(TestFixtureBase, WriteObjectToVector_ThenReadObjectFromVector_ReproducesTheFields)
    {
        ReferenceHolder* source = NewTestObject<ReferenceHolder>(true);
        source->m_Referenced = PPtr<Object>(1234);
        source->m_Value = -9;
        source->m_Text = "abc";
        dynamic_array<std::uint8_t> bytes(kMemTempAlloc);
        bytes.push_back(0xEE);
        WriteObjectToVector(*source, &bytes, kNoTransferInstructionFlags);
        // Two references, the int, the string with its padding.
        CHECK_EQUAL(size_t(12 + 12 + 4 + 8), bytes.size());

        ReferenceHolder* destination = NewTestObject<ReferenceHolder>(true);
        ReadObjectFromVector(destination, bytes, kNoTransferInstructionFlags);
        CHECK_EQUAL(1234, destination->m_Referenced.GetInstanceID());
        CHECK_EQUAL(-9, destination->m_Value);
        CHECK_EQUAL("abc", destination->m_Text);
    }

    TEST_FIXTURE(TestFixtureBase, GenerateTypeTree_ReplacesTheTreeByTheObjectsLayout)
    {
        ReferenceHolder* object = NewTestObject<ReferenceHolder>(true);
        TypeTree tree;
        GenerateTypeTree(*object, &tree, kNoTransferInstructionFlags);
        GenerateTypeTree(*object, &tree, kNoTransferInstructionFlags);
        CHECK(tree.Root().Type() == "ReferenceHolder");
        const TypeTreeIterator owned = tree.Root().Children();
        CHECK(owned.Name() == "m_Owned");
        CHECK(owned.Type() == "PPtr<Object>");
        CHECK(owned->m_MetaFlag & kMetaOwningReference);
        CHECK(owned.Next().Next().Name() == "m_Value");
        CHECK(owned.Next().Next().Next().Next().IsNull());
    }

    // a and b own each other and only refer to c and d; c owns d, which owns
    // an ID nothing can provide.
    TEST_FIXTURE(TestFixtureBase, CollectPPtrs_FollowsOwningReferencesOnly_EachObjectOnce)
    {
        ReferenceHolder* a = NewTestObject<ReferenceHolder>(true);
        ReferenceHolder* b = NewTestObject<ReferenceHolder>(true);
        ReferenceHolder* c = NewTestObject<ReferenceHolder>(true);
        ReferenceHolder* d = NewTestObject<ReferenceHolder>(true);
        a->m_Owned = PPtr<Object>(b);
        a->m_Referenced = PPtr<Object>(c);
        b->m_Owned = PPtr<Object>(a);
        b->m_Referenced = PPtr<Object>(d);
        c->m_Owned = PPtr<Object>(d);
        d->m_Owned = PPtr<Object>(123456);

        std::set<int> ids;
        CollectPPtrs(*a, &ids);
        CHECK(ids == std::set<int>({a->GetInstanceID(), b->GetInstanceID()}));

        std::vector<Object*> objects;
        CollectPPtrs(*c, objects);
        CHECK_EQUAL(2u, objects.size());
        if (objects.size() == 2)
        {
            const bool cFirst = c->GetInstanceID() < d->GetInstanceID();
            CHECK(objects[0] == (cFirst ? static_cast<Object*>(c) : d));
            CHECK(objects[1] == (cFirst ? static_cast<Object*>(d) : c));
        }
    }
}
