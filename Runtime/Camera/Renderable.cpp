/*
 * Adds a Renderable to the render queue, zeroing the new node first so that fields not set here
 * start at zero.
 */
#include "Runtime/Camera/Renderable.h"
#include "Runtime/Camera/RenderNodeQueue.h"
#include <cstring>

void Renderable::AddAsRenderNode(RenderNodeQueue& queue, int nodeIndex)
{
    RenderNode& node = queue.GetNode(queue.AddNode());
    std::memset(static_cast<void*>(&node), 0, sizeof(node));
    node.rendererList = nodeIndex;
    node.flags = kRenderNodeIsRenderable;
    node.renderable = this;
}
