#pragma once
// Value helpers between native and managed code: strings, boxed values,
// arrays, fields, default construction and assembly loading.
#include "Runtime/Core/Hook.h"
#include "Runtime/Scripting/Backend/ScriptingTypes.h"
#include "Runtime/Utilities/ScriptingStringHooks.h"
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <string>

// Strings. New strings are made in the current domain and are never null:
// when the runtime makes none, a new empty string is returned.
std::string MonoStringToCpp(MonoString* string);
// "" unless the object is a managed string.
std::string MonoStringToCppChecked(MonoObject* object);
MonoString* MonoStringNew(const char* utf8);
inline MonoString* MonoStringNew(const std::string& utf8) { return MonoStringNew(utf8.c_str()); }
// MonoStringNewUTF16 is the core's, over the hooks the runtime start-up installs.
MonoString* MonoStringNewLength(const char* utf8, size_t length);
MonoString* MonoStringFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));

bool IsUtf16InAsciiRange(const uint16_t* units, size_t count);
// Copies while each unit is ASCII; false at the first that is not.
bool FastTestAndConvertUtf16ToAscii(char* destination, const uint16_t* units, size_t count);
// Keeps the low byte of every unit, untested.
void fastUtf16ToAscii(char* destination, const uint16_t* units, size_t count);

// Arrays. Mono's own mono_array_length has no null test.
uint32_t mono_array_length_safe(MonoArray* array);
inline uint32_t mono_array_length_safe_wrapper(MonoArray* array) { return mono_array_length_safe(array); }
MonoArray* mono_array_new_2d(uint32_t length0, uint32_t length1, MonoClass* elementClass);
MonoArray* mono_array_new_3d(uint32_t length0, uint32_t length1, uint32_t length2, MonoClass* elementClass);

// Objects and values.
bool MonoObjectToBool(MonoObject* object);
int MonoObjectToInt(MonoObject* object);
bool MonoSetObjectField(MonoObject* object, const char* fieldName, void* value);
MonoObject* mono_class_get_object(MonoClass* klass);
MonoClass* mono_type_get_class_or_element_class(MonoType* type);
MonoMethod* mono_reflection_method_get_method(MonoObject* methodObject);
MonoClass* FieldTypeOf(MonoClassField* field);

enum { kFieldAccessPrivate = 1, kFieldAccessFamily = 4, kFieldAccessPublic = 6, kFieldAccessMask = 0x7 };
inline bool IsMonoFieldPrivate(uint32_t flags) { return (flags & 0xF) == kFieldAccessPrivate; }
inline bool IsMonoFieldProtected(uint32_t flags) { return (flags & 0xF) == kFieldAccessFamily; }
inline bool IsMonoFieldPublic(uint32_t flags) { return (flags & 0xF) == kFieldAccessPublic; }
bool IsMonoFieldPrivate(MonoClassField* field);
bool IsMonoFieldProtected(MonoClassField* field);
bool IsMonoFieldPublic(MonoClassField* field);
bool IsAbsoluteFilePathSafe(const std::string& path);

int MonoDomainGetUniqueId();
void MonoDomainIncrementUniqueId();

// Default construction: runs the class's own parameterless constructor with
// the exception kept in the slot, never raised into native frames.
void mono_runtime_object_init_exception(MonoObject* object, MonoException** exception);
void mono_runtime_object_init_log_exception(MonoObject* object);

// Assemblies and classes.
typedef struct _MonoAssembly MonoAssembly;
MonoAssembly* mono_load_assembly_from_any_monopath(const char* fileName);
MonoMethod* mono_norvo_find_method(const char* assemblyFileName, const char* nameSpace, const char* className, const char* methodName);
// The class a script class name names in the image: nested classes joined by
// "+", outermost first (Outer+Inner), under the outermost one's namespace, as
// script assets and class identifiers write them; null for none.
MonoClass* ClassFromScriptClassName(MonoImage* image, const char* nameSpace, const char* className);
// "mscorlib.dll" names the core library; other names a loaded assembly. The
// script manager, while it exists, answers instead by its assembly slots.
MonoClass* GetMonoClassWithAssemblyName(const char* className, const char* nameSpace, const char* assemblyName);
// False when it has no answer (no script manager right now).
typedef bool (*MonoClassWithAssemblyNameLookup)(const char* className, const char* nameSpace, const char* assemblyName,
                                                MonoClass*& result);
// Null: the loaded-assembly search.
extern HookSlot<MonoClassWithAssemblyNameLookup> gMonoClassWithAssemblyNameHook;
inline void* ResolveMonoMethodPointer(MonoDomain*, MonoMethod*) { return nullptr; }

// Whether the calling thread is attached; logs "Thread is not attached to
// scripting runtime" when it is not.
bool CheckThreadAttachedToScriptingRuntime();

namespace Scripting
{
    inline bool IsFieldFlagsPublic(uint32_t flags) { return IsMonoFieldPublic(flags); }
    std::string ErrorMessageForUnsupportedEnumField(MonoClassField* field);
    bool IsSystemCollectionsGenericList(MonoClass* klass);
    MonoClassField* BackingArrayFieldForListOfT(MonoClass* klass);
    void RuntimeObjectInitLogException(MonoObject* object);
}
