#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include <cstddef>

namespace
{
    typedef CallbackArray<GlobalCallbacks::PlainCallback> AnyArray;
    // Every array has the same size whatever its signature, so positions are fixed.
    static_assert(sizeof(GlobalCallbacks) == 42 * sizeof(AnyArray), "42 callback arrays");
    static_assert(offsetof(GlobalCallbacks, playerPauseChanged) == 18 * sizeof(AnyArray), "array 18");
    static_assert(offsetof(GlobalCallbacks, rendererCullingOutputReady) == 26 * sizeof(AnyArray), "arrays 26 to 36");
    static_assert(offsetof(GlobalCallbacks, logMessage) == 37 * sizeof(AnyArray), "array 37");
    static_assert(offsetof(GlobalCallbacks, graphicsDeviceEvent) == 39 * sizeof(AnyArray), "array 39");
    static_assert(offsetof(GlobalCallbacks, standaloneCameraRender) == 40 * sizeof(AnyArray), "array 40");
    static_assert(offsetof(GlobalCallbacks, didLoadScene) == 41 * sizeof(AnyArray), "array 41");

    // Constant-initialised: static initialisers of any unit may register.
    constinit GlobalCallbacks gGlobalCallbacks{};
}

GlobalCallbacks& GlobalCallbacks::Get()
{
    return gGlobalCallbacks;
}
