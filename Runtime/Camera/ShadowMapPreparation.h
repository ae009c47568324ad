#pragma once
// Whether shadows can be drawn, and the preparation of one light's shadow
// map: the header with its size and format is made on the main thread, the
// casters and every matrix are worked out by a job on its fence.
#include "Runtime/Camera/ShadowMapJobHeader.h"
#include "Runtime/Math/Rect.h"

bool ShouldUseShadows(bool forRendering);
bool GetSoftShadowsEnabled();
// The graphics settings' "useScreenSpaceShadows"; false without settings.
bool UseScreenSpaceShadows();
// Clip space to texture space: scale and bias 0.5 on x, y and z.
Matrix4x4f ShadowTextureSpaceMatrix();

// Null when the light gets no shadow map this render (nothing to receive or
// cast, no usable format, too little memory). A header's job runs on its
// jobFence; the caller renders it and then releases it, keeping the cull
// results, the light and the bounds alive until then.
ShadowMapJobHeader* PrepareShadowMaps(CullResults& results, const ActiveLight& light, const MinMaxAABB& receiverBounds);
void PrepareShadowMapsJob(ShadowMapJobHeader* header);
// Hands the light's visible casters to the per-renderer-type callbacks.
void SendCullingCallbacks(const IndexList visible[kVisibleListCount], const SceneCullingParameters& scene);

// The steps of the preparation that depend on plain values only.

// 1, 2 or 4. A quality value other than those counts as 1.
int ChooseShadowCascadeCount(int lightType, bool orthographicCamera, bool screenSpaceShadows, int qualityCascades);
// Fills all five slots: the cascade borders, then a geometric run past them.
void CalculateShadowCascadeSplits(float nearPlane, float shadowDistance, int cascadeCount, float split2,
                                  const Vector3f& split4, float distances[kMaxShadowCascades + 1],
                                  float percentages[kMaxShadowCascades + 1]);
// The light's resolution level (0 to 3, anything else clamped) as the shift
// of the map size.
int CalculateShadowResolutionShift(int resolutionLevel);
// Square size before the memory budget. lightRect is the light's screen
// rectangle in fractions of the screen.
int CalculateShadowMapSize(int lightType, float videoMemoryMB, float viewWidth, float viewHeight,
                           const Rectf& lightRect, int resolutionShift, int maxRenderTextureSize, int maxCubemapSize);
// Halves the map until it takes less than the budget; small maps stop.
void FitShadowMapInMemoryBudget(int& width, int& height, int budgetKB, int format, bool cube);

// The cascade fitting of a directional light, run by the preparation job
// after the casters are extracted.
void PrepareDirectionalCascades(ShadowMapJobHeader& header);
// Tile placement of the enabled cascades in the map and the matrices of the
// unused slots.
void ApplyShadowCascadeAtlas(ShadowMapJobHeader& header);
