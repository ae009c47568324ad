// The GL object operations of ApiGLES: each keeps the binding shadows true
// across what it creates, rebinds or deletes.
#include "Runtime/GfxDevice/opengles/ApiGLES.h"
#include "Runtime/GfxDevice/opengles/DeviceStateGLES.h"
#include "Runtime/GfxDevice/opengles/TranslateGLES.h"
#include "Runtime/Graphics/ImageSizes.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"
#include <algorithm>
#include <cstring>
#include <vector>

namespace
{
    // Zero is GL's reserved name and kInvalidValue is what the Delete methods leave in the
    // caller's variable, so deleting through the same variable twice returns early and makes no GL
    // call.
    bool IsNoObject(GLuint name) { return name == 0 || name == ApiGLES::kInvalidValue; }

    const char* FramebufferStatusName(GLenum status)
    {
        switch (status)
        {
            case GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT: return "INCOMPLETE_ATTACHMENT";
            case GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT: return "INCOMPLETE_MISSING_ATTACHMENT";
            case GL_FRAMEBUFFER_INCOMPLETE_DIMENSIONS: return "INCOMPLETE_DIMENSIONS";
            case GL_FRAMEBUFFER_INCOMPLETE_FORMATS: return "INCOMPLETE_FORMATS";
            case GL_FRAMEBUFFER_INCOMPLETE_DRAW_BUFFER: return "INCOMPLETE_DRAW_BUFFER";
            case GL_FRAMEBUFFER_INCOMPLETE_READ_BUFFER: return "INCOMPLETE_READ_BUFFER";
            case GL_FRAMEBUFFER_UNSUPPORTED: return "UNSUPPORTED";
            case GL_FRAMEBUFFER_INCOMPLETE_MULTISAMPLE: return "GL_FRAMEBUFFER_INCOMPLETE_MULTISAMPLE";
            default: return "unknown error";
        }
    }

    const char* AttachmentTypeName(GLint type)
    {
        switch (type)
        {
            case GL_RENDERBUFFER: return "GL_RENDERBUFFER";
            case GL_TEXTURE: return "GL_TEXTURE";
            default: return "GL_NONE";
        }
    }

    // The smallest level a format stores, in texels per side.
    int MinimumBlockSize(const FormatDescGLES& desc, gl::TexFormat format, TextureDimension dimension)
    {
        // PVRTC data has a minimum stored size larger than its block, so it is listed by format:
        // the 2-bit kinds give 16 for any dimension, the 4-bit kinds 8 for plain 2D and 16
        // otherwise. CreateTexture uses the result to cut off mip levels smaller than this.
        switch (format)
        {
            case gl::kTexFormatPVRTC_RGB2: case gl::kTexFormatPVRTC_SRGB2:
            case gl::kTexFormatPVRTC_RGBA2: case gl::kTexFormatPVRTC_SRGBA2:
                return 16;
            case gl::kTexFormatPVRTC_RGB4: case gl::kTexFormatPVRTC_SRGB4:
            case gl::kTexFormatPVRTC_RGBA4: case gl::kTexFormatPVRTC_SRGBA4:
                return dimension == kTexDim2D ? 8 : 16;
            default:
                return (desc.flags & FormatDescGLES::kBlockClamped) != 0 ? 4 : 1;
        }
    }

    // Indexed by face number 0 to 5 in CreateTexture and TextureImage. The order is GL's own cube
    // face order, so changing it would send image data to the wrong side of the cube.
    const GLenum kCubeFaces[6] = { GL_TEXTURE_CUBE_MAP_POSITIVE_X, GL_TEXTURE_CUBE_MAP_NEGATIVE_X,
                                   GL_TEXTURE_CUBE_MAP_POSITIVE_Y, GL_TEXTURE_CUBE_MAP_NEGATIVE_Y,
                                   GL_TEXTURE_CUBE_MAP_POSITIVE_Z, GL_TEXTURE_CUBE_MAP_NEGATIVE_Z };
}

// Shaders and programs.

GLuint ApiGLES::CreateShader(gl::ShaderStage stage, const char* source)
{
    // The null length array makes GL read the source up to its terminating zero. The compile
    // result is not looked at here; CheckShader asks for it, so a name returned from here may
    // belong to a shader that failed.
    const GLuint shader = glCreateShader(translate->GetShaderStage(stage));
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    return shader;
}

// Returns true and leaves the name alone when the shader compiled. Otherwise it logs the source,
// the stage and the driver's log, deletes the shader and hands kInvalidValue back through the
// reference, so the caller must not keep a copy of the old name.
bool ApiGLES::CheckShader(GLuint& shader, bool)
{
    GLint status = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &status);
    if (status == 1)
        return true;

    GLint logLength = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &logLength);
    if (logLength != 0)
    {
        GLint sourceLength = 0;
        glGetShaderiv(shader, GL_SHADER_SOURCE_LENGTH, &sourceLength);
        if (sourceLength > 0)
        {
            // One byte more than GL reports, filled with zeros, so the text stays terminated for
            // the line printer even if GL writes nothing.
            std::vector<char> source(size_t(sourceLength) + 1, '\0');
            glGetShaderSource(shader, sourceLength, nullptr, source.data());
            GLint type = 0;
            glGetShaderiv(shader, GL_SHADER_TYPE, &type);
            printf_console("-------- Shader compilation failed\n");
            DebugTextLineByLine(source.data());
            printf_console("-------- failed compiling:\n");
            // GL reports the stage as its own enum; the inner GetShaderStage call turns that back
            // into the engine's stage, which the title lookup takes.
            DebugTextLineByLine(translate->GetShaderTitle(translate->GetShaderStage(GLenum(type))));
        }
        // What the driver says is wrong, after the source it refers to.
        std::vector<char> log(size_t(logLength > 0 ? logLength : 0) + 1, '\0');
        glGetShaderInfoLog(shader, logLength, nullptr, log.data());
        DebugTextLineByLine(log.data());
    }
    else
        ErrorString("GLSL compilation failed, no infolog provided");

    DeleteShader(shader);
    // DeleteShader returns early for name 0 and leaves it as it is; this assignment makes a failed
    // creation come out as kInvalidValue too.
    shader = kInvalidValue;
    return false;
}

// GL merely marks a shader that is still attached to a program and frees it once it is detached,
// so a shader may be deleted here as soon as its program has been linked.
void ApiGLES::DeleteShader(GLuint& shader)
{
    if (IsNoObject(shader))
        return;
    glDeleteShader(shader);
    shader = kInvalidValue;
}

