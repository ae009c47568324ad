#include "PlatformDependent/OSX/PlayerMain.h"
#include "Runtime/Misc/UTF8.h"
#include "PlatformDependent/OSX/FrameRateReport.h"
#include "PlatformDependent/OSX/LaunchedPlayer.h"
#include "PlatformDependent/OSX/MallocArenas.h"
#include "Runtime/Application/GameFileChecks.h"
#include "Runtime/Application/PlayerInput.h"
#include "Platform/Foundation/MainBundle.h"
#include "PlatformDependent/OSX/LocalFileSystemOSX.h"
#include "PlatformDependent/OSX/ScreenSelector/ScreenSelector.h"
#include "PlatformDependent/OSX/WindowMode/DisplayManager.h"
#include "PlatformDependent/OSX/WindowMode/FrameTimerRate.h"
#include "Platform/AppKit/PlatformWindow.h"
#include "Platform/POSIX/ProcessExitHandlers.h"
#include "Platform/POSIX/ThreadStartFailures.h"
#include "PlatformDependent/OSX/PlayerOptionRules.h"
#include "PlatformDependent/OSX/PlayerWindowMode.h"
#include "PlatformDependent/OSX/ScreenOptions.h"
#include "PlatformDependent/OSX/TimeSinceStartup.h"
#include "PlatformDependent/OSX/Input/PlatformInput.h"
#include "Runtime/Application/PlayerLoop.h"
#include "Runtime/Application/PlayerShutdown.h"
#include "Runtime/Application/PlayerStartup.h"
#include "Runtime/Application/ScriptOutOfMemory.h"
#include "Runtime/Allocator/OutOfMemoryReport.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"
#include "Runtime/GfxDevice/opengl/GraphicsContextGL.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Mono/MonoRuntimeStartup.h"
#include "Runtime/Testing/NativeTestRunner.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/Argv.h"
#include "Runtime/Utilities/FileUtilities.h"
#include "Runtime/Utilities/FileVFS.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/LogFileOptions.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/VirtualFileSystem/VirtualFileSystem.h"
#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <unistd.h>

int s_ArgC = 0;
const char** s_ArgV = nullptr;
bool g_PopUpWindow = false;
bool gIsConfiguring = false;

namespace
{
    FrameRateReport s_FrameRate;
    // The render thread's waits over the frames after the first, taken
    // before the shutdown ends the device.
    std::string s_RenderThreadWaits;

    GfxDeviceClient* RenderThreadClient()
    {
        if (GetGfxThreadingMode() != kGfxThreadingModeThreaded)
            return nullptr;
        return static_cast<GfxDeviceClient*>(GetGfxDevicePtr());
    }

    // Read before the device goes, for the frame-rate lines only.
    void TakeRenderThreadWaits()
    {
        if (!HasARGV("log-frame-rate"))
            return;
        const GfxDeviceClient* client = RenderThreadClient();
        const int frames = s_FrameRate.GetFrames();
        if (client == nullptr || frames == 0)
            return;
        const RenderThreadWaits& waits = client->GetRenderThreadWaits();
        char perFrame[64];
        std::snprintf(perFrame, sizeof(perFrame), "%.2f per frame", double(waits.GetTotal()) / double(frames));
        s_RenderThreadWaits = std::string("Render-thread waits: ") + perFrame + " over " + std::to_string(frames) +
                              " frames, " + waits.Describe();
    }

    // Benchmarks read the run's frame rate from these lines.
    void LogFrameRateIfAsked()
    {
        if (!HasARGV("log-frame-rate"))
            return;
        printf_console("%s\n", s_FrameRate.Line().c_str());
        printf_console("%s\n", s_FrameRate.MainThreadLine().c_str());
        if (!s_RenderThreadWaits.empty())
            printf_console("%s\n", s_RenderThreadWaits.c_str());
    }

    // Set once the start-up goes past the data folder and starts the
    // script runtime and the engine, with their threads.
    bool s_EngineStartBegun = false;

    void DestroyRemainingContextsGL();

    // Set where the player ends the process itself; read by an exit on any
    // thread.
    std::atomic<bool> s_PlayerEndsProcess{false};

