#pragma once
// The script class JsonUtility's internal calls.
#include "Runtime/Scripting/Backend/ScriptingTypes.h"

void ExportJsonUtilityBindings();

// The calls themselves, for the suites.
MonoString* JsonUtility_CUSTOM_ToJson(MonoObject* object, unsigned char prettyPrint);
MonoObject* JsonUtility_CUSTOM_FromJson(MonoString* json, MonoObject* type);
void JsonUtility_CUSTOM_FromJsonOverwrite(MonoString* json, MonoObject* objectToOverwrite);
