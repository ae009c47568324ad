// The internal calls of NorvoEngine.CrashReport: this player keeps no crash
// reports, so every answer is empty.
#include "Runtime/Bindings/ICallEntry.h"
#include "Runtime/Export/ExportBindingsRegistration.h"
#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"

#include <mono/metadata/appdomain.h>

namespace
{
    // Returns an empty array rather than null, so a script can read its length or loop over it
    // directly.
    MonoArray* CrashReport_CUSTOM_GetReports() { return scripting_array_new(mono_get_string_class(), sizeof(MonoString*), 0); }

    // Writes both outputs whatever the id is, so neither pointer may be null.
    void CrashReport_CUSTOM_GetReportData(MonoString*, double* time, MonoString** text)
    {
        *time = 0.0;
        *text = scripting_string_new("");
    }

    // Zero is false to the script: nothing was removed.
    unsigned char CrashReport_CUSTOM_RemoveReport(MonoString*) { return 0; }
}

void ExportCrashReporterBindings()
{
    // Each name must match the script class and method exactly, or the call stays unresolved.
    const bindings::ICallEntry calls[] = {
        NORVO_ICALL("NorvoEngine.CrashReport::GetReports", CrashReport_CUSTOM_GetReports),
        NORVO_ICALL("NorvoEngine.CrashReport::GetReportData", CrashReport_CUSTOM_GetReportData),
        NORVO_ICALL("NorvoEngine.CrashReport::RemoveReport", CrashReport_CUSTOM_RemoveReport),
    };
    bindings::RegisterICalls(calls);
}
