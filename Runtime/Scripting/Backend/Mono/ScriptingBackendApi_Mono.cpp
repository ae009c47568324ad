/*
 * Carries the engine's scripting calls over to the Mono embedding API. Methods enter through
 * scripting_produce_method_from_backend, which pairs a MonoMethod with whether it takes an
 * instance; lookup, invocation and thunks then work on that pair. Sized string and array
 * allocation share one length limit held in an atomic. Internal calls go to a recorder if one is
 * set and otherwise to Mono, with their shapes kept in a map by function address. Objects and
 * boxed values are created in the domain current on the calling thread, so that thread must be
 * attached first.
 */
#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"
#include "Runtime/Scripting/Backend/ScriptingReferenceStore.h"
#include "Runtime/Scripting/Backend/InternalCallRecorder.h"

#include "Platform/MonoExtensions/MonoExtensions.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Scripting/Backend/ScriptingArguments.h"
#include "Runtime/Scripting/ScriptingExceptionLog.h"

#include <mono/metadata/appdomain.h>
#include <mono/metadata/assembly.h>
#include <mono/metadata/class.h>
#include <mono/metadata/debug-helpers.h>
#include <mono/metadata/loader.h>
#include <mono/metadata/mono-gc.h>
#include <mono/metadata/object.h>
#include <mono/metadata/reflection.h>
#include <mono/metadata/threads.h>
#include <mono/metadata/mono-debug.h>
#include <mono/metadata/exception.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <unordered_map>

// A null method passes through silently as Null, while one whose signature cannot be loaded is
// logged and also comes back as Null. A non-null result therefore has a loadable signature.
ScriptingMethodMono scripting_produce_method_from_backend(MonoMethod* method)
{
    if (method == nullptr)
        return ScriptingMethodMono::Null;
    MonoMethodSignature* signature = mono_method_signature(method);
    if (signature == nullptr)
    {
        Scripting::LogException(mono_norvo_loader_error_exception(method), 0, std::string());
        return ScriptingMethodMono::Null;
    }
    return ScriptingMethodMono{method, mono_signature_is_instance(signature) != 0};
}

const char* scripting_method_get_name(const ScriptingMethodMono& method)
{
    return mono_method_get_name(method.monoMethod);
}

// Reads the signature without a null check, relying on the method having come through
// scripting_produce_method_from_backend.
int scripting_method_get_argument_count(const ScriptingMethodMono& method)
{
    return int(mono_signature_get_param_count(mono_method_signature(method.monoMethod)));
}

MonoType* scripting_method_get_returntype(const ScriptingMethodMono& method)
{
    return mono_signature_get_return_type(mono_method_signature(method.monoMethod));
}

MonoType* scripting_method_get_nth_argumenttype(const ScriptingMethodMono& method, int n)
{
    MonoMethodSignature* signature = mono_method_signature(method.monoMethod);
    // Covers a negative n as well as one past the end: a method with two parameters answers for 0
    // and 1 and gives null for 2.
    if (n < 0 || n >= int(mono_signature_get_param_count(signature)))
        return nullptr;
    // The signature hands out parameters only through a cursor, so the loop steps from the first
    // one: for n = 2 it runs three times and keeps the third type.
    void* iter = nullptr;
    MonoType* type = nullptr;
    for (int i = 0; i <= n; ++i)
        type = mono_signature_get_params(signature, &iter);
    return type;
}

namespace
{
    // Takes ownership of the attribute list and frees it, so callers pass a fresh list and must
    // not use it afterwards. A null list means no attributes.
    bool HasAttribute(MonoCustomAttrInfo* attributes, MonoClass* attribute)
    {
        if (attributes == nullptr)
            return false;
        bool has = mono_custom_attrs_has_attr(attributes, attribute) != 0;
        mono_custom_attrs_free(attributes);
        return has;
    }

    // Compares the first characters before calling strcmp, so a name that differs at once costs no
    // call. Two empty strings match on their terminators and count as equal.
    bool StartsAndEqual(const char* a, const char* b)
    {
        return a[0] == b[0] && std::strcmp(a, b) == 0;
    }
}

