#include "Runtime/Mono/MonoRuntimeStartup.h"

#include "Platform/MonoExtensions/MonoExtensions.h"
#include "Platform/POSIX/ThreadStartFailures.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Export/RegisterAllInternalCalls.h"
#include "Runtime/Misc/Plugins.h"
#include "Runtime/Mono/MonoPathContainer.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Mono/NativeStackOverflow.h"
#include "Runtime/Mono/ScriptDomainAllocationRoot.h"
#include "Runtime/Mono/ScriptPluginImports.h"
#include "Runtime/Mono/ScriptRuntimeNames.h"
#include "Runtime/Mono/ScriptThreadExceptions.h"
#include "Runtime/Network/PlayerCommunicator/PlayerConnection.h"
#include "Runtime/Profiler/MonoProfilerSamples.h"
#include "Runtime/Scripting/ScriptingExceptionLog.h"
#include "Runtime/Utilities/FileVFS.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Utilities/ScriptingStringHooks.h"
#include "Runtime/Utilities/Stacktrace.h"
#include "Runtime/Utilities/Word.h"

#include <mono/jit/jit.h>
#include <mono/metadata/appdomain.h>
#include <mono/metadata/assembly.h>
#include <mono/metadata/mono-config.h>
#include <mono/metadata/mono-debug.h>
#include <mono/metadata/object.h>
#include <mono/metadata/profiler.h>
#include <mono/metadata/threads.h>
#include <mono/utils/mono-logger.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dlfcn.h>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

// Exported by this Mono's JIT but left out of its headers.
extern "C" void mono_set_defaults(int verboseLevel, uint32_t optimizations);
extern "C" uint32_t mono_parse_default_optimizations(const char* text);

char* gNativeLibsDir = nullptr;
MonoDomainContainer* s_MonoDomainContainer = nullptr;

namespace
{
    const char kRootDomainName[] = "Norvo Root Domain";

    // The script runtime's own threads (its finalizer first) run our code,
    // so they carry our thread-local clean-up records, and the runtime keeps
    // them running past the leak check at exit. That check can lose a running
    // thread (it finds threads by kernel thread id, and joined threads keep
    // theirs) and would then report the records, which the thread still owns,
    // as leaks. The runtime reports every thread it starts or is given (ours
    // that attach too): the records are made here, at the thread's start, and
    // kept out of the check; they are freed when the thread ends.
    void RegisterScriptThreadEnd(MonoProfiler*, uintptr_t)
    {
#if defined(__SANITIZE_ADDRESS__)
        __lsan::ScopedDisabler ignoreRecords;
#endif
        MemoryManager::RegisterThreadEnd();
    }

    void WatchScriptThreadStarts()
    {
        static MonoProfilerHandle handle = mono_profiler_create(nullptr);
        mono_profiler_set_thread_started_callback(handle, RegisterScriptThreadEnd);
    }

    // The only runtime version this Mono carries.
    const char kRuntimeVersion[] = "v4.0.30319";
    // This Mono has no "defer": a server that does not suspend is the
    // same agent, listening from the start.
    const char kDebuggerAgentOptions[] = "--debugger-agent=transport=dt_socket,embedding=1,server=y,suspend=n";
    const int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
    const int kCrashSignalsOutsideManagedCode[] = {SIGBUS, SIGILL, SIGABRT};
    const int kSignalsOfManagedExceptions[] = {SIGSEGV, SIGFPE};

    // This Mono's listening agent ends the process with status 1 when the
    // runtime's clean-up closes a socket no debugger has connected to, so
    // with the agent on the runtime is left to the process's exit.
    bool s_DebuggerAgentStarted = false;

    // The unload list is the engine-wide one; only its registration lives here.
    CallbackArray<GlobalCallbacks::PlainCallback>& UnloadDomainCallbacks()
    {
        return GlobalCallbacks::Get().unloadMonoDomain;
    }

    // Made at the handlers' set-up: a timer that kills the process, armed
    // when a crash begins.
    timer_t gCrashBound;
    bool gCrashBoundMade = false;
    volatile sig_atomic_t gCrashReportRunning = 0;

