/*
 * Caches GL framebuffer objects by the surfaces they attach, and switches rendering between them
 * lazily. Activate records a pending set-up with its framebuffer name, viewport and scissor;
 * PrepareNow later makes it current in GL, applies the surfaces' load actions and builds mip
 * chains for the targets just left. Discards travel as load and store actions on the surfaces
 * themselves, which are reset once used. Cached framebuffers must go before the textures or
 * renderbuffers they name, so ReleaseFramebuffer removes them first, and other contexts queue the
 * names for later.
 */
#include "Runtime/GfxDevice/opengles/FramebufferGLES.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/opengles/ApiGLES.h"
#include "Runtime/GfxDevice/opengles/TextureEntryGLES.h"
#include "Runtime/GfxDevice/opengles/TranslateGLES.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Utilities/LogAssert.h"
#include <algorithm>
#include <cstring>
#include <string>

namespace
{
    const int kMaxColors = GLESRenderTargetSetup::kMaxColors;
    const size_t kMaxLabelLength = 128;

    RenderSurfaceGLES* ColorSurface(const GfxRenderTargetSetup& setup, int i)
    {
        return gles::AsGLES(setup.color[i].object);
    }
    RenderSurfaceGLES* DepthSurface(const GfxRenderTargetSetup& setup)
    {
        return gles::AsGLES(setup.depth.object);
    }

    // The clamp bounds every loop and fixed array of kMaxColors that is sized by this count.
    int ColorCountOf(const GfxRenderTargetSetup& setup) { return std::clamp(int(setup.colorCount), 0, kMaxColors); }

    // The six cube face enums are consecutive, so the face is an offset from positive X. The clamp
    // turns the -1 that FillRenderTargetSetup stores into face 0, and 7 into face 5.
    GLenum CubeFaceTarget(int face) { return GLenum(GL_TEXTURE_CUBE_MAP_POSITIVE_X + std::clamp(face, 0, 5)); }

    bool IsFullRect(const RectT<int>& rect, const RenderSurfaceBase* surface)
    {
        return surface != nullptr && rect.x == 0 && rect.y == 0 && rect.width == surface->width &&
            rect.height == surface->height;
    }

    // Leaves GL names, format and size at zero. Width and height stay 0 until TakeScreenSize or a
    // copied surface fills them in.
    void ResetDefaultSurface(RenderSurfaceGLES& surface, bool color)
    {
        memset(static_cast<void*>(&surface), 0, sizeof(surface));
        surface.samples = 1;
        surface.dim = kTexDim2D;
        surface.colorSurface = color;
        surface.backBuffer = true;
    }
}

// Key.

bool GLESRenderTargetSetup::operator<(const GLESRenderTargetSetup& other) const
{
    // Orders the cache's keys field by field; the first difference decides. A key with one colour
    // sorts before a key with two, whatever their textures are.
    if (colorCount != other.colorCount)
        return colorCount < other.colorCount;
    // Compares all slots, also those past colorCount, so unused slots must hold equal values or
    // one set-up would get two framebuffers. MakeRenderTargetKey leaves them at their defaults.
    for (int i = 0; i < kMaxColors; ++i)
    {
        if (colorTextureIDs[i] != other.colorTextureIDs[i])
            return colorTextureIDs[i] < other.colorTextureIDs[i];
        if (colorRenderbuffers[i] != other.colorRenderbuffers[i])
            return colorRenderbuffers[i] < other.colorRenderbuffers[i];
    }
    if (hasDepth != other.hasDepth)
        return hasDepth < other.hasDepth;
    // Both keys agree on hasDepth here. Without depth the depth names are ignored, so they cannot
    // tell two keys apart.
    if (hasDepth)
    {
        if (depthRenderbuffer != other.depthRenderbuffer)
            return depthRenderbuffer < other.depthRenderbuffer;
        if (depthTextureID != other.depthTextureID)
            return depthTextureID < other.depthTextureID;
        if (stencilRenderbuffer != other.stencilRenderbuffer)
            return stencilRenderbuffer < other.stencilRenderbuffer;
    }
    if (mipLevel != other.mipLevel)
        return mipLevel < other.mipLevel;
    return cubemapFace < other.cubemapFace;
}

// Tells whether a cached framebuffer has one of the surface's GL objects attached. Name 0 means no
// object and is skipped on the surface's side; otherwise a surface with only a renderbuffer would
// match each key that has an empty texture slot.
bool GLESRenderTargetSetup::RefersTo(const RenderSurfaceGLES& surface) const
{
    const uint32_t texture = surface.textureID.m_ID;
    if (hasDepth && ((texture != 0 && depthTextureID == texture) ||
                     (surface.renderbuffer != 0 && depthRenderbuffer == surface.renderbuffer) ||
                     (surface.stencilRenderbuffer != 0 && stencilRenderbuffer == surface.stencilRenderbuffer)))
        return true;
    for (uint32_t i = 0; i < colorCount && i < uint32_t(kMaxColors); ++i)
        if ((texture != 0 && colorTextureIDs[i] == texture) ||
            (surface.renderbuffer != 0 && colorRenderbuffers[i] == surface.renderbuffer))
            return true;
    return false;
}

