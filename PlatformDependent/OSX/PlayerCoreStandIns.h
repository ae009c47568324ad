#pragma once
// Stand-ins for the start-up and frame services of the player core, the
// scripting runtime, the graphics devices, the window and the screen
// selector, until those land. Each keeps the real operation's name and
// signature, so the player entry reads as it will; remove a stand-in when
// its real operation is built (a clash of names in PlayerMain.cpp marks it).
#include <string>
#include <vector>

namespace PlayerCoreStandIn
{
    // Runs the ordered runtime initialisers once and records the main thread.
    void RuntimeInitialize();
    void RuntimeCleanup();

    void ParseGfxDeviceArgs();
    // The option "datafolder" when it names a folder, else the first folder
    // of <A>/Contents/Resources/Data, <A>/Contents/Data and <folder of A>/Data;
    // empty when none exists. Chosen once per run.
    std::string SelectDataFolder();
    bool InitializeMonoFromMain(const std::vector<std::string>& assemblyFolders, const std::string& configFolder,
                                int argc, const char** argv, bool flag);
    // The data folder becomes the file system's current directory;
    // "globalgamemanagers" must be there. The settings themselves cannot be
    // loaded yet.
    bool PlayerInitEngineNoGraphics(const std::string& dataFolder, const std::string& contentsPath);
    bool DisplayScreenSelectorIfNecessary();
    bool PlayerInitEngineGraphics(bool batchMode);
    void NorvoDisplayManager_InitScripting();
    bool SwitchToBatchmode();
    bool SwitchToStandaloneDefaultSettings();
    void SetAllowCursorLock(bool allow);
    void PlayerLoadFirstScene();
    void PlayerInitState();
    void PlayerLoop(bool batchMode, bool performRendering, void* hook);
    // The input manager's should-quit flag.
    bool GetShouldQuit();
    bool PlayerCleanup(bool forceQuit);
    void DestroyMainContextGL();
    bool IsMasterGraphicsContextValid();
    void CleanupMasterContext();
    // The window mode's run loop: launches the player as the application
    // delegate does and then runs its frames.
    int NSApplicationMain(int argc, const char** argv);
}
