#include "Runtime/Application/PlayerStartup.h"
#include "Runtime/Misc/UTF8.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Runtime/Network/PlayerCommunicator/PlayerConnection.h"
#include "Runtime/Application/EngineInitialization.h"
#include "Runtime/Application/GameFileChecks.h"
#include "Runtime/Application/PlayerNotifications.h"
#include "PlatformDependent/OSX/Input/PlatformInput.h"
#include "Runtime/Application/PlayerPause.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/MessageData.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Graphics/QualitySettings.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Graphics/ScreenManagerBatchMode.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Misc/GlobalGameManagerLoading.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/Profiler/MemoryProfiler.h"
#include "Runtime/Serialize/PathNamePersistentManager.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shaders/ShaderImpl/GlobalShaderProperties.h"
#include "Runtime/Threads/CurrentThread.h"
#include "Runtime/Utilities/Argv.h"
#include "Runtime/Utilities/FileProblem.h"
#include "Runtime/Utilities/FileUtilities.h"
#include "Runtime/Utilities/FileVFS.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"
#include "Runtime/Utilities/Word.h"
#include "Runtime/VirtualFileSystem/VirtualFileSystem.h"
#include "Runtime/VR/VRDeviceInterface.h"
#include "PlatformDependent/OSX/PlayerPrefs.h"
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <unistd.h>
#include <vector>

const char* const kGlobalGameManagersPath = "globalgamemanagers";
const char* const kGlobalGameManagersAssetPath = "globalgamemanagers.assets";
const char* const kPlayerDataBundleFilename = "data.norvo3d";

namespace
{
    const char* const kFirstSceneFilePath = "level0";
    bool g_RuntimeInitialized = false;
    const int gPluginVersion = 0;

    // Kept on the heap for the whole run; freed by the static clean-up.
    std::string* s_DataFolder = nullptr;

    void ReleaseDataFolder(void*)
    {
        delete s_DataFolder;
        s_DataFolder = nullptr;
    }
    RegisterRuntimeInitializeAndCleanup gDataFolderCleanup(nullptr, ReleaseDataFolder, 0);

    // Read before start-up enters the application folder: a relative
    // path on the command line is meant from where the player was started.
    char s_LaunchDirectory[PATH_MAX] = {};
    const bool s_LaunchDirectoryRead = getcwd(s_LaunchDirectory, sizeof(s_LaunchDirectory)) != nullptr;

    // Where a game lies without the option, in the order tried.
    // A bundle's two folders, when the application is one; a bare
    // executable has only the folder beside it.
    std::vector<std::string> DefaultDataFolderCandidates()
    {
        const std::string application = GetApplicationPath();
        std::vector<std::string> candidates;
        if (IsDirectoryCreated(application))
            candidates = {AppendPathName(application, "Contents/Resources/Data"),
                          AppendPathName(application, "Contents/Data")};
        candidates.push_back(AppendPathName(GetApplicationFolder(), "Data"));
        return candidates;
    }

    std::string ChooseDataFolder()
    {
        // Another game found beside the player is not the one asked for.
        if (HasARGV("datafolder"))
        {
            const std::string chosen = ResolveFromLaunchDirectory(GetFirstValueForARGV("datafolder"));
            return !chosen.empty() && IsValidDataFolder(chosen) ? chosen : std::string();
        }
        for (const std::string& candidate : DefaultDataFolderCandidates())
        {
            if (IsValidDataFolder(candidate))
                return candidate;
        }
        return std::string();
    }

    // The quality level's values pushed out again with the default mode.
    void ReapplyQualityLevel()
    {
        if (QualitySettings* quality = GetQualitySettingsPtr())
            quality->AwakeFromLoad(kAwakeDefault);
    }
}

void RuntimeInitialize()
{
    if (g_RuntimeInitialized)
        return;
    CurrentThread::SetMainThread();
    g_RuntimeInitialized = true;
    MemoryManager::StaticInitialize();
    FileSystem::Start();
    RegisterRuntimeInitializeAndCleanup::ExecuteInitializations();
}

void RuntimeCleanup()
{
    if (!g_RuntimeInitialized)
        return;
    g_RuntimeInitialized = false;
    // The file system's registered clean-up runs last of them and takes it
    // down with its current directory.
    RegisterRuntimeInitializeAndCleanup::ExecuteCleanup();
    GetMemoryManager().FrameMaintenance(true);
    if (MemoryProfiler::s_MemoryProfiler != nullptr)
        MemoryProfiler::s_MemoryProfiler->ShrinkMemoryUsage();
    GetMemoryManager().FrameMaintenance(true);
    MemoryManager::StaticDestroy();
}

