#include "Runtime/Misc/RuntimeInitializeOnLoadManager.h"

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Mono/ScriptManagerTestData.h"
#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Serialize/AwakeFromLoadQueue.h"
#include "Runtime/Serialize/ObjectTransferUtility.h"
#include "Runtime/Serialize/SerializationCaching/MemoryCacheReader.h"
#include "Runtime/Serialize/TransferFunctions/SafeBinaryRead.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include "Runtime/Testing/TestFixtures/TestFixtureBase.h"

#include <UnitTest++/UnitTest++.h>

#include <string>

using namespace scriptmanagertest;

namespace
{
    typedef RuntimeInitializeOnLoadManager Manager;

    void Log(const char* call)
    {
        ScriptingInvocation add(GameClass("", "LifecycleLog"), "Add");
        add.arguments.AddString(call);
        add.Invoke();
    }

    std::string Calls()
    {
        ScriptingInvocation take(GameClass("", "LifecycleLog"), "Take");
        return scripting_cpp_string_for(reinterpret_cast<MonoString*>(take.Invoke()));
    }

    Manager::ClassInfo Class(int assembly, int nameSpace, const char* name)
    {
        Manager::ClassInfo info;
        info.m_AssemblyNameIndex = assembly;
        info.m_NamespaceIndex = nameSpace;
        info.m_ClassName = name;
        return info;
    }

    Manager::ClassMethodInfo Method(int klass, const char* name)
    {
        Manager::ClassMethodInfo info;
        info.m_ClassIndex = klass;
        info.m_MethodName = name;
        return info;
    }

    void Fill(dynamic_array<int32_t>& list, std::initializer_list<int32_t> indices)
    {
        for (int32_t index : indices)
            list.push_back(index);
    }

    // Methods 0 First, 1 Second, 2 Throws, 3 a missing method, 4 one of a
    // missing class.
    void FillGame(Manager& manager)
    {
        manager.m_AssemblyNames.push_back(NorvoStr("Assembly-CSharp.dll"));
        manager.m_NamespaceNames.push_back(NorvoStr("Startup"));
        manager.m_ClassInfos.push_back(Class(0, 0, "OnLoad"));
        manager.m_ClassInfos.push_back(Class(0, 0, "Missing"));
        manager.m_ClassMethodInfos.push_back(Method(0, "First"));
        manager.m_ClassMethodInfos.push_back(Method(0, "Second"));
        manager.m_ClassMethodInfos.push_back(Method(0, "Throws"));
        manager.m_ClassMethodInfos.push_back(Method(0, "Nope"));
        manager.m_ClassMethodInfos.push_back(Method(1, "First"));
        Fill(manager.m_BeforeNorvoMethodExecutionOrders, {0});
        Fill(manager.m_BeforeMethodExecutionOrders, {1, 1});
        Fill(manager.m_AfterNorvoMethodExecutionOrders, {2, 0});
        // Missing method, missing class, indices outside the array.
        Fill(manager.m_AfterMethodExecutionOrders, {3, 4, 99, -1, 1});
    }

    struct OnLoadFixture : TestFixtureBase
    {
        OnLoadFixture()
            : folder(kValidGameAssembly), scope(StandardAssemblyNames()),
              saved(GetManagerPtrFromContext(ManagerContext::kRuntimeInitializeOnLoadManager)), manager(*NewTestObject<Manager>(true)),
              queue(kMemTempAlloc)
        {
            scope.Reload();
            FillGame(manager);
            SetManagerPtrInContext(ManagerContext::kRuntimeInitializeOnLoadManager, &manager);
            Calls();
        }

        ~OnLoadFixture() override { SetManagerPtrInContext(ManagerContext::kRuntimeInitializeOnLoadManager, saved); }

        // What the scene loader does around the awake of a loaded scene.
        std::string LoadScene(int loadingMode)
        {
            GlobalCallbacks::Get().willCompleteAwakeSequence.Invoke(1, queue, loadingMode);
            Log("awake");
            GlobalCallbacks::Get().didCompleteAwakeSequence.Invoke(1, queue, loadingMode);
            return Calls();
        }

