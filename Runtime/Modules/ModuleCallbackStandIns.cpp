// Internal-call registration, initialisation and clean-up of the modules
// that have not landed: empty, so the module lists keep their shape. A
// module that lands defines its own three and takes its line out of here.
#include "Runtime/Modules/StaticModules.h"

#define NORVO_EMPTY_MODULE_CALLBACKS(Name) \
    void RegisterModuleICalls_##Name() {}  \
    void InitializeModule_##Name() {}      \
    void CleanupModule_##Name() {}

NORVO_STATIC_MODULES(NORVO_EMPTY_MODULE_CALLBACKS)

#undef NORVO_EMPTY_MODULE_CALLBACKS
