/*
 * Asks the driver how many depth and stencil bits the window framebuffer has and stores the
 * matching depth format. From OpenGL 3 on it queries the attachments of framebuffer 0, binding it
 * for a moment if another one is bound. Otherwise it reads the old integer state, which core
 * profiles do not have.
 */
#include "Runtime/GfxDevice/opengl/BackBufferDepthFormatGL.h"
#include "Platform/GLContext/GLContextLayer.h"
#include "Runtime/GfxDevice/BackBufferDepthFormat.h"
#include <GL/glew.h>

namespace
{
    typedef void (*WindowAttachmentQueryFunc)(GLenum target, GLenum attachment, GLenum name, GLint* value);
    typedef void (*WindowFramebufferBindFunc)(GLenum target, GLuint framebuffer);

    // Bits of one attachment of the bound window framebuffer; 0 when it has none.
    GLint WindowAttachmentBits(WindowAttachmentQueryFunc query, GLenum attachment, GLenum size)
    {
        GLint type = GL_NONE;
        query(GL_DRAW_FRAMEBUFFER, attachment, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &type);
        // An absent attachment has no size to ask for, and the second query would raise a GL
        // error.
        if (type == GL_NONE)
            return 0;
        GLint bits = 0;
        query(GL_DRAW_FRAMEBUFFER, attachment, size, &bits);
        return bits;
    }
}

void RecordBackBufferDepthFormatGL()
{
    glcontext::Context* current = glcontext::GetCurrentContext();
    // Without a current context no GL call is valid, so the recorded format stays as it was.
    if (current == nullptr)
        return;
    GLint depthBits = 0, stencilBits = 0;
    // Drivers answer stubs for entry points they lack: only OpenGL 3 and
    // later are asked through framebuffer queries.
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    // Only the first character counts: "4.6" passes, while "2.1" and an "OpenGL ES" string do not.
    const bool framebufferQueries = version != nullptr && version[0] >= '3' && version[0] <= '9';
    auto query = reinterpret_cast<WindowAttachmentQueryFunc>(
        glcontext::GetProcAddress("glGetFramebufferAttachmentParameteriv"));
    auto bind = reinterpret_cast<WindowFramebufferBindFunc>(glcontext::GetProcAddress("glBindFramebuffer"));
    if (framebufferQueries && query != nullptr && bind != nullptr)
    {
        // The window's own framebuffer is 0; the device's binding comes back.
        GLint previous = 0;
        // Only the draw binding is saved and changed; the read binding is not touched.
        glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &previous);
        if (previous != 0)
            bind(GL_DRAW_FRAMEBUFFER, 0);
        depthBits = WindowAttachmentBits(query, GL_DEPTH, GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE);
        stencilBits = WindowAttachmentBits(query, GL_STENCIL, GL_FRAMEBUFFER_ATTACHMENT_STENCIL_SIZE);
        if (previous != 0)
            bind(GL_DRAW_FRAMEBUFFER, GLuint(previous));
    }
    else if (!glcontext::GetContextPixelFormat(current).coreProfile)
    {
        glGetIntegerv(GL_DEPTH_BITS, &depthBits);
        glGetIntegerv(GL_STENCIL_BITS, &stencilBits);
    }
    else
        return;
    // Reached only when one of the two ways gave an answer; otherwise the earlier format is kept.
    SetBackBufferDepthFormat(DepthFormatOfBits(depthBits, stencilBits));
}
