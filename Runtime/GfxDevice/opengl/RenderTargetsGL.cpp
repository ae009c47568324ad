/*
 * Allocates GL storage for colour and depth surfaces, binds sets of them as the render target, and
 * copies between them with framebuffer blits or texture copies. SetRenderTargetGL swaps
 * attachments on the framebuffer it is given and records the set in the statics below; the next
 * request is compared with that record, so an equal one costs no GL work. The record also tells
 * DestroyRenderSurfaceGL when it must switch to the back buffer, and the target switch which
 * outgoing textures need mipmaps. A colour resolve can disturb the attachments and then voids the
 * comparison. The record belongs to the file, not to a device, so it has to be reset when the
 * device goes.
 */
#include "Runtime/GfxDevice/opengl/RenderTargetsGL.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/opengl/ReadPixelsGL.h"
#include "Runtime/GfxDevice/opengl/TexturesGL.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Utilities/LogAssert.h"
#include <GL/glew.h>
#include <algorithm>

namespace
{
    // internal is the format storage is made with; the other two describe client pixel data, which
    // is null at each glTexImage2D call here. An internal of 0 means the format has no row.
    struct RenderTextureFormatGL
    {
        GLenum internal;
        GLenum pixelFormat;
        GLenum pixelType;
    };

    // Indexed directly by the format value, so rows must keep their order and the zero rows must
    // stay as placeholders. Format 4, for example, picks GL_RGB5 with 5_6_5 pixels.
    const RenderTextureFormatGL kRenderTextureFormats[17] = {
        { GL_RGBA, GL_BGRA, GL_UNSIGNED_BYTE },
        { 0, 0, 0 },
        { GL_RGBA16F, GL_BGRA, GL_HALF_FLOAT },
        { 0, 0, 0 },
        { GL_RGB5, GL_RGB, GL_UNSIGNED_SHORT_5_6_5 },
        { GL_RGBA4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4 },
        { GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_5_5_5_1 },
        { 0, 0, 0 },
        { GL_RGB10_A2, GL_BGRA, GL_UNSIGNED_INT_10_10_10_2 },
        { 0, 0, 0 },
        { 0, 0, 0 },
        { GL_RGBA32F, GL_BGRA, GL_FLOAT },
        { GL_RG32F, GL_RG, GL_FLOAT },
        { GL_RG16F, GL_RG, GL_HALF_FLOAT },
        { GL_R32F, GL_RED, GL_FLOAT },
        { GL_R16F, GL_RED, GL_HALF_FLOAT },
        { GL_R8, GL_RED, GL_UNSIGNED_BYTE },
    };

    const int kMaxColorTargets = GfxRenderTargetSetup::kMaxColorSurfaces;

    // The one legacy device's active set.
    RenderSurfaceHandle s_ActiveColorTargets[kMaxColorTargets];
    // Zero until the first set is bound and again after a reset; entries at or past this count are
    // empty handles.
    int s_ActiveColorTargetCount = 0;
    RenderSurfaceHandle s_ActiveDepthTarget;
    int s_ActiveMip = 0;
    int s_ActiveFace = -1;
    // Colour attachments filled by the last off-screen bind. Binding the back buffer changes
    // s_ActiveColorTargetCount but not this one, because the off-screen framebuffer keeps its
    // attachments meanwhile and they still have to be cleared later.
    int s_AttachedColorTargetCount = 0;
    // A resolve put its source on the render-target framebuffer's first
    // colour attachment (and left that framebuffer bound): the active set is
    // no longer what GL has, so the next request binds it again.
    bool s_ActiveAttachmentsReplaced = false;

    // A format outside 0 to 16 gives the same zeros as a placeholder row, so one test of internal
    // covers both. The sRGB request changes format 0 only and is ignored for the others.
    RenderTextureFormatGL GetRenderTextureFormatGL(RenderTextureFormat format, bool sRGB)
    {
        if (format < 0 || format > 16)
            return { 0, 0, 0 };
        // A copy, so the sRGB change does not reach the shared table.
        RenderTextureFormatGL row = kRenderTextureFormats[format];
        if (format == 0 && sRGB)
            row.internal = GL_SRGB8_ALPHA8;
        return row;
    }

    RenderSurfaceGL* AsGL(RenderSurfaceHandle handle) { return static_cast<RenderSurfaceGL*>(handle.object); }

