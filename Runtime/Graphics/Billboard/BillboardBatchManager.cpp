/*
 * Writes billboards as plain triangles into dynamic buffers and hands the shaders the values with
 * which they turn them to the camera. BeginBatch opens the one current batch, AddBatchInstance
 * collects into it, and EndBatchAndSubmit sorts the instances into groups that share a shape.
 * SubmitGroup splits a group into geometry jobs that write into one chunk, then issues a single
 * draw. The batch and the shape data are reference counted, because jobs may still read them after
 * the submitting call has returned. Single billboards take the same vertex writer without jobs.
 */
#include "Runtime/Graphics/Billboard/BillboardBatchManager.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Billboard/SharedBillboardData.h"
#include "Runtime/Graphics/Mesh/DynamicVBO.h"
#include "Runtime/Graphics/Mesh/MeshVertexFormat.h"
#include "Runtime/Graphics/Mesh/VertexData.h"
#include "Runtime/Graphics/Mesh/VertexDataConversion.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderKeywordSet.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Threads/AtomicOps.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"
#include "Runtime/Utilities/Word.h"
#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

// Holds the collected instances until the last user is done. Jobs read the array by position, so
// once a group is submitted its instances must neither move nor be reallocated.
struct BillboardBatchManager::Batch
{
    explicit Batch(size_t expectedCount) : instances(kMemTempJobAlloc) { instances.reserve(expectedCount); }

    // The first reference belongs to the manager, and each scheduled job adds one.
    volatile int refCount = 1;
    dynamic_array<BillboardInstance> instances;
};

namespace
{
    ProfilerInformation gBillboardBatchJobMarker("Billboard.BatchJob", kGroupRender);

    const float kBillboardTwoPi = 6.28318530717958647692f;

    BillboardBatchManager* gBillboardBatchManager = nullptr;

    RegisterRuntimeInitializeAndCleanup sBillboardBatchManagerCallbacks(&BillboardBatchManager::StaticInitialize,
                                                                       &BillboardBatchManager::StaticCleanup, 1);

    struct BillboardPropertyNames
    {
        Prismal::FastPropertyName info, size, tangent, normal, cameraParams;
        Prismal::FastPropertyName images[BillboardBatchManager::kMaxImages];
        BillboardPropertyNames()
        {
            info.Init("norvo_BillboardInfo");
            size.Init("norvo_BillboardSize");
            tangent.Init("norvo_BillboardTangent");
            normal.Init("norvo_BillboardNormal");
            cameraParams.Init("norvo_BillboardCameraParams");
            for (int i = 0; i < BillboardBatchManager::kMaxImages; ++i)
                images[i].Init(Format("norvo_BillboardImageTexCoords%d", i).c_str());
        }
    };

    const BillboardPropertyNames& BillboardNames()
    {
        // Built on the first call, not during static initialization, and shared by later calls.
        static const BillboardPropertyNames names;
        return names;
    }

    void ReleaseBillboardBatch(BillboardBatchManager::Batch* batch);

    void RunBillboardBatchJob(GeometryJobData* data)
    {
        // The cast works because the header is the first member of the record, so both have the
        // same address.
        BillboardBatchManager::BillboardBatchJob(reinterpret_cast<BillboardBatchManager::BillboardBatchJobData*>(data));
    }

    // Something to draw, and indices that stay inside the shape.
    bool IsDrawableBillboard(const SharedBillboardData& data)
    {
        // An empty shape can pass the geometry check, so emptiness is tested separately. The index
        // limit keeps the later casts to uint32_t from cutting the count.
        return data.IsGeometryValid() && !data.vertices.empty() && !data.indices.empty() && data.indices.size() <= UINT32_MAX;
    }
}

void BillboardBatchManager::StaticInitialize(void*)
{
    // Get may already have created the manager, and a second one would leak the first.
    if (gBillboardBatchManager == nullptr)
        gBillboardBatchManager = NORVO_NEW(BillboardBatchManager, kMemTerrain)();
}

void BillboardBatchManager::StaticCleanup(void*)
{
    NORVO_DELETE(gBillboardBatchManager, kMemTerrain);
}

