/*
 * Turns the point lists of line renderers into camera-facing triangle strips in dynamic vertex
 * buffer chunks and draws them. Scheduling gathers the lines not yet built for a camera, has each
 * fill a job record and sends them off in batches that share one chunk; the job then writes the
 * vertices and frees its record. Each line's LineChunkState links the two halves: scheduling
 * stores the chunk and the camera there, and drawing skips a line whose state does not match.
 * Vertices are in view space, so a build is good for one camera only.
 */
#include "Runtime/Graphics/LineBuilder.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/BatchRenderer.h"
#include "Runtime/Graphics/Mesh/DynamicVBO.h"
#include "Runtime/Graphics/Mesh/MeshVertexFormat.h"
#include "Runtime/Math/Gradient.h"
#include "Runtime/Profiler/GPUProfiler.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"
#include <algorithm>
#include <cmath>
#include <new>

namespace
{
    Camera* CurrentLineCamera()
    {
        RenderManager* manager = GetRenderManagerPtr();
        return manager != nullptr ? manager->GetCurrentCameraPtr() : nullptr;
    }

    // The record rounded up so the points after it stay 16-byte aligned.
    const size_t kLineJobRecordBytes = (sizeof(LineRendererGeometryJob) + 15) & ~size_t(15);

    // Clamps to 0 to 1 and rounds to the nearest byte: 0.5 gives 127.5 + 0.5 = 128. The upper
    // bound is tested before the conversion because a float beyond 255 does not fit uint8_t.
    uint8_t LineChannelToByte(float c)
    {
        if (c < 0.0F)
            c = 0.0F;
        return c > 1.0F ? 255 : uint8_t(c * 255.0F + 0.5F);
    }

    MeshVertexFormat* LineVertexFormat()
    {
        // Formats live as long as the manager, so the pointer is kept.
        static MeshVertexFormat* const format = GetMeshVertexFormatManager().GetDefault(kLineChannelMask);
        return format;
    }

    void DrawLineChunk(DynamicVBO& vbo, const LineChunkState& state, const ChannelAssigns& channels)
    {
        MeshVertexFormat* format = LineVertexFormat();
        DynamicVBO::DrawParams params;
        params.stride = kLineVertexStride;
        params.firstVertex = state.vertexOffset;
        params.vertexCount = state.vertexCount;
        vbo.DrawChunk(state.chunk, channels, kLineChannelMask,
                      format != nullptr ? format->GetVertexDeclaration(kLineChannelMask, nullptr) : nullptr, &params);
        gpu_time_sample();
    }

    // Both tests are needed: the chunk may have expired since the build, and a valid one may hold
    // the line as another camera sees it.
    bool IsLineBuiltFor(DynamicVBO& vbo, const LineChunkState& state, int cameraID)
    {
        return vbo.IsHandleValid(state.chunk) && state.builtForCamera == cameraID;
    }
}

// Expects t between 0 and 1. The gradient has five evenly spaced keys, 0 to 4, and is mixed in
// fixed point; without a gradient the start and end colours are mixed as floats.
ColorRGBA32 EvaluateLineColor(const LineParameters& parameters, float t)
{
    if (parameters.useGradient)
    {
        // 262143, not 262144: only key 0 is ever met exactly, and t = 1
        // stays within the last segment.
        const uint32_t k = uint32_t(t * 262143.0F);
        // The top bits pick the segment, the next eight the weight. For t = 0.5, k is 131071,
        // which gives key 1 and weight 255, just short of key 2. Key stops at 3 so that key + 1 is
        // at most 4, the last one.
        const uint32_t key = (k >> 16) < 3 ? (k >> 16) : 3;
        const uint32_t weight = (k >> 8) & 0xFF;
        return ColorRGBA32::FromPacked(GradientFixedPoint::LerpPacked(parameters.gradient[key].GetPacked(),
                                                                      parameters.gradient[key + 1].GetPacked(), weight));
    }
    const ColorRGBA32& from = parameters.startColor;
    const ColorRGBA32& to = parameters.endColor;
    ColorRGBA32 result;
    for (int channel = 0; channel < 4; ++channel)
        result[channel] = LineChannelToByte(from[channel] / 255.0F * (1.0F - t) + to[channel] / 255.0F * t);
    return result;
}