        DataFolder folder;
        ManagerScope scope;
        Object* saved;
        Manager& manager;
        AwakeFromLoadQueue queue;
    };
}

SUITE(RuntimeInitializeOnLoadManagerTests)
{
    TEST_FIXTURE(OnLoadFixture, FirstSceneLoad_RunsTheListsAroundTheAwake_SkippingWhatIsMissing)
    {
        ExpectLogMessageTriggeredByTest(LogType_Log, "InvalidOperationException: on-load failed");
        CHECK_EQUAL("First Second Second awake Throws First Second", LoadScene(2));
    }

    TEST_FIXTURE(OnLoadFixture, OnlyTheStartUpModesRunTheLists)
    {
        CHECK_EQUAL("awake", LoadScene(0));
        CHECK_EQUAL("awake", LoadScene(1));
        CHECK_EQUAL("awake", LoadScene(3));
        ExpectLogMessageTriggeredByTest(LogType_Log, "InvalidOperationException: on-load failed");
        CHECK_EQUAL("First Second Second awake Throws First Second", LoadScene(4));

        SetManagerPtrInContext(ManagerContext::kRuntimeInitializeOnLoadManager, nullptr);
        CHECK_EQUAL("awake", LoadScene(2));
    }

    TEST_FIXTURE(OnLoadFixture, StoredForm_RoundTripsInBothReaders)
    {
        dynamic_array<std::uint8_t> bytes(kMemTempAlloc);
        WriteObjectToVector(manager, &bytes, kNoTransferInstructionFlags);
        // Names 28 + 16, classes 4 + 2 * 32, methods 4 + 20 * 3 + 16 + 20, lists 8 + 12 + 12 + 24.
        CHECK_EQUAL(268u, bytes.size());

        TypeTree tree(kMemTempAlloc);
        GenerateTypeTree(manager, &tree, kNoTransferInstructionFlags);
        std::string text;
        tree.Root().DebugPrint(text);
        CHECK(text.find("RuntimeInitializeOnLoadManager") != std::string::npos);
        CHECK(text.find("ClassMethodInfo") != std::string::npos);
        CHECK(text.find("m_IsNorvoClass") != std::string::npos);

        for (int safe = 0; safe < 2; ++safe)
        {
            Manager& copy = *NewTestObject<Manager>(true);
            if (safe)
            {
                MemoryCacheReader source(bytes);
                SafeBinaryRead reader;
                CachedReader& cache = reader.Init(tree.Root(), 0, bytes.size(), kNoTransferInstructionFlags, kMemTempAlloc);
                cache.InitRead(source, 0, bytes.size());
                copy.VirtualRedirectTransfer(reader);
                cache.End();
            }
            else
                ReadObjectFromVector(&copy, bytes, kNoTransferInstructionFlags);
            CompletedReadObjectFromVector(copy);
            REQUIRE CHECK_EQUAL(2u, copy.m_ClassInfos.size());
            CHECK_EQUAL("Missing", copy.m_ClassInfos[1].m_ClassName.c_str());
            REQUIRE CHECK_EQUAL(5u, copy.m_ClassMethodInfos.size());
            CHECK_EQUAL("Nope", copy.m_ClassMethodInfos[3].m_MethodName.c_str());
            CHECK_EQUAL(1, copy.m_ClassMethodInfos[4].m_ClassIndex);
            REQUIRE CHECK_EQUAL(5u, copy.m_AfterMethodExecutionOrders.size());
            CHECK_EQUAL(-1, copy.m_AfterMethodExecutionOrders[3]);
            SetManagerPtrInContext(ManagerContext::kRuntimeInitializeOnLoadManager, &copy);
            ExpectLogMessageTriggeredByTest(LogType_Log, "InvalidOperationException: on-load failed");
            CHECK_EQUAL("First Second Second awake Throws First Second", LoadScene(2));
        }
    }
}
