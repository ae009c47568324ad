/*
 * Copies or clears colour surfaces through framebuffer objects made for one call and deleted at
 * its end. A null destination stands for framebuffer 0, the window's own, while a surface whose
 * renderbuffer name is 0 makes the call return before it touches GL. Each function reads the state
 * it is about to change from the driver, does its work and puts that state back, so the caller
 * needs a current context but no special bindings.
 */
#include "Runtime/GfxDevice/opengl/WindowBlitGL.h"
#include "Runtime/GfxDevice/opengl/RenderTargetsGL.h"
#include <GL/glew.h>

void BlitColorSurfaceGL(const RenderSurfaceBase* source, const RenderSurfaceBase* destination, int sourceWidth,
                        int sourceHeight, const WindowBlitRectGL& into)
{
    const RenderSurfaceGL* from = static_cast<const RenderSurfaceGL*>(source);
    const RenderSurfaceGL* to = static_cast<const RenderSurfaceGL*>(destination);
    if (from == nullptr || from->renderbuffer == 0 || (to != nullptr && to->renderbuffer == 0))
        return;
    // Read and draw bindings are saved apart, since a caller may have two different framebuffers
    // bound.
    GLint previousRead = 0, previousDraw = 0;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING_EXT, &previousRead);
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING_EXT, &previousDraw);
    const bool scissor = glIsEnabled(GL_SCISSOR_TEST) == GL_TRUE;
    // Framebuffer objects are not shared between contexts: these live for
    // the one copy, in whichever context presents.
    GLuint framebuffers[2] = {0, 0};
    glGenFramebuffersEXT(2, framebuffers);
    glBindFramebufferEXT(GL_READ_FRAMEBUFFER_EXT, framebuffers[0]);
    glFramebufferRenderbufferEXT(GL_READ_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_RENDERBUFFER_EXT,
                                 from->renderbuffer);
    // The read buffer choice belongs to the bound framebuffer object, so it goes away with the
    // temporary one and needs no restoring.
    glReadBuffer(GL_COLOR_ATTACHMENT0_EXT);
    if (to != nullptr)
    {
        glBindFramebufferEXT(GL_DRAW_FRAMEBUFFER_EXT, framebuffers[1]);
        glFramebufferRenderbufferEXT(GL_DRAW_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_RENDERBUFFER_EXT,
                                     to->renderbuffer);
        glDrawBuffer(GL_COLOR_ATTACHMENT0_EXT);
    }
    else
        glBindFramebufferEXT(GL_DRAW_FRAMEBUFFER_EXT, 0);
    // The scissor test clips a blit's writes, so a leftover scissor rectangle would cut the copied
    // picture.
    glDisable(GL_SCISSOR_TEST);
    // 1280x720 into 1920x1080 is filtered with GL_LINEAR; 1280x720 into 1280x720 takes GL_NEAREST
    // and copies pixel for pixel, wherever the rectangle lies.
    const bool scaled = sourceWidth != into.width || sourceHeight != into.height;
    glBlitFramebufferEXT(0, 0, sourceWidth, sourceHeight, into.x, into.y, into.x + into.width, into.y + into.height,
                         GL_COLOR_BUFFER_BIT, scaled ? GL_LINEAR : GL_NEAREST);
    if (scissor)
        glEnable(GL_SCISSOR_TEST);
    // Rebinding comes before the delete, because deleting a bound framebuffer makes GL fall back
    // to framebuffer 0.
    glBindFramebufferEXT(GL_READ_FRAMEBUFFER_EXT, GLuint(previousRead));
    glBindFramebufferEXT(GL_DRAW_FRAMEBUFFER_EXT, GLuint(previousDraw));
    glDeleteFramebuffersEXT(2, framebuffers);
}

void ClearColorSurfaceBlackGL(const RenderSurfaceBase* destination)
{
    const RenderSurfaceGL* to = static_cast<const RenderSurfaceGL*>(destination);
    if (to != nullptr && to->renderbuffer == 0)
        return;
    GLint previousDraw = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING_EXT, &previousDraw);
    const bool scissor = glIsEnabled(GL_SCISSOR_TEST) == GL_TRUE;
    // glClear obeys both the colour mask and the scissor test, so both are saved and opened up to
    // reach every pixel and channel.
    GLboolean mask[4] = {GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE};
    glGetBooleanv(GL_COLOR_WRITEMASK, mask);
    GLfloat clearColor[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clearColor);
    GLuint framebuffer = 0;
    if (to != nullptr)
    {
        glGenFramebuffersEXT(1, &framebuffer);
        glBindFramebufferEXT(GL_DRAW_FRAMEBUFFER_EXT, framebuffer);
        glFramebufferRenderbufferEXT(GL_DRAW_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_RENDERBUFFER_EXT,
                                     to->renderbuffer);
    }
    else
        glBindFramebufferEXT(GL_DRAW_FRAMEBUFFER_EXT, 0);
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    // Alpha is cleared to 1, which gives opaque black.
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glClearColor(clearColor[0], clearColor[1], clearColor[2], clearColor[3]);
    glColorMask(mask[0], mask[1], mask[2], mask[3]);
    if (scissor)
        glEnable(GL_SCISSOR_TEST);
    glBindFramebufferEXT(GL_DRAW_FRAMEBUFFER_EXT, GLuint(previousDraw));
    if (framebuffer != 0)
        glDeleteFramebuffersEXT(1, &framebuffer);
}

int WindowFramebufferSamplesGL()
{
    GLint previous = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING_EXT, &previous);
    // GL_SAMPLES describes the bound draw framebuffer, so framebuffer 0 has to be bound for the
    // query.
    glBindFramebufferEXT(GL_DRAW_FRAMEBUFFER_EXT, 0);
    GLint samples = 0;
    glGetIntegerv(GL_SAMPLES, &samples);
    glBindFramebufferEXT(GL_DRAW_FRAMEBUFFER_EXT, GLuint(previous));
    return samples;
}