namespace gles
{
    GLESRenderTargetSetup MakeRenderTargetKey(const GfxRenderTargetSetup& setup)
    {
        GLESRenderTargetSetup key;
        // A single dummy colour counts as no colour, so such a set-up shares its key with a
        // depth-only one. With two or more colours a dummy still takes its slot, which keeps the
        // later attachments at their indices.
        int count = ColorCountOf(setup);
        if (count == 1 && IsDummySurface(setup.color[0].object))
            count = 0;
        key.colorCount = uint32_t(count);
        // A null colour leaves its slot at the default but still counts towards colorCount.
        for (int i = 0; i < count; ++i)
            if (const RenderSurfaceGLES* color = ColorSurface(setup, i))
            {
                key.colorTextureIDs[i] = color->textureID.m_ID;
                key.colorRenderbuffers[i] = color->renderbuffer;
            }
        const RenderSurfaceGLES* depth = DepthSurface(setup);
        if (depth != nullptr && !IsDummySurface(depth))
        {
            key.hasDepth = true;
            key.depthTextureID = depth->textureID.m_ID;
            key.depthRenderbuffer = depth->renderbuffer;
            key.stencilRenderbuffer = depth->stencilRenderbuffer;
        }
        key.mipLevel = uint32_t(setup.mipLevel);
        key.cubemapFace = setup.cubemapFace;
        return key;
    }

    // Builds a set-up for at most one colour and one depth surface, at mip level 0 and with no
    // cube face chosen. The set-up keeps pointers to the surfaces, so they must outlive it.
    // Returns false when there is no colour, though the set-up is filled in all the same.
    bool FillRenderTargetSetup(GfxRenderTargetSetup* setup, RenderSurfaceBase* color, RenderSurfaceBase* depth)
    {
        *setup = GfxRenderTargetSetup();
        setup->color[0] = RenderSurfaceHandle(color);
        setup->depth = RenderSurfaceHandle(depth);
        setup->colorCount = color != nullptr ? 1 : 0;
        setup->mipLevel = 0;
        setup->cubemapFace = -1;
        setup->flags = 0;
        return color != nullptr;
    }
}

// Construction and the default framebuffer.

GfxFramebufferGLES::GfxFramebufferGLES(ApiGLES& api, void* owner) : m_Api(api), m_Owner(owner)
{
    ResetDefaultSurface(m_DefaultColor, true);
    ResetDefaultSurface(m_DefaultDepth, false);
}

// Returns the held set-up itself, not a copy: Activate by Builtin writes load actions into it.
GfxRenderTargetSetup& GfxFramebufferGLES::Setup(Builtin which)
{
    switch (which)
    {
        case kPending: return m_PendingSetup;
        case kCurrent: return m_CurrentSetup;
        default: return m_DefaultSetup;
    }
}

void GfxFramebufferGLES::RebuildDefaultSetup()
{
    gles::FillRenderTargetSetup(&m_DefaultSetup, &m_DefaultColor, &m_DefaultDepth);
}

// Records the framebuffer under the default set-up's key. The key is made from the names the
// default surfaces hold now, so the surfaces must be filled in first.
void GfxFramebufferGLES::MapDefaultSetup(GLuint fbo)
{
    m_Framebuffers[gles::MakeRenderTargetKey(m_DefaultSetup)] = fbo;
    m_DefaultFramebuffer = fbo;
}

// Without a screen manager the previous size stays. The held set-ups point at the default
// surfaces, so they see the new size without being rebuilt.
void GfxFramebufferGLES::TakeScreenSize()
{
    if (ScreenManager* screen = GetScreenManagerPtr())
    {
        m_DefaultColor.width = m_DefaultDepth.width = screen->GetWidth();
        m_DefaultColor.height = m_DefaultDepth.height = screen->GetHeight();
    }
}

void GfxFramebufferGLES::SetupDefaultFramebuffer(RenderSurfaceBase** outColor, RenderSurfaceBase** outDepth, GLuint fbo)
{
    ResetDefaultSurface(m_DefaultColor, true);
    ResetDefaultSurface(m_DefaultDepth, false);
    RebuildDefaultSetup();
    // kInvalidValue asks for a framebuffer from the cache, made if needed. Any other value, 0
    // included, is taken as the name to use.
    if (fbo == ApiGLES::kInvalidValue)
        fbo = GetFramebufferName(m_DefaultSetup);
    MapDefaultSetup(fbo);
    // Pending and current set-up are the default one: so are their names.
    m_PendingSetup = m_DefaultSetup;
    m_CurrentSetup = m_DefaultSetup;
    m_PendingFramebuffer = m_CurrentFramebuffer = fbo;
    TakeScreenSize();
    // Forgets what was last sent to GL, so the next viewport or scissor that differs from the
    // default rectangle is sent again.
    m_CurrentViewport = m_CurrentScissor = RectT<int>();
    if (outColor != nullptr)
        *outColor = &m_DefaultColor;
    if (outDepth != nullptr)
        *outDepth = &m_DefaultDepth;
}

// Copies the surfaces by value into the members, so pointers to the default surfaces held by
// set-ups stay valid. A null argument keeps that default surface as it is.
void GfxFramebufferGLES::CopySurfacesIntoDefaults(RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    if (color != nullptr)
        m_DefaultColor = *gles::AsGLES(color);
    if (depth != nullptr)
        m_DefaultDepth = *gles::AsGLES(depth);
    RebuildDefaultSetup();
}

// Looks up or creates a framebuffer for the new surfaces, whereas UpdateDefaultFramebuffer is told
// which one to use. Neither touches the pending or current framebuffer name; a following Activate
// does that.
void GfxFramebufferGLES::SetBackBufferColorDepthSurface(RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    CopySurfacesIntoDefaults(color, depth);
    MapDefaultSetup(GetFramebufferName(m_DefaultSetup));
}