    // A library the player calls may end the process itself: the script
    // runtime's collector does when a mapping of its own is refused
    // ("Garbage collector could not allocate ..."), every other thread
    // stopped where it stood. The statics the engine's threads use must not
    // be destroyed under them, and no exit handler may wait on a lock a
    // stopped thread holds (the preferences', the heap's): this runs before
    // each handler of the engine's and ends the process without a lock or
    // an allocation. A thread refused before is what left no room.
    void EndWithoutThePlayer(int status)
    {
        if (s_PlayerEndsProcess.load() || Thread::GetLiveCount() <= 0)
            return;
        char lines[512];
        const char* refused = ThreadStartFailures::FirstOrEmpty();
        const int length = snprintf(lines, sizeof(lines),
                                    "%s%sThe process ends with exit code %d from a library the player calls, not by "
                                    "the player (the lines above say why); its threads are left to the system\n",
                                    refused, refused[0] != '\0' ? "\n" : "", status);
        if (length > 0)
        {
            const ssize_t written = write(STDERR_FILENO, lines, std::min(size_t(length), sizeof(lines) - 1));
            (void)written;
        }
        _exit(status);
    }

    void EndWithoutThePlayerAtExit(int status, void*)
    {
        EndWithoutThePlayer(status);
    }

    // A request the engine cannot go without was refused (the report above
    // names it): the process ends with the code of a script's lack of memory
    // instead of handing the caller a null it would crash on. Nothing is
    // cleaned up, as that would ask the same heap again.
    void EndOnEngineOutOfMemory(size_t size)
    {
        s_PlayerEndsProcess = true;
        printf_console("The player ran out of memory (a request of %zu bytes was refused): it ends with exit code %d\n",
                       size, kScriptOutOfMemoryExitCode);
        _exit(kScriptOutOfMemoryExitCode);
    }

    // A start that failed for want of memory can leave a thread of the
    // script runtime stuck where it stopped (its error's own line needed
    // memory too, and it waits for ever instead), which the clean-up waits
    // for: past this bound the process ends as the start failed, without it.
    const unsigned kFailedStartCleanupSeconds = 10;

    void FailedStartCleanupBoundOver(int)
    {
        static const char kLine[] =
            "The clean-up after the failed start did not end within 10 s; the player ends with exit code 1\n";
        static_assert(kFailedStartCleanupSeconds == 10, "the line names the bound");
        const ssize_t written = write(STDERR_FILENO, kLine, sizeof(kLine) - 1);
        (void)written;
        _exit(1);
    }

    // The threads the start has started (jobs, reads, audio, the script
    // runtime's) are stopped first: exit() destroys the statics they use.
    [[noreturn]] void FailStartup(const char* line)
    {
        s_PlayerEndsProcess = true;
        printf_console("%s", line);
        if (s_EngineStartBegun)
        {
            struct sigaction bound = {};
            bound.sa_handler = FailedStartCleanupBoundOver;
            sigemptyset(&bound.sa_mask);
            sigaction(SIGALRM, &bound, nullptr);
            alarm(kFailedStartCleanupSeconds);
            PlayerCleanupAfterFailedStart();
            DestroyRemainingContextsGL();
        }
        RuntimeCleanup();
        exit(1);
    }

    // The engine goes on without a thread the system refused (no address
    // space left for its stack), or waits for it: the start ends instead,
    // naming the first, then the step that could not go on.
    void FailStartupIfAThreadWasRefused(const char* stepLine)
    {
        const std::string refused = ThreadStartFailures::DescribeFirst();
        if (!refused.empty())
            FailStartup((refused + "\n" + stepLine).c_str());
    }

    void FailStartupOnGameFileFault(const std::string& fault)
    {
        if (fault.empty())
            return;
        printf_console("%s\n", fault.c_str());
        FailStartup("Failed to load the first scene\n");
    }

    // How long the frames get to end after an interrupt or termination.
    const unsigned kQuitGraceSeconds = 10;
    volatile sig_atomic_t gQuitSignal = 0;

