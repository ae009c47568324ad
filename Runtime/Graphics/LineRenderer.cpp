/*
 * Holds a line's positions, widths and colours and feeds them to the geometry code shared with
 * trails. After culling, a callback hands the visible renderers to the scheduler;
 * FillLineGeometryJob copies each line's data into a job record, the job builds the strip from
 * that copy, and Render or RenderMultiple draws the result. Setters that alter the points or their
 * space report changed bounds, and UpdateTransformInfo works out the boxes from the positions. A
 * line needs at least two points to be visible.
 */
#include "Runtime/Graphics/LineRenderer.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ObjectSerialization.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Serialize/AllowNameConversions.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"
#include <algorithm>
#include <cstring>

namespace
{
    ProfilerInformation gLineRendererSchedule("LineRenderer.ScheduleGeometryJobs", kGroupRender);
    ProfilerInformation gLineRendererGeometryJob("LineRenderer.RenderGeometryJob", kGroupRender);
    ProfilerInformation gLineRendererRender("LineRenderer.Render", kGroupRender);

    // The device passes a pointer to the header; the cast back to the whole record holds only
    // while the header is its first member.
    void RunLineRendererGeometryJob(GeometryJobData* data)
    {
        LineRenderer::RenderGeometryJob(reinterpret_cast<LineRendererGeometryJob*>(data));
    }

    // LineGeometrySource is a second base of LineRenderer, so the returned address can differ from
    // the one passed in. Going through the typed cast makes that adjustment and keeps null as
    // null.
    LineGeometrySource* ResolveLineRenderer(BaseRenderer* renderer)
    {
        // Other renderers may claim the line type.
        return dynamic_cast<LineRenderer*>(renderer);
    }

    // The job's own marker is not listed because RenderGeometryJob opens it itself.
    const LineRendererKind kLineRendererKind = {"LineRenderer", &gLineRendererSchedule, &gLineRendererRender,
                                                &RunLineRendererGeometryJob, &ResolveLineRenderer};
}

LineRenderer::LineRenderer(MemLabelId label, ObjectCreationMode mode)
    : Renderer(kRendererLine, label, mode), m_Positions(label)
{
    // There are no positions yet; Reset or AwakeFromLoad turns visibility on once there are
    // enough.
    SetVisible(false);
}

LineRenderer::~LineRenderer() = default;

void LineRenderer::RegisterClass()
{
    // The base class must be registered before this one, and another derived class may have done
    // it already.
    if (Object::ClassIDToRTTI(Super::kClassID) == nullptr)
        Super::RegisterClass();
    RegisterObjectClass<LineRenderer>(kClassConcrete);
}

void LineRenderer::InitializeClass()
{
    // Data that stores the flag as m_WorldSpace is read into the name Transfer uses.
    RegisterAllowNameConversion("LineRenderer", "m_WorldSpace", "m_UseWorldSpace");
    GlobalCallbacks::Get().rendererCullingOutputReady[kRendererLine].Register(&LineRenderer::RendererCullingOutputReady);
}

void LineRenderer::CleanupClass()
{
    // Must name the same function and renderer type as InitializeClass, or the callback would stay
    // registered.
    GlobalCallbacks::Get().rendererCullingOutputReady[kRendererLine].Unregister(&LineRenderer::RendererCullingOutputReady);
}

void LineRenderer::Reset()
{
    Super::Reset();
    m_UseWorldSpace = true;
    m_Positions.clear();
    // Two points are the fewest that draw, so a fresh line is one unit long along z.
    m_Positions.push_back(Vector3f(0.0F, 0.0F, 0.0F));
    m_Positions.push_back(Vector3f(0.0F, 0.0F, 1.0F));
    m_Parameters.startColor = ColorRGBA32(255, 255, 255, 255);
    m_Parameters.endColor = ColorRGBA32(255, 255, 255, 255);
    SetVisible(true);
}

void LineRenderer::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    // Visibility is not among the fields Transfer handles here, so it is derived again from the
    // loaded count.
    SetVisible(m_Positions.size() > 1);
    if ((mode & kAwakeLoadedFromFile) == 0)
        BoundsChanged();
}

void LineRenderer::SetVertexCount(int count)
{
    if (count < 0)
    {
        ErrorStringObject("LineRenderer.SetVertexCount: Vertex count can't be set to negative value!", this);
        count = 0;
    }
    // A count no chunk could draw would only ask for memory.
    if (uint32_t(count) > kMaxLinePoints)
    {
        ErrorStringObject(Format("LineRenderer.SetVertexCount: Vertex count %d is more than a line can draw; it is set to %u.",
                                 count, unsigned(kMaxLinePoints)),
                          this);
        count = int(kMaxLinePoints);
    }
    UpdateManagerState(true);
    // Added points sit at the origin until they are set, so growing a line around (50, 0, 0)
    // stretches its bounds back to (0, 0, 0) in the meantime.
    m_Positions.resize_initialized(size_t(count), Vector3f(0.0F, 0.0F, 0.0F));
    if (SetVisible(count > 1))
        BoundsChanged();
}

void LineRenderer::SetPosition(int index, const Vector3f& position)
{
    UpdateManagerState(true);
    // The sign is tested first, because a negative index cast to size_t would turn into a huge
    // one.
    if (index >= 0 && size_t(index) < m_Positions.size())
        m_Positions[size_t(index)] = position;
    else
        ErrorStringObject("LineRenderer.SetPosition index out of bounds!", this);
    BoundsChanged();
}

