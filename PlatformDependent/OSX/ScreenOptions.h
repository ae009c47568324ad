#pragma once
// The command line's screen options become player preferences before the
// first resolution switch reads them (window mode only):
//   -screen-fullscreen <n>  "Screenmanager Is Fullscreen mode", any value (0 too)
//   -screen-width <n>       "Screenmanager Resolution Width", 300 or more
//   -screen-height <n>      "Screenmanager Resolution Height", 200 or more
//   -screen-quality <n>     "NorvoGraphicsQuality", above 0
// An option without a value, or a number out of range, leaves the stored
// preference as it was and says so in a line; a size beyond the largest
// render target of the graphics device is out of range too. A stored size
// the device cannot give (or no window can have) is forgotten first, with
// a line, so the game's default size is taken.
void ApplyScreenOptionsToPreferences();

// A batch run opens no window and stores no screen option: each one given is
// named as ignored, once.
void NameScreenOptionsOfNoWindow();
