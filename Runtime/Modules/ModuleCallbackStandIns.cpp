// Internal-call registration, initialisation and clean-up of the modules
// that have not landed: empty, so the module lists keep their shape. They are
// weak: a module that lands defines its own three and these give way.
#include "Runtime/Modules/StaticModules.h"

#define NORVO_EMPTY_MODULE_CALLBACKS(Name)                       \
    __attribute__((weak)) void RegisterModuleICalls_##Name() {}  \
    __attribute__((weak)) void InitializeModule_##Name() {}      \
    __attribute__((weak)) void CleanupModule_##Name() {}

NORVO_STATIC_MODULES(NORVO_EMPTY_MODULE_CALLBACKS)

#undef NORVO_EMPTY_MODULE_CALLBACKS
