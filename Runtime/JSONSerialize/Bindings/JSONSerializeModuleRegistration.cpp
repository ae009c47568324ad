// The JSON module's entries in the module lists: no classes, the
// JsonUtility calls, and the JSON command queues in every script class's
// serialization cache while the module runs.
#include "Runtime/JSONSerialize/Bindings/JsonUtilityBindings.h"
#include "Runtime/JSONSerialize/JSONScriptingObjectTransfer.h"
#include "Runtime/Modules/StaticModules.h"

void RegisterModuleClasses_JSONSerialize(ClassRegistrationContext&) {}

void RegisterModuleICalls_JSONSerialize() { ExportJsonUtilityBindings(); }

void InitializeModule_JSONSerialize() { RegisterJSONSerializationCacheBuilder(); }

void CleanupModule_JSONSerialize() { UnregisterJSONSerializationCacheBuilder(); }