bool IsValidDataFolder(const std::string& folder)
{
    return IsFileCreated(AppendPathName(folder, kGlobalGameManagersPath)) ||
           IsFileCreated(AppendPathName(folder, kPlayerDataBundleFilename));
}

std::string SelectDataFolder()
{
    if (s_DataFolder == nullptr)
        s_DataFolder = new std::string(ChooseDataFolder());
    return *s_DataFolder;
}

std::string GetDataFolderOptionProblem()
{
    if (!HasARGV("datafolder"))
        return std::string();
    const std::vector<std::string> values = GetValuesForARGV("datafolder");
    if (values.empty())
        return "-datafolder needs the path of a game's data folder";
    if (values[0].empty())
        return "-datafolder was given an empty path";
    const std::string path = ResolveFromLaunchDirectory(GetFirstValueForARGV("datafolder"));
    const std::string named = "The data folder '" + ReplaceMalformedUTF8(path) + "' (-datafolder) ";
    std::error_code error;
    if (!std::filesystem::exists(path, error))
        return error ? named + "cannot be read: " + error.message() : named + "does not exist";
    if (!std::filesystem::is_directory(path, error))
        return named + "is a file, not a folder";
    const bool empty = std::filesystem::is_empty(path, error);
    if (error)
        return named + "cannot be read: " + error.message();
    if (empty)
        return named + "is empty";
    // Listed but not searched: none of its files can be opened.
    if (access(path.c_str(), X_OK) != 0)
        return named + "cannot be searched, so none of its files can be opened: " + strerror(errno);
    if (!IsValidDataFolder(path))
    {
        // A file that is there but cannot be used says more than "not a game's".
        const std::string settings = DescribeFileProblem(AppendPathName(path, kGlobalGameManagersPath));
        const std::string archive = DescribeFileProblem(AppendPathName(path, kPlayerDataBundleFilename));
        if (settings == "is missing" && archive == "is missing")
            return named + "is not a game's: it holds neither " + kGlobalGameManagersPath + " nor " +
                   kPlayerDataBundleFilename;
        const std::string settingsPart = settings == "is missing" ? std::string("it holds no ") + kGlobalGameManagersPath
                                                                  : std::string("its ") + kGlobalGameManagersPath + " " + settings;
        const std::string archivePart = archive == "is missing" ? std::string("it holds no ") + kPlayerDataBundleFilename
                                                                : std::string("its ") + kPlayerDataBundleFilename + " " + archive;
        return named + "is not a game's: " + settingsPart + ", and " + archivePart;
    }
    return std::string();
}

std::string GetDefaultDataFolderProblem()
{
    std::string tried;
    for (const std::string& candidate : DefaultDataFolderCandidates())
        tried += (tried.empty() ? "'" : ", '") + candidate + "'";
    std::string problem = "No data folder was given (-datafolder <path>), and none of " + tried + " holds " +
                          kGlobalGameManagersPath + " or " + kPlayerDataBundleFilename;
    // The option read with one dash too many.
    if (HasARGV("-datafolder"))
        problem += "; '--datafolder' is not an option: options take one dash (-datafolder <path>)";
    return problem;
}

void ResetSelectedDataFolderForTests() { ReleaseDataFolder(nullptr); }

const char* GetLaunchDirectory() { return s_LaunchDirectory; }

std::string ResolveFromLaunchDirectory(const std::string& path)
{
    if (!path.empty() && path[0] != '/' && s_LaunchDirectoryRead)
        return AppendPathName(s_LaunchDirectory, path);
    return path;
}

std::string GetApplicationNativeLibsPath()
{
    return AppendPathName(GetApplicationPath(), "Contents/Frameworks/MonoEmbedRuntime/osx");
}

void AddPathRemapsForBuiltinResources(const std::string& contentsFolder)
{
    PersistentManager* persistentManager = GetPersistentManagerPtr();
    if (persistentManager == nullptr)
        return;
    // A bare executable has no bundle contents; its built-in file then lies
    // in the data folder's "Resources" (the current directory), as the
    // extra built-ins always do.
    const std::string bundled = AppendPathName(contentsFolder, "Resources/norvo default resources");
    const char* const beside = "Resources/norvo default resources";
    const bool useDataFolder = !IsFileCreated(bundled) && IsFileCreated(beside);
    persistentManager->SetPathRemap("library/norvo default resources",
                                    useDataFolder ? PathToAbsolutePath(beside) : bundled);
    persistentManager->SetPathRemap("resources/norvo_builtin_extra", "Resources/norvo_builtin_extra");
}

