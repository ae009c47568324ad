#pragma once
// What the load, scene-load and collector suites share: a fresh persistent
// manager over a temporary folder, files written from live objects, and a
// tear-down that drains the loading thread and leaves no scene, game object,
// upload fence or loaded object behind.
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/InstanceIDHashMap.h"
#include "Runtime/Graphics/AsyncUploadManager.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/PreloadManager/PreloadManager.h"
#include "Runtime/SceneManager/NorvoScene.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Runtime/Serialize/PersistentManagerTestFixture.h"
#include "Runtime/Serialize/testing/ObjectFileWriter.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Testing/EventWait.h"
#include <string>
#include <vector>

namespace loadtest
{
    // Live objects to be written into one file; gone once written.
    class FileContents
    {
    public:
        FileContents() : m_Writer(m_Builder) {}
        ~FileContents() { DestroyLive(); }

        // A game object with a transform (or a class derived from it), under
        // parent when given.
        Transform* AddGameObject(const char* name, Transform* parent = nullptr,
                                 ClassIDType transformClass = Transform::kClassID)
        {
            Norvo::GameObject* gameObject = Make<Norvo::GameObject>(Norvo::GameObject::kClassID);
            Transform* transform = Make<Transform>(transformClass);
            gameObject->AddComponentInternal(transform);
            gameObject->SetName(name);
            if (parent != nullptr)
                transform->SetParent(parent, kLocalPositionStays);
            if (parent == nullptr)
                m_Roots.push_back(gameObject);
            // Stored active, so loads awaken it active.
            gameObject->Activate();
            return transform;
        }
        template<class T>
        T* AddComponent(Transform& owner, ClassIDType classID)
        {
            T* component = Make<T>(classID);
            owner.GetGameObjectPtr()->AddComponentInternal(component);
            return component;
        }
        // Any other object, written too.
        template<class T = Object>
        T* Add(ClassIDType classID, const char* name = nullptr)
        {
            T* object = Make<T>(classID);
            if (name != nullptr)
                object->SetName(name);
            m_Loose.push_back(object);
            return object;
        }
        // References to object go to pathID of another file.
        void MapToExternal(const Object& object, const std::string& path, std::int64_t pathID)
        {
            m_Writer.MapToExternal(object, path, pathID);
        }
        // References to object go to pathID of this file, whose stored
        // bytes the caller adds to the built file.
        void MapToPathID(const Object& object, std::int64_t pathID) { m_Writer.MapToPathID(object, pathID); }
        std::int64_t PathIDOf(const Object& object) const
        {
            for (size_t i = 0; i < m_Objects.size(); ++i)
                if (m_Objects[i] == &object)
                    return std::int64_t(i + 1);
            return 0;
        }

        // The file is written in big-endian order, each object swapped by its
        // type tree.
        void SetBigEndian(bool bigEndian) { m_Builder.bigEndian = bigEndian; }

        SerializedFileBuilder& Build()
        {
            m_Writer.Write();
            DestroyLive();
            return m_Builder;
        }

    private:
        template<class T>
        T* Make(ClassIDType classID)
        {
            Object* object = Object::Produce(classID, 0, kMemBaseObject, kObjectCreationMainThread);
            object->Reset();
            object->AwakeFromLoad(kAwakeDefault);
            m_Objects.push_back(object);
            m_Writer.Add(std::int64_t(m_Objects.size()), *object);
            return static_cast<T*>(object);
        }
        void DestroyLive()
        {
            for (Norvo::GameObject* root : m_Roots)
                DestroyObjectHighLevel(root);
            for (Object* loose : m_Loose)
                DestroySingleObject(loose);
            m_Roots.clear();
            m_Loose.clear();
            m_Objects.clear();
        }

        SerializedFileBuilder m_Builder;
        ObjectFileWriter m_Writer;
        std::vector<Object*> m_Objects;
        std::vector<Norvo::GameObject*> m_Roots;
        std::vector<Object*> m_Loose;
    };

