#pragma once
// Components of generated scenes, for the camera image tests and the
// benchmarks: a game object placed with its transform, and a camera, a mesh
// renderer or a light added to it, which is activated with it; and one
// camera's frame.
#include "Runtime/BaseClasses/CreateObjectFromCode.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include <string>
#include <vector>

namespace scenekit
{
    // Its instance ID is appended to gameObjects for the caller to destroy.
    inline Norvo::GameObject& NewPlacedObject(std::vector<int>& gameObjects, const Vector3f& position,
                                              const Quaternionf& rotation = Quaternionf::identity())
    {
        Norvo::GameObject* gameObject = CreateObjectFromCode<Norvo::GameObject>();
        gameObjects.push_back(gameObject->GetInstanceID());
        std::string error;
        AddComponent(*gameObject, Transform::kClassID, nullptr, &error);
        gameObject->GetTransformPtr()->SetLocalPosition(position);
        gameObject->GetTransformPtr()->SetLocalRotation(rotation);
        return *gameObject;
    }

    // A 60 degree view from 0.3 to 100 units; null when the camera could not be added.
    inline Camera* AddCamera(Norvo::GameObject& gameObject)
    {
        std::string error;
        Camera* camera = static_cast<Camera*>(AddComponent(gameObject, Camera::kClassID, nullptr, &error));
        if (camera == nullptr)
            return nullptr;
        camera->SetFov(60.0F);
        camera->SetNear(0.3F);
        camera->SetFar(100.0F);
        gameObject.Activate();
        return camera;
    }

    inline MeshRenderer& AddMeshRenderer(Norvo::GameObject& gameObject, Mesh& mesh, Norvo::Material& material)
    {
        std::string error;
        MeshRenderer* renderer =
            static_cast<MeshRenderer*>(AddComponent(gameObject, MeshRenderer::kClassID, nullptr, &error));
        renderer->SetSharedMesh(PPtr<Mesh>(&mesh));
        renderer->SetMaterialCount(1);
        renderer->SetMaterial(PPtr<Norvo::Material>(&material), 0);
        gameObject.Activate();
        return *renderer;
    }

    // At intensity 1; the range reaches point and spot lights.
    inline Light& AddLight(Norvo::GameObject& gameObject, LightType type, const ColorRGBAf& color, float range)
    {
        std::string error;
        Light* light = static_cast<Light*>(AddComponent(gameObject, Light::kClassID, nullptr, &error));
        light->SetType(type);
        light->SetColor(color);
        light->SetIntensity(1.0F);
        light->GetWritableLightData().m_Range = range;
        light->Precalc();
        gameObject.Activate();
        return *light;
    }

    // The camera's frame as the render manager runs it: the renderers'
    // update, the cull and the render into the camera's target.
    inline void RenderCameraFrame(GfxDevice& device, Camera& camera)
    {
        device.BeginFrame();
        GetRenderManager().UpdateAllRenderers();
        CullResults results;
        camera.Cull(results);
        ShaderPassContext context;
        camera.Render(results, context, Camera::kRenderFlagSetupTarget);
        device.EndFrame();
    }
}
