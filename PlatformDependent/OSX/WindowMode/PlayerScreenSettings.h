#pragma once
// The player and quality settings the window mode reads, gathered in one
// record: from the settings managers when they exist, or from values a test
// installs.
class PlayerSettings;

struct PlayerScreenSettings
{
    // Null when the player settings do not exist.
    const PlayerSettings* playerSettings = nullptr;
    // 0 display capture, 1 full-screen window, 2 full-screen window with menu bar and Dock.
    int macFullscreenMode = 1;
    bool resizableWindow = false;
    bool captureSingleScreen = false;
    bool allowFullscreenSwitch = true;
    bool runInBackground = false;
    bool linearColorSpace = false;
    int antiAliasing = 0;
    int vSyncCount = 0;
};

PlayerScreenSettings GetPlayerScreenSettings();
// Null reads the managers again.
void SetPlayerScreenSettingsForTests(const PlayerScreenSettings* settings);

// The desktop's own full screen exists on every SDL video backend.
inline bool SupportsLionFullscreen() { return true; }
// Full screen switches the display mode (display capture).
bool MustSwitchResolutionForFullscreenMode();
// With player settings: a size whose aspect ratio the game supports.
bool DoesSettingsSupportResolution(const PlayerScreenSettings& settings, int width, int height);
// Resizable windows: the game allows them and full screen can be left.
bool AllowResizeableWindow();