    // The signal's own default action: the process ends as killed by it.
    void EndBySignal(int signal)
    {
        struct sigaction action = {};
        action.sa_handler = SIG_DFL;
        sigemptyset(&action.sa_mask);
        sigaction(signal, &action, nullptr);
        raise(signal);
    }

    // A script stuck in a loop never lets the frames end: past the grace
    // time the request is carried out without them.
    // Under a limit of the address space the script runtime can stop for
    // want of memory where its error's own line needed memory too, and wait
    // for ever instead, as in the failed start's clean-up: there the start is
    // bounded, far past its length, and ends as a failed start. The quit's
    // grace takes the same alarm over once a quit is asked for.
    const unsigned kStartUnderAddressLimitSeconds = 30;
    volatile sig_atomic_t gStartBounded = 0;

    void QuitGraceOver(int)
    {
        if (gStartBounded != 0 && gQuitSignal == 0)
        {
            static const char kStartLine[] = "The start under the address space limit did not end within 30 s; the "
                                             "player ends with exit code 1\n";
            static_assert(kStartUnderAddressLimitSeconds == 30, "the line names the bound");
            const ssize_t written = write(STDERR_FILENO, kStartLine, sizeof(kStartLine) - 1);
            (void)written;
            _exit(1);
        }
        static const char kLine[] = "The player did not quit within 10 s of the termination request; it ends now\n";
        static_assert(kQuitGraceSeconds == 10, "the line names the grace time");
        const ssize_t written = write(STDERR_FILENO, kLine, sizeof(kLine) - 1);
        (void)written;
        EndBySignal(gQuitSignal);
    }

    // Signals within this time of the first are the same request: `timeout`
    // sends its signal to the player and then to its process group, and a
    // terminal's Ctrl-C reaches the whole group too.
    const int64_t kSameRequestNanoseconds = 100 * 1000 * 1000;
    // When the first request came; a running system's monotonic clock is
    // never 0.
    std::atomic<int64_t> gQuitRequestedAt{0};
    static_assert(std::atomic<int64_t>::is_always_lock_free, "read and written in a signal handler");

    int64_t MonotonicNanoseconds()
    {
        timespec now = {};
        clock_gettime(CLOCK_MONOTONIC, &now);
        return int64_t(now.tv_sec) * 1000 * 1000 * 1000 + now.tv_nsec;
    }

    // An interrupt or termination asks the game to quit: the frames end
    // through the quit agreement and the ordered shutdown. A second one
    // (not one that came with the first), or the grace time running out,
    // ends the process at once. An open quit
    // question is closed, so the frames get to see the request.
    void RequestQuit(int signal)
    {
        if (IsCrashReportRunning())
            EndBySignal(signal);
        const int64_t now = MonotonicNanoseconds();
        const int64_t first = gQuitRequestedAt.load();
        if (first != 0)
        {
            if (now - first < kSameRequestNanoseconds)
                return;
            static const char kLine[] = "A second termination request came while the player was quitting; it ends now\n";
            const ssize_t written = write(STDERR_FILENO, kLine, sizeof(kLine) - 1);
            (void)written;
            EndBySignal(signal);
        }
        gQuitRequestedAt.store(now);
        gQuitSignal = signal;
        PlayerInput::SetShouldQuit(true);
        CloseOpenAlertFromSignal();
        alarm(kQuitGraceSeconds);
    }

    // SIGQUIT from outside is a quit request. One the process raised on
    // itself is a library's end: PulseAudio, refused memory, says "Not
    // enough memory", raises SIGQUIT and calls _exit(1), which runs no exit
    // handler, so the player says the end here and ends with that code.
    void RequestQuitUnlessRaisedWithin(int signal, siginfo_t* info, void*)
    {
        const bool raisedWithin = info != nullptr && info->si_pid == getpid() &&
                                  (info->si_code == SI_TKILL || info->si_code == SI_USER);
        if (!raisedWithin)
        {
            RequestQuit(signal);
            return;
        }
        if (IsCrashReportRunning())
            EndBySignal(signal);
        EndWithoutThePlayer(1);
    }

