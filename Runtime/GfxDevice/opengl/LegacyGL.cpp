/*
 * Initialises GLEW for the current context and passes plain-typed calls on to GL. The header needs
 * no GL include this way: enums travel as unsigned and sync objects as a forward-declared pointer.
 * Nothing is cached or checked here, so a current context is the caller's duty.
 */
#include "Runtime/GfxDevice/opengl/LegacyGL.h"
#include <GL/glew.h>

namespace gl
{
    bool InitializeExtensionLoader()
    {
        // Core entry points are looked up even when the driver's extension
        // string does not name them.
        glewExperimental = GL_TRUE;
        // Debian's GLEW exports only glewInit: its context half runs first,
        // and on an EGL context its GLX half then finds no GLX display.
        const GLenum result = glewInit();
        // The missing GLX display counts as success, because the context entry points have been
        // filled by then.
        return result == GLEW_OK || result == GLEW_ERROR_NO_GLX_DISPLAY;
    }
}

namespace legacyGL
{
    void Clear(unsigned mask) { glClear(mask); }
    // The caller's array must hold as many values as the name returns; the framebuffer binding
    // read by PresentContextGL is one.
    void GetIntegerv(unsigned name, int* values) { glGetIntegerv(name, values); }
    void Flush() { glFlush(); }
    void Enable(unsigned cap) { glEnable(cap); }
    void Disable(unsigned cap) { glDisable(cap); }
    // The timeout is in nanoseconds.
    unsigned ClientWaitSync(__GLsync* sync, unsigned flags, uint64_t timeout) { return glClientWaitSync(sync, flags, timeout); }
    // GL ignores a null sync here.
    void DeleteSync(__GLsync* sync) { glDeleteSync(sync); }
    __GLsync* FenceSync(unsigned condition, unsigned flags) { return glFenceSync(condition, flags); }
    void GenFramebuffersEXT(int n, unsigned* names) { glGenFramebuffersEXT(n, names); }
    void BindFramebufferEXT(unsigned target, unsigned name)
    {
        // This goes through a GLEW pointer that is null without the extension, so PresentContextGL
        // tests it before calling.
        glBindFramebufferEXT(target, name);
    }
    unsigned CheckFramebufferStatusEXT(unsigned target) { return glCheckFramebufferStatusEXT(target); }
    void FramebufferRenderbufferEXT(unsigned target, unsigned attachment, unsigned renderbuffertarget, unsigned renderbuffer)
    {
        glFramebufferRenderbufferEXT(target, attachment, renderbuffertarget, renderbuffer);
    }
    void DeleteFramebuffersEXT(int n, const unsigned* names) { glDeleteFramebuffersEXT(n, names); }
    void GenRenderbuffersEXT(int n, unsigned* names) { glGenRenderbuffersEXT(n, names); }
    void BindRenderbufferEXT(unsigned target, unsigned name) { glBindRenderbufferEXT(target, name); }
    void RenderbufferStorageEXT(unsigned target, unsigned internalformat, int width, int height)
    {
        glRenderbufferStorageEXT(target, internalformat, width, height);
    }
    void DeleteRenderbuffersEXT(int n, const unsigned* names)
    {
        glDeleteRenderbuffersEXT(n, names);
    }
    void BindTexture(unsigned target, unsigned name)
    {
        glBindTexture(target, name);
    }
}
