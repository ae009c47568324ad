#pragma once
// Camera-facing strips through a list of points, for the line and trail
// renderers: the builder itself, the parameters it reads, and what both
// renderers share around it (the geometry job record, scheduling the jobs
// after culling and drawing the chunk the jobs wrote).
#include "Runtime/GfxDevice/GeometryJobs.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"
#include <cstddef>
#include <cstdint>

class BaseRenderer;
class Camera;
class ChannelAssigns;
struct ProfilerInformation;
struct RenderMultipleMeshData;

struct LineParameters
{
    enum { kGradientKeyCount = 5 };

    // Set by the geometry job just before building.
    void* outVertices = nullptr;
    // Keys at 0, 1/4, 2/4, 3/4 and 1; read only with useGradient.
    ColorRGBA32 gradient[kGradientKeyCount];
    ColorRGBA32 startColor;
    ColorRGBA32 endColor;
    // World to the drawing camera.
    Matrix4x4f viewMatrix = Matrix4x4f::identity;
    float startWidth = 1.0F;
    float endWidth = 1.0F;
    bool useGradient = false;

    static const char* GetTypeString() { return "LineParameters"; }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(startWidth, "startWidth");
        transfer.Transfer(endWidth, "endWidth");
        transfer.Transfer(startColor, "m_StartColor");
        transfer.Transfer(endColor, "m_EndColor");
    }
};

// Position in camera space, colour in the device's byte order, one texture
// coordinate.
struct LineVertex
{
    Vector3f position;
    ColorRGBA32 color;
    Vector2f uv;
};
static_assert(sizeof(LineVertex) == 24, "line vertices are 24 bytes");

enum : uint32_t
{
    kLineVertexStride = 24,
    // Position, colour and the first texture coordinate.
    kLineChannelMask = 13,
};

// The largest chunk a batch of lines asks for: the threaded client device
// streams nothing larger, and 32-bit byte offsets stay far from wrapping.
constexpr uint64_t kMaxLineChunkBytes = 64ull * 1024 * 1024;
// Points of the longest line that fits one chunk (two vertices a point).
constexpr uint32_t kMaxLinePoints = uint32_t(kMaxLineChunkBytes / (2 * kLineVertexStride));

// Writes 2 x count vertices to parameters->outVertices: for point i, the
// vertex on its left side then the one on its right, with t = i / (count - 1)
// running along the strip. Fewer than 2 points write nothing.
void Build3DLine(LineParameters* parameters, const Vector3f* positions, int count);

// The colour of the strip at t: start to end colour, or the five-key
// gradient in 8-bit fixed point. Red first, whatever the device's order.
ColorRGBA32 EvaluateLineColor(const LineParameters& parameters, float t);

// One geometry job. Allocated from the temporary job label with room for the
// points after the record; the job frees it.
struct LineRendererGeometryJob
{
    // Filled by the device; must stay first.
    GeometryJobData header;
    // Used only for a local-space line.
    Matrix4x4f localToWorld = Matrix4x4f::identity;
    LineParameters parameters;
    bool useWorldSpace = true;
    uint32_t pointCount = 0;

    Vector3f* GetPositions();
    static LineRendererGeometryJob* Create(uint32_t pointCount);
    static void Destroy(LineRendererGeometryJob* job);
};

// Points to the right space, builds into the device's memory (when it gave
// any), frees the record.
void BuildLineGeometryJob(LineRendererGeometryJob* job);

// Where a line's vertices are in the current frame's chunk.
struct LineChunkState
{
    DynamicVBOChunkHandle chunk;
    // Bytes from the chunk's start.
    uint32_t vertexOffset = 0;
    uint32_t vertexCount = 0;
    int builtForCamera = 0;
    // A line too large for any chunk is reported once.
    bool reportedTooLarge = false;
};

// What the line and trail renderers give the shared scheduling and drawing.
class LineGeometrySource
{
public:
    virtual ~LineGeometrySource() = default;

    LineChunkState& GetLineChunkState() { return m_LineChunk; }
    // Fewer than 2 draw nothing.
    virtual size_t GetLinePointCount() const = 0;
    // The record's flags, matrix, parameters (but the view matrix) and its
    // pointCount positions.
    virtual void FillLineGeometryJob(LineRendererGeometryJob& job) = 0;

protected:
    LineChunkState m_LineChunk;
};

// What differs between the renderer kinds drawn this way.
struct LineRendererKind
{
    const char* className;
    ProfilerInformation* scheduleMarker;
    ProfilerInformation* renderMarker;
    GeometryJobFunc jobFunction;
    // Null for a renderer of the type that is not of the kind.
    LineGeometrySource* (*resolve)(BaseRenderer* renderer);
};

// At most kMaxLineBatch lines share one chunk; a batch also closes before
// its chunk passes kMaxLineChunkBytes. Lines already built for this camera
// in this frame are skipped.
enum { kMaxLineBatch = 128 };
void ScheduleLineGeometryJobs(const LineRendererKind& kind, BaseRenderer** renderers, size_t count, const Camera& camera);

// Builds for the current camera when needed, then draws the renderer's
// vertices with the camera-to-world matrix.
void RenderLineGeometry(const LineRendererKind& kind, BaseRenderer& renderer, const ChannelAssigns& channels);
// Draws every entry's vertices, already built, under one world matrix.
void RenderMultipleLineGeometry(const LineRendererKind& kind, const RenderMultipleMeshData& data, const ChannelAssigns& channels);
