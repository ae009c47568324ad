#pragma once
// The render data every renderer shares, scene renderers and one-frame
// intermediate renderers alike: cached transform and bounds, lightmap
// indices and scale-offsets, shadow flags, the custom property block and the
// probe anchor. Its main duty is flattening itself into a render node queue
// that passes and jobs draw from without touching the renderer.
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/TransformType.h"
#include "Runtime/Math/Vector4.h"
#include <cstdint>

class ChannelAssigns;
class RenderNodeQueue;
class ShaderPropertySheet;
class Transform;
struct BatchRendererInfo;
struct RenderMultipleMeshData;
namespace Norvo { class Material; }

enum RendererType : uint8_t
{
    kRendererUnknown = 0,
    kRendererMesh = 1,
    kRendererSkinnedMesh = 2,
    kRendererSprite = 4,
    kRendererLegacyParticles = 5,
    kRendererTrail = 6,
    kRendererLine = 7,
    kRendererParticleSystem = 8,
    kRendererBillboard = 9,
    kRendererIntermediate = 10,
    kRendererTypeCount
};

enum LightmapType
{
    kStaticLightmap = 0,
    kDynamicLightmap = 1,
};

enum ShadowCastingMode : uint8_t
{
    kShadowCastingOff = 0,
    kShadowCastingOn = 1,
    kShadowCastingTwoSided = 2,
    kShadowCastingShadowsOnly = 3,
};

// 0xFFFF is "no lightmap"; 0xFFFE marks an object that is lightmapped but
// draws without one.
struct LightmapIndices
{
    enum : uint16_t { kNoLightmap = 0xFFFF, kLightmappedWithoutMap = 0xFFFE };

    uint16_t staticIndex = kNoLightmap;
    uint16_t dynamicIndex = kNoLightmap;

    uint32_t AsUInt32() const { return uint32_t(staticIndex) | (uint32_t(dynamicIndex) << 16); }
    bool operator==(const LightmapIndices& other) const { return AsUInt32() == other.AsUInt32(); }
    bool operator!=(const LightmapIndices& other) const { return !(*this == other); }
};

struct TransformInfo
{
    Matrix4x4f worldMatrix = Matrix4x4f::identity;
    AABB worldAABB;
    AABB localAABB;
    TransformType transformType = kTransformNoScale;
};

class BaseRenderer
{
public:
    explicit BaseRenderer(RendererType type);
    virtual ~BaseRenderer();
    BaseRenderer(const BaseRenderer&) = delete;
    BaseRenderer& operator=(const BaseRenderer&) = delete;

    virtual void Render(int subsetIndex, const ChannelAssigns& channels) = 0;
    // The node's index in the queue, -1 when the renderer adds none.
    virtual int AddAsRenderNode(RenderNodeQueue& queue, int list, int index, int tag);
    virtual bool AllowsBatching() const { return false; }
    virtual void RenderMultiple(const RenderMultipleMeshData& data, const ChannelAssigns& channels);
    // What batched drawing reads of this renderer, for renderers whose
    // batches the shared mesh batching draws; false (out untouched) for
    // others, whose batches read them where they draw.
    virtual bool GetBatchRendererInfo(BatchRendererInfo&) const { return false; }
    virtual void RendererBecameVisible() { m_IsVisibleInScene = true; }
    virtual void RendererBecameInvisible() { m_IsVisibleInScene = false; }
    virtual int GetLayer() const = 0;
    virtual float GetSortingFudge() const { return 0.0f; }
    virtual int GetMaterialCount() const = 0;
    virtual PPtr<Norvo::Material> GetMaterial(int index) const = 0;
    virtual int GetSubsetIndex(int index) const { return index; }
    virtual int GetStaticBatchIndex() const { return 0; }
    virtual uint32_t GetMeshIDSmall() const { return 0; }
    virtual int GetDistanceSortPriority() const { return 0; }
    // Refreshes the world matrix, transform type and both bounds.
    virtual void UpdateTransformInfo() = 0;
    // The renderer scene's node index of a scene renderer, -1 outside the
    // scene; the scene tells every new index through the second.
    virtual int GetSceneHandle() const { return -1; }
    virtual void NotifySceneHandleChange(int) {}