bool scripting_method_has_attribute(const ScriptingMethodMono& method, MonoClass* attribute)
{
    return HasAttribute(mono_custom_attrs_from_method(method.monoMethod), attribute);
}

MonoClass* scripting_method_get_class(const ScriptingMethodMono& method)
{
    return mono_method_get_class(method.monoMethod);
}

MonoObject* scripting_method_invoke(const ScriptingMethodMono& method, MonoObject* target, ScriptingArguments& arguments,
                                    MonoException** exception)
{
    // Passing a slot makes Mono catch a managed exception and store it here instead of letting it
    // travel on through native frames.
    MonoObject* thrown = nullptr;
    MonoObject* result = mono_runtime_invoke(method.monoMethod, target, arguments.InMonoFormat(), &thrown);
    // The slot is written on success too, with null, so a caller need not clear it beforehand.
    // Without a slot, a null result does not tell a throw from a method that returned null or
    // void.
    if (exception != nullptr)
        *exception = reinterpret_cast<MonoException*>(thrown);
    return thrown != nullptr ? nullptr : result;
}

// Gives a direct entry point only for one fixed shape: a non-generic instance method of a
// non-generic reference class, without parameters and returning void. Anything else gets null and
// can still be called through scripting_method_invoke.
ScriptingPlainThunk scripting_method_get_plain_thunk(const ScriptingMethodMono& method)
{
    if (method.IsNull() || !method.isInstance)
        return nullptr;
    MonoMethodSignature* signature = mono_method_signature(method.monoMethod);
    if (signature == nullptr || mono_signature_get_param_count(signature) != 0 ||
        mono_type_get_type(mono_signature_get_return_type(signature)) != MONO_TYPE_VOID)
        return nullptr;
    MonoClass* klass = mono_method_get_class(method.monoMethod);
    if (mono_class_is_valuetype(klass) || mono_norvo_class_is_generic(klass) || mono_norvo_class_is_inflated(klass) ||
        norvo_mono_method_is_generic(method.monoMethod))
        return nullptr;
    return reinterpret_cast<ScriptingPlainThunk>(mono_method_get_unmanaged_thunk(method.monoMethod));
}

MonoClass* scripting_class_from_name(MonoImage* image, const char* nameSpace, const char* name)
{
    return mono_class_from_name(image, nameSpace, name);
}

// The helper takes the class name first and the assembly last, the reverse of this function. All
// three are character pointers, so a swapped pair would still compile.
MonoClass* scripting_class_from_fullname(const char* assemblyName, const char* nameSpace, const char* name)
{
    return GetMonoClassWithAssemblyName(name, nameSpace, assemblyName);
}

bool scripting_class_is_valuetype(MonoClass* klass) { return mono_class_is_valuetype(klass) != 0; }
bool scripting_class_is_abstract(MonoClass* klass) { return mono_norvo_class_is_abstract(klass); }
bool scripting_class_is_interface(MonoClass* klass) { return mono_norvo_class_is_interface(klass); }
bool scripting_class_is_generic(MonoClass* klass) { return mono_norvo_class_is_generic(klass); }
bool scripting_class_is_inflated(MonoClass* klass) { return mono_norvo_class_is_inflated(klass); }
bool scripting_class_is_enum(MonoClass* klass) { return mono_class_is_enum(klass) != 0; }
// The size counts the object header as well as the fields, so for a value type it is larger than
// the bare value.
int scripting_class_instance_size(MonoClass* klass) { return mono_class_instance_size(klass); }
MonoClass* scripting_class_get_parent(MonoClass* klass) { return mono_class_get_parent(klass); }
MonoClass* scripting_class_get_declaring_type(MonoClass* klass) { return mono_class_get_nesting_type(klass); }

