#pragma once
// A camera's render-loop state: for now the camera's image-filter chain and
// the temporaries the loop registers by built-in type for command buffers,
// handed back when the camera is done. One per camera, for its lifetime.
#include "Runtime/Camera/BuiltinRenderTextureType.h"
#include "Runtime/Camera/ImageFilters.h"
#include <cstdint>

class Camera;
class RenderTexture;

struct RenderLoop
{
    explicit RenderLoop(Camera& owner);

    Camera* camera;
    ImageFilters imageFilters;
    RenderTexture* tempBuffers[kBuiltinRenderTextureTypeCount];
};

RenderLoop* CreateRenderLoop(Camera& camera);
// Null does nothing.
void DeleteRenderLoop(RenderLoop* loop);
ImageFilters& GetRenderLoopImageFilters(RenderLoop& loop);
// Overwrites the slot; a type outside the slots is ignored.
void AddRenderLoopTempBuffer(RenderLoop* loop, BuiltinRenderTextureType type, RenderTexture* texture);
// Type 1 answers the active render texture, whatever slot 1 holds.
RenderTexture* GetRenderLoopTempBuffer(RenderLoop* loop, BuiltinRenderTextureType type);
// Runs one stage of the camera's image filters into target (null: the
// screen), with the camera's command buffers around it.
void RenderImageFilters(RenderLoop& loop, RenderTexture* target, bool opaqueStage);
// Gives every registered temporary back to the pool and empties the slots.
void CleanupAfterRenderLoop(RenderLoop& loop);
