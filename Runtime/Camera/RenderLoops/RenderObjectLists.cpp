/*
 * Splits a camera's visible renderers into opaque and transparent draw records. For each node that
 * is drawn, the sort distance is worked out once; then each material slot settles its material,
 * its replacement sub-shader and its render queue, in that order, because the queue depends on the
 * other two and picks the list. Records are appended, so PrepareFrame must have emptied the lists
 * and refreshed the camera values first.
 */
#include "Runtime/Camera/RenderLoops/RenderObjectLists.h"
#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/PassSelection.h"
#include "Runtime/Camera/RenderLoops/ShaderReplaceData.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderImpl/IntShader.h"
#include <algorithm>
#include <limits>

namespace
{
    // The material's custom queue, else the chosen replacement sub-shader's,
    // else the material shader's.
    int RenderQueueOf(const Norvo::Material& material, Shader* replacement, int subShader)
    {
        // A custom queue on the material wins even when a replacement shader draws the object.
        if (material.GetCustomRenderQueue() >= 0 || replacement == nullptr || replacement->GetShader() == nullptr)
            return material.GetActualRenderQueue();
        return replacement->GetShader()->GetRenderQueue(subShader);
    }
}

int16_t SaturateRenderQueue(int queue)
{
    // Clamping keeps the order: 40000 becomes 32767, where a plain cast would wrap to -25536 and
    // sort before everything opaque.
    return int16_t(std::clamp<int>(queue, std::numeric_limits<int16_t>::min(), std::numeric_limits<int16_t>::max()));
}

void BuildRenderObjectLists(RenderLoop& loop, dynamic_array<VisibleNode>& nodes, const ShaderReplaceData& replaceData)
{
    const RenderLoopContext& context = loop.m_Context;
    Shader* replacement = replaceData.replacementShader;
    for (VisibleNode& node : nodes)
    {
        BaseRenderer* renderer = node.renderer;
        if (renderer == nullptr || renderer->GetShadowCastingMode() == kShadowCastingShadowsOnly)
            continue;
        const Vector3f center = node.worldAABB.GetCenter();
        const float viewZ = ViewSpaceZ(context.m_CurCameraMatrix, center);
        // Both forms grow towards the camera. A centre three units straight ahead with fudge 1
        // gives -9 - 1 = -10, or -3 - 1 = -4 when sorting orthographically, so a positive fudge
        // moves the renderer back.
        float distance = context.m_SortOrthographic ? viewZ : -SqrMagnitude(center - context.m_CurCameraPos);
        distance -= renderer->GetSortingFudge();

        const int materialCount = renderer->GetMaterialCount();
        if (materialCount <= 0)
            continue;
        const int staticBatchIndex = renderer->GetStaticBatchIndex();
        for (int i = 0; i < materialCount; ++i)
        {
            Norvo::Material* material = renderer->GetMaterial(i);
            // An empty slot is drawn with the default material and dropped only if there is no
            // default either.
            if (material == nullptr)
                material = Norvo::Material::GetDefault();
            if (material == nullptr)
                continue;
            Shader* materialShader = material->GetShader();

            int subShader = kSubShaderNotChosen;
            if (replacement != nullptr)
            {
                subShader = CalculateSubShaderIndexToUse(materialShader, replacement, replaceData.replacementTagID,
                                                         material->GetOverrideTag(replaceData.replacementTagID));
                // Without a matching sub-shader this slot is left out, but the renderer's other
                // slots may still be drawn.
                if (subShader < 0)
                    continue;
            }

            const int queue = RenderQueueOf(*material, replacement, subShader);

            // Compares the queue before it is narrowed to 16 bits: 2500 goes to the opaque list,
            // 2501 to the transparent one.
            RenderObjectDataContainer& list = loop.m_Objects[queue <= kOpaqueQueueLast ? RenderLoop::kOpaqueList
                                                                                       : RenderLoop::kTransparentList];
            RenderObjectData record;
            record.material = material;
            record.queueIndex = SaturateRenderQueue(queue);
            record.subsetIndex = int16_t(renderer->GetSubsetIndex(i));
            record.subShaderIndex = uint16_t(subShader) & kSubShaderNotChosen;
            record.oddNegativeScale = (node.transformType & kTransformOddNegativeScale) != 0 ? 1 : 0;
            record.materialIndex = uint16_t(i);
            record.lightmapIndices = renderer->GetLightmapIndices().AsUInt32();
            record.staticBatchIndex = staticBatchIndex;
            record.distance = distance;
            record.distanceAlongView = -viewZ;
            // Points into the caller's array, so nodes must not be added or freed while the
            // records are in use.
            record.visibleNode = &node;
            record.shader = replacement != nullptr ? replacement : materialShader;
            record.sortPriority = int16_t(renderer->GetDistanceSortPriority());
            record.layeringKey = renderer->GetSortingKey();
            list.push_back(record);
        }
    }
}