    // 0 seconds disarms it.
    void ArmCrashBound(int seconds)
    {
        if (!gCrashBoundMade)
            return;
        itimerspec bound = {};
        bound.it_value.tv_sec = seconds;
        timer_settime(gCrashBound, 0, &bound, nullptr);
    }

    // The signal's default action: delivered as soon as the handler returns
    // (a fault's instruction runs again and faults), or at once.
    void EndAsKilledBy(int signal)
    {
        struct sigaction action = {};
        action.sa_handler = SIG_DFL;
        sigemptyset(&action.sa_mask);
        sigaction(signal, &action, nullptr);
        raise(signal);
    }

    // How a start ends after an error of the runtime's own it cannot go on
    // after, said by its log handler and by the fault handler alike.
    const char kCannotGoOnLine[] =
        "The script runtime cannot go on after the error above; the player ends with exit code 1\n";

    // Set while the runtime starts: an abort then is the runtime refusing
    // to go on (an allocation of its own refused on a tight address space),
    // a failed start rather than a crash.
    volatile sig_atomic_t gScriptRuntimeStarting = 0;

    struct ScriptRuntimeStartingScope
    {
        ScriptRuntimeStartingScope() { gScriptRuntimeStarting = 1; }
        ~ScriptRuntimeStartingScope() { gScriptRuntimeStarting = 0; }
    };

    void HandleSignal(int signal, siginfo_t*, void* context)
    {
        // A crash inside the report (its stack walk, the heap) ends it.
        if (gCrashReportRunning != 0)
        {
            EndAsKilledBy(signal);
            return;
        }
        gCrashReportRunning = 1;
        ArmCrashBound(kCrashReportSeconds);
        printf_console("Receiving unhandled NULL exception\n");
        PrintStackTraceOSX(context);
        if (signal == SIGABRT && gScriptRuntimeStarting != 0)
        {
            const ssize_t written = write(STDERR_FILENO, kCannotGoOnLine, sizeof(kCannotGoOnLine) - 1);
            (void)written;
            _exit(1);
        }
        // Not abort(): the script runtime's handler would take that for a
        // crash of its own and start a report that can wait for ever.
        EndAsKilledBy(signal);
    }

    // The runtime's messages, as it prints them itself. One it cannot go on
    // after (an assertion: a mapping of its own refused on a tight address
    // space) ends the process with the code of a failed start, after a line
    // that says so: its own end is an abort, the crash report's.
    void LogScriptRuntimeMessage(const char*, const char*, const char* message, mono_bool fatal, void*)
    {
        printf_console("%s\n", message);
        if (!fatal)
            return;
        // The heap a running game's scripts filled: the end of a script out
        // of memory, not of a failed start.
        if (Scripting::HeapExhaustedEndFunc end = Scripting::gScriptHeapExhaustedEndHook.Get(); end != nullptr && end(message))
            return;
        // A thread refused before is what left no room.
        std::string lines = ThreadStartFailures::DescribeFirst();
        if (!lines.empty())
            lines += "\n";
        lines += kCannotGoOnLine;
        const ssize_t written = write(STDERR_FILENO, lines.data(), lines.size());
        (void)written;
        _exit(1);
    }

#if !defined(__SANITIZE_ADDRESS__)
    // The runtime's handlers of faults and arithmetic errors, which the
    // wrapper below calls.
    struct sigaction gRuntimeActions[NSIG];

