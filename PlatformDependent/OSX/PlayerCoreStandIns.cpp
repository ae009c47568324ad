#include "PlatformDependent/OSX/PlayerCoreStandIns.h"
#include "PlatformDependent/OSX/PlayerMain.h"
#include "Runtime/Threads/CurrentThread.h"
#include "Runtime/Utilities/Argv.h"
#include "Runtime/Utilities/FileUtilities.h"
#include "Runtime/Utilities/FileVFS.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"
#include "Runtime/VirtualFileSystem/VirtualFileSystem.h"
#include <sys/stat.h>

namespace
{
    bool gRuntimeInitialized = false;

    bool IsFolder(const std::string& path)
    {
        struct stat info;
        return !path.empty() && stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
    }
}

namespace PlayerCoreStandIn
{
    void RuntimeInitialize()
    {
        if (gRuntimeInitialized)
            return;
        gRuntimeInitialized = true;
        CurrentThread::SetMainThread();
        RegisterRuntimeInitializeAndCleanup::ExecuteInitializations();
    }

    void RuntimeCleanup()
    {
        if (!gRuntimeInitialized)
            return;
        RegisterRuntimeInitializeAndCleanup::ExecuteCleanup();
        gRuntimeInitialized = false;
    }

    void ParseGfxDeviceArgs() {}

    std::string SelectDataFolder()
    {
        static const std::string folder = [] {
            const std::string chosen = GetFirstValueForARGV("datafolder");
            if (IsFolder(chosen))
                return chosen;
            const std::string application = GetApplicationPath();
            const std::string candidates[] = {AppendPathName(application, "Contents/Resources/Data"),
                                              AppendPathName(application, "Contents/Data"),
                                              AppendPathName(GetApplicationFolder(), "Data")};
            for (const std::string& candidate : candidates)
                if (IsFolder(candidate))
                    return candidate;
            return std::string();
        }();
        return folder;
    }

    bool InitializeMonoFromMain(const std::vector<std::string>&, const std::string&, int, const char**, bool)
    {
        return false;
    }

    bool PlayerInitEngineNoGraphics(const std::string& dataFolder, const std::string&)
    {
        // Relative paths of the engine are taken from the data folder from here on.
        GetFileSystem().SetCurrentDirectory(dataFolder.c_str());
        if (!IsFileCreated(AppendPathName(dataFolder, "globalgamemanagers")))
        {
            printf_console("No GlobalGameManagers file was found, quitting player!\n");
            return false;
        }
        printf_console("PlayerInitEngineNoGraphics settings: %s\n", "the engine cannot load the settings managers yet");
        return false;
    }

    bool DisplayScreenSelectorIfNecessary() { return true; }

    bool PlayerInitEngineGraphics(bool)
    {
        printf_console("PlayerInitEngineGraphics: InitializeEngineGraphics failed\n");
        return false;
    }

    void NorvoDisplayManager_InitScripting() {}
    bool SwitchToBatchmode() { return true; }
    bool SwitchToStandaloneDefaultSettings() { return true; }
    void SetAllowCursorLock(bool) {}
    void PlayerLoadFirstScene() {}
    void PlayerInitState() {}
    void PlayerLoop(bool, bool, void*) {}

    // Nothing can run a game yet, so the first frame ends the run.
    bool GetShouldQuit() { return true; }

    bool PlayerCleanup(bool) { return true; }
    void DestroyMainContextGL() {}
    bool IsMasterGraphicsContextValid() { return false; }
    void CleanupMasterContext() {}

    int NSApplicationMain(int argc, const char** argv)
    {
        SetupNorvoPlayer(false, argc, const_cast<char**>(argv));
        for (;;)
        {
            PlayerLoop(false, true, nullptr);
            if (GetShouldQuit() && DoQuit(true))
                return 0;
        }
    }
}
