#pragma once
// Canvases, renderers and groups on real game objects made the way scripts
// make them, under a recording screen of known size; everything made is
// destroyed when the test ends.
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/RecordingScreenManager.h"
#include "Runtime/Graphics/RectTransform.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Testing/TestFixtures/TestFixtureBase.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/CanvasGroup.h"
#include "Runtime/UI/CanvasManager.h"
#include "Runtime/UI/CanvasRenderer.h"
#include "Runtime/UI/UIDefaultMaterial.h"
#include <string>
#include <vector>

namespace canvastest
{
    // Game objects made the way scripts make them, destroyed newest first
    // when the holder goes (or when DestroyMade is called sooner).
    struct CanvasObjects
    {
        CanvasObjects() = default;
        CanvasObjects(const CanvasObjects&) = delete;
        CanvasObjects& operator=(const CanvasObjects&) = delete;
        virtual ~CanvasObjects() { DestroyMade(); }

        void DestroyMade()
        {
            for (auto id = made.rbegin(); id != made.rend(); ++id)
            {
                if (Object* object = Object::IDToPointer(*id))
                    DestroyObjectHighLevel(object, true);
            }
            made.clear();
        }

        // An active game object with a rect transform and the components.
        Norvo::GameObject& Make(const char* name, Transform* parent, const char* component = nullptr,
                                const char* second = nullptr)
        {
            Norvo::GameObject& gameObject = CreateGameObject(name, "RectTransform", component, second, nullptr);
            made.push_back(gameObject.GetInstanceID());
            if (parent != nullptr)
                gameObject.GetTransformPtr()->SetParent(parent, kLocalPositionStays);
            return gameObject;
        }

        template<class T>
        static T* Get(Norvo::GameObject& gameObject)
        {
            return static_cast<T*>(gameObject.QueryComponentExactTypeImplementation(T::kClassID));
        }

        UI::Canvas* MakeCanvas(const char* name, Transform* parent = nullptr)
        {
            return Get<UI::Canvas>(Make(name, parent, "Canvas"));
        }

        UI::CanvasRenderer* MakeRenderer(const char* name, Transform* parent)
        {
            return Get<UI::CanvasRenderer>(Make(name, parent, "CanvasRenderer"));
        }

        static Transform* TransformOf(Norvo::Component* component) { return component->GetGameObjectPtr()->GetTransformPtr(); }
        static UI::RectTransform* RectOf(Norvo::Component* component)
        {
            return static_cast<UI::RectTransform*>(TransformOf(component));
        }

        std::vector<int> made;
    };

    struct CanvasFixture : TestFixtureBase, CanvasObjects
    {
        CanvasFixture()
        {
            screen.width = 800;
            screen.height = 600;
        }

        // The objects go while the screen is still there; a default UI
        // material a test asked for goes with them.
        ~CanvasFixture() override
        {
            DestroyMade();
            UI::DestroyDefaultUIMaterial();
        }

        static UI::CanvasManager& Manager() { return *UI::GetCanvasManager(); }

        RecordingScreenManager screen;
    };
}
