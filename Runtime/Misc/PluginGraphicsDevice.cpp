#include "Runtime/Misc/PluginGraphicsDevice.h"

// Read on the render thread for markers; the slot reads atomically.
constinit HookSlot<IPluginGraphicsDevice*> gPluginGraphicsDeviceHook;
