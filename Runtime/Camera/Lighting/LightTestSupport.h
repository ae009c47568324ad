#pragma once
// For tests: a light of the given type on a game object of the test's,
// with a transform, active, white at intensity 1, at the position.
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include <string>

namespace lighttest
{
    inline Light* AddActiveLight(Norvo::GameObject& gameObject, LightType type, const Vector3f& position)
    {
        std::string error;
        AddComponent(gameObject, Transform::kClassID, nullptr, &error);
        Light* light = static_cast<Light*>(AddComponent(gameObject, Light::kClassID, nullptr, &error));
        if (!gameObject.IsActive())
            gameObject.Activate();
        light->SetType(type);
        SharedLightData& data = light->GetWritableLightData();
        data.m_Color = ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
        data.m_Intensity = 1.0f;
        light->GetTransformPtr()->SetPosition(position);
        light->TransformChanged();
        return light;
    }
}