// Writes two vertices for every point, so outVertices needs room for 2 * count. With fewer than
// two points it writes nothing, which also keeps the division by count - 1 away from zero.
void Build3DLine(LineParameters* parameters, const Vector3f* positions, int count)
{
    if (parameters == nullptr || parameters->outVertices == nullptr || positions == nullptr || count < 2)
        return;
    LineVertex* out = static_cast<LineVertex*>(parameters->outVertices);
    const Matrix4x4f& view = parameters->viewMatrix;
    const bool bgra = GetGraphicsCaps().swizzleVertexColors;
    const float last = float(count - 1);

    // One point of lookahead is carried through the loop, so each position is transformed just
    // once.
    Vector3f current = view.MultiplyPoint3(positions[0]);
    Vector3f next = view.MultiplyPoint3(positions[1]);
    Vector3f direction = current - next;
    for (int i = 0; i < count; ++i)
    {
        const float t = float(i) / last;
        // The last point keeps the last segment's direction.
        if (i + 1 < count)
            direction = current - next;
        // In view space the eye is the origin, so current is also the ray to the point, and the
        // cross product is at right angles to both ray and segment. For a point at (0, 0, -10) and
        // direction (-1, 0, 0) it is (0, 10, 0): a horizontal line gets its width vertically. Just
        // x and y are used, so both vertices keep the point's depth.
        const Vector3f side = Cross(current, direction);
        const float lengthSquared = side.x * side.x + side.y * side.y;
        float sideX = 0.0F, sideY = 0.0F;
        // A segment seen end on has no side: its two vertices meet.
        if (lengthSquared != 0.0F)
        {
            const float inverse = 1.0F / std::sqrt(lengthSquared);
            sideX = side.x * inverse;
            sideY = side.y * inverse;
        }
        // t counts points, not distance, so width and colour change by equal steps even when the
        // points are unevenly spaced. From width 1 to 3, the middle point gets a half width of 1.
        const float halfWidth = (parameters->startWidth * (1.0F - t) + parameters->endWidth * t) * 0.5F;
        ColorRGBA32 color = EvaluateLineColor(*parameters, t);
        // Red and blue change places on devices that expect vertex colours in that order.
        if (bgra)
            color = ColorRGBA32(color.b, color.g, color.r, color.a);

        LineVertex& left = out[2 * i];
        left.position = Vector3f(current.x - sideX * halfWidth, current.y - sideY * halfWidth, current.z);
        left.color = color;
        left.uv = Vector2f(t, 1.0F);
        LineVertex& right = out[2 * i + 1];
        right.position = Vector3f(current.x + sideX * halfWidth, current.y + sideY * halfWidth, current.z);
        right.color = color;
        right.uv = Vector2f(t, 0.0F);

        if (i + 1 < count)
        {
            current = next;
            // On the way to the last point there is nothing left to load; next is not read again
            // after that.
            if (i + 2 < count)
                next = view.MultiplyPoint3(positions[i + 2]);
        }
    }
}

// Geometry jobs ---------------------------------------------------------------

Vector3f* LineRendererGeometryJob::GetPositions()
{
    // The points lie directly behind the record in the same allocation, so this works just for
    // records made by Create.
    return reinterpret_cast<Vector3f*>(reinterpret_cast<uint8_t*>(this) + kLineJobRecordBytes);
}

// Allocates record and points as one block, which a single free gives back. The points are left
// unset for the caller to fill, and null is returned when there is no memory.
LineRendererGeometryJob* LineRendererGeometryJob::Create(uint32_t pointCount)
{
    const size_t bytes = kLineJobRecordBytes + size_t(pointCount) * sizeof(Vector3f);
    void* memory = NORVO_MALLOC_ALIGNED(kMemTempJobAlloc, bytes, 16);
    if (memory == nullptr)
        return nullptr;
    LineRendererGeometryJob* job = new (memory) LineRendererGeometryJob();
    job->pointCount = pointCount;
    return job;
}

void LineRendererGeometryJob::Destroy(LineRendererGeometryJob* job)
{
    if (job == nullptr)
        return;
    // The record was built by placement new, so its destructor must be called by hand before the
    // memory goes back under the same label.
    job->~LineRendererGeometryJob();
    NORVO_FREE(kMemTempJobAlloc, job);
}

