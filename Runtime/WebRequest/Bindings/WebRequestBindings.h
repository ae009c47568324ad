#pragma once
// The internal calls of "NorvoEngine.Experimental.Networking": the request,
// the upload handlers and the download handlers.
#include "Runtime/Scripting/Backend/ScriptingTypes.h"

class DownloadHandler;
class UploadHandler;

void ExportUploadHandlerBindings();
void ExportDownloadHandlerBindings();
void ExportWebRequestBindings();

namespace webrequestbindings
{
    // The native handler of a script handler; null when none or destroyed.
    UploadHandler* UploadHandlerOf(MonoObject* object);
    DownloadHandler* DownloadHandlerOf(MonoObject* object);
    // The script object a handler is bound to, or null when it is gone.
    MonoObject* ScriptObjectOf(unsigned int handle);
    // After a script domain reload: the script handler's base methods.
    void InitializeScriptingMethods(bool force);
}
