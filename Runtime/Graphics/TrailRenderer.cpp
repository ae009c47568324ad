/*
 * Records a moving object's path in a ring of timed points and hands it to the shared line
 * geometry code. TransformChanged only raises a flag; UpdateRenderer then ages the ring, adds a
 * point and grows the bounds. After culling, geometry jobs are scheduled for the renderers,
 * FillLineGeometryJob copies the points into a job record, and Render or RenderMultiple draws the
 * result. The ring is described by m_Oldest, m_Newest and m_PointCount together, so a change to
 * one must keep the other two in step.
 */
#include "Runtime/Graphics/TrailRenderer.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/ObjectSerialization.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/GameCode/CallDelayed.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Profiler/Profiler.h"
#include <algorithm>

namespace
{
    ProfilerInformation gTrailRendererSchedule("TrailRenderer.ScheduleGeometryJobs", kGroupRender);
    ProfilerInformation gTrailRendererGeometryJob("TrailRenderer.RenderGeometryJob", kGroupRender);
    ProfilerInformation gTrailRendererRender("TrailRenderer.Render", kGroupRender);

    void RunTrailRendererGeometryJob(GeometryJobData* data)
    {
        TrailRenderer::RenderGeometryJob(reinterpret_cast<TrailRendererGeometryJob*>(data));
    }

    // The cast gives null for a renderer of another type. For a trail, the return converts to its
    // second base class, which may shift the pointer, so the step through TrailRenderer is needed.
    LineGeometrySource* ResolveTrailRenderer(BaseRenderer* renderer)
    {
        return dynamic_cast<TrailRenderer*>(renderer);
    }

    // Scheduling, single draws and batched draws all pass this one record, which lets the shared
    // line code work on trails.
    const LineRendererKind kTrailRendererKind = {"TrailRenderer", &gTrailRendererSchedule, &gTrailRendererRender,
                                                 &RunTrailRendererGeometryJob, &ResolveTrailRenderer};

    void OnTrailTransformChangedMessage(void* receiver, int, MessageData& data)
    {
        if (TrailRenderer* trail = dynamic_cast<TrailRenderer*>(static_cast<Object*>(receiver)))
            trail->TransformChanged(data.GetData<int>());
    }
}

// Lifetime and minimum distance start at the header's zeros; the usual 5 and 0.1 come from Reset.
TrailRenderer::TrailRenderer(MemLabelId label, ObjectCreationMode mode)
    : Renderer(kRendererTrail, label, mode), m_Points(label)
{
}

TrailRenderer::~TrailRenderer() = default;

// The base class must be known first, and the check keeps it from being registered twice.
void TrailRenderer::RegisterClass()
{
    if (Object::ClassIDToRTTI(Super::kClassID) == nullptr)
        Super::RegisterClass();
    RegisterObjectClass<TrailRenderer>(kClassConcrete);
}

void TrailRenderer::InitializeClass()
{
    Norvo::GameObject::RegisterMessageHandler(kClassID, kTransformChanged, &OnTrailTransformChangedMessage, kMessageParamInt);
    GlobalCallbacks::Get().rendererCullingOutputReady[kRendererTrail].Register(&TrailRenderer::RendererCullingOutputReady);
}

void TrailRenderer::CleanupClass()
{
    GlobalCallbacks::Get().rendererCullingOutputReady[kRendererTrail].Unregister(&TrailRenderer::RendererCullingOutputReady);
}

void TrailRenderer::Reset()
{
    Super::Reset();
    m_Time = 5.0F;
    m_MinVertexDistance = 0.1F;
    // The first four keys are opaque and the last is transparent. With keys at even steps, alpha
    // stays 255 up to t = 0.75 and then falls to 0 at the oldest end.
    for (int i = 0; i < 4; ++i)
        m_Colors.m_Color[i] = ColorRGBA32(255, 255, 255, 255);
    m_Colors.m_Color[4] = ColorRGBA32(255, 255, 255, 0);
    Clear();
    // Lets the next update record a point without waiting for a transform message.
    m_Moved = true;
}