// Owns the record and frees it on every path, also when there is no vertex memory to write to.
// Nobody may touch the record once its job is scheduled.
void BuildLineGeometryJob(LineRendererGeometryJob* job)
{
    if (job->header.vertexData != nullptr)
    {
        Vector3f* positions = job->GetPositions();
        if (!job->useWorldSpace)
        {
            // Converted in place, which is fine because the points are the job's own and are
            // dropped with the record.
            for (uint32_t i = 0; i < job->pointCount; ++i)
                positions[i] = job->localToWorld.MultiplyPoint3(positions[i]);
        }
        job->parameters.outVertices = job->header.vertexData;
        // The device's count is the one it made room for.
        const uint32_t points = std::min(job->pointCount, job->header.vertexAmount / 2);
        // Two vertices make one point, so room for 7 vertices gives 3 points. Should it come to
        // fewer than 2, Build3DLine writes nothing.
        Build3DLine(&job->parameters, positions, int(points));
    }
    LineRendererGeometryJob::Destroy(job);
}

// Scheduling and drawing ------------------------------------------------------

void ScheduleLineGeometryJobs(const LineRendererKind& kind, BaseRenderer** renderers, size_t count, const Camera& camera)
{
    PROFILER_AUTO(*kind.scheduleMarker);
    if (renderers == nullptr || count == 0)
        return;
    GfxDevice& device = *GetGfxDevice();
    DynamicVBO& vbo = device.GetDynamicVBO();
    const Matrix4x4f& view = camera.GetWorldToCameraMatrix();
    const int cameraID = camera.GetInstanceID();

    GeometryJobInstruction* instructions =
        static_cast<GeometryJobInstruction*>(NORVO_MALLOC(kMemTempAlloc, sizeof(GeometryJobInstruction) * kMaxLineBatch));
    LineGeometrySource* batch[kMaxLineBatch];

    size_t next = 0;
    // One pass makes one batch. It cannot get stuck: a line too large for a chunk is dropped
    // below, so the first remaining one always fits an empty batch and next moves on.
    while (next < count)
    {
        const UniqueSmallID fence = device.GetGeometryJobIDGenerator().CreateID();
        uint64_t offset = 0;
        uint32_t jobCount = 0;
        while (next < count && jobCount < kMaxLineBatch)
        {
            BaseRenderer* renderer = renderers[next];
            LineGeometrySource* source = renderer != nullptr ? kind.resolve(renderer) : nullptr;
            if (source == nullptr)
            {
                ++next;
                continue;
            }
            LineChunkState& state = source->GetLineChunkState();
            // Makes repeated calls for the same camera cheap: a line whose chunk is still valid is
            // not built again.
            if (IsLineBuiltFor(vbo, state, cameraID))
            {
                ++next;
                continue;
            }
            const size_t points = source->GetLinePointCount();
            // Computed in 64 bits so that a huge point count cannot wrap and slip under the chunk
            // limit.
            const uint64_t bytes = uint64_t(points) * 2 * kLineVertexStride;
            if (points < 2 || bytes > kMaxLineChunkBytes)
            {
                // Reported once for each source, as the same line would otherwise log an error on
                // every build attempt. Lines with fewer than two points are dropped silently.
                if (points >= 2 && !state.reportedTooLarge)
                {
                    state.reportedTooLarge = true;
                    ErrorStringObject(Format("%s has %zu positions, more than one dynamic vertex buffer chunk holds (%u); it is "
                                             "not drawn.",
                                             kind.className, points, unsigned(kMaxLinePoints)),
                                      dynamic_cast<Object*>(renderer));
                }
                // Nothing of an earlier build is drawn for it.
                state.chunk = DynamicVBOChunkHandle();
                ++next;
                continue;
            }
            // Opens the next batch instead of passing the chunk limit.
            if (offset + bytes > kMaxLineChunkBytes)
                break;
            LineRendererGeometryJob* job = LineRendererGeometryJob::Create(uint32_t(points));
            // The line's state is left alone. It was not built for this camera, as tested above,
            // so drawing skips it.
            if (job == nullptr)
            {
                ++next;
                continue;
            }
            source->FillLineGeometryJob(*job);
            // Set after the fill, so the source cannot overwrite it; the job needs the matrix of
            // the camera being scheduled.
            job->parameters.viewMatrix = view;

            GeometryJobInstruction& instruction = instructions[jobCount];
            // The array is raw memory, reused by later batches, so every entry is constructed
            // anew.
            new (&instruction) GeometryJobInstruction();
            instruction.fence = fence;
            instruction.data = &job->header;
            instruction.vertexStride = kLineVertexStride;
            instruction.vertexCount = uint32_t(points * 2);
            instruction.indexCount = 0;

            state.vertexOffset = uint32_t(offset);
            state.vertexCount = uint32_t(points * 2);
            state.builtForCamera = cameraID;
            // Remembered because the chunk is known only after the whole batch has been scheduled.
            batch[jobCount++] = source;
            offset += bytes;
            ++next;
        }
        // A batch can stay empty when the remaining renderers were all skipped; its fence is still
        // handed back below.
        if (jobCount != 0)
        {
            DynamicVBOChunkHandle chunk;
            device.ScheduleDynamicVBOGeometryJobsInternal(kind.jobFunction, instructions, jobCount, kPrimitiveTriangleStrip, &chunk);
            // The lines of a batch share one chunk handle and differ in their own offset and
            // vertex count.
            for (uint32_t i = 0; i < jobCount; ++i)
                batch[i]->GetLineChunkState().chunk = chunk;
        }
        device.PutGeometryJobFence(fence);
    }
    NORVO_FREE(kMemTempAlloc, instructions);
}