    // Gives 0 for an ID without a record; attaching name 0 detaches whatever was there.
    uint32_t TextureName(const RenderSurfaceGL& surface)
    {
        const TextureRecordGL* record = TextureIdMapGL_Query(surface.textureID);
        return record != nullptr ? record->name : 0;
    }

    // GL can hold several error flags and hands out one per call, hence the loop. The limit of 16
    // ends it even if the driver keeps reporting an error.
    void DrainErrors()
    {
        for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; ++i)
        {
        }
    }

    // Multisampled storage from samples down to 2, the first that the driver
    // takes; single-sample storage when none does or one is asked.
    void AllocateRenderbufferStorage(int samples, GLenum internal, int width, int height)
    {
        // A request for 8 with a limit of 4 starts at 4; with a limit of 1 it goes straight to
        // single-sample storage.
        samples = std::min(samples, GetGraphicsCaps().maxSamples);
        // Zero or fewer samples leaves the bound renderbuffer without storage.
        if (samples <= 0)
            return;
        if (samples >= 2)
        {
            // A stale error would make the first try look refused.
            DrainErrors();
            // Reading the error also clears it, so a refused count does not taint the next try. If
            // 4 is the most the driver takes, a request for 8 tries 8, 7, 6, 5 and 4.
            for (; samples >= 2; --samples)
            {
                glRenderbufferStorageMultisampleEXT(GL_RENDERBUFFER_EXT, samples, internal, width, height);
                if (glGetError() == GL_NO_ERROR)
                    return;
            }
        }
        glRenderbufferStorageEXT(GL_RENDERBUFFER_EXT, internal, width, height);
    }

    // The new renderbuffer stays bound, and the storage calls that follow depend on it: they name
    // the binding point, not the object.
    GLuint MakeRenderbuffer()
    {
        GLuint renderbuffer = 0;
        glGenRenderbuffersEXT(1, &renderbuffer);
        glBindRenderbufferEXT(GL_RENDERBUFFER_EXT, renderbuffer);
        return renderbuffer;
    }

    // Compares the request as passed in, before any clamping of the face. The counts are compared
    // first, so once they agree the loop covers the whole recorded set.
    bool SameAsActive(int count, const RenderSurfaceHandle* colors, RenderSurfaceHandle depth, int mip, int face)
    {
        if (count != s_ActiveColorTargetCount || depth != s_ActiveDepthTarget || mip != s_ActiveMip ||
            face != s_ActiveFace)
            return false;
        for (int i = 0; i < count; ++i)
        {
            if (colors[i] != s_ActiveColorTargets[i])
                return false;
        }
        return true;
    }

    // Relies on GL numbering the six face targets in a row: +X, -X, +Y, -Y, +Z, -Z. Face 3 gives
    // -Y, and -1, used for no face, gives +X instead of a value that is no face target.
    GLenum CubeFaceTarget(int face)
    {
        return GL_TEXTURE_CUBE_MAP_POSITIVE_X + GLenum(std::clamp(face, 0, 5));
    }

    // Works on the framebuffer bound at the time, so the caller binds first. A null depth detaches
    // both depth and stencil. Stencil is attached only for the packed 24-bit format, where it
    // shares the depth object.
    void AttachDepth(const RenderSurfaceGL* depth, const RenderSurfaceGL* firstColor)
    {
        const GraphicsCaps& caps = GetGraphicsCaps();
        const bool packed = depth != nullptr && depth->format == kDepthFormat24;
        const bool renderbufferPath = depth == nullptr || !depth->textureID.IsValid() ||
                                      (caps.buggyPackedDepthStencil && firstColor != nullptr &&
                                       firstColor->textureID.IsValid() && packed);
        if (renderbufferPath)
        {
            const GLuint renderbuffer = depth != nullptr ? depth->renderbuffer : 0;
            // Stencil is cleared first because the new depth may bring none; the stencil of the
            // previous set would otherwise stay attached beside it.
            glFramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, GL_STENCIL_ATTACHMENT_EXT, GL_RENDERBUFFER_EXT, 0);
            glFramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT, GL_RENDERBUFFER_EXT, renderbuffer);
            if (caps.supportsPackedDepthStencil && packed)
                glFramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, GL_STENCIL_ATTACHMENT_EXT, GL_RENDERBUFFER_EXT,
                                             renderbuffer);
            return;
        }
        const GLuint texture = TextureName(*depth);
        glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_STENCIL_ATTACHMENT_EXT, GL_TEXTURE_2D, 0, 0);
        glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT, GL_TEXTURE_2D, texture, 0);
        // With buggyPackedDepthStencil set, CreateDepthRenderSurfacePlatformGL made this texture
        // depth-only, so it has no stencil to attach.
        if (caps.supportsPackedDepthStencil && !caps.buggyPackedDepthStencil && packed)
            glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_STENCIL_ATTACHMENT_EXT, GL_TEXTURE_2D, texture, 0);
    }

    bool IsAmong(RenderSurfaceHandle surface, int count, const RenderSurfaceHandle* colors)
    {
        for (int i = 0; i < count; ++i)
        {
            if (colors[i] == surface)
                return true;
        }
        return false;
    }
}

