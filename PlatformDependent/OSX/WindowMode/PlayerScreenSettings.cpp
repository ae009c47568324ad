/*
 * Gathers the player and quality settings the window mode needs into one copy, made afresh at each
 * call, and answers questions about full screen, resizing and resolutions from such a copy. A
 * settings object installed for tests replaces the gathering entirely.
 */
#include "PlatformDependent/OSX/WindowMode/PlayerScreenSettings.h"
#include "Runtime/Graphics/QualitySettings.h"
#include "Runtime/Misc/PlayerSettings.h"

namespace
{
    const PlayerScreenSettings* gTestSettings = nullptr;
}

PlayerScreenSettings GetPlayerScreenSettings()
{
    if (gTestSettings != nullptr)
        return *gTestSettings;
    PlayerScreenSettings settings;
    // Either source may be absent; its fields then keep the defaults of the struct.
    if (const PlayerSettings* player = GetPlayerSettingsPtr())
    {
        settings.playerSettings = player;
        settings.macFullscreenMode = player->macFullscreenMode;
        settings.resizableWindow = player->resizableWindow;
        settings.captureSingleScreen = player->captureSingleScreen;
        settings.allowFullscreenSwitch = player->allowFullscreenSwitch;
        settings.runInBackground = player->runInBackground;
        settings.linearColorSpace = player->GetValidatedColorSpace() == kColorSpaceLinear;
    }
    if (const QualitySettings* quality = GetQualitySettingsPtr())
    {
        settings.antiAliasing = quality->GetCurrent().antiAliasing;
        settings.vSyncCount = quality->GetCurrent().vSyncCount;
    }
    return settings;
}

// Keeps the address, not a copy, so the object must live until null is set, which brings the real
// settings back.
void SetPlayerScreenSettingsForTests(const PlayerScreenSettings* settings) { gTestSettings = settings; }

bool MustSwitchResolutionForFullscreenMode()
{
    return !SupportsLionFullscreen() || GetPlayerScreenSettings().macFullscreenMode == 0;
}

bool DoesSettingsSupportResolution(const PlayerScreenSettings& settings, int width, int height)
{
    // Without player settings every size is accepted.
    return settings.playerSettings == nullptr || settings.playerSettings->DoesSupportResolution(width, height);
}

bool AllowResizeableWindow()
{
    const PlayerScreenSettings settings = GetPlayerScreenSettings();
    // Here missing player settings mean no, even if the resizable flag is set.
    return settings.playerSettings != nullptr && settings.resizableWindow && SupportsLionFullscreen();
}
