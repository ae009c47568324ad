#pragma once
// What the component suites share: the global manager holding one flat
// 10-unit grid tile (x and z 0..10) for the test, play mode on, and game
// objects with a transform and the components asked for, all removed at
// tear-down.
#include "Runtime/AI/Internal/Components/OffMeshLink.h"
#include "Runtime/AI/Internal/NavMeshManager.h"
#include "Runtime/AI/Internal/Tests/NavDataTestSupport.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/GameObjectUtility.h"

#include <UnitTest++/UnitTest++.h>

#include <string>
#include <vector>

namespace navtest
{
    struct ComponentFixture : NavDataFixture
    {
        ComponentFixture() : manager(GetNavMeshManager()), wasPlaying(IsWorldPlaying())
        {
            SetIsWorldPlaying(true);
        }

        ~ComponentFixture() override
        {
            for (int instanceID : gameObjects)
                if (Object* gameObject = Object::IDToPointer(instanceID))
                    DestroyObjectHighLevel(gameObject);
            UnloadAll();
            SetIsWorldPlaying(wasPlaying);
        }

        void LoadGrid()
        {
            CHECK(manager.LoadData(MakeData({GridTile(0, 0, 4)})));
        }

        void UnloadAll()
        {
            std::vector<int> layers;
            for (const auto& layer : manager.GetLayers())
                layers.push_back(layer.first);
            for (int layer : layers)
                manager.UnloadData(layer);
        }

        Norvo::GameObject& NewObject(const std::vector<int>& classIDs, const Vector3f& position = Vector3f::zero,
                                     Transform* parent = nullptr)
        {
            Norvo::GameObject* gameObject = NewTestObject<Norvo::GameObject>(false);
            gameObjects.push_back(gameObject->GetInstanceID());
            std::string error;
            AddComponent(*gameObject, Transform::kClassID, nullptr, &error);
            Transform& transform = *gameObject->GetTransformPtr();
            if (parent != nullptr)
                transform.SetParent(parent);
            transform.SetPosition(position);
            for (int classID : classIDs)
                AddComponent(*gameObject, classID, nullptr, &error);
            if (!gameObject->IsActive())
                gameObject->Activate();
            return *gameObject;
        }

        template<class T>
        T& New(const Vector3f& position = Vector3f::zero, Transform* parent = nullptr)
        {
            return *static_cast<T*>(NewObject({T::kClassID}, position, parent).QueryComponentImplementation(T::kClassID));
        }

        template<class T>
        static T& Get(Norvo::GameObject& gameObject)
        {
            return *static_cast<T*>(gameObject.QueryComponentImplementation(T::kClassID));
        }

        // A link between two new end objects. Ends given with auto update on
        // mark it pending, so the manager's next frame makes the connection;
        // auto update is then set as asked.
        OffMeshLink& NewLink(const Vector3f& start, const Vector3f& end, unsigned int area = 0, bool autoUpdate = false)
        {
            Transform& from = *NewObject({}, start).GetTransformPtr();
            Transform& to = *NewObject({}, end).GetTransformPtr();
            OffMeshLink& link = New<OffMeshLink>();
            link.SetAutoUpdatePositions(true);
            link.SetStartTransform(&from);
            link.SetEndTransform(&to);
            link.SetArea(area);
            manager.UpdateFrame(1.0F / 30.0F);
            link.SetAutoUpdatePositions(autoUpdate);
            return link;
        }

        static Transform& TransformOf(const Norvo::Component& component)
        {
            return *component.GetGameObjectPtr()->GetTransformPtr();
        }

        NavMeshManager& manager;
        bool wasPlaying;
        std::vector<int> gameObjects;
    };
}
