#include "Runtime/Testing/NativeTestEngine.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/Misc/BatchDeleteObjects.h"
#include "Runtime/PreloadManager/PreloadManager.h"
#include "Runtime/Utilities/Argv.h"
#include <climits>
#include <sys/stat.h>
#include <unistd.h>

namespace NativeTestEngine
{
    namespace
    {
        StartupFailure gStartupFailure = kNoStartupFailure;

        bool IsDirectory(const std::string& path)
        {
            struct stat st;
            return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
        }
    }

    std::string SelectDataFolder()
    {
        std::string folder = GetFirstValueForARGV("datafolder");
        return IsDirectory(folder) ? folder : std::string();
    }

    std::string GetApplicationContentsPath()
    {
        char path[PATH_MAX];
        ssize_t n = readlink("/proc/self/exe", path, sizeof(path) - 1);
        if (n <= 0)
            return std::string();
        std::string exe(path, (size_t)n);
        size_t slash = exe.rfind('/');
        return slash == std::string::npos ? std::string() : exe.substr(0, slash);
    }

    bool SetCurrentDirectory(const std::string& path)
    {
        return !path.empty() && chdir(path.c_str()) == 0;
    }

    std::string GetCurrentDirectory()
    {
        char path[PATH_MAX];
        return getcwd(path, sizeof(path)) ? std::string(path) : std::string();
    }

    void CreatePersistentManager() {}
    void AddPathRemapsForBuiltinResources(const std::string&) {}
    bool InitializeEngineNoGraphics() { return gStartupFailure != kFailNoGraphicsStartup; }
    void CreateTagManager()
    {
        if (CreateGameManagerInContext(ManagerContext::kTagManager) != nullptr)
            GetTagManager().RegisterDefaultTagsAndLayerMasks();
    }
    bool InitializeEngineGraphics(bool) { return gStartupFailure != kFailGraphicsStartup; }
    // The managers tests expect, in the engine's order; those whose class is
    // not registered are left out. The graphics settings' default shader
    // references come with the shader system.
    void CreateGlobalManagers()
    {
        const ManagerContext::Slot kSlots[] = {
            ManagerContext::kScriptMapper,   ManagerContext::kGraphicsSettings, ManagerContext::kPhysicsManager,
            ManagerContext::kBuildSettings,  ManagerContext::kPlayerSettings,   ManagerContext::kLightmapSettings,
            ManagerContext::kQualitySettings, ManagerContext::kTimeManager,     ManagerContext::kRenderSettings,
        };
        for (ManagerContext::Slot slot : kSlots)
            CreateGameManagerInContext(slot);
    }
    // The run exits without the engine's clean-up: only the threads the
    // suites started are ended, so none is still running when the process
    // checks for leaks at exit.
    void CleanupEngine()
    {
        StopPreloadManager();
        StopBatchDeleteThread();
    }
    void InputShutdown() {}

    void SetStartupFailureForTesting(StartupFailure failure) { gStartupFailure = failure; }
}
