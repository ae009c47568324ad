#include "Runtime/Geometry/TextureAtlasAccess.h"

// Atlases are also packed on the loading thread; the slot reads atomically.
constinit HookSlot<AtlasImageServices*> gAtlasImageServicesHook;
