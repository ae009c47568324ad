#pragma once
// Test-only helpers for code that logs: capture of console writes in this
// process, and child processes for what changes the process's console for
// good (log files, redirected standard output, exit).
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Threads/Mutex.h"
// The files' helpers are POSIX calls: <filesystem> and the streams would
// weigh on every test unit that logs, and most never touch a file.
#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <ftw.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace logtest
{
    struct CapturedLine
    {
        LogType type;
        std::string text;
    };

    // Records every console write while alive and keeps it off the console.
    // Messages are logged plainly meanwhile: no preprocessor, stack-trace type
    // ScriptOnly. Everything is put back afterwards.
    // Live captures are kept in one list under one lock, and the innermost
    // takes the writes: a capture leaves the list in its destructor whatever
    // the order captures end in, and a write from another thread either
    // lands before that or finds the capture gone, never a dead frame. The
    // test reporter drops what a crashed test left (AbandonLeftovers).
    class LogCapture
    {
    public:
        LogCapture()
            : m_PreviousPreprocessor(gLogPreprocessorHook.Install(nullptr)),
              m_PreviousStackTraceType(GetStackTraceLogType())
        {
            SetStackTraceLogType(StackTraceLogScriptOnly);
            Mutex::AutoLock lock(LiveCaptures().mutex);
            m_Previous = gLogEntryHandlerHook.Get();
            LiveCaptureList& live = LiveCaptures();
            if (live.list.empty())
            {
                live.outerHandler = m_Previous;
                live.outerPreprocessor = m_PreviousPreprocessor;
                live.outerStackTraceType = m_PreviousStackTraceType;
            }
            live.list.push_back(this);
            gLogEntryHandlerHook.Install(Handler);
        }
        ~LogCapture()
        {
            bool innermost = false;
            {
                Mutex::AutoLock lock(LiveCaptures().mutex);
                std::vector<LogCapture*>& list = LiveCaptures().list;
                for (size_t i = 0; i < list.size(); ++i)
                {
                    if (list[i] != this)
                        continue;
                    innermost = i + 1 == list.size();
                    if (!innermost)
                    {
                        // Ended before a capture made inside it: that one puts
                        // back what was there before this one.
                        LogCapture& inner = *list[i + 1];
                        inner.m_Previous = m_Previous;
                        inner.m_PreviousPreprocessor = m_PreviousPreprocessor;
                        inner.m_PreviousStackTraceType = m_PreviousStackTraceType;
                    }
                    list.erase(list.begin() + std::ptrdiff_t(i));
                    break;
                }
                if (innermost)
                    gLogEntryHandlerHook.Install(m_Previous);
            }
            if (innermost)
            {
                gLogPreprocessorHook.Install(m_PreviousPreprocessor);
                SetStackTraceLogType(m_PreviousStackTraceType);
            }
        }
        LogCapture(const LogCapture&) = delete;
        LogCapture& operator=(const LogCapture&) = delete;

        std::vector<CapturedLine> Lines()
        {
            Mutex::AutoLock lock(LiveCaptures().mutex);
            return m_Lines;
        }
        size_t Count()
        {
            Mutex::AutoLock lock(LiveCaptures().mutex);
            return m_Lines.size();
        }
        std::string Text()
        {
            Mutex::AutoLock lock(LiveCaptures().mutex);
            std::string all;
            for (const CapturedLine& line : m_Lines)
                all += line.text;
            return all;
        }
        void Clear()
        {
            Mutex::AutoLock lock(LiveCaptures().mutex);
            m_Lines.clear();
        }

        // Drops the captures still listed and puts back what was there before
        // the first of them; true if there were any. A test that crashed left
        // them (the jump out of it skips destructors), so their frames are
        // gone: only the list's own record is read.
        static bool AbandonLeftovers()
        {
            LiveCaptureList& live = LiveCaptures();
            {
                Mutex::AutoLock lock(live.mutex);
                if (live.list.empty())
                    return false;
                live.list.clear();
                gLogEntryHandlerHook.Install(live.outerHandler);
            }
            gLogPreprocessorHook.Install(live.outerPreprocessor);
            SetStackTraceLogType(live.outerStackTraceType);
            return true;
        }

    private:
        struct LiveCaptureList
        {
            Mutex mutex;
            std::vector<LogCapture*> list;
            // What the first capture of the list found.
            LogEntryHandler outerHandler = nullptr;
            LogPreprocessFunc outerPreprocessor = nullptr;
            StackTraceLogType outerStackTraceType = StackTraceLogScriptOnly;
        };
        static LiveCaptureList& LiveCaptures()
        {
            static LiveCaptureList live;
            return live;
        }
        static bool Handler(LogType type, const char* format, va_list args)
        {
            char buffer[8192];
            vsnprintf(buffer, sizeof(buffer), format, args);
            Mutex::AutoLock lock(LiveCaptures().mutex);
            if (LiveCaptures().list.empty())
                return true;
            LiveCaptures().list.back()->m_Lines.push_back(CapturedLine{type, buffer});
            return false;
        }

        LogEntryHandler m_Previous = nullptr;
        LogPreprocessFunc m_PreviousPreprocessor;
        StackTraceLogType m_PreviousStackTraceType;
        std::vector<CapturedLine> m_Lines;
    };

    struct ChildResult
    {
        int exitCode;        // -1 when the child did not exit normally
        std::string output;  // what it wrote to standard output and standard error
        int signal = 0;      // the signal that ended it, 0 when it exited
    };

    // Seconds a forked child may run before it is stopped (exit code -1).
    inline constexpr unsigned kChildProcessTimeoutSeconds = 60;

    // Runs body in a forked child whose standard output and standard error
    // are captured; the child ends with exit code 0 after body returns.
    template<class Body>
    ChildResult RunInChildProcess(Body body)
    {
        ChildResult result{-1, std::string()};
        fflush(stdout);
        fflush(stderr);
        int pipeFds[2];
        if (pipe(pipeFds) != 0)
            return result;
        pid_t pid = fork();
        if (pid == 0)
        {
            close(pipeFds[0]);
            dup2(pipeFds[1], STDOUT_FILENO);
            dup2(pipeFds[1], STDERR_FILENO);
            close(pipeFds[1]);
            // A child that hangs (a lock held at the fork by a thread it does
            // not have) ends instead of holding the suite up.
            alarm(kChildProcessTimeoutSeconds);
            // A fault ends the child. The test runner's own handlers would
            // resume the parent's remaining tests in it instead.
            for (int fault : {SIGSEGV, SIGBUS, SIGFPE, SIGILL})
                ::signal(fault, SIG_DFL);
            // The child starts with the console as a process has it before any
            // test reporter takes the log over.
            gLogEntryHandlerHook.Install(nullptr);
            body();
            fflush(stdout);
            fflush(stderr);
            _exit(0);
        }
        close(pipeFds[1]);
        char buffer[4096];
        ssize_t count;
        while ((count = read(pipeFds[0], buffer, sizeof(buffer))) > 0)
            result.output.append(buffer, size_t(count));
        close(pipeFds[0]);
        int status = 0;
        if (pid > 0 && waitpid(pid, &status, 0) == pid)
        {
            if (WIFEXITED(status))
                result.exitCode = WEXITSTATUS(status);
            else if (WIFSIGNALED(status))
                result.signal = WTERMSIG(status);
        }
        return result;
    }

    // A fresh folder, removed with everything in it.
    class TemporaryFolder
    {
    public:
        TemporaryFolder()
        {
            const char* root = getenv("TMPDIR");
            if (root == nullptr || *root == '\0')
                root = "/tmp";
            std::string pattern = std::string(root) + "/norvo-logtest.XXXXXX";
            if (mkdtemp(pattern.data()) != nullptr)
                m_Path = pattern;
        }
        ~TemporaryFolder()
        {
            // Depth first, links themselves rather than what they point at.
            if (!m_Path.empty())
                nftw(m_Path.c_str(), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
        }
        TemporaryFolder(const TemporaryFolder&) = delete;
        TemporaryFolder& operator=(const TemporaryFolder&) = delete;

        const std::string& Path() const { return m_Path; }
        std::string operator/(const std::string& name) const { return m_Path + "/" + name; }

    private:
        static int RemoveEntry(const char* path, const struct stat*, int, struct FTW*)
        {
            remove(path);
            return 0;
        }

        std::string m_Path;
    };

    // Points the per-user configuration folder (XDG_CONFIG_HOME) at a fresh
    // temporary folder, so tests never see or touch the user's preferences;
    // puts the previous value back.
    class ScopedConfigHome
    {
    public:
        ScopedConfigHome()
        {
            const char* previous = getenv("XDG_CONFIG_HOME");
            m_HadPrevious = previous != nullptr;
            m_Previous = m_HadPrevious ? previous : "";
            setenv("XDG_CONFIG_HOME", m_Folder.Path().c_str(), 1);
        }
        ~ScopedConfigHome()
        {
            if (m_HadPrevious)
                setenv("XDG_CONFIG_HOME", m_Previous.c_str(), 1);
            else
                unsetenv("XDG_CONFIG_HOME");
        }
        ScopedConfigHome(const ScopedConfigHome&) = delete;
        ScopedConfigHome& operator=(const ScopedConfigHome&) = delete;

        const TemporaryFolder& Folder() const { return m_Folder; }

    private:
        TemporaryFolder m_Folder;
        bool m_HadPrevious;
        std::string m_Previous;
    };

    // The whole file; empty when it cannot be read.
    inline std::string ReadFile(const std::string& path)
    {
        std::string text;
        if (FILE* in = fopen(path.c_str(), "rb"))
        {
            char buffer[4096];
            size_t count;
            while ((count = fread(buffer, 1, sizeof(buffer), in)) > 0)
                text.append(buffer, count);
            fclose(in);
        }
        return text;
    }

    // Something is there, following links.
    inline bool FileExists(const std::string& path)
    {
        struct stat info;
        return stat(path.c_str(), &info) == 0;
    }

    inline void WriteText(const std::string& path, const char* text)
    {
        if (FILE* out = fopen(path.c_str(), "w"))
        {
            fputs(text, out);
            fclose(out);
        }
    }

    inline void MakeFolder(const std::string& path) { mkdir(path.c_str(), 0755); }
}
