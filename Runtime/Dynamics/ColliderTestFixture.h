#pragma once
// Game objects with bodies and colliders in the physics scene, made as code
// makes them, stepped through the physics manager's fixed step, and
// destroyed with their hierarchies when the test ends.
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/PhysicsTestSupport.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Testing/TestFixtures/TestFixtureBase.h"
#include <cstdint>
#include <vector>

class Collider;

// The services come first so that they outlive every tracked object.
class ColliderTestFixture : private physicstest::ScopedPhysicsServices,
                            private physicstest::ScopedWorldReceiver,
                            public TestFixtureBase
{
public:
    ColliderTestFixture();
    ~ColliderTestFixture() override;

    // An active game object at the position with the named components (the
    // list ends with null), under the parent when given.
    Norvo::GameObject& NewObject(const char* name, const Vector3f& position, Norvo::GameObject* parent,
                                 const char* firstComponent, ...);

    template<class T>
    static T& Get(Norvo::GameObject& gameObject)
    {
        return *static_cast<T*>(gameObject.QueryComponentImplementation(T::kClassID));
    }

    // Fixed steps of dt through the manager.
    void Step(int count, float dt = 0.02F);

private:
    std::vector<PPtr<Norvo::GameObject> > m_Created;
    PhysicsManager* m_OwnManager = nullptr;
};

// Test-only terrain: a flat height field of 3 x 3 samples at `height`, cells
// `cell` wide, from the collider's position along +X and +Z. The shape joins
// the collider's actor and stands for the collider, whose own shape no
// longer answers queries. Null when the layer makes no field.
physicssdk::Shape* AddTestHeightFieldShape(Collider& collider, int16_t height, float cell);

// What a live shape holds.
Vector3f ShapeLocalPosition(const physicssdk::Shape& shape);
Vector3f ShapeBoxHalfExtents(const physicssdk::Shape& shape);
float ShapeSphereRadius(const physicssdk::Shape& shape);
Vector2f ShapeCapsuleRadiusAndHalfHeight(const physicssdk::Shape& shape);
