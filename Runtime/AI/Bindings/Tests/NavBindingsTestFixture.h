#pragma once
// A script frame with some of the navigation calls registered and one probe
// class of the game test assembly to run scenarios of.
#include "Runtime/AI/Internal/NavMeshManager.h"
#include "Runtime/AI/Internal/Tests/NavDataTestSupport.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Bindings/RuntimeBindingsTestSupport.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/GameObjectUtility.h"

#include <string>
#include <vector>

namespace navbindingstest
{
    struct BindingsFixture : scriptframetest::ScriptFrameFixture
    {
        BindingsFixture(void (*exportCalls)(), const char* probeClass) : probe(probeClass)
        {
            exportCalls();
            scope.Reload();
        }

        template<class... Adders>
        std::string Probe(const char* scenario, Adders... adders)
        {
            return runtimebindingstest::ProbeOf(probe, scenario, adders...);
        }

        const char* probe;
    };

    // Play mode, the global manager (made for the test when the run has
    // none) and components on game objects; one flat 10-unit tile when
    // loaded.
    struct SceneBindingsFixture : BindingsFixture
    {
        SceneBindingsFixture(void (*exportCalls)(), const char* probeClass)
            : BindingsFixture(exportCalls, probeClass), ownsManager(GetNavMeshManagerPtr() == nullptr),
              wasPlaying(IsWorldPlaying())
        {
            if (ownsManager)
                InitializeNavMeshManager();
            SetIsWorldPlaying(true);
        }

        ~SceneBindingsFixture() override
        {
            // Components leave before the mesh and the manager go.
            for (int instanceID : sceneObjects)
                if (Object* gameObject = Object::IDToPointer(instanceID))
                    DestroyObjectHighLevel(gameObject);
            std::vector<int> layers;
            for (const auto& layer : GetNavMeshManager().GetLayers())
                layers.push_back(layer.first);
            for (int layer : layers)
                GetNavMeshManager().UnloadData(layer);
            SetIsWorldPlaying(wasPlaying);
            if (ownsManager)
                CleanupNavMeshManager();
        }

        void LoadTile()
        {
            REQUIRE CHECK(GetNavMeshManager().LoadData(
                navtest::FillData(NewTestObject<NavMeshData>(true), {navtest::GridTile(0, 0)})));
        }

        Norvo::GameObject& NewObject(const Vector3f& position)
        {
            Norvo::GameObject* gameObject = NewTestObject<Norvo::GameObject>(false);
            sceneObjects.push_back(gameObject->GetInstanceID());
            std::string error;
            AddComponent(*gameObject, Transform::kClassID, nullptr, &error);
            gameObject->GetTransformPtr()->SetPosition(position);
            if (!gameObject->IsActive())
                gameObject->Activate();
            return *gameObject;
        }

        template<class T>
        T& NewComponent(const Vector3f& position)
        {
            std::string error;
            return *static_cast<T*>(AddComponent(NewObject(position), T::kClassID, nullptr, &error));
        }

        bool ownsManager;
        bool wasPlaying;
        std::vector<int> sceneObjects;
    };
}
