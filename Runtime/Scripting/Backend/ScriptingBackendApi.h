#pragma once
// The engine's only road to the script runtime: thin functions over Mono's
// embedding API. Every call must come from a thread attached to the runtime.
// Handles are passed through unchecked unless a comment says otherwise.
#include "Runtime/Scripting/Backend/ScriptingMethodFiltering.h"
#include "Runtime/Scripting/Backend/ScriptingTypes.h"
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class ScriptingArguments;
struct InternalCallShape;
struct StackTraceInfo;

// Methods
ScriptingMethodMono scripting_produce_method_from_backend(MonoMethod* method);
inline bool scripting_method_is_instance(const ScriptingMethodMono& method) { return method.isInstance; }
const char* scripting_method_get_name(const ScriptingMethodMono& method);
int scripting_method_get_argument_count(const ScriptingMethodMono& method);
MonoType* scripting_method_get_returntype(const ScriptingMethodMono& method);
// Null when n is negative or not below the parameter count.
MonoType* scripting_method_get_nth_argumenttype(const ScriptingMethodMono& method, int n);
bool scripting_method_has_attribute(const ScriptingMethodMono& method, MonoClass* attribute);
MonoClass* scripting_method_get_class(const ScriptingMethodMono& method);
MonoObject* scripting_method_invoke(const ScriptingMethodMono& method, MonoObject* target, ScriptingArguments& arguments,
                                    MonoException** exception);
// A method's own entry for native callers: thunk(target, &exception) runs
// what scripting_method_invoke runs for an instance method that takes and
// returns nothing, its exception caught into the second argument, without
// the runtime's general invocation around it. Null for a method of another
// shape, a generic one or one of a value type or generic class.
typedef void (*ScriptingPlainThunk)(MonoObject* target, MonoException** exception);
ScriptingPlainThunk scripting_method_get_plain_thunk(const ScriptingMethodMono& method);

// Classes
MonoClass* scripting_class_from_name(MonoImage* image, const char* nameSpace, const char* name);
MonoClass* scripting_class_from_fullname(const char* assemblyName, const char* nameSpace, const char* name);
bool scripting_class_is_valuetype(MonoClass* klass);
bool scripting_class_is_abstract(MonoClass* klass);
bool scripting_class_is_interface(MonoClass* klass);
bool scripting_class_is_generic(MonoClass* klass);
bool scripting_class_is_inflated(MonoClass* klass);
bool scripting_class_is_enum(MonoClass* klass);
int scripting_class_instance_size(MonoClass* klass);
MonoClass* scripting_class_get_parent(MonoClass* klass);
MonoClass* scripting_class_get_declaring_type(MonoClass* klass);
// Both append what the class itself declares, in declaration order.
void scripting_class_get_methods(MonoClass* klass, std::vector<ScriptingMethodMono>& methods);
void scripting_class_get_fields(MonoClass* klass, std::vector<MonoClassField*>& fields);
MonoClassField* scripting_class_get_field_from_name(MonoClass* klass, const char* name);
// argumentCount -1: any.
ScriptingMethodMono scripting_class_get_method_from_name(MonoClass* klass, const char* name, int argumentCount);
ScriptingMethodMono scripting_class_get_method_from_name_filter(MonoClass* klass, const char* name, int argumentCount, int filter);
MonoClass* scripting_class_from_systemtypeinstance(MonoObject* systemType);
const char* scripting_class_get_name(MonoClass* klass);
const char* scripting_class_get_namespace(MonoClass* klass);
const char* scripting_class_get_assemblyname(MonoClass* klass);
bool scripting_class_is_subclass_of(MonoClass* klass, MonoClass* other);
bool scripting_class_has_parent(MonoClass* klass, MonoClass* other);
uint32_t scripting_class_get_flags(MonoClass* klass);
MonoImage* scripting_class_get_image(MonoClass* klass);
MonoType* scripting_class_get_type(MonoClass* klass);
MonoType* scripting_class_enum_basetype(MonoClass* klass);
bool scripting_class_has_attribute(MonoClass* klass, MonoClass* attribute);
MonoObject* scripting_class_get_object(MonoClass* klass);
MonoImage* scripting_get_corlib();

// Objects and boxing
MonoClass* scripting_object_get_class(MonoObject* object);
MonoObject* scripting_object_new(MonoClass* klass);
// Runs the parameterless constructor; its exception is logged, never raised.
void scripting_object_init(MonoObject* object);
void scripting_object_invoke_default_constructor(MonoObject* object, MonoException** exception);
ScriptingMethodMono scripting_object_get_virtual_method(MonoObject* object, const ScriptingMethodMono& method);
MonoObject* scripting_value_box(MonoClass* klass, void* value);
void* scripting_object_unbox(MonoObject* object);
inline MonoArray* scripting_cast_object_to_array(MonoObject* object) { return reinterpret_cast<MonoArray*>(object); }

