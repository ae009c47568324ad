#pragma once
// What script bindings use to raise managed exceptions, to reach the two
// fields that link a managed wrapper to its engine object, and to read and
// write elements of managed reference arrays.
//
// A raise never returns: the runtime unwinds into the managed caller of the
// internal call and skips every native destructor on the way, so a caller
// ends its owned scopes (strings, locks) before raising.
#include "Runtime/Scripting/Backend/ScriptingTypes.h"
#include <cstdarg>
#include <cstdint>

// The first two instance fields of the managed NorvoEngine.Object.
struct NorvoEngineObjectMemoryLayout
{
    int32_t instanceID;
    void* cachedPtr;
};

namespace Scripting
{
    enum { kExceptionMessageBufferSize = 5120 };

    [[noreturn]] void RaiseManagedException(const char* nameSpace, const char* className, const char* format, ...) __attribute__((format(printf, 3, 4)));
    [[noreturn]] void RaiseSystemExceptionImpl(const char* className, const char* format, va_list arguments);
    [[noreturn]] void RaiseDotNetExceptionImpl(const char* nameSpace, const char* className, const char* format, va_list arguments);
    [[noreturn]] void RaiseMonoException(const char* format, ...) __attribute__((format(printf, 1, 2)));
    [[noreturn]] void RaiseOutOfRangeException(const char* format, ...) __attribute__((format(printf, 1, 2)));
    [[noreturn]] void RaiseNullException(const char* format, ...) __attribute__((format(printf, 1, 2)));
    [[noreturn]] void RaiseArgumentException(const char* format, ...) __attribute__((format(printf, 1, 2)));
    [[noreturn]] void RaiseInvalidOperationException(const char* format, ...) __attribute__((format(printf, 1, 2)));
    [[noreturn]] void RaiseNotImplementedException(const char* format, ...) __attribute__((format(printf, 1, 2)));
    [[noreturn]] void RaiseSecurityException(const char* format, ...) __attribute__((format(printf, 1, 2)));
    [[noreturn]] void RaiseArgumentNullException(const char* parameterName);
    [[noreturn]] void RaiseNullExceptionObject(MonoObject* object);
    void RaiseIfNull(MonoObject* object);
    void RaiseIfNull(const void* pointer);

    // Reads where the engine assembly put the wrapper fields; logs and keeps
    // the defaults when its Object does not start with them.
    bool ResolveScriptingWrapperLayout(MonoClass* objectClass);
    int GetInstanceIDFromScriptingWrapper(MonoObject* wrapper);  // 0 for null
    void SetInstanceIDOnScriptingWrapper(MonoObject* wrapper, int instanceID);
    void* GetCachedPtrFromScriptingWrapper(MonoObject* wrapper);
    void SetCachedPtrOnScriptingWrapper(MonoObject* wrapper, void* cachedPtr);
    inline void SetErrorOnScriptingWrapper(MonoObject*, MonoString*) {}
    inline MonoObject* ScriptingObjectNULL(MonoClass*) { return nullptr; }
    inline MonoObject* ScriptingObjectNULL(MonoClass*, const char*) { return nullptr; }

    // Reference arrays: stores go through the collector's write barrier. No
    // index or type checks; callers check.
    void SetScriptingArrayObjectElementImpl(MonoArray* array, uint32_t index, MonoObject* object);
    void SetScriptingArrayStringElementImpl(MonoArray* array, uint32_t index, MonoString* string);
    MonoObject** GetScriptingArrayObjectElementImpl(MonoArray* array, uint32_t index);
    MonoString** GetScriptingArrayStringElementImpl(MonoArray* array, uint32_t index);
    MonoString** GetScriptingArrayStringStartImpl(MonoArray* array);
    MonoObject* GetScriptingArrayObjectElementNoRefImpl(MonoArray* array, uint32_t index);
    MonoString* GetScriptingArrayStringElementNoRefImpl(MonoArray* array, uint32_t index);
    MonoObject* GetScriptingArrayTypeElementNoRefImpl(MonoArray* array, uint32_t index);
}

MonoObject* SetReferenceDataOnScriptingWrapper(MonoObject* wrapper, const NorvoEngineObjectMemoryLayout& data);
