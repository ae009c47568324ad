// The cost of a script's internal call: 10^7 managed calls of
// Transform.INTERNAL_get_position and of an empty internal call, each from
// a managed loop, against 10^7 native mono_runtime_invoke calls of an empty
// static method. One run each; nanoseconds per call, one line per peer:
//   bench binding-call-vs-invoke: <invoke / get_position> (ours <ns> ns, invoke <ns> ns)
//   bench binding-call-vs-icall: <empty icall / get_position> (ours <ns> ns, empty-icall <ns> ns)
// Targets: get_position at most 0.5 times the invoke (ratio >= 2), at most 2
// times the empty icall (ratio >= 0.5).
#include "Benchmarks/BenchLine.h"
#include "Benchmarks/ScriptBenchGame.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Mono/ScriptManagerTestData.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include <chrono>
#include <cstdio>

#include <mono/metadata/class.h>
#include <mono/metadata/loader.h>
#include <mono/metadata/object.h>

namespace
{
    const int kCalls = 10000000;

    void EmptyCall() {}

    double NanosecondsPerCall(std::chrono::steady_clock::time_point start)
    {
        return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() / kCalls;
    }
}

int main()
{
    if (!StartScriptBenchRuntime("binding-calls"))
        return 1;
    {
        using namespace scriptmanagertest;
        ScriptBenchGame game;
        mono_add_internal_call("BindingBench::EmptyCall", reinterpret_cast<const void*>(&EmptyCall));
        MonoClass* bench = GameClass("", "BindingBench");
        Norvo::GameObject& gameObject = CreateGameObject("Bench", "Transform", nullptr);
        MonoObject* transform = Scripting::ScriptingWrapperFor(gameObject.QueryComponentTransform());

        int count = kCalls;
        MonoObject* exception = nullptr;
        void* positionArguments[] = {transform, &count};
        auto start = std::chrono::steady_clock::now();
        mono_runtime_invoke(mono_class_get_method_from_name(bench, "PositionLoop", 2), nullptr, positionArguments, &exception);
        const double position = NanosecondsPerCall(start);

        void* countArgument[] = {&count};
        start = std::chrono::steady_clock::now();
        mono_runtime_invoke(mono_class_get_method_from_name(bench, "EmptyCallLoop", 1), nullptr, countArgument, &exception);
        const double icall = NanosecondsPerCall(start);

        MonoMethod* empty = mono_class_get_method_from_name(bench, "Empty", 0);
        start = std::chrono::steady_clock::now();
        for (int i = 0; i < kCalls; ++i)
            mono_runtime_invoke(empty, nullptr, nullptr, &exception);
        const double invoke = NanosecondsPerCall(start);

        PrintBenchComparison("binding-call-vs-invoke", BenchSense::kLowerIsBetter, "ns", position, "invoke", invoke);
        PrintBenchComparison("binding-call-vs-icall", BenchSense::kLowerIsBetter, "ns", position, "empty-icall", icall);
        DestroyObjectHighLevel(&gameObject);
    }
    CleanupObjectModel();
    RegisterRuntimeInitializeAndCleanup::ExecuteCleanup();
    return 0;
}
