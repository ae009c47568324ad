#pragma once
// Thin forwards to GL for code outside the legacy device (the screen
// manager, the context registry), so it need not know how the device loads
// its entry points. The extension entry points are the ones the loader fills
// when the device is created; calling them earlier is not allowed. Each
// wrapper calls exactly one GL function.
#include <cstdint>

struct __GLsync;

namespace gl
{
    // Fills the extension entry points for the current context, also on EGL
    // contexts. False when the loader fails.
    bool InitializeExtensionLoader();
}

namespace legacyGL
{
    void Clear(unsigned mask);
    void GetIntegerv(unsigned name, int* values);
    void Flush();
    void Enable(unsigned cap);
    void Disable(unsigned cap);
    unsigned ClientWaitSync(__GLsync* sync, unsigned flags, uint64_t timeout);
    void DeleteSync(__GLsync* sync);
    __GLsync* FenceSync(unsigned condition, unsigned flags);
    void GenFramebuffersEXT(int n, unsigned* names);
    void BindFramebufferEXT(unsigned target, unsigned name);
    void BlitFramebufferEXT(int srcX0, int srcY0, int srcX1, int srcY1, int dstX0, int dstY0, int dstX1, int dstY1,
                            unsigned mask, unsigned filter);
    void FramebufferTexture2DEXT(unsigned target, unsigned attachment, unsigned textarget, unsigned texture, int level);
    unsigned CheckFramebufferStatusEXT(unsigned target);
    void FramebufferRenderbufferEXT(unsigned target, unsigned attachment, unsigned renderbuffertarget, unsigned renderbuffer);
    void DeleteFramebuffersEXT(int n, const unsigned* names);
    void GenRenderbuffersEXT(int n, unsigned* names);
    void BindRenderbufferEXT(unsigned target, unsigned name);
    void RenderbufferStorageEXT(unsigned target, unsigned internalformat, int width, int height);
    void RenderbufferStorageMultisampleEXT(unsigned target, int samples, unsigned internalformat, int width, int height);
    void DeleteRenderbuffersEXT(int n, const unsigned* names);
    void GenTextures(int n, unsigned* names);
    void BindTexture(unsigned target, unsigned name);
    void TexParameteri(unsigned target, unsigned name, int value);
    void TexImage2D(unsigned target, int level, int internalformat, int width, int height, int border, unsigned format,
                    unsigned type, const void* pixels);
}
