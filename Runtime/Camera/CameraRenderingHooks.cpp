#include "Runtime/Camera/CameraRenderingHooks.h"

namespace
{
    CameraRenderingHooks s_Hooks;
}

void SetCameraRenderingHooks(const CameraRenderingHooks& hooks)
{
    s_Hooks = hooks;
}

const CameraRenderingHooks& GetCameraRenderingHooks()
{
    return s_Hooks;
}