void GiveDebuggerChanceToAttachIfRequired()
{
    static bool asked = false;
    if (asked || getenv("NORVO_GIVE_CHANCE_TO_ATTACH_DEBUGGER") == nullptr)
        return;
    asked = true;
    printf_console("You can attach a debugger now if you want\n");
    // Without a person at a terminal there is nobody to dismiss the wait.
    if (isatty(STDIN_FILENO))
    {
        char line[256];
        if (fgets(line, sizeof(line), stdin) == nullptr)
            return;
    }
}

namespace
{
    // The built-in resources' file, as AddPathRemapsForBuiltinResources
    // chose it: named with why it cannot be read, before the engine names
    // each resource it then lacks.
    void SayWhyBuiltinResourcesCannotBeRead(const std::string& contentsFolder)
    {
        const std::string bundled = AppendPathName(contentsFolder, "Resources/norvo default resources");
        const std::string path =
            IsFileCreated(bundled) ? bundled : PathToAbsolutePath("Resources/norvo default resources");
        const std::string problem = DescribeFileProblem(path);
        if (!problem.empty())
            ErrorString(("The built-in resources file '" + path + "' " + problem +
                         ", so the engine's built-in shaders, materials and fonts cannot be loaded")
                            .c_str());
    }
}

bool PlayerInitEngineNoGraphics(const std::string& dataFolder, const std::string& contentsFolder)
{
    GiveDebuggerChanceToAttachIfRequired();
    File::SetCurrentDirectory(dataFolder);
    InitPathNamePersistentManager();
    AddPathRemapsForBuiltinResources(contentsFolder);
    SayWhyBuiltinResourcesCannotBeRead(contentsFolder);

    if (!InitializeEngineNoGraphics())
    {
        printf_console("PlayerInitEngineNoGraphics: InitializeEngine failed\n");
        return false;
    }
    GetFileSystem().MountDataFolderFileSystem(dataFolder.c_str(), AppendPathName(dataFolder, kPlayerDataBundleFilename).c_str());

    const std::string settingsFile = "The file '" + AppendPathName(dataFolder, kGlobalGameManagersPath) + "' ";
    if (!IsFileCreated(AppendPathName(dataFolder, kGlobalGameManagersPath)))
    {
        printf_console("No GlobalGameManagers file was found, quitting player!\n");
        const std::string onDisk = DescribeGameFileOnDisk(dataFolder, kGlobalGameManagersPath);
        printf_console("%s%s, and '%s' does not hold it\n", settingsFile.c_str(),
                       onDisk.empty() ? "is missing" : onDisk.c_str(),
                       AppendPathName(dataFolder, kPlayerDataBundleFilename).c_str());
        return false;
    }
    std::string fault;
    const std::string error = PlayerLoadSettingsAndInput(kGlobalGameManagersPath, &fault);
    if (!error.empty())
    {
        printf_console("PlayerInitEngineNoGraphics settings: %s\n", error.c_str());
        // Why the manager is not there: the file itself, else what it holds.
        const std::string problem = DescribeGameFileProblem(dataFolder, kGlobalGameManagersPath);
        printf_console("%s%s\n", settingsFile.c_str(),
                       (problem.empty() ? fault : problem + ", so it " + fault).c_str());
        return false;
    }
    StartDevelopmentHostLinkForDebugBuild(dataFolder);
    GlobalCallbacks::Get().initializedEngineNoGraphics.Invoke();
    return true;
}

bool PlayerInitEngineGraphics(bool batchMode)
{
    if (!InitializeEngineGraphics(batchMode))
    {
        printf_console("PlayerInitEngineGraphics: InitializeEngineGraphics failed\n");
        return false;
    }
    const NorvoStr gpuError = GetGraphicsCaps().CheckGPUSupported();
    if (!gpuError.empty())
    {
        printf_console("PlayerInitEngineGraphics: GPU not supported; %s\n", gpuError.c_str());
        return false;
    }
    HardwareInfoReporter::ReportHardwareInfo();
    const std::string error = PlayerLoadGlobalManagers(kGlobalGameManagersPath, kGlobalGameManagersAssetPath, kAllGlobalManagerSlots);
    if (!error.empty())
    {
        printf_console("PlayerInitEngineGraphics: %s\n", error.c_str());
        const std::string dataFolder = File::GetCurrentDirectory();
        const std::string problem = DescribeGameFileProblem(dataFolder, kGlobalGameManagersAssetPath);
        printf_console("The file '%s' %s\n", AppendPathName(dataFolder, kGlobalGameManagersAssetPath).c_str(),
                       problem.empty() ? "does not hold the game managers' assets and their preload list"
                                       : problem.c_str());
        return false;
    }
    UpdateGlobalShaderProperties(-1.0f);
    return true;
}

