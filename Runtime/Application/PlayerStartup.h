#pragma once
// The player from process start to its first scene and back down: the
// process-wide runtime start and end, the data folder, the engine start
// without and with graphics, the start screen settings, the first scene and
// the initial pause and focus messages. Main thread only.
#include <string>

void RuntimeInitialize();
void RuntimeCleanup();

// The folder of the option "datafolder" when it is given (only that one),
// else the first valid of the bundle's data folders; decided on the first
// call and kept. Empty when none is valid.
std::string SelectDataFolder();
// Why the folder of the option "datafolder" cannot be used, naming it (no
// value, empty, missing, not a folder, empty folder, not a game's); empty
// when it can, or when the option is not given.
std::string GetDataFolderOptionProblem();
// Without the option: the folders tried, none of which holds a game.
std::string GetDefaultDataFolderProblem();
// A folder holding "globalgamemanagers" or "data.norvo3d".
bool IsValidDataFolder(const std::string& folder);
// Forgets the kept choice (tests).
void ResetSelectedDataFolderForTests();
// The working directory the process started in (empty if unreadable).
const char* GetLaunchDirectory();
// A path the command line gives, a relative one taken from the launch
// directory (start-up enters the application folder later); empty stays
// empty.
std::string ResolveFromLaunchDirectory(const std::string& path);

std::string GetApplicationNativeLibsPath();
void AddPathRemapsForBuiltinResources(const std::string& contentsFolder);
// Only when NORVO_GIVE_CHANCE_TO_ATTACH_DEBUGGER is set, once per process.
void GiveDebuggerChanceToAttachIfRequired();

bool PlayerInitEngineNoGraphics(const std::string& dataFolder, const std::string& contentsFolder);
bool PlayerInitEngineGraphics(bool batchMode);
bool SwitchToStandaloneDefaultSettings();
bool SwitchToBatchmode();
// Asynchronously it returns the load, of which the caller owns one reference
// (null when none could be made); synchronously it returns null.
class PreloadManagerOperation;
PreloadManagerOperation* PlayerStartFirstScene(bool async);
// Prepares the start-up scene, then either hands the first scene's loading to
// the VR device's loading splash or loads it at once.
void PlayerLoadFirstScene();
// The persistent manager's message when the first scene's file exists but
// cannot be read (damaged or too new), else empty.
std::string GetFirstSceneLoadError();
void PlayerInitState();

extern const char* const kGlobalGameManagersPath;
extern const char* const kGlobalGameManagersAssetPath;
extern const char* const kPlayerDataBundleFilename;