// No GL object is made here. The backBuffer flag alone makes SetRenderTargetGL bind gDefaultFBOGL
// when this surface is the first colour.
RenderSurfaceBase* CreateBackBufferColorSurfaceGL(GfxDevice& device)
{
    RenderSurfaceBase* surface = device.AllocRenderSurface(true);
    surface->samples = 1;
    surface->dim = kTexDim2D;
    surface->backBuffer = true;
    surface->colorSurface = true;
    return surface;
}

// Counterpart of the colour surface. When the first colour is the back buffer, the depth handle is
// recorded but nothing is attached for it.
RenderSurfaceBase* CreateBackBufferDepthSurfaceGL(GfxDevice& device)
{
    RenderSurfaceBase* surface = device.AllocRenderSurface(false);
    surface->samples = 1;
    surface->dim = kTexDim2D;
    surface->backBuffer = true;
    surface->colorSurface = false;
    return surface;
}

bool CreateColorRenderSurfacePlatformGL(GfxDevice& device, RenderSurfaceGL& surface, RenderTextureFormat format)
{
    surface.format = format;
    // Cleared before the first early return, because DestroyRenderSurfaceGL deletes any non-zero
    // name it finds here.
    surface.renderbuffer = 0;
    if (surface.textureID.IsValid())
        TextureIdMapGL_QueryOrCreate(surface.textureID, surface.dim);
    // No VR device takes eye textures here: they get ordinary storage.

    if (IsDepthRTFormat(format))
    {
        // The depth data lives in another surface. Some drivers still want a colour attachment, so
        // an RGBA8 buffer of the same size is made for them; without it, a surface with no texture
        // ID is bound with GL_NONE as its draw buffer.
        if (GetGraphicsCaps().depthRTNeedsColorAttachment)
        {
            surface.renderbuffer = MakeRenderbuffer();
            glRenderbufferStorageEXT(GL_RENDERBUFFER_EXT, GL_RGBA8, surface.width, surface.height);
        }
        return true;
    }

    const RenderTextureFormatGL gl = GetRenderTextureFormatGL(format, (surface.flags & kSurfaceFlagSRGB) != 0);
    const bool mipmaps = (surface.flags & kSurfaceFlagMipmaps) != 0;
    if (surface.textureID.IsValid())
    {
        BindTextureOnUnitZeroGL(device, surface.textureID);
        if (surface.dim == kTexDimCUBE)
        {
            // A cube map is complete only when all six faces have the same size and format, so
            // each one is allocated.
            for (int face = 0; face < 6; ++face)
                glTexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, 0, GLint(gl.internal), surface.width,
                             surface.height, 0, gl.pixelFormat, gl.pixelType, nullptr);
        }
        else
            glTexImage2D(GetGLTextureTarget(surface.dim), 0, GLint(gl.internal), surface.width, surface.height, 0,
                         gl.pixelFormat, gl.pixelType, nullptr);
        // Level 0 has no defined contents yet; the call is made so that the smaller levels exist.
        if (mipmaps)
            glGenerateMipmapEXT(GetGLTextureTarget(surface.dim));
        return true;
    }
    // Such a surface has neither texture nor renderbuffer, and SetRenderTargetGL treats it as an
    // empty attachment.
    if (surface.samples <= 0 || gl.internal == 0)
        return true;
    surface.renderbuffer = MakeRenderbuffer();
    AllocateRenderbufferStorage(surface.samples, gl.internal, surface.width, surface.height);
    return true;
}

