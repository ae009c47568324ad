#pragma once
// Test-only: light-probe groups on game objects of their own.
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/LightProbeGroup.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Testing/TestFixtures/TestFixtureBase.h"
#include <string>

namespace lightprobetest
{
    // A group on a new active game object with a transform; the caller
    // destroys the object (group->GetGameObjectPtr()). Null if the group
    // could not be added.
    inline LightProbeGroup* MakeActiveGroup(TestFixtureBase& fixture)
    {
        Norvo::GameObject* gameObject = fixture.NewTestObject<Norvo::GameObject>(false);
        std::string error;
        AddComponent(*gameObject, Transform::kClassID, nullptr, &error);
        LightProbeGroup* group = static_cast<LightProbeGroup*>(AddComponent(*gameObject, LightProbeGroup::kClassID, nullptr, &error));
        if (group != nullptr && !gameObject->IsActive())
            gameObject->Activate();
        return group;
    }
}