void TrailRenderer::Clear()
{
    m_Points.clear_and_free();
    // With no slots left, the next AddPoint takes its growing branch and never divides by a
    // capacity of zero.
    m_Newest = m_Oldest = 0;
    m_PointCount = 0;
}

// The position is not read here, so several moves within one frame lead to one point at most.
void TrailRenderer::TransformChanged(int mask)
{
    Renderer::TransformChanged(mask);
    m_Moved = true;
}

float TrailRenderer::GetHalfMaxLineWidth() const
{
    return std::max(m_Parameters.startWidth, m_Parameters.endWidth) * 0.5F;
}

// Stores a point after the newest one. A ring with a free slot just advances, a full one grows by
// a slot, and a full one at kMaxLinePoints overwrites its oldest point.
void TrailRenderer::AddPoint(const Vector3f& position, float time)
{
    const size_t capacity = m_Points.size();
    if (size_t(m_PointCount) == capacity)
    {
        if (capacity >= kMaxLinePoints)
        {
            // A lifetime longer than any drawable trail: the oldest point
            // gives way instead of the ring growing without end.
            m_Oldest = uint32_t((m_Oldest + 1) % capacity);
            // Balanced by the increment at the end, so the count stays at the maximum. In a full
            // ring the slot after the newest is the one the oldest point has just left.
            --m_PointCount;
            m_Newest = uint32_t((m_Newest + 1) % capacity);
        }
        else
        {
            // Oldest first at slot 0, then one more slot.
            std::rotate(m_Points.begin(), m_Points.begin() + m_Oldest, m_Points.end());
            // Say three slots hold D, B, C with B the oldest: the rotation gives B, C, D, and the
            // new point goes to slot 3. Growing without rotating would put the new slot in the
            // middle of the time order.
            m_Points.resize_initialized(capacity + 1, TrailPoint{Vector3f(0.0F, 0.0F, 0.0F), 0.0F}, true);
            m_Oldest = 0;
            m_Newest = uint32_t(m_PointCount);
        }
    }
    else
    {
        // The capacity is not zero here, as an empty ring counts as full above. Once every point
        // has expired, m_Oldest is one past m_Newest, so this step lands on it.
        m_Newest = uint32_t((m_Newest + 1) % capacity);
    }
    m_Points[m_Newest] = TrailPoint{position, time};
    ++m_PointCount;
}

// Ageing comes before recording, so a point that expires this frame frees its slot for the new
// one.
void TrailRenderer::UpdateRenderer()
{
    Super::UpdateRenderer();
    TimeManager* timeManager = GetTimeManagerPtr();
    const float now = timeManager != nullptr ? float(timeManager->GetCurTime()) : 0.0F;

    // Points lie in time order, so the first one still alive ends the loop. The comparison is
    // strict: a point exactly m_Time old stays.
    while (m_PointCount != 0 && now > m_Points[m_Oldest].time + m_Time)
    {
        m_Oldest = uint32_t((m_Oldest + 1) % m_Points.size());
        --m_PointCount;
    }

    if (m_Moved)
    {
        const Vector3f position = GetTransform().GetPosition();
        // Squared lengths save a square root. With a distance of 0.1, a step of 0.06 gives 0.0036
        // against 0.01 and is dropped, while 0.12 gives 0.0144 and is kept. An empty ring takes
        // any position.
        if (m_PointCount == 0 ||
            SqrMagnitude(position - m_Points[m_Newest].position) > m_MinVertexDistance * m_MinVertexDistance)
            AddPoint(position, now);
        // Read after AddPoint, which may move the storage. The ring holds at least one point by
        // now.
        const Vector3f& newest = m_Points[m_Newest].position;
        const float r = GetHalfMaxLineWidth();
        m_Bounds.Encapsulate(newest - Vector3f(r, r, r));
        m_Bounds.Encapsulate(newest + Vector3f(r, r, r));
        BoundsChanged();
    }

    // m_Shown remembers that there were once two points to draw, so a trail that has not started
    // yet is not destroyed for being short.
    if (m_PointCount > 1)
        m_Shown = true;
    else if (m_Autodestruct && m_Shown && IsWorldPlaying())
        DestroyObjectDelayed(GetGameObjectPtr(), -100.0F);

    UpdateManagerState(true);
    // Until the next TransformChanged an object at rest adds no points, though its old ones go on
    // ageing.
    m_Moved = false;
}

