/*
 * Checks the script assembly manager by running real loads and comparing the result code, the
 * console text and the state left behind. A test that loads first builds a DataFolder with a
 * chosen game assembly (valid, corrupt or absent), then a ManagerScope that owns the manager, and
 * calls Reload, which hands back the console text. Tests that only need a loaded manager take
 * ReloadedFixture, which has done these steps already. The rest skip the load and check the stored
 * byte form, the upgrade of version 1 data and the registration in the manager context. Managers
 * and assemblies share one process, so counts and context slots are compared with values taken
 * beforehand.
 */
#include "Runtime/Mono/MonoManager.h"

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptManagerTestData.h"
#include "Runtime/Serialize/ObjectTransferUtility.h"
#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingTestRuntime.h"
#include "Runtime/Serialize/SerializeTraitsContainers.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include "Runtime/Testing/TestDataPaths.h"

#include <UnitTest++/UnitTest++.h>
#include <mono/metadata/appdomain.h>
#include <mono/metadata/class.h>
#include <mono/metadata/object.h>
#include <mono/metadata/reflection.h>

#include <algorithm>
#include <set>

using namespace scriptmanagertest;

namespace
{
    bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

    // A manager stored before the custom assemblies joined the name list.
    struct StoredVersion1Manager
    {
        // Gives the real manager's type name, so the stored data presents itself as a MonoManager
        // and not as this struct.
        static const char* GetTypeString() { return "MonoManager"; }
        std::set<PPtr<MonoScript> > m_Scripts;
        std::vector<NorvoStr> m_AssemblyNames;
        std::set<NorvoStr> m_CustomDlls;

        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            // Marks the data as version 1, the form whose name list is rewritten when a current
            // manager reads it.
            transfer.SetVersion(1);
            TRANSFER(m_Scripts);
            TRANSFER(m_AssemblyNames);
            TRANSFER(m_CustomDlls);
        }
    };

    struct ReloadedFixture
    {
        // Members are initialised in the order they are declared, not in the order of this list,
        // so folder must stay declared above scope: the files then exist before the manager and
        // outlive it. The reload waits for the body because console, which it fills, is declared
        // after scope.
        ReloadedFixture() : folder(kValidGameAssembly), scope(StandardAssemblyNames()) { result = scope.Reload(&console); }
        DataFolder folder;
        ManagerScope scope;
        std::string console;
        // Kept instead of checked here; the second-reload test is the one that compares it with 0.
        int result;
    };
}