void LineRenderer::SetPositions(const Vector3f* positions, int count)
{
    UpdateManagerState(true);
    // A negative count becomes 0 before the conversion. Five positions given to a line of three
    // log an error, and the first three are stored.
    size_t copied = count > 0 ? size_t(count) : 0;
    if (copied > m_Positions.size())
    {
        ErrorStringObject("LineRenderer.SetPosition index out of bounds!", this);
        copied = m_Positions.size();
    }
    if (copied != 0 && positions != nullptr)
        memcpy(m_Positions.data(), positions, copied * sizeof(Vector3f));
    BoundsChanged();
}

// The stored positions are not converted: the same numbers are now read in the other space, so the
// line moves unless its transform is the identity, and its bounds change with it.
void LineRenderer::SetUseWorldSpace(bool useWorldSpace)
{
    m_UseWorldSpace = useWorldSpace;
    UpdateManagerState(true);
    BoundsChanged();
}

void LineRenderer::UpdateTransformInfo()
{
    // Comes before the bounds because both branches below convert with this matrix.
    if (m_TransformDirty)
    {
        const int type = GetTransform().CalculateTransformMatrix(m_TransformInfo.worldMatrix);
        m_TransformInfo.transformType = TransformType(type);
    }
    if (!m_BoundsDirty)
        return;
    // No positions: an empty box at the origin rather than an inverted one.
    AABB box = AABB::zero;
    if (!m_Positions.empty())
    {
        MinMaxAABB minMax;
        for (const Vector3f& position : m_Positions)
            minMax.Encapsulate(position);
        box = AABB(minMax);
    }
    // The positions give the box of their own space, and the matrix or its inverse gives the
    // other. With points (0, 0, 0) and (0, 0, 1) and an object moved by (5, 0, 0), a local-space
    // line has its world box from (5, 0, 0) to (5, 0, 1); a world-space line has its local box
    // from (-5, 0, 0) to (-5, 0, 1).
    if (m_UseWorldSpace)
    {
        m_TransformInfo.worldAABB = box;
        Matrix4x4f worldToLocal;
        InvertMatrix4x4_General3D(m_TransformInfo.worldMatrix.GetPtr(), worldToLocal.GetPtr());
        TransformAABB(box, worldToLocal, m_TransformInfo.localAABB);
    }
    else
    {
        m_TransformInfo.localAABB = box;
        TransformAABB(box, m_TransformInfo.worldMatrix, m_TransformInfo.worldAABB);
    }
}

void LineRenderer::UpdateRenderer()
{
    Super::UpdateRenderer();
    // Queues the bounds of a scene node the base update may just have made.
    if (m_BoundsDirty)
        BoundsChanged();
}

// Everything the build needs is copied into the record, so later changes to the renderer don't
// reach a job that is already filled.
void LineRenderer::FillLineGeometryJob(LineRendererGeometryJob& job)
{
    job.useWorldSpace = m_UseWorldSpace;
    if (!m_UseWorldSpace)
        job.localToWorld = GetTransformInfo().worldMatrix;
    // Copied field by field: assigning the whole struct would also overwrite the record's view
    // matrix and output pointer with this renderer's unused ones.
    job.parameters.startColor = m_Parameters.startColor;
    job.parameters.endColor = m_Parameters.endColor;
    job.parameters.startWidth = m_Parameters.startWidth;
    job.parameters.endWidth = m_Parameters.endWidth;
    // The gradient keys are not copied, so the build must not read them.
    job.parameters.useGradient = false;
    // The record has room for pointCount positions and no more; the smaller count keeps both the
    // read and the write in range.
    const size_t count = std::min<size_t>(job.pointCount, m_Positions.size());
    memcpy(job.GetPositions(), m_Positions.data(), count * sizeof(Vector3f));
}

void LineRenderer::RendererCullingOutputReady(BaseRenderer** renderers, int count, const Camera* camera)
{
    // Tested before the cast below, which would turn a negative count into a huge size.
    if (camera == nullptr || count <= 0)
        return;
    ScheduleLineGeometryJobs(kLineRendererKind, renderers, size_t(count), *camera);
}

void LineRenderer::RenderGeometryJob(LineRendererGeometryJob* job)
{
    PROFILER_AUTO(gLineRendererGeometryJob);
    // Frees the record, so the job pointer must not be used after this call.
    BuildLineGeometryJob(job);
}

// The subset index is ignored, since a line is a single strip.
void LineRenderer::Render(int, const ChannelAssigns& channels)
{
    RenderLineGeometry(kLineRendererKind, *this, channels);
}

// Lines with different transforms can share this call because their vertices are in camera space,
// not in each object's own.
void LineRenderer::RenderMultiple(const RenderMultipleMeshData& data, const ChannelAssigns& channels)
{
    RenderMultipleLineGeometry(kLineRendererKind, data, channels);
}

template<class TransferFunction>
void LineRenderer::Transfer(TransferFunction& transfer)
{
    // Base fields come first, and the order of these calls sets the order of the data. Within
    // m_Parameters only widths and colours are transferred; the gradient, view matrix and output
    // pointer are not.
    Super::Transfer(transfer);
    transfer.Transfer(m_Positions, "m_Positions");
    transfer.Transfer(m_Parameters, "m_Parameters");
    transfer.Transfer(m_UseWorldSpace, "m_UseWorldSpace");
}

IMPLEMENT_OBJECT_SERIALIZE(LineRenderer)

NORVO_DEFINE_CLASS_REGISTRATION_WITH_INIT(LineRenderer)
