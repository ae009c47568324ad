// Internal-call registration, initialisation and clean-up of the modules
// that have not landed: empty, so the module lists keep their shape. A
// module that lands defines its own three and takes its line out of here.
#include "Runtime/Modules/StaticModules.h"

#define NORVO_EMPTY_MODULE_CALLBACKS(Name) \
    void RegisterModuleICalls_##Name() {}  \
    void InitializeModule_##Name() {}      \
    void CleanupModule_##Name() {}

// Modules that define their own callbacks leave the list here.
#define NORVO_MODULES_WITHOUT_CALLBACKS(X) \
    X(UI)                                 \
    X(Lanvo)                              \
    X(NScreen)                            \
    X(NorvoWebRequest)                    \
    X(Animation)                          \
    X(ParticleSystem)                     \
    X(ParticlesLegacy)                    \
    X(Terrain)                            \
    X(AI)                                 \
    X(TerrainPhysics)                     \
    X(Physics)                            \
    X(Physics2D)                          \
    X(NorvoConnect)                       \
    X(NorvoAds)                           \
    X(CloudWebServices)                   \
    X(NorvoAnalytics)                     \
    X(Audio)                              \
    X(TextRendering)                      \
    X(VR)                                 \
    X(IMGUI)                              \
    X(JSONSerialize)

NORVO_MODULES_WITHOUT_CALLBACKS(NORVO_EMPTY_MODULE_CALLBACKS)

#undef NORVO_MODULES_WITHOUT_CALLBACKS

#undef NORVO_EMPTY_MODULE_CALLBACKS