SUITE(MonoManagerTests)
{
    TEST(Reload_LoadsTheEngineThenThePresentGameAssembly)
    {
        DataFolder folder(kValidGameAssembly);
        ManagerScope scope(StandardAssemblyNames());
        // Taken before the reload because earlier tests in the same process may already have
        // raised the count; only the difference of one matters.
        const int initsBefore = ClassLibraryInitCount();
        std::string console;
        CHECK_EQUAL(int(MonoManager::kReloadSucceeded), scope.Reload(&console));

        CHECK_EQUAL(initsBefore + 1, ClassLibraryInitCount());
        // Position 0 means the line opens the captured text; a mere search would also accept it
        // further down.
        CHECK_EQUAL(0u, console.find("Begin MonoManager ReloadAssembly\n"));
        // A successful load is logged with the path ManagedPath gives, whereas the failure
        // messages in the tests below carry the short "Managed/..." form.
        CHECK(Contains(console, "Loading " + folder.ManagedPath("NorvoEngine.dll") + " into Norvo Child Domain\n"));
        CHECK(Contains(console, "Loading " + folder.ManagedPath("Assembly-CSharp.dll") + " into Norvo Child Domain\n"));
        // The engine loads before the game; the reload's end comes last.
        CHECK(console.find("NorvoEngine.dll into") < console.find("Assembly-CSharp.dll into"));
        const size_t completed = console.find("- Completed reload, in ");
        // Has to stop the test on failure: substr with npos as its start throws std::out_of_range.
        REQUIRE CHECK(completed != std::string::npos);
        CHECK(Contains(console.substr(completed), " seconds\n"));

        MonoManager& manager = scope.Manager();
        // Indices are positions in the stored name list, not a count of what loaded: slot 1 stays
        // empty and the game assembly keeps index 2.
        CHECK_EQUAL("NorvoEngine.dll", manager.GetAssemblyName(0));
        CHECK_EQUAL("", manager.GetAssemblyName(1));
        CHECK(manager.GetAssembly(1) == nullptr);
        CHECK_EQUAL("Assembly-CSharp.dll", manager.GetAssemblyName(2));
        CHECK(manager.GetAssembly(2) != nullptr);
        CHECK(manager.GetAssembly(3) == nullptr);
        // Goes from slot to image and back, so both directions must agree on 2.
        CHECK_EQUAL(2, manager.GetAssemblyIndexFromImage(manager.GetAssemblyImage(2)));
        CHECK_EQUAL("Assembly-CSharp.dll", manager.GetAssemblyIdentifierFromImage(manager.GetAssemblyImage(2)));
        // Name look-up is case-sensitive: the lower-case spelling of a loaded assembly gives -1.
        CHECK_EQUAL(-1, manager.GetAssemblyIndexFromAssemblyName("assembly-csharp.dll"));
        CHECK(GetEngineAssemblyImage() == manager.GetAssemblyImage(0));
    }

    TEST(Reload_ACorruptGameAssemblyFailsItsSlotOnly)
    {
        DataFolder folder(kCorruptGameAssembly);
        ManagerScope scope(StandardAssemblyNames());
        // Must exist before the reload, since the error it is searched for is logged during it.
        LogSink sink;
        std::string console;
        // The file exists, so it is attempted and fails, giving 1. The engine in slot 0 stays
        // loaded and the reload runs to its end.
        CHECK_EQUAL(int(MonoManager::kReloadGameAssemblyFailed), scope.Reload(&console));

        CHECK(Contains(console, "Failed loading assembly Managed/Assembly-CSharp.dll\n"));
        const LogEntry* error = LogSink::Find("Loading script assembly \"Managed/Assembly-CSharp.dll\" failed!");
        // The next checks read through the pointer, so the test cannot go on without an entry.
        REQUIRE CHECK(error != nullptr);
        CHECK_EQUAL(scope.Manager().GetInstanceID(), error->instanceID);
        CHECK_EQUAL(scope.Manager().GetInstanceID(), error->identifier);
        CHECK_EQUAL("", scope.Manager().GetAssemblyName(2));
        CHECK_EQUAL("NorvoEngine.dll", scope.Manager().GetAssemblyName(0));
        // The slot answers for its name: nothing, though the name is stored.
        CHECK(scope.Manager().GetMonoClassWithAssemblyName("PlainBehaviour", "", "Assembly-CSharp.dll") == nullptr);
        CHECK(Contains(console, "- Completed reload"));
    }

    TEST(Reload_AMissingGameAssemblyIsNotAttempted)
    {
        DataFolder folder(kNoGameAssembly);
        ManagerScope scope(StandardAssemblyNames());
        std::string console;
        // An absent file is skipped, not failed: the result is 0 and the console never names it,
        // while the corrupt file above gives 1 for the same slot.
        CHECK_EQUAL(int(MonoManager::kReloadSucceeded), scope.Reload(&console));
        CHECK(!Contains(console, "Assembly-CSharp"));
        CHECK(!Contains(console, "Failed"));
        CHECK_EQUAL("", scope.Manager().GetAssemblyName(2));
    }

    TEST(Reload_AMissingEngineAssemblyStopsBeforeTheGameAndLeavesTheMapsEmpty)
    {
        // The second argument leaves the engine assembly out of the folder; the game assembly is
        // there and valid, so its absence from the console shows that the load stopped early.
        DataFolder folder(kValidGameAssembly, false);
        ManagerScope scope(StandardAssemblyNames());
        std::string console;
        CHECK_EQUAL(int(MonoManager::kReloadEngineAssemblyFailed), scope.Reload(&console));
        CHECK(Contains(console, "Loading script assembly \"Managed/NorvoEngine.dll\" failed!"));
        CHECK(!Contains(console, "Assembly-CSharp"));
        CHECK(!Contains(console, "Completed reload"));
        // With a table of size 0 even class ID 0 is out of range, so the look-up must check the
        // bound before it reads. Callers have to expect null from the maps, the common classes and
        // the global record pointer after this failure.
        CHECK_EQUAL(0u, scope.Manager().GetClassIDToScriptingClassSize());
        CHECK(scope.Manager().ClassIDToScriptingClass(0) == nullptr);
        CHECK(scope.Manager().GetCommonClasses().int32Class == nullptr);
        CHECK(gClassIDToVTable == nullptr);
    }

    TEST_FIXTURE(ReloadedFixture, Reload_ASecondReloadIsReportedAndStillRuns)
    {
        CHECK_EQUAL(0, result);
        std::string again;
        // The message is only a complaint: the second call does the whole load again and still
        // returns 0.
        CHECK_EQUAL(0, scope.Reload(&again));
        CHECK(Contains(again, "Reload Assembly may not be called multiple times in the player"));
        CHECK(Contains(again, "- Completed reload"));
    }

    TEST_FIXTURE(ReloadedFixture, AvailableMask_SetsTheEngineAndTheGameFilesThatExist)
    {
        // Only the names change and nothing is reloaded, so the mask has to come from the list and
        // the files on disk, not from the loaded images. Slot 4 is no assembly by its extension,
        // yet its bit is set.
        scope.Manager().SetAssemblyNames({"NorvoEngine.dll", "", "Assembly-CSharp.dll", "Missing.dll", "NorvoEngine.dll.mdb"});
        const dynamic_bitset mask = scope.Manager().GetAvailableDllAssemblyMask();
        REQUIRE CHECK_EQUAL(5u, mask.size());
        CHECK(mask.test(0));
        CHECK(!mask.test(1));
        CHECK(mask.test(2));
        CHECK(!mask.test(3));
        CHECK(mask.test(4));
        const dynamic_bitset system = scope.Manager().GetSystemAssemblyMask(true);
        // This mask has 2 bits while the list has 5 names: it covers just the fixed leading slots,
        // so code that combines it with a full mask must allow for the different sizes.
        CHECK_EQUAL(2u, system.size());
        CHECK(system.test(0) && !system.test(1));
    }

    TEST_FIXTURE(ReloadedFixture, ClassLookups_BySlotLoadedAssemblyAndNamespace)
    {
        MonoManager& manager = scope.Manager();
        CHECK(manager.GetMonoClassWithAssemblyName("String", "System", "mscorlib.dll") == mono_get_string_class());
        CHECK(manager.GetMonoClassWithAssemblyName("PlainBehaviour", "", "Assembly-CSharp.dll") == GameClass("", "PlainBehaviour"));
        // Not a slot, but loaded by the runtime under its bare name.
        CHECK(manager.GetMonoClassWithAssemblyName("Probe", "NorvoEngine", "NorvoScriptingProbe.dll") ==
              scriptingtest::ProbeClass("NorvoEngine", "Probe"));
        // An assembly that is neither a slot nor known to the runtime gives null.
        CHECK(manager.GetMonoClassWithAssemblyName("Probe", "NorvoEngine", "NoSuchAssembly.dll") == nullptr);
        // The backend's look-up asks the manager.
        CHECK(scripting_class_from_fullname("Assembly-CSharp.dll", "", "PlainBehaviour") == GameClass("", "PlainBehaviour"));

        CHECK(manager.GetMonoClass("Int32", "System") == mono_get_int32_class());
        CHECK(manager.GetMonoClass("PlainBehaviour", "") == GameClass("", "PlainBehaviour"));
        CHECK(manager.GetMonoClassCaseInsensitive("plainbehaviour", "") == GameClass("", "PlainBehaviour"));
        // The exact look-up above reaches Int32 in the core library, but the case-insensitive one
        // does not.
        CHECK(manager.GetMonoClassCaseInsensitive("int32", "System") == nullptr);
        // Without a namespace, from each loaded image in slot order.
        const std::vector<MonoClass*> anyCase = manager.GetMonoClassesCaseInsensitive("PLAINBEHAVIOUR");
        CHECK((anyCase == std::vector<MonoClass*>{GameClass("", "PlainBehaviour")}));
        CHECK(manager.GetMonoClassesCaseInsensitive("String").empty());
        CHECK(manager.GetMonoClassesCaseInsensitive("NoSuchClassAnywhere").empty());
        CHECK(manager.GetBuiltinMonoClass("MonoBehaviour") == GetCoreScriptingClasses().monoBehaviour);
        // With the optional flag a missing class is a silent null. Without it the result is still
        // null but an error is logged, which the test must announce before the call.
        CHECK(manager.GetBuiltinMonoClass("NoSuchEngineClass", true) == nullptr);
        ExpectLogMessageTriggeredByTest(LogType_Error,
                                        "Mono Class NoSuchEngineClass couldn't be found! This might lead to random crashes later on!");
        CHECK(manager.GetBuiltinMonoClass("NoSuchEngineClass") == nullptr);

        CHECK(manager.FindStaticMonoMethod("StackTraceUtility", "ExtractStackTrace") != nullptr);
        // Here the namespace comes before the class name, while the overload that takes an image
        // wants the class name first. All are plain C strings, so the compiler accepts a swap and
        // the look-up just finds nothing.
        CHECK(manager.FindStaticMonoMethod("NorvoEngine", "StackTraceUtility", "NoSuchMethod") == nullptr);
        CHECK(manager.FindStaticMonoMethod(manager.GetAssemblyImage(0), "StackTraceUtility", "NorvoEngine", "ExtractStackTrace") != nullptr);
    }

    TEST_FIXTURE(ReloadedFixture, ChangingAssemblies_AreTheGameSlotsWhateverTheSeparators)
    {
        std::string gamePath = folder.ManagedPath("Assembly-CSharp.dll");
        // Turns the path into its backslash form; the comparison must treat both separators alike.
        std::replace(gamePath.begin(), gamePath.end(), '/', '\\');
        CHECK(scope.Manager().IsThisFileAnAssemblyThatCouldChange(gamePath));
        CHECK(scope.Manager().IsThisFileAnAssemblyThatCouldChange("Managed/Assembly-CSharp.dll"));
        // Being in the managed folder is not enough: the engine's own assembly does not count as
        // changing, and neither does a file that the name list lacks.
        CHECK(!scope.Manager().IsThisFileAnAssemblyThatCouldChange(folder.ManagedPath("NorvoEngine.dll")));
        CHECK(!scope.Manager().IsThisFileAnAssemblyThatCouldChange(folder.ManagedPath("Other.dll")));
    }

    TEST_FIXTURE(ReloadedFixture, ClassMaps_MapEngineClassesOutOfHierarchyTypesAndNearestBases)
    {
        MonoManager& manager = scope.Manager();
        MonoImage* engine = manager.GetAssemblyImage(0);
        MonoClass* managedObject = mono_class_from_name(engine, "NorvoEngine", "Object");
        MonoClass* managedTexture = mono_class_from_name(engine, "NorvoEngine", "Texture");
        MonoClass* managedBehaviour = GetCoreScriptingClasses().monoBehaviour;

        // These types are no engine objects but still have class IDs, kept as pairs searched by
        // class. The pairs work one way only: asking for the class of the Int32 ID further down
        // gives null.
        CHECK_EQUAL(kScriptingClassIDInt32, manager.ClassIDForScriptingClass(mono_get_int32_class()));
        CHECK_EQUAL(kScriptingClassIDBoolean, manager.ClassIDForScriptingClass(mono_get_boolean_class()));
        CHECK_EQUAL(kScriptingClassIDSingle, manager.ClassIDForScriptingClass(mono_get_single_class()));
        CHECK_EQUAL(kScriptingClassIDCollision2D, manager.ClassIDForScriptingClass(mono_class_from_name(engine, "NorvoEngine", "Collision2D")));
        CHECK_EQUAL(kScriptingClassIDCollision, manager.ClassIDForScriptingClass(mono_class_from_name(engine, "NorvoEngine", "Collision")));
        // A loaded class without a pair of its own gives -1; its base class is not used instead,
        // although PlainBehaviour's name and the wrapper rules might suggest it.
        CHECK_EQUAL(-1, manager.ClassIDForScriptingClass(GameClass("", "PlainBehaviour")));
        CHECK_EQUAL(-1, manager.ClassIDForScriptingClass(mono_get_string_class()));
        CHECK_EQUAL(114, manager.ClassIDForScriptingClass(managedBehaviour));
        CHECK_EQUAL(0, manager.ClassIDForScriptingClass(managedObject));

        const int tagManager = Object::StringToClassID("TagManager");
        const int halo = Object::StringToClassID("Halo");
        // Native-only classes take their nearest managed base and get no pair.
        CHECK(manager.ClassIDToScriptingClass(tagManager) == managedObject);
        // The two directions are not inverses. TagManager's ID leads to the managed Object, but
        // Object leads back to 0, so a class ID sent through both maps can come out as that of its
        // base.
        CHECK(manager.ClassIDToScriptingClass(halo) == mono_class_from_name(engine, "NorvoEngine", "Behaviour"));
        CHECK_EQUAL(27, manager.ClassIDForScriptingClass(managedTexture));
        CHECK(manager.ClassIDToScriptingClass(114) == managedBehaviour);
        // The global table must show the same entries as the manager's own look-up, since code may
        // index it directly.
        CHECK(gClassIDToClass != nullptr && gClassIDToClass[114] == managedBehaviour);
        // Past the table, and below it, there is no class.
        CHECK(manager.ClassIDToScriptingClass(int(manager.GetClassIDToScriptingClassSize())) == nullptr);
        CHECK(manager.ClassIDToScriptingClass(kScriptingClassIDInt32) == nullptr);
        CHECK(manager.ClassIDToScriptingClass(-1) == nullptr);

        // The engine's information rides on the managed class.
        int classID = -1;
        // The -1 start value makes a call that leaves its outputs untouched fail the check for
        // 114.
        bool sealed = false;
        // The cast holds because a reflection type object begins with the common managed object
        // header.
        CHECK(scripting_get_norvoclassinformation_from_systemtypeinstance(
            reinterpret_cast<MonoObject*>(mono_type_get_object(mono_domain_get(), mono_class_get_type(managedBehaviour))), classID, sealed));
        CHECK_EQUAL(114, classID);
        CHECK_EQUAL(Object::IsClassIDSealed(114), sealed);
    }

    TEST_FIXTURE(ReloadedFixture, OutOfHierarchyClasses_AreFoundWhateverOrderTheyAreAddedIn)
    {
        const char* names[] = {"PlainBehaviour", "UpdateWithParameter", "CoroutineCallbacks", "NetworkCallbacks", "BadMessages",
                               "GoodMessages", "FloatAudioFilter", "DoubleAudioFilter"};
        // The eight classes get 200000 to 200007 in this order, while their addresses follow no
        // such order. Finding each one again shows that the look-up by class does not depend on
        // the order of adding.
        int classID = 200000;
        for (const char* name : names)
            scope.Manager().AddOutOfHierarchyClassIDToScriptingClass(classID++, GameClass("", name));
        // A null class must do no harm to the pairs around it.
        scope.Manager().AddOutOfHierarchyClassIDToScriptingClass(300000, nullptr);
        // Adds a second ID for a class that already has 200000. The loop below still expects
        // 200000, so the first pair holds and the later one does not replace it.
        scope.Manager().AddOutOfHierarchyClassIDToScriptingClass(300001, GameClass("", "PlainBehaviour"));
        classID = 200000;
        for (const char* name : names)
            CHECK_EQUAL(classID++, scope.Manager().ClassIDForScriptingClass(GameClass("", name)));
        // The pairs made by the reload must survive the later additions.
        CHECK_EQUAL(kScriptingClassIDInt32, scope.Manager().ClassIDForScriptingClass(mono_get_int32_class()));
    }

    TEST_FIXTURE(ReloadedFixture, Wrappers_AreMadeFromTheClassRecordWithoutAConstructor)
    {
        // Halo has no managed class of its own, so its record is that of the nearest managed base
        // and the wrapper is a Behaviour.
        MonoObject* wrapper = scope.Manager().InstantiateScriptingWrapperForClassID(Object::StringToClassID("Halo"));
        REQUIRE CHECK(wrapper != nullptr);
        CHECK(mono_object_get_class(wrapper) == mono_class_from_name(scope.Manager().GetAssemblyImage(0), "NorvoEngine", "Behaviour"));
        // Covers the bound itself, a value far beyond it and a negative one; each must give null
        // without reading the table.
        CHECK(scope.Manager().InstantiateScriptingWrapperForClassID(int(scope.Manager().GetClassIDToScriptingClassSize())) == nullptr);
        CHECK(scope.Manager().InstantiateScriptingWrapperForClassID(100000) == nullptr);
        CHECK(scope.Manager().InstantiateScriptingWrapperForClassID(-1) == nullptr);
        CHECK(scope.Manager().CreateInstance(nullptr) == nullptr);
    }

    TEST_FIXTURE(ReloadedFixture, CommonClasses_AreFilledAfterTheLoad)
    {
        const CommonScriptingClasses& common = scope.Manager().GetCommonClasses();
        CHECK(common.int32Class == mono_get_int32_class());
        // The runtime keeps one array class for an element type and rank, so comparing pointers is
        // enough.
        CHECK(common.singleArrayClass == mono_array_class_get(mono_get_single_class(), 1));
        CHECK(common.engineImage == scope.Manager().GetAssemblyImage(0));
        CHECK(!common.moveNextMethod.IsNull());
        CHECK(common.enumClass == mono_get_enum_class());
    }

    TEST(StoredForm_CountAndReferencesThenCountAndPaddedNames)
    {
        // Pins the helper to literal bytes, so that the second half may use it as the expected
        // value. The reference takes 12 bytes, with 5 in the first four. "AB" is stored as its
        // length 2, two characters and two zero bytes that bring it to a multiple of four.
        const std::vector<uint8_t> bytes = StoredMonoManager({5}, {"AB", ""});
        const std::vector<uint8_t> expected = {1, 0, 0, 0, 5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                               2, 0, 0, 0, 2, 0, 0, 0, 'A', 'B', 0, 0, 0, 0, 0, 0};
        CHECK(bytes == expected);

        scriptingtest::StartTestRuntime();
        ManagerScope scope({"X.dll", "Y.dll"});
        CHECK(scope.Manager().GetAssemblyNames() == (MonoManager::AssemblyNames{"X.dll", "Y.dll"}));
        dynamic_array<uint8_t> written(kMemTempAlloc);
        WriteObjectToVector(scope.Manager(), &written, kNoTransferInstructionFlags);
        // This manager has no scripts, so its output begins with a zero count, followed directly
        // by the names.
        CHECK(std::vector<uint8_t>(written.begin(), written.end()) == StoredMonoManager({}, {"X.dll", "Y.dll"}));
    }

    TEST(Version1_ReplacesTheFirstTwoNamesThenAppendsTheNewCustomAssemblies)
    {
        ManagerScope scope({});
        StoredVersion1Manager stored;
        stored.m_AssemblyNames = {"A.dll", "B.dll"};
        // B.dll is in both lists on purpose. The upgrade first overwrites slots 0 and 1, which
        // removes A.dll and B.dll, and then appends the custom names not yet in the list. B.dll is
        // therefore appended; checking for duplicates before overwriting would lose it.
        stored.m_CustomDlls = {"B.dll", "C.dll"};
        SafeReadInto(scope.Manager(), stored);
        CHECK(scope.Manager().GetAssemblyNames() == (MonoManager::AssemblyNames{"NorvoEngine.dll", "", "B.dll", "C.dll"}));
    }

    TEST(Construction_PutsTheManagerInSlot5UntilItIsDestroyed)
    {
        // The slot may already hold another manager, so the end state is compared with this value
        // and not with null.
        Object* previous = GetManagerPtrFromContext(ManagerContext::kMonoManager);
        {
            // The inner block destroys the manager before the last check, which is about what its
            // destructor puts back.
            ManagerScope scope({});
            CHECK(GetMonoManagerPtr() == &scope.Manager());
            CHECK(GetScriptingManagerPtr() == &scope.Manager());
            CHECK(GetManagerPtrFromContext(ManagerContext::kMonoManager) == &scope.Manager());
        }
        CHECK(GetManagerPtrFromContext(ManagerContext::kMonoManager) == previous);
    }

    // Managers come and go in one process; the runtime's native-library
    // lookups (an assembly open also looks for a precompiled image) must
    // still work once the last of them is gone.
    TEST(ManagersThatComeAndGo_LeaveTheRuntimeOpeningAssemblies)
    {
        // The second round builds a manager after the first has been destroyed, so set-up and
        // clean-up must both be repeatable.
        for (int round = 0; round < 2; ++round)
        {
            DataFolder folder(kNoGameAssembly);
            ManagerScope scope(StandardAssemblyNames());
            CHECK_EQUAL(int(MonoManager::kReloadSucceeded), scope.Reload());
        }
        // Runs after the loop, when both managers are gone. A path that does not exist must end in
        // null, and the open after it must still succeed.
        CHECK(mono_domain_assembly_open(mono_domain_get(), "/nonexistent/NorvoEngine.dll") == nullptr);
        // Taken from the test data, because the folders made in the loop no longer exist.
        const std::string engine = TestDataPaths::ManagedFolder() + "/NorvoEngine.dll";
        CHECK(mono_domain_assembly_open(mono_domain_get(), engine.c_str()) != nullptr);
    }
}
