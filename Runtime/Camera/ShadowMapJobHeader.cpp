/*
 * Sets up and tears down the state that the jobs for one light's shadow map share. The constructor
 * puts the matrices, cascades and cube faces into a known state before a job reads them, and the
 * destructor waits for the jobs before it empties their queue.
 */
#include "Runtime/Camera/ShadowMapJobHeader.h"

#include "Runtime/Camera/CullResults.h"
#include "Runtime/Jobs/Jobs.h"

ShadowMapJobHeader::ShadowMapJobHeader(CullResults& results, const ActiveLight* activeLight, const MinMaxAABB* receivers)
    : cullResults(&results)
    , light(activeLight)
    , receiverBounds(receivers)
    , queue(kMemTempJobAlloc)
{
    // Copied by value, so the header has its own record; without a source, cullData keeps its
    // initial values.
    if (results.shadowCullData != nullptr)
        cullData = *results.shadowCullData;
    // These start as identity, unlike the matrices below, where zero means not set.
    for (Matrix4x4f& matrix : worldToShadow)
        matrix.SetIdentity();

    // The jobs read these before they write them; a zero matrix is the
    // documented "not set" state.
    Matrix4x4f zeroMatrix;
    for (float& value : zeroMatrix.m_Data)
        value = 0.0f;
    for (ShadowCascadeInfo& cascade : cascades)
    {
        cascade.enabled = false;
        cascade.lightMatrix = cascade.viewMatrix = cascade.projMatrix = zeroMatrix;
        cascade.worldToClip = cascade.shadowMatrix = zeroMatrix;
        cascade.sphereCenter = Vector3f::zero;
        cascade.sphereRadius = 0.0f;
        cascade.texelSizeX = cascade.texelSizeY = 0.0f;
        cascade.minViewDistance = cascade.maxViewDistance = 0.0f;
        cascade.nearZ = cascade.farZ = 0.0f;
    }
    for (Vector4f& sphere : splitSpheres)
        sphere = Vector4f(0.0f, 0.0f, 0.0f, 0.0f);
    // The bound is inclusive because n cascades have n + 1 split borders.
    for (int i = 0; i <= kMaxShadowCascades; ++i)
        splitDistances[i] = splitPercentages[i] = 0.0f;
    atlasColumns = atlasRows = tileWidth = tileHeight = 0;
    cascadeIndex = cascadeCount = 0;
    for (int face = 0; face < kShadowCubeFaceCount; ++face)
    {
        cubeViewMatrices[face] = cubeProjMatrices[face] = zeroMatrix;
        cubeFaceDirections[face] = Vector3f::zero;
    }
    spotViewMatrix = spotProjMatrix = zeroMatrix;
}

ShadowMapJobHeader::~ShadowMapJobHeader()
{
    // A header given up before its render still holds its nodes' material
    // references.
    SyncFence(jobFence);
    // Must follow the fence, since a running job could still be using the queue.
    queue.Cleanup();
}