    // How long the frames, or a paused game's poll, took to act on a
    // termination request, on the player's own clock, and how often a paused
    // game polls: the quit checks read both, so neither their own pace nor
    // the game's clean-up after the quit is counted.
    void LogTerminationRequestTakenIfAsked()
    {
        static bool logged = false;
        const int64_t requested = gQuitRequestedAt.load();
        if (logged || requested == 0 || !HasARGV("log-frame-rate"))
            return;
        logged = true;
        printf_console("Termination request taken after %lld ms; a paused game polls every %d ms\n",
                       static_cast<long long>((MonotonicNanoseconds() - requested) / (1000 * 1000)),
                       int(PollTimerInterval() * 1000.0 + 0.5));
    }

    // A closed terminal (SIGHUP) and Ctrl-\ (SIGQUIT) quit as an interrupt
    // does, unless the player was started with them ignored (nohup, a
    // script's background job): those stay ignored, as does SIGUSR1.
    const int kSignalsKeptIgnored[] = {SIGHUP, SIGQUIT, SIGUSR1};
    const int kQuitUnlessIgnored[] = {SIGHUP};
    sigset_t gIgnoredAtStart;

    void ReadInheritedDispositions()
    {
        static bool read = false;
        if (read)
            return;
        read = true;
        sigemptyset(&gIgnoredAtStart);
        for (int signal : kSignalsKeptIgnored)
        {
            struct sigaction inherited = {};
            if (sigaction(signal, nullptr, &inherited) == 0 && inherited.sa_handler == SIG_IGN)
                sigaddset(&gIgnoredAtStart, signal);
        }
    }

    // Again once the script runtime has started: it puts its own handler on
    // SIGQUIT, which calls an ignored disposition as a function.
    void InstallQuitSignals()
    {
        ReadInheritedDispositions();
        struct sigaction action = {};
        action.sa_handler = RequestQuit;
        sigemptyset(&action.sa_mask);
        sigaction(SIGINT, &action, nullptr);
        sigaction(SIGTERM, &action, nullptr);
        for (int signal : kQuitUnlessIgnored)
            if (sigismember(&gIgnoredAtStart, signal) == 0)
                sigaction(signal, &action, nullptr);
        if (sigismember(&gIgnoredAtStart, SIGQUIT) == 0)
        {
            struct sigaction quit = {};
            quit.sa_sigaction = RequestQuitUnlessRaisedWithin;
            quit.sa_flags = SA_SIGINFO;
            sigemptyset(&quit.sa_mask);
            sigaction(SIGQUIT, &quit, nullptr);
        }
        action.sa_handler = SIG_IGN;
        for (int signal : kSignalsKeptIgnored)
            if (sigismember(&gIgnoredAtStart, signal) == 1)
                sigaction(signal, &action, nullptr);
        action.sa_handler = QuitGraceOver;
        sigaction(SIGALRM, &action, nullptr);
    }

    // The start-up enters the executable's folder; a relative configuration
    // folder is meant from where the player was started.
    void MakeConfigurationFolderAbsolute()
    {
        const char* folder = getenv("XDG_CONFIG_HOME");
        if (folder == nullptr || folder[0] == '\0' || folder[0] == '/')
            return;
        char* current = getcwd(nullptr, 0);
        if (current == nullptr)
            return;
        const std::string absolute = AppendPathName(current, folder);
        free(current);
        setenv("XDG_CONFIG_HOME", absolute.c_str(), 1);
    }

    // The engine's start clears the quit request; one that came during the
    // start-up ends it at the next step instead of after the first scene.
    void QuitIfSignalledDuringStartup()
    {
        if (gQuitSignal != 0)
            DoQuit(true);
    }

    // The OpenGL contexts that outlived the device's clean-up: the main
    // context, then the master. The device's clean-up normally takes both
    // down; without a master there is nothing to do, and asking for the main
    // context's teardown then would first make a new master.
    void DestroyRemainingContextsGL()
    {
        if (!IsMasterGraphicsContextValid())
            return;
        DestroyMainContextGL();
        CleanupMasterContext();
    }
}

void ExitToShell()
{
    s_PlayerEndsProcess = true;
    exit(PlayerInput::GetExitCode());
}