    // In front of the runtime's handler: a signal another process sent is
    // no fault of managed code and goes to the crash handler at once; a fault
    // goes to the runtime, which turns one of managed code into an exception
    // (and returns) and hands ours the others, within the crash bound even
    // where it reports the fault itself.
    void HandleFaultBeforeRuntime(int signal, siginfo_t* info, void* context)
    {
        const struct sigaction& runtime = gRuntimeActions[signal];
        if (info->si_code <= 0 || (runtime.sa_flags & SA_SIGINFO) == 0 || runtime.sa_sigaction == nullptr)
        {
            HandleSignal(signal, info, context);
            return;
        }
        ArmCrashBound(kCrashReportSeconds);
        const StackFault fault = ReadStackFault(signal, info, context);
        runtime.sa_sigaction(signal, info, context);
        if (gCrashReportRunning != 0)
            return;
        // The runtime has said the stack ran out in native code and lets the
        // thread run on into its last guard: the player ends here instead.
        if (IsNativeStackOverflowRunOn(fault, ReadFaultPoint(context)))
            if (Scripting::StackExhaustedEndFunc end = Scripting::gScriptStackExhaustedEndHook.Get(); end != nullptr)
                end();
        ArmCrashBound(0);
    }

    void PutFaultHandlerBeforeRuntime(int signal)
    {
        if (sigaction(signal, nullptr, &gRuntimeActions[signal]) != 0)
            return;
        struct sigaction action = gRuntimeActions[signal];
        action.sa_sigaction = HandleFaultBeforeRuntime;
        action.sa_flags |= SA_SIGINFO;
        sigaction(signal, &action, nullptr);
    }
#endif

