/*
 * Owns the renderers added to it and keeps their nodes and world bounds in two parallel arrays,
 * where one index means the same renderer.
 */
#include "Runtime/Camera/IntermediateRenderers.h"
#include "Runtime/Camera/IntermediateRenderer.h"

IntermediateRenderers::IntermediateRenderers() : m_SceneNodes(kMemRenderer), m_BoundingBoxes(kMemRenderer)
{
}

IntermediateRenderers::~IntermediateRenderers()
{
    Clear(0);
}

void IntermediateRenderers::Add(IntermediateRenderer* renderer)
{
    SceneNode node;
    node.renderer = renderer;
    node.layer = uint32_t(renderer->GetLayer());
    m_SceneNodes.push_back(node);
    AABB bounds;
    renderer->GetWorldAABB(bounds);
    m_BoundingBoxes.push_back(bounds);
}

void IntermediateRenderers::Clear(size_t first)
{
    const size_t count = m_SceneNodes.size();
    if (first >= count)
        return;
    for (size_t i = first; i < count; ++i)
        delete static_cast<IntermediateRenderer*>(m_SceneNodes[i].renderer);
    // Both arrays are cut to the same length to keep indices matched; renderers before the
    // position stay alive.
    m_SceneNodes.resize_uninitialized(first);
    m_BoundingBoxes.resize_uninitialized(first);
}