void RenderLineGeometry(const LineRendererKind& kind, BaseRenderer& renderer, const ChannelAssigns& channels)
{
    PROFILER_AUTO_OBJECT(*kind.renderMarker, dynamic_cast<Object*>(&renderer));
    LineGeometrySource* source = kind.resolve(&renderer);
    if (source == nullptr || source->GetLinePointCount() < 2)
        return;
    // Without a current camera there is no space to build or draw in.
    Camera* camera = CurrentLineCamera();
    if (camera == nullptr)
        return;
    BaseRenderer* single = &renderer;
    // Announces this single renderer as visible, which gives listeners the chance to build its
    // line now. Whether that worked is read from the state afterwards, so this has to come before
    // the check.
    GlobalCallbacks::Get().rendererCullingOutputReady[renderer.GetRendererType()].Invoke(&single, 1, camera);

    GfxDevice& device = *GetGfxDevice();
    DynamicVBO& vbo = device.GetDynamicVBO();
    const LineChunkState& state = source->GetLineChunkState();
    if (!IsLineBuiltFor(vbo, state, camera->GetInstanceID()))
        return;
    // The vertices are already in view space, so the camera-to-world matrix stands in as the world
    // matrix and undoes the view transform that follows.
    device.SetWorldMatrix(camera->GetCameraToWorldMatrix());
    if (const ShaderPropertySheet* properties = renderer.GetCustomProperties())
        device.SetShaderPropertiesShared(*properties);
    DrawLineChunk(vbo, state, channels);
}

void RenderMultipleLineGeometry(const LineRendererKind& kind, const RenderMultipleMeshData& data, const ChannelAssigns& channels)
{
    PROFILER_AUTO(*kind.renderMarker);
    Camera* camera = CurrentLineCamera();
    if (camera == nullptr)
        return;
    GfxDevice& device = *GetGfxDevice();
    DynamicVBO& vbo = device.GetDynamicVBO();
    // The same for every line of this camera, so it is set once before the loop.
    device.SetWorldMatrix(camera->GetCameraToWorldMatrix());
    for (size_t i = 0; i < data.instanceCount; ++i)
    {
        BaseRenderer* renderer = data.instances[i].renderer;
        LineGeometrySource* source = renderer != nullptr ? kind.resolve(renderer) : nullptr;
        if (source == nullptr || source->GetLinePointCount() < 2)
            continue;
        const LineChunkState& state = source->GetLineChunkState();
        // No build is asked for here, unlike in the single draw: a line not yet scheduled for this
        // camera is left out.
        if (!IsLineBuiltFor(vbo, state, camera->GetInstanceID()))
            continue;
        if (const ShaderPropertySheet* properties = renderer->GetCustomProperties())
            device.SetShaderPropertiesShared(*properties);
        DrawLineChunk(vbo, state, channels);
    }
}
