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
    // The temporaries the render loops fill.
    kBuiltinRTDepthNormals = 4,
    kBuiltinRTResolvedDepth = 5,
    kBuiltinRTBasePassDepth = 6,
    kBuiltinRTPrePassNormalsGloss = 7,
    kBuiltinRTPrePassLight = 8,
    kBuiltinRTGBuffer0 = 10,
    kBuiltinRTGBuffer1 = 11,
    kBuiltinRTGBuffer2 = 12,
    kBuiltinRTGBuffer3 = 13,
    kBuiltinRTReflections = 14,
    kBuiltinRTLastBuiltin = 14,
    kBuiltinRenderTextureTypeCount = 15,
};