    // Puts a manager of the test into its slot; the one it replaces is kept
    // loaded meanwhile, so the test's loads, unloads and collections leave it
    // alone.
    class ScopedManager
    {
    public:
        ScopedManager(ManagerContext::Slot slot, Object& manager)
            : m_Slot(slot), m_Previous(GetManagerPtrFromContext(slot)), m_PreviousFlags(0)
        {
            if (m_Previous != nullptr)
            {
                m_PreviousFlags = m_Previous->GetHideFlags();
                m_Previous->SetHideFlagsObjectOnly(m_PreviousFlags | kKeepLoadedFlag);
            }
            SetManagerPtrInContext(slot, &manager);
        }
        ~ScopedManager()
        {
            SetManagerPtrInContext(m_Slot, m_Previous);
            if (m_Previous != nullptr)
                m_Previous->SetHideFlagsObjectOnly(m_PreviousFlags);
        }
        ScopedManager(const ScopedManager&) = delete;
        ScopedManager& operator=(const ScopedManager&) = delete;

    private:
        static const int kKeepLoadedFlag = 32;
        ManagerContext::Slot m_Slot;
        Object* m_Previous;
        int m_PreviousFlags;
    };

    struct LoadingFixture : PersistentManagerFixture
    {
        LoadingFixture() : scenes(*GetSceneManager()) {}

        ~LoadingFixture() override
        {
            GetPreloadManager().WaitForAllAsyncOperationsToComplete();
            GetAsyncUploadManager().Clear();
            while (scenes.GetSceneCount() > 0)
            {
                NorvoScene* scene = scenes.GetSceneAt(scenes.GetSceneCount() - 1);
                scene->UnloadLevelGameManagers();
                scenes.RemoveSceneWithoutDestroyingGameObjects(scene);
            }
            scenes.ClearDontDestroyOnLoadObjects();
            // Game objects go with their hierarchies before the base class
            // frees the rest one by one.
            std::vector<Object*> roots;
            for (const auto& slot : *Object::ms_IDToPointer)
            {
                if (slot.second == nullptr || slot.second->GetClassID() != Norvo::GameObject::kClassID)
                    continue;
                Transform* transform = static_cast<Norvo::GameObject*>(slot.second)->GetTransformPtr();
                if (transform == nullptr || transform->GetParent() == nullptr)
                    roots.push_back(slot.second);
            }
            for (Object* root : roots)
                DestroyObjectHighLevel(root);
        }

        void Write(const std::string& name, FileContents& contents) { WriteFile(name, contents.Build()); }

        // Integration steps until the operation is done (the bound of an
        // event at most).
        static bool RunUntilDone(PreloadManagerOperation& operation)
        {
            return testwait::StepUntil([] { GetPreloadManager().UpdatePreloading(); },
                                       [&] { return operation.IsDone(); });
        }
        // Waits (stepping with budget 0, which integrates nothing) until the
        // loading thread has performed the operation.
        static bool WaitUntilPerformed(PreloadManagerOperation& operation)
        {
            return testwait::StepUntil(
                [] { GetPreloadManager().UpdatePreloadingSingleStep(PreloadManager::kStepNone, 0); },
                [&] { return operation.GetStatus() != PreloadManagerOperation::kStatusWaiting; });
        }

        static int CountOfClass(ClassIDType classID)
        {
            int count = 0;
            for (const auto& slot : *Object::ms_IDToPointer)
                count += slot.second != nullptr && slot.second->GetClassID() == classID ? 1 : 0;
            return count;
        }
        static Object* FindNamed(const char* name, ClassIDType classID = Norvo::GameObject::kClassID)
        {
            for (const auto& slot : *Object::ms_IDToPointer)
            {
                if (slot.second != nullptr && slot.second->GetClassID() == classID && std::string(slot.second->GetName()) == name)
                    return slot.second;
            }
            return nullptr;
        }

        RuntimeSceneManager& scenes;
    };
}
