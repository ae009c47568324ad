// System.Environment.Exit from a script. The runtime's own exit would stop
// the engine's threads from under it and hang in the process exit; here it
// is the player's quit instead, which no script can cancel, and the process
// ends with the script's code once the player has wound down. On the main
// thread the script's frames are left at once, as an exit leaves them.
// An exit status is one byte: a code outside 0-255 would read as another
// one (256 as success), so the process ends with 255 instead, and says so.
#include "Runtime/Application/PlayerInput.h"
#include "Runtime/Bindings/ICallEntry.h"
#include "Runtime/Export/RegisterAllInternalCalls.h"
#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"
#include "Runtime/Scripting/ScriptingExceptionLog.h"
#include "Runtime/Threads/CurrentThread.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"
#include <mono/metadata/appdomain.h>
#include <mono/metadata/exception.h>

namespace
{
    const int kOutOfRangeExitCode = 255;

    void EnvironmentExit(int code)
    {
        if (code < 0 || code > 255)
        {
            printf_console("System.Environment.Exit(%d): an exit code is 0 to 255, so the player exits with %d\n", code,
                           kOutOfRangeExitCode);
            code = kOutOfRangeExitCode;
        }
        PlayerInput::RequestExit(code);
        if (!CurrentThread::IsMainThread())
            return;
        MonoException* leave = mono_exception_from_name_msg(mono_get_corlib(), "System", "Exception",
                                                            "The player quits: System.Environment.Exit");
        Scripting::SetUnloggedException(leave);
        scripting_raise_exception(leave);
    }

    void RegisterEnvironmentExit()
    {
        const bindings::ICallEntry calls[] = {
            NORVO_ICALL("System.Environment::Exit", EnvironmentExit),
        };
        bindings::RegisterICalls(calls);
    }

    void AddExitCall(void*)
    {
        GetModuleICallRegistrations().Register(&RegisterEnvironmentExit);
    }
    void RemoveExitCall(void*)
    {
        GetModuleICallRegistrations().Unregister(&RegisterEnvironmentExit);
    }

    RegisterRuntimeInitializeAndCleanup gEnvironmentExitCall(AddExitCall, RemoveExitCall);
}
