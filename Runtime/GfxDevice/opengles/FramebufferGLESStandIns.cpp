// What the framebuffer manager calls of the device's draw path, until that
// path is here: a clear of what is bound, without lifting write masks.
#include "Runtime/GfxDevice/opengles/ApiGLES.h"
#include "Runtime/GfxDevice/opengles/FramebufferGLES.h"

namespace gles
{
    void ClearCurrentFramebuffer(ApiGLES* api, bool color, bool depth, bool stencil, const ColorRGBAf& colorValue,
                                 float depthValue, int stencilValue)
    {
        GLbitfield mask = 0;
        if (color)
            mask |= GL_COLOR_BUFFER_BIT;
        if (depth)
            mask |= GL_DEPTH_BUFFER_BIT;
        if (stencil)
            mask |= GL_STENCIL_BUFFER_BIT;
        if (mask != 0)
            api->Clear(mask, colorValue, depthValue, stencilValue);
    }
}
