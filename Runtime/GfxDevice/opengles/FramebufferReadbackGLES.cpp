// Reading pixels back from the bound framebuffer: into a render texture,
// into a CPU image, with a multisample resolve first where the driver does
// not resolve by itself.
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/opengles/ApiGLES.h"
#include "Runtime/GfxDevice/opengles/FramebufferGLES.h"
#include "Runtime/GfxDevice/opengles/TextureEntryGLES.h"
#include "Runtime/GfxDevice/opengles/TranslateGLES.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/ImageSizes.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"
#include <algorithm>
#include <vector>

namespace
{

    // Colour and alpha classes of a GL external format: a copy between
    // formats may drop channels but never invent them.
    struct ChannelClass
    {
        // Channel counts, compared by ChannelsAllowCopy between the two sides of a copy.
        int color;
        int alpha;
        // False for an external format that ChannelClassOf does not list, and ChannelsAllowCopy
        // then refuses the copy.
        bool known;
    };

    ChannelClass ChannelClassOf(GLenum externalFormat)
    {
        switch (externalFormat)
        {
            case GL_RGBA: case GL_RGBA_INTEGER: return { 3, 1, true };
            case GL_RGB: case GL_RGB_INTEGER: return { 3, 0, true };
            case GL_RED: case GL_ALPHA: case GL_RG: case GL_RG_INTEGER: case GL_RED_INTEGER: return { 0, 1, true };
            // Depth formats are known but have neither colour nor alpha, so the zero test in
            // ChannelsAllowCopy turns them down on either side.
            case GL_DEPTH_COMPONENT: case GL_DEPTH_STENCIL: return { 0, 0, true };
            default: return { 0, 0, false };
        }
    }

    // Both formats must be known and hold at least one channel, and the source must have at least
    // as many of each class as the destination. RGBA to RGB passes (3 >= 3, 1 >= 0), while RGB to
    // RGBA fails because alpha 0 is less than 1.
    bool ChannelsAllowCopy(const TranslateGLES& translate, gl::TexFormat source, gl::TexFormat destination)
    {
        const ChannelClass from = ChannelClassOf(translate.GetFormatDesc(source).externalFormat);
        const ChannelClass to = ChannelClassOf(translate.GetFormatDesc(destination).externalFormat);
        if (!from.known || !to.known || (from.color == 0 && from.alpha == 0) || (to.color == 0 && to.alpha == 0))
            return false;
        return from.color >= to.color && from.alpha >= to.alpha;
    }

    // Bytes per pixel of the image formats readback serves; 0 for the others.
    int ReadbackBytesPerPixel(TextureFormat format)
    {
        switch (format)
        {
            case kTexFormatAlpha8: return 1;
            case kTexFormatRGB24: return 3;
            case kTexFormatRGBA32: case kTexFormatARGB32: return 4;
            case kTexFormatARGBFloat: return 16;
            case kTexFormatRGB565: return 2;
            case kTexFormatRGBAHalf: return 8;
            case kTexFormatRGBAFloat: return 16;
            default: return 0;
        }
    }

    // Tells whether pixels read as readFormat must be rearranged before they fit the image format.
    // ReadbackImage reads straight into the image memory in the matching-format case only when
    // this is false.
    bool NeedsConversion(TextureFormat format, GLenum readFormat)
    {
        switch (format)
        {
            case kTexFormatAlpha8: return readFormat != GL_ALPHA;
            case kTexFormatRGB24: return readFormat != GL_RGB;
            case kTexFormatRGBA32: case kTexFormatRGBAHalf: case kTexFormatRGBAFloat: return readFormat != GL_RGBA;
            // The test runs the other way round here: the listed layouts need conversion and any
            // other read format does not.
            case kTexFormatARGB32: case kTexFormatARGBFloat:
                return readFormat == GL_ALPHA || readFormat == GL_RGB || readFormat == GL_RGBA;
            // RGB565 ends up here, so it goes through the intermediate buffer in ReadbackImage.
            default: return true;
        }
    }