void GfxFramebufferGLES::UpdateDefaultFramebuffer(RenderSurfaceBase* color, RenderSurfaceBase* depth, GLuint fbo)
{
    CopySurfacesIntoDefaults(color, depth);
    MapDefaultSetup(fbo);
}

// For a changed screen size: the surfaces take the new size, and the remembered rectangles are
// dropped so that the next ones are compared against nothing sent before.
void GfxFramebufferGLES::UpdateDefaultFramebufferViewport()
{
    TakeScreenSize();
    m_CurrentViewport = m_CurrentScissor = RectT<int>();
}

// Registers the default framebuffer in the cache once, and again after Invalidate has emptied it.
// Activate calls this before it looks up any name, or the default set-up could miss and get a new
// framebuffer object.
void GfxFramebufferGLES::EnsureDefaultFBOInited()
{
    if (m_DefaultInited)
        return;
    m_DefaultInited = true;
    const GLESRenderTargetSetup defaultKey = gles::MakeRenderTargetKey(m_DefaultSetup);
    m_Framebuffers[defaultKey] = m_DefaultFramebuffer;
    // A set-up of zero surfaces still reaches the window's framebuffer,
    // unless the default surfaces are such zero surfaces themselves: then
    // the key is the default framebuffer's.
    GLESRenderTargetSetup window;
    window.colorCount = 1;
    window.hasDepth = true;
    if (m_DefaultFramebuffer != 0 && !(window == defaultKey))
        m_Framebuffers[window] = 0;
}

// Makes later lookups of this set-up return the given framebuffer instead of creating one. An
// entry already under that key is replaced in the map only.
void GfxFramebufferGLES::RegisterExternalFBO(const GfxRenderTargetSetup& setup, GLuint fbo)
{
    m_Framebuffers[gles::MakeRenderTargetKey(setup)] = fbo;
}

// Framebuffer objects.

GLuint GfxFramebufferGLES::GetFramebufferName(const GfxRenderTargetSetup& setup)
{
    const GLESRenderTargetSetup key = gles::MakeRenderTargetKey(setup);
    const FramebufferMap::const_iterator found = m_Framebuffers.find(key);
    if (found != m_Framebuffers.end())
        return found->second;
    const GLuint fbo = CreateFramebuffer(setup, key);
    m_Framebuffers[key] = fbo;
    return fbo;
}

GLuint GfxFramebufferGLES::CreateFramebuffer(const GfxRenderTargetSetup& setup, const GLESRenderTargetSetup& key)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    // This local does not hide the namespace of the same name: a name before :: is looked up among
    // namespaces and types only, so gles::IsDummySurface below still resolves.
    const GraphicsCapsGLES& gles = caps.gles;
    const GLuint fbo = m_Api.CreateFramebuffer();
    // The attachment calls below work on the bound framebuffer, so the new one is bound for their
    // sake and the caller's binding is put back at the end.
    const GLuint previous = m_Api.GetFramebufferBinding(gl::kDrawFramebuffer);
    m_Api.BindFramebuffer(gl::kDrawFramebuffer, fbo);

    int level = setup.mipLevel;
    const int colorCount = ColorCountOf(setup);
    for (int i = 0; i < colorCount; ++i)
    {
        const RenderSurfaceGLES* color = ColorSurface(setup, i);
        if (color == nullptr || gles::IsDummySurface(color))
            continue;
        const GLenum point = GLenum(GL_COLOR_ATTACHMENT0 + i);
        const GLuint texture = gles::GetSurfaceTextureName(color);
        // A colour without a texture name, or without a texture format, is attached as a
        // renderbuffer.
        if (texture == 0 || color->format == gl::kTexFormatNone)
        {
            m_Api.glFramebufferRenderbuffer(GL_FRAMEBUFFER, point, GL_RENDERBUFFER, color->renderbuffer);
            continue;
        }
        // Falls back to level 0 for this and the remaining colours, so the warning comes at most
        // once per framebuffer created.
        if (level != 0 && !gles.hasRenderToMipLevels)
        {
            WarningString("Warning: Rendering to mipmap levels other than zero is not supported on this device");
            level = 0;
        }
        // The cube test comes first, so a cube surface is attached by face whatever its sample
        // count. A 2D surface with 4 samples takes the multisample path only when the device
        // resolves by itself; otherwise it is attached like a single-sample one.
        if (color->dim == kTexDimCUBE)
            m_Api.glFramebufferTexture2D(GL_FRAMEBUFFER, point, CubeFaceTarget(setup.cubemapFace), texture, level);
        else if (color->samples >= 2 && caps.supportsMultiSampleAutoResolve)
            m_Api.glFramebufferTexture2DMultisample(GL_FRAMEBUFFER, point, GL_TEXTURE_2D, texture, level,
                                                    color->samples);
        else
            m_Api.glFramebufferTexture2D(GL_FRAMEBUFFER, point, GL_TEXTURE_2D, texture, level);
    }

    const RenderSurfaceGLES* depth = DepthSurface(setup);
    if (depth != nullptr && !gles::IsDummySurface(depth))
    {
        const bool depthStencil = gl::IsFormatDepthStencil(depth->format);
        const GLuint texture = gles::GetSurfaceTextureName(depth);
        if (texture != 0)
        {
            const GLenum target = depth->dim == kTexDimCUBE ? CubeFaceTarget(setup.cubemapFace) : GLenum(GL_TEXTURE_2D);
            m_Api.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, target, texture, 0);
            // With a combined format a separate stencil renderbuffer wins over the texture's own
            // stencil. Without stencil in the depth texture the stencil attachment is set to none.
            if (depthStencil && caps.supportsStencilInDepthTexture)
            {
                if (depth->stencilRenderbuffer != 0)
                    m_Api.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                                    depth->stencilRenderbuffer);
                else
                    m_Api.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, target, texture, 0);
            }
            else
                m_Api.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0);
        }
        else
        {
            m_Api.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth->renderbuffer);
            // A combined renderbuffer serves both attachments unless a separate stencil one
            // exists. With depth renderbuffer 7 and a combined format, stencil gets 7; with
            // stencil renderbuffer 9 as well it gets 9; with a depth-only format it gets 0, which
            // means none.
            const GLuint stencil =
                depthStencil ? (depth->stencilRenderbuffer != 0 ? depth->stencilRenderbuffer : depth->renderbuffer) : 0;
            m_Api.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, stencil);
        }
    }

    if (key.colorCount > 0 && gles.hasDrawBuffers)
    {
        // Entry i routes fragment output i to attachment i. Dummy slots get GL_NONE, so their
        // output is dropped without shifting the others. The key's count was clamped to
        // kMaxColors, so the array cannot overflow.
        GLenum buffers[kMaxColors];
        for (uint32_t i = 0; i < key.colorCount; ++i)
            buffers[i] = gles::IsDummySurface(setup.color[i].object) ? GLenum(GL_NONE) : GLenum(GL_COLOR_ATTACHMENT0 + i);
        m_Api.BindFramebufferDrawBuffers(fbo, int(key.colorCount), buffers);
    }
    else if (key.colorCount == 0 && gles.clearDepthWorkaround)
    {
        // A framebuffer without colour gets GL_NONE as its only draw buffer on devices that need
        // the depth clear workaround.
        const GLenum none = GL_NONE;
        m_Api.BindFramebufferDrawBuffers(fbo, 1, &none);
    }

    if (gles.hasDebugLabels)
        LabelFramebuffer(fbo, setup, int(key.colorCount));

    // An incomplete framebuffer is reported by name once; the name is kept
    // so that the set-up is not rebuilt on every request.
    m_Api.CheckFramebuffer(fbo, true);
    m_Api.BindFramebuffer(gl::kDrawFramebuffer, previous);
    return fbo;
}