    // Both refresh the cached transform information first when it is stale.
    void GetWorldAABB(AABB& result);
    void GetLocalAABB(AABB& result);
    const TransformInfo& GetTransformInfo();
    // As cached, stale or not.
    const TransformInfo& GetCachedTransformInfo() const { return m_TransformInfo; }
    void SetTransformInfoDirty() { m_TransformDirty = true; }
    void SetBoundsDirty() { m_BoundsDirty = true; }
    bool IsTransformInfoDirty() const { return m_TransformDirty || m_BoundsDirty; }

    RendererType GetRendererType() const { return m_RendererType; }
    bool IsVisibleInScene() const { return m_IsVisibleInScene; }

    // -1 for none.
    int GetLightmapIndexInt(LightmapType type) const;
    // Nothing is marked dirty by either.
    void SetLightmapIndexIntNoDirty(int index, LightmapType type);
    void SetLightmapSTNoDirty(const Vector4f& scaleOffset, LightmapType type);
    const Vector4f& GetLightmapST(LightmapType type) const;
    const LightmapIndices& GetLightmapIndices() const { return m_LightmapIndices; }
    void SetLightmapIndicesNoDirty(const LightmapIndices& indices) { m_LightmapIndices = indices; }

    ShadowCastingMode GetShadowCastingMode() const { return m_CastShadows; }
    void SetShadowCastingMode(ShadowCastingMode mode) { m_CastShadows = mode; }
    bool GetReceiveShadows() const { return m_ReceiveShadows; }
    void SetReceiveShadows(bool receive) { m_ReceiveShadows = receive; }
    int GetReflectionProbeUsage() const { return m_ReflectionProbeUsage; }
    void SetReflectionProbeUsage(int usage) { m_ReflectionProbeUsage = usage; }
    // 0 none, 1 interpolate at the object, 2 one probe by index.
    int GetLightProbeUsage() const { return m_LightProbeUsage; }
    void SetLightProbeUsage(int usage) { m_LightProbeUsage = usage; }
    int GetLightProbeIndex() const { return m_LightProbeIndex; }
    void SetLightProbeIndex(int index) { m_LightProbeIndex = index; }
    PPtr<Transform> GetProbeAnchor() const { return m_ProbeAnchor; }
    void SetProbeAnchor(PPtr<Transform> anchor) { m_ProbeAnchor = anchor; }
    uint32_t GetSortingKey() const { return m_SortingKey; }

    // The sheet stays the caller's; the renderer holds one reference of its own.
    ShaderPropertySheet* GetCustomProperties() const { return m_CustomProperties; }
    void SetCustomProperties(ShaderPropertySheet* sheet);

    // Appends one node filled from the renderer and returns its index.
    static int FlattenToRenderQueue(RenderNodeQueue& queue, BaseRenderer& renderer, int list, int index, int tag);

protected:
    LightmapIndices m_LightmapIndices;
    Vector4f m_LightmapST[2] = {Vector4f(1.0f, 1.0f, 0.0f, 0.0f), Vector4f(1.0f, 1.0f, 0.0f, 0.0f)};
    RendererType m_RendererType;
    ShadowCastingMode m_CastShadows = kShadowCastingOn;
    bool m_ReceiveShadows = true;
    bool m_IsVisibleInScene = false;
    int32_t m_ReflectionProbeUsage = 0;
    bool m_TransformDirty = true;
    bool m_BoundsDirty = true;
    TransformInfo m_TransformInfo;
    ShaderPropertySheet* m_CustomProperties = nullptr;
    uint32_t m_SortingKey = 0x80008000u;
    int32_t m_LightProbeUsage = 0;
    // Mode 1: the tetrahedral walk's cell hint; mode 2: the probe's index.
    int32_t m_LightProbeIndex = -1;
    PPtr<Transform> m_ProbeAnchor;
};

// Adds the renderers begin..end-1 of one renderer type; the list, index and
// tag of each come from the arrays at the same position, -1 where an array is
// null.
void BatchConvertRenderers(RenderNodeQueue& queue, RendererType type, unsigned begin, unsigned end,
                           BaseRenderer** renderers, const int* lists, const int* indices, const int* tags);

// A renderer layer that converts a whole range of its type in one call
// installs its converter here (the mesh renderer does).
typedef void (*BatchConvertRenderersFunc)(RenderNodeQueue& queue, unsigned begin, unsigned end, BaseRenderer** renderers,
                                          const int* lists, const int* indices, const int* tags);
void SetBatchConvertRenderersFunc(RendererType type, BatchConvertRenderersFunc func);