    // The OES extension enum and the core enum have different values for the same half-float type,
    // so both must be tested.
    bool IsHalfType(GLenum type) { return type == GL_HALF_FLOAT || type == GL_HALF_FLOAT_OES; }
}

// For the back buffer the surface's own format field is ignored, and the format is derived from
// the device caps and the sRGB flag. The surface must not be null.
gl::TexFormat GfxFramebufferGLES::SurfaceFormat(const RenderSurfaceGLES* surface) const
{
    if (!surface->backBuffer)
        return surface->format;
    const TextureColorSpace space = (surface->flags & kSurfaceFlagSRGB) != 0 ? kTexColorSpaceSRGB : kTexColorSpaceLinear;
    return m_Api.translate->GetRenderTextureFormat(RenderTextureFormat(GetGraphicsCaps().gles.backBufferFormat), space);
}

// Tells whether source must first be blitted into a single-sampled surface before its pixels can
// be read. A driver that resolves by itself ends the test early, so the format comparison at the
// end is not reached there either.
bool GfxFramebufferGLES::NeedsResolve(RenderSurfaceGLES* source, gl::TexFormat destinationFormat)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (source == nullptr || !caps.supportsMultiSampling || caps.supportsMultiSampleAutoResolve)
        return false;
    bool multisampled = source->samples > 1;
    if (source->backBuffer)
    {
        // For the back buffer the sample count comes from GL and not from the surface. GL_SAMPLES
        // describes the framebuffer bound at this moment, so the caller must have the back buffer
        // bound.
        GLint samples = 0;
        m_Api.glGetIntegerv(GL_SAMPLES, &samples);
        multisampled = samples > 0;
    }
    if (multisampled)
        return true;
    // A single-sampled source still takes the extra blit when exactly one of the two formats is
    // floating point, provided the device can blit framebuffers.
    return caps.gles.hasFramebufferBlit &&
        gl::IsFormatIEEE754(SurfaceFormat(source)) != gl::IsFormatIEEE754(destinationFormat);
}

// Does nothing without a barrier tracker or when the texture has no entry. The entry's write stamp
// is handed to the tracker along with the barrier type.
void GfxFramebufferGLES::Barrier(TextureID texture, gl::MemoryBarrierType type)
{
    if (m_Barriers == nullptr)
        return;
    if (const TextureEntryGLES* entry = gles::QueryTextureEntry(texture))
        m_Barriers->MemoryBarrierImmediate(entry->writeStamp, type);
}

// Blits one colour attachment of the bound draw framebuffer into target. The source argument only
// selects the attachment, so the framebuffer that holds it must be bound for drawing when this is
// called.
void GfxFramebufferGLES::ReadbackResolveMSAA(RenderSurfaceGLES* target, RenderSurfaceGLES* source)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (!caps.supportsMultiSampling || caps.supportsMultiSampleAutoResolve || target == nullptr || source == nullptr)
        return;
    if (RenderSurfaceBase* depth = m_CurrentSetup.depth.object)
        if (depth->storeAction == 1)
        {
            // All flags are false, so this call names no colour attachment: the colours are still
            // needed as the source of the blit below. Setting storeAction to 0 keeps a later
            // resolve from repeating the step.
            const bool noColors[GLESRenderTargetSetup::kMaxColors] = {};
            InvalidateAttachments(noColors, true);
            depth->storeAction = 0;
        }

    // The clamp keeps the loop inside the fixed-size colour array.
    const int colorCount = std::clamp(int(m_CurrentSetup.colorCount), 0, int(GLESRenderTargetSetup::kMaxColors));
    int index = colorCount;
    for (int i = 0; i < colorCount && index == colorCount; ++i)
    {
        const RenderSurfaceGLES* attached = gles::AsGLES(m_CurrentSetup.color[i].object);
        if (attached == nullptr)
            continue;
        // The same storage can be reached through different surface objects, so a match is also
        // made by renderbuffer, or by texture when the attachment has no renderbuffer. The first
        // match wins: a source in slot 2 is read from kReadColor0 + 2.
        if (attached == source || (attached->renderbuffer != 0 ? attached->renderbuffer == source->renderbuffer
                                                                : attached->textureID == source->textureID))
            index = i;
    }
    const gl::FramebufferRead read = gl::FramebufferRead(std::min(gl::kReadColor0 + index, int(gl::kReadColor7)));
    const GLuint destination = GetFramebufferNameFromColorAttachment(target);
    m_Api.BlitFramebuffer(m_Api.GetFramebufferBinding(gl::kDrawFramebuffer), read, destination, target->width,
                          target->height, gl::kMaskColor);
    // Must follow the blit, since the contents of an invalidated attachment become undefined.
    InvalidateAttachments();
}

