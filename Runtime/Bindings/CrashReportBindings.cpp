// The internal calls of NorvoEngine.CrashReport: this player keeps no crash
// reports, so every answer is empty.
#include "Runtime/Export/ExportBindingsRegistration.h"
#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"

#include <mono/metadata/appdomain.h>

namespace
{
    MonoArray* CrashReport_CUSTOM_GetReports() { return scripting_array_new(mono_get_string_class(), sizeof(MonoString*), 0); }

    void CrashReport_CUSTOM_GetReportData(MonoString*, double* time, MonoString** text)
    {
        *time = 0.0;
        *text = scripting_string_new("");
    }

    unsigned char CrashReport_CUSTOM_RemoveReport(MonoString*) { return 0; }
}

void ExportCrashReporterBindings()
{
    scripting_add_internal_call("NorvoEngine.CrashReport::GetReports", reinterpret_cast<const void*>(&CrashReport_CUSTOM_GetReports));
    scripting_add_internal_call("NorvoEngine.CrashReport::GetReportData", reinterpret_cast<const void*>(&CrashReport_CUSTOM_GetReportData));
    scripting_add_internal_call("NorvoEngine.CrashReport::RemoveReport", reinterpret_cast<const void*>(&CrashReport_CUSTOM_RemoveReport));
}
