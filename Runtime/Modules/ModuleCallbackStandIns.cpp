// Internal-call registration, initialisation and clean-up of the modules
// that have not landed: empty, so the module lists keep their shape. A module
// that lands defines its own three and leaves this list. No weak symbols: in a
// build of shared libraries the loader would not prefer the module's own.
#include "Runtime/Modules/StaticModules.h"

#define NORVO_MODULES_WITHOUT_CALLBACKS(X) \
    X(UI)                                  \
    X(Lanvo)                               \
    X(NScreen)                             \
    X(NorvoWebRequest)                     \
    X(Animation)                           \
    X(ParticleSystem)                      \
    X(ParticlesLegacy)                     \
    X(Terrain)                             \
    X(AI)                                  \
    X(TerrainPhysics)                      \
    X(Physics)                             \
    X(Physics2D)                           \
    X(NorvoConnect)                        \
    X(NorvoAds)                            \
    X(CloudWebServices)                    \
    X(NorvoAnalytics)                      \
    X(Audio)                               \
    X(TextRendering)                       \
    X(VR)                                  \
    X(IMGUI)                               \
    X(JSONSerialize)

#define NORVO_EMPTY_MODULE_CALLBACKS(Name) \
    void RegisterModuleICalls_##Name() {}  \
    void InitializeModule_##Name() {}      \
    void CleanupModule_##Name() {}

NORVO_MODULES_WITHOUT_CALLBACKS(NORVO_EMPTY_MODULE_CALLBACKS)

#undef NORVO_EMPTY_MODULE_CALLBACKS
#undef NORVO_MODULES_WITHOUT_CALLBACKS