// Returns null when no resolve is needed. Otherwise the caller owns the returned surface, must
// give it to ReleaseTemporarySurface, and must restore the read binding, which is left on the
// resolved copy.
RenderSurfaceGLES* GfxFramebufferGLES::PrepareReadbackResolveMSAA(RenderSurfaceGLES* source,
                                                                  RenderSurfaceGLES* destination)
{
    // Without a destination the source format is compared with itself, so only multisampling can
    // then call for a resolve.
    if (source == nullptr || !NeedsResolve(source, destination != nullptr ? SurfaceFormat(destination) : SurfaceFormat(source)))
        return nullptr;
    GfxDevice* device = GetRealGfxDevice();
    if (device == nullptr)
        return nullptr;
    RenderSurfaceDesc desc;
    // The copy has the full size of the source, so the caller's x and y stay valid on it even when
    // only a part is wanted.
    desc.width = source->width;
    desc.height = source->height;
    const gl::TexFormat format = SurfaceFormat(source);
    RenderSurfaceGLES* resolved = gles::CreateUpdateRenderSurface(&m_Api, nullptr, kRenderSurfaceColor, kTexDim2D,
                                                                  device->CreateTextureID(), 0, format, 0, desc);
    gles::CreateColorRenderSurface(&m_Api, resolved, format);
    ReadbackResolveMSAA(resolved, source);
    // From here on glReadPixels and glCopyTexSubImage2D take their pixels from the single-sampled
    // copy; GL rejects both on a multisampled framebuffer.
    m_Api.BindFramebuffer(gl::kReadFramebuffer, GetFramebufferNameFromColorAttachment(resolved));
    return resolved;
}

void GfxFramebufferGLES::ReleaseTemporarySurface(RenderSurfaceGLES* surface)
{
    if (surface == nullptr)
        return;
    // The framebuffers that use the surface go first, while the surface they refer to still
    // exists.
    ReleaseFramebuffer(surface, nullptr);
    if (GfxDevice* device = GetRealGfxDevice())
        device->DeallocRenderSurface(surface);
}

