#pragma once
// Two loops that draw objects with passes that are not their own: the
// replacement pass (every pass of a replacement shader's sub-shader chosen
// by a tag) and the depth pass (each opaque object's shadow-caster pass).
// Both flatten the objects into a render-node queue, sort compact records by
// a packed key and draw in a job the device runs after the sort.
#include "Runtime/Camera/RenderLoops/RenderLoop.h"
#include "Runtime/Camera/RenderLoops/ShaderReplaceData.h"
#include "Runtime/Camera/RenderNodeQueue.h"
#include "Runtime/Jobs/Jobs.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Threads/ThreadSharedObject.h"
#include "Runtime/Utilities/dynamic_array.h"
#include <cstdint>
#include <map>
#include <string>

class BaseRenderer;
class Shader;
struct VisibleNode;
namespace Norvo { class Material; }

// Bits 27-31 sub-shader, 19-26 static batch index, 9-18 the sign, exponent and
// first mantissa bit of the depth, 4-8 bits 1-5 of the material's instance ID.
uint32_t MakeReplacementSortKey(int subShaderIndex, int staticBatchIndex, float depth, int materialInstanceID);

struct RODataDepthPass
{
    uint32_t sortKey;
    uint32_t nodeIndex;
    int32_t subShaderIndex;
    // The replacement shader, or for the depth pass the shader whose
    // shadow-caster pass is drawn.
    Shader* shader;
    int32_t materialIndex;
    float lodFade;
};

struct RODataReplacement : RODataDepthPass
{
    uint32_t layeringKey;
    uint16_t sortPriority;
};

typedef std::map<BaseRenderer*, int> RendererNodeMap;

// What both passes hold for one call; shared with the device while its job
// is pending, so reference counted (1 for the creator).
template<class Item>
struct NodePassData : ThreadSharedObject
{
    NodePassData() : queue(kMemTempJobAlloc), items(kMemTempJobAlloc) {}
    ~NodePassData() override { SyncFence(sortFence); }

    RenderNodeQueue queue;
    ShaderPassContext passContext;
    dynamic_array<Item> items;
    JobFence sortFence;
    Matrix4x4f worldToCamera = Matrix4x4f::identity;
};

class ReplacementPass : public NodePassData<RODataReplacement>
{
public:
    void Prepare(const Matrix4x4f& worldToCamera, const dynamic_array<VisibleNode>& nodes, const ShaderReplaceData& data);
    void Prepare(const Matrix4x4f& worldToCamera, const RenderObjectDataContainer& objects, const ShaderReplaceData& data);
    // Sorts, has the device run the job and drops the caller's reference.
    void PerformRendering(ShaderPassContext& context);

private:
    void PrepareSubset(Norvo::Material* material, int materialIndex, const VisibleNode& node, float depth,
                       const ShaderReplaceData& data, RendererNodeMap& map);
};

class DepthPass : public NodePassData<RODataDepthPass>
{
public:
    void Prepare(const Matrix4x4f& worldToCamera, const dynamic_array<VisibleNode>& nodes, const ShaderReplaceData& data,
                 bool disableDynamicBatching);
    void Prepare(const Matrix4x4f& worldToCamera, const RenderObjectDataContainer& objects, const ShaderReplaceData& data,
                 bool disableDynamicBatching);
    void PerformRendering(ShaderPassContext& context);

    bool disableDynamicBatching = false;

private:
    void PrepareSubset(Norvo::Material* material, int materialIndex, const VisibleNode& node, float depth,
                       const ShaderReplaceData& data, RendererNodeMap& map);
};

// A missing shader draws nothing. The view is the render manager's current
// camera's (the device's view without one).
void RenderSceneShaderReplacement(const dynamic_array<VisibleNode>& nodes, Shader* shader, const std::string& tag,
                                  ShaderPassContext& context);
void RenderSceneShaderReplacement(const dynamic_array<VisibleNode>& nodes, const ShaderReplaceData& data,
                                  ShaderPassContext& context);
void RenderSceneShaderReplacement(const RenderObjectDataContainer& objects, Shader* shader, const std::string& tag,
                                  ShaderPassContext& context);
void RenderSceneShaderReplacement(const RenderObjectDataContainer& objects, const ShaderReplaceData& data,
                                  ShaderPassContext& context);
void RenderSceneDepthPass(const dynamic_array<VisibleNode>& nodes, const ShaderReplaceData& data,
                          bool disableDynamicBatching, ShaderPassContext& context);
void RenderSceneDepthPass(const RenderObjectDataContainer& objects, const ShaderReplaceData& data,
                          bool disableDynamicBatching, ShaderPassContext& context);
