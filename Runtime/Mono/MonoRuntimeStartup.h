#pragma once
// Brings the script runtime up once per process and down at shutdown, with
// its assembly folders, options, debugger agent, crash handlers and the
// loader's fallbacks for native libraries.
#include <cstdarg>
#include <cstdint>
#include <string>
#include <sys/stat.h>
#include <vector>

// False when the runtime made no root domain.
bool InitializeMonoFromMain(const std::vector<std::string>& monoPaths, const std::string& monoConfigPath, int argc,
                            const char** argv, bool enableDebugging);
void CleanupMono();

// The owner under which the engine memory of the script domain is counted.
struct MonoDomainContainer
{
};
extern MonoDomainContainer* s_MonoDomainContainer;

// The runtime options: MONO_ARGUMENTS verbatim when set and not empty; else
// the debugger agent when the player connection (started here when the data
// folder holds its config file) allows script debugging; else none.
std::string ChooseMonoOptions(const char* monoArguments, const std::string& dataFolder, bool enableDebugging);
std::string DebuggerAgentOptions(uint32_t localGuid);
// The folder of the runtime's shared library; empty when unknown.
std::string RuntimeLibraryFolder();
// The runtime's configuration folder: the first candidate that holds
// "mono/config" (its library maps: without them the class library's own
// native calls, float formatting among them, fail to load), else the first
// candidate; empty for none.
std::string ChooseMonoConfigFolder(const std::vector<std::string>& candidates);
// The folders joined with ':', separators converted.
std::string JoinMonoAssembliesPath(const std::vector<std::string>& monoPaths);

void SetSecurityMode();
bool isPlatformCodeCallback(const char* imagePath);
bool IsPlatformPath(const std::string& path);
bool SameFileSystemEntry(const struct stat& a, const struct stat& b);

// The native-library fallback the script manager registers with the runtime.
void* mono_fallback_dlopen(const char* name, int flags, char** error, void* userData);
void* mono_fallback_lookup_symbol(void* handle, const char* symbolName, char** error, void* userData);
void* mono_fallback_close(void* handle, void* userData);
extern char* gNativeLibsDir;

// The crash handler on SIGSEGV, SIGBUS, SIGFPE, SIGILL and SIGABRT: the
// stack goes to the log, then the process ends as killed by the signal, at
// most kCrashReportSeconds after the crash (what the report waits for, a heap
// lock the crash left held, cannot hold it longer). The script runtime,
// started after it, hands it every crash outside managed code.
void SetupSignalHandlers();
void SetupSignalHandler(int signal);
// The same, unless the build carries the sanitizer's own crash report.
void InstallCrashHandlers();
// True once a crash report has begun: a termination request then ends the
// process at once.
bool IsCrashReportRunning();
constexpr int kCrashReportSeconds = 5;

void MonoPrintfRedirect(const char* format, va_list arguments);
void ClearLogCallback();
// Slot index, or -1 when the list is full (logged).
int RegisterUnloadDomainCallback(void (*callback)());

std::string MdbFile(const std::string& assemblyPath);
std::string PdbFile(const std::string& assemblyPath);
