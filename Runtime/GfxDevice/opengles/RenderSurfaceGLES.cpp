/*
 * Creates, updates and destroys the GL objects behind render surfaces. A surface is backed either
 * by a texture, known through its TextureID and the texture entry that holds the GL name, or by a
 * renderbuffer, with a second one for stencil where packed formats are missing.
 * CreateUpdateRenderSurface fills in the description and reserves a texture name; storage comes
 * from InitRenderSurfaceGLES, reached through the colour and depth create functions. Dummy
 * surfaces carry a size but no GL object, and the create functions leave them without storage.
 */
#include "Runtime/GfxDevice/opengles/RenderSurfaceGLES.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/opengles/ApiGLES.h"
#include "Runtime/GfxDevice/opengles/TextureEntryGLES.h"
#include "Runtime/GfxDevice/opengles/TranslateGLES.h"
#include "Runtime/Graphics/ImageSizes.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/VR/VRDeviceInterface.h"
#include <algorithm>

namespace gles
{
    namespace
    {
        void ClampSamples(RenderSurfaceGLES& surface)
        {
            // A reported maximum of 0 counts as 1. A request for 8 samples on a device with 4
            // becomes 4, and with a maximum of 0 it becomes 1.
            const int maxSamples = std::max(GetGraphicsCaps().gles.maxAASamples, 1);
            surface.samples = std::min(surface.samples, maxSamples);
        }

        void ResetSurface(RenderSurfaceGLES& surface, bool color)
        {
            // The base part is replaced as a whole first, so the individual values have to be set
            // after it. GL names are forgotten, not deleted: whatever the surface still owns must
            // be released beforehand.
            static_cast<RenderSurfaceBase&>(surface) = RenderSurfaceBase();
            surface.depth = 0;
            surface.samples = 1;
            surface.colorSurface = color;
            surface.renderbuffer = 0;
            surface.format = gl::kTexFormatNone;
            surface.stencilRenderbuffer = 0;
        }

        void MakeDummy(RenderSurfaceGLES& surface, bool color, const RenderSurfaceDesc& desc)
        {
            ResetSurface(surface, color);
            surface.width = desc.width;
            surface.height = desc.height;
            surface.backBuffer = desc.backBuffer;
            // Assigned rather than added, so a surface turned into a dummy loses its earlier
            // flags.
            surface.flags = kSurfaceFlagDummy;
        }
    }

    // A null surface is not a dummy, so callers that treat the two alike must test for null
    // themselves.
    bool IsDummySurface(const RenderSurfaceBase* surface)
    {
        return surface != nullptr && (surface->flags & kSurfaceFlagDummy) != 0;
    }

    // Returns 0 for a surface without a TextureID, which callers read as "backed by a
    // renderbuffer". The surface must not be null.
    GLuint GetSurfaceTextureName(const RenderSurfaceGLES* surface)
    {
        return surface->textureID.m_ID != 0 ? GetTextureName(surface->textureID) : 0;
    }

    void CreateRenderSurfaceCommon(ApiGLES* api, RenderSurfaceGLES* surface)
    {
        ClampSamples(*surface);
        EnsureTextureCreated(api, surface);
    }

    // The format has to be stored before InitRenderSurfaceGLES runs, because storage is allocated
    // from surface->format.
    void CreateColorRenderSurface(ApiGLES* api, RenderSurfaceGLES* surface, gl::TexFormat format)
    {
        surface->format = format;
        CreateRenderSurfaceCommon(api, surface);
        if (!IsDummySurface(surface))
            InitRenderSurfaceGLES(api, *surface, 0);
    }