// Appends to the vector without clearing it and visits only the methods klass declares itself.
// Methods whose signature fails to load are logged by the producer and left out.
void scripting_class_get_methods(MonoClass* klass, std::vector<ScriptingMethodMono>& methods)
{
    void* iter = nullptr;
    while (MonoMethod* method = mono_class_get_methods(klass, &iter))
    {
        ScriptingMethodMono produced = scripting_produce_method_from_backend(method);
        if (!produced.IsNull())
            methods.push_back(produced);
    }
}

void scripting_class_get_fields(MonoClass* klass, std::vector<MonoClassField*>& fields)
{
    // Null starts the walk; Mono keeps its position in iter between calls and returns null at the
    // end.
    void* iter = nullptr;
    while (MonoClassField* field = mono_class_get_fields(klass, &iter))
        fields.push_back(field);
}

MonoClassField* scripting_class_get_field_from_name(MonoClass* klass, const char* name)
{
    return mono_class_get_field_from_name(klass, name);
}

// An argumentCount of -1 accepts any number of parameters.
ScriptingMethodMono scripting_class_get_method_from_name(MonoClass* klass, const char* name, int argumentCount)
{
    return scripting_class_get_method_from_name_filter(klass, name, argumentCount, ScriptingMethodFiltering::kFilterNone);
}

// Walks from klass towards the root and returns the first method that passes, so a derived method
// hides a base one of the same name. With Derived.Run() and Base.Run(int), asking for Run with -1
// gives Derived's, while asking with 1 skips it and finds Base's.
ScriptingMethodMono scripting_class_get_method_from_name_filter(MonoClass* klass, const char* name, int argumentCount, int filter)
{
    using namespace ScriptingMethodFiltering;
    const bool onSignature = FilterOnSignature(filter);
    for (MonoClass* current = klass; current != nullptr; current = mono_class_get_parent(current))
    {
        void* iter = nullptr;
        while (MonoMethod* method = mono_class_get_methods(current, &iter))
        {
            if (!StartsAndEqual(mono_method_get_name(method), name))
                continue;
            // Counting parameters needs the signature; a broken one ends the search below.
            MonoMethodSignature* signature = mono_method_signature(method);
            // Here -1 stands for an unknown count. It could be mistaken for the any-count request,
            // which is why the tests below look at signature itself as well.
            int parameterCount = signature != nullptr ? int(mono_signature_get_param_count(signature)) : -1;
            if (argumentCount != -1 && signature != nullptr && parameterCount != argumentCount)
                continue;
            // A generic definition still has open type parameters and cannot be invoked, so the
            // search goes on past it. An inflated method has its types filled in and stays a
            // candidate.
            if (!norvo_mono_method_is_inflated(method) && norvo_mono_method_is_generic(method))
                continue;
            // The producer logs the load error and returns Null. Ending here keeps a same-named
            // base method from being returned in place of the broken one.
            if (signature == nullptr)
                return scripting_produce_method_from_backend(method);
            if (onSignature && !MethodDescriptionMatchesSearchFilter(filter, mono_signature_is_instance(signature) != 0, parameterCount))
                continue;
            return scripting_produce_method_from_backend(method);
        }
        // Tested after klass itself has been scanned, so the filter cuts off just the base
        // classes.
        if (filter & kFilterOwnClassOnly)
            break;
    }
    return ScriptingMethodMono::Null;
}

// A System.Type object wraps a MonoType, so the class is reached in two steps. Null gives null,
// which scripting_get_norvoclassinformation_from_systemtypeinstance relies on.
MonoClass* scripting_class_from_systemtypeinstance(MonoObject* systemType)
{
    if (systemType == nullptr)
        return nullptr;
    return mono_class_from_mono_type(mono_reflection_type_get_type(reinterpret_cast<MonoReflectionType*>(systemType)));
}

const char* scripting_class_get_name(MonoClass* klass) { return mono_class_get_name(klass); }

const char* scripting_class_get_namespace(MonoClass* klass)
{
    const char* nameSpace = mono_class_get_namespace(klass);
    return nameSpace != nullptr ? nameSpace : "";
}

