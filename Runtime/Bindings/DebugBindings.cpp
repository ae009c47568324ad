// The internal calls of NorvoEngine.DebugLogHandler and NorvoEngine.Debug:
// script logging with its log-type mapping, and the developer console of the
// GUI module when one is installed.
#include "Runtime/Bindings/DebugBindings.h"

#include "Runtime/Bindings/BindingsUtility.h"
#include "Runtime/Bindings/ICallEntry.h"
#include "Runtime/Export/ExportBindingsRegistration.h"
#include "Runtime/Interfaces/IIMGUI.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"
#include "Runtime/Scripting/ICallString.h"
#include "Runtime/Scripting/ScriptingExceptionLog.h"
#include "Runtime/Utilities/LogAssert.h"

using namespace bindings;

// Looks the script's log type up in a table whose rows stand in the order of the script enum, so
// reordering either one changes the kind of every entry logged. Internal_Log is the user.
int bindings::ScriptLogTypeToLogMode(int logType)
{
    // Every script entry carries kLogModeNoSourceLocation: the script
    // runtime takes its file and line from the script stack trace.
    static const int kModes[] = {
        kLogModeScriptError | kLogModeNoSourceLocation,       // Error
        kLogModeScriptAssert | kLogModeNoSourceLocation,      // Assert
        kLogModeWarning | kLogModeNoSourceLocation,           // Warning
        kLogModeScriptLog | kLogModeNoSourceLocation,         // Log
        kLogModeException | kLogModeNoSourceLocation,        // Exception
    };
    // The conversion folds both range checks into one: -1 becomes 4294967295, which fails the same
    // test against 5 rows as 7 does.
    const unsigned index = static_cast<unsigned>(logType);
    // LogType_Assert doubles as a row number here, so its value must stay the position of the
    // assertion row.
    return index < sizeof(kModes) / sizeof(kModes[0]) ? kModes[index] : kModes[LogType_Assert];
}

namespace
{
    // Scripts log from any thread: no main-thread check.
    void DebugLogHandler_CUSTOM_Internal_Log(int level, MonoString* message, MonoObject* context)
    {
        // The converted text is kept in a local so that the pointer from c_str stays valid for the
        // whole logging call. A null message logs as empty text.
        const std::string text = ICallString(message).AsUTF8();
        // The file and line given here are those of this source file, and the no-source-location
        // flag in the mode marks them as not the script's. A null context gives instance ID 0.
        DebugStringToFile(text.c_str(), 0, __FILE__, __LINE__, ScriptLogTypeToLogMode(level),
                          Scripting::GetInstanceIDFromScriptingWrapper(context), 0, nullptr);
    }

    void DebugLogHandler_CUSTOM_Internal_LogException(MonoException* exception, MonoObject* context)
    {
        // Hands over the exception object itself instead of a text, and like Internal_Log has no
        // thread check. The last argument adds no text.
        Scripting::LogException(exception, Scripting::GetInstanceIDFromScriptingWrapper(context), "");
    }

    // The player draws no debug lines and breaks into no debugger.
    void Debug_CUSTOM_INTERNAL_CALL_DrawLine(Vector3f*, Vector3f*, ColorRGBAf*, float, unsigned char)
    {
        // The check is the whole effect, so a call from a wrong thread is treated as for the other
        // calls of the class. The arguments are not read.
        CheckMainThread("DrawLine");
    }

    void Debug_CUSTOM_Break() { CheckMainThread("Break"); }

    void Debug_CUSTOM_DebugBreak() { CheckMainThread("DebugBreak"); }

    void Debug_CUSTOM_ClearDeveloperConsole()
    {
        CheckMainThread("ClearDeveloperConsole");
        // The GUI module is looked up anew on each call instead of being kept, so its absence at
        // any moment just turns the call into nothing.
        if (IIMGUI* gui = GetIIMGUI())
            gui->ClearDeveloperConsole();
    }

    unsigned char Debug_Get_Custom_PropDeveloperConsoleVisible()
    {
        CheckMainThread("get_developerConsoleVisible");
        IIMGUI* gui = GetIIMGUI();
        // Without the GUI module the console counts as hidden. The null test has to come first, as
        // it guards the call behind it.
        return ToBool(gui != nullptr && gui->IsDeveloperConsoleVisible());
    }

    void Debug_Set_Custom_PropDeveloperConsoleVisible(unsigned char visible)
    {
        CheckMainThread("set_developerConsoleVisible");
        // Without the module the request is not remembered: the getter goes on answering false.
        if (IIMGUI* gui = GetIIMGUI())
            gui->SetDeveloperConsoleVisible(visible != 0);
    }

    unsigned char Debug_Get_Custom_PropIsDebugBuild()
    {
        CheckMainThread("get_isDebugBuild");
        const BuildSettings* settings = GetBuildSettingsPtr();
        // Missing build settings count as a release build.
        return ToBool(settings != nullptr && settings->isDebugBuild);
    }

    void Debug_CUSTOM_OpenConsoleFile()
    {
        CheckMainThread("OpenConsoleFile");
        DeveloperConsole_OpenConsoleFile();
    }
}

void ExportNorvoEngineDebugBindings()
{
    // Each signature has to agree with the managed declaration, since the runtime calls through
    // the bare pointer: booleans are bytes, and the structs of DrawLine come by address.
    const bindings::ICallEntry calls[] = {
        NORVO_ICALL("NorvoEngine.DebugLogHandler::Internal_Log", DebugLogHandler_CUSTOM_Internal_Log),
        NORVO_ICALL("NorvoEngine.DebugLogHandler::Internal_LogException", DebugLogHandler_CUSTOM_Internal_LogException),
        NORVO_ICALL("NorvoEngine.Debug::INTERNAL_CALL_DrawLine", Debug_CUSTOM_INTERNAL_CALL_DrawLine),
        NORVO_ICALL("NorvoEngine.Debug::Break", Debug_CUSTOM_Break),
        NORVO_ICALL("NorvoEngine.Debug::DebugBreak", Debug_CUSTOM_DebugBreak),
        NORVO_ICALL("NorvoEngine.Debug::ClearDeveloperConsole", Debug_CUSTOM_ClearDeveloperConsole),
        NORVO_ICALL("NorvoEngine.Debug::get_developerConsoleVisible", Debug_Get_Custom_PropDeveloperConsoleVisible),
        NORVO_ICALL("NorvoEngine.Debug::set_developerConsoleVisible", Debug_Set_Custom_PropDeveloperConsoleVisible),
        NORVO_ICALL("NorvoEngine.Debug::get_isDebugBuild", Debug_Get_Custom_PropIsDebugBuild),
        NORVO_ICALL("NorvoEngine.Debug::OpenConsoleFile", Debug_CUSTOM_OpenConsoleFile),
    };
    bindings::RegisterICalls(calls);
}
