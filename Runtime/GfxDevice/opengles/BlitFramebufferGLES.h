#pragma once
// Copies a texture (or a rectangle of it) into the bound framebuffer by
// drawing one screen-covering triangle, for the cases a framebuffer blit
// cannot serve (a non-integer colour texture grabbed into a render texture).
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/opengles/GLHeadersGLES.h"
#include "Runtime/GfxDevice/opengles/GraphicsCapsGLES.h"
#include <string>

class ApiGLES;
class GfxDevice;
struct DeviceBlendState;
struct DeviceDepthState;
struct DeviceRasterState;
struct DeviceStencilState;

namespace gles
{
    enum BlitFramebufferAlphaMode
    {
        kBlitFramebufferAlphaOne = 0,
        kBlitFramebufferAlphaKeep = 1,
    };

    enum BlitFramebufferColorSpaceConversion
    {
        kBlitFramebufferNoConversion = 0,
        kBlitFramebufferLinearToSRGB = 1,
    };

    // All zero while not initialised.
    struct BlitFramebufferDrawQuad
    {
        GLuint program = 0;
        GLuint vertexBuffer = 0;
        GLuint indexBuffer = 0;
        GLint texLocation = 0;
        GLint uvOffsetAndScaleLocation = 0;
        const DeviceDepthState* depthState = nullptr;
        const DeviceStencilState* stencilState = nullptr;
        const DeviceBlendState* blendState = nullptr;
        const DeviceRasterState* rasterState = nullptr;
    };

    // Whether the quad has a program; the first call's modes stay.
    bool InitializeBlitFramebuffer(ApiGLES& api, GfxDevice& device, BlitFramebufferDrawQuad& quad,
                                   BlitFramebufferAlphaMode alphaMode,
                                   BlitFramebufferColorSpaceConversion colorSpace);
    void UninitializeBlitFramebuffer(ApiGLES& api, BlitFramebufferDrawQuad& quad);

    // The whole texture over the whole viewport.
    void BlitFramebuffer(ApiGLES& api, BlitFramebufferDrawQuad& quad, GfxDevice& device, TextureID texture);
    // A source rectangle into a destination rectangle; viewport and scissor
    // are restored afterwards.
    void BlitFramebuffer(ApiGLES& api, BlitFramebufferDrawQuad& quad, GfxDevice& device, int texWidth,
                         int texHeight, TextureID texture, int srcX, int srcY, int srcWidth, int srcHeight, int dstX,
                         int dstY, int dstWidth, int dstHeight);

    // The two stage texts for a device level.
    void GetBlitFramebufferSources(GfxDeviceLevelGL level, BlitFramebufferAlphaMode alphaMode,
                                   BlitFramebufferColorSpaceConversion colorSpace, std::string& vertex,
                                   std::string& fragment);
}