const char* scripting_class_get_assemblyname(MonoClass* klass) { return mono_image_get_name(mono_class_get_image(klass)); }
// The last argument makes implemented interfaces count, so a class is a subclass of an interface
// it implements.
bool scripting_class_is_subclass_of(MonoClass* klass, MonoClass* other) { return mono_class_is_subclass_of(klass, other, true) != 0; }
// Interfaces are left out here and the chain of base classes decides; a class also matches itself.
bool scripting_class_has_parent(MonoClass* klass, MonoClass* other) { return mono_class_is_subclass_of(klass, other, false) != 0; }
uint32_t scripting_class_get_flags(MonoClass* klass) { return mono_class_get_flags(klass); }
MonoImage* scripting_class_get_image(MonoClass* klass) { return mono_class_get_image(klass); }
MonoType* scripting_class_get_type(MonoClass* klass) { return mono_class_get_type(klass); }
MonoType* scripting_class_enum_basetype(MonoClass* klass) { return mono_class_enum_basetype(klass); }

bool scripting_class_has_attribute(MonoClass* klass, MonoClass* attribute)
{
    return HasAttribute(mono_custom_attrs_from_class(klass), attribute);
}

MonoObject* scripting_class_get_object(MonoClass* klass) { return mono_class_get_object(klass); }
MonoImage* scripting_get_corlib() { return mono_get_corlib(); }

MonoClass* scripting_object_get_class(MonoObject* object) { return mono_object_get_class(object); }
// Only allocates: the fields are zero and no constructor runs until scripting_object_init or
// scripting_object_invoke_default_constructor is called.
MonoObject* scripting_object_new(MonoClass* klass) { return mono_object_new(mono_domain_get(), klass); }

void scripting_object_init(MonoObject* object)
{
    // Mono's own initialiser raises the constructor's exception into native
    // frames; this one keeps it in a slot and logs it.
    mono_runtime_object_init_log_exception(object);
}

// Hands the constructor's exception to the caller through the slot, where scripting_object_init
// logs it instead.
void scripting_object_invoke_default_constructor(MonoObject* object, MonoException** exception)
{
    mono_runtime_object_init_exception(object, exception);
}

// Resolves the override that the object's class supplies. The result goes through the producer
// again, as it may be a different MonoMethod with a signature of its own to load.
ScriptingMethodMono scripting_object_get_virtual_method(MonoObject* object, const ScriptingMethodMono& method)
{
    return scripting_produce_method_from_backend(mono_object_get_virtual_method(object, method.monoMethod));
}

MonoObject* scripting_value_box(MonoClass* klass, void* value) { return mono_value_box(mono_domain_get(), klass, value); }
// Returns a pointer into the boxed object, not a copy, so it is valid only while that object stays
// alive and in place.
void* scripting_object_unbox(MonoObject* object) { return mono_object_unbox(object); }

// The flag pins the object, so its address stays fixed until scripting_gchandle_free. A handle
// that is not freed keeps the object alive.
ScriptingGCHandle scripting_gchandle_new(MonoObject* object) { return mono_gchandle_new(object, true); }
// The flag tracks resurrection, so the target can still be fetched while its finalizer is pending.
// The handle does not keep the object alive, and scripting_gchandle_get_target may later return
// null.
ScriptingGCHandle scripting_gchandle_weak_new(MonoObject* object) { return mono_gchandle_new_weakref(object, true); }
void scripting_gchandle_free(ScriptingGCHandle handle) { mono_gchandle_free(handle); }
MonoObject* scripting_gchandle_get_target(ScriptingGCHandle handle) { return mono_gchandle_get_target(handle); }
int scripting_gc_maxgeneration() { return mono_gc_max_generation(); }
void scripting_gc_collect(int generation) { mono_gc_collect(generation); }
// 0 before the runtime starts: the profiler's statistics ask every frame.
int64_t scripting_gc_get_used_size() { return mono_get_root_domain() != nullptr ? mono_gc_get_used_size() : 0; }
int64_t scripting_gc_get_heap_size() { return mono_get_root_domain() != nullptr ? mono_gc_get_heap_size() : 0; }