    // Under a limit of the address space (ulimit -v) the collector would
    // map its heap until a mapping is refused, and then end the process
    // itself ("Garbage collector could not allocate ..."), before a script
    // hears of it. Held to a third of the space left at this point, the rest
    // for the engine's threads and its own memory, a full heap is an
    // OutOfMemoryException of the script that asked. The user's own
    // collector options hold over this.
    // The room an address-space limit leaves beside what the process maps
    // now; false without a limit (or where it cannot be read).
    bool AddressSpaceLeft(unsigned long long& limitBytes, unsigned long long& left)
    {
        rlimit limit = {};
        if (getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
            return false;
        unsigned long long mappedPages = 0;
        FILE* statm = fopen("/proc/self/statm", "r");
        if (statm == nullptr)
            return false;
        const bool read = fscanf(statm, "%llu", &mappedPages) == 1;
        fclose(statm);
        if (!read)
            return false;
        const unsigned long long mapped = mappedPages * (unsigned long long)(sysconf(_SC_PAGESIZE));
        limitBytes = limit.rlim_cur;
        left = limit.rlim_cur > mapped ? limit.rlim_cur - mapped : 0;
        return true;
    }

    // What the runtime maps to start, its heap held as below (45 MB
    // measured), with room for its messages: with less it fails inside its
    // own start-up, where a refusal of the text of its error spins for ever.
    const unsigned long long kScriptRuntimeStartRoom = 48ull << 20;

    bool RoomToStartScriptRuntime()
    {
        unsigned long long limit = 0;
        unsigned long long left = 0;
        if (!AddressSpaceLeft(limit, left) || left >= kScriptRuntimeStartRoom)
            return true;
        printf_console("The script runtime cannot start: the address space limit of %llu kB leaves %llu kB, less "
                       "than the %llu kB it needs\n",
                       limit / 1024, left / 1024, kScriptRuntimeStartRoom / 1024);
        return false;
    }

    // The collector's settings, unless the user chose them.
    void ChooseScriptCollectorSettings()
    {
        if (getenv("MONO_GC_PARAMS") != nullptr)
            return;
        // Swept on a thread of its own, a collection's garbage still counts
        // as used for a while: a game's GC.GetTotalMemory(true) or
        // Profiler.GetMonoUsedSize read tens of kB more on a busy machine
        // than on an idle one. Swept where it collects, they read what lives.
        std::string parameters = "no-concurrent-sweep";
        unsigned long long limit = 0;
        unsigned long long left = 0;
        if (AddressSpaceLeft(limit, left))
        {
            const unsigned long long kSmallestHeap = 16ull << 20;
            // The collector takes whole pages.
            const unsigned long long heap = std::max(left / 3, kSmallestHeap) & ~4095ull;
            // The concurrent collector, short of memory in the middle of its
            // marking, stops on an assertion of its own rather than at the
            // allocation that found no room.
            parameters += ",max-heap-size=" + std::to_string(heap) + ",major=marksweep";
        }
        setenv("MONO_GC_PARAMS", parameters.c_str(), 0);
    }

    int32_t ManagedStringLength(MonoString* string) { return mono_string_length(string); }
    const uint16_t* ManagedStringCharacters(MonoString* string) { return mono_string_chars(string); }
    MonoString* ManagedStringFromUTF16(const uint16_t* units) { return mono_string_from_utf16(const_cast<mono_unichar2*>(units)); }
    MonoString* ManagedEmptyString() { return MonoStringNew(""); }
    const ScriptingStringHooks kStringHooks = {ManagedStringLength, ManagedStringCharacters, ManagedStringFromUTF16, ManagedEmptyString};

    // Assembly folders the runtime is given through a descriptor: it takes a
    // link's target as an image's name, so their assemblies are read here
    // and handed over under the descriptor's path.
    std::vector<std::pair<std::string, std::string>> gAliasedFolders;

    MonoAssembly* LoadFromAliasedFolder(MonoAssemblyName* name, char**, void*)
    {
        std::string file = mono_assembly_name_get_name(name);
        if (file.size() < 4 || file.compare(file.size() - 4, 4, ".dll") != 0)
            file += ".dll";
        for (const auto& [folder, alias] : gAliasedFolders)
        {
            std::string bytes;
            if (!ReadStringFromFile(&bytes, AppendPathName(folder, file)) || bytes.empty())
                continue;
            const std::string runtimeName = AppendPathName(alias, file);
            MonoImageOpenStatus status = MONO_IMAGE_OK;
            MonoImage* image = mono_image_open_from_data_with_name(bytes.data(), uint32_t(bytes.size()), true, &status,
                                                                   false, runtimeName.c_str());
            if (image == nullptr)
                continue;
            MonoAssembly* assembly = mono_assembly_load_from_full(image, runtimeName.c_str(), &status, false);
            mono_image_close(image);
            if (assembly != nullptr)
                return assembly;
        }
        return nullptr;
    }

    // The argument vector reaches scripts as UTF-8; without one they see one
    // empty string. The runtime ends the process on an argument that is not
    // UTF-8, and first converts each from the external encodings the user
    // named, as if it came from outside: ours would be converted a second
    // time, and its converter writes past its buffer. Without the list it
    // only checks them. Set before the runtime starts its own threads, which
    // read the environment.
    void SetScriptArguments(int argc, const char** argv)
    {
        static std::vector<std::string> arguments;
        arguments.assign(1, std::string());
        if (argv != nullptr && argc > 0)
            arguments.assign(argv, argv + argc);
        static std::vector<char*> vector;
        vector.clear();
        for (std::string& argument : arguments)
        {
            argument = ReplaceMalformedUTF8(argument);
            vector.push_back(argument.data());
        }
        const char kEncodings[] = "MONO_EXTERNAL_ENCODINGS";
        const char* encodings = getenv(kEncodings);
        const std::string userEncodings = encodings != nullptr ? encodings : "";
        if (encodings != nullptr)
            unsetenv(kEncodings);
        mono_runtime_set_main_args(int(vector.size()), vector.data());
        if (encodings != nullptr)
            setenv(kEncodings, userEncodings.c_str(), 1);
    }

    bool DescribeManagedAddress(void* address, std::string& description)
    {
        char* text = mono_pmip(address);
        if (text == nullptr)
            return false;
        description = text;
        mono_free(text);
        return true;
    }
}

std::string DebuggerAgentOptions(uint32_t localGuid)
{
    return std::string(kDebuggerAgentOptions) + Format(",address=0.0.0.0:%u", 56000u + localGuid % 1000u);
}

std::string RuntimeLibraryFolder()
{
    Dl_info info = {};
    if (dladdr(reinterpret_cast<void*>(&mono_jit_init_version), &info) == 0 || info.dli_fname == nullptr ||
        info.dli_fname[0] != '/')
        return std::string();
    return DeleteLastPathNameComponent(info.dli_fname);
}

std::string ChooseMonoConfigFolder(const std::vector<std::string>& candidates)
{
    for (const std::string& folder : candidates)
    {
        struct stat entry;
        if (stat(AppendPathName(folder, "mono/config").c_str(), &entry) == 0 && S_ISREG(entry.st_mode))
            return folder;
    }
    return candidates.empty() ? std::string() : candidates[0];
}

std::string ChooseMonoOptions(const char* monoArguments, const std::string& dataFolder, bool enableDebugging)
{
    std::string options = monoArguments != nullptr ? monoArguments : "";
    if (!options.empty())
        return options;
    PlayerConnection::Initialize(dataFolder, enableDebugging);
    if (PlayerConnection::IsInitialized() && PlayerConnection::Get().AllowDebugging())
        options = DebuggerAgentOptions(PlayerConnection::Get().GetLocalGuid());
    return options;
}

std::string JoinMonoAssembliesPath(const std::vector<std::string>& monoPaths)
{
    std::string joined;
    for (size_t i = 0; i < monoPaths.size(); ++i)
    {
        if (i != 0)
            joined += ':';
        joined += monoPaths[i];
    }
    ConvertSeparatorsToPlatform(joined);
    return joined;
}

bool InitializeMonoFromMain(const std::vector<std::string>& monoPaths, const std::string& monoConfigPath, int argc,
                            const char** argv, bool enableDebugging)
{
    // What the engine allocates while the runtime starts belongs to the domain.
    if (s_MonoDomainContainer == nullptr)
        s_MonoDomainContainer = NORVO_NEW_AS_ROOT(MonoDomainContainer, kMemMono, "MonoDomain", "MonoDomain");
    ScriptDomainAllocationRoot root;
    const ScriptRuntimeStartingScope starting;

    // The engine calls into the runtime from its own threads without marking
    // blocking regions, so the cooperative suspend checks of the default
    // policy abort at random (a thread "from STATE_BLOCKING"); suspend
    // preemptively unless the user chose a policy. Read once at start-up.
    setenv("MONO_THREADS_SUSPEND", "preemptive", 0);
    // The runtime's own crash report would be a file in the working folder,
    // the executable's, left for nobody; the player's log holds the crash.
    setenv("MONO_CRASH_NOFILE", "1", 0);
    MonoPathContainer::StaticInitialize();
    for (size_t i = 0; i < monoPaths.size(); ++i)
        printf_console("Mono path[%d] = '%s'\n", int(i), monoPaths[i].c_str());
    printf_console("Mono config path = '%s'\n", monoConfigPath.c_str());

    std::string firstFolder = monoPaths.empty() ? std::string() : monoPaths[0];
    std::string configPath = monoConfigPath;
    ConvertSeparatorsToPlatform(firstFolder);
    ConvertSeparatorsToPlatform(configPath);
    // The configuration places the class library's native half (float
    // formatting, files, sockets) beside the runtime's own library, so the
    // root is where this runtime is installed; the assemblies path, searched
    // first, still gives the game's own assemblies.
    const std::string runtimeFolder = ScriptRuntimeFolderPath(RuntimeLibraryFolder());
    std::vector<std::string> runtimePaths;
    gAliasedFolders.clear();
    for (const std::string& folder : monoPaths)
    {
        const std::string runtimePath = ScriptRuntimeFolderPath(folder);
        if (runtimePath == folder)
            runtimePaths.push_back(folder);
        else
            gAliasedFolders.emplace_back(folder, runtimePath);
    }
    if (!gAliasedFolders.empty())
        mono_install_assembly_preload_hook(LoadFromAliasedFolder, nullptr);
    mono_set_dirs(runtimeFolder.empty() ? ScriptRuntimeFolderPath(firstFolder).c_str() : runtimeFolder.c_str(),
                  ScriptRuntimeFolderPath(configPath).c_str());
    mono_set_assemblies_path(JoinMonoAssembliesPath(runtimePaths).c_str());
    MonoPathContainer::SetMonoPaths(monoPaths);
    if (!RoomToStartScriptRuntime())
        return false;
    mono_config_parse(nullptr);
    mono_trace_set_log_handler(LogScriptRuntimeMessage, nullptr);
    // Before the runtime's own handlers, which hand it crashes outside
    // managed code.
    InstallCrashHandlers();
    mono_set_signal_chaining(true);
    mono_set_defaults(0, mono_parse_default_optimizations(nullptr));

    // The data folder holds the assembly folder "Managed".
    std::string dataFolder = DeleteLastPathNameComponent(firstFolder);
    std::string options = ChooseMonoOptions(getenv("MONO_ARGUMENTS"), dataFolder, enableDebugging);
    if (!options.empty())
    {
        printf_console("Using monoOptions %s\n", options.c_str());
        char* optionArgument = options.data();
        mono_jit_parse_options(1, &optionArgument);
        s_DebuggerAgentStarted = options.find("--debugger-agent") != std::string::npos;
    }
    mono_debug_init(MONO_DEBUG_FORMAT_MONO);

    WatchScriptThreadStarts();
    mono_norvo_liveness_watch_statics();
    InstallScriptProfilerCallbacks();
    WatchScriptPluginImports();
    SetScriptArguments(argc, argv);
    ChooseScriptCollectorSettings();
    MonoDomain* domain = mono_jit_init_version(kRootDomainName, kRuntimeVersion);
    if (domain == nullptr)
        return false;
#if !defined(__SANITIZE_ADDRESS__)
    // The runtime turns faults and arithmetic errors of managed code into
    // exceptions and hands the others on; it takes the remaining crash
    // signals for its own report, which is not ours.
    for (int signal : kCrashSignalsOutsideManagedCode)
        SetupSignalHandler(signal);
    for (int signal : kSignalsOfManagedExceptions)
        PutFaultHandlerBeforeRuntime(signal);
#endif
    mono_thread_set_main(mono_thread_current());
    mono_norvo_set_embeddinghostname("Norvo");
    InstallScriptThreadExceptionHandling();
    gScriptingStringHooks.Install(&kStringHooks);
    gMonoPmipHook.Install(DescribeManagedAddress);
    gTryGetManagedStackFrameDetailsHook.Install(TryGetManagedStackFrameDetails);
    RegisterAllInternalCalls();
    return true;
}

void CleanupMono()
{
    gLogPreprocessorHook.Install(nullptr);
    gTryGetManagedStackFrameDetailsHook.Install(nullptr);
    gMonoPmipHook.Install(nullptr);
    gScriptingStringHooks.Install(nullptr);
    // A player that never started scripts has nothing to take down.
    if (mono_get_root_domain() == nullptr)
        return;
    mono_runtime_set_shutting_down();
    if (!s_DebuggerAgentStarted)
        mono_jit_cleanup(mono_get_root_domain());
    struct sigaction defaultAction = {};
    defaultAction.sa_handler = SIG_DFL;
    sigemptyset(&defaultAction.sa_mask);
    defaultAction.sa_flags = SA_RESETHAND;
    sigaction(SIGSEGV, &defaultAction, nullptr);
    sigaction(SIGABRT, &defaultAction, nullptr);
    MonoPathContainer::StaticDestroy();
    NORVO_DELETE(s_MonoDomainContainer, kMemMono);
}

void SetSecurityMode()
{
    // This Mono has no security or verifier modes to set.
    mono_norvo_socket_security_enabled_set(false);
}

bool SameFileSystemEntry(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && uint64_t(a.st_ino) == uint64_t(b.st_ino);
}

namespace
{
    bool IsAssemblyFolder(const std::string& folder)
    {
        struct stat entry;
        if (stat(folder.c_str(), &entry) != 0)
            return false;
        MonoPathContainer::PathList* paths = MonoPathContainer::GetMonoPaths();
        if (paths == nullptr)
            return false;
        for (const std::string& path : *paths)
        {
            struct stat candidate;
            if (stat(path.c_str(), &candidate) == 0 && SameFileSystemEntry(entry, candidate))
                return true;
        }
        return false;
    }
}

bool isPlatformCodeCallback(const char* imagePath)
{
    std::string path = imagePath != nullptr ? imagePath : "";
    for (char& c : path)
        if (c == '\\')
            c = '/';
    bool platform = IsAssemblyFolder(DeleteLastPathNameComponent(path));
    if (platform)
        printf_console("Platform assembly: %s (this message is harmless)\n", imagePath);
    else
        printf_console("Non platform assembly: %s (this message is harmless)\n", imagePath);
    return platform;
}

bool IsPlatformPath(const std::string& path)
{
    return IsAssemblyFolder(path);
}

void* mono_fallback_dlopen(const char* name, int, char** error, void*)
{
    if (name == nullptr || name[0] == '/')
        return nullptr;
    // A known plug-in first; the runtime has no plug-in path callback. What
    // its own search opens never comes here: the import watcher registers it.
    const char* pluginPath = FindAndLoadNorvoPluginMonoWrapper(name);
    if (pluginPath != nullptr && pluginPath[0] != '\0')
    {
        if (void* plugin = dlopen(pluginPath, RTLD_NOW))
            return plugin;
    }
    std::string path = AppendPathName(gNativeLibsDir != nullptr ? gNativeLibsDir : "", name);
    void* handle = dlopen(path.c_str(), RTLD_NOW);
    if (handle == nullptr && error != nullptr && !IsLookingUpAScriptImport())
        printf_console("Fallback handler could not load library %s\n", path.c_str());
    return handle;
}

void* mono_fallback_lookup_symbol(void* handle, const char* symbolName, char** error, void*)
{
    void* address = dlsym(handle, symbolName);
    if (address == nullptr && error != nullptr)
        printf_console("Fallback handler could not load symbol %s\n", symbolName);
    return address;
}

void* mono_fallback_close(void* handle, void*)
{
    dlclose(handle);
    return nullptr;
}

void SetupSignalHandler(int signal)
{
    struct sigaction action = {};
    action.sa_sigaction = HandleSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_SIGINFO;
    if (sigaction(signal, &action, nullptr) != 0)
        printf_console("Error setting signal handler for signal %d\n", signal);
}

void SetupSignalHandlers()
{
    if (!gCrashBoundMade)
    {
        sigevent kill = {};
        kill.sigev_notify = SIGEV_SIGNAL;
        kill.sigev_signo = SIGKILL;
        gCrashBoundMade = timer_create(CLOCK_MONOTONIC, &kill, &gCrashBound) == 0;
    }
    for (int signal : kCrashSignals)
        SetupSignalHandler(signal);
}

void InstallCrashHandlers()
{
#if !defined(__SANITIZE_ADDRESS__)
    SetupSignalHandlers();
#endif
}

bool IsCrashReportRunning()
{
    return gCrashReportRunning != 0;
}

void MonoPrintfRedirect(const char* format, va_list arguments)
{
    printf_consolev(LogType_Debug, format, arguments);
}

void ClearLogCallback()
{
    // Through the logging's own removal, which a message being sent waits for.
    const CallbackArray<GlobalCallbacks::LogMessageCallback>& callbacks = GlobalCallbacks::Get().logMessage;
    while (callbacks.GetNumRegistered() != 0)
        RemoveLogMessageCallback(callbacks.GetCallback(0));
}

int RegisterUnloadDomainCallback(void (*callback)())
{
    CallbackArray<GlobalCallbacks::PlainCallback>& callbacks = UnloadDomainCallbacks();
    uint32_t slot = callbacks.GetNumRegistered();
    callbacks.Register(callback);
    return callbacks.GetNumRegistered() > slot ? int(slot) : -1;
}

std::string MdbFile(const std::string& assemblyPath)
{
    return AppendPathNameExtension(assemblyPath, "mdb");
}

std::string PdbFile(const std::string& assemblyPath)
{
    size_t dll = assemblyPath.find(".dll");
    return AppendPathNameExtension(dll == std::string::npos ? assemblyPath : assemblyPath.substr(0, dll), "pdb");
}
