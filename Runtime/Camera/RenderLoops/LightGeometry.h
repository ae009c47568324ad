#pragma once
// A deferred light's screen-space shape (a quad in viewport space, a sphere
// for point lights, a pyramid for spot lights) and its cookie binding.
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector3.h"

class ChannelAssigns;
class SharedLightData;
class Texture;
struct ActiveLight;
struct RenderLoopContext;
namespace Norvo { class Material; }

// Looks the built-in light meshes up again when a kept one is gone.
void InitLightMeshes();
// One quad in viewport coordinates; its normals carry each corner's view
// ray at camera depth z.
void RenderFullScreenQuad(const RenderLoopContext& context, const ChannelAssigns* channels, float x0, float x1, float y0,
                          float y1, float z);
void RenderLightGeom(const RenderLoopContext& context, const ActiveLight& light, const Vector3f& position,
                     const Matrix4x4f& localToWorld, bool asQuad, const ChannelAssigns* channels);
// Binds the light's cookie as "_LightTexture0", or the default spot cookie
// when it has none that loads; returns what was bound.
Texture* AssignCookieToMaterial(const SharedLightData& light, Norvo::Material* material);