// A reference stored into a managed object has to go through the barrier, or a generational
// collector could miss that an old object now points to a young one and free the young one.
void scripting_gc_wbarrier_set_field(MonoObject* owner, void* fieldAddress, MonoObject* value)
{
    mono_gc_wbarrier_set_field(owner, fieldAddress, value);
}

void scripting_gc_wbarrier_set_arrayref(MonoArray* array, void* elementAddress, MonoObject* value)
{
    mono_gc_wbarrier_set_arrayref(array, elementAddress, value);
}

void scripting_gc_wbarrier_generic_store(void* address, MonoObject* value) { mono_gc_wbarrier_generic_store(address, value); }

std::string scripting_cpp_string_for(MonoString* string) { return MonoStringToCpp(string); }
MonoString* scripting_string_new(const char* utf8) { return MonoStringNew(utf8); }
MonoString* scripting_string_new(const uint16_t* utf16) { return MonoStringNewUTF16(utf16); }
namespace
{
    // Upper bound shared by the sized string and array allocators. It starts at its highest
    // possible value, 2147483647.
    std::atomic<size_t> s_MaxScriptingLength{size_t(INT32_MAX)};
}

// Relaxed order is enough because the limit stands alone: no other data is published through it.
size_t scripting_max_length() { return s_MaxScriptingLength.load(std::memory_order_relaxed); }

bool scripting_length_fits(size_t length) { return length <= scripting_max_length(); }

// Returns the previous limit, so a caller can lower the bound for a while and put the old one
// back. A request of 3000000000 stores 2147483647.
size_t scripting_set_max_length(size_t length) { return s_MaxScriptingLength.exchange(std::min(length, size_t(INT32_MAX))); }

// A length over the limit gives null rather than an exception, so callers must test the result. A
// length equal to the limit still passes.
MonoString* scripting_string_new(const char* utf8, size_t length)
{
    return scripting_length_fits(length) ? MonoStringNewLength(utf8, length) : nullptr;
}

void scripting_raise_exception(MonoException* exception)
{
    mono_raise_exception(exception);
    // Mono unwinds to the managed handler and does not return here; the marker tells the compiler
    // that this point is not reached.
    __builtin_unreachable();
}

// The unnamed second parameter is ignored, since Mono takes what it needs from the class. A length
// over the limit gives null, as for strings.
MonoArray* scripting_array_new(MonoClass* elementClass, uint32_t, size_t length)
{
    return scripting_length_fits(length) ? mono_array_new(mono_domain_get(), elementClass, uintptr_t(length)) : nullptr;
}

MonoArray* scripting_array_new_2d(MonoClass* elementClass, uint32_t, uint32_t length0, uint32_t length1)
{
    return mono_array_new_2d(length0, length1, elementClass);
}

MonoArray* scripting_array_new_3d(MonoClass* elementClass, uint32_t, uint32_t length0, uint32_t length1, uint32_t length2)
{
    return mono_array_new_3d(length0, length1, length2, elementClass);
}

MonoClass* scripting_array_class_get(MonoClass* elementClass, uint32_t rank) { return mono_array_class_get(elementClass, rank); }

// Computes the address from elementSize and index alone: size 4 and index 3 land 12 bytes past the
// first element. The size must be the array's own and index must be below its length.
void* scripting_array_element_ptr(MonoArray* array, uint32_t index, uint32_t elementSize)
{
    return mono_array_addr_with_size(array, int(elementSize), index);
}

// Expects the class of the array, not of its elements.
uint32_t scripting_array_element_size(MonoClass* arrayClass) { return uint32_t(mono_array_element_size(arrayClass)); }
// Expects the class of an element instead. A reference type counts as one pointer, a value type as
// its bare value without a header.
uint32_t scripting_class_array_element_size(MonoClass* klass) { return uint32_t(mono_class_array_element_size(klass)); }
uint32_t scripting_array_length(MonoArray* array) { return uint32_t(mono_array_length(array)); }
uint32_t scripting_array_length_safe(MonoArray* array) { return mono_array_length_safe(array); }

