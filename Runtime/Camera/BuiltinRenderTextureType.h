#pragma once
// Which target a texture parameter names: 0 by name or instance, 1 the active
// target, 2 the camera's target, 3 to 14 the render loop's built-in
// temporaries; any other value counts as 0.
#include <cstdint>

typedef int32_t BuiltinRenderTextureType;
enum
{
    kBuiltinRTNone = 0,
    kBuiltinRTCurrentActive = 1,
    kBuiltinRTCameraTarget = 2,
    kBuiltinRTLastBuiltin = 14,
    kBuiltinRenderTextureTypeCount = 15,
};
