/*
 * Picks the reflection sample for a renderer or for a queued render node: a usage of 0 or less
 * yields the caller's default, a positive one asks the reflection probes.
 */
#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/ReflectionProbes.h"
#include "Runtime/Camera/RenderNodeQueue.h"
#include "Runtime/Camera/RendererProbeSampling.h"

void GetReflectionSample(const BaseRenderer& renderer, const AABB& worldBounds, const ReflectionSample& defaultSample,
                         ReflectionSample& sample)
{
    const int usage = renderer.GetReflectionProbeUsage();
    if (usage <= 0)
    {
        sample = defaultSample;
        return;
    }
    GetReflectionProbes().GetSample(worldBounds, renderer.GetProbeAnchor(), usage, sample);
}

void GetReflectionSample(const RenderNodeQueue& queue, int nodeIndex, const AABB& worldBounds,
                         const ReflectionSample& defaultSample, ReflectionSample& sample)
{
    // The node's bounds were moved to its probe anchor when it was queued.
    const RenderNode& node = queue.GetNode(size_t(nodeIndex));
    if (node.reflectionProbeUsage <= 0)
    {
        sample = defaultSample;
        return;
    }
    // The node takes the renderer's place here: usage and anchor values are the ones stored in it,
    // so the renderer itself isn't read.
    GetReflectionProbes().GetSample(worldBounds, node.worldAABB, uint32_t(node.probeAnchorValues[0]),
                                    node.probeAnchorValues[1], node.reflectionProbeUsage, sample);
}
