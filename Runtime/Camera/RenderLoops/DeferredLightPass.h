#pragma once
// What both deferred paths do alike for every light they draw: its shader
// values, its shadows (rendered now or taken from the camera's cache), the
// stencil mark of its volume and the faces and depth test its shape is drawn
// with. The lighting material is the path's own.
#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Shaders/ShaderImpl/FastPropertyName.h"
#include <cstdint>

class ChannelAssigns;
class GfxDevice;
class RenderTexture;
class SharedLightData;
struct ActiveLight;
struct DeviceStencilState;
struct GfxStencilState;
struct LightingContext;
struct RenderLoopContext;
struct ShaderPassContext;
namespace Norvo { class Material; }

// Shader property names both deferred paths set.
struct DeferredPropertyNames
{
    Prismal::FastPropertyName lightPos;
    Prismal::FastPropertyName lightDir;
    Prismal::FastPropertyName lightColor;
    Prismal::FastPropertyName lightAsQuad;
    Prismal::FastPropertyName attenuation;
    Prismal::FastPropertyName cameraDepth;
    Prismal::FastPropertyName lastCameraDepth;
    Prismal::FastPropertyName cameraNormals;
    Prismal::FastPropertyName lastCameraNormals;
    Prismal::FastPropertyName srcBlend;
    Prismal::FastPropertyName dstBlend;
    Prismal::FastPropertyName gbuffer[4];
    Prismal::FastPropertyName stencilNonBackground;
    Prismal::FastPropertyName lightBuffer;
    Prismal::FastPropertyName cameraReflections;
};
const DeferredPropertyNames& GetDeferredPropertyNames();

// The current quality level's shadows: 0 none, 1 hard only, 2 all.
int CurrentShadowQuality();
// Hard-shadows-only quality draws soft-shadowed lights with hard shadows.
int GetLightShadowTypeForQuality(int shadowQuality, int lightShadowType);
// Cookie space for directional and spot lights, light space for point
// lights; false for area lights, which keep the previous matrix.
bool CalculateDeferredLightMatrix(const SharedLightData& light, Matrix4x4f& out);

// Makes color's colour surface active over the target's depth and stencil
// (the back buffer's without a target), so the stencil written with the
// geometry is tested.
void ActivateOverTargetDepth(RenderTexture* color, RenderTexture* target, unsigned options);
// The same, unless that pair is already the device's first target.
void ActivateOverTargetDepthIfNeeded(GfxDevice& device, RenderTexture* color, RenderTexture* target);

struct DeferredLightShadowState
{
    const RenderLoopContext* context;
    int shadowQuality;
    const DeviceStencilState* noStencil;
    // The camera's matrices, put back once the shadows are drawn.
    Matrix4x4f savedView;
    Matrix4x4f savedProjection;
    // Some shadow receiver is drawn by the forward path afterwards.
    bool forwardShadowReceivers;
};

// The frame both lighting passes draw their lights in: the camera's normals
// texture bound, wireframe and back-face mode off and the world matrix
// identity, with the camera's matrices kept for after the shadows. The
// wireframe and the model-view-projection state are put back at the end.
class DeferredLightingScope
{
public:
    DeferredLightingScope(GfxDevice& device, const RenderLoopContext& context, RenderTexture* normals,
                          bool forwardShadowReceivers, ShaderPassContext& passContext);
    ~DeferredLightingScope();
    DeferredLightingScope(const DeferredLightingScope&) = delete;
    DeferredLightingScope& operator=(const DeferredLightingScope&) = delete;

    const DeferredLightShadowState& GetShadowState() const { return m_Shadows; }

private:
    GfxDevice& m_Device;
    bool m_Wireframe;
    DeferredLightShadowState m_Shadows;
    DeviceMVPMatricesState m_Matrices;
};

// Light-type keywords, "_LightMatrix0", the cookie, "_LightAsQuad", the
// light's position, direction and colour and the attenuation texture.
// Returns whether the light is drawn as a screen quad.
bool SetupDeferredLightValues(GfxDevice& device, const ActiveLight& light, Norvo::Material& material,
                              ShaderPassContext& passContext);


// Renders or fetches the light's shadows and sets their constants and the
// material's "_ShadowMapTexture"; without any the shadow keywords go off.
// Returns a map to release after the light (ReleaseShadowMapAfterLight), or
// null. The render target may have changed.
RenderTexture* SetupDeferredLightShadows(GfxDevice& device, const LightingContext& lighting,
                                         const DeferredLightShadowState& state, Norvo::Material& material,
                                         ShaderPassContext& passContext);
void ReleaseShadowMapAfterLight(RenderTexture* shadowMap);

// RenderLightGeom at the light's own position and transform.
void RenderDeferredLightShape(const RenderLoopContext& context, const ActiveLight& light, bool asQuad,
                              const ChannelAssigns* channels);
// The state of a volume's stencil mark: colour writes off, no culling,
// LessEqual without depth writes, and the given stencil. Returns the default
// material's channels to draw the volume with.
const ChannelAssigns* BeginStencilVolumeMark(GfxDevice& device, ShaderPassContext& passContext,
                                             const GfxStencilState& stencil, int reference);
// Colour writes back on.
void EndStencilVolumeMark(GfxDevice& device);
// Sets stencil bit 4 on the pixels whose geometry lies inside the light's
// volume; colour is not written.
void MarkLightVolume(GfxDevice& device, const RenderLoopContext& context, const ActiveLight& light, uint32_t lightMask,
                     ShaderPassContext& passContext);
// A local light holding the camera but ending before the far plane is drawn
// by its back faces testing Greater; others by their front faces testing
// LessEqual. Depth is never written.
void SetLightVolumeRasterAndDepth(GfxDevice& device, const ActiveLight& light);