// Gives the framebuffer the label its surfaces share, and none when they differ. Colour and depth
// both labelled "Shadow" give "Shadow"; "A" and "B" leave the framebuffer unlabelled.
void GfxFramebufferGLES::LabelFramebuffer(GLuint fbo, const GfxRenderTargetSetup& setup, int colorCount)
{
    std::string common;
    bool any = false;
    // Returns false only on a mismatch, which ends the search. Null and dummy surfaces are passed
    // over. The first real surface sets the common label, even an empty one, so an unlabelled
    // surface beside a labelled one is a mismatch.
    auto read = [this, &common, &any](const RenderSurfaceGLES* surface) {
        if (surface == nullptr || gles::IsDummySurface(surface))
            return true;
        // Zeroed and one byte longer than the limit handed to GL. The reported length is clamped
        // before use, so a negative or oversized value cannot read outside the array.
        char label[kMaxLabelLength + 1] = {};
        GLsizei length = 0;
        if (const GLuint texture = gles::GetSurfaceTextureName(surface))
            m_Api.GetDebugLabel(gl::kTextureObject, texture, GLsizei(kMaxLabelLength), &length, label);
        else if (surface->renderbuffer != 0)
            m_Api.GetDebugLabel(gl::kRenderbufferObject, surface->renderbuffer, GLsizei(kMaxLabelLength), &length,
                                label);
        const std::string text(label, size_t(std::clamp(length, 0, GLsizei(kMaxLabelLength))));
        if (!any)
        {
            any = true;
            common = text;
            return true;
        }
        return text == common;
    };
    for (int i = 0; i < colorCount; ++i)
        if (!read(ColorSurface(setup, i)))
            return;
    if (!read(DepthSurface(setup)))
        return;
    if (any && !common.empty())
        m_Api.DebugLabel(gl::kFramebufferObject, fbo, -1, common.c_str());
}

// The set-up has no depth, so this framebuffer is cached apart from one that pairs the same colour
// with a depth surface.
GLuint GfxFramebufferGLES::GetFramebufferNameFromColorAttachment(RenderSurfaceBase* color)
{
    GfxRenderTargetSetup setup;
    gles::FillRenderTargetSetup(&setup, color, nullptr);
    return GetFramebufferName(setup);
}

// A set-up with colour count 0: its framebuffer has only depth and, where the format has it,
// stencil.
GLuint GfxFramebufferGLES::GetFramebufferNameFromDepthAttachment(RenderSurfaceBase* depth)
{
    GfxRenderTargetSetup setup;
    gles::FillRenderTargetSetup(&setup, nullptr, depth);
    return GetFramebufferName(setup);
}

// Activation.

