#pragma once
// Per shadowed light, which renderers can cast a shadow into what the camera
// sees within the shadow distance: the light's caster volume becomes its
// culling planes, and jobs over every renderer list fill the light's
// caster lists, finishing on the light's culling fence.
#include "Runtime/Camera/ActiveLights.h"
#include "Runtime/Camera/CullResults.h"

struct ShadowCullData;

// Sizes the light's caster lists to the renderer lists of lightParameters
// and puts the light's caster volume into them as culling planes.
void PrepareParametersCullShadowCasters(const ActiveLight& light, const ShadowCullData& cullData,
                                        SceneCullingParameters& lightParameters, ShadowedLight& shadowedLight);

// The first directionalCount shadowed lights of the results; nothing on the
// vertex-lit path. Uses the occlusion module's shadow cullers when the
// results carry occlusion data.
void CullDirectionalShadowCasters(int directionalCount, const SceneCullingParameters& sceneParameters,
                                  CullResults& results);
// Shadowed lights [first, end), all spot or point lights; without occlusion.
void CullLocalLightShadowCasters(int first, int end, bool excludeLightmapped, CullResults& results);

// Whether casters baked into lightmaps are left out for this light.
bool ShouldExcludeLightmappedCasters(const SharedLightData& light, bool forwardPath);