// A one-dimensional array keeps its length in the word after its header and
// bounds pointer; the word is checked against the runtime's answer before it
// is written, so a runtime with another layout is refused.
bool scripting_array_set_visible_length(MonoArray* array, uint32_t length, uint32_t realLength)
{
    // realLength is the caller's record of the true size, because a shrunk array no longer knows
    // it. An array of 10 can be shown as 4 and later set back with length 10 and realLength 10; a
    // length of 11 is refused before anything is written.
    if (array == nullptr || length > realLength)
        return false;
    uintptr_t* words = reinterpret_cast<uintptr_t*>(array);
    // The header takes words 0 and 1 and the bounds pointer word 2. After an earlier shrink both
    // sides show the reduced length, so the check still passes.
    if (words[3] != uintptr_t(mono_array_length(array)))
        return false;
    words[3] = uintptr_t(length);
    return uintptr_t(mono_array_length(array)) == uintptr_t(length);
}

// For an instance field the offset is counted from the start of the object, header included, so it
// is added to the object pointer and not to an unboxed value.
uint32_t scripting_field_get_offset(MonoClassField* field) { return mono_field_get_offset(field); }
const char* scripting_field_get_name(MonoClassField* field) { return mono_field_get_name(field); }
MonoType* scripting_field_get_type(MonoClassField* field) { return mono_field_get_type(field); }
uint32_t scripting_field_get_flags(MonoClassField* field)
{
    return mono_field_get_flags(field);
}

bool scripting_field_has_attribute(MonoClass* klass, MonoClassField* field, MonoClass* attribute)
{
    return HasAttribute(mono_custom_attrs_from_field(klass, field), attribute);
}

int scripting_type_get_type(MonoType* type) { return mono_type_get_type(type); }
MonoClass* scripting_type_get_class_or_element_class(MonoType* type) { return mono_type_get_class_or_element_class(type); }
// Allocates the text; the caller owns it and releases it with scripting_free.
char* scripting_type_get_name(MonoType* type) { return mono_type_get_name(type); }
MonoClass* scripting_class_from_type(MonoType* type) { return mono_class_from_mono_type(type); }
void scripting_free(void* runtimeText) { mono_free(runtimeText); }

// Packs everything into one word: bit 0 marks it as set, bit 1 holds isSealed and classID sits
// above them. A sealed 5 becomes 5 * 4 + 2 + 1 = 23. Without bit 0, an unsealed 0 would be stored
// as 0 and look like a class that was never set.
void scripting_class_set_norvoclassinformation(MonoClass* klass, int classID, bool isSealed)
{
    mono_norvo_class_set_userdata(klass, uint32_t(classID) * 4u + (isSealed ? 2u : 0u) + 1u);
}

// Returns false and leaves both outputs untouched for a null type or a class without a stored
// word.
bool scripting_get_norvoclassinformation_from_systemtypeinstance(MonoObject* systemType, int& classID, bool& isSealed)
{
    MonoClass* klass = scripting_class_from_systemtypeinstance(systemType);
    uint32_t word = klass != nullptr ? mono_norvo_class_get_userdata(klass) : 0;
    if (word == 0)
        return false;
    isSealed = (word & 2u) != 0;
    // Shifting as a signed number brings negative values back: an unsealed -1 is packed as
    // 0xFFFFFFFD, which is -3, and -3 >> 2 is -1. For 23 the shift gives 5.
    classID = int32_t(word) >> 2;
    return true;
}