BillboardBatchManager& BillboardBatchManager::Get()
{
    // Tools that skip the runtime start-up still get one.
    if (gBillboardBatchManager == nullptr)
        StaticInitialize(nullptr);
    return *gBillboardBatchManager;
}

BillboardBatchManager::BillboardBatchManager()
{
    VertexChannelsLayout layout = VertexLayouts::kVertexChannelsDefault;
    // Three floats of position, two of the first texture coordinate and four of the second make 9
    // floats or 36 bytes. TransformBillboards writes exactly this layout, so the two must change
    // together.
    layout.channels[kShaderChannelTexCoord1].dimension = 4;
    m_VertexChannels = VertexChannelsInfo();
    m_VertexStride = BuildSingleStreamChannelInfo(kVertexChannelMask, layout, m_VertexChannels.channels);
    m_FaceCameraPositionKeyword = keywords::Create("BILLBOARD_FACE_CAMERA_POS");
}

// Builds a horizontal facing frame, so that billboards stay upright however the camera is pitched.
// With an identity view matrix, across is (-1, 0, 0), the tangent is the same, the normal is (0,
// 0, 1) and the angle is atan2(1, 0), a quarter turn.
void BillboardBatchManager::CalculateBillboardProperties(const Matrix4x4f& viewMatrix, Vector3f& tangent, Vector3f& normal,
                                                         float& angle)
{
    const Vector3f up(0.0f, 1.0f, 0.0f);
    const Vector3f forward(viewMatrix.Get(2, 0), viewMatrix.Get(2, 1), viewMatrix.Get(2, 2));
    const Vector3f across = Cross(forward, up);
    // For a forward axis (x, y, z) this is x² + z². With a unit axis the limit of 1e-6 is reached
    // about 0.06 degrees from the vertical, where dividing by the length would magnify rounding
    // noise.
    const float lengthSquared = Dot(across, across);
    // Looking straight up or down: the camera's right axis, as it is.
    if (lengthSquared <= 1e-6f)
        tangent = Vector3f(viewMatrix.Get(0, 0), viewMatrix.Get(0, 1), viewMatrix.Get(0, 2));
    else
        tangent = across / std::sqrt(lengthSquared);
    const Vector3f side = Cross(up, tangent);
    // The length is 0 when the tangent has no horizontal part. The normal then becomes zero
    // instead of the result of a division by zero.
    const float sideLength = std::sqrt(Dot(side, side));
    normal = sideLength > 0.0f ? side / sideLength : Vector3f(0.0f, 0.0f, 0.0f);
    // atan2 gives -pi to pi, and the steps below move that into [0, 2 pi). The end is left out
    // because 2 pi times the images per radian would equal the image count, one past the last
    // image.
    angle = std::atan2(-tangent.x, tangent.z);
    if (angle < 0.0f)
        angle += kBillboardTwoPi;
    // Just below 0 rounds up to 2 pi in float.
    if (angle >= kBillboardTwoPi)
        angle = std::nextafter(kBillboardTwoPi, 0.0f);
}

void BillboardBatchManager::SetBillboardShaderProps(ShaderKeywordSet& keywords, BuiltinShaderParamValues& values,
                                                    bool faceCameraPosition, const Matrix4x4f& viewMatrix,
                                                    const Vector3f& cameraPosition)
{
    const int keyword = Get().m_FaceCameraPositionKeyword;
    // The keyword is switched off explicitly as well, since the set may still carry the choice
    // made for another camera.
    if (faceCameraPosition)
        keywords.Enable(keyword);
    else
        keywords.Disable(keyword);
    Vector3f tangent, normal;
    float angle;
    CalculateBillboardProperties(viewMatrix, tangent, normal, angle);
    values.SetVectorParam(kShaderVecNorvoBillboardNormal, Vector4f(normal.x, normal.y, normal.z, 0.0f));
    values.SetVectorParam(kShaderVecNorvoBillboardTangent, Vector4f(tangent.x, tangent.y, tangent.z, 0.0f));
    // The angle travels in the fourth component next to the camera position.
    values.SetVectorParam(kShaderVecNorvoBillboardCameraParams,
                          Vector4f(cameraPosition.x, cameraPosition.y, cameraPosition.z, angle));
}