// Picks the depth format from the driver's capabilities, then allocates a texture or a
// renderbuffer with it. A 16-bit request becomes 24-bit where use24BitDepthRenderbuffer is set,
// and a 24-bit one gains stencil where packed formats are supported.
bool CreateDepthRenderSurfacePlatformGL(GfxDevice& device, RenderSurfaceGL& surface, DepthBufferFormat format)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    surface.format = format;
    surface.renderbuffer = 0;
    if (surface.textureID.IsValid())
        TextureIdMapGL_QueryOrCreate(surface.textureID, kTexDim2D);

    // Plain 24-bit depth stands unless a case below replaces it. The pixel format and type matter
    // to the texture path only; a renderbuffer needs just the internal format.
    GLenum internal = GL_DEPTH_COMPONENT24, pixelFormat = GL_DEPTH_COMPONENT, pixelType = GL_UNSIGNED_BYTE;
    if (format == kDepthFormat16)
        internal = caps.use24BitDepthRenderbuffer ? GL_DEPTH_COMPONENT24 : GL_DEPTH_COMPONENT16;
    else if (format == kDepthFormat24 && caps.supportsPackedDepthStencil)
    {
        internal = GL_DEPTH24_STENCIL8_EXT;
        pixelFormat = GL_DEPTH_STENCIL_EXT;
        pixelType = GL_UNSIGNED_INT_24_8_EXT;
    }

    if (surface.textureID.IsValid())
    {
        // Only textures fall back to depth without stencil; a renderbuffer keeps the packed format
        // on the same driver.
        if (caps.buggyPackedDepthStencil && pixelFormat == GL_DEPTH_STENCIL_EXT)
        {
            internal = GL_DEPTH_COMPONENT24;
            pixelFormat = GL_DEPTH_COMPONENT;
            pixelType = GL_UNSIGNED_BYTE;
        }
        BindTextureOnUnitZeroGL(device, surface.textureID);
        glTexImage2D(GL_TEXTURE_2D, 0, GLint(internal), surface.width, surface.height, 0, pixelFormat, pixelType, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        // The GL default for minification samples mipmaps, and with level 0 alone that would leave
        // the texture incomplete.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        if ((surface.flags & kSurfaceFlagShadowMap) != 0)
        {
            // Shadow lookups then return the result of a comparison rather than the stored depth:
            // a reference of 0.4 against a stored 0.5 passes under GL_LEQUAL.
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_R_TO_TEXTURE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        }
        return true;
    }
    if (format == kDepthFormatNone || surface.samples <= 0)
        return true;
    surface.renderbuffer = MakeRenderbuffer();
    AllocateRenderbufferStorage(surface.samples, internal, surface.width, surface.height);
    return true;
}

// Frees the GL storage of the surface, not the surface object itself, which has to be alive for
// the whole call.
void DestroyRenderSurfaceGL(GfxDevice& device, RenderSurfaceGL& surface)
{
    if (surface.textureID.IsValid())
        device.DeleteTexture(surface.textureID);
    // Matched by object address against the depth and each recorded colour; one match is enough to
    // force the switch.
    bool active = s_ActiveDepthTarget.object == &surface;
    for (int i = 0; i < s_ActiveColorTargetCount; ++i)
        active = active || s_ActiveColorTargets[i].object == &surface;
    if (active)
    {
        ErrorString("RenderTexture warning: Destroying active render texture. Switching to main context.");
        RenderSurfaceHandle backColor = device.GetBackBufferColorSurface();
        // Must run while the surface still exists, since SetRenderTargetGL reads the flags of the
        // outgoing colours through the recorded handles. Afterwards the record no longer points at
        // this surface.
        SetRenderTargetGL(device, 1, &backColor, device.GetBackBufferDepthSurface(), 0, -1, gDefaultFBOGL, 0);
    }
    if (surface.renderbuffer != 0)
    {
        glDeleteRenderbuffersEXT(1, &surface.renderbuffer);
        // Zeroed so that a second call cannot delete a name GL has since given to something else.
        surface.renderbuffer = 0;
    }
}