GLuint GfxFramebufferGLES::Activate(const GfxRenderTargetSetup& requested)
{
    // The request may be one of the held set-ups.
    const GfxRenderTargetSetup setup = requested;
    // Must come before the name lookup at the end, which relies on the default entries being in
    // the cache.
    EnsureDefaultFBOInited();
    // Runs while the framebuffer being left is still the current one, because the store actions
    // read here are those of its surfaces. It also reads the set-up that has been pending until
    // now, so it has to precede the assignment below.
    InvalidateAttachments();

    m_PendingSetup = setup;
    RenderSurfaceBase* color = m_PendingSetup.color[0].object;
    // A surface with zero width or height stands for the back buffer. The default surface takes
    // its place, so that size, load actions and back buffer flag come from there.
    if (color != nullptr && (color->width == 0 || color->height == 0))
        m_PendingSetup.color[0] = RenderSurfaceHandle(&m_DefaultColor);
    RenderSurfaceBase* depth = m_PendingSetup.depth.object;
    if (depth != nullptr && (depth->width == 0 || depth->height == 0))
        m_PendingSetup.depth = RenderSurfaceHandle(&m_DefaultDepth);

    // From here until PrepareNow the new target exists only as pending state, and viewport or
    // scissor changes are merely remembered.
    m_Prepared = false;
    // A depth-only set-up takes its size from the depth surface.
    const RenderSurfaceBase* sized =
        m_PendingSetup.color[0].object != nullptr ? m_PendingSetup.color[0].object : m_PendingSetup.depth.object;
    // A new target starts with viewport and scissor over its whole area: a 512 by 256 surface
    // gives (0, 0, 512, 256). Earlier pending rectangles are lost, so callers set their own after
    // activating.
    m_PendingViewport = m_PendingScissor =
        sized != nullptr ? RectT<int>(0, 0, sized->width, sized->height) : RectT<int>();

    // Looked up from the set-up as requested, not from the pending one in which default surfaces
    // may have been put.
    m_PendingFramebuffer = GetFramebufferName(setup);
    return m_PendingFramebuffer;
}

GLuint GfxFramebufferGLES::Activate(Builtin which, bool discardContents)
{
    // A reference into this object, so the load actions set below remain in the held set-up after
    // the call.
    GfxRenderTargetSetup& setup = Setup(which);
    if (discardContents)
    {
        setup.colorLoadAction[0] = 2;
        setup.depthLoadAction = 2;
        // PrepareNow reads the load action from the surface and not from the set-up, so it has to
        // be set here as well. Only the first colour and the depth surface are marked.
        if (RenderSurfaceBase* color = setup.color[0].object)
            color->loadAction = 2;
        if (RenderSurfaceBase* depth = setup.depth.object)
            depth->loadAction = 2;
    }
    return Activate(setup);
}

// Carries out the switch that Activate only recorded. The order matters: bind first, since
// invalidating and clearing act on the bound framebuffer, then use up the load actions, then make
// mip chains for the targets left behind.
void GfxFramebufferGLES::PrepareNow()
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    const GraphicsCapsGLES& gles = caps.gles;
    // Copied because MakeCurrentFramebuffer overwrites both members, and the mip step at the end
    // still needs the old surfaces.
    const GfxRenderTargetSetup previous = m_CurrentSetup;
    const GLuint previousFramebuffer = m_CurrentFramebuffer;
    MakeCurrentFramebuffer(kPending);

    // Load actions belong to the surfaces now bound: they say what
    // rendering into them may find there.
    const int colorCount = ColorCountOf(m_CurrentSetup);
    bool colors[kMaxColors] = {};
    // The assignment inside the loop stores each slot's own answer in colors[i] and then folds it
    // into anyColor. Null slots stay false.
    bool anyColor = false;
    for (int i = 0; i < colorCount; ++i)
        if (const RenderSurfaceBase* color = m_CurrentSetup.color[i].object)
            anyColor |= colors[i] = color->loadAction == 2;
    RenderSurfaceBase* depth = m_CurrentSetup.depth.object;
    const bool discardDepth = depth != nullptr && depth->loadAction == 2;

    // Tells the driver that the old contents are not needed, so that it need not load them. This
    // depends on both the workaround and the entry point being there.
    if (gles.invalidateOnBindWorkaround && gles.hasInvalidateFramebuffer && (anyColor || discardDepth))
        SendInvalidate(colors, colorCount, discardDepth);
    // Overwrites the old contents instead of loading them: opaque black, depth 1 and stencil 0.
    // Among the colours only the first slot decides.
    if (gles.clearOnBindWorkaround && (colors[0] || discardDepth))
        gles::ClearCurrentFramebuffer(&m_Api, colors[0], discardDepth, discardDepth, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);

    // Load actions count for one bind. Left at 2, they would throw away what has been drawn if the
    // same surfaces were prepared again later.
    for (int i = 0; i < colorCount; ++i)
        if (RenderSurfaceBase* color = m_CurrentSetup.color[i].object)
            color->loadAction = 0;
    if (depth != nullptr)
        depth->loadAction = 0;

    // Rendering into the previous targets has finished: their mip chains
    // can be made now.
    if (previousFramebuffer != m_CurrentFramebuffer)
    {
        // Skipped when the framebuffer stays the same, as rendering into it may go on.
        const int previousCount = ColorCountOf(previous);
        for (int i = 0; i < previousCount; ++i)
        {
            const RenderSurfaceGLES* color = ColorSurface(previous, i);
            // Both flags must be set: the surface has a mip chain and wants it generated. A
            // surface with only one of them is passed over.
            if (color == nullptr || (color->flags & (kSurfaceFlagGenerateMips | kSurfaceFlagMipmapped)) !=
                                        (kSurfaceFlagGenerateMips | kSurfaceFlagMipmapped))
                continue;
            if (const GLuint texture = gles::GetSurfaceTextureName(color))
                m_Api.GenerateMipmap(texture, color->dim);
        }
    }
    // From now on SetViewport and SetScissor go straight to GL.
    m_Prepared = true;
}