GLuint ApiGLES::CreateProgram()
{
    return glCreateProgram();
}

// Attaches the stages but does not link, which leaves room for settings that must precede the
// link; LinkProgram and then CheckProgram finish the job. A zero name stands for a stage the
// program does not have.
GLuint ApiGLES::CreateGraphicsProgram(GLuint vertex, GLuint hull, GLuint domain, GLuint geometry, GLuint fragment)
{
    const GLuint program = glCreateProgram();
    // The hint takes effect at the next link, so it has to be set before LinkProgram is called;
    // set later, the driver need not keep a binary that can be read back.
    if (GetGraphicsCaps().gles.hasProgramBinaryRetrieval)
        glProgramParameteri(program, GL_PROGRAM_BINARY_RETRIEVABLE_HINT, GL_TRUE);
    const GLuint stages[] = { vertex, hull, domain, geometry, fragment };
    for (GLuint shader : stages)
        if (shader != 0)
            glAttachShader(program, shader);
    return program;
}

// Unlike the graphics form this links at once, so the program is ready for CheckProgram when it
// returns.
GLuint ApiGLES::CreateComputeProgram(GLuint compute)
{
    const GLuint program = glCreateProgram();
    glAttachShader(program, compute);
    glLinkProgram(program);
    return program;
}

void ApiGLES::LinkProgram(GLuint program)
{
    glLinkProgram(program);
    // Linking resets the program's uniforms to their initial values. Moving the serial tells
    // whoever remembers uniform values by it that those no longer match what GL holds.
    ++m_ProgramSerial;
}

// Reads the link result, which waits for the driver if it links in the background. A failed
// program is logged and passed to DeleteProgram, which also drops it from the current binding and
// moves the program serial.
bool ApiGLES::CheckProgram(GLuint& program)
{
    GLint status = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &status);
    if (status == 1)
        return true;
    GLint logLength = 0;
    glGetProgramiv(program, GL_INFO_LOG_LENGTH, &logLength);
    if (logLength > 0)
    {
        std::vector<char> log(size_t(logLength) + 1, '\0');
        glGetProgramInfoLog(program, logLength, nullptr, log.data());
        ErrorString(Format("-------- GLSL link error: %s\n\n", log.data()));
    }
    else
        ErrorString("-------- GLSL link failed, no info log provided.");
    DeleteProgram(program);
    return false;
}

void ApiGLES::DeleteProgram(GLuint& program)
{
    if (IsNoObject(program))
        return;
    // GL keeps a program alive while it is in use, so it is taken out of use first. Clearing the
    // shadow matters as well: GL may give the name to a new program, and binding that one would
    // otherwise look like no change. The tessellation flag goes with it because DrawTopology would
    // go on choosing GL_PATCHES.
    if (m_CurrentProgram == program)
    {
        m_CurrentProgram = 0;
        m_ProgramHasTessellation = 0;
        glUseProgram(0);
    }
    glDeleteProgram(program);
    ++m_ProgramSerial;
    program = kInvalidValue;
}

// Framebuffers.

GLuint ApiGLES::CreateFramebuffer()
{
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    return framebuffer;
}

// Builds a complete framebuffer or returns kInvalidValue. The new object is bound for drawing,
// given its attachments, checked, told which colour buffers to write, and then the earlier draw
// binding is put back. With no colour attachment it makes a depth-only framebuffer.
GLuint ApiGLES::CreateFramebuffer(unsigned long count, const AttachmentDescGLES* attachments)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    const GraphicsCapsGLES& gles = caps.gles;
    const GLuint previous = m_FramebufferBindings[gl::kDrawFramebuffer];
    GLuint framebuffer = CreateFramebuffer();
    // Generating reserves just a name; the first bind creates the object, and the attachment calls
    // below act on whatever is bound.
    RebindFramebuffer(gl::kDrawFramebuffer, framebuffer);

    int colorCount = 0;
    for (unsigned long i = 0; i < count; ++i)
    {
        const AttachmentDescGLES& attachment = attachments[i];
        const GLenum point = attachment.attachment;
        // Counts the colour attachments that name a real object and lie within the supported
        // range. The draw buffer list below is built from this count alone, so colour attachments
        // are expected to be packed from 0: two of them at points 0 and 1 give a list of exactly
        // those two.
        if (point >= GL_COLOR_ATTACHMENT0 && point < GLenum(GL_COLOR_ATTACHMENT0 + caps.supportedRenderTargetCount) &&
            attachment.name != 0)
            ++colorCount;
        GLenum points[2] = { point, 0 };
        int pointCount = 1;
        // Core OpenGL ES 2.0 has no combined depth-stencil point, so the same object is attached
        // twice, once as depth and once as stencil.
        if (gles.featureLevel == kGfxLevelES2 && point == GL_DEPTH_STENCIL_ATTACHMENT)
        {
            points[0] = GL_DEPTH_ATTACHMENT;
            points[1] = GL_STENCIL_ATTACHMENT;
            pointCount = 2;
        }
        for (int p = 0; p < pointCount; ++p)
        {
            // Renderbuffers carry their sample count in their storage. A texture is attached with
            // a sample count when more than one is wanted and the driver resolves by itself;
            // without that support the count is ignored and the texture is attached as
            // single-sampled.
            if (attachment.target == GL_RENDERBUFFER)
                glFramebufferRenderbuffer(GL_FRAMEBUFFER, points[p], GL_RENDERBUFFER, attachment.name);
            else if (attachment.samples > 1 && caps.supportsMultiSampleAutoResolve)
                glFramebufferTexture2DMultisample(GL_FRAMEBUFFER, points[p], attachment.target, attachment.name,
                                                  attachment.level, attachment.samples);
            else
                glFramebufferTexture2D(GL_FRAMEBUFFER, points[p], attachment.target, attachment.name, attachment.level);
        }
    }

    // The check puts back the draw binding it found, which is this framebuffer, so the draw buffer
    // calls further down still apply to it.
    if (!CheckFramebuffer(framebuffer, true))
    {
        // The failed framebuffer is still the draw binding, so deleting it with previous as the
        // replacement restores the caller's binding and no further rebind is needed on this path.
        DeleteFramebuffer(framebuffer, previous);
        return kInvalidValue;
    }
    const bool es = IsGfxLevelES(gles.featureLevel);
    if (colorCount == 0 && gles.clearDepthWorkaround)
    {
        // Nothing is written to colour, so the draw buffer is set to none. OpenGL ES has just the
        // list form of the call, desktop GL also the single one.
        const GLenum none = GL_NONE;
        if (es)
            glDrawBuffers(1, &none);
        else
            glDrawBuffer(GL_NONE);
    }
    else if (colorCount > 0 && gles.hasDrawBuffers)
    {
        // Draw buffers are state of the framebuffer object, so setting them once here holds for
        // later binds. The list has room for 8, and a larger count is cut to that: 3 colour
        // attachments give points 0, 1 and 2.
        GLenum buffers[8];
        const int n = std::min(colorCount, 8);
        for (int i = 0; i < n; ++i)
            buffers[i] = GL_COLOR_ATTACHMENT0 + i;
        if (n > 1 || es)
            glDrawBuffers(n, buffers);
        else
            glDrawBuffer(buffers[0]);
    }
    RebindFramebuffer(gl::kDrawFramebuffer, previous);
    return framebuffer;
}

