#pragma once
// Turns the enabled lights into one camera's ActiveLights: finds the lights
// that can light anything, orders the directional ones (main light first),
// culls the local ones against the view on jobs and adds the survivors with
// their screen rectangles, fades and shadow eligibility.
#include "Runtime/Camera/ActiveLights.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Geometry/Plane.h"
#include "Runtime/Jobs/JobTypes.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Utilities/dynamic_array.h"
#include <cstdint>

class Light;
class SharedLightData;
struct ShadowCullData;
struct LocalLightCullJobData;

struct LocalLightCullingParameters
{
    // Along the view direction through the eye.
    Plane eyePlane;
    float farClip = 0.0f;
    bool shadowsPossible = false;
    uint32_t cullingMask = ~0u;
};

// Luminance times intensity, sixteen times that for a light with shadows:
// what picks the main light and the sun.
float LightBrightnessScore(const SharedLightData& light);
// Whether the light's parameters can produce any light.
bool IsLightValidToRender(const Light& light);

// Appends the lights of the light manager that can light something this
// camera sees: directional ones to dirLights, spot and point ones to
// localLights with their bounding spheres and shadow flags.
void FindActiveLights(dynamic_array<const Light*>& dirLights, dynamic_array<const Light*>& localLights,
                      dynamic_array<Vector4f>& spheres, dynamic_array<uint32_t>& shadowFlags,
                      const ShadowCullData& cullData);
void AddDirectionalLights(const Light* const* lights, unsigned long count, ActiveLights& activeLights);

// Schedules the frustum (and occlusion) test of the local lights after
// dependsOn; nothing without spheres. visible, offScreen and screenInfos hold
// one slot per local light, fades as many; read them after fence completes.
void CullLocalLights(JobFence& fence, const JobFence& dependsOn, const SceneCullingParameters& parameters,
                     const dynamic_array<Vector4f>& spheres, const dynamic_array<uint32_t>& shadowFlags,
                     IndexList& visible, IndexList& offScreen, dynamic_array<float>& fades,
                     dynamic_array<LightScreenInfo>& screenInfos, const Light* const* localLights,
                     const ShadowCullData& cullData);
void FrustumAndOcculusionCullLocalLightsJob(LocalLightCullJobData* data, unsigned rangeIndex);
void FrustumAndOcculusionCullLocalLightsCombineJob(LocalLightCullJobData* data);

// The viewport rectangle the light's volume covers in front of the near
// plane; false when none of it lies there.
bool CalculateLightScreenBounds(const ShadowCullData& cullData, const Light& light, const Matrix4x4f& lightToWorld,
                                Rectf& outRect);

void AddActiveLocalLights(const ShadowCullData& cullData, const Light* const* localLights, const Vector4f* spheres,
                          const IndexList& visible, float* fades, IndexList& offScreen, ActiveLights& activeLights,
                          LightScreenInfo* screenInfos);
void AddActiveLocalLights(const LocalLightCullingParameters& parameters, const ShadowCullData& cullData,
                          const Vector4f* spheres, const Light* const* localLights, const IndexList& visible,
                          float* fades, IndexList& offScreen, ActiveLights& activeLights, LightScreenInfo* screenInfos);
void SetupActiveLocalLight(const LocalLightCullingParameters& parameters, const ShadowCullData& cullData,
                           const Light& light, const Matrix4x4f& lightToWorld, const Vector4f& sphere, Rectf screenRect,
                           bool visible, float fade, int localLightIndex, ActiveLight& out);

// The brightest directional light that is not "not important", the earlier
// on equal scores; onlyRenderable keeps only lights that could be active.
Light* FindBrightestDirectionalLight(bool onlyRenderable);