// The name bound is the pending one whichever set-up is chosen, so m_PendingFramebuffer must
// already belong to that set-up. Both callers pass kPending, for which Activate has stored the two
// together.
void GfxFramebufferGLES::MakeCurrentFramebuffer(Builtin which)
{
    m_CurrentSetup = Setup(which);
    m_CurrentFramebuffer = m_PendingFramebuffer;
    m_Api.BindFramebuffer(gl::kDrawFramebuffer, m_CurrentFramebuffer);
    // Compared with the rectangle last sent, so switching between targets of equal size sends
    // nothing.
    if (m_PendingViewport != m_CurrentViewport)
        SendViewport(m_PendingViewport);
    if (m_PendingScissor != m_CurrentScissor)
        SendScissor(m_PendingScissor);
}

// Records the rectangle along with the GL call. Sending a viewport by another route would leave
// m_CurrentViewport stale and make later comparisons skip needed calls.
void GfxFramebufferGLES::SendViewport(const RectT<int>& rect)
{
    m_CurrentViewport = rect;
    m_Api.glViewport(rect.x, rect.y, rect.width, rect.height);
}

void GfxFramebufferGLES::SendScissor(const RectT<int>& rect)
{
    m_CurrentScissor = rect;
    m_Api.glScissor(rect.x, rect.y, rect.width, rect.height);
}

// While the target is not prepared the rectangle only waits, since GL still has the previous
// framebuffer bound. MakeCurrentFramebuffer sends it with the switch.
void GfxFramebufferGLES::SetViewport(const RectT<int>& rect)
{
    m_PendingViewport = rect;
    if (m_Prepared)
        ApplyViewport();
}

void GfxFramebufferGLES::SetScissor(const RectT<int>& rect)
{
    m_PendingScissor = rect;
    if (m_Prepared)
        ApplyScissor();
}

void GfxFramebufferGLES::ApplyViewport()
{
    if (m_PendingViewport != m_CurrentViewport)
        SendViewport(m_PendingViewport);
}

void GfxFramebufferGLES::ApplyScissor()
{
    if (m_PendingScissor != m_CurrentScissor)
        SendScissor(m_PendingScissor);
}

// For when GL state may have been changed elsewhere: the next preparation binds the framebuffer
// again, and the rectangles last sent are forgotten. The pending set-up and rectangles stay, so
// the same target comes back.
void GfxFramebufferGLES::InvalidateActiveFramebufferState()
{
    m_Prepared = false;
    m_CurrentViewport = m_CurrentScissor = RectT<int>();
}

void GfxFramebufferGLES::Clear(unsigned flags, const ColorRGBAf& color, float depth, int stencil, bool)
{
    // A clear of the whole target makes a load-action clear pointless.
    if (GetGraphicsCaps().gles.clearOnBindWorkaround && IsFullRect(m_PendingViewport, m_PendingSetup.color[0].object))
    {
        // Has to happen before Prepare, which would otherwise see load action 2 and clear the same
        // surfaces a first time. With a smaller viewport the actions stay, because the area
        // outside it still needs that clear.
        if (RenderSurfaceBase* depthSurface = m_PendingSetup.depth.object)
            depthSurface->loadAction = 0;
        if (RenderSurfaceBase* colorSurface = m_PendingSetup.color[0].object)
            colorSurface->loadAction = 0;
    }
    Prepare();

    // Read only after Prepare, which makes the pending set-up the current one.
    const RenderSurfaceGLES* colorSurface = ColorSurface(m_CurrentSetup, 0);
    const RenderSurfaceGLES* depthSurface = DepthSurface(m_CurrentSetup);
    const bool hasDepth = depthSurface != nullptr && !gles::IsDummySurface(depthSurface);
    // Flag bits are 1 for colour, 2 for depth and 4 for stencil, and each is dropped when the
    // target has no such surface. Flags 7 on a target with a depth-only format clear colour and
    // depth but not stencil.
    const bool clearColor = (flags & 1) != 0 && colorSurface != nullptr && !gles::IsDummySurface(colorSurface);
    const bool clearDepth = (flags & 2) != 0 && hasDepth;
    // The back buffer counts as having stencil whatever its format says, since ResetDefaultSurface
    // leaves the format at zero.
    const bool clearStencil =
        (flags & 4) != 0 && hasDepth && (depthSurface->backBuffer || gl::IsFormatDepthStencil(depthSurface->format));
    gles::ClearCurrentFramebuffer(&m_Api, clearColor, clearDepth, clearStencil, color, depth, stencil);
}

// Invalidation of contents.

void GfxFramebufferGLES::SendInvalidate(const bool* colors, int colorCount, bool depth)
{
    // Two entries beyond the colours, for depth and stencil, which are always invalidated
    // together.
    GLenum attachments[kMaxColors + 2];
    int count = 0;
    // GL names the parts of framebuffer 0 GL_COLOR, GL_DEPTH and GL_STENCIL; attachment points are
    // for framebuffer objects only. Colours {true, false} with depth on an object give three
    // entries: colour attachment 0, depth and stencil.
    const bool window = m_CurrentFramebuffer == 0;
    for (int i = 0; i < colorCount && i < kMaxColors; ++i)
        if (colors[i])
            attachments[count++] = window ? GLenum(GL_COLOR) : GLenum(GL_COLOR_ATTACHMENT0 + i);
    if (depth)
    {
        attachments[count++] = window ? GLenum(GL_DEPTH) : GLenum(GL_DEPTH_ATTACHMENT);
        attachments[count++] = window ? GLenum(GL_STENCIL) : GLenum(GL_STENCIL_ATTACHMENT);
    }
    if (count > 0)
        m_Api.glInvalidateFramebuffer(GL_FRAMEBUFFER, count, attachments);
}

