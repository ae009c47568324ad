// Internal-call registration, initialisation and clean-up of the PENDING
// modules of the list: empty, so the module lists keep their shape. A LANDED
// module defines its own three. No weak
// symbols: in a build of shared libraries the loader would not prefer the
// module's own.
#include "Runtime/Modules/StaticModules.h"

#define NORVO_LANDED_MODULE(Name)
#define NORVO_EMPTY_MODULE_CALLBACKS(Name) \
    void RegisterModuleICalls_##Name() {}  \
    void InitializeModule_##Name() {}      \
    void CleanupModule_##Name() {}

NORVO_STATIC_MODULES_BY_KIND(NORVO_LANDED_MODULE, NORVO_EMPTY_MODULE_CALLBACKS)

#undef NORVO_EMPTY_MODULE_CALLBACKS
#undef NORVO_LANDED_MODULE
