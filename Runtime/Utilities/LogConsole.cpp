// The console stream: standard output until the player settings exist, then
// the player log (or standard output when the settings say so), unless
// start-up has already chosen a log file.
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Misc/UTF8.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Utilities/FileUtilities.h"
#include "Runtime/Utilities/LogConsole.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace
{
    // Null means that no console has been settled yet. OpenConsole reads it first without the
    // lock; every store happens under ConsoleMutex.
    std::atomic<FILE*> gConsoleFile{nullptr};
    // Set when OpenConsole picks the player log. LogOutputToSpecificFile leaves it alone and
    // records its file in gConsoleFilePath only.
    std::string gConsolePath;
    fpos_t gStdOutPosition;
    bool gStdOutPositionSaved = false;
    // Duplicates of the original descriptors, or -1 while none is saved.
    int gStdoutFd = -1;
    int gStderrFd = -1;
    // The file the console writes to, for the line when it cannot be written.
    std::string gConsoleFilePath;

    // Two threads may make the first console write at once.
    Mutex& ConsoleMutex()
    {
        // Built on first use, so a log call made during static initialization finds a working
        // mutex.
        static Mutex mutex;
        return mutex;
    }

    // Has to run before RedirectStandardStreams, or the duplicates would refer to the log file.
    // Duplicates from an earlier call are closed first so they do not leak.
    void SaveStdout()
    {
        fflush(stdout);
        if (gStdoutFd >= 0)
            close(gStdoutFd);
        // Fails when standard output is a pipe, for instance; ResetStdout then skips restoring the
        // position.
        gStdOutPositionSaved = fgetpos(stdout, &gStdOutPosition) == 0;
        gStdoutFd = dup(fileno(stdout));
        if (gStderrFd >= 0)
            close(gStderrFd);
        gStderrFd = dup(fileno(stderr));
    }

    void RedirectStandardStreams(FILE* file, const char* path)
    {
        // Text still buffered belongs to the old target and must leave before the descriptors
        // change.
        fflush(stdout);
        fflush(stderr);
        int fd = fileno(file);
        if (dup2(fd, fileno(stdout)) < 0)
            fprintf(stderr, "Failed to redirect stdout to the console file %s.\n", path);
        if (dup2(fd, fileno(stderr)) < 0)
            fprintf(stderr, "Failed to redirect stderr to the console file %s.\n", path);
    }

    std::string ChoosePlayerLogPath()
    {
        // Without HOME the result is empty even if a custom log file is set, since that is looked
        // up later.
        std::string home = GetStringFromEnv("HOME");
        if (home.empty())
            return std::string();
        std::string folder = AppendPathName(home, "Library/Logs/Norvo");
        CreateDirectoryRecursive(folder);
        std::string custom = GetCustomLogFile();
        return custom.empty() ? AppendPathName(folder, "Player.log") : custom;
    }
}

constinit HookSlot<PlayerLogSettingsFunc> gPlayerLogSettingsHook;

// Returns null when there is no home folder or the log cannot be opened. Nothing is settled in
// that case, so the next call tries again.
FILE* OpenConsole()
{
    if (FILE* console = gConsoleFile.load(std::memory_order_acquire))
        return console;

    // Until the settings exist the choice is taken again on every write.
    bool usePlayerLog = false;
    const PlayerLogSettingsFunc readPlayerLogSetting = gPlayerLogSettingsHook.Get();
    if (readPlayerLogSetting == nullptr || !readPlayerLogSetting(&usePlayerLog))
        return stdout;

    Mutex::AutoLock lock(ConsoleMutex());
    // Another thread may have settled the console while this one waited for the lock; opening the
    // file again with "w+" would truncate its output.
    if (FILE* console = gConsoleFile.load(std::memory_order_acquire))
        return console;
    if (!usePlayerLog)
    {
        // Makes the choice final: later calls return at the top and no longer ask for the setting.
        gConsoleFile.store(stdout, std::memory_order_release);
        return stdout;
    }

    gConsolePath = ChoosePlayerLogPath();
    if (gConsolePath.empty())
        return nullptr;
    FILE* file = fopen(gConsolePath.c_str(), "w+");
    SaveStdout();
    if (file != nullptr)
        RedirectStandardStreams(file, gConsolePath.c_str());
    gConsoleFilePath = gConsolePath;
    gConsoleFile.store(file, std::memory_order_release);
    return file;
}

