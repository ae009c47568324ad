#pragma once
// What a command-line test run needs of the engine's start-up and shutdown.
// These call whatever of the engine exists; the subsystems that build the real
// start-up replace the bodies, leaving the runner unchanged.
#include <string>

namespace NativeTestEngine
{
    // The player's data folder, or empty when there is none.
    std::string SelectDataFolder();
    // The folder of the running executable.
    std::string GetApplicationContentsPath();
    bool SetCurrentDirectory(const std::string& path);
    std::string GetCurrentDirectory();

    void CreatePersistentManager();
    void AddPathRemapsForBuiltinResources(const std::string& folder);
    bool InitializeEngineNoGraphics();
    void CreateTagManager();
    bool InitializeEngineGraphics(bool batchmode);
    void CreateGlobalManagers();
    void CleanupEngine();
    void InputShutdown();

    // Lets a test host drive the failure paths of start-up.
    enum StartupFailure { kNoStartupFailure, kFailNoGraphicsStartup, kFailGraphicsStartup };
    void SetStartupFailureForTesting(StartupFailure failure);
}
