// One frame of Update over 10,000 script components with an empty Update,
// through the behaviour manager, against a direct mono_runtime_invoke loop
// over the same 10,000 instances in the same run. Each side is timed 21
// times; the medians are printed:
//   bench script-update: <manager / direct> (manager <n> calls/s, direct <n> calls/s)
// Target: the manager at 0.75 times the direct loop's rate or better.
#include "Benchmarks/BenchLine.h"
#include "Benchmarks/MedianTiming.h"
#include "Benchmarks/ScriptBenchGame.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/GameCode/BehaviourManager.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptManagerTestData.h"
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include <mono/metadata/object.h>

namespace
{
    const int kBehaviours = 10000;
    const int kRounds = 21;
}

int main()
{
    if (!StartScriptBenchRuntime("script-update"))
        return 1;
    {
        using namespace scriptmanagertest;
        ScriptBenchGame game;
        MonoClass* klass = GameClass("", "EmptyUpdate");

        std::vector<Norvo::GameObject*> gameObjects;
        std::vector<MonoObject*> instances;
        for (int i = 0; i < kBehaviours; ++i)
        {
            Norvo::GameObject& gameObject = CreateGameObjectWithHideFlags("Bench", true, 0, nullptr);
            MonoBehaviour* behaviour =
                static_cast<MonoBehaviour*>(Object::Produce(MonoBehaviour::kClassID, 0, kMemBaseObject, kObjectCreationMainThread));
            behaviour->Reset();
            gameObject.AddComponentInternal(behaviour);
            behaviour->SetClass(klass);
            gameObjects.push_back(&gameObject);
            instances.push_back(behaviour->GetInstance());
        }
        MonoMethod* update = mono_class_get_method_from_name(klass, "Update", 0);

        BehaviourManager& manager = *GetBehaviourManager();
        manager.Update();
        std::vector<double> managerTimes, directTimes;
        for (int round = 0; round < kRounds; ++round)
        {
            auto start = std::chrono::steady_clock::now();
            manager.Update();
            managerTimes.push_back(SecondsSince(start));

            start = std::chrono::steady_clock::now();
            for (MonoObject* instance : instances)
            {
                MonoObject* exception = nullptr;
                mono_runtime_invoke(update, instance, nullptr, &exception);
            }
            directTimes.push_back(SecondsSince(start));
        }
        BenchRounds rates;
        for (size_t i = 0; i < managerTimes.size(); ++i)
            rates.Add(kBehaviours / managerTimes[i], kBehaviours / directTimes[i]);
        PrintBenchRounds("script-update", BenchSense::kHigherIsBetter, "calls/s", rates, "direct");

        for (Norvo::GameObject* gameObject : gameObjects)
            DestroyObjectHighLevel(gameObject);
    }
    CleanupObjectModel();
    RegisterRuntimeInitializeAndCleanup::ExecuteCleanup();
    return 0;
}
