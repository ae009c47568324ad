#pragma once
// Scenes of the body and collider suites, in a world of the test's own:
// active game objects with a Transform and the asked-for components, and
// fixed steps of 0.02 s through the time manager.
#include "External/Box2D/Box2D/Collision/Shapes/b2PolygonShape.h"
#include "External/Box2D/Box2D/Dynamics/b2Body.h"
#include "External/Box2D/Box2D/Dynamics/b2Fixture.h"
#include "External/Box2D/Box2D/Dynamics/b2World.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Physics2DTestFixture.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include <string>
#include <vector>

namespace physics2dtest
{
    struct BodyFixture : Physics2DTestFixture
    {
        BodyFixture() : m_PreviousFixedDeltaTime(GetTimeManager().GetFixedDeltaTime())
        {
            GetTimeManager().SetFixedDeltaTime(0.02F);
        }

        ~BodyFixture() override
        {
            // Children first is not needed: destroying a root takes its hierarchy.
            for (auto it = m_GameObjects.rbegin(); it != m_GameObjects.rend(); ++it)
                if (Object* gameObject = Object::IDToPointer(*it))
                    DestroyObjectHighLevel(gameObject);
            GetTimeManager().SetFixedDeltaTime(m_PreviousFixedDeltaTime);
        }

        // An active game object with a Transform and the components, under parent.
        Norvo::GameObject& NewObject(std::vector<int> classIDs, Norvo::GameObject* parent = nullptr)
        {
            Norvo::GameObject* gameObject = NewTestObject<Norvo::GameObject>(false);
            m_GameObjects.push_back(gameObject->GetInstanceID());
            std::string error;
            AddComponent(*gameObject, Transform::kClassID, nullptr, &error);
            if (parent != nullptr)
                TransformOf(*gameObject).SetParent(&TransformOf(*parent), kLocalPositionStays);
            for (int classID : classIDs)
                AddComponent(*gameObject, classID, nullptr, &error);
            if (!gameObject->IsActive())
                gameObject->Activate();
            return *gameObject;
        }

        template<class T>
        static T& Get(Norvo::GameObject& gameObject)
        {
            return *static_cast<T*>(gameObject.QueryComponentImplementation(T::kClassID));
        }

        template<class T>
        T& NewWith(std::vector<int> classIDs, Norvo::GameObject* parent = nullptr)
        {
            return Get<T>(NewObject(classIDs, parent));
        }

        static Transform& TransformOf(Norvo::GameObject& gameObject)
        {
            return *static_cast<Transform*>(gameObject.QueryComponentTransform());
        }

        // Fixed steps of the 2D physics, of the time manager's fixed step.
        static void Step(int count = 1)
        {
            for (int i = 0; i < count; ++i)
                GetPhysicsManager2D()->FixedUpdate();
        }

        // The area of the collider's polygon fixtures.
        static float PolygonArea(const Collider2D& collider)
        {
            float area = 0.0F;
            for (const b2Fixture* fixture : collider.GetShapes())
            {
                b2MassData mass;
                fixture->GetShape()->ComputeMass(&mass, 1.0F);
                area += mass.area;
            }
            return area;
        }

        std::vector<int> m_GameObjects;
        float m_PreviousFixedDeltaTime;
    };
}
