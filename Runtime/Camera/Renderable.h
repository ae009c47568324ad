#pragma once
// An object that draws itself inside every camera's render loop at a fixed
// render-queue position (halos, projectors). Registered with the render
// manager, which does not own it.
class RenderNodeQueue;
struct CullResults;
struct ShaderPassContext;

class Renderable
{
public:
    virtual ~Renderable() = default;
    // Appends a node that is zero but for the index in its first field,
    // the renderable mark and this object.
    virtual void AddAsRenderNode(RenderNodeQueue& queue, int nodeIndex);
    virtual void RenderRenderable(const CullResults& results, ShaderPassContext& context) = 0;
};
