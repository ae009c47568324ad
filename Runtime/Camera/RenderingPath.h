#pragma once
// The rendering paths: the player settings store one, cameras may override
// it, and the render loops run by it.
enum RenderingPath
{
    kRenderPathVertexLit = 0,
    kRenderPathForward = 1,
    kRenderPathPrePass = 2,
    kRenderPathDeferred = 3,
};
