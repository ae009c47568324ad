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
        int Invoke(const char* method, int value, MonoObject** thrown = nullptr)
        {
            void* arguments[1] = {&value};
            MonoObject* exception = nullptr;
            MonoObject* result = mono_runtime_invoke(mono_class_get_method_from_name(probe, method, 1), nullptr, arguments, &exception);
            if (thrown != nullptr)
                *thrown = exception;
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

    // An exception out of instrumented methods is caught where it is caught
    // without them, also by the invoke when no script catches it; the calls
    // it unwinds end their samples, the one that catches it returns through
    // its trampoline, and the thread is inside no instrumented call after.
    TEST_FIXTURE(JitFixture, ExceptionOutOfInstrumentedMethods_IsCaughtWhereItWouldBe_SamplesBalanced)
    {
        REQUIRE CHECK(probe != nullptr);
        InstrumentationManager& manager = *InstrumentationManager::Get();
        const char* const names[] = {
            "NorvoTests.InstrumentationProbe.Throws(int)", "NorvoTests.InstrumentationProbe.PassesOn(int)",
            "NorvoTests.InstrumentationProbe.Catches(int)", "NorvoTests.InstrumentationProbe.CatchesTwice(int)"};
        // Compiled, then instrumented, as a host instruments a running game.
        CHECK_EQUAL(-1 + -2, Invoke("CatchesTwice", 1));
        for (const char* name : names)
            REQUIRE CHECK(manager.BeginInstrumentFunction(name));
        {
            ScopedSampleRecording recording;
            CHECK_EQUAL(-3 + -4, Invoke("CatchesTwice", 3));
            const std::string call = "begin NorvoTests.InstrumentationProbe.";
            const std::vector<std::string> once = {
                call + "Catches(int)", call + "PassesOn(int)", call + "Throws(int)", "end", "end", "end"};
            std::vector<std::string> expected = {call + "CatchesTwice(int)"};
            expected.insert(expected.end(), once.begin(), once.end());
            expected.insert(expected.end(), once.begin(), once.end());
            expected.push_back("end");
            CHECK(RecordedSamples() == expected);
            CHECK_EQUAL(0u, profiler::GetInstrumentedCallDepth());

            RecordedSamples().clear();
            MonoObject* thrown = nullptr;
            CHECK_EQUAL(-1, Invoke("PassesOn", 5, &thrown));
            CHECK(thrown != nullptr);
            CHECK(RecordedSamples() ==
                  std::vector<std::string>({call + "PassesOn(int)", call + "Throws(int)", "end", "end"}));
            CHECK_EQUAL(0u, profiler::GetInstrumentedCallDepth());
            CHECK(!profiler::IsExceptionOnItsWay());
        }
        // And the patched methods still run as ever.
        CHECK_EQUAL(0 + 1, Invoke("PassesOn", 0));
        for (const char* name : names)
            manager.EndInstrumentFunction(name);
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
