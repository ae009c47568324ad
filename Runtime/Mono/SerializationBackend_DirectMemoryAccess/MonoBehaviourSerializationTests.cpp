/*
 * Runs script components through writing, reading by layout, reading by name, type tree
 * generation, instance release and reference lookup. The fixture makes the scripts and behaviours,
 * and expected data is spelled as 32-bit words, so that each word can be matched with a field in
 * order. Most cases pair the IntField and FloatField scripts, whose differing classes show which
 * script was in force.
 */
#include "Runtime/Mono/SerializationBackend_DirectMemoryAccess/MonoBehaviourSerialization.h"
#include "Runtime/Mono/SerializationBackend_DirectMemoryAccess/ScriptFieldTestFixture.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"

#include "Runtime/Utilities/Word.h"

#include <UnitTest++/UnitTest++.h>

using namespace scriptfieldtest;

SUITE(MonoBehaviourSerializationTests)
{
    TEST_FIXTURE(BehaviourFixture, WithoutInstance_WritesTheEngineFieldsOnly)
    {
        // Without a script the three m_Script words are zero and the data stops after the name.
        // The name is its length 2, then 0x6261: 'a' (0x61) in the lowest byte, 'b' (0x62) above
        // it and two zero bytes of padding.
        MonoBehaviour& behaviour = Behaviour(nullptr, "ab");
        // m_GameObject (file ID, path ID), m_Enabled padded, m_Script, m_Name.
        CHECK(WriteObject(behaviour) == Words({0, 0, 0, 1, 0, 0, 0, 2, 0x6261}));

        MonoScript& script = Script("IntField");
        MonoBehaviour& bound = Behaviour(&script, "ab");
        Set<int>(bound.GetInstance(), "value", 5);
        // The same layout with the script's instance ID in the file ID word, and one more word at
        // the end: the 5 from the instance's field.
        CHECK(WriteObject(bound) == Words({0, 0, 0, 1, std::uint32_t(script.GetInstanceID()), 0, 0, 2, 0x6261, 5}));
    }

    TEST_FIXTURE(BehaviourFixture, StoredScript_ReplacesTheInstanceBeforeItsFieldsAreRead)
    {
        MonoScript& intScript = Script("IntField");
        MonoScript& floatScript = Script("FloatField");
        MonoBehaviour& stored = Behaviour(&intScript, "stored");
        Set<int>(stored.GetInstance(), "value", 5);
        const Bytes bytes = WriteObject(stored);

        // The target starts out bound to FloatField. Getting an IntField instance that holds 5 is
        // possible only if the stored script was bound before the field data was read.
        MonoBehaviour& target = Behaviour(&floatScript);
        MonoObject* oldInstance = target.GetInstance();
        ReadObject(target, bytes);
        CHECK_EQUAL(intScript.GetInstanceID(), target.GetScript().GetInstanceID());
        CHECK(target.GetInstance() != oldInstance);
        CHECK(target.GetClass() == Class("IntField"));
        CHECK_EQUAL(5, Get<int>(target.GetInstance(), "value"));
        CHECK_EQUAL("stored", std::string(target.GetName()));

        // Reading by name takes the other reader, where the root type name is also overridden with
        // the newly bound class.
        MonoBehaviour& safeTarget = Behaviour(&floatScript);
        SafeReadObject(safeTarget, stored);
        CHECK(safeTarget.GetClass() == Class("IntField"));
        CHECK_EQUAL(5, Get<int>(safeTarget.GetInstance(), "value"));
    }

    TEST_FIXTURE(BehaviourFixture, TypeTree_HasTheBehaviourRootAndTheScriptFields)
    {
        MonoScript& script = Script("IntField");
        MonoBehaviour& behaviour = Behaviour(&script);
        TypeTree tree(kMemTempAlloc);
        GenerateTypeTree(behaviour, &tree, kNoTransferInstructionFlags);
        CHECK_EQUAL("Base", std::string(tree.Root().Name().c_str()));
        CHECK_EQUAL("MonoBehaviour", std::string(tree.Root().Type().c_str()));
        CHECK_EQUAL("PPtr<MonoScript>", std::string(Child(tree.Root(), "m_Script").Type().c_str()));
        TypeTreeIterator name = Child(tree.Root(), "m_Name");
        CHECK_EQUAL("string", std::string(name.Type().c_str()));
        // A string is declared as an "Array" node whose "data" child describes one character.
        CHECK_EQUAL("char", std::string(Child(Child(name, "Array"), "data").Type().c_str()));
        TypeTreeIterator value = Child(tree.Root(), "value");
        CHECK_EQUAL("int", std::string(value.Type().c_str()));
        // The field's offset is recorded inside the script instance.
        CHECK((value.ByteOffset() & TypeTree::kScriptingByteOffsetBit) != 0);
    }

    TEST_FIXTURE(BehaviourFixture, DebugDescriptionAndInstanceRelease)
    {
        MonoScript& script = Script("IntField");
        MonoBehaviour& behaviour = Behaviour(&script);
        CHECK_EQUAL(Format("id:%d, script:IntField", behaviour.GetInstanceID()), GetMonoBehaviourDebugDescription(behaviour));
        SetMonoBehaviourInstanceNULLAndCreateBackup(behaviour);
        CHECK(behaviour.GetInstance() == nullptr);
        // Without an instance it does nothing.
        SetMonoBehaviourInstanceNULLAndCreateBackup(behaviour);
        CHECK(behaviour.GetInstance() == nullptr);
    }

    TEST_FIXTURE(BehaviourFixture, ReferenceToScriptObject_ChecksTheExpectedClass)
    {
        MonoScript& script = Script("IntField");
        MonoBehaviour& behaviour = Behaviour(&script);
        const int id = behaviour.GetInstanceID();
        // On the loading thread ID 0 stops at its own test; elsewhere it goes to the general
        // wrapper lookup. Both have to end in null.
        CHECK(TransferPPtrToMonoObjectUnChecked(0, kNoTransferInstructionFlags) == nullptr);
        CHECK(TransferPPtrToMonoObjectUnChecked(0, kInstrLoadingThread) == nullptr);
        CHECK(TransferPPtrToMonoObject(id, Class("IntField"), nullptr, kNoTransferInstructionFlags) == behaviour.GetInstance());
        // The behaviour is already alive, so the loading-thread path finds it by ID under the lock
        // and has to return the same instance as the ordinary path.
        CHECK(TransferPPtrToMonoObject(id, Class("IntField"), nullptr, kInstrLoadingThread) == behaviour.GetInstance());
        // A wrapper of another class in a typed field would be type confusion.
        CHECK(TransferPPtrToMonoObject(id, Class("FloatField"), nullptr, kNoTransferInstructionFlags) == nullptr);
    }
}