void SetupNorvoPlayer(bool batchMode, int argc, char** argv)
{
    const std::string applicationFolder = GetApplicationFolder();
    // A folder that cannot be entered leaves the data folder to decide.
    if (!applicationFolder.empty() && chdir(applicationFolder.c_str()) != 0)
    {
    }

    const std::string dataFolder = SelectDataFolder();
    if (dataFolder.empty())
    {
        printf_console("Failed to locate data folder\n");
        const std::string problem = HasARGV("datafolder") ? GetDataFolderOptionProblem()
                                                          : GetDefaultDataFolderProblem();
        FailStartup((problem + "\n").c_str());
    }

    s_EngineStartBegun = true;
    if (AddressSpaceIsLimited())
    {
        gStartBounded = 1;
        alarm(kStartUnderAddressLimitSeconds);
    }
    Thread::WatchLiveThreadsAtExit();
    on_exit(EndWithoutThePlayerAtExit, nullptr);
    ProcessExitHandlers::SetEndCheck(EndWithoutThePlayer);
    const std::string applicationPath = GetApplicationPath();
    // A game without scripts has no "Managed" folder and needs no runtime.
    // The assemblies a game ships come first; the system's class library
    // stands in for one it does not ship, and the system's runtime
    // configuration for a bundle that has none.
    const std::string managedFolder = AppendPathName(dataFolder, "Managed");
    if (IsDirectoryCreated(managedFolder))
        InitializeMonoFromMain({managedFolder, NORVO_MONO_CLASS_LIBRARY_DIR},
                               ChooseMonoConfigFolder({AppendPathName(applicationPath, "Contents/Data/Managed/etc"),
                                                       NORVO_MONO_CONFIG_DIR}),
                               argc, const_cast<const char**>(argv), false);
    InstallQuitSignals();

    if (!PlayerInitEngineNoGraphics(dataFolder, AppendPathName(applicationPath, "Contents")))
        FailStartup("Failed to initialize engine\n");
    FailStartupIfAThreadWasRefused("Failed to initialize engine\n");
    QuitIfSignalledDuringStartup();

    gIsConfiguring = true;
    if (!batchMode)
        DisplayScreenSelectorIfNecessary();
    gIsConfiguring = false;

    if (!PlayerInitEngineGraphics(batchMode))
        FailStartup("Failed to initialize engine graphics\n");
    FailStartupIfAThreadWasRefused("Failed to initialize engine graphics\n");
    // The scripts load with the graphics; a game whose engine assembly did
    // not load can do nothing.
    const std::string engineAssemblyFault = FindEngineAssemblyFault(dataFolder);
    if (!engineAssemblyFault.empty())
        FailStartup((engineAssemblyFault + "\nFailed to initialize engine\n").c_str());
    QuitIfSignalledDuringStartup();

    NorvoDisplayManager_InitScripting();

    if (batchMode)
    {
        NameScreenOptionsOfNoWindow();
        SwitchToBatchmode();
    }
    else
    {
        ApplyScreenOptionsToPreferences();
        if (!SwitchToStandaloneDefaultSettings())
            FailStartup("Norvo could not switch resolutions\n");
    }

    if (ScreenManager* screen = GetScreenManagerPtr())
        screen->SetAllowCursorLock(true);
    QuitIfSignalledDuringStartup();
    // A game whose first scene is missing or damaged has nothing to run; nor
    // has one whose scene names a file that is missing or damaged, which is
    // said before the scene's objects are read (they would only say what
    // they lack, not why).
    FailStartupOnGameFileFault(FindFirstSceneFileFault(dataFolder));
    FailStartupOnGameFileFault(FindFirstSceneDependencyFault(dataFolder));
    PlayerLoadFirstScene();
    // The scene load has logged its own message; this line names the file and where it is damaged.
    if (!GetFirstSceneLoadError().empty())
        FailStartupOnGameFileFault(DescribeFirstSceneLoadFault(dataFolder));
    FailStartupOnGameFileFault(FindFirstSceneDependencyFault(dataFolder));
    FailStartupIfAThreadWasRefused("Failed to load the first scene\n");
    PlayerInitState();
    FailStartupIfAThreadWasRefused("Failed to initialize engine\n");
    QuitIfSignalledDuringStartup();
    if (gStartBounded != 0)
    {
        gStartBounded = 0;
        if (gQuitRequestedAt.load() == 0)
            alarm(0);
    }
}