void TrailRenderer::UpdateTransformInfo()
{
    Transform& transform = GetTransform();
    m_TransformInfo.transformType = TransformType(transform.CalculateTransformMatrix(m_TransformInfo.worldMatrix));
    // m_Bounds is already in world space, so it is copied as it is and the local box is derived
    // from it.
    m_TransformInfo.worldAABB = AABB(m_Bounds);
    InverseTransformAABB(m_TransformInfo.worldAABB, transform.GetPosition(), transform.GetRotation(), m_TransformInfo.localAABB);
}

void TrailRenderer::FillLineGeometryJob(LineRendererGeometryJob& job)
{
    job.useWorldSpace = true;
    // The loop reads m_Colors, which has five keys, so kGradientKeyCount must not exceed that.
    for (int i = 0; i < LineParameters::kGradientKeyCount; ++i)
        job.parameters.gradient[i] = m_Colors.m_Color[i];
    job.parameters.startWidth = m_Parameters.startWidth;
    job.parameters.endWidth = m_Parameters.endWidth;
    job.parameters.useGradient = true;
    // Newest first: t = 0 at the newest point.
    Vector3f* positions = job.GetPositions();
    // The smaller count keeps the writes inside the job's array and the reads inside the ring.
    // With three points, the oldest goes to positions[2] and the newest to positions[0].
    const uint32_t count = std::min(job.pointCount, uint32_t(m_PointCount));
    for (uint32_t i = 0; i < count; ++i)
        positions[count - 1 - i] = GetPointFromOldest(int(i)).position;
}

void TrailRenderer::RendererCullingOutputReady(BaseRenderer** renderers, int count, const Camera* camera)
{
    if (camera == nullptr || count <= 0)
        return;
    ScheduleLineGeometryJobs(kTrailRendererKind, renderers, size_t(count), *camera);
}

// Works from the job record alone, which holds its own copy of the points, and touches no
// TrailRenderer.
void TrailRenderer::RenderGeometryJob(TrailRendererGeometryJob* job)
{
    PROFILER_AUTO(gTrailRendererGeometryJob);
    BuildLineGeometryJob(job);
}

void TrailRenderer::Render(int, const ChannelAssigns& channels)
{
    RenderLineGeometry(kTrailRendererKind, *this, channels);
}

void TrailRenderer::RenderMultiple(const RenderMultipleMeshData& data, const ChannelAssigns& channels)
{
    RenderMultipleLineGeometry(kTrailRendererKind, data, channels);
}

// The order and names of these calls define the stored form; changing either one breaks the match
// with existing data.
template<class TransferFunction>
void TrailRenderer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Time, "m_Time");
    transfer.Transfer(m_Parameters.startWidth, "m_StartWidth");
    transfer.Transfer(m_Parameters.endWidth, "m_EndWidth");
    transfer.Transfer(m_Colors, "m_Colors");
    transfer.Transfer(m_MinVertexDistance, "m_MinVertexDistance");
    transfer.Transfer(m_Autodestruct, "m_Autodestruct");
    // Loading with autodestruct off forgets earlier showing, so if it is switched on later, the
    // trail must hold two points again before it can destroy its object.
    if (transfer.IsReading() && !m_Autodestruct)
        m_Shown = false;
}

IMPLEMENT_OBJECT_SERIALIZE(TrailRenderer)

NORVO_DEFINE_CLASS_REGISTRATION_WITH_INIT(TrailRenderer)
