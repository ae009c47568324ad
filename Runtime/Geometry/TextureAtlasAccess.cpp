#include "Runtime/Geometry/TextureAtlasAccess.h"
#include <atomic>

namespace
{
    // Atlases are also packed on the loading thread.
    std::atomic<AtlasImageServices*> s_AtlasImageServices{nullptr};
}

AtlasImageServices* SetAtlasImageServices(AtlasImageServices* services)
{
    return s_AtlasImageServices.exchange(services);
}

AtlasImageServices* GetAtlasImageServices()
{
    return s_AtlasImageServices.load();
}
