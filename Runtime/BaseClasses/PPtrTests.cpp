#include <UnitTest++/UnitTest++.h>
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/BaseClasses/RecordingPersistentObjectSeam.h"
#include "Runtime/Serialize/TransferFunctions/TransferFunctionBase.h"
#include "Runtime/Testing/TestFixtures/TestFixtureBase.h"
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace
{
    // Stands in for the byte-stream kinds: a writer records the fields it is
    // given by name, a reader is fed from named values and reports the
    // fields that are missing.
    class NamedFieldTransfer : public TransferFunctionBase
    {
    public:
        NamedFieldTransfer(TransferInstructionFlags flags, bool reading) : TransferFunctionBase(flags), m_Reading(reading) {}

        bool IsReading() const { return m_Reading; }
        bool IsWriting() const { return !m_Reading; }
        bool DidReadLastProperty() const { return m_DidReadLastProperty; }

        template<class T>
        void Transfer(T& value, const char* name, TransferMetaFlags = kNoTransferFlags)
        {
            if (!m_Reading)
            {
                values[name] = int64_t(value);
                return;
            }
            std::map<std::string, int64_t>::const_iterator found = values.find(name);
            m_DidReadLastProperty = found != values.end();
            if (m_DidReadLastProperty)
                value = T(found->second);
        }

        std::map<std::string, int64_t> values;

    private:
        bool m_Reading;
        bool m_DidReadLastProperty = true;
    };

    typedef std::map<std::string, int64_t> Fields;
}

