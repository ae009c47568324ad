#pragma once
// What the loading bindings (bundles, resources, scenes, caching, downloads)
// share: arrays of names and engine objects for scripts, matching engine
// objects against a script type, and request objects whose fields are set
// without running a constructor.
#include "Runtime/Scripting/Backend/ScriptingTypes.h"

#include <string>
#include <vector>

class AsyncOperation;
class Object;

namespace bindings
{
    // A null script string reads as the empty text.
    std::string Utf8(MonoString* text);

    MonoArray* NewStringArray(const std::vector<std::string>& strings);
    // Elements of the script class Object; each the wrapper of its object.
    MonoArray* NewObjectArray(const std::vector<Object*>& objects);
    // Null when there are more bytes than a script array holds, never a cut
    // copy.
    MonoArray* NewByteArray(const void* bytes, size_t size);
    // The same, raising RaiseTooLongForScripts with what instead of null: for
    // callers that hold nothing needing destruction.
    MonoArray* NewByteArrayOrRaise(const void* bytes, size_t size, const char* what);

    // The script class of a System.Type object; null for null.
    MonoClass* ClassOfType(MonoObject* systemType);
    // The wrapper of the object when its script class is type or derives
    // from it; null otherwise.
    MonoObject* WrapperIfOfType(Object* object, MonoClass* type);

    // In the object table, else read through the persistent manager; null
    // for 0 or nothing.
    Object* ResolveInstanceID(int instanceID);

    // A new object of the request class, no constructor run, whose pointer
    // field takes over the caller's reference. Null (the reference dropped)
    // when the class is missing.
    MonoObject* NewRequest(MonoClass* requestClass, AsyncOperation* operation);
    // The operation in a request's pointer field; null for none.
    AsyncOperation* OperationOf(MonoObject* request);
    // Stores a reference field by name through the collector's barrier.
    void SetReferenceField(MonoObject* object, const char* field, MonoObject* value);
}