void CountPlayerFrame()
{
    s_FrameRate.FrameEnded(GetTimeSinceStartup(), GetProcessCpuSeconds(), GetThreadCpuSeconds());
    // The frames counted start once the first has ended; so do their waits.
    const bool firstEnded = s_FrameRate.GetFrames() == 0;
    if (GfxDeviceClient* client = firstEnded ? RenderThreadClient() : nullptr)
        client->ResetRenderThreadWaits();
}

bool DoQuit(bool exitProcess)
{
    LogTerminationRequestTakenIfAsked();
    TakeRenderThreadWaits();
    if (!PlayerCleanup(PlayerInput::IsExitRequested()))
        return false;
    LogFrameRateIfAsked();
    DestroyRemainingContextsGL();
    RuntimeCleanup();
    if (exitProcess)
        ExitToShell();
    return true;
}

bool StartPlayerProcess(int argc, const char** argv)
{
    MakeConfigurationFolderAbsolute();
    SetupFileLimits();
    gOutOfMemoryEndHook.Install(&EndOnEngineOutOfMemory);
    gLocalFileHandlerFactoryHook.Install(&MakeLocalFileSystemOSX);
    RuntimeInitialize();
    // The disk handler learns where the application lies; the folders the
    // start-up asks for are derived from it.
    SetApplicationPath(MainBundle::Get().GetPath());

    s_ArgC = argc;
    s_ArgV = argv;
    SetupArgv(argc, argv);
    ParseGfxDeviceArgs();
    if (HasARGV("force-gl-ref"))
        g_ForceGLRefDevice = true;
    if (HasARGV("popupwindow"))
        g_PopUpWindow = true;
    const bool batchMode = IsBatchmode();
    ApplyLogFileOptions();
    // An option written with two dashes, mistyped or given a value it does
    // not take would otherwise change nothing without a word.
    CheckPlayerArguments();
    // A device level that does not exist would quietly become another device.
    const std::string unknownDevice = DescribeUnknownGLCoreLevelOption();
    if (!unknownDevice.empty())
        FailStartup((unknownDevice + "\nFailed to initialize engine graphics\n").c_str());
    RunNativeTestsIfRequiredAndExit();
    // The player holds no suites: a listing is all such a start asks for.
    if (HasARGV("listNativeTests"))
    {
        RuntimeCleanup();
        exit(0);
    }
    return batchMode;
}

void RunBatchModeFrames()
{
    for (;;)
    {
        PlayerLoop(true, true, nullptr);
        CountPlayerFrame();
        // A script may cancel the quit, though not its own exit; the
        // frames then go on.
        if (PlayerInput::GetShouldQuit())
            DoQuit(true);
    }
}

int PlayerMain(int argc, const char** argv)
{
    // A game's log holds each repeated entry a few times and its count.
    FoldRepeatedLogEntries(true);
    LimitMallocArenas();
    InstallCrashHandlers();
    // First, so that no interrupt falls on the default action (or on none,
    // where the shell that started the player ignores it); one that came
    // before, since the launcher's start, is taken as the handlers are in.
    InstallQuitSignals();
    LaunchedPlayer::ReleaseHeldSignals();
    const bool batchMode = StartPlayerProcess(argc, argv);
    // Nothing of the game has started yet.
    if (gQuitSignal != 0)
    {
        LogTerminationRequestTakenIfAsked();
        RuntimeCleanup();
        exit(0);
    }
    if (batchMode)
    {
        SetupNorvoPlayer(true, argc, const_cast<char**>(argv));
        RunBatchModeFrames();
    }

    // Window mode: the desktop application's run loop drives the frames.
    const int windowModeResult = RunPlayerWindowMode();
    s_PlayerEndsProcess = true;
    RuntimeCleanup();
    return windowModeResult;
}
