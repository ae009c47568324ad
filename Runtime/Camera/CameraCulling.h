#pragma once
// A camera's culling request and the answers culling needs from the steps
// built above it. The culling itself is Camera::CustomCull (CameraCulling.cpp).
#include "Runtime/Core/Hook.h"
#include <cstdint>

class Camera;
class Shader;
namespace Umbra { class DebugRenderer; }

enum CameraCullingFlags : uint32_t
{
    // Cull even when the camera is disabled or its game object inactive.
    kCullFlagForceEvenIfCameraIsNotActive = 1,
    kCullFlagOcclusionCull = 2,
    // The results need lights and shadow culling data.
    kCullFlagNeedsLighting = 4
};

struct CameraCullingParameters
{
    CameraCullingParameters(Camera& cullingCamera, uint32_t flags) : camera(&cullingCamera), cullFlags(flags) {}

    // Whose settings and matrices the cull uses; never null.
    Camera* camera;
    Shader* replacementShader = nullptr;
    int replacementTagID = -1;
    uint32_t cullFlags;
    // Requests of the camera itself leave both empty; a debug renderer
    // limits the portal query to one job.
    Umbra::DebugRenderer* umbraDebugRenderer = nullptr;
    uint32_t umbraQueryFlags = 0;
};

// The flags of the render manager's cull (standalone = false) and of
// standalone renders and cube-map faces (standalone = true).
uint32_t CameraCullFlags(const Camera& camera, bool standalone);

// Whether shadows are in use: the shadow-map preparation's answer, unless a
// suite puts its own.
typedef bool (*ShouldUseShadowsFunc)(bool forRendering);
extern HookSlot<ShouldUseShadowsFunc> gShouldUseShadowsHook;
