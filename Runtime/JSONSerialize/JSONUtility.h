#pragma once
// Script objects as JSON text: written compact or pretty, read into a new
// instance of a class, or over an existing object. The texts given to the
// readers are parsed in place: their bytes are overwritten.
#include "Runtime/Scripting/Backend/ScriptingTypes.h"
#include "Runtime/Utilities/NorvoStr.h"

namespace JSONUtility
{
    // A null object writes nothing and leaves out as it is.
    void SerializeObject(MonoObject* object, NorvoStr& out, bool pretty = false);
    // Null, with the reason in error, when the text is rejected.
    MonoObject* DeserializeObject(NorvoStr& text, MonoClass* scriptClass, NorvoStr& error);
    // Members present in the text replace their fields; false, with the
    // reason in error, when the text is rejected (the object is unchanged).
    bool DeserializeObjectOverwriting(NorvoStr& text, MonoObject* object, NorvoStr& error);

    // RapidJSON's English message of a parse-error code.
    const char* ParseErrorMessage(int code);
}