// Binds the framebuffer for drawing, asks GL whether it is complete and puts the old binding back
// on both ways out. With report set, a failure also logs what is attached at each point, which has
// to happen before the rebind because the queries read the bound framebuffer.
bool ApiGLES::CheckFramebuffer(GLuint framebuffer, bool report)
{
    const GLuint previous = m_FramebufferBindings[gl::kDrawFramebuffer];
    RebindFramebuffer(gl::kDrawFramebuffer, framebuffer);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status == GL_FRAMEBUFFER_COMPLETE)
    {
        RebindFramebuffer(gl::kDrawFramebuffer, previous);
        return true;
    }
    if (report)
    {
        std::string text = Format("OPENGL ERROR, framebuffer fail: %s\nDetailed description:\n", FramebufferStatusName(status));
        auto describe = [this, &text](GLenum point, const char* name) {
            // Starting from 0 makes a query that GL refuses count as an empty point, which is left
            // out of the report.
            GLint object = 0, type = GL_NONE;
            glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, point, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &object);
            if (object == 0)
                return;
            glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, point, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &type);
            text += Format("%s Type:%s Value:%d\n", name, AttachmentTypeName(type), object);
        };
        const int colors = std::min(GetGraphicsCaps().supportedRenderTargetCount, 8);
        for (int i = 0; i < colors; ++i)
            describe(GL_COLOR_ATTACHMENT0 + i, Format("GL_COLOR_ATTACHMENT%d", i).c_str());
        describe(GL_DEPTH_ATTACHMENT, "GL_DEPTH_ATTACHMENT");
        describe(GL_STENCIL_ATTACHMENT, "GL_STENCIL_ATTACHMENT");
        ErrorString(text);
    }
    RebindFramebuffer(gl::kDrawFramebuffer, previous);
    return false;
}

// GL falls back to framebuffer 0 when a bound one is deleted. Binding the replacement beforehand
// lets the caller choose what comes next and keeps both shadows equal to GL's state. The caller's
// variable ends up as kInvalidValue.
void ApiGLES::DeleteFramebuffer(GLuint& framebuffer, GLuint replacement)
{
    if (IsNoObject(framebuffer))
        return;
    // Replacing the framebuffer by itself would leave the dying name bound, so the default
    // framebuffer takes its place.
    if (replacement == framebuffer)
        replacement = 0;
    if (m_FramebufferBindings[gl::kDrawFramebuffer] == framebuffer)
        RebindFramebuffer(gl::kDrawFramebuffer, replacement);
    // Draw and read bindings are separate and may name the same framebuffer, so each is tested on
    // its own.
    if (m_FramebufferBindings[gl::kReadFramebuffer] == framebuffer)
        RebindFramebuffer(gl::kReadFramebuffer, replacement);
    glDeleteFramebuffers(1, &framebuffer);
    framebuffer = kInvalidValue;
}

// Describes the framebuffer bound at the time of the call. Queries for things the device does not
// support are skipped, and their fields keep the zero they start with.
FramebufferInfoGLES ApiGLES::GetFramebufferInfo() const
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    FramebufferInfoGLES info;
    glGetIntegerv(GL_RED_BITS, &info.redBits);
    glGetIntegerv(GL_GREEN_BITS, &info.greenBits);
    glGetIntegerv(GL_BLUE_BITS, &info.blueBits);
    glGetIntegerv(GL_ALPHA_BITS, &info.alphaBits);
    glGetIntegerv(GL_DEPTH_BITS, &info.depthBits);
    if (caps.supportsStencil)
        glGetIntegerv(GL_STENCIL_BITS, &info.stencilBits);
    if (caps.supportsMultiSampling)
    {
        glGetIntegerv(GL_SAMPLES, &info.samples);
        glGetIntegerv(GL_SAMPLE_BUFFERS, &info.sampleBuffers);
    }
    if (caps.gles.hasCoverageSample)
    {
        glGetIntegerv(GL_COVERAGE_SAMPLES_NV, &info.coverageSamples);
        glGetIntegerv(GL_COVERAGE_BUFFERS_NV, &info.coverageBuffers);
    }
    return info;
}