// The first colour decides the path: a back buffer there binds gDefaultFBOGL and ignores the
// framebuffer argument and the other attachments. Anything else is attached to the given
// framebuffer. colors must hold at least one entry, because a count below 1 is raised to 1.
bool SetRenderTargetGL(GfxDevice& device, int count, RenderSurfaceHandle* colors, RenderSurfaceHandle depth,
                       int mipLevel, int face, uint32_t framebuffer, uint32_t flags)
{
    // The active record holds eight colour surfaces.
    count = std::clamp(count, 1, kMaxColorTargets);
    if ((flags & kRenderTargetForceSet) == 0 && !s_ActiveAttachmentsReplaced &&
        SameAsActive(count, colors, depth, mipLevel, face))
        return false;
    s_ActiveAttachmentsReplaced = false;
    // Counted after the early return, so the statistics show real binds, forced repeats among
    // them.
    device.GetFrameStats().AddRenderTargetChange();

    RenderSurfaceGL* first = AsGL(colors[0]);
    if (first != nullptr && first->backBuffer)
        glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, gDefaultFBOGL);
    else
    {
        glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, framebuffer);
        // A set of three followed by a set of one would otherwise leave attachments 1 and 2 in
        // place. Attaching texture 0 also detaches a renderbuffer.
        for (int i = 0; i < s_AttachedColorTargetCount; ++i)
            glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT + i, GL_TEXTURE_2D, 0, 0);
        s_AttachedColorTargetCount = count;

        GLenum drawBuffers[kMaxColorTargets];
        bool firstHasColor = true;
        for (int i = 0; i < count; ++i)
        {
            const GLenum attachment = GL_COLOR_ATTACHMENT0_EXT + i;
            const RenderSurfaceGL* surface = AsGL(colors[i]);
            drawBuffers[i] = attachment;
            if (surface != nullptr && surface->textureID.IsValid())
            {
                const GLenum target = surface->dim == kTexDimCUBE ? CubeFaceTarget(face) : GL_TEXTURE_2D;
                glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, attachment, target, TextureName(*surface), mipLevel);
            }
            else if (surface != nullptr && surface->renderbuffer != 0)
                glFramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, attachment, GL_RENDERBUFFER_EXT, surface->renderbuffer);
            else
            {
                // The empty slot keeps its index, so later colours still match their shader
                // outputs, while GL_NONE drops what is written to this one.
                glFramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, attachment, GL_RENDERBUFFER_EXT, 0);
                drawBuffers[i] = GL_NONE;
                if (i == 0)
                    firstHasColor = false;
            }
        }
        // With support for a single target, only the first colour is drawn to, however many were
        // asked for.
        if (count >= 2 && GetGraphicsCaps().supportedRenderTargetCount > 1)
            glDrawBuffersARB(count, drawBuffers);
        else
            glDrawBuffer(drawBuffers[0]);
        // A read buffer naming an empty attachment would make the framebuffer incomplete.
        glReadBuffer(firstHasColor ? GL_COLOR_ATTACHMENT0_EXT : GL_NONE);
        AttachDepth(AsGL(depth), first);
    }

    // Makes the mipmaps of colours that are leaving. It runs after the new bind, when they are no
    // longer being drawn to, and before the record is overwritten, because it walks the old set.
    for (int i = 0; i < s_ActiveColorTargetCount; ++i)
    {
        RenderSurfaceGL* previous = AsGL(s_ActiveColorTargets[i]);
        // Both flags are required, 0x2 and 0x80, so the masked value must be 0x82. A surface with
        // 0x2 alone is passed over.
        if (previous == nullptr || (previous->flags & (kSurfaceFlagMipmaps | kSurfaceFlagAutoMipmaps)) !=
                                       (kSurfaceFlagMipmaps | kSurfaceFlagAutoMipmaps))
            continue;
        // A surface that stays in the set, even at another mip or face, is still being rendered;
        // its mipmaps wait until it leaves.
        if (IsAmong(s_ActiveColorTargets[i], count, colors) || !previous->textureID.IsValid())
            continue;
        BindTextureOnUnitZeroGL(device, previous->textureID);
        glGenerateMipmapEXT(GetGLTextureTarget(previous->dim));
    }

    // Slots past the count are emptied so that no handle from a larger, older set lingers in the
    // record.
    for (int i = 0; i < kMaxColorTargets; ++i)
        s_ActiveColorTargets[i] = i < count ? colors[i] : RenderSurfaceHandle();
    s_ActiveColorTargetCount = count;
    s_ActiveDepthTarget = depth;
    s_ActiveMip = mipLevel;
    s_ActiveFace = face;
    return true;
}

