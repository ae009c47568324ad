#pragma once
// Test support: the one-frame draws renders handed a camera (its own list,
// or the scene-wide one without it), and emptying both lists.
#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Camera/SceneNode.h"
#include <vector>

inline std::vector<IntermediateRenderer*> CameraDraws(Camera& camera)
{
    IntermediateRenderers* list = GetCameraIntermediateRenderers(camera);
    if (list == nullptr)
        list = &GetSceneIntermediateRenderers();
    std::vector<IntermediateRenderer*> out;
    for (size_t i = 0; i < list->GetRendererCount(); ++i)
        out.push_back(static_cast<IntermediateRenderer*>(list->GetSceneNodes()[i].renderer));
    return out;
}

inline void ClearCameraDraws(Camera& camera)
{
    Norvo::GetRendererScene().ClearIntermediateRenderers();
    if (IntermediateRenderers* list = GetCameraIntermediateRenderers(camera))
        list->Clear();
}
