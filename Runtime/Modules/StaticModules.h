#pragma once
// The statically linked modules in their registration order. Each X has a
// RegisterModule_X that appends, in this order, its class registration,
// internal-call registration, initialisation and clean-up.
struct ClassRegistrationContext;

// Modules that define their own internal-call registration, initialisation
// and clean-up are LANDED; the others are PENDING and get empty stand-ins.
#define NORVO_STATIC_MODULES_BY_KIND(LANDED, PENDING) \
    LANDED(UI)                                    \
    LANDED(Lanvo)                                 \
    LANDED(NScreen)                               \
    LANDED(NorvoWebRequest)                       \
    LANDED(Animation)                             \
    LANDED(ParticleSystem)                        \
    LANDED(ParticlesLegacy)                       \
    LANDED(Terrain)                               \
    LANDED(AI)                                    \
    LANDED(TerrainPhysics)                        \
    LANDED(Physics)                               \
    LANDED(Physics2D)                             \
    LANDED(NorvoConnect)                          \
    LANDED(NorvoAds)                              \
    LANDED(CloudWebServices)                      \
    LANDED(NorvoAnalytics)                        \
    LANDED(Audio)                                 \
    LANDED(TextRendering)                         \
    LANDED(Umbra)                                 \
    LANDED(VR)                                    \
    LANDED(IMGUI)                                 \
    LANDED(JSONSerialize)

#define NORVO_STATIC_MODULES(X) NORVO_STATIC_MODULES_BY_KIND(X, X)

#define NORVO_DECLARE_STATIC_MODULE(Name)                                   \
    void RegisterModule_##Name();                                           \
    void RegisterModuleClasses_##Name(ClassRegistrationContext& context);   \
    void RegisterModuleICalls_##Name();                                     \
    void InitializeModule_##Name();                                         \
    void CleanupModule_##Name();

NORVO_STATIC_MODULES(NORVO_DECLARE_STATIC_MODULE)

#undef NORVO_DECLARE_STATIC_MODULE
