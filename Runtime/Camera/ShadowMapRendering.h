#pragma once
// Drawing a prepared shadow map and the shader side of shadows: the shadow
// keywords, the cascade constants and the screen-space shadow mask of a
// directional light.
#include "Runtime/Camera/ShadowMapJobHeader.h"

class BuiltinShaderParamValues;
class Camera;
class GfxDevice;
class RenderTexture;
class SharedLightData;
struct ShaderPassContext;

enum ShadowKeyword
{
    kKeywordShadowsOff = 5,
    kKeywordShadowsDepth = 6,
    kKeywordShadowsScreen = 7,
    kKeywordShadowsCube = 8,
    kKeywordShadowsSoft = 9,
    kKeywordShadowsSplitSpheres = 10,
    kKeywordShadowsNative = 11,
    kKeywordShadowsSingleCascade = 12
};

// "_ShadowMapTexture": the map the collection and lit passes sample.
Prismal::FastPropertyName ShadowMapTextureName();

void SetShadowsKeywords(ShaderPassContext& context, int lightType, int shadowType, bool screenSpace, bool allowSoft);
void SetNoShadowsKeywords(ShaderPassContext& context);

// Null when the map's texture cannot be created. The header's jobs are
// complete when it returns.
RenderTexture* RenderShadowMaps(ShadowMapJobHeader* header, ShaderPassContext& context);
// The render body the device runs; the argument is the header.
void ShadowMapJob(void* header);
void RenderCasters(int cascade, const ShadowCullData& cullData, ShaderPassContext& context,
                   std::vector<ShadowCasterData>& casters, const std::vector<ShadowCasterPartData>& parts,
                   RenderNodeQueue& queue);

// "_ShadowOffsets0" to "3": half a texel of a width x height map each way,
// the four taps of the soft shadow filter.
void SetShadowMapTexelOffsets(BuiltinShaderParamValues& params, int width, int height);

void SetCascadedShadowShaderParams(const Matrix4x4f worldToShadow[kMaxShadowCascades], int cascadeCount,
                                   const float splitDistances[kMaxShadowCascades + 1],
                                   const Vector4f splitSpheres[kMaxShadowCascades], int mapSize,
                                   ShaderPassContext& context);

// Collects the directional light's shadows into a screen-sized mask, which
// replaces the depth map (the map goes back to the pool, except for stereo
// cameras).
RenderTexture* ComputeScreenSpaceShadowMap(Camera& camera, const SharedLightData& light, RenderTexture* shadowMap,
                                           int shadowType, ShaderPassContext& context);
// Destroys the collect material; the next collection makes it again from
// the shader found then.
void DestroyScreenSpaceShadowCollectMaterial();