// Drops the contents of surfaces being left whose store action is 1, the mark DiscardContents
// sets.
void GfxFramebufferGLES::InvalidateAttachments()
{
    const int colorCount = ColorCountOf(m_CurrentSetup);
    bool colors[kMaxColors] = {};
    for (int i = 0; i < colorCount; ++i)
    {
        RenderSurfaceBase* color = m_CurrentSetup.color[i].object;
        // A slot empty in either set-up is skipped, and its store action stays as it was.
        if (m_PendingSetup.color[i].object == nullptr || color == nullptr)
            continue;
        colors[i] = color->storeAction == 1;
        // Reset even on devices that cannot invalidate, so one discard request does not carry over
        // to a later use of the surface.
        color->storeAction = 0;
    }
    bool depth = false;
    if (RenderSurfaceBase* depthSurface = m_CurrentSetup.depth.object)
    {
        depth = depthSurface->storeAction == 1;
        depthSurface->storeAction = 0;
    }
    if (GetGraphicsCaps().gles.hasInvalidateFramebuffer)
        SendInvalidate(colors, colorCount, depth);
}

// Invalidates on request, leaving store actions alone. The array needs an entry for each colour of
// the current set-up, at most kMaxColors.
void GfxFramebufferGLES::InvalidateAttachments(const bool* colors, bool depth)
{
    if (GetGraphicsCaps().gles.hasInvalidateFramebuffer)
        SendInvalidate(colors, ColorCountOf(m_CurrentSetup), depth);
}

// Marks contents as not needed instead of dropping them at once: the store action is used when the
// target is left, the load action when it is next prepared.
void GfxFramebufferGLES::DiscardContents(RenderSurfaceHandle& handle)
{
    RenderSurfaceBase* surface = handle.object;
    if (surface == nullptr)
        return;
    bool attached = false;
    if (surface->colorSurface)
    {
        for (int i = 0; i < ColorCountOf(m_PendingSetup); ++i)
            attached |= m_PendingSetup.color[i].object == surface;
    }
    else
        attached = m_PendingSetup.depth.object == surface;
    const GraphicsCaps& caps = GetGraphicsCaps();
    // Only a surface of the pending set-up gets store action 1, as InvalidateAttachments works on
    // surfaces of the active target. In the other cases the action is written back to 0, so an
    // earlier mark is lost too.
    surface->storeAction = attached && caps.gles.hasInvalidateFramebuffer ? 1 : 0;
    // Tile-based devices pay for loading old contents into tile memory, so only there is the load
    // skipped.
    surface->loadAction = caps.usesTileBasedRendering ? 2 : 0;
}

// Removal of cached framebuffers.

void GfxFramebufferGLES::RemoveFramebuffer(GLuint name, const GLESRenderTargetSetup& key)
{
    // Names 0 and those made elsewhere are not ours to take apart.
    if (name == 0 || name == m_DefaultFramebuffer)
        return;
    // Takes the attachments off before deleting, which needs the framebuffer bound. The caller,
    // RemoveFramebuffers, restores the binding. Attaching texture 0 detaches whatever the point
    // holds, a renderbuffer included.
    m_Api.BindFramebuffer(gl::kDrawFramebuffer, name);
    for (uint32_t i = 0; i < key.colorCount && i < uint32_t(kMaxColors); ++i)
        m_Api.glFramebufferTexture2D(GL_FRAMEBUFFER, GLenum(GL_COLOR_ATTACHMENT0 + i), GL_TEXTURE_2D, 0, 0);
    if (key.hasDepth)
    {
        m_Api.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, 0);
        m_Api.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0);
    }
    m_Api.DeleteFramebuffer(name, m_DefaultFramebuffer);
}

// Removes the cached framebuffers whose key the predicate picks and puts the caller's binding
// back.
template <typename Predicate> void GfxFramebufferGLES::RemoveFramebuffers(Predicate picks)
{
    const GLuint previous = m_Api.GetFramebufferBinding(gl::kDrawFramebuffer);
    bool previousDeleted = false;
    bool any = false;
    for (FramebufferMap::iterator it = m_Framebuffers.begin(); it != m_Framebuffers.end();)
    {
        if (!picks(it->first))
        {
            ++it;
            continue;
        }
        any = true;
        // Framebuffer 0 and the default one lose only their map entry; their GL objects stay, so a
        // binding to them can still be restored.
        const bool ours = it->second != 0 && it->second != m_DefaultFramebuffer;
        previousDeleted |= ours && it->second == previous;
        // The key is passed by reference into the map, so the entry may be erased only after this
        // call. erase then returns the next entry to look at.
        RemoveFramebuffer(it->second, it->first);
        it = m_Framebuffers.erase(it);
    }
    // A deleted name must not be bound again: depending on the GL flavour that is an error or
    // creates a new, empty framebuffer. When nothing was picked the binding never changed.
    if (any && !previousDeleted)
        m_Api.BindFramebuffer(gl::kDrawFramebuffer, previous);
}

bool GfxFramebufferGLES::SetupUses(const GfxRenderTargetSetup& setup, const RenderSurfaceGLES& surface) const
{
    // By pointer too: a dummy surface names no GL object but must not stay referenced.
    for (int i = 0; i < ColorCountOf(setup); ++i)
        if (setup.color[i].object == &surface)
            return true;
    if (setup.depth.object == &surface)
        return true;
    // Catches another surface object that shares a GL name with this one, which the pointer tests
    // miss.
    return gles::MakeRenderTargetKey(setup).RefersTo(surface);
}

