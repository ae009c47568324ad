/*
 * Builds the exceptions and the log entry that script calls end in when they are misused: wrong
 * thread, oversized buffer, or an error left by an engine operation. Text is first put into a
 * fixed buffer on the stack, because a raise skips native destructors.
 */
#include "Runtime/Bindings/BindingsUtility.h"

#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"
#include "Runtime/Scripting/MonoScriptingClassSeam.h"
#include "Runtime/Utilities/LogAssert.h"

#include <cstdio>
#include <string>

namespace bindings
{
    void RaiseNotOnMainThread(const char* member)
    {
        // This overload has no site from its caller, so the entry names this file and line.
        RaiseNotOnMainThread(member, BindingSite{__FILE__, __LINE__});
    }

    void LogNotOnMainThread(const char* member, char (&message)[Scripting::kExceptionMessageBufferSize])
    {
        LogNotOnMainThread(member, BindingSite{__FILE__, __LINE__}, message);
    }

    void RaiseNotOnMainThread(const char* member, const BindingSite& site)
    {
        char message[Scripting::kExceptionMessageBufferSize];
        LogNotOnMainThread(member, site, message);
        // The text is passed as an argument, so a percent sign in it is not read as a format.
        Scripting::RaiseArgumentException("%s", message);
    }

    void LogNotOnMainThread(const char* member, const BindingSite& site, char (&message)[Scripting::kExceptionMessageBufferSize])
    {
        // The parameter is a reference to an array, so sizeof is the full buffer size and longer
        // text is cut there.
        std::snprintf(message, sizeof(message),
                      "%s can only be called from the main thread.\nConstructors and field initializers will be executed from the "
                      "loading thread when loading a scene.\nDon't use this function in the constructor or field initializers, "
                      "instead move initialization code to the Awake or Start function.",
                      member);
        DebugStringToFile(message, 0, site.file, site.line, kLogModeError);
    }

    void RaiseTooLongForScripts(const char* what, size_t length)
    {
        Scripting::RaiseInvalidOperationException("%s holds %zu bytes, more than a script array or string can hold (%zu)", what, length,
                                                  scripting_max_length());
    }

    void RaisePendingEngineException()
    {
        char message[Scripting::kExceptionMessageBufferSize];
        bool isNullReference = false;
        {
            // The string lives in an inner block, so it is destroyed before either raise below.
            std::string pending;
            if (!Scripting::TakePendingEngineException(pending, isNullReference))
                return;
            std::snprintf(message, sizeof(message), "%s", pending.c_str());
        }
        if (isNullReference)
            Scripting::RaiseNullException("%s", message);
        Scripting::RaiseMonoException("%s", message);
    }
}
