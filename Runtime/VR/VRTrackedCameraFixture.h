#pragma once
// For VR device tests: cameras on their own game objects, listed with the
// render manager as on-screen cameras and taken off it when the test ends.
#include <vector>
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Testing/TestFixtures/TestFixtureBase.h"

struct TrackedCameraFixture : TestFixtureBase
{
    ~TrackedCameraFixture()
    {
        for (Camera* camera : cameras)
            GetRenderManager().RemoveCamera(camera);
    }

    Camera* MakeCamera(const Vector3f& position, int targetEye)
    {
        Norvo::GameObject* gameObject = NewTestObject<Norvo::GameObject>(true);
        Transform* transform = NewTestObject<Transform>(true);
        gameObject->AddComponentInternal(transform);
        transform->SetLocalPosition(position);
        Camera* camera = NewTestObject<Camera>(true);
        gameObject->AddComponentInternal(camera);
        camera->SetTargetEye(targetEye);
        GetRenderManager().AddCamera(camera);
        cameras.push_back(camera);
        return camera;
    }

    static Transform* TransformOf(Camera* camera)
    {
        return static_cast<Transform*>(camera->GetGameObjectPtr()->QueryComponentTransform());
    }

    std::vector<Camera*> cameras;
};
