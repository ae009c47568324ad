#pragma once
// The statically linked modules in their registration order. Each X has a
// RegisterModule_X that appends, in this order, its class registration,
// internal-call registration, initialisation and clean-up.
struct ClassRegistrationContext;

#define NORVO_STATIC_MODULES(X) \
    X(UI)                   \
    X(Lanvo)                \
    X(NScreen)              \
    X(NorvoWebRequest)      \
    X(Animation)            \
    X(ParticleSystem)       \
    X(ParticlesLegacy)      \
    X(Terrain)              \
    X(AI)                   \
    X(TerrainPhysics)       \
    X(Physics)              \
    X(Physics2D)            \
    X(NorvoConnect)         \
    X(NorvoAds)             \
    X(CloudWebServices)     \
    X(NorvoAnalytics)       \
    X(Audio)                \
    X(TextRendering)        \
    X(Umbra)                \
    X(VR)                   \
    X(IMGUI)                \
    X(JSONSerialize)

#define NORVO_DECLARE_STATIC_MODULE(Name)                                   \
    void RegisterModule_##Name();                                           \
    void RegisterModuleClasses_##Name(ClassRegistrationContext& context);   \
    void RegisterModuleICalls_##Name();                                     \
    void InitializeModule_##Name();                                         \
    void CleanupModule_##Name();

NORVO_STATIC_MODULES(NORVO_DECLARE_STATIC_MODULE)

#undef NORVO_DECLARE_STATIC_MODULE
