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
    virtual void AddAsRenderNode(RenderNodeQueue& queue, int nodeIndex) = 0;
    virtual void RenderRenderable(const CullResults& results, ShaderPassContext& context) = 0;
};