    void CreateDepthRenderSurface(ApiGLES* api, RenderSurfaceGLES* surface, gl::TexFormat format)
    {
        surface->format = format;
        CreateRenderSurfaceCommon(api, surface);
        if (IsDummySurface(surface))
            return;
        InitRenderSurfaceGLES(api, *surface, 0);

        // Comparison sampling of a multisampled texture needs multisampled
        // texture support; without it the texture is sampled raw.
        const GLuint name = GetSurfaceTextureName(surface);
        const bool compare = (surface->flags & kSurfaceFlagShadowCompare) != 0;
        // A name of 0 means a renderbuffer, which cannot be sampled and has no comparison state.
        if (name == 0 || !compare || (surface->samples >= 2 && !GetGraphicsCaps().gles.hasMultisampleTextures))
            return;
        const GLenum target = api->translate->GetTextureTarget(surface->dim);
        // glTexParameteri acts on the bound texture, so the bind must come first. With GL_LEQUAL a
        // lookup passes when the reference is not greater than the stored depth: 0.4 against a
        // stored 0.5 passes, 0.6 does not.
        api->BindTexture(name, surface->dim);
        api->glTexParameteri(target, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        api->glTexParameteri(target, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    }

    void EnsureTextureCreated(ApiGLES* api, RenderSurfaceGLES* surface)
    {
        // A surface with a renderbuffer needs no texture name even if it has an ID. Calling this
        // again is harmless to the name, as an entry that already has one keeps it; only the
        // dimension is refreshed.
        if (surface->textureID.m_ID == 0 || surface->renderbuffer != 0)
            return;
        TextureEntryGLES* entry = QueryOrCreateTextureEntry(surface->textureID);
        if (entry->name == 0)
            entry->name = api->GenTexture(surface->dim);
        entry->dimension = surface->dim;
    }

    void InitRenderSurfaceGLES(ApiGLES* api, RenderSurfaceGLES& surface, int srgbDecode)
    {
        const GraphicsCaps& caps = GetGraphicsCaps();
        GfxTextureParam param;
        param.textureID = surface.textureID;
        if (GfxDevice* device = GetRealGfxDevice())
            device->SetTextures(kShaderFragment, 1, &param);

        const GLuint name = GetSurfaceTextureName(&surface);
        if (name != 0)
        {
            // Eye textures may get their storage from the VR device. If there is none, or it
            // returns false, the texture is allocated here like any other.
            IVRDevice* vr = (surface.flags & kSurfaceFlagVREye) != 0 ? GetIVRDevice() : nullptr;
            const bool storedByVR = vr != nullptr && vr->CreateEyeTexture(name, &surface, nullptr, nullptr);
            if (!storedByVR)
            {
                const bool mipmapped = (surface.flags & kSurfaceFlagMipmapped) != 0;
                // Depth may be 0 for flat surfaces, so it is raised to 1 before the mip count is
                // computed. Surfaces without the mipmap flag get one level.
                const int mips =
                    mipmapped ? CalculateMipMapCount3D(surface.width, surface.height, std::max(surface.depth, 1)) : 1;
                api->CreateTexture(name, surface.dim, surface.format, mips, surface.samples, surface.width,
                                   surface.height, surface.depth, mipmapped);
            }
            if (surface.dim == kTexDim2D)
                api->TextureSampler(name, kTexDim2D, kTexFilterBilinear, kTexWrapClamp, 0, 0.0f, false,
                                    kShadowSamplingNone, srgbDecode);
            // Texture-backed surfaces end here and get no renderbuffer.
            return;
        }

        // Existing renderbuffers are kept, so one supplied by the caller is not replaced.
        if (surface.renderbuffer == 0)
            surface.renderbuffer = api->CreateRenderbuffer(surface.samples, surface.format, surface.width, surface.height);
        // A separate stencil buffer is made only when the format asks for stencil and the context
        // cannot pack it with depth. It uses the same sample count and size as the depth buffer,
        // as attachments of one framebuffer must agree on samples.
        if (surface.stencilRenderbuffer == 0 && caps.supportsStencilInDepthTexture && !caps.gles.hasPackedDepthStencil &&
            gl::IsFormatDepthStencil(surface.format))
            surface.stencilRenderbuffer =
                api->CreateRenderbuffer(surface.samples, gl::kTexFormatStencil8, surface.width, surface.height);
    }

    // Allocation goes through the real device, which must exist because it is used unchecked.
    RenderSurfaceGLES* CreateDummySurface(bool color, const RenderSurfaceDesc& desc)
    {
        RenderSurfaceGLES* surface = static_cast<RenderSurfaceGLES*>(GetRealGfxDevice()->AllocRenderSurface(color));
        MakeDummy(*surface, color, desc);
        return surface;
    }

    // Allocates a surface when given null, otherwise overwrites the one passed in and returns it.
    // For a dummy, the texture, renderbuffer, format and remaining flags are ignored. No storage
    // is allocated here, only a texture name if one is needed.
    RenderSurfaceGLES* CreateUpdateRenderSurface(ApiGLES* api, RenderSurfaceGLES* surface, RenderSurfaceType type,
                                                 TextureDimension dimension, TextureID textureID,
                                                 GLuint renderbuffer, gl::TexFormat format, uint32_t flags,
                                                 const RenderSurfaceDesc& desc)
    {
        const bool color = type == kRenderSurfaceColor;
        if ((flags & kSurfaceFlagDummy) != 0)
        {
            if (surface == nullptr)
                return CreateDummySurface(color, desc);
            MakeDummy(*surface, color, desc);
            return surface;
        }
        if (surface == nullptr)
            surface = static_cast<RenderSurfaceGLES*>(GetRealGfxDevice()->AllocRenderSurface(color));
        surface->textureID = textureID;
        surface->flags = flags;
        surface->dim = dimension;
        surface->width = desc.width;
        surface->height = desc.height;
        surface->depth = desc.depth;
        surface->samples = desc.samples;
        surface->backBuffer = desc.backBuffer;
        surface->colorSurface = color;
        ClampSamples(*surface);
        // Must be set before EnsureTextureCreated, which looks at it to decide whether a texture
        // name is wanted. The previous renderbuffer and stencil names are overwritten without
        // being deleted.
        surface->renderbuffer = renderbuffer;
        surface->format = format;
        surface->stencilRenderbuffer = 0;
        EnsureTextureCreated(api, surface);
        return surface;
    }

    RenderSurfaceGLES* CreateUpdateRenderSurface(ApiGLES* api, RenderSurfaceGLES* surface, bool color,
                                                 TextureDimension dimension, TextureID textureID,
                                                 GLuint renderbuffer, RenderTextureFormat format, uint32_t flags,
                                                 const RenderSurfaceDesc& desc)
    {
        // The sRGB flag selects the colour space, so the same RenderTextureFormat can translate to
        // different GL formats.
        const TextureColorSpace space = (flags & kSurfaceFlagSRGB) != 0 ? kTexColorSpaceSRGB : kTexColorSpaceLinear;
        return CreateUpdateRenderSurface(api, surface, color ? kRenderSurfaceColor : kRenderSurfaceDepth, dimension,
                                         textureID, renderbuffer,
                                         api->translate->GetRenderTextureFormat(format, space), flags, desc);
    }

    void DestroyRenderSurface(ApiGLES* api, RenderSurfaceGLES* surface)
    {
        // The VR device is told first, while the surface still has its texture.
        if ((surface->flags & kSurfaceFlagVREye) != 0)
            if (IVRDevice* vr = GetIVRDevice())
                vr->ReleaseEyeTexture(nullptr, surface);
        if (surface->textureID.m_ID != 0)
            if (GfxDevice* device = GetRealGfxDevice())
                device->DeleteTexture(surface->textureID);
        if (surface->renderbuffer != 0)
            api->DeleteRenderbuffer(surface->renderbuffer);
        if (surface->stencilRenderbuffer != 0)
            api->DeleteRenderbuffer(surface->stencilRenderbuffer);
        // Cleared so that the deleted names are not used or deleted again. The surface object
        // itself is not freed here and keeps its textureID.
        surface->renderbuffer = 0;
        surface->stencilRenderbuffer = 0;
    }

    // Finds or makes a TextureID for a surface and can attach an existing GL texture to it. With a
    // null surface and GL name 60, a new ID is created whose entry has the name 60. With neither
    // an ID nor a GL name, the result is the empty ID. A newly made ID is not written back to the
    // surface, so the caller has to keep it.
    TextureID TextureIDFromSurface(RenderSurfaceGLES* surface, GLuint glTexture)
    {
        TextureID id = surface != nullptr ? surface->textureID : TextureID();
        if (id.m_ID == 0)
        {
            if (glTexture == 0)
                return TextureID();
            id = GetRealGfxDevice()->CreateTextureID();
        }
        // Replaces the name in the entry without deleting the old one; a glTexture of 0 leaves the
        // entry as it was.
        if (glTexture != 0)
            QueryOrCreateTextureEntry(id)->name = glTexture;
        return id;
    }
}
