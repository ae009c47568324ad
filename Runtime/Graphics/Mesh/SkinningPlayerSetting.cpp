// The player settings header declares its own colour-space enum, which the
// texture headers the renderer includes declare differently: read the one
// setting skinning needs in a unit of its own.
#include "Runtime/Misc/PlayerSettings.h"

bool IsGPUSkinningPlayerSettingOn();
bool IsGPUSkinningPlayerSettingOn()
{
    const PlayerSettings* settings = GetPlayerSettingsPtr();
    return settings != nullptr && settings->gpuSkinning;
}
