// System.Environment.Exit from a script. The runtime's own exit would stop
// the engine's threads from under it and hang in the process exit; here it
// is the player's quit instead, which no script can cancel, and the process
// ends with the script's code once the player has wound down. On the main
// thread the script's frames are left at once, as an exit leaves them.
#include "Runtime/Application/PlayerInput.h"
#include "Runtime/Bindings/ICallEntry.h"
#include "Runtime/Export/RegisterAllInternalCalls.h"
#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"
#include "Runtime/Scripting/ScriptingExceptionLog.h"
#include "Runtime/Threads/CurrentThread.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"
#include <mono/metadata/appdomain.h>
#include <mono/metadata/exception.h>

namespace
{
    void EnvironmentExit(int code)
    {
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
