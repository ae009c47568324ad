/*
 * Reads the runtime rendering path from the player settings as a plain int.
 */
#include "Runtime/Camera/PlayerRenderingPath.h"
#include "Runtime/Misc/PlayerSettings.h"

int GetPlayerRenderingPath()
{
    PlayerSettings* settings = GetPlayerSettingsPtr();
    return settings != nullptr ? int(settings->GetRenderingPathRuntime()) : 1;
}
