#pragma once
// A camera's render loop: the per-frame camera values every rendering-path
// loop reads, the opaque and transparent draw lists, the camera's
// image-filter chain and the temporaries the loops register by built-in
// type for command buffers, handed back when the camera is done. One per
// camera, for its lifetime.
#include "Runtime/Camera/BuiltinRenderTextureType.h"
#include "Runtime/Camera/ImageFilters.h"
#include "Runtime/Camera/RenderingPath.h"
#include "Runtime/Camera/ShadowMapCache.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Utilities/dynamic_array.h"
#include <cstdint>

class Camera;
class RenderTexture;
class Shader;
struct CullResults;
struct ShadowCullData;
struct VisibleNode;
namespace Norvo { class Material; }

// Opaque objects have a queue up to this one; the two lists are drawn with
// the queue ranges [0, kTransparentQueueStart] and [kTransparentQueueStart, 5000].
const int kOpaqueQueueLast = 2500;
const int kTransparentQueueStart = 2501;
const int kQueueRangeEnd = 5000;

// Sub-shader index of a record whose sub-shader the loop has not chosen yet.
const uint16_t kSubShaderNotChosen = 0x7FFF;

struct RenderLoop;

// What every rendering-path loop receives, and its only way to the camera
// and the cull results. The cull-result pointers are set only during
// DoRenderLoop.
struct RenderLoopContext
{
    Camera* m_Camera = nullptr;
    CullResults* m_CullResults = nullptr;
    ShadowCullData* m_ShadowCullData = nullptr;
    ShadowMapCache* m_ShadowMapCache = nullptr;
    Matrix4x4f m_CurCameraMatrix = Matrix4x4f::identity;
    RectT<float> m_CameraViewport;
    Vector3f m_CurCameraPos = Vector3f::zero;
    // Distance sorting uses view depth instead of distance to the camera.
    bool m_SortOrthographic = false;
    bool m_DontRenderRenderables = false;
    int m_RenderQueueStart = 0;
    int m_RenderQueueEnd = 0;
    RenderLoop* m_RenderLoop = nullptr;
};

// One visible renderer's material slot, with raw pointers so sorting and
// drawing never go back to the object table.
struct RenderObjectData
{
    Norvo::Material* material;
    int16_t queueIndex;
    int16_t subsetIndex;
    uint16_t subShaderIndex : 15;
    uint16_t oddNegativeScale : 1;
    uint16_t materialIndex;
    // Static lightmap index in the low half, realtime in the high half; 0xFFFF none.
    uint32_t lightmapIndices;
    int32_t staticBatchIndex;
    // Larger is nearer: minus the squared distance (or the view depth when
    // sorting orthographically), minus the renderer's sorting fudge.
    float distance;
    // Negated camera-space z of the bounds centre: positive in front.
    float distanceAlongView;
    VisibleNode* visibleNode;
    // The replacement shader when rendering with one, else the material's.
    Shader* shader;
    int16_t sortPriority;
    // (sorting layer + 0x8000) << 16 | (sorting order + 0x8000).
    uint32_t layeringKey;
};

typedef dynamic_array<RenderObjectData> RenderObjectDataContainer;

// Camera-space z of a point (negative in front of the camera): row 2 of the
// column-major world-to-camera matrix.
inline float ViewSpaceZ(const Matrix4x4f& worldToCamera, const Vector3f& point)
{
    const float* m = worldToCamera.m_Data;
    return m[2] * point.x + m[6] * point.y + m[10] * point.z + m[14];
}

struct RenderLoop
{
    explicit RenderLoop(Camera& owner);

    // Per-frame refresh of the context; empties both lists and the slots
    // (without releasing what the slots held).
    void PrepareFrame(bool dontRenderRenderables);

    enum { kOpaqueList = 0, kTransparentList = 1 };

    RenderLoopContext m_Context;
    RenderObjectDataContainer m_Objects[2];
    ImageFilters m_ImageFilters;
    RenderTexture* m_TempBuffers[kBuiltinRenderTextureTypeCount];
    // The forward loop's last opaque draw order, which the next frame's
    // sort tries first: in most frames the order does not change.
    dynamic_array<uint64_t> m_ForwardOpaqueOrder;
};

RenderLoop* CreateRenderLoop(Camera& camera);
// Null does nothing.
void DeleteRenderLoop(RenderLoop* loop);
ImageFilters& GetRenderLoopImageFilters(RenderLoop& loop);
// Overwrites the slot; a type outside the slots is ignored.
void AddRenderLoopTempBuffer(RenderLoop* loop, BuiltinRenderTextureType type, RenderTexture* texture);
// Type 1 answers the active render texture, whatever slot 1 holds; a type
// outside the slots reads null.
RenderTexture* GetRenderLoopTempBuffer(RenderLoop* loop, BuiltinRenderTextureType type);
// Runs one stage of the camera's image filters into target (null: the
// screen), with the camera's command buffers around it.
void RenderImageFilters(RenderLoop& loop, RenderTexture* target, bool opaqueStage);
// Gives every registered temporary back to the pool and empties the slots.
void CleanupAfterRenderLoop(RenderLoop& loop);