// Copies a rectangle of the first current colour surface to the target's origin. The route is
// chosen in order: direct resolve, glCopyTexSubImage2D, framebuffer blit, a trip through CPU
// memory, or a textured quad. Both framebuffer bindings are put back on each route.
void GfxFramebufferGLES::GrabIntoRenderTexture(RenderSurfaceGLES* target, int x, int y, int width, int height)
{
    // A target without a GL texture has nothing to receive the pixels.
    const GLuint targetTexture = target != nullptr ? gles::GetSurfaceTextureName(target) : 0;
    RenderSurfaceGLES* source = gles::AsGLES(m_CurrentSetup.color[0].object);
    if (targetTexture == 0 || source == nullptr)
        return;
    const GraphicsCaps& caps = GetGraphicsCaps();
    const GLuint drawBinding = m_Api.GetFramebufferBinding(gl::kDrawFramebuffer);
    const GLuint readBinding = m_Api.GetFramebufferBinding(gl::kReadFramebuffer);
    // GL copies and reads use the read framebuffer, while the rendered pixels are in the one bound
    // for drawing.
    m_Api.BindFramebuffer(gl::kReadFramebuffer, drawBinding);

    RenderSurfaceGLES* resolved = nullptr;
    if (NeedsResolve(source, target->format))
    {
        Barrier(target->textureID, gl::kBarrierFramebuffer);
        // A full-size grab in the same format can be resolved straight into the target. A part of
        // the source, or another format, needs the temporary surface, because the resolve has no
        // source rectangle.
        const bool whole = x == 0 && y == 0 && width == source->width && height == source->height;
        if (whole && SurfaceFormat(source) == target->format)
        {
            ReadbackResolveMSAA(target, source);
            m_Api.BindFramebuffer(gl::kDrawFramebuffer, drawBinding);
            m_Api.BindFramebuffer(gl::kReadFramebuffer, readBinding);
            return;
        }
        resolved = PrepareReadbackResolveMSAA(source, target);
        if (resolved != nullptr)
            source = resolved;
    }

    GfxTextureParam param;
    param.textureID = target->textureID;
    if (GfxDevice* device = GetRealGfxDevice())
        device->SetTextures(kShaderFragment, 1, &param);
    // glCopyTexSubImage2D takes no texture name and writes to whatever is bound to GL_TEXTURE_2D,
    // so the target must be bound before the copy below.
    m_Api.BindTexture(0, targetTexture, kTexDim2D);
    Barrier(target->textureID, gl::kBarrierTextureUpdate);

    const gl::TexFormat from = SurfaceFormat(source);
    const gl::TexFormat to = target->format;
    const GLuint sourceTexture = gles::GetSurfaceTextureName(source);
    // A source without a texture cannot be sampled, and integer formats are kept off the quad as
    // well; both use framebuffer copies instead.
    if (sourceTexture == 0 || gl::IsFormatInteger(from))
    {
        const bool sameIntegerness = gl::IsFormatInteger(from) == gl::IsFormatInteger(to);
        // Equal formats can be copied at once. On core levels it is enough that both or neither
        // are integer; elsewhere both must also be non-float and pass the channel test.
        bool copy = from == to || (sameIntegerness && IsGfxLevelCore(caps.gles.featureLevel));
        if (!copy && sameIntegerness && !gl::IsFormatFloat(from) && !gl::IsFormatFloat(to))
            copy = ChannelsAllowCopy(*m_Api.translate, from, to);
        if (copy)
            m_Api.glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, x, y, width, height);
        else if (caps.gles.hasFramebufferBlit && sameIntegerness)
        {
            // After a resolve the pixels must come from the temporary's framebuffer, since the
            // original one is still multisampled or of the other number kind.
            const GLuint sourceFramebuffer =
                resolved != nullptr ? GetFramebufferNameFromColorAttachment(resolved) : drawBinding;
            m_Api.BlitFramebuffer(sourceFramebuffer, gl::kReadColor0, GetFramebufferNameFromColorAttachment(target), 0,
                                  x, y, width, height, 0, 0, width, height, gl::kMaskColor);
        }
        else
        {
            Barrier(target->textureID, gl::kBarrierPixelBuffer);
            if (to == gl::kTexFormatRGBA8)
            {
                // Clamping before the cast matters: a width of -1 cast to size_t would ask for a
                // huge buffer. Four bytes per pixel also keep each row a multiple of 4, which
                // suits GL's default pack alignment.
                std::vector<uint8_t> pixels(size_t(std::max(width, 0)) * size_t(std::max(height, 0)) * 4);
                m_Api.glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
                m_Api.TextureImage(targetTexture, kTexDim2D, -1, gl::kTexFormatRGBA8, 0, width, height, 1, 0,
                                   pixels.data());
            }
            else
                ErrorString(Format("Unsupported render texture format :%d", int(to)));
        }
    }
    else
    {
        // Here the source is sampled as a texture and drawn, so the target becomes the draw
        // framebuffer for the quad.
        const GLuint targetFramebuffer = GetFramebufferNameFromColorAttachment(target);
        m_Api.BindFramebuffer(gl::kDrawFramebuffer, targetFramebuffer);
        m_Api.BindFramebuffer(gl::kReadFramebuffer, targetFramebuffer);
        if (GfxDevice* device = GetRealGfxDevice())
            gles::BlitFramebuffer(m_Api, BlitQuad(), *device, source->width, source->height, source->textureID, x, y,
                                  width, height, 0, 0, width, height);
        m_Api.BindFramebuffer(gl::kDrawFramebuffer, drawBinding);
    }

    m_Api.BindFramebuffer(gl::kReadFramebuffer, readBinding);
    if (resolved != nullptr)
    {
        // The draw binding is restored before the release, so neither binding refers to the
        // temporary when it goes away.
        m_Api.BindFramebuffer(gl::kDrawFramebuffer, drawBinding);
        ReleaseTemporarySurface(resolved);
    }
}

