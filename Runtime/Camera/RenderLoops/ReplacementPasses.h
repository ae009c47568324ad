#pragma once
// The depth pass the deferred paths use to add forward-drawn objects to the
// depth buffer: each opaque object's shadow-caster pass.
#include "Runtime/Camera/RenderLoops/RenderLoop.h"
#include "Runtime/Camera/RenderLoops/ShaderReplaceData.h"

struct ShaderPassContext;

void RenderSceneDepthPass(const RenderObjectDataContainer& objects, const ShaderReplaceData& data,
                          bool disableDynamicBatching, ShaderPassContext& context);