MonoDomain* scripting_domain_get() { return mono_domain_get(); }
MonoThread* scripting_thread_current()
{
    // This Mono asserts when asked for the thread object of a thread it does
    // not know; only attached threads have a current domain.
    return mono_domain_get() != nullptr ? mono_thread_current() : nullptr;
}
MonoThread* scripting_thread_attach(MonoDomain* domain) { return mono_thread_attach(domain); }
void scripting_thread_detach(MonoThread* thread)
{
    mono_thread_detach(thread);
}
bool scripting_is_debugger_attached()
{
    return mono_is_debugger_attached() != 0;
}

// Returns the state that the liveness functions below take.
NorvoLivenessState* scripting_liveness_calculation_begin(MonoClass* filter, uint32_t maxCount, ScriptingLivenessCallback callback,
                                                         void* userData, ScriptingWorldCallback onWorldStarted,
                                                         ScriptingWorldCallback onWorldStopped)
{
    return mono_norvo_liveness_calculation_begin(filter, maxCount, callback, userData, onWorldStarted, onWorldStopped);
}

void scripting_liveness_calculation_from_statics(NorvoLivenessState* state) { mono_norvo_liveness_calculation_from_statics(state); }
void scripting_liveness_calculation_from_root(MonoObject* root, NorvoLivenessState* state) { mono_norvo_liveness_calculation_from_root(root, state); }
void scripting_liveness_calculation_end(NorvoLivenessState* state) { mono_norvo_liveness_calculation_end(state); }

namespace
{
    InternalCallRecorderFunc s_InternalCallRecorder = nullptr;
    void* s_InternalCallRecorderData = nullptr;

    // Registration runs on the main thread at start-up and module loads.
    std::unordered_map<const void*, const InternalCallShape*>& InternalCallShapes()
    {
        // Built on first use, so a registration during static initialisation would still find a
        // constructed map.
        static std::unordered_map<const void*, const InternalCallShape*> shapes;
        return shapes;
    }
}

// Passing a null recorder sends later registrations to Mono again; calls recorded in the meantime
// are not replayed here.
void scripting_set_internal_call_recorder(InternalCallRecorderFunc recorder, void* userData)
{
    s_InternalCallRecorder = recorder;
    s_InternalCallRecorderData = userData;
}

namespace
{
    // Under preemptive suspension the runtime's switch to its safe region
    // around a foreign call only finds that there is nothing to switch, a
    // third of an empty call's cost; a call registered raw goes without it.
    // The cooperative policies need the switch, or a call that waits would
    // hold up every collection: there calls keep it. The runtime reads its
    // policy from these once, as it starts.
    bool RegistersCallsRaw()
    {
        // An unset variable and a value other than "preemptive" both mean normal registration. For
        // the blocking variable mere presence counts, so setting it to 0 also turns raw
        // registration off.
        const char* policy = std::getenv("MONO_THREADS_SUSPEND");
        return policy != nullptr && std::strcmp(policy, "preemptive") == 0 &&
               std::getenv("MONO_ENABLE_BLOCKING_TRANSITION") == nullptr;
    }
}

void scripting_add_internal_call(const char* name, const void* function)
{
    // A recorder takes the call over completely: Mono does not hear of it.
    if (s_InternalCallRecorder != nullptr)
    {
        s_InternalCallRecorder(name, function, s_InternalCallRecorderData);
        return;
    }
    if (RegistersCallsRaw())
        mono_dangerous_add_raw_internal_call(name, function);
    else
        mono_add_internal_call(name, function);
}

void scripting_add_internal_call(const char* name, const void* function, const InternalCallShape* shape)
{
    // The shape is noted only when the call goes to Mono, so recording leaves the map alone. Only
    // the pointer is kept, so the shape has to outlive its entry; registering the same function
    // again with a shape replaces the earlier one.
    if (s_InternalCallRecorder == nullptr && function != nullptr && shape != nullptr)
        InternalCallShapes()[function] = shape;
    scripting_add_internal_call(name, function);
}

const InternalCallShape* scripting_internal_call_shape(const void* function)
{
    // Uses find because operator[] would add an empty entry for an unknown function.
    const auto found = InternalCallShapes().find(function);
    return found != InternalCallShapes().end() ? found->second : nullptr;
}