void BillboardBatchManager::FillBatchProperties(ShaderPropertySheet& sheet, const SharedBillboardData& data)
{
    const BillboardPropertyNames& names = BillboardNames();
    // Past the last name the shader would read rectangles nobody set.
    const int imageCount = int(std::min<size_t>(data.imageTexCoords.size(), size_t(kMaxImages)));
    // Two more than the images, for info and size.
    sheet.ReservePropertyCount(unsigned(imageCount + 2));
    // Images per radian. With 8 images each covers 2 pi / 8 = 0.785 radians, so the factor is
    // about 1.273. Without images it is 0, which avoids dividing by zero.
    const float perRadian = imageCount > 0 ? 1.0f / (kBillboardTwoPi / float(imageCount)) : 0.0f;
    sheet.SetVector(names.info, Vector4f(float(imageCount), perRadian, 0.0f, 0.0f));
    sheet.SetVector(names.size, Vector4f(data.width, data.height, data.bottom, 0.0f));
    for (int i = 0; i < imageCount; ++i)
        sheet.SetVector(names.images[i], data.imageTexCoords[size_t(i)]);
}

void BillboardBatchManager::MakeTempProperties(ShaderPropertySheet& sheet, const Camera& camera, const SharedBillboardData& data)
{
    const BillboardPropertyNames& names = BillboardNames();
    sheet.Clear(false);
    FillBatchProperties(sheet, data);
    Vector3f tangent, normal;
    float angle;
    CalculateBillboardProperties(camera.GetWorldToCameraMatrix(), tangent, normal, angle);
    const Vector3f position = camera.GetPosition();
    sheet.SetVector(names.tangent, Vector4f(tangent.x, tangent.y, tangent.z, 0.0f));
    sheet.SetVector(names.normal, Vector4f(normal.x, normal.y, normal.z, 0.0f));
    sheet.SetVector(names.cameraParams, Vector4f(position.x, position.y, position.z, angle));
    // Comes last so that the hash covers all the values set above.
    sheet.ComputeHash();
}

VertexDeclaration* BillboardBatchManager::GetVertexDeclaration() const
{
    // Looked up per draw: the format manager may have been emptied meanwhile.
    MeshVertexFormat* format = GetMeshVertexFormatManager().GetMeshVertexFormat(m_VertexChannels);
    return format != nullptr ? format->GetVertexDeclaration(kVertexChannelMask, nullptr) : nullptr;
}

void BillboardBatchManager::DrawSingleBillboard(const ChannelAssigns& channels, const SharedBillboardData& data, float widthFactor,
                                                float heightFactor, float rotation, float fourth, int instanceID) const
{
    // Written as a negated comparison so that NaN factors are turned away too.
    if (!(widthFactor > 0.0f) || !(heightFactor > 0.0f) || !IsDrawableBillboard(data))
        return;
    const uint32_t vertexCount = uint32_t(data.vertices.size()), indexCount = uint32_t(data.indices.size());
    GfxDevice& device = *GetGfxDevice();
    DynamicVBO& vbo = device.GetDynamicVBO();
    DynamicVBOChunkHandle chunk;
    if (!vbo.GetChunk(m_VertexStride, vertexCount, indexCount, kPrimitiveTriangles, &chunk))
        return;
    if (chunk.vbPtr == nullptr || chunk.ibPtr == nullptr)
    {
        // The chunk was granted but cannot be written, so it is handed back with nothing used.
        vbo.ReleaseChunk(chunk, 0, 0);
        return;
    }
    // The position is zero because the current world matrix places the billboard.
    const BillboardInstance instance = {&data, Vector3f(0.0f, 0.0f, 0.0f), widthFactor, heightFactor, rotation, fourth};
    TransformBillboards(chunk.vbPtr, chunk.ibPtr, data, &instance, 0, 1);
    // Writing ends here with the counts really filled. The chunk has to be released before it is
    // drawn.
    vbo.ReleaseChunk(chunk, vertexCount, indexCount);

    ShaderPropertySheet sheet(kMemTempAlloc);
    FillBatchProperties(sheet, data);
    device.SetShaderPropertiesCopied(sheet);
    device.SetNextDrawCallInfo(instanceID, 0, 0);
    vbo.DrawChunk(chunk, channels, kVertexChannelMask, GetVertexDeclaration(), nullptr);
}

