// A script that ran out of memory: the player quits, as for a script's exit
// no script can cancel, with a code of its own, after one line that says
// so. Going on, each frame would log another OutOfMemoryException until the
// collector itself found no memory and ended the process with the code of a
// failed start.
#include "Runtime/Application/ScriptOutOfMemory.h"
#include "Runtime/Application/PlayerInput.h"
#include "Runtime/Scripting/ScriptingExceptionLog.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"

namespace
{
    void QuitOnScriptOutOfMemory(const std::string& message)
    {
        if (PlayerInput::IsExitRequested())
            return;
        const std::string firstLine = message.substr(0, message.find('\n'));
        printf_console("A script ran out of memory (%s): the player quits with exit code %d\n", firstLine.c_str(),
                       kScriptOutOfMemoryExitCode);
        PlayerInput::RequestExit(kScriptOutOfMemoryExitCode);
    }

    void InstallOutOfMemoryQuit(void*) { Scripting::gScriptOutOfMemoryHook.Install(&QuitOnScriptOutOfMemory); }
    void RemoveOutOfMemoryQuit(void*) { Scripting::gScriptOutOfMemoryHook.Install(nullptr); }

    RegisterRuntimeInitializeAndCleanup gOutOfMemoryQuit(InstallOutOfMemoryQuit, RemoveOutOfMemoryQuit);
}
