// A script that ran out of memory: the player quits, as for a script's exit
// no script can cancel, with a code of its own, after one line that says
// so, once ScriptOutOfMemoryStreak finds no room for what the game keeps
// asking. Going on, each frame would log another OutOfMemoryException, for
// good where the heap keeps room beside the request it refuses. Where the
// runtime stops on its own for want of memory, once the game's frames have
// run or after that line, the player ends at once with the same code: the
// runtime cannot wind down. A script whose thread's stack ran out in native
// code (the runtime's "Stack overflow in unmanaged" line) ends so too: the
// runtime lets that thread run on only into its last guard, where it ends
// the process itself.
#include "Runtime/Application/ScriptOutOfMemory.h"
#include "Runtime/Application/PlayerInput.h"
#include "Runtime/Application/ScriptOutOfMemoryStreak.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Scripting/ScriptingExceptionLog.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"
#include "Runtime/Utilities/Word.h"
#include <algorithm>
#include <atomic>
#include <unistd.h>

namespace
{
    std::atomic<bool> gOutOfMemorySaid{false};
    ScriptOutOfMemoryStreak gOutOfMemoryStreak;

    // The cause is the message's first line that says something: the
    // runtime's own messages may open with a line break.
    std::string OutOfMemoryLine(const std::string& message)
    {
        std::string cause;
        for (size_t start = 0; cause.empty() && start < message.size();)
        {
            const size_t end = std::min(message.find('\n', start), message.size());
            cause = Trim(message.substr(start, end - start), " \t\r");
            start = end + 1;
        }
        if (cause.empty())
            cause = "the script runtime gave no cause";
        return Format("A script ran out of memory (%s): the player quits with exit code %d\n", cause.c_str(),
                      kScriptOutOfMemoryExitCode);
    }

    void QuitOnScriptOutOfMemory(const std::string& message, const Scripting::ScriptHeapAfterCollection& heap)
    {
        const TimeManager* time = GetTimeManagerPtr();
        if (!gOutOfMemoryStreak.LeavesNoRoom(heap, time != nullptr ? time->GetFrameCount() : 0) ||
            PlayerInput::IsExitRequested())
            return;
        gOutOfMemorySaid = true;
        printf_console("%s", OutOfMemoryLine(message).c_str());
        PlayerInput::RequestExit(kScriptOutOfMemoryExitCode);
    }

    bool EndOnExhaustedScriptHeap(const char* message)
    {
        if (!gOutOfMemorySaid)
        {
            const TimeManager* time = GetTimeManagerPtr();
            if (!Scripting::SaysMemoryRanOut(message) || time == nullptr || time->GetFrameCount() == 0)
                return false;
            const std::string line = OutOfMemoryLine(message);
            const ssize_t written = write(STDERR_FILENO, line.data(), line.size());
            (void)written;
        }
        _exit(kScriptOutOfMemoryExitCode);
    }

    // On the overflowed thread, in its fault handler: a line made before,
    // written whole, and the end, nothing else.
    void EndOnExhaustedScriptStack()
    {
        static const char kLine[] = "A script ran out of stack in native code (the script runtime's line above): the "
                                    "player ends with exit code 71\n";
        static_assert(kScriptOutOfMemoryExitCode == 71, "the line names the code");
        const ssize_t written = write(STDERR_FILENO, kLine, sizeof(kLine) - 1);
        (void)written;
        _exit(kScriptOutOfMemoryExitCode);
    }

    void InstallOutOfMemoryQuit(void*)
    {
        Scripting::gScriptOutOfMemoryHook.Install(&QuitOnScriptOutOfMemory);
        Scripting::gScriptHeapExhaustedEndHook.Install(&EndOnExhaustedScriptHeap);
        Scripting::gScriptStackExhaustedEndHook.Install(&EndOnExhaustedScriptStack);
    }

    void RemoveOutOfMemoryQuit(void*)
    {
        Scripting::gScriptOutOfMemoryHook.Install(nullptr);
        Scripting::gScriptHeapExhaustedEndHook.Install(nullptr);
        Scripting::gScriptStackExhaustedEndHook.Install(nullptr);
        gOutOfMemoryStreak = ScriptOutOfMemoryStreak();
    }

    RegisterRuntimeInitializeAndCleanup gOutOfMemoryQuit(InstallOutOfMemoryQuit, RemoveOutOfMemoryQuit);
}