// Copies a rectangle, scaling and resolving samples as needed, and leaves bindings, read buffer
// and sRGB switch as it found them. GL refuses linear filtering for depth and stencil, so a mask
// with either of those needs source and destination of equal size. The resolve framebuffer is
// touched just when two passes are needed.
void ApiGLES::BlitFramebuffer(GLuint source, gl::FramebufferRead readBuffer, GLuint destination, GLuint resolve,
                              int srcX, int srcY, int srcWidth, int srcHeight, int dstX, int dstY, int dstWidth,
                              int dstHeight, gl::FramebufferMask mask)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    const GraphicsCapsGLES& gles = caps.gles;
    const bool scaled = srcWidth != dstWidth || srcHeight != dstHeight;
    const GLuint previousDraw = m_FramebufferBindings[gl::kDrawFramebuffer];
    const GLuint previousRead = m_FramebufferBindings[gl::kReadFramebuffer];

    // GL_SAMPLES describes the draw framebuffer, so the source is bound there for a moment to
    // learn its sample count. It is 0 for a source without multisampling.
    RebindFramebuffer(gl::kDrawFramebuffer, source);
    GLint samples = 0;
    glGetIntegerv(GL_SAMPLES, &samples);
    if (gles.amdGL45Workaround)
    {
        RebindFramebuffer(gl::kReadFramebuffer, previousRead);
        RebindFramebuffer(gl::kDrawFramebuffer, previousDraw);
    }

    // Equal sizes need no filtering and use nearest. A scaled single-sampled source uses linear. A
    // scaled multisampled source takes the extension's resolving filter, which reaches GL in the
    // single pass alone; the two-pass path names its own filters.
    GLenum filter = GL_NEAREST;
    if (samples != 0 && scaled)
        filter = GL_SCALED_RESOLVE_NICEST_EXT;
    else if (scaled)
        filter = GL_LINEAR;
    // Without the extension GL cannot scale and resolve in one blit. A 4-sample 1920x1080 source
    // going to 960x540 is then first resolved at 1920x1080 into the resolve framebuffer and scaled
    // down from there; at equal sizes one pass is enough.
    const bool twoPasses = samples != 0 && scaled && !gles.hasScaledMSAABlit;
    const GLbitfield glMask = translate->FramebufferMask(mask);

    bool restoreSRGB = false;
    if (caps.supportsSRGBReadWrite && gles.hasSRGBFramebufferBlit && IsEnabled(gl::kFramebufferSRGB) &&
        (int(mask) & 1) != 0)
    {
        // The shadow bit is cleared together with the GL switch. Were it left set, the Enable at
        // the end would take the switch to be on already and the conversion would stay off for
        // later draws.
        m_EnabledCaps &= ~(uint64_t(1) << gl::kFramebufferSRGB);
        glDisable(GL_FRAMEBUFFER_SRGB);
        restoreSRGB = true;
    }

    // The read buffer is state of each framebuffer, so it is asked for before the source replaces
    // the read binding, and it is written back after the old read framebuffer is bound again. In
    // any other order the value would belong to, or land in, the wrong framebuffer.
    GLint previousReadBuffer = GL_NONE;
    glGetIntegerv(GL_READ_BUFFER, &previousReadBuffer);
    RebindFramebuffer(gl::kReadFramebuffer, source);
    // The default framebuffer has no colour attachments to read from, so source 0 reads its back
    // buffer whatever attachment was asked for.
    if (readBuffer != gl::kReadUnchanged)
        glReadBuffer(translate->FramebufferRead(source == 0 ? gl::kReadBack : readBuffer));

    // GL takes two corners and not a size: x 10 with width 100 ends at 110.
    const int sx1 = srcX + srcWidth, sy1 = srcY + srcHeight;
    if (!twoPasses)
    {
        RebindFramebuffer(gl::kDrawFramebuffer, destination);
        glBlitFramebuffer(srcX, srcY, sx1, sy1, dstX, dstY, dstX + dstWidth, dstY + dstHeight, glMask, filter);
    }
    else
    {
        // First pass: the resolve framebuffer receives the source rectangle at the same
        // coordinates, because a multisampled blit must keep its size. It therefore has to be
        // single-sampled and reach at least to the rectangle's far corner.
        RebindFramebuffer(gl::kDrawFramebuffer, resolve);
        glBlitFramebuffer(srcX, srcY, sx1, sy1, srcX, srcY, sx1, sy1, glMask, GL_NEAREST);
        // Second pass: the resolved pixels are plain single-sampled ones, so this blit may scale
        // and filter linearly.
        RebindFramebuffer(gl::kReadFramebuffer, resolve);
        RebindFramebuffer(gl::kDrawFramebuffer, destination);
        glBlitFramebuffer(srcX, srcY, sx1, sy1, dstX, dstY, dstX + dstWidth, dstY + dstHeight, glMask, GL_LINEAR);
    }

    RebindFramebuffer(gl::kReadFramebuffer, previousRead);
    if (readBuffer != gl::kReadUnchanged)
        glReadBuffer(GLenum(previousReadBuffer));
    RebindFramebuffer(gl::kDrawFramebuffer, previousDraw);
    if (restoreSRGB)
        Enable(gl::kFramebufferSRGB);
}

// An unscaled copy from corner to corner. Where the device has no blit it does nothing and reports
// nothing. Equal sizes never need the second pass, so 0 can be given for the resolve framebuffer.
void ApiGLES::BlitFramebuffer(GLuint source, gl::FramebufferRead readBuffer, GLuint destination, int width, int height,
                              gl::FramebufferMask mask)
{
    if (!GetGraphicsCaps().gles.hasFramebufferBlit)
        return;
    BlitFramebuffer(source, readBuffer, destination, 0, 0, 0, width, height, 0, 0, width, height, mask);
}

// Renderbuffers.

GLuint ApiGLES::CreateRenderbuffer(int samples, gl::TexFormat format, int width, int height)
{
    const GLenum internal = translate->GetFormatDesc(format).internalFormat;
    GLuint renderbuffer = 0;
    glGenRenderbuffers(1, &renderbuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, renderbuffer);
    // Sample counts of 0 and 1 both mean plain storage, as does any count on a device without
    // multisampling.
    if (samples > 1 && GetGraphicsCaps().supportsMultiSampling)
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, internal, width, height);
    else
        glRenderbufferStorage(GL_RENDERBUFFER, internal, width, height);
    // The renderbuffer binding has no shadow; creation and deletion both leave 0 bound, so no code
    // may count on a renderbuffer staying bound.
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    return renderbuffer;
}

void ApiGLES::DeleteRenderbuffer(GLuint& renderbuffer)
{
    if (IsNoObject(renderbuffer))
        return;
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glDeleteRenderbuffers(1, &renderbuffer);
    renderbuffer = kInvalidValue;
}

// Textures.

ApiGLES::TemporaryTextureBinding ApiGLES::BindTemporarily(GLuint texture, TextureDimension dimension)
{
    // Takes the old binding from the shadows and not from GL, which would cost a query. A unit
    // beyond the table has no shadow, and texture 0 as 2D is then what gets put back.
    TemporaryTextureBinding previous = { 0, kTexDim2D };
    if (m_ActiveTextureUnit < unsigned(kMaxTextureUnits))
        previous = { m_Textures[m_ActiveTextureUnit], m_TextureDimensions[m_ActiveTextureUnit] };
    BindTexture(texture, dimension);
    return previous;
}

void ApiGLES::UndoTemporaryBinding(const TemporaryTextureBinding& previous)
{
    // When the texture worked on was already the one bound, the shadow still names it and nothing
    // needs to be issued. Without caching the shadow is not relied on and the bind is always
    // repeated.
    if (m_ActiveTextureUnit < unsigned(kMaxTextureUnits) && m_Caching &&
        m_Textures[m_ActiveTextureUnit] == previous.texture)
        return;
    BindTexture(previous.texture, previous.dimension);
}

GLenum ApiGLES::TextureInternalFormatForImage(const FormatDescGLES& desc) const
{
    // OpenGL ES 2.0 wants the format itself as the internal format.
    return GetGraphicsCaps().gles.featureLevel == kGfxLevelES2 ? desc.externalFormat : desc.internalFormat;
}

