// The cost of a script's internal call: 10^6 managed calls of
// Transform.INTERNAL_get_position and of an empty internal call, each from
// a managed loop, against 10^6 native mono_runtime_invoke calls of an empty
// static method, the three in turn for each round; nanoseconds per call, one
// line per peer:
//   bench binding-call-vs-invoke: <invoke / get_position> (±<spread>; ours <ns> ns, invoke <ns> ns)
//   bench binding-call-vs-icall: <empty icall / get_position> (±<spread>; ours <ns> ns, empty-icall <ns> ns)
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
#include <vector>

#include <mono/metadata/class.h>
#include <mono/metadata/loader.h>
#include <mono/metadata/object.h>

namespace
{
    const int kCalls = 1000000;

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
        void* countArgument[] = {&count};
        MonoMethod* positionLoop = mono_class_get_method_from_name(bench, "PositionLoop", 2);
        MonoMethod* emptyCallLoop = mono_class_get_method_from_name(bench, "EmptyCallLoop", 1);
        MonoMethod* empty = mono_class_get_method_from_name(bench, "Empty", 0);
        std::vector<double> position, icall, invoke;
        for (int round = 0; round < kMinBenchRounds; ++round)
        {
            auto start = std::chrono::steady_clock::now();
            mono_runtime_invoke(positionLoop, nullptr, positionArguments, &exception);
            position.push_back(NanosecondsPerCall(start));
            start = std::chrono::steady_clock::now();
            mono_runtime_invoke(emptyCallLoop, nullptr, countArgument, &exception);
            icall.push_back(NanosecondsPerCall(start));
            start = std::chrono::steady_clock::now();
            for (int i = 0; i < kCalls; ++i)
                mono_runtime_invoke(empty, nullptr, nullptr, &exception);
            invoke.push_back(NanosecondsPerCall(start));
        }

        PrintBenchRounds("binding-call-vs-invoke", BenchSense::kLowerIsBetter, "ns", PairRounds(position, invoke), "invoke");
        PrintBenchRounds("binding-call-vs-icall", BenchSense::kLowerIsBetter, "ns", PairRounds(position, icall), "empty-icall");
        DestroyObjectHighLevel(&gameObject);
    }
    CleanupObjectModel();
    RegisterRuntimeInitializeAndCleanup::ExecuteCleanup();
    return 0;
}