bool SwitchToStandaloneDefaultSettings()
{
    ReapplyQualityLevel();
    PlayerSettings* settings = GetPlayerSettingsPtr();
    ScreenManager* screen = GetScreenManagerPtr();
    if (settings == nullptr || screen == nullptr)
        return false;
    int width = PlayerPrefs::GetInt("Screenmanager Resolution Width", settings->defaultScreenWidth);
    int height = PlayerPrefs::GetInt("Screenmanager Resolution Height", settings->defaultScreenHeight);
    const int fullScreen = PlayerPrefs::GetInt("Screenmanager Is Fullscreen mode", settings->defaultIsFullScreen ? 1 : 0);
    if (fullScreen != 0)
    {
        const bool storedSize = PlayerPrefs::HasKey("Screenmanager Resolution Width") &&
                                PlayerPrefs::HasKey("Screenmanager Resolution Height");
        if (!storedSize && settings->defaultIsNativeResolution)
        {
            const ScreenManager::Resolution current = screen->GetCurrentResolution();
            width = current.width;
            height = current.height;
        }
    }
    const bool switched = screen->SetResolutionImmediate(width, height, fullScreen != 0, 0);
    screen->SetShowCursor(true);
    return switched;
}

bool SwitchToBatchmode()
{
    ReapplyQualityLevel();
    ScreenManagerBatchMode* screen = dynamic_cast<ScreenManagerBatchMode*>(GetScreenManagerPtr());
    if (screen == nullptr)
        return false;
    // The size a window of the game would start at, so that cameras' aspect
    // and screen positions are a window's; 640 x 480 without settings.
    int width = 640, height = 480;
    if (const PlayerSettings* settings = GetPlayerSettingsPtr())
    {
        width = PlayerPrefs::GetInt("Screenmanager Resolution Width", settings->defaultScreenWidth);
        height = PlayerPrefs::GetInt("Screenmanager Resolution Height", settings->defaultScreenHeight);
    }
    if (width <= 0 || height <= 0)
        width = 640, height = 480;
    screen->SetResolutionImmediate(width, height, false, 0);
    if (RenderManager* renderManager = GetRenderManagerPtr())
        renderManager->OnWindowSizeHasChanged();
    return screen->SwitchToBatchmode();
}

PreloadManagerOperation* PlayerStartFirstScene(bool async)
{
    if (RuntimeSceneManager* scenes = GetSceneManager())
        scenes->ClearDontDestroyOnLoadObjects();
    if (TimeManager* time = GetTimeManagerPtr())
        time->ResetTime(true);
    BuildSettings* buildSettings = GetBuildSettingsPtr();
    // The scene's path (and so its name) is its build-settings entry's; the
    // file it is read from is "level0".
    const std::string path = buildSettings != nullptr && buildSettings->GetLevelCount() > 0
                                 ? std::string(buildSettings->scenes[0].c_str(), buildSettings->scenes[0].size())
                                 : std::string();
    RuntimeSceneManager* scenes = GetSceneManager();
    if (scenes == nullptr)
        return nullptr;
    if (async)
    {
        NorvoScene* scene = nullptr;
        return scenes->LoadSceneAsync(NorvoStr(path.c_str(), path.size()), kFirstSceneFilePath, "sharedassets0.assets",
                                      NorvoGUID(), 0, RuntimeSceneManager::kLoadSceneFirstScene, false, scene);
    }
    scenes->LoadScene(NorvoStr(path.c_str(), path.size()), kFirstSceneFilePath, "sharedassets0.assets", NorvoGUID(), 0,
                      RuntimeSceneManager::kLoadSceneFirstScene);
    return nullptr;
}

void PlayerLoadFirstScene()
{
    if (RuntimeSceneManager* scenes = GetSceneManager())
        scenes->PrepareNewBootstrapScene();
    // A VR splash loads the first scene itself, in the background.
    IVRDevice* vr = GetIVRDevice();
    if (vr != nullptr && vr->GetShowVRSplashScreen())
    {
        vr->CreateVRSplashScreen();
        return;
    }
    PlayerStartFirstScene(false);
}

std::string GetFirstSceneLoadError()
{
    PersistentManager* manager = GetPersistentManagerPtr();
    return manager != nullptr ? manager->GetLoadErrorMessageFromPath(kFirstSceneFilePath) : std::string();
}

void PlayerInitState()
{
    MessageData data;
    data.SetData(GetPlayerPause() == kPlayerPaused, kMessageParamBool);
    SendMessageToAllGameObjects(kPlayerPause, data);
    ScreenManager* screen = GetScreenManagerPtr();
    SetPlayerFocus(screen == nullptr || screen->GetIsFocused());
    if (PlayerConnection::GetRunInBackground())
        SetPlayerRunInBackground(true);
}
