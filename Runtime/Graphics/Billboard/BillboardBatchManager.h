#pragma once
// Draws billboards for everybody: one at a time through a dynamic-buffer
// chunk, or whole batches whose instances sharing one asset become one draw,
// their vertices written by geometry jobs. It also sets the per-camera facing
// frame and keyword that the billboard shaders read; the vertex shader turns
// each billboard from the instance's rotation and those camera values.
#include "Runtime/GfxDevice/GeometryJobs.h"
#include "Runtime/GfxDevice/GfxDeviceObjects.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Utilities/dynamic_array.h"
#include <cstddef>
#include <cstdint>

class BuiltinShaderParamValues;
class Camera;
class ChannelAssigns;
class ShaderKeywordSet;
class ShaderPropertySheet;
class SharedBillboardData;

class BillboardBatchManager
{
public:
    enum
    {
        // Position, first and second texture coordinates.
        kVertexChannelMask = (1 << kShaderChannelVertex) | (1 << kShaderChannelTexCoord0) | (1 << kShaderChannelTexCoord1),
        kVertexStride = 36,
        // One job for fewer instances, jobs of at least this many otherwise.
        kInstancesPerJob = 512,
        kMaxInstancesPerGroup = 0xFFFF,
        // One property name per image: the shader addresses no more.
        kMaxImages = 16,
    };

    struct BillboardInstance
    {
        const SharedBillboardData* data;
        Vector3f position;
        float widthFactor;
        float heightFactor;
        float rotation;
        float fourth;
    };

    struct Batch;

    struct BillboardBatchJobData
    {
        // Filled by the device; must stay first.
        GeometryJobData header;
        // One reference each, released by the job.
        SharedBillboardData* data;
        Batch* batch;
        size_t first;
        size_t end;
        // The group's first instance: the chunk's vertices start with it.
        size_t groupFirst;
    };

    static void StaticInitialize(void* userData);
    static void StaticCleanup(void* userData);
    static BillboardBatchManager& Get();

    // T, N and the angle about the world y axis, in [0, 2 pi), of a camera
    // with that world-to-camera matrix.
    static void CalculateBillboardProperties(const Matrix4x4f& viewMatrix, Vector3f& tangent, Vector3f& normal, float& angle);
    // The keyword and the three built-in vectors of one camera.
    static void SetBillboardShaderProps(ShaderKeywordSet& keywords, BuiltinShaderParamValues& values, bool faceCameraPosition,
                                        const Matrix4x4f& viewMatrix, const Vector3f& cameraPosition);
    // The asset's per-draw properties: info, size, and the first kMaxImages
    // image rectangles (the count the shader sees is capped alike).
    static void FillBatchProperties(ShaderPropertySheet& sheet, const SharedBillboardData& data);
    // The sheet is cleared and gets the per-draw properties plus the
    // camera's facing values as ordinary properties, hash recomputed.
    static void MakeTempProperties(ShaderPropertySheet& sheet, const Camera& camera, const SharedBillboardData& data);

    // One billboard at the origin of the current world matrix. Factors of 0
    // or less, an empty or undrawable shape, or a refused chunk draw nothing.
    void DrawSingleBillboard(const ChannelAssigns& channels, const SharedBillboardData& data, float widthFactor,
                             float heightFactor, float rotation, float fourth, int instanceID) const;

    // In this order, once each per batch; instances are in world space.
    void BeginBatch(unsigned long expectedCount);
    // False, and nothing added, for factors of 0 or less or a shape that
    // does not draw. The data must live until EndBatchAndSubmit.
    bool AddBatchInstance(const SharedBillboardData& data, Vector3f position, float widthFactor, float heightFactor,
                          float rotation, float fourth);
    void EndBatchAndSubmit(const ChannelAssigns& channels);
    bool IsCollectingBatch() const { return m_CurrentBatch != nullptr; }

    // Job threads.
    static void BillboardBatchJob(BillboardBatchJobData* job);
    // Instances first .. end - 1 of instances, written one after another at
    // vertices and indices; the indices of instance k are raised by k x V.
    static void TransformBillboards(void* vertices, void* indices, const SharedBillboardData& data,
                                    const BillboardInstance* instances, unsigned long first, unsigned long end);

    // How a group of instanceCount instances splits into jobs: the job count
    // and the instances of each job but the last, which takes the rest.
    static void SplitGroupIntoJobs(size_t instanceCount, size_t& jobCount, size_t& instancesPerJob);
    // The most instances of a shape of vertexCount vertices and indexCount
    // indices that one group's 16-bit indices can address.
    static size_t GetMaxGroupInstances(size_t vertexCount, size_t indexCount);

    int GetFaceCameraPositionKeyword() const { return m_FaceCameraPositionKeyword; }
    uint32_t GetVertexStride() const { return m_VertexStride; }
    const VertexChannelsInfo& GetVertexChannels() const { return m_VertexChannels; }

private:
    BillboardBatchManager();
    VertexDeclaration* GetVertexDeclaration() const;
    void SubmitGroup(Batch& batch, size_t first, size_t end, const ChannelAssigns& channels, VertexDeclaration* declaration);

    Batch* m_CurrentBatch = nullptr;
    VertexChannelsInfo m_VertexChannels;
    uint32_t m_VertexStride = 0;
    int m_FaceCameraPositionKeyword = -1;
};

// Sets the billboard keyword and built-in vectors for a while: what it found
// comes back at the end of the scope, when Apply ran.
class AutoBillboardShaderProps
{
public:
    AutoBillboardShaderProps(ShaderKeywordSet& keywords, BuiltinShaderParamValues& values);
    ~AutoBillboardShaderProps();
    AutoBillboardShaderProps(const AutoBillboardShaderProps&) = delete;
    AutoBillboardShaderProps& operator=(const AutoBillboardShaderProps&) = delete;

    void Apply(bool faceCameraPosition, const Matrix4x4f& viewMatrix, const Vector3f& cameraPosition);

private:
    ShaderKeywordSet& m_Keywords;
    BuiltinShaderParamValues& m_Values;
    Vector4f m_Normal, m_Tangent, m_CameraParams;
    bool m_KeywordWasSet;
    bool m_Applied = false;
};
