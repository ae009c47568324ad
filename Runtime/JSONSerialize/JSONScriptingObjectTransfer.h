#pragma once
// The serialized fields of a script object to and from JSON: the class's
// command queue for the JSON kinds, run with a JSON writer or reader whose
// current node is the object's JSON object.
#include "Runtime/Mono/SerializationBackend_DirectMemoryAccess/TransferScriptingObject.h"

class JSONRead;
class JSONWrite;
struct CachedSerializationData;

// Without a script cache the queue is built for the call.
template<>
void TransferScriptingObject<JSONRead>(JSONRead& transfer, MonoObject* instance, MonoClass* klass, MonoScriptCache* scriptCache);
template<>
void TransferScriptingObject<JSONWrite>(JSONWrite& transfer, MonoObject* instance, MonoClass* klass, MonoScriptCache* scriptCache);

// The cache builder that adds the class's JSON queues to each new script
// cache; the JSON module registers it while it runs.
void AddJSONQueuesToSerializationCache(MonoClass* klass, CachedSerializationData& cache, bool& depthLimitReported);
void RegisterJSONSerializationCacheBuilder();
void UnregisterJSONSerializationCacheBuilder();