SUITE(PPtrTests)
{
    TEST(Constructor_FromMatchingType_PreservesInstanceID)
    {
        PPtr<EditorExtension> source(1);
        PPtr<EditorExtension> copy(source);
        CHECK_EQUAL(1, copy.GetInstanceID());
    }

    TEST(Constructor_FromDerivedType_PreservesInstanceID)
    {
        PPtr<NamedObject> derived(1);
        PPtr<EditorExtension> base(derived);
        CHECK_EQUAL(1, base.GetInstanceID());
    }

    TEST(Assignment_FromMatchingType_PreservesInstanceID)
    {
        PPtr<EditorExtension> source(1);
        PPtr<EditorExtension> target;
        target = source;
        CHECK_EQUAL(1, target.GetInstanceID());
    }

    TEST(Assignment_FromDerivedType_PreservesInstanceID)
    {
        PPtr<NamedObject> derived(1);
        PPtr<Object> base;
        base = derived;
        CHECK_EQUAL(1, base.GetInstanceID());
    }

    TEST(Equality_MatchingTypesMatchingInstanceID_Matches)
    {
        CHECK(PPtr<EditorExtension>(1) == PPtr<EditorExtension>(1));
        CHECK(PPtr<EditorExtension>(1) != PPtr<EditorExtension>(2));
    }

    TEST(Equality_DerivedTypesSameInstanceID_Matches)
    {
        CHECK(PPtr<EditorExtension>(1) == PPtr<NamedObject>(1));
        CHECK(!(PPtr<Object>(1) != PPtr<NamedObject>(1)));
    }

    TEST(TypeString_NamesTheRegisteredClass)
    {
        CHECK_EQUAL("PPtr<EditorExtension>", PPtr<EditorExtension>::GetTypeString());
        CHECK_EQUAL("PPtr<Object>", PPtr<Object>::GetTypeString());
        CHECK_EQUAL("PPtr<NamedObject>", ImmediatePtr<NamedObject>::GetTypeString());
    }

    TEST_FIXTURE(TestFixtureBase, Dereference_LiveObjectDirectly_UnloadedPositiveIDThroughThePersistentManager)
    {
        RecordingPersistentObjectSeam persistence;
        EditorExtension* live = NewTestObject<EditorExtension>(true);
        PPtr<EditorExtension> toLive(live);
        CHECK_EQUAL(live->GetInstanceID(), toLive.GetInstanceID());
        CHECK(static_cast<EditorExtension*>(toLive) == live);
        CHECK(toLive.operator->() == live);

        Object* unloaded = Object::Produce(EditorExtension::kClassID, 8080, kMemBaseObject, kObjectCreationLoadingThread);
        persistence.Provide(8080, unloaded);
        PPtr<EditorExtension> toUnloaded(8080);
        CHECK(persistence.readRequests.empty());
        CHECK(static_cast<EditorExtension*>(toUnloaded) == unloaded);
        CHECK(persistence.readRequests == std::vector<int>{8080});

        // Null, a runtime ID no longer alive, and data naming an object of
        // an unrelated class all dereference to null.
        CHECK(static_cast<EditorExtension*>(PPtr<EditorExtension>()) == nullptr);
        CHECK(PPtr<EditorExtension>(-999998).operator->() == nullptr);
        CHECK(static_cast<NamedObject*>(PPtr<NamedObject>(live->GetInstanceID())) == nullptr);
        CHECK(static_cast<Object*>(PPtr<Object>(live)) == live);
        CHECK_EQUAL(1u, persistence.readRequests.size());
        UnloadObject(unloaded);
    }

    TEST_FIXTURE(TestFixtureBase, ImmediatePtr_HoldsItsTarget)
    {
        EditorExtension* target = NewTestObject<EditorExtension>(true);
        ImmediatePtr<EditorExtension> reference(target);
        CHECK(reference == target);
        CHECK_EQUAL(target->GetInstanceID(), reference.GetInstanceID());
        ImmediatePtr<Object> base(reference);
        CHECK(base.operator->() == target);
        CHECK_EQUAL(0, ImmediatePtr<Object>().GetInstanceID());
    }

    TEST(Write_InFileOrMemoryForm)
    {
        RecordingPersistentObjectSeam persistence;
        struct Case
        {
            TransferInstructionFlags flags;
            int instanceID;
            int64_t fileID;
            int64_t pathID;
        };
        // The recording manager places every object at (1, its ID), null at (0, 0).
        const Case cases[] = {
            {kInstrFileReferences, 77, 1, 77},
            {kInstrFileReferences, 0, 0, 0},
            {kNoTransferInstructionFlags, -1234, -1234, 0},
            {kNoTransferInstructionFlags, 0, 0, 0},
        };
        for (const Case& test : cases)
        {
            NamedFieldTransfer writer(test.flags, false);
            PPtr<EditorExtension> reference(test.instanceID);
            reference.Transfer(writer);
            CHECK(writer.values == (Fields{{"m_FileID", test.fileID}, {"m_PathID", test.pathID}}));
        }
    }

    TEST(Read_InFileOrMemoryForm_StoresOnlyTheID)
    {
        RecordingPersistentObjectSeam persistence;
        struct Case
        {
            TransferInstructionFlags flags;
            Fields stored;
            int expected;
        };
        const Case cases[] = {
            {kInstrFileReferences, {{"m_FileID", 1}, {"m_PathID", 88}}, 88},
            {kInstrFileReferences, {{"m_FileID", 0}, {"m_PathID", 0}}, 0},
            // Missing parts of a file reference stay 0.
            {kInstrFileReferences, {{"m_FileID", 1}}, 0},
            {kNoTransferInstructionFlags, {{"m_FileID", -56}, {"m_PathID", 999}}, -56},
            // Without m_FileID the reference keeps what it held.
            {kNoTransferInstructionFlags, {{"m_PathID", 3}}, 5},
        };
        for (const Case& test : cases)
        {
            NamedFieldTransfer reader(test.flags, true);
            reader.values = test.stored;
            PPtr<EditorExtension> reference(5);
            reference.Transfer(reader);
            CHECK_EQUAL(test.expected, reference.GetInstanceID());
        }
        CHECK(persistence.readRequests.empty());
    }

    TEST_FIXTURE(TestFixtureBase, ImmediatePtr_Read_ResolvesAtOnce_PreallocatingOnTheLoadingThread)
    {
        RecordingPersistentObjectSeam persistence;
        EditorExtension* live = NewTestObject<EditorExtension>(true);
        Object* preallocated = Object::Produce(EditorExtension::kClassID, 90, kMemBaseObject, kObjectCreationLoadingThread);
        persistence.Provide(90, preallocated);

        NamedFieldTransfer inMemory(kNoTransferInstructionFlags, true);
        inMemory.values = {{"m_FileID", live->GetInstanceID()}, {"m_PathID", 0}};
        ImmediatePtr<EditorExtension> toLive;
        toLive.Transfer(inMemory);
        CHECK(toLive.GetTarget() == live);
        CHECK(persistence.preallocateRequests.empty());

        NamedFieldTransfer threaded(kInstrFileReferences | kInstrLoadingThread, true);
        threaded.values = {{"m_FileID", 1}, {"m_PathID", 90}};
        ImmediatePtr<EditorExtension> toFileObject;
        toFileObject.Transfer(threaded);
        CHECK(toFileObject.GetTarget() == preallocated);
        CHECK(persistence.preallocateRequests == std::vector<int>{90});

        NamedFieldTransfer writer(kNoTransferInstructionFlags, false);
        toLive.Transfer(writer);
        CHECK(writer.values == (Fields{{"m_FileID", live->GetInstanceID()}, {"m_PathID", 0}}));
        UnloadObject(preallocated);
    }
}
