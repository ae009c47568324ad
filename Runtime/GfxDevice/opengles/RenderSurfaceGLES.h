#pragma once
// Render surfaces of the core device: a GL texture when the surface has a
// texture ID (so that it can be sampled later), else a GL renderbuffer; a
// packed depth-stencil format on hardware that cannot attach it whole gets
// a stencil renderbuffer beside it.
#include "Runtime/GfxDevice/GfxDeviceObjects.h"
#include "Runtime/GfxDevice/opengles/ApiTypesGLES.h"
#include "Runtime/GfxDevice/opengles/GLHeadersGLES.h"
#include "Runtime/Graphics/TextureTypes.h"
#include <cstdint>

class ApiGLES;

// A surface to be made: its size and whether it stands for the back buffer.
struct RenderSurfaceDesc
{
    int32_t width = 0;
    int32_t height = 0;
    int32_t depth = 1;
    int32_t samples = 1;
    bool backBuffer = false;
};

enum RenderSurfaceType
{
    kRenderSurfaceDepth = 0,
    kRenderSurfaceColor = 1,
};

struct RenderSurfaceGLES : public RenderSurfaceBase
{
    // 0 when the surface is texture-backed.
    GLuint renderbuffer;
    gl::TexFormat format;
    // A separate stencil buffer of a depth surface, else 0.
    GLuint stencilRenderbuffer;
};
static_assert(sizeof(RenderSurfaceGLES) == 44, "the device reports 44 bytes per surface");

enum : uint32_t
{
    kSurfaceFlagMipmapped = 0x02,
    kSurfaceFlagSRGB = 0x04,
    kSurfaceFlagShadowCompare = 0x08,
    kSurfaceFlagDummy = 0x40,
    kSurfaceFlagGenerateMips = 0x80,
    kSurfaceFlagVREye = 0x400,
};

namespace gles
{
    // The device makes every surface it hands out.
    inline RenderSurfaceGLES* AsGLES(RenderSurfaceBase* surface)
    {
        return static_cast<RenderSurfaceGLES*>(surface);
    }
    bool IsDummySurface(const RenderSurfaceBase* surface);
    // The GL texture behind a texture-backed surface; 0 otherwise.
    GLuint GetSurfaceTextureName(const RenderSurfaceGLES* surface);

    void CreateColorRenderSurface(ApiGLES* api, RenderSurfaceGLES* surface, gl::TexFormat format);
    // Shadow-compare depth textures also get their compare mode.
    void CreateDepthRenderSurface(ApiGLES* api, RenderSurfaceGLES* surface, gl::TexFormat format);
    // The sample clamp and the texture record only.
    void CreateRenderSurfaceCommon(ApiGLES* api, RenderSurfaceGLES* surface);
    // A texture-backed surface gets a record in the texture ID map with a GL name.
    void EnsureTextureCreated(ApiGLES* api, RenderSurfaceGLES* surface);
    // Allocates the surface's storage (texture or renderbuffers).
    void InitRenderSurfaceGLES(ApiGLES* api, RenderSurfaceGLES& surface, int srgbDecode);

    // Fills (or, when surface is null, allocates from the real device) a
    // surface record; flag 0x40 makes a dummy.
    RenderSurfaceGLES* CreateUpdateRenderSurface(ApiGLES* api, RenderSurfaceGLES* surface, RenderSurfaceType type,
                                                 TextureDimension dimension, TextureID textureID,
                                                 GLuint renderbuffer, gl::TexFormat format, uint32_t flags,
                                                 const RenderSurfaceDesc& desc);
    RenderSurfaceGLES* CreateUpdateRenderSurface(ApiGLES* api, RenderSurfaceGLES* surface, bool color,
                                                 TextureDimension dimension, TextureID textureID,
                                                 GLuint renderbuffer, RenderTextureFormat format, uint32_t flags,
                                                 const RenderSurfaceDesc& desc);
    RenderSurfaceGLES* CreateDummySurface(bool color, const RenderSurfaceDesc& desc);

    // The texture through the real device, then the renderbuffers.
    void DestroyRenderSurface(ApiGLES* api, RenderSurfaceGLES* surface);

    // The surface's texture ID, or a new ID naming glTexture; 0 with neither.
    TextureID TextureIDFromSurface(RenderSurfaceGLES* surface, GLuint glTexture);
}
