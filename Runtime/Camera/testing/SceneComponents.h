#pragma once
// Components of generated scenes, for the camera image tests and the
// benchmarks: a mesh renderer or a light added to a game object that has its
// transform, which is activated with it.
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Shaders/Material/Material.h"
#include <string>

namespace scenekit
{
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
}