// The name has no type until its first bind, and that bind fixes it for good, so the dimension
// plays no part here.
GLuint ApiGLES::GenTexture(TextureDimension)
{
    GLuint texture = 0;
    glGenTextures(1, &texture);
    return texture;
}

GLuint ApiGLES::CreateTexture(TextureDimension dimension, gl::TexFormat format, int mipCount, int, int width,
                              int height, int depth, bool generateMips)
{
    GLuint texture = GenTexture(dimension);
    CreateTexture(texture, dimension, format, mipCount, 0, width, height, depth, generateMips);
    return texture;
}

// Gives a texture name its storage without any pixel data and returns the level count in effect,
// which can be lower than asked. Formats with immutable storage get their levels in one call; for
// others level 0 is defined and the rest follow from mipmap generation. The uploads then come
// through TextureImage or TextureSubImage.
int ApiGLES::CreateTexture(GLuint texture, TextureDimension dimension, gl::TexFormat format, int mipCount, int,
                           int width, int height, int depth, bool generateMips)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    const GraphicsCapsGLES& gles = caps.gles;
    const FormatDescGLES& desc = translate->GetFormatDesc(format);
    const GLenum target = translate->GetTextureTarget(dimension);
    const bool immutable = (desc.flags & FormatDescGLES::kImmutableStorage) != 0;
    const bool compressed = (desc.flags & FormatDescGLES::kCompressed) != 0;

    // Without immutable storage a compressed volume needs an entry point the
    // table does not resolve: refuse it rather than make a broken texture.
    if (dimension == kTexDim3D && compressed && !immutable)
    {
        ErrorString("OpenGL: compressed 3D textures need immutable texture storage; the texture is not created");
        return 0;
    }

    if (mipCount >= 2)
    {
        const int block = MinimumBlockSize(desc, format, dimension);
        // Blocks tile width and height only; the depth must not cost levels.
        const int blockMips = CalculateMipMapCount3D(block, block, 1);
        // Levels smaller than a block are dropped. A 4x4 block has 3 levels (4, 2, 1), so a
        // 256x256 texture with 9 levels keeps 9 + 1 - 3 = 7, the last being 4x4. With 2 levels
        // asked the block has more than that and 1 is left. A block of 1 changes nothing.
        mipCount = blockMips > mipCount ? 1 : mipCount + 1 - blockMips;
    }

    const TemporaryTextureBinding previous = BindTemporarily(texture, dimension);
    if (gles.hasTextureStorage)
    {
        GLint fixed = 0;
        // Immutable storage cannot be defined a second time. A texture that has it already keeps
        // what it has, and the caller gets the level count worked out above.
        glGetTexParameteriv(target, GL_TEXTURE_IMMUTABLE_FORMAT, &fixed);
        if (fixed == 1)
        {
            UndoTemporaryBinding(previous);
            return mipCount;
        }
    }

    // GL's default minifying filter expects mip levels, which would make a texture with a single
    // level incomplete and sample as black; the filter is therefore matched to the level count.
    glTexParameteri(target, GL_TEXTURE_MIN_FILTER, mipCount > 1 ? GL_NEAREST_MIPMAP_NEAREST : GL_NEAREST);
    glTexParameteri(target, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    if (gles.isNotES2)
        glTexParameteri(target, GL_TEXTURE_BASE_LEVEL, 0);
    // The highest level is an index, so 7 levels give 6. Without this limit a chain that stops at
    // the block size would count as incomplete, since GL expects it to go down to 1x1.
    if (caps.supportsMipMaxLevel)
        glTexParameteri(target, GL_TEXTURE_MAX_LEVEL, mipCount - 1);

    const int faces = dimension == kTexDimCUBE ? 6 : 1;
    if (immutable)
    {
        // The 2D storage call covers all six faces when given the cube target, so unlike the
        // branches below it needs no loop.
        if (dimension == kTexDim3D)
            glTexStorage3D(target, mipCount, desc.internalFormat, width, height, depth);
        else
            glTexStorage2D(target, mipCount, desc.internalFormat, width, height);
    }
    else if (compressed)
    {
        for (int face = 0; face < faces; ++face)
            glCompressedTexImage2D(faces == 6 ? kCubeFaces[face] : target, 0, desc.internalFormat, width, height, 0, 0,
                                   nullptr);
    }
    else if (dimension == kTexDim3D)
        glTexImage3D(target, 0, TextureInternalFormatForImage(desc), width, height, depth, 0, desc.externalFormat,
                     desc.type, nullptr);
    else
    {
        for (int face = 0; face < faces; ++face)
            glTexImage2D(faces == 6 ? kCubeFaces[face] : target, 0, TextureInternalFormatForImage(desc), width, height,
                         0, desc.externalFormat, desc.type, nullptr);
    }

    // Without immutable storage just level 0 exists so far, and generating is what brings the
    // other levels into being. Immutable storage has them already, so there it is done on request
    // alone.
    if (generateMips || (mipCount > 1 && !immutable))
        glGenerateMipmap(target);
    UndoTemporaryBinding(previous);
    return mipCount;
}

// Works on the texture bound to the target on the active unit, not on the name passed, so the
// caller binds it first. It must not have storage yet. On false no storage was made and
// sparseLevels is untouched.
bool ApiGLES::CreateSparseTexture(GLuint, TextureDimension dimension, gl::TexFormat format, int mipCount, int width,
                                  int height, int, int& tileWidth, int& tileHeight, int& sparseLevels)
{
    const GLenum target = translate->GetTextureTarget(dimension);
    const GLenum internal = translate->GetFormatDesc(format).internalFormat;
    tileWidth = tileHeight = 0;
    glGetInternalformativ(target, internal, GL_VIRTUAL_PAGE_SIZE_X_ARB, 1, &tileWidth);
    glGetInternalformativ(target, internal, GL_VIRTUAL_PAGE_SIZE_Y_ARB, 1, &tileHeight);
    // The sizes start at 0, so a format the driver cannot page is refused here, and the order of
    // the tests keeps the remainder from dividing by zero. With tiles of 128 a width of 1024
    // passes, while 300 leaves 44 and is refused.
    if (tileWidth <= 0 || tileHeight <= 0 || width % tileWidth != 0 || height % tileHeight != 0)
    {
        ErrorString(Format("Sparse textures on OpenGL must be multiple of tile size. Tile size for this format is "
                           "%ix%i; trying to create texture of size %ix%i",
                           tileWidth, tileHeight, width, height));
        return false;
    }
    // Must come before the storage call, which fixes the texture's nature; afterwards GL refuses
    // the change.
    glTexParameteri(target, GL_TEXTURE_SPARSE_ARB, GL_TRUE);
    glTexStorage2D(target, mipCount, internal, width, height);
    sparseLevels = 0;
    glGetTexParameteriv(target, GL_NUM_SPARSE_LEVELS_ARB, &sparseLevels);
    // Levels too small for whole tiles share one tail that is committed as a unit, so it is backed
    // at once and just the larger levels are left to CommitSparseTexturePages. With 1024 wide and
    // 3 sparse levels the tail starts at 1024 >> 3 = 128.
    if (sparseLevels < mipCount)
        glTexPageCommitment(target, sparseLevels, 0, 0, 0, std::max(width >> sparseLevels, 1),
                            std::max(height >> sparseLevels, 1), 1, GL_TRUE);
    return true;
}