// Collector handles. Strong handles pin their object.
ScriptingGCHandle scripting_gchandle_new(MonoObject* object);
ScriptingGCHandle scripting_gchandle_weak_new(MonoObject* object);
void scripting_gchandle_free(ScriptingGCHandle handle);
MonoObject* scripting_gchandle_get_target(ScriptingGCHandle handle);
int scripting_gc_maxgeneration();
void scripting_gc_collect(int generation);
int64_t scripting_gc_get_used_size();
int64_t scripting_gc_get_heap_size();
// Every store of a reference into managed memory goes through these, so the
// moving collector sees it.
void scripting_gc_wbarrier_set_field(MonoObject* owner, void* fieldAddress, MonoObject* value);
void scripting_gc_wbarrier_set_arrayref(MonoArray* array, void* elementAddress, MonoObject* value);

// Strings and exceptions
std::string scripting_cpp_string_for(MonoString* string);
MonoString* scripting_string_new(const char* utf8);
MonoString* scripting_string_new(const uint16_t* utf16);
// Script arrays and strings count their elements in signed 32 bits. The
// make calls below answer null for a longer length rather than a cut object;
// a binding whose length comes from outside tests scripting_length_fits
// first and raises (bindings::RaiseTooLongForScripts).
bool scripting_length_fits(size_t length);
// The longest length that fits: 2147483647. Tests lower it to reach the
// refusal without gigabytes of memory; the setter answers the previous one.
size_t scripting_max_length();
size_t scripting_set_max_length(size_t length);
MonoString* scripting_string_new(const char* utf8, size_t length);
[[noreturn]] void scripting_raise_exception(MonoException* exception);
void scripting_stack_trace_info_for(MonoException* exception, StackTraceInfo& info);

// Arrays
MonoArray* scripting_array_new(MonoClass* elementClass, uint32_t elementSize, size_t length);
MonoArray* scripting_array_new_2d(MonoClass* elementClass, uint32_t elementSize, uint32_t length0, uint32_t length1);
MonoArray* scripting_array_new_3d(MonoClass* elementClass, uint32_t elementSize, uint32_t length0, uint32_t length1, uint32_t length2);
MonoClass* scripting_array_class_get(MonoClass* elementClass, uint32_t rank);
// No bounds check: the caller checks the index.
void* scripting_array_element_ptr(MonoArray* array, uint32_t index, uint32_t elementSize);
uint32_t scripting_array_element_size(MonoClass* arrayClass);
uint32_t scripting_class_array_element_size(MonoClass* klass);
uint32_t scripting_array_length(MonoArray* array);
uint32_t scripting_array_length_safe(MonoArray* array);
// Sets the length scripts see of a float or int array created with
// realLength elements, without reallocating; false (nothing written) beyond
// realLength or when the runtime's layout is not the one known.
bool scripting_array_set_visible_length(MonoArray* array, uint32_t length, uint32_t realLength);

// Fields and types
uint32_t scripting_field_get_offset(MonoClassField* field);
const char* scripting_field_get_name(MonoClassField* field);
MonoType* scripting_field_get_type(MonoClassField* field);
uint32_t scripting_field_get_flags(MonoClassField* field);
bool scripting_field_has_attribute(MonoClass* klass, MonoClassField* field, MonoClass* attribute);
int scripting_type_get_type(MonoType* type);
MonoClass* scripting_type_get_class_or_element_class(MonoType* type);
// The caller frees the text with g_free (scripting_free).
char* scripting_type_get_name(MonoType* type);
MonoClass* scripting_class_from_type(MonoType* type);
void scripting_free(void* runtimeText);

// Engine-class information on managed classes
void scripting_class_set_norvoclassinformation(MonoClass* klass, int classID, bool isSealed);
bool scripting_get_norvoclassinformation_from_systemtypeinstance(MonoObject* systemType, int& classID, bool& isSealed);

// Domain, threads and debugger
MonoDomain* scripting_domain_get();
MonoThread* scripting_thread_current();
MonoThread* scripting_thread_attach(MonoDomain* domain);
// Pass the calling thread's object as scripting_thread_current() gives it at
// the detach: the object is managed, and one kept since the attach may have
// been moved by the collector.
void scripting_thread_detach(MonoThread* thread);
bool scripting_is_debugger_attached();

// Reachability walk of the unused-asset collector
struct NorvoLivenessState;
typedef void (*ScriptingLivenessCallback)(MonoObject** objects, int count, void* userData);
typedef void (*ScriptingWorldCallback)();
NorvoLivenessState* scripting_liveness_calculation_begin(MonoClass* filter, uint32_t maxCount, ScriptingLivenessCallback callback,
                                                         void* userData, ScriptingWorldCallback onWorldStarted,
                                                         ScriptingWorldCallback onWorldStopped);
void scripting_liveness_calculation_from_statics(NorvoLivenessState* state);
void scripting_liveness_calculation_from_root(MonoObject* root, NorvoLivenessState* state);
void scripting_liveness_calculation_end(NorvoLivenessState* state);

// Internal calls. The profiler's runtime hooks belong to the profiler.
void scripting_add_internal_call(const char* name, const void* function);
// The same, keeping the function's native shape for the start-up check.
void scripting_add_internal_call(const char* name, const void* function, const InternalCallShape* shape);
// The shape registered with the function, or null for one registered
// without a shape (or never).
const InternalCallShape* scripting_internal_call_shape(const void* function);