bool FallBackToStdoutAfterFailedWrite(FILE* console, int error)
{
    Mutex::AutoLock lock(ConsoleMutex());
    // When several threads fail on the same file, the first one switches and the rest find a
    // different console here and get false.
    if (console == stdout || console != gConsoleFile.load(std::memory_order_acquire))
        return false;
    if (gStdoutFd >= 0)
        dup2(gStdoutFd, fileno(stdout));
    if (gStderrFd >= 0)
        dup2(gStderrFd, fileno(stderr));
    clearerr(stdout);
    // Published before the file is closed, so a later OpenConsole does not hand out the closed
    // stream.
    gConsoleFile.store(stdout, std::memory_order_release);
    fclose(console);
    fprintf(stdout, "The log file '%s' cannot be written (%s): the log goes to standard output\n",
            ReplaceMalformedUTF8(gConsoleFilePath).c_str(), strerror(error));
    fflush(stdout);
    return true;
}

std::string GetConsoleLogPath()
{
    Mutex::AutoLock lock(ConsoleMutex());
    return gConsolePath;
}

void ForgetConsoleLogPath()
{
    Mutex::AutoLock lock(ConsoleMutex());
    gConsolePath.clear();
}

void LogOutputToSpecificFile(const char* path)
{
    Mutex::AutoLock lock(ConsoleMutex());
    SaveStdout();
    // Storing standard output here settles the console, so OpenConsole will not consult the player
    // settings.
    if (path == nullptr || *path == '\0')
    {
        gConsoleFile.store(stdout, std::memory_order_release);
        return;
    }
    FILE* file = fopen(path, "w");
    if (file == nullptr)
    {
        fprintf(stderr, "Failed to open the log file %s: %s\n", path, strerror(errno));
        return;
    }
    // Standard output and standard error share the file's position with the console.
    RedirectStandardStreams(file, path);
    gConsoleFilePath = path;
    gConsoleFile.store(file, std::memory_order_release);
}

void ResetStdout()
{
    fflush(stdout);
    Mutex::AutoLock lock(ConsoleMutex());
    // Nothing was saved, or an earlier call has already restored it.
    if (gStdoutFd < 0)
        return;
    dup2(gStdoutFd, fileno(stdout));
    close(gStdoutFd);
    gStdoutFd = -1;
    clearerr(stdout);
    if (gStdOutPositionSaved)
        fsetpos(stdout, &gStdOutPosition);
}

std::string GetStringFromEnv(const char* name)
{
    // A null name, an unset variable and an empty one all give an empty string.
    const char* value = name ? getenv(name) : nullptr;
    return value ? std::string(value) : std::string();
}

std::string GetCustomLogFile() { return GetStringFromEnv("NORVO_LOG_FILE"); }
std::string GetCleanedLogFile() { return GetStringFromEnv("NORVO_CLEANED_LOG_FILE"); }

void DeveloperConsole_OpenConsoleFile()
{
    std::string path = GetConsoleLogPath();
    if (path.empty())
        return;
    // The path is one argument of the opener; no shell sees it. Waits for the
    // opener, which hands the file to the desktop and returns.
    char program[] = "xdg-open";
    char* argv[] = { program, path.data(), nullptr };
    pid_t pid = 0;
    // Searches PATH for the program and returns the error code instead of setting errno, hence
    // strerror(result) below.
    int result = posix_spawnp(&pid, program, nullptr, nullptr, argv, environ);
    if (result != 0)
    {
        WarningString(std::string("Could not open the log file with xdg-open: ") + strerror(result));
        return;
    }
    int status = 0;
    // Retries when a signal interrupts the wait; collecting the child also keeps it from staying
    // behind as a zombie.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR)
    {
    }
}
