#pragma once
// Scenes of the effector suites: an effector's game object with one box
// collider used by the effector, bodies with a box or a circle, and the
// contact between two colliders.
#include "External/Box2D/Box2D/Dynamics/Contacts/b2Contact.h"
#include "Runtime/Physics2D/BoxCollider2D.h"
#include "Runtime/Physics2D/CircleCollider2D.h"
#include "Runtime/Physics2D/Effector2D.h"
#include "Runtime/Physics2D/Rigidbody2DTestFixture.h"

namespace physics2dtest
{
    struct EffectorFixture : BodyFixture
    {
        // An effector at (x, y) over a box of the size; with a body, the
        // box sits on a kinematic rigid body, else on the ground body.
        template<class T>
        T& NewEffector(float x, float y, Vector2f size, bool trigger, bool withBody = false)
        {
            Norvo::GameObject& gameObject = NewObject({});
            TransformOf(gameObject).SetPosition(Vector3f(x, y, 0.0F));
            std::string error;
            if (withBody)
            {
                AddComponent(gameObject, Rigidbody2D::kClassID, nullptr, &error);
                Get<Rigidbody2D>(gameObject).SetIsKinematic(true);
            }
            AddComponent(gameObject, BoxCollider2D::kClassID, nullptr, &error);
            BoxCollider2D& box = Get<BoxCollider2D>(gameObject);
            box.SetSize(size);
            box.SetIsTrigger(trigger);
            box.SetUsedByEffector(true);
            AddComponent(gameObject, T::kClassID, nullptr, &error);
            return Get<T>(gameObject);
        }

        // A dynamic body at (x, y) with a box of the size, without gravity.
        Rigidbody2D& NewBox(float x, float y, Vector2f size = Vector2f(1.0F, 1.0F), float gravityScale = 0.0F)
        {
            Norvo::GameObject& gameObject = NewObject({});
            TransformOf(gameObject).SetPosition(Vector3f(x, y, 0.0F));
            std::string error;
            AddComponent(gameObject, Rigidbody2D::kClassID, nullptr, &error);
            AddComponent(gameObject, BoxCollider2D::kClassID, nullptr, &error);
            Get<BoxCollider2D>(gameObject).SetSize(size);
            Rigidbody2D& body = Get<Rigidbody2D>(gameObject);
            body.SetGravityScale(gravityScale);
            return body;
        }

        Rigidbody2D& NewCircle(float x, float y, float radius, float gravityScale = 0.0F)
        {
            Norvo::GameObject& gameObject = NewObject({});
            TransformOf(gameObject).SetPosition(Vector3f(x, y, 0.0F));
            std::string error;
            AddComponent(gameObject, Rigidbody2D::kClassID, nullptr, &error);
            AddComponent(gameObject, CircleCollider2D::kClassID, nullptr, &error);
            Get<CircleCollider2D>(gameObject).SetRadius(radius);
            Rigidbody2D& body = Get<Rigidbody2D>(gameObject);
            body.SetGravityScale(gravityScale);
            return body;
        }

        template<class T>
        static T& On(Norvo::Component& component)
        {
            return Get<T>(*component.GetGameObjectPtr());
        }

        // The solver contact between the bodies of two colliders, or null.
        static b2Contact* ContactBetween(const Collider2D& a, const Collider2D& b)
        {
            b2Body* body = a.GetAttachedBody();
            for (b2ContactEdge* edge = body != nullptr ? body->GetContactList() : nullptr; edge != nullptr; edge = edge->next)
            {
                const void* other = edge->contact->GetFixtureA()->GetUserData() == &a ? edge->contact->GetFixtureB()->GetUserData()
                                                                                       : edge->contact->GetFixtureA()->GetUserData();
                if (other == &b)
                    return edge->contact;
            }
            return nullptr;
        }

        static b2Body& BodyOf(Rigidbody2D& rigidbody) { return *rigidbody.GetBody(); }
    };
}
