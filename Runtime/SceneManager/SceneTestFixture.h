#pragma once
// Scenes and game objects for the scene suites, built directly. Everything a
// test makes is gone afterwards, whether or not an unload took it: scenes
// still listed are dropped with their level managers, then every game
// object still alive is destroyed with its hierarchy.
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/SceneManager/NorvoScene.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Runtime/Testing/TestFixtures/TestFixtureBase.h"
#include <string>
#include <vector>

namespace scenetest
{
    // "active:<previous>><next>" and "unloaded:<scene>" by scene name, in order.
    inline std::vector<std::string>& Calls()
    {
        static std::vector<std::string> calls;
        return calls;
    }

    // The calls so far, separated by spaces.
    inline std::string JoinedCalls()
    {
        std::string text;
        for (const std::string& call : Calls())
            text += (text.empty() ? "" : " ") + call;
        return text;
    }

    inline std::string NameOf(NorvoScene* scene) { return scene != nullptr ? scene->GetName().c_str() : "null"; }

    struct SceneFixture : TestFixtureBase
    {
        SceneFixture() : manager(*GetSceneManager())
        {
            Calls().clear();
            GlobalCallbacks::Get().activeSceneChanged.Register(OnActiveSceneChanged);
            GlobalCallbacks::Get().didUnloadScene.Register(OnSceneUnloaded);
        }

        ~SceneFixture() override
        {
            GlobalCallbacks::Get().activeSceneChanged.Unregister(OnActiveSceneChanged);
            GlobalCallbacks::Get().didUnloadScene.Unregister(OnSceneUnloaded);
            while (manager.GetSceneCount() > 0)
            {
                NorvoScene* scene = manager.GetSceneAt(manager.GetSceneCount() - 1);
                scene->UnloadLevelGameManagers();
                manager.RemoveSceneWithoutDestroyingGameObjects(scene);
            }
            manager.ClearDontDestroyOnLoadObjects();
            for (int instanceID : gameObjects)
                DestroyObjectHighLevel(InstanceIDToObject(instanceID));
            Calls().clear();
        }

        // Named after the path's last component; loaded unless told otherwise.
        NorvoScene* NewScene(const char* path, int buildIndex = -1, NorvoScene::LoadingState state = NorvoScene::kLoaded)
        {
            NorvoScene* scene = manager.CreateScene(path, "", NorvoGUID(), buildIndex);
            scene->SetLoadingState(state);
            return scene;
        }

        // A game object with a transform under parent, or a root of scene.
        Transform* NewGameObject(const char* name, Transform* parent = nullptr, NorvoScene* scene = nullptr)
        {
            Transform* transform = NewTestObject<Transform>(false);
            Norvo::GameObject* gameObject = NewTestObject<Norvo::GameObject>(false);
            gameObject->AddComponentInternal(transform);
            gameObject->SetName(name);
            gameObjects.push_back(gameObject->GetInstanceID());
            if (parent != nullptr)
                transform->SetParent(parent, kLocalPositionStays);
            else if (scene != nullptr)
            {
                NorvoScene::RemoveRootFromScene(*transform, false);
                NorvoScene::AddRootToScene(*scene, *transform);
            }
            return transform;
        }

        static bool IsAlive(int instanceID) { return InstanceIDToObject(instanceID) != nullptr; }
        static int IDOf(Transform* transform) { return transform->GetGameObjectPtr()->GetInstanceID(); }

        static std::string RootNames(const NorvoScene& scene)
        {
            std::string names;
            for (const ListNode<Transform>& node : scene.GetRoots())
                names += node.GetData()->GetGameObjectPtr()->GetName();
            return names;
        }

        static void OnActiveSceneChanged(NorvoScene* previous, NorvoScene* next)
        {
            Calls().push_back("active:" + NameOf(previous) + ">" + NameOf(next));
        }
        static void OnSceneUnloaded(int handle)
        {
            Calls().push_back("unloaded:" + NameOf(GetSceneManager()->GetScene(handle)));
        }

        RuntimeSceneManager& manager;
        std::vector<int> gameObjects;
    };
}