// Reads a rectangle of the bound framebuffer into the image at destX, destY. An unsupported format
// or a rectangle outside the image returns false before any GL state changes. An image without
// data gets no pixels, yet the result is true.
bool GfxFramebufferGLES::ReadbackImage(ImageReference& image, int x, int y, int width, int height, int destX, int destY)
{
    const TextureFormat format = image.GetFormat();
    const int bytesPerPixel = ReadbackBytesPerPixel(format);
    if (bytesPerPixel == 0)
        return false;
    // The rectangle must lie inside the image: rows are written unchecked.
    if (width < 0 || height < 0 || destX < 0 || destY < 0 || int64_t(destX) + width > image.GetWidth() ||
        int64_t(destY) + height > image.GetHeight())
        return false;

    const GraphicsCaps& caps = GetGraphicsCaps();
    const GLuint drawBinding = m_Api.GetFramebufferBinding(gl::kDrawFramebuffer);
    const GLuint readBinding = m_Api.GetFramebufferBinding(gl::kReadFramebuffer);
    m_Api.BindFramebuffer(gl::kReadFramebuffer, drawBinding);
    RenderSurfaceGLES* pending = gles::AsGLES(m_PendingSetup.color[0].object);
    // This changes the surface itself, so the RGBA8 format stays set after the call.
    if (pending != nullptr && pending->format == gl::kTexFormatNone)
        pending->format = gl::kTexFormatRGBA8;
    RenderSurfaceGLES* resolved = PrepareReadbackResolveMSAA(pending, gles::AsGLES(m_CurrentSetup.color[0].object));

    const FormatDescGLES& imageDesc = m_Api.translate->GetFormatDesc(format, kTexColorSpaceLinear);
    // ARGB32 gets a zero format and type, which match no real read pair, so it goes through the
    // intermediate buffer and BlitImage reorders its channels.
    const GLenum imageFormat = format == kTexFormatARGB32 ? GLenum(0) : imageDesc.externalFormat;
    const GLenum imageType = format == kTexFormatARGB32 ? GLenum(0) : imageDesc.type;
    GLenum readFormat = GL_RGBA;
    // These image formats hold more than 8 bits per channel, so a half-float read is the starting
    // choice for them.
    const bool halfRead = format == kTexFormatARGBFloat || format == kTexFormatRGBAHalf || format == kTexFormatRGBAFloat;
    GLenum readType = halfRead
                          ? (caps.gles.featureLevel == kGfxLevelES2 ? GLenum(GL_HALF_FLOAT_OES) : GLenum(GL_HALF_FLOAT))
                          : GLenum(GL_UNSIGNED_BYTE);
    if (caps.gles.readPixelsInImplementationFormat)
    {
        // The pair the driver prefers for the framebuffer now bound for reading.
        readFormat = GLenum(m_Api.QueryCap(GL_IMPLEMENTATION_COLOR_READ_FORMAT));
        // The query must come after PrepareReadbackResolveMSAA, because the answer depends on the
        // framebuffer bound for reading, which a resolve changes.
        readType = GLenum(m_Api.QueryCap(GL_IMPLEMENTATION_COLOR_READ_TYPE));
    }

    if (image.GetImageData() != nullptr)
    {
        // Start of the rectangle's first row. In an RGBA32 image with 400-byte rows, destX 2 and
        // destY 3 give 3 * 400 + 2 * 4 = 1208 bytes.
        uint8_t* destination =
            image.GetImageData() + ptrdiff_t(destY) * image.GetRowBytes() + ptrdiff_t(destX) * bytesPerPixel;
        // Direct reads write tight rows.
        const bool tightRows = image.GetRowBytes() == width * bytesPerPixel;
        // GL may write into the image itself only when rows leave no gap: 100 RGBA32 pixels fill a
        // 400-byte row, but 50 pixels take 200 and would land in the wrong rows. Beyond an exact
        // match of format and type, GL can convert half to float by itself, and on desktop levels
        // float to half.
        const bool direct = tightRows &&
            ((imageType == readType && imageFormat == readFormat && !NeedsConversion(format, readFormat) &&
              image.GetWidth() == width) ||
             (format == kTexFormatRGBAFloat && IsHalfType(readType)) ||
             (!IsGfxLevelES(caps.gles.featureLevel) && format == kTexFormatRGBAHalf && readType == GL_FLOAT));
        if (direct)
            m_Api.glReadPixels(x, y, width, height, imageFormat, imageType, destination);
        else
        {
            // The float intermediate is used only when both the framebuffer read and the image are
            // wider than 8 bits; otherwise RGBA32 is enough.
            const bool wide = (readType == GL_FLOAT || IsHalfType(readType)) && halfRead;
            const TextureFormat intermediate = wide ? kTexFormatRGBAFloat : kTexFormatRGBA32;
            const FormatDescGLES& desc = m_Api.translate->GetFormatDesc(intermediate, kTexColorSpaceLinear);
            std::vector<uint8_t> pixels(size_t(std::max(CalculateImageSize(width, height, intermediate), 0)));
            m_Api.glReadPixels(x, y, width, height, desc.externalFormat, desc.type, pixels.data());
            const ImageReference read(width, height, int(GetRowBytesFromWidthAndFormat(width, intermediate)),
                                      intermediate, pixels.data());
            // This view covers just the rectangle but keeps the whole image's row stride, so each
            // converted row lands below the previous one and neighbouring pixels stay untouched.
            ImageReference into(width, height, image.GetRowBytes(), format, destination);
            into.BlitImage(read);
        }
    }

    if (resolved != nullptr)
    {
        m_Api.BindFramebuffer(gl::kDrawFramebuffer, drawBinding);
        ReleaseTemporarySurface(resolved);
    }
    // Restored after the release, because until then the read binding may still be the temporary's
    // framebuffer.
    m_Api.BindFramebuffer(gl::kReadFramebuffer, readBinding);
    return true;
}

// Copies depth only, over the full size of the target. Without framebuffer blit support it returns
// and leaves the target unchanged.
void GfxFramebufferGLES::ReadbackDepthIntoRenderTexture(RenderSurfaceGLES* depthTarget)
{
    if (!GetGraphicsCaps().gles.hasFramebufferBlit || depthTarget == nullptr)
        return;
    // Runs before m_CurrentFramebuffer is read, so the blit uses the framebuffer that Prepare
    // leaves current.
    Prepare();
    const GLuint destination = GetFramebufferNameFromDepthAttachment(depthTarget);
    m_Api.BlitFramebuffer(m_CurrentFramebuffer, gl::kReadUnchanged, destination, depthTarget->width,
                          depthTarget->height, gl::kMaskDepth);
    // Makes the current framebuffer active again after the blit into the depth target's own
    // framebuffer.
    MakeCurrentFramebuffer(kCurrent);
}
