/*
 * Starts the runtime once per process and shows an input's bytes as a file for as long as a scope
 * object lives. A target calls StartRuntime first, then makes a MemoryFileScope, whose destructor
 * deletes the file. The file borrows the caller's bytes, so they must outlive the scope. Log
 * output is dropped unless NORVO_FUZZ_LOG begins with 1.
 */
#include "Fuzz/FuzzTarget.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"
#include "Runtime/VirtualFileSystem/FileSystemEntry.h"
#include "Runtime/VirtualFileSystem/MemoryFileSystem/MemoryFileSystem.h"
#include "Runtime/VirtualFileSystem/VirtualFileSystem.h"
#include <cstdarg>
#include <cstdlib>

namespace
{
    bool DropLogEntry(LogType, const char*, va_list)
    {
        return false;
    }

    void DropConsoleText(const std::string&, int, const char*, int, int, int, int, LogCallback) {}
}

namespace fuzz
{
    void StartRuntime()
    {
        static bool started = false;
        if (started)
            return;
        // Later calls return above, so the variable is read only once.
        started = true;
        RegisterRuntimeInitializeAndCleanup::ExecuteInitializations();
        const char* keepLog = std::getenv("NORVO_FUZZ_LOG");
        if (keepLog == nullptr || keepLog[0] != '1')
        {
            SetStackTraceLogType(StackTraceLogNone);
            gLogEntryHandlerHook.Install(DropLogEntry);
            gLogToConsoleHook.Install(DropConsoleText);
        }
    }

    MemoryFileScope::MemoryFileScope(const char* path, const std::uint8_t* data, size_t size) : m_Path(path)
    {
        MemoryFileSystem* files = GetFileSystem().MountMemoryFileSystem();
        // The file system only reads from the buffer it is not given to own.
        files->CreateFileFromData(path, const_cast<std::uint8_t*>(data), size, false);
    }

    MemoryFileScope::~MemoryFileScope()
    {
        // Frees the path for the next input.
        FileSystemEntry(m_Path.c_str()).Delete(false);
    }
}
