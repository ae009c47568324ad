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
    unsigned CheckFramebufferStatusEXT(unsigned target);
    void FramebufferRenderbufferEXT(unsigned target, unsigned attachment, unsigned renderbuffertarget, unsigned renderbuffer);
    void DeleteFramebuffersEXT(int n, const unsigned* names);
    void GenRenderbuffersEXT(int n, unsigned* names);
    void BindRenderbufferEXT(unsigned target, unsigned name);
    void RenderbufferStorageEXT(unsigned target, unsigned internalformat, int width, int height);
    void DeleteRenderbuffersEXT(int n, const unsigned* names);
    void BindTexture(unsigned target, unsigned name);
}