// Acts on the texture bound to the target. Offsets must be multiples of the tile size that
// CreateSparseTexture returned, and so must sizes unless they reach the edge of the level.
// Contents of newly committed pages are undefined until uploaded.
void ApiGLES::CommitSparseTexturePages(GLuint, TextureDimension dimension, int level, int x, int y, int z, int width,
                                       int height, int depth, bool commit)
{
    glTexPageCommitment(translate->GetTextureTarget(dimension), level, x, y, z, width, height, depth,
                        commit ? GL_TRUE : GL_FALSE);
}

// Sets parameters on the texture bound to the target on the active unit; the name passed is not
// used, so binding is up to the caller. Settings the device lacks are skipped silently.
void ApiGLES::TextureSampler(GLuint, TextureDimension dimension, TextureFilterMode filter, TextureWrapMode wrap,
                             int anisoLevel, float mipBias, bool hasMipmaps, ShadowSamplingMode shadowSampling,
                             int srgbDecode)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    const GraphicsCapsGLES& gles = caps.gles;
    const GLenum target = translate->GetTextureTarget(dimension);
    const GLint glWrap = GLint(translate->Wrap(wrap));
    glTexParameteri(target, GL_TEXTURE_WRAP_S, glWrap);
    glTexParameteri(target, GL_TEXTURE_WRAP_T, glWrap);
    if (caps.supports3DTextures)
        glTexParameteri(target, GL_TEXTURE_WRAP_R, glWrap);
    glTexParameteri(target, GL_TEXTURE_MAG_FILTER, GLint(translate->FilterMag(filter)));
    glTexParameteri(target, GL_TEXTURE_MIN_FILTER, GLint(translate->FilterMin(filter, hasMipmaps)));
    // A level of 0 or less leaves the texture's present value alone, and a larger one is limited
    // to the device: 16 asked on a device with 8 gives 8.
    if (anisoLevel > 0 && caps.supportsAnisotropicFiltering)
        glTexParameteri(target, GL_TEXTURE_MAX_ANISOTROPY_EXT, std::min(anisoLevel, caps.maxAnisotropy));
    if (caps.supportsMipLevelBias)
        glTexParameterf(target, GL_TEXTURE_LOD_BIAS, mipBias);
    if (caps.supportsNativeShadowMap)
    {
        // With comparison on, a lookup yields whether the reference depth is less than or equal to
        // the stored one; with raw depth it yields the stored value. Any other mode leaves the
        // setting unchanged.
        if (shadowSampling == kShadowSamplingCompareDepths)
        {
            glTexParameteri(target, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
            glTexParameteri(target, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        }
        else if (shadowSampling == kShadowSamplingRawDepth)
            glTexParameteri(target, GL_TEXTURE_COMPARE_MODE, GL_NONE);
    }
    if (gles.hasSRGBDecode)
    {
        // 0 turns decoding to linear on, 1 skips it, and any other value, such as -1, keeps what
        // the texture has.
        if (srgbDecode == 0)
            glTexParameteri(target, GL_TEXTURE_SRGB_DECODE_EXT, GL_DECODE_EXT);
        else if (srgbDecode == 1)
            glTexParameteri(target, GL_TEXTURE_SRGB_DECODE_EXT, GL_SKIP_DECODE_EXT);
    }
}

void ApiGLES::TextureSwizzle(GLuint, TextureDimension dimension, gl::TextureSwizzleFunc func)
{
    const GLenum target = translate->GetTextureTarget(dimension);
    const GLint* swizzle = translate->GetTextureSwizzle(func);
    // Each channel is set by its own call because OpenGL ES has no parameter that takes the four
    // at once. This too applies to the bound texture.
    glTexParameteri(target, GL_TEXTURE_SWIZZLE_R, swizzle[0]);
    glTexParameteri(target, GL_TEXTURE_SWIZZLE_G, swizzle[1]);
    glTexParameteri(target, GL_TEXTURE_SWIZZLE_B, swizzle[2]);
    glTexParameteri(target, GL_TEXTURE_SWIZZLE_A, swizzle[3]);
}

// Uploads a whole level into the texture bound on the active unit; in contrast to TextureSubImage
// it does not bind the name it is given.
void ApiGLES::TextureImage(GLuint, TextureDimension dimension, int face, gl::TexFormat format, int level, int width,
                           int height, int depth, int imageSize, const void* data)
{
    const FormatDescGLES& desc = translate->GetFormatDesc(format);
    // A face from 0 to 5 selects one side of a cube map; anything else, such as -1, means the
    // texture's own target.
    const GLenum target = face >= 0 && face < 6 ? kCubeFaces[face] : translate->GetTextureTarget(dimension);
    const bool compressed = (desc.flags & FormatDescGLES::kCompressed) != 0;
    // Immutable storage refuses to be redefined, so the level is filled as a sub-image starting at
    // the origin. Otherwise the image calls below define the level's size and fill it together.
    if ((desc.flags & FormatDescGLES::kImmutableStorage) != 0)
    {
        if (compressed)
            glCompressedTexSubImage2D(target, level, 0, 0, width, height, desc.internalFormat, imageSize, data);
        else if (dimension == kTexDim3D)
            glTexSubImage3D(target, level, 0, 0, 0, width, height, depth, desc.externalFormat, desc.type, data);
        else
            glTexSubImage2D(target, level, 0, 0, width, height, desc.externalFormat, desc.type, data);
        return;
    }
    if (compressed)
        glCompressedTexImage2D(target, level, desc.internalFormat, width, height, 0, imageSize, data);
    else if (dimension == kTexDim3D)
        glTexImage3D(target, level, TextureInternalFormatForImage(desc), width, height, depth, 0, desc.externalFormat,
                     desc.type, data);
    else
        glTexImage2D(target, level, TextureInternalFormatForImage(desc), width, height, 0, desc.externalFormat,
                     desc.type, data);
}

// Replaces part of a level that already exists, binding the texture for the call and undoing that
// afterwards. For compressed formats the offsets must lie on block boundaries, and imageSize must
// match the region exactly.
void ApiGLES::TextureSubImage(GLuint texture, TextureDimension dimension, gl::TexFormat format, int level, int x,
                              int y, int z, int width, int height, int depth, int imageSize, const void* data)
{
    const FormatDescGLES& desc = translate->GetFormatDesc(format);
    const GLenum target = translate->GetTextureTarget(dimension);
    const TemporaryTextureBinding previous = BindTemporarily(texture, dimension);
    if ((desc.flags & FormatDescGLES::kCompressed) != 0)
        glCompressedTexSubImage2D(target, level, x, y, width, height, desc.internalFormat, imageSize, data);
    else if (dimension == kTexDim3D)
        glTexSubImage3D(target, level, x, y, z, width, height, depth, desc.externalFormat, desc.type, data);
    else
        glTexSubImage2D(target, level, x, y, width, height, desc.externalFormat, desc.type, data);
    UndoTemporaryBinding(previous);
}

// Level 0 must hold its final pixels before this is called, since the levels below are computed
// from it and overwritten.
void ApiGLES::GenerateMipmap(GLuint texture, TextureDimension dimension)
{
    const TemporaryTextureBinding previous = BindTemporarily(texture, dimension);
    glGenerateMipmap(translate->GetTextureTarget(dimension));
    UndoTemporaryBinding(previous);
}

// Clears the texture from each unit whose shadow names it before the name is freed. GL may reuse
// that name, and a shadow still holding it would make binding the new texture look unnecessary.
void ApiGLES::DeleteTexture(GLuint& texture)
{
    if (IsNoObject(texture))
        return;
    const unsigned active = m_ActiveTextureUnit;
    const int units = std::min(std::max(GetGraphicsCaps().maxTextureUnits, 0), int(kMaxTextureUnits));
    for (int unit = 0; unit < units; ++unit)
    {
        if (m_Textures[unit] != texture)
            continue;
        // glBindTexture acts on the active unit, so each unit holding the texture has to be made
        // active in turn. The dimension recorded for the unit tells which target to clear.
        ActiveTextureUnit(unit);
        glBindTexture(translate->GetTextureTarget(m_TextureDimensions[unit]), 0);
        m_Textures[unit] = 0;
    }
    // The loop may have moved the active unit; code that sets parameters on the bound texture
    // depends on it being where it was.
    if (active < unsigned(kMaxTextureUnits))
        ActiveTextureUnit(active);
    glDeleteTextures(1, &texture);
    texture = kInvalidValue;
}

// Samplers.

GLuint ApiGLES::CreateSampler(TextureFilterMode filter, TextureWrapMode wrap, int anisoLevel)
{
    // Sampler parameters are set by name, so no unit or binding is disturbed. While bound, a
    // sampler overrides the texture's own settings. Mip bias and depth comparison are not set here
    // and keep GL's defaults of 0 and off.
    const GraphicsCaps& caps = GetGraphicsCaps();
    GLuint sampler = 0;
    glGenSamplers(1, &sampler);
    const GLint glWrap = GLint(translate->Wrap(wrap));
    glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, glWrap);
    glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, glWrap);
    if (caps.supports3DTextures)
        glSamplerParameteri(sampler, GL_TEXTURE_WRAP_R, glWrap);
    glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, GLint(translate->FilterMag(filter)));
    // Trilinear has no filter without mip levels: a trilinear sampler filters between them.
    glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, GLint(translate->FilterMin(filter, filter == kTexFilterTrilinear)));
    if (anisoLevel > 0 && caps.supportsAnisotropicFiltering)
        glSamplerParameteri(sampler, GL_TEXTURE_MAX_ANISOTROPY_EXT, std::min(anisoLevel, caps.maxAnisotropy));
    return sampler;
}

