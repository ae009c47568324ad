#include "Runtime/Misc/PluginGraphicsDevice.h"
#include <atomic>

namespace
{
    // Read on the render thread for markers.
    std::atomic<IPluginGraphicsDevice*> s_PluginGraphicsDevice{nullptr};
}

IPluginGraphicsDevice* GetPluginGraphicsDevice()
{
    return s_PluginGraphicsDevice.load(std::memory_order_acquire);
}

void SetPluginGraphicsDevice(IPluginGraphicsDevice* device)
{
    s_PluginGraphicsDevice.store(device, std::memory_order_release);
}