void GfxFramebufferGLES::ReleaseFramebuffer(RenderSurfaceBase* base, DeferredFBOInvalidateGLES* contexts)
{
    RenderSurfaceGLES* surface = gles::AsGLES(base);
    if (surface == nullptr)
        return;
    // Framebuffer objects are not shared between GL contexts, so the other contexts get the names
    // to clean up themselves. This has to precede the destruction below, while the surface still
    // holds its names.
    if (contexts != nullptr)
        contexts->AddRenderSurfaceToDeferredFBOInvalidateList(surface);

    RemoveFramebuffers([surface](const GLESRenderTargetSetup& key) { return key.RefersTo(*surface); });

    // Both questions are settled before Activate replaces the pending set-up.
    const bool pendingUses = SetupUses(m_PendingSetup, *surface);
    const bool currentUses = SetupUses(m_CurrentSetup, *surface);
    if (pendingUses)
    {
        ErrorString("RenderTexture warning: Destroying active render texture. Switching to main context.");
        Activate(kDefault, false);
    }
    // The pending set-up no longer uses the surface here: either it never did, or it has just
    // become the default one. Binding it at once drops the current set-up's pointer to a surface
    // about to go.
    if (currentUses)
        MakeCurrentFramebuffer(kPending);

    // Comes last, because all steps above read the surface's names or its address.
    gles::DestroyRenderSurface(&m_Api, surface);
}

void GfxFramebufferGLES::AddRenderSurfaceToDeferredFBOInvalidateList(const RenderSurfaceGLES* surface)
{
    // Only what this context's framebuffers use, once: a context that is
    // never current again (the hidden master) would otherwise gather every
    // render surface the game ever destroys.
    bool used = false;
    for (const auto& entry : m_Framebuffers)
        used = used || entry.first.RefersTo(*surface);
    if (!used)
        return;
    // Keeps a name from being queued twice when several surfaces share it, so each costs one pass
    // over the map. The linear search suits short lists.
    auto addOnce = [](auto& list, const auto& value) {
        if (std::find(list.begin(), list.end(), value) == list.end())
            list.push_back(value);
    };
    if (surface->textureID.m_ID != 0)
        addOnce(m_DeferredTextures, surface->textureID);
    if (surface->renderbuffer != 0)
        addOnce(m_DeferredRenderbuffers, surface->renderbuffer);
    // Shares the list with ordinary renderbuffers, as CleanupFBOMapForRBID compares a name with
    // the colour, depth and stencil slots alike.
    if (surface->stencilRenderbuffer != 0)
        addOnce(m_DeferredRenderbuffers, surface->stencilRenderbuffer);
}

// Removes the framebuffers whose surfaces were destroyed from elsewhere. It needs this object's
// own context to be current, as it binds and deletes framebuffer names. The queues hold names and
// no surface pointers, since the surfaces may be gone by now.
void GfxFramebufferGLES::ProcessInvalidatedRenderSurfaces()
{
    for (const TextureID& id : m_DeferredTextures)
        CleanupFBOMapForTextureID(id);
    for (const GLuint& renderbuffer : m_DeferredRenderbuffers)
        CleanupFBOMapForRBID(renderbuffer);
    // Swapping with an empty vector also gives the memory back, which clear would keep.
    std::vector<TextureID>().swap(m_DeferredTextures);
    std::vector<GLuint>().swap(m_DeferredRenderbuffers);
}

void GfxFramebufferGLES::CleanupFBOMapForTextureID(const TextureID& id)
{
    const uint32_t texture = id.m_ID;
    // Name 0 fills the unused slots of many keys: looking for it would remove, for example, each
    // framebuffer with a renderbuffer depth.
    if (texture == 0)
        return;
    RemoveFramebuffers([texture](const GLESRenderTargetSetup& key) {
        if (key.hasDepth && key.depthTextureID == texture)
            return true;
        for (uint32_t i = 0; i < key.colorCount && i < uint32_t(kMaxColors); ++i)
            if (key.colorTextureIDs[i] == texture)
                return true;
        return false;
    });
}

void GfxFramebufferGLES::CleanupFBOMapForRBID(const GLuint& renderbuffer)
{
    const GLuint name = renderbuffer;
    // As with textures, 0 means no renderbuffer and would match keys that only use textures.
    if (name == 0)
        return;
    RemoveFramebuffers([name](const GLESRenderTargetSetup& key) {
        if (key.hasDepth && (key.depthRenderbuffer == name || key.stencilRenderbuffer == name))
            return true;
        for (uint32_t i = 0; i < key.colorCount && i < uint32_t(kMaxColors); ++i)
            if (key.colorRenderbuffers[i] == name)
                return true;
        return false;
    });
}

void GfxFramebufferGLES::Invalidate()
{
    // Forgets the names without deleting them, for when the GL objects are already gone with their
    // context. Resetting the flag lets EnsureDefaultFBOInited enter the default framebuffer again
    // under its known name.
    m_Framebuffers.clear();
    m_DefaultInited = false;
    EnsureDefaultFBOInited();
    // The quad's objects went with the others: forget them, deleting names
    // now could hit objects made since.
    m_BlitQuad = gles::BlitFramebufferDrawQuad();
}

// Hands out the quad for framebuffer blits, set up on request so that it also comes back after
// Invalidate has reset it. Without a real device the quad is returned as it stands, possibly not
// initialised.
gles::BlitFramebufferDrawQuad& GfxFramebufferGLES::BlitQuad()
{
    if (GfxDevice* device = GetRealGfxDevice())
        gles::InitializeBlitFramebuffer(m_Api, *device, m_BlitQuad, gles::kBlitFramebufferAlphaKeep,
                                        gles::kBlitFramebufferNoConversion);
    return m_BlitQuad;
}