void BillboardBatchManager::BeginBatch(unsigned long expectedCount)
{
    // A batch left open by a caller that never submitted it goes first.
    if (m_CurrentBatch != nullptr)
        ReleaseBillboardBatch(m_CurrentBatch);
    m_CurrentBatch = NORVO_NEW(Batch, kMemTempJobAlloc)(size_t(expectedCount));
}

bool BillboardBatchManager::AddBatchInstance(const SharedBillboardData& data, Vector3f position, float widthFactor,
                                             float heightFactor, float rotation, float fourth)
{
    // Also false when no batch is open. The negated comparisons turn away NaN factors.
    if (m_CurrentBatch == nullptr || !(widthFactor > 0.0f) || !(heightFactor > 0.0f) || !IsDrawableBillboard(data))
        return false;
    // Just the pointer is stored and no reference is taken. SubmitGroup takes references later,
    // which is why the data has to stay alive until then.
    const BillboardInstance instance = {&data, position, widthFactor, heightFactor, rotation, fourth};
    m_CurrentBatch->instances.push_back(instance);
    return true;
}

void BillboardBatchManager::SplitGroupIntoJobs(size_t instanceCount, size_t& jobCount, size_t& instancesPerJob)
{
    // Rounding down keeps jobs from getting too small: 1023 instances stay one job, 1024 become
    // two of 512, and 1025 become two of which the last takes 513. The first branch also keeps the
    // count at 1 or more, so the division below is valid.
    jobCount = instanceCount < size_t(kInstancesPerJob) ? 1 : instanceCount / size_t(kInstancesPerJob);
    instancesPerJob = instanceCount / jobCount;
}

size_t BillboardBatchManager::GetMaxGroupInstances(size_t vertexCount, size_t indexCount)
{
    if (vertexCount == 0 || vertexCount > size_t(SharedBillboardData::kMaxVertexCount))
        return 0;
    // Every vertex of the group must stay addressable by a 16-bit index.
    size_t most = std::min<size_t>(size_t(kMaxInstancesPerGroup), size_t(SharedBillboardData::kMaxVertexCount) / vertexCount);
    // SubmitGroup multiplies the index count by the instances in 32 bits, and this bound keeps the
    // product from overflowing. With a vertex limit of 65536, a quad is held to 65536 / 4 = 16384
    // instances, while its 6 indices would allow far more.
    if (indexCount != 0)
        most = std::min<size_t>(most, size_t(UINT32_MAX) / indexCount);
    return most;
}

void BillboardBatchManager::EndBatchAndSubmit(const ChannelAssigns& channels)
{
    Batch* batch = m_CurrentBatch;
    // Cleared before submitting, so the manager counts as idle and a new batch can be opened
    // without touching this one.
    m_CurrentBatch = nullptr;
    if (batch == nullptr)
        return;
    dynamic_array<BillboardInstance>& instances = batch->instances;
    if (!instances.empty())
    {
        GfxDevice& device = *GetGfxDevice();
        // The instances already hold world positions. The identity matrix stays set after the
        // call, which matters to a following DrawSingleBillboard.
        device.SetWorldMatrixAndType(Matrix4x4f::identity, kTransformNoScale);
        VertexDeclaration* declaration = GetVertexDeclaration();
        const size_t count = instances.size();
        size_t first = 0;
        // Each round forms one group at first. With shapes A B A C B the third instance swaps with
        // the second, giving A A B C B and the group 0 to 1. The next round starts at 2 and joins
        // the two Bs, and C goes last.
        while (first < count)
        {
            const SharedBillboardData* data = instances[first].data;
            const size_t most = GetMaxGroupInstances(data->vertices.size(), data->indices.size());
            // Later instances of the same shape move up behind the first, in scan order.
            size_t end = first + 1;
            // The scan stops when the group is full. Further instances of the shape form a later
            // group, so 20000 quads become groups of 16384 and 3616.
            for (size_t i = first + 1; i < count && end - first < most; ++i)
            {
                if (instances[i].data == data)
                {
                    // Swaps touch positions behind first alone. Groups submitted earlier lie
                    // before it, so jobs that are reading them are not disturbed.
                    std::swap(instances[i], instances[end]);
                    ++end;
                }
            }
            // A limit of 0 means the shape cannot be addressed. The group is then a single
            // instance, which is passed over.
            if (most != 0)
                SubmitGroup(*batch, first, end, channels, declaration);
            first = end;
        }
    }
    // Gives up the manager's reference. If jobs are still running, the last of them deletes the
    // batch.
    ReleaseBillboardBatch(batch);
}

