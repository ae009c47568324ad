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
        return result == GLEW_OK || result == GLEW_ERROR_NO_GLX_DISPLAY;
    }
}

namespace legacyGL
{
    void Clear(unsigned mask) { glClear(mask); }
    void GetIntegerv(unsigned name, int* values) { glGetIntegerv(name, values); }
    void Flush() { glFlush(); }
    void Enable(unsigned cap) { glEnable(cap); }
    void Disable(unsigned cap) { glDisable(cap); }
    unsigned ClientWaitSync(__GLsync* sync, unsigned flags, uint64_t timeout) { return glClientWaitSync(sync, flags, timeout); }
    void DeleteSync(__GLsync* sync) { glDeleteSync(sync); }
    __GLsync* FenceSync(unsigned condition, unsigned flags) { return glFenceSync(condition, flags); }
    void GenFramebuffersEXT(int n, unsigned* names) { glGenFramebuffersEXT(n, names); }
    void BindFramebufferEXT(unsigned target, unsigned name) { glBindFramebufferEXT(target, name); }
    void BlitFramebufferEXT(int srcX0, int srcY0, int srcX1, int srcY1, int dstX0, int dstY0, int dstX1, int dstY1,
                            unsigned mask, unsigned filter)
    {
        glBlitFramebufferEXT(srcX0, srcY0, srcX1, srcY1, dstX0, dstY0, dstX1, dstY1, mask, filter);
    }
    void FramebufferTexture2DEXT(unsigned target, unsigned attachment, unsigned textarget, unsigned texture, int level)
    {
        glFramebufferTexture2DEXT(target, attachment, textarget, texture, level);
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
    void RenderbufferStorageMultisampleEXT(unsigned target, int samples, unsigned internalformat, int width, int height)
    {
        glRenderbufferStorageMultisampleEXT(target, samples, internalformat, width, height);
    }
    void DeleteRenderbuffersEXT(int n, const unsigned* names) { glDeleteRenderbuffersEXT(n, names); }
    void GenTextures(int n, unsigned* names) { glGenTextures(n, names); }
    void BindTexture(unsigned target, unsigned name) { glBindTexture(target, name); }
    void TexParameteri(unsigned target, unsigned name, int value) { glTexParameteri(target, name, value); }
    void TexImage2D(unsigned target, int level, int internalformat, int width, int height, int border, unsigned format,
                    unsigned type, const void* pixels)
    {
        glTexImage2D(target, level, internalformat, width, height, border, format, type, pixels);
    }
}
