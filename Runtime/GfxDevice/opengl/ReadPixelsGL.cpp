/*
 * Reads a rectangle of the bound framebuffer back to memory, either directly or through a
 * temporary single-sampled texture. The resolve path changes the 2D texture and framebuffer
 * bindings, so it queries both first and puts them back before it deletes its own objects.
 */
#include "Runtime/GfxDevice/opengl/ReadPixelsGL.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Utilities/LogAssert.h"
#include <GL/glew.h>

unsigned gDefaultFBOGL = 0;

namespace
{
    const int kRenderTextureFormatARGBFloat = 11;
}

bool GLReadPixelsWrapper(int x, int y, int width, int height, unsigned format, unsigned type, void* destination)
{
    GLint framebuffer = 0, samples = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING_EXT, &framebuffer);
    glGetIntegerv(GL_SAMPLES, &samples);
    const bool needsResolve = (gDefaultFBOGL != 0 && GLuint(framebuffer) == gDefaultFBOGL) || samples > 1;
    if (!needsResolve)
    {
        glReadPixels(x, y, width, height, format, type, destination);
        return true;
    }

    const GraphicsCaps& caps = GetGraphicsCaps();
    if (!caps.hasFramebufferBlit)
    {
        ErrorString("Cannot read from image without framebuffer blit extension!");
        return false;
    }
    // A float read needs a float texture between, since an 8-bit one would clamp and round the
    // values.
    if (type == GL_FLOAT && !caps.supportsRenderTextureFormat[kRenderTextureFormatARGBFloat])
    {
        ErrorString("Cannot read from image without floating texture extension!");
        return false;
    }

    GLint previousTexture = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previousTexture);
    GLuint texture = 0, resolved = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
    // Base and maximum level 0 make the texture complete with the one level it gets.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, type == GL_FLOAT ? GL_RGBA32F_ARB : GL_RGBA, width, height, 0, GL_RGBA,
                 type == GL_FLOAT ? GL_FLOAT : GL_UNSIGNED_BYTE, nullptr);
    glGenFramebuffersEXT(1, &resolved);
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, resolved);
    glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D, texture, 0);
    // Binding GL_FRAMEBUFFER_EXT sets the read and draw targets together, so the blit binds them
    // apart: source for reading, texture for drawing.
    glBindFramebufferEXT(GL_READ_FRAMEBUFFER_EXT, GLuint(framebuffer));
    glBindFramebufferEXT(GL_DRAW_FRAMEBUFFER_EXT, resolved);
    // Both rectangles have the same size, as a multisample resolve requires. With x 10 and width
    // 4, columns 10 to 14 land in 0 to 4.
    glBlitFramebufferEXT(x, y, x + width, y + height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    // glReadPixels takes its data from the read binding, which still names the source here. The
    // rectangle now starts at 0, 0.
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, resolved);
    glReadPixels(0, 0, width, height, format, type, destination);
    glBindTexture(GL_TEXTURE_2D, GLuint(previousTexture));
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, GLuint(framebuffer));
    glDeleteFramebuffersEXT(1, &resolved);
    glDeleteTextures(1, &texture);
    return true;
}

bool CaptureScreenshotGL(int x, int y, int width, int height, unsigned char* rgba)
{
    GLReadPixelsWrapper(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    return true;
}