void BillboardBatchManager::SubmitGroup(Batch& batch, size_t first, size_t end, const ChannelAssigns& channels,
                                        VertexDeclaration* declaration)
{
    // 65535 / 512 + 1 = 128 entries, enough for the 127 jobs into which the largest group splits.
    enum { kMaxJobsPerGroup = kMaxInstancesPerGroup / kInstancesPerJob + 1 };
    // The job records take and release references through this pointer, hence the cast. The shape
    // itself is not changed.
    SharedBillboardData& data = const_cast<SharedBillboardData&>(*batch.instances[first].data);
    const uint32_t vertexCount = uint32_t(data.vertices.size()), indexCount = uint32_t(data.indices.size());
    const size_t groupCount = end - first;
    size_t jobCount, perJob;
    SplitGroupIntoJobs(groupCount, jobCount, perJob);

    GfxDevice& device = *GetGfxDevice();
    // One fence stands for all jobs of the group.
    const UniqueSmallID fence = device.GetGeometryJobIDGenerator().CreateID();
    GeometryJobInstruction instructions[kMaxJobsPerGroup];
    for (size_t job = 0; job < jobCount; ++job)
    {
        BillboardBatchJobData* record = NORVO_NEW(BillboardBatchJobData, kMemTempJobAlloc)();
        record->data = &data;
        record->batch = &batch;
        // For a group of 1025 instances starting at 100, job 0 covers 100 to 611 and job 1 covers
        // 612 to 1124. The last job ends at the group's end and so takes the remainder.
        record->first = first + job * perJob;
        record->end = job + 1 == jobCount ? end : record->first + perJob;
        record->groupFirst = first;
        // Both references are taken before scheduling, because a job may run and release them
        // before this method continues.
        data.AddRef();
        AtomicIncrement(&batch.refCount);
        const uint32_t jobInstances = uint32_t(record->end - record->first);
        GeometryJobInstruction& instruction = instructions[job];
        instruction = GeometryJobInstruction();
        instruction.fence = fence;
        instruction.data = &record->header;
        instruction.vertexStride = m_VertexStride;
        // The size of this job's own part of the chunk. The parts add up to the totals that are
        // drawn below.
        instruction.vertexCount = vertexCount * jobInstances;
        instruction.indexCount = indexCount * jobInstances;
    }
    DynamicVBOChunkHandle chunk;
    device.ScheduleDynamicVBOGeometryJobsInternal(&RunBillboardBatchJob, instructions, uint32_t(jobCount), kPrimitiveTriangles,
                                                  &chunk);
    device.PutGeometryJobFence(fence);
    // Without buffers there is nothing to draw. The references are left to the jobs.
    if (chunk.vbPtr == nullptr && chunk.ibPtr == nullptr)
        return;
    ShaderPropertySheet sheet(kMemTempAlloc);
    FillBatchProperties(sheet, data);
    device.SetShaderPropertiesCopied(sheet);
    DynamicVBO::DrawParams params;
    params.stride = m_VertexStride;
    // GetMaxGroupInstances has bounded the group, so neither product overflows.
    params.vertexCount = vertexCount * uint32_t(groupCount);
    params.indexCount = indexCount * uint32_t(groupCount);
    device.GetDynamicVBO().DrawChunk(chunk, channels, kVertexChannelMask, declaration, &params);
}

void BillboardBatchManager::BillboardBatchJob(BillboardBatchJobData* job)
{
    PROFILER_AUTO(gBillboardBatchJobMarker);
    // Missing buffers skip the writing but not the releases below, otherwise the batch and the
    // data would leak. The range is made relative to the group: with groupFirst 100, instances 612
    // to 1124 become 512 to 1024, and the indices then count from the start of the chunk.
    if (job->header.vertexData != nullptr && job->header.indexData != nullptr)
        TransformBillboards(job->header.vertexData, job->header.indexData, *job->data, job->batch->instances.data() + job->groupFirst,
                            (unsigned long)(job->first - job->groupFirst), (unsigned long)(job->end - job->groupFirst));
    job->data->Release();
    ReleaseBillboardBatch(job->batch);
    // Deleted last, since the two releases above still read the record.
    NORVO_DELETE(job, kMemTempJobAlloc);
}

