#include "Runtime/Misc/SceneUnloading.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/InstanceIDHashMap.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Runtime/Utilities/LogAssert.h"
#include <chrono>

namespace
{
    ProfilerInformation gUnloadSceneMarker("UnloadScene", kGroupLoading);

    void CollectNonPersistentGameObjects(dynamic_array<int>& instanceIDs)
    {
        for (const auto& slot : *Object::ms_IDToPointer)
        {
            Object* object = slot.second;
            if (object != nullptr && object->GetClassID() == Norvo::GameObject::kClassID && !object->IsPersistent() &&
                (object->GetHideFlags() & 4) == 0)
                instanceIDs.push_back(slot.first);
        }
    }
}

constinit HookSlot<CollectSceneGameObjectsFunction> gCollectSceneGameObjectsHook(&CollectNonPersistentGameObjects);

void UnloadGameScene()
{
    const std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    {
        PROFILER_AUTO(gUnloadSceneMarker);
        dynamic_array<int> gameObjects(kMemTempAlloc);
        gCollectSceneGameObjectsHook.Get()(gameObjects);

        // Roots first, each with its hierarchy; then whatever was left of
        // hierarchies whose root was not collected.
        for (int instanceID : gameObjects)
        {
            Object* object = Object::IDToPointer(instanceID);
            if (object == nullptr)
                continue;
            Transform* transform = static_cast<Norvo::GameObject*>(object)->GetTransformPtr();
            if (transform == nullptr || transform->GetParent() == nullptr)
                DestroyObjectHighLevel(object);
        }
        for (int instanceID : gameObjects)
            DestroyObjectHighLevel(Object::IDToPointer(instanceID));

        if (RuntimeSceneManager* scenes = GetSceneManager())
            scenes->UnloadAllScenesWithoutDestroyingGameObjects();
        GlobalCallbacks::Get().didDestroyWorld.Invoke();
    }
    const long long nanoseconds =
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start).count();
    printf_console("UnloadTime: %f ms\n", double(float(double(nanoseconds) / 1000000.0)));
}
