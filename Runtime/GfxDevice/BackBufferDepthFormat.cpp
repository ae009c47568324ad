#include "Runtime/GfxDevice/BackBufferDepthFormat.h"
#include <atomic>

namespace
{
    // Written where the context is made current, read by scripts on the main thread.
    std::atomic<int> gBackBufferDepthFormat{kDepthFormat24};
}

DepthBufferFormat GetBackBufferDepthFormat()
{
    return DepthBufferFormat(gBackBufferDepthFormat.load(std::memory_order_relaxed));
}

void SetBackBufferDepthFormat(DepthBufferFormat format)
{
    gBackBufferDepthFormat.store(int(format), std::memory_order_relaxed);
}

DepthBufferFormat DepthFormatOfBits(int depthBits, int stencilBits)
{
    if (stencilBits > 0)
        return kDepthFormat24;
    return depthBits > 0 ? kDepthFormat16 : kDepthFormatNone;
}
