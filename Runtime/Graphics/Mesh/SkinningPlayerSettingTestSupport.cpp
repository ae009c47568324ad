// Apart from the renderer tests for the same reason as the setting's reader.
#include "Runtime/Misc/PlayerSettings.h"

void SetGPUSkinningPlayerSettingForTests(bool on);
void SetGPUSkinningPlayerSettingForTests(bool on)
{
    if (PlayerSettings* settings = GetPlayerSettingsPtr())
        settings->gpuSkinning = on;
}
