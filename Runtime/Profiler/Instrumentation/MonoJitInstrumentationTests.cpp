#include <UnitTest++/UnitTest++.h>
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Profiler/Instrumentation/InstrumentationManager.h"
#include "Runtime/Profiler/Instrumentation/InstrumentationTestCode.h"
#include "Runtime/Profiler/Instrumentation/MonoInstrumentationCallbacks.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Scripting/ScriptingTestRuntime.h"
#include "Runtime/Testing/TestDataPaths.h"
#include <mono/jit/jit.h>
#include <mono/metadata/assembly.h>
#include <mono/metadata/class.h>
#include <mono/metadata/object.h>
#include <set>
#include <string>
#include <vector>

using namespace instrumentationtests;
using profiler::InstrumentationManager;

namespace
{
    const char kCalls[] = "NorvoTests.InstrumentationProbe.Calls(int)";
    const char kTwice[] = "NorvoTests.InstrumentationProbe.Twice(int)";

    struct JitFixture
    {
        JitFixture()
        {
            const scriptingtest::TestRuntime& runtime = scriptingtest::StartTestRuntime();
            MonoAssembly* assembly = mono_domain_assembly_open(runtime.domain, TestDataPaths::InstrumentationProbeAssembly().c_str());
            probe = assembly != nullptr ? mono_class_from_name(mono_assembly_get_image(assembly), "NorvoTests", "InstrumentationProbe") : nullptr;
            InstrumentationManager::CreateInstance();
            profiler::InitializeMonoJitCallbacks();
        }
        ~JitFixture()
        {
            profiler::RemoveMonoJitCallbacks();
            InstrumentationManager::DestroyInstance();
        }
        int Invoke(const char* method, int value)
        {
            void* arguments[1] = {&value};
            MonoObject* exception = nullptr;
            MonoObject* result = mono_runtime_invoke(mono_class_get_method_from_name(probe, method, 1), nullptr, arguments, &exception);
            return exception == nullptr && result != nullptr ? *static_cast<int*>(mono_object_unbox(result)) : -1;
        }

        scriptingtest::EngineAssemblyScope engine;
        MonoClass* probe = nullptr;
    };
}

SUITE(MonoJitInstrumentationTests)
{
    TEST_FIXTURE(JitFixture, CompiledMethods_AreRegisteredAndSampleEveryCallOnceInstrumented)
    {
        REQUIRE CHECK(probe != nullptr);
        InstrumentationManager& manager = *InstrumentationManager::Get();
        manager.SetAutoInstrumentedAssemblies(~0u);
        CHECK_EQUAL(5 * 2 + 6 * 2, Invoke("Calls", 5));
        for (const char* name : {kCalls, kTwice})
        {
            const InstrumentationManager::FunctionInfo* info = manager.GetFunctionInfo(name);
            REQUIRE CHECK(info != nullptr);
            CHECK(info->codeStart != nullptr && info->codeSize > 0);
            // Without a script manager no kind is known, so no mask matches.
            CHECK_EQUAL(profiler::kAssemblyTypeNone, info->assemblyType);
            CHECK(!info->instrumented);
        }
        std::vector<std::string> names;
        manager.GetInstrumentableFunctions(names);
        for (const std::string& name : names)
            CHECK(name.empty() || name[0] != '(');

        std::set<std::string> callees;
        manager.GetFunctionCallees(kCalls, callees);
        CHECK(callees.count(kTwice) == 1);

        REQUIRE CHECK(manager.BeginInstrumentFunction(kCalls));
        REQUIRE CHECK(manager.BeginInstrumentFunction(kTwice));
        {
            ScopedSampleRecording recording;
            CHECK_EQUAL(3 * 2 + 4 * 2, Invoke("Calls", 3));
            const std::vector<std::string> expected = {std::string("begin ") + kCalls, std::string("begin ") + kTwice, "end",
                                                       std::string("begin ") + kTwice, "end", "end"};
            CHECK(RecordedSamples() == expected);
        }

        // Released, the method runs unsampled.
        manager.EndInstrumentFunction(kTwice);
        manager.EndInstrumentFunction(kCalls);
        ScopedSampleRecording recording;
        CHECK_EQUAL(14, Invoke("Twice", 7));
        CHECK(RecordedSamples().empty());
    }

    // The shared body of a generic method reads its generic context from the
    // register its caller set: the instrumented method still finds it.
    TEST_FIXTURE(JitFixture, SharedGenericMethod_Instrumented_ReturnsItsValue)
    {
        REQUIRE CHECK(probe != nullptr);
        InstrumentationManager& manager = *InstrumentationManager::Get();
        manager.SetAutoInstrumentedAssemblies(~0u);
        CHECK_EQUAL(3 + 10 * 4, Invoke("SharedCounts", 3));
        std::vector<std::string> names;
        manager.GetInstrumentableFunctions(names);
        std::string shared;
        for (const std::string& name : names)
            if (name.find("InstrumentationProbe.CountOf") != std::string::npos)
                shared = name;
        REQUIRE CHECK(!shared.empty());
        REQUIRE CHECK(manager.BeginInstrumentFunction(shared.c_str()));
        {
            ScopedSampleRecording recording;
            CHECK_EQUAL(5 + 10 * 6, Invoke("SharedCounts", 5));
            const std::vector<std::string> expected = {"begin " + shared, "end", "begin " + shared, "end"};
            CHECK(RecordedSamples() == expected);
        }
        manager.EndInstrumentFunction(shared.c_str());
    }

    // The JIT callbacks' domain handlers sit in the list run before a domain
    // unload and in the one of domain loads, which the player never runs;
    // the list of reloads that scripts' managers use stays theirs.
    TEST_FIXTURE(JitFixture, DomainHandlers_ListedForUnloadAndLoad_NotForReload)
    {
        GlobalCallbacks& callbacks = GlobalCallbacks::Get();
        const uint32_t unloads = callbacks.unloadMonoDomain.GetNumRegistered();
        const uint32_t loads = callbacks.didLoadMonoDomain.GetNumRegistered();
        const uint32_t reloads = callbacks.didReloadMonoDomain.GetNumRegistered();
        profiler::RemoveMonoJitCallbacks();
        CHECK_EQUAL(unloads - 1, callbacks.unloadMonoDomain.GetNumRegistered());
        CHECK_EQUAL(loads - 1, callbacks.didLoadMonoDomain.GetNumRegistered());
        CHECK_EQUAL(reloads, callbacks.didReloadMonoDomain.GetNumRegistered());
        profiler::InitializeMonoJitCallbacks();
        CHECK_EQUAL(loads, callbacks.didLoadMonoDomain.GetNumRegistered());
    }
}
