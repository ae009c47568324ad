#pragma once
// Fixtures of the hierarchy suites: game objects with transforms made the
// way code makes them, scenes that unload with the test, and a component
// that records what the game object tells it.
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/MessageTestSupport.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/SceneManager/NorvoScene.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Runtime/Testing/TestFixtures/TestFixtureBase.h"
#include <functional>
#include <string>
#include <vector>

namespace transformtest
{
    // Dispatched as a mesh filter.
    const ClassIDType kRecorderClassID = 33;

    // What recorders were told, in order, as "name:event".
    inline std::vector<std::string>& Events()
    {
        static std::vector<std::string> events;
        return events;
    }

    inline std::string Joined(const std::vector<std::string>& events)
    {
        std::string text;
        for (const std::string& event : events)
            text += (text.empty() ? "" : " ") + event;
        return text;
    }

    class Recorder : public messagetest::TestComponent<kRecorderClassID>
    {
    public:
        Recorder(MemLabelId label, ObjectCreationMode mode) : messagetest::TestComponent<kRecorderClassID>(label, mode) {}

        void AwakeFromLoad(AwakeFromLoadMode mode) override
        {
            Events().push_back(label + ":awake" + std::to_string(int(mode)));
            if (onAwake)
                onAwake();
        }
        void Deactivate(Norvo::DeactivateOperation operation) override
        {
            Events().push_back(label + ":deactivate" + std::to_string(int(operation)));
            if (onDeactivate)
                onDeactivate();
        }

        std::string label;
        std::function<void()> onAwake;
        std::function<void()> onDeactivate;
    };

    // A loaded scene, made active, for the test's lifetime; its objects stay
    // the test's.
    class ScopedScene
    {
    public:
        ScopedScene() : m_Scene(GetSceneManager()->CreateScene())
        {
            m_Scene->SetLoadingState(NorvoScene::kLoaded);
            GetSceneManager()->SetActiveScene(*m_Scene);
        }
        ~ScopedScene() { GetSceneManager()->RemoveSceneWithoutDestroyingGameObjects(m_Scene); }
        ScopedScene(const ScopedScene&) = delete;
        ScopedScene& operator=(const ScopedScene&) = delete;

        NorvoScene& operator*() const { return *m_Scene; }
        NorvoScene* Get() const { return m_Scene; }
        bool HoldsRoot(Transform& transform) const
        {
            for (ListNode<Transform>& node : m_Scene->GetRoots())
            {
                if (node.GetData() == &transform)
                    return true;
            }
            return false;
        }

    private:
        NorvoScene* m_Scene;
    };

    struct HierarchyFixture : TestFixtureBase
    {
        HierarchyFixture() { Events().clear(); }
        ~HierarchyFixture() override { Events().clear(); }

        // Transform first, then its game object, as the transform suite does;
        // inactive, under parent with its local values.
        Transform* NewTransform(const char* name, Transform* parent = nullptr)
        {
            Transform* transform = NewTestObject<Transform>(true);
            Norvo::GameObject* gameObject = NewTestObject<Norvo::GameObject>(true);
            gameObject->AddComponentInternal(transform);
            gameObject->SetName(name);
            if (parent != nullptr)
                transform->SetParent(parent, kLocalPositionStays);
            return transform;
        }

        Transform* NewActiveTransform(const char* name, Transform* parent = nullptr)
        {
            Transform* transform = NewTransform(name, parent);
            transform->GetGameObjectPtr()->Activate();
            return transform;
        }

        Recorder* AddRecorder(Transform& transform, const char* label)
        {
            Recorder* recorder = NewTestObject<Recorder>(true);
            recorder->label = label;
            transform.GetGameObjectPtr()->AddComponentInternal(recorder);
            return recorder;
        }

        static Norvo::GameObject& GameObjectOf(Transform* transform) { return *transform->GetGameObjectPtr(); }
    };

    // Recorders receive the transform messages: 'C' "OnTransformChanged"
    // (with the mask), 'P' "OnTransformParentChanged", 'K'
    // "OnTransformChildrenChanged", 'B' "OnBeforeTransformParentChanged".
    struct TransformMessageFixture : HierarchyFixture
    {
        TransformMessageFixture()
        {
            handler.Register(kRecorderClassID, kTransformChanged, &messagetest::Record<'C'>, kMessageParamInt);
            handler.Register(kRecorderClassID, kTransformParentChanged, &messagetest::Record<'P'>);
            handler.Register(kRecorderClassID, kTransformChildrenChanged, &messagetest::Record<'K'>);
            handler.Register(kRecorderClassID, kBeforeTransformParentChanged, &messagetest::Record<'B'>);
            handler.Build();
        }

        // The masks of "OnTransformChanged" one recorder got.
        static std::vector<int> ChangeMasksOf(const Recorder& recorder)
        {
            std::vector<int> masks;
            for (const messagetest::Received& received : messagetest::Log())
            {
                if (received.receiverID == recorder.GetInstanceID() && received.callback == 'C')
                    masks.push_back(received.data.GetData<int>());
            }
            return masks;
        }

        messagetest::ScopedMessageHandler handler;
    };
}
