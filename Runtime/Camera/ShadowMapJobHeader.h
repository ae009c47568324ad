#pragma once
// One light's shadow map for one camera render: what the preparation job
// works out (size, format, casters, cascades, cube faces or the spot
// frustum) and what the render step draws from. Shared between the main
// thread, the preparation job and the device's asynchronous execution, so it
// is reference counted.
#include "Runtime/Camera/RenderNodeQueue.h"
#include "Runtime/Camera/ShadowCascadeCulling.h"
#include "Runtime/Camera/ShadowCullData.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Jobs/JobTypes.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Threads/ThreadSharedObject.h"
#include <cstdint>
#include <vector>

class RenderTexture;
class Shader;
struct ActiveLight;
struct CullResults;
struct SharedMaterialData;

enum
{
    kShadowCubeFaceCount = 6
};

struct ShadowCascadeInfo
{
    bool enabled;
    Matrix4x4f lightMatrix;
    Matrix4x4f viewMatrix;
    Matrix4x4f projMatrix;
    Matrix4x4f worldToClip;
    Matrix4x4f shadowMatrix;
    Vector3f sphereCenter;
    // -1e9 while no sphere was fitted.
    float sphereRadius;
    float texelSizeX;
    float texelSizeY;
    float minViewDistance;
    float maxViewDistance;
    float nearZ;
    float farZ;
};

struct ShadowCasterData
{
    const AABB* box;
    float lodFade;
    int32_t nodeIndex;
    // Bit c: draw into cascade c (or, for point lights, the current face).
    uint32_t visibleCascades;
    int32_t partsBegin;
    int32_t partsEnd;
};

struct ShadowCasterPartData
{
    int32_t subMeshIndex;
    int32_t subShaderIndex;
    Shader* shader;
    SharedMaterialData* material;
};

struct ShadowMapJobHeader : public ThreadSharedObject
{
    ShadowMapJobHeader(CullResults& results, const ActiveLight* activeLight, const MinMaxAABB* receivers);
    ~ShadowMapJobHeader() override;

    CullResults* cullResults;
    const ActiveLight* light;
    ShadowCullData cullData;
    const MinMaxAABB* receiverBounds;
    int32_t width = 0;
    int32_t height = 0;
    bool isCube = false;
    int32_t resolutionShift = 0;
    int32_t format = 3;
    MinMaxAABB casterBounds;
    std::vector<ShadowCasterData> casters;
    std::vector<ShadowCasterPartData> casterParts;
    int32_t lightType = 0;
    float range = 0.0f;
    int32_t shadowType = 0;
    float bias = 0.0f;
    float normalBias = 0.0f;
    Vector3f lightPos = Vector3f::zero;
    Vector3f lightDir = Vector3f(0.0f, 0.0f, 1.0f);
    RenderNodeQueue queue;
    Matrix4x4f worldToShadow[kMaxShadowCascades];
    RenderTexture* shadowMap = nullptr;
    // The caller's keywords and global properties, copied for the render job.
    ShaderPassContext passContext;
    JobFence jobFence;

    // Cleared as one block by the constructor: everything from here to the
    // end of the record is plain data.
    ShadowCascadeInfo cascades[kMaxShadowCascades];
    // Centre xyz, radius squared in w.
    Vector4f splitSpheres[kMaxShadowCascades];
    float splitDistances[kMaxShadowCascades + 1];
    float splitPercentages[kMaxShadowCascades + 1];
    int32_t atlasColumns;
    int32_t atlasRows;
    int32_t tileWidth;
    int32_t tileHeight;
    int32_t cascadeIndex;
    int32_t cascadeCount;
    Matrix4x4f cubeViewMatrices[kShadowCubeFaceCount];
    Matrix4x4f cubeProjMatrices[kShadowCubeFaceCount];
    Vector3f cubeFaceDirections[kShadowCubeFaceCount];
    Matrix4x4f spotViewMatrix;
    Matrix4x4f spotProjMatrix;
};