void BillboardBatchManager::TransformBillboards(void* vertices, void* indices, const SharedBillboardData& data,
                                                const BillboardInstance* instances, unsigned long first, unsigned long end)
{
    const size_t vertexCount = data.vertices.size(), indexCount = data.indices.size();
    // Both pointers start at this job's own part of the buffers, even when first is above 0. The
    // instance number enters through the index base alone.
    uint8_t* vertexOut = static_cast<uint8_t*>(vertices);
    uint16_t* indexOut = static_cast<uint16_t*>(indices);
    for (unsigned long k = first; k < end; ++k)
    {
        const BillboardInstance& instance = instances[k];
        // In order: position, the shape point that the vertex loop fills in, then the four values
        // of the second texture coordinate. Everything but the shape point is the same for the
        // whole instance.
        float vertex[9] = {instance.position.x, instance.position.y, instance.position.z, 0.0f, 0.0f,
                           instance.widthFactor, instance.heightFactor, instance.rotation, instance.fourth};
        for (size_t i = 0; i < vertexCount; ++i)
        {
            vertex[3] = data.vertices[i].x;
            vertex[4] = data.vertices[i].y;
            memcpy(vertexOut, vertex, sizeof(vertex));
            vertexOut += sizeof(vertex);
        }
        // For quads, instance 512 starts at 2048. The group limit keeps the sum within 16 bits:
        // the last possible quad, 16383, has base 65532 and highest index 65535.
        const size_t base = size_t(k) * vertexCount;
        for (size_t i = 0; i < indexCount; ++i)
            *indexOut++ = uint16_t(data.indices[i] + base);
    }
}

namespace
{
    void ReleaseBillboardBatch(BillboardBatchManager::Batch* batch)
    {
        // The atomic count lets exactly one holder see 0 and delete the batch, and that holder may
        // be on a job thread.
        if (AtomicDecrement(&batch->refCount) == 0)
            NORVO_DELETE(batch, kMemTempJobAlloc);
    }
}

// Saves the state as it is now, before Apply changes it. Keyword set and values are held by
// reference, so both must outlive this object.
AutoBillboardShaderProps::AutoBillboardShaderProps(ShaderKeywordSet& keywords, BuiltinShaderParamValues& values)
    : m_Keywords(keywords), m_Values(values), m_Normal(values.GetVectorParam(kShaderVecNorvoBillboardNormal)),
      m_Tangent(values.GetVectorParam(kShaderVecNorvoBillboardTangent)),
      m_CameraParams(values.GetVectorParam(kShaderVecNorvoBillboardCameraParams)),
      m_KeywordWasSet(keywords.IsEnabled(BillboardBatchManager::Get().GetFaceCameraPositionKeyword()))
{
}

AutoBillboardShaderProps::~AutoBillboardShaderProps()
{
    // Without Apply nothing was changed here, and writing the saved values back could undo what
    // others have set in the meantime.
    if (!m_Applied)
        return;
    const int keyword = BillboardBatchManager::Get().GetFaceCameraPositionKeyword();
    if (m_KeywordWasSet)
        m_Keywords.Enable(keyword);
    else
        m_Keywords.Disable(keyword);
    m_Values.SetVectorParam(kShaderVecNorvoBillboardNormal, m_Normal);
    m_Values.SetVectorParam(kShaderVecNorvoBillboardTangent, m_Tangent);
    m_Values.SetVectorParam(kShaderVecNorvoBillboardCameraParams, m_CameraParams);
}

void AutoBillboardShaderProps::Apply(bool faceCameraPosition, const Matrix4x4f& viewMatrix, const Vector3f& cameraPosition)
{
    BillboardBatchManager::SetBillboardShaderProps(m_Keywords, m_Values, faceCameraPosition, viewMatrix, cameraPosition);
    // Apply may run repeatedly, for example once per camera. The saved values stay those from the
    // constructor, so the destructor returns to the state before the first call.
    m_Applied = true;
}
