#include "Runtime/Mono/SerializationBackend_DirectMemoryAccess/ScriptFieldTestFixture.h"
#include "Runtime/Testing/NativeTestReporter.h"

#include <UnitTest++/UnitTest++.h>

#include <mono/metadata/appdomain.h>

#include <string>

using namespace scriptfieldtest;

namespace
{
    // Maps one instance ID to another.
    struct SwapOne : ReferenceRemapFunctor
    {
        SwapOne(int from, int to) : from(from), to(to) {}
        int GenerateInstanceID(int instanceID, TransferMetaFlags flags) override
        {
            lastFlags = flags;
            return instanceID == from ? to : instanceID;
        }
        int from;
        int to;
        TransferMetaFlags lastFlags = kNoTransferFlags;
    };
}

SUITE(ScriptFieldReferenceTests)
{
    TEST_FIXTURE(BehaviourFixture, References_WriteInstanceIDsAndReadBackWrappers)
    {
        MonoScript& intScript = Script("IntField");
        MonoBehaviour& target = Behaviour(&intScript);
        MonoObject* holder = New("ReferenceFields");
        SetReference(holder, "script", target.GetInstance());
        const Bytes bytes = Write(holder);
        // texture null, script, null array, null list.
        CHECK(bytes == Words({0, 0, 0, std::uint32_t(target.GetInstanceID()), 0, 0, 0, 0}));

        MonoObject* copy = New("ReferenceFields");
        Read(copy, bytes);
        CHECK(GetReference(copy, "script") == target.GetInstance());
        CHECK(GetReference(copy, "texture") == nullptr);

        // A stored 0 replaces the reference with null.
        Read(copy, Words({0, 0, 0, 0, 0, 0, 0, 0}));
        CHECK(GetReference(copy, "script") == nullptr);

        // An object of another class is never put into a typed field.
        MonoScript& floatScript = Script("FloatField");
        MonoBehaviour& other = Behaviour(&floatScript);
        Read(copy, Words({0, 0, 0, std::uint32_t(other.GetInstanceID()), 0, 0, 0, 0}));
        CHECK(GetReference(copy, "script") == nullptr);
    }

    TEST_FIXTURE(BehaviourFixture, ReferenceTypeTree_NamesTheScriptDeclaredClass)
    {
        TypeTree tree(kMemTempAlloc);
        Tree(New("ReferenceFields"), tree);
        TypeTreeIterator texture = Child(tree.Root(), "texture");
        CHECK_EQUAL("PPtr<$Texture>", std::string(texture.Type().c_str()));
        TypeTreeIterator fileID = Child(texture, "m_FileID");
        TypeTreeIterator pathID = Child(texture, "m_PathID");
        CHECK_EQUAL("int", std::string(fileID.Type().c_str()));
        CHECK_EQUAL(4, fileID->m_ByteSize);
        CHECK_EQUAL(1u, fileID->m_MetaFlag & 1u);
        CHECK_EQUAL("SInt64", std::string(pathID.Type().c_str()));
        CHECK_EQUAL(8, pathID->m_ByteSize);
        TypeTreeIterator scripts = Child(tree.Root(), "scriptList");
        CHECK_EQUAL("vector", std::string(scripts.Type().c_str()));
        CHECK_EQUAL("PPtr<$IntField>", std::string(Child(Child(scripts, "Array"), "data").Type().c_str()));
    }

    TEST_FIXTURE(BehaviourFixture, ReferenceArrays_ReuseOnlyAnArrayOfTheStoredCount)
    {
        MonoScript& intScript = Script("IntField");
        MonoBehaviour& a = Behaviour(&intScript);
        MonoBehaviour& b = Behaviour(&intScript);
        MonoObject* holder = New("ReferenceFields");
        MonoArray* array = mono_array_new(mono_domain_get(), Class("IntField"), 2);
        SetReference(holder, "scripts", array);
        const std::uint32_t ids[2] = {std::uint32_t(a.GetInstanceID()), std::uint32_t(b.GetInstanceID())};
        Read(holder, Words({0, 0, 0, 0, 0, 0, 2, ids[0], 0, 0, ids[1], 0, 0, 0}));
        CHECK(reinterpret_cast<MonoArray*>(GetReference(holder, "scripts")) == array);
        CHECK(mono_array_get(array, MonoObject*, 0) == a.GetInstance());
        CHECK(mono_array_get(array, MonoObject*, 1) == b.GetInstance());

        Read(holder, Words({0, 0, 0, 0, 0, 0, 1, ids[1], 0, 0, 0}));
        MonoArray* replaced = reinterpret_cast<MonoArray*>(GetReference(holder, "scripts"));
        CHECK(replaced != array);
        CHECK(mono_array_length(replaced) == 1 && mono_array_get(replaced, MonoObject*, 0) == b.GetInstance());
    }

    TEST_FIXTURE(BehaviourFixture, NullElements_WriteZerosForTheListsCountOnly)
    {
        MonoObject* holder = New("ReferenceFields");
        Call(holder, "MakeListOfTwoInEight");
        const Bytes bytes = Write(holder);
        CHECK(bytes == Words({0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0}));
    }

    TEST_FIXTURE(BehaviourFixture, SafeRead_KeepsAnAbsentReferenceAndClearsAStoredNull)
    {
        MonoScript& intScript = Script("IntField");
        MonoBehaviour& target = Behaviour(&intScript);
        MonoObject* holder = New("ReferenceFields");
        SetReference(holder, "script", target.GetInstance());
        SafeRead(holder, New("NoFields"));
        CHECK(GetReference(holder, "script") == target.GetInstance());

        MonoObject* stored = New("ReferenceFields");
        SafeRead(holder, stored);
        CHECK(GetReference(holder, "script") == nullptr);

        SetReference(stored, "script", target.GetInstance());
        SafeRead(holder, stored);
        CHECK(GetReference(holder, "script") == target.GetInstance());
    }

    TEST_FIXTURE(BehaviourFixture, Remap_StoresTheResolvedWrapperWithOrWithoutWriteBack)
    {
        MonoScript& intScript = Script("IntField");
        MonoBehaviour& a = Behaviour(&intScript);
        MonoBehaviour& b = Behaviour(&intScript);
        MonoObject* holder = New("ReferenceFields");
        SetReference(holder, "script", a.GetInstance());
        SwapOne swap(a.GetInstanceID(), b.GetInstanceID());

        Remap(holder, false, &swap);
        CHECK(GetReference(holder, "script") == a.GetInstance());
        CHECK_EQUAL(0x800u, swap.lastFlags & 0x800u);

        Remap(holder, true, &swap);
        CHECK(GetReference(holder, "script") == b.GetInstance());
        // With write-back a null collection becomes an empty one.
        MonoArray* scripts = reinterpret_cast<MonoArray*>(GetReference(holder, "scripts"));
        CHECK(scripts != nullptr && mono_array_length(scripts) == 0);
    }

    TEST_FIXTURE(BehaviourFixture, DamagedReferenceCount_IsRefusedAndLeavesTheList)
    {
        MonoObject* holder = New("ReferenceFields");
        Call(holder, "MakeListOfTwoInEight");
        MonoObject* list = GetReference(holder, "scriptList");
        MonoObject* items = GetReference(list, "_items");
        ExpectLogMessageTriggeredByTest(LogType_Error, "corrupted");
        Read(holder, Words({0, 0, 0, 0, 0, 0, 0, 0x7FFFFFFF, 1, 2}));
        CHECK(GetReference(holder, "scriptList") == list);
        CHECK(GetReference(list, "_items") == items);
        CHECK_EQUAL(2, Get<int>(list, "_size"));
    }
}