// An index outside the active set gives an empty handle, so callers need not check the count
// first.
RenderSurfaceHandle GetActiveRenderColorSurfaceGL(int index)
{
    if (index < 0 || index >= s_ActiveColorTargetCount)
        return RenderSurfaceHandle();
    return s_ActiveColorTargets[index];
}

RenderSurfaceHandle GetActiveRenderDepthSurfaceGL() { return s_ActiveDepthTarget; }
int GetActiveRenderTargetCountGL() { return s_ActiveColorTargetCount; }

// Looks at the first colour only; later colours do not change the answer.
bool IsActiveRenderTargetWithColorGL()
{
    const RenderSurfaceGL* first = AsGL(s_ActiveColorTargets[0]);
    if (s_ActiveColorTargetCount == 0 || first == nullptr || first->backBuffer)
        return true;
    return !IsDepthRTFormat(first->format);
}

// Makes no GL calls, so it needs no live context. The attachment count goes back to zero too, or
// the next off-screen bind would detach slots on a framebuffer that never had them filled.
void ResetRenderTargetsGL()
{
    for (RenderSurfaceHandle& color : s_ActiveColorTargets)
        color.Reset();
    s_ActiveColorTargetCount = 0;
    s_ActiveDepthTarget.Reset();
    s_ActiveMip = 0;
    s_ActiveFace = -1;
    s_AttachedColorTargetCount = 0;
    s_ActiveAttachmentsReplaced = false;
}

// Blits the source renderbuffer into level 0 of the destination texture, reading through
// framebufferA and drawing through framebufferB. A source without a renderbuffer or a destination
// without a texture is refused with a warning, before any binding changes. framebufferA is left
// bound.
void ResolveColorSurfaceGL(GfxDevice&, RenderSurfaceGL* source, RenderSurfaceGL* destination, uint32_t framebufferA,
                           uint32_t framebufferB)
{
    if (source == nullptr || destination == nullptr || !source->colorSurface || !destination->colorSurface)
    {
        WarningString("RenderTexture: Resolving non-color surfaces.");
        return;
    }
    const TextureRecordGL* target = destination->textureID.IsValid()
                                        ? TextureIdMapGL_QueryOrCreate(destination->textureID, destination->dim)
                                        : nullptr;
    if (target == nullptr || target->name == 0 || source->renderbuffer == 0)
    {
        WarningString("RenderTexture: Resolving NULL buffers.");
        return;
    }
    // When the source already is the first active colour, attaching it again changes nothing and
    // the record stays true. Any other source displaces that attachment.
    const RenderSurfaceGL* activeFirst = AsGL(s_ActiveColorTargets[0]);
    if (s_ActiveColorTargetCount == 0 || activeFirst != source || activeFirst->backBuffer)
        s_ActiveAttachmentsReplaced = true;
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, framebufferA);
    glFramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_RENDERBUFFER_EXT, source->renderbuffer);
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, framebufferB);
    glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D, target->name, 0);
    // Reading and drawing are bound separately, so glReadBuffer below acts on framebufferA and
    // glDrawBuffer on framebufferB.
    glBindFramebufferEXT(GL_READ_FRAMEBUFFER_EXT, framebufferA);
    glBindFramebufferEXT(GL_DRAW_FRAMEBUFFER_EXT, framebufferB);
    glReadBuffer(GL_COLOR_ATTACHMENT0_EXT);
    glDrawBuffer(GL_COLOR_ATTACHMENT0_EXT);
    // GL rejects a blit from a multisampled source when the two rectangles differ in size, so both
    // surfaces need equal dimensions in that case.
    glBlitFramebufferEXT(0, 0, source->width, source->height, 0, 0, destination->width, destination->height,
                         GL_COLOR_BUFFER_BIT, GL_NEAREST);
    // The destination is detached so that framebufferB holds no reference to a texture that may
    // next be sampled or deleted.
    glFramebufferTexture2DEXT(GL_DRAW_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D, 0, 0);
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, framebufferA);
}