void ApiGLES::DeleteSampler(GLuint& sampler)
{
    if (IsNoObject(sampler))
        return;
    glDeleteSamplers(1, &sampler);
    sampler = kInvalidValue;
}

// Buffers.

GLuint ApiGLES::CreateBuffer(gl::BufferTarget target, long size, const void* data, GLenum usage)
{
    GLuint buffer = 0;
    glGenBuffers(1, &buffer);
    // The bind returns the GL target really used, which can differ from the one asked for, so the
    // data call must use that. The new buffer stays bound, unlike in the update methods below,
    // which finish with UnbindAfterUpdate.
    const GLenum glTarget = BindMemoryBuffer(buffer, target);
    glBufferData(glTarget, size, data, usage);
    return buffer;
}

// Keeps the name but gives the buffer new storage of the given size, so the old contents are gone;
// null data leaves the new ones undefined. Draws already issued still read the old storage, so
// this avoids waiting for them.
GLuint ApiGLES::RecreateBuffer(GLuint buffer, gl::BufferTarget target, long size, const void* data, GLenum usage)
{
    const GLenum glTarget = BindMemoryBuffer(buffer, target);
    glBufferData(glTarget, size, data, usage);
    UnbindAfterUpdate(UpdateTarget(target));
    return buffer;
}

// The range must lie inside the existing storage, which is neither resized nor replaced, and the
// buffer must not be mapped.
void ApiGLES::UploadBufferSubData(GLuint buffer, gl::BufferTarget target, long offset, long size, const void* data)
{
    const GLenum glTarget = BindMemoryBuffer(buffer, target);
    glBufferSubData(glTarget, offset, size, data);
    UnbindAfterUpdate(UpdateTarget(target));
}

void* ApiGLES::MapBuffer(GLuint buffer, gl::BufferTarget target, long offset, long size, GLbitfield access)
{
    const GLenum glTarget = BindMemoryBuffer(buffer, target);
    void* pointer = glMapBufferRange(glTarget, offset, size, access);
    // The mapping belongs to the buffer and not to the binding, so the pointer stays valid after
    // the unbind until UnmapBuffer. It is null when GL refuses the mapping.
    UnbindAfterUpdate(UpdateTarget(target));
    return pointer;
}

void ApiGLES::UnmapBuffer(GLuint buffer, gl::BufferTarget target)
{
    const GLenum glTarget = BindMemoryBuffer(buffer, target);
    glUnmapBuffer(glTarget);
    UnbindAfterUpdate(UpdateTarget(target));
}