// Copies depth into the texture over its full size. With blit support it reads framebufferA;
// without it, it reads whichever framebuffer is bound, so the depth wanted must be bound at the
// call.
void ResolveDepthIntoTextureGL(GfxDevice& device, RenderSurfaceGL* colorSurface, RenderSurfaceGL* depthTexture,
                               uint32_t framebufferA, uint32_t framebufferB)
{
    if (depthTexture == nullptr)
        return;
    const GraphicsCaps& caps = GetGraphicsCaps();
    const int width = depthTexture->width, height = depthTexture->height;
    if (!caps.hasFramebufferBlit)
    {
        BindTextureOnUnitZeroGL(device, depthTexture->textureID);
        // The texture has a depth format, so GL takes the values from the depth buffer, not from
        // colour.
        glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, width, height);
        return;
    }
    const bool colorRenderbuffer =
        colorSurface != nullptr && !colorSurface->textureID.IsValid() && colorSurface->renderbuffer != 0;
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, framebufferB);
    // Attached for the length of the blit only. Its pixels are not touched, since the blit copies
    // depth alone.
    if (colorRenderbuffer)
        glFramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_RENDERBUFFER_EXT,
                                     colorSurface->renderbuffer);
    glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT, GL_TEXTURE_2D, TextureName(*depthTexture), 0);
    // Without a colour attachment, framebufferB would be incomplete unless both its draw and read
    // buffers are GL_NONE.
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    glCheckFramebufferStatusEXT(GL_FRAMEBUFFER_EXT);

    glBindFramebufferEXT(GL_READ_FRAMEBUFFER_EXT, framebufferA);
    glBindFramebufferEXT(GL_DRAW_FRAMEBUFFER_EXT, framebufferB);
    // True only if sRGB writes are on now, so switching them on after the blit restores the
    // earlier state and never enables them anew.
    const bool toggleSRGB = caps.sRGBBlitNeedsToggle && caps.supportsSRGBReadWrite && device.GetSRGBWrite();
    if (toggleSRGB)
        device.SetSRGBWrite(false);
    // Depth can be blitted with GL_NEAREST only.
    glBlitFramebufferEXT(0, 0, width, height, 0, 0, width, height, GL_DEPTH_BUFFER_BIT, GL_NEAREST);
    if (toggleSRGB)
        device.SetSRGBWrite(true);

    glFramebufferTexture2DEXT(GL_DRAW_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT, GL_TEXTURE_2D, 0, 0);
    if (colorRenderbuffer)
        glFramebufferRenderbufferEXT(GL_DRAW_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_RENDERBUFFER_EXT, 0);
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, framebufferA);
}

// Copies a region of the framebuffer bound at the call into the destination texture, directly
// where GL can read that framebuffer and through a blit where it cannot.
void GrabIntoRenderTextureGL(GfxDevice& device, RenderSurfaceGL* destination, int x, int y, int width, int height,
                             uint32_t framebufferB)
{
    if (destination == nullptr)
        return;
    GLint current = 0;
    // Asked from GL rather than taken from the record, so the blit reads what is really bound and
    // the same binding can be put back at the end.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING_EXT, &current);
    const RenderSurfaceGL* first = AsGL(GetActiveRenderColorSurfaceGL(0));
    // glCopyTexSubImage2D cannot read a multisampled framebuffer. The blit is used for a
    // multisampled off-screen target and for a default framebuffer that is itself an object, that
    // is, when gDefaultFBOGL is not 0.
    const bool needsBlit = (gDefaultFBOGL != 0 && GLuint(current) == gDefaultFBOGL) ||
                           (first != nullptr && first->samples > 1 && !first->backBuffer);
    if (!needsBlit || !GetGraphicsCaps().hasFramebufferBlit)
    {
        BindTextureOnUnitZeroGL(device, destination->textureID);
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, x, y, width, height);
        return;
    }
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, framebufferB);
    glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D, TextureName(*destination), 0);
    glBindFramebufferEXT(GL_READ_FRAMEBUFFER_EXT, GLuint(current));
    glBindFramebufferEXT(GL_DRAW_FRAMEBUFFER_EXT, framebufferB);
    glReadBuffer(GL_COLOR_ATTACHMENT0_EXT);
    glDrawBuffer(GL_COLOR_ATTACHMENT0_EXT);
    glBlitFramebufferEXT(x, y, x + width, y + height, x, y, x + width, y + height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glFramebufferTexture2DEXT(GL_DRAW_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D, 0, 0);
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, GLuint(current));
}