// The offset counts from the start of the mapped range and not of the buffer: for a range mapped
// at 256, offset 0 flushes from byte 256. The mapping must have been made with the explicit flush
// bit.
void ApiGLES::FlushBuffer(GLuint buffer, gl::BufferTarget target, long offset, long size)
{
    const GLenum glTarget = BindMemoryBuffer(buffer, target);
    glFlushMappedBufferRange(glTarget, offset, size);
    UnbindAfterUpdate(UpdateTarget(target));
}

// The data moves inside GL without passing through client memory. Both ranges must lie inside
// their buffers, and they must not overlap when source and destination are the same buffer. The
// bindings are left in place afterwards.
void ApiGLES::CopyBufferSubData(GLuint source, GLuint destination, long readOffset, long writeOffset, long size)
{
    const GraphicsCapsGLES& gles = GetGraphicsCaps().gles;
    BindBufferSlot(destination, gles.recreateBuffersOnUpdate ? gl::kCopyWriteBuffer : gl::BufferTarget(gles.bufferCopy));
    BindBufferSlot(source, gl::kCopyReadBuffer);
    glCopyBufferSubData(GL_COPY_READ_BUFFER, GL_COPY_WRITE_BUFFER, readOffset, writeOffset, size);
}

void ApiGLES::ClearBuffer(GLuint buffer, gl::BufferTarget target)
{
    const GLenum glTarget = BindMemoryBuffer(buffer, target);
    const uint32_t zero = 0;
    // An integer internal format takes integer data (GL_RED would be refused).
    glClearBufferData(glTarget, GL_R32UI, GL_RED_INTEGER, GL_UNSIGNED_INT, &zero);
    UnbindAfterUpdate(UpdateTarget(target));
}

// Zeroes part of a buffer, by a GL clear where there is one and otherwise through a mapping; with
// neither it does nothing. Offset and size should be multiples of 4, since the clear writes whole
// 32-bit values.
void ApiGLES::ClearBufferSubData(GLuint buffer, gl::BufferTarget target, long offset, long size)
{
    const GraphicsCapsGLES& gles = GetGraphicsCaps().gles;
    if (gles.hasClearBufferObject)
    {
        const GLenum glTarget = BindMemoryBuffer(buffer, target);
        const uint32_t zero = 0;
        glClearBufferSubData(glTarget, GL_R32UI, offset, size, GL_RED_INTEGER, GL_UNSIGNED_INT, &zero);
        UnbindAfterUpdate(UpdateTarget(target));
    }
    else if (gles.hasMapBufferRange)
    {
        // Only the range may be discarded: the rest of the buffer keeps its data.
        void* mapped = MapBuffer(buffer, target, offset, size, GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_RANGE_BIT);
        // The size is rounded down to whole 32-bit words, matching the unit of the GL clear: 10
        // gives 8 bytes.
        if (mapped != nullptr)
            memset(mapped, 0, size_t(size / 4) * 4);
        UnmapBuffer(buffer, target);
    }
}

// Takes the buffer out of each slot that names it before freeing it. GL drops such bindings by
// itself on deletion, but the shadows would not notice, and a later buffer given the same name
// would be thought bound already.
void ApiGLES::DeleteBuffer(GLuint& buffer)
{
    if (IsNoObject(buffer))
        return;
    const GraphicsCaps& caps = GetGraphicsCaps();
    const GraphicsCapsGLES& gles = caps.gles;
    auto unbind = [this, buffer](gl::BufferTarget slot) {
        if (m_BufferBindings[slot] != buffer)
            return;
        m_BufferBindings[slot] = 0;
        glBindBuffer(translate->GetBufferTarget(slot), 0);
    };
    unbind(gl::kArrayBuffer);
    if (m_BufferBindings[gl::kElementArrayBuffer] == buffer)
    {
        m_BufferBindings[gl::kElementArrayBuffer] = 0;
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        g_DeviceStateGLES.transformDirtyFlags |= DeviceStateGLES::kTransformDirtyAll;
    }
    // The guards keep targets unknown to the driver from being passed to glBindBuffer, which would
    // raise a GL error.
    if (gles.hasQueryBufferObject)
        unbind(gl::kQueryBuffer);
    if (gles.hasIndirectParameters)
        unbind(gl::kParameterBuffer);
    if (gles.hasCopyBuffer)
    {
        unbind(gl::kCopyReadBuffer);
        unbind(gl::kCopyWriteBuffer);
    }
    if (caps.supportsComputeShaders)
        unbind(gl::kDispatchIndirectBuffer);
    if (gles.hasDrawIndirect)
        unbind(gl::kDrawIndirectBuffer);
    auto unbindIndexed = [this, buffer](int firstSlot, int count, GLenum target) {
        for (int i = 0; i < count; ++i)
        {
            // The indexed targets share one shadow array in consecutive stretches, and i is also
            // the index GL knows. Transform feedback index 2, for instance, sits 64 + 2 places
            // after the first uniform buffer slot.
            if (m_BufferBindings[firstSlot + i] != buffer)
                continue;
            m_BufferBindings[firstSlot + i] = 0;
            glBindBufferBase(target, i, 0);
        }
    };
    unbindIndexed(kUniformBufferSlots, kMaxUniformBufferBindings, GL_UNIFORM_BUFFER);
    unbindIndexed(kTransformFeedbackSlots, kMaxTransformFeedbackBindings, GL_TRANSFORM_FEEDBACK_BUFFER);
    unbindIndexed(kShaderStorageSlots, kMaxShaderStorageBindings, GL_SHADER_STORAGE_BUFFER);
    unbindIndexed(kAtomicCounterSlots, kMaxAtomicCounterBindings, GL_ATOMIC_COUNTER_BUFFER);
    // GL detaches a deleted buffer from the bound vertex array's attributes
    // and hands its name out again: a shadow naming it would skip the
    // pointer set-up of a new buffer with the same name.
    for (VertexArray& attribute : m_VertexAttributes)
    {
        if (attribute.buffer != buffer)
            continue;
        attribute = VertexArray();
        // A default record could equal a real set-up with buffer 0 and a null pointer. GL accepts
        // no negative stride, so -1 makes the record differ from anything that can be asked for,
        // and the next pointer set-up is issued.
        attribute.stride = -1;
        // Tells holders of the serial that the attribute state they remember is out of date.
        ++m_VertexInputSerial;
    }
    glDeleteBuffers(1, &buffer);
    buffer = kInvalidValue;
}
