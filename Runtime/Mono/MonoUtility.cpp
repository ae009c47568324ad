#include "Runtime/Mono/MonoUtility.h"

#include "Runtime/Mono/MonoPathContainer.h"
#include "Runtime/Profiler/MonoProfilerSamples.h"
#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"
#include "Runtime/Scripting/ScriptingExceptionLog.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Utilities/Word.h"

#include <mono/metadata/appdomain.h>
#include <mono/metadata/assembly.h>
#include <mono/metadata/class.h>
#include <mono/metadata/object.h>
#include <mono/metadata/reflection.h>
#include <mono/metadata/threads.h>
#include <mono/utils/mono-error.h>

#include <algorithm>
#include <cstring>

namespace
{
    enum { kFastStringUnits = 256, kElementTypeBoolean = 2, kElementTypeI4 = 8, kElementTypeString = 14 };

    std::string RuntimeUtf8(MonoString* string)
    {
        MonoError error;
        char* text = mono_string_to_utf8_checked(string, &error);
        if (!mono_error_ok(&error))
        {
            mono_error_cleanup(&error);
            return std::string();
        }
        std::string result = text != nullptr ? text : "";
        mono_free(text);
        return result;
    }

    MonoString* EmptyIfNull(MonoString* string)
    {
        return string != nullptr ? string : mono_string_new(mono_domain_get(), "");
    }

    // A short ASCII text widened here: the runtime's own conversion checks
    // and copies the text through a heap buffer first, most of a small
    // string's cost. Null when the text is long or not ASCII.
    MonoString* NewStringIfShortAscii(const char* text, size_t length)
    {
        if (length > kFastStringUnits)
            return nullptr;
        mono_unichar2 units[kFastStringUnits];
        for (size_t i = 0; i < length; ++i)
        {
            const unsigned char byte = static_cast<unsigned char>(text[i]);
            if (byte >= 128)
                return nullptr;
            units[i] = mono_unichar2(byte);
        }
        return EmptyIfNull(mono_string_new_utf16(mono_domain_get(), units, int32_t(length)));
    }

    int ElementTypeOf(MonoObject* object)
    {
        return mono_type_get_type(mono_class_get_type(mono_object_get_class(object)));
    }

    int s_DomainUniqueId = 0;
}

bool CheckThreadAttachedToScriptingRuntime()
{
    if (scripting_thread_current() != nullptr)
        return true;
    DebugStringToFile("Thread is not attached to scripting runtime", 0, __FILE__, __LINE__,
                      kLogModeError | kLogModeNoScriptStackTrace);
    return false;
}

std::string MonoStringToCpp(MonoString* string)
{
    if (string == nullptr)
        return std::string();
    int length = mono_string_length(string);
    if (length <= kFastStringUnits)
    {
        char buffer[kFastStringUnits];
        if (FastTestAndConvertUtf16ToAscii(buffer, mono_string_chars(string), size_t(length)))
            return std::string(buffer, size_t(length));
    }
    return RuntimeUtf8(string);
}

std::string MonoStringToCppChecked(MonoObject* object)
{
    if (object == nullptr || ElementTypeOf(object) != kElementTypeString)
        return std::string();
    return RuntimeUtf8(reinterpret_cast<MonoString*>(object));
}

MonoString* MonoStringNew(const char* utf8)
{
    if (utf8 == nullptr)
        return MonoStringNewLength(nullptr, 0);
    if (MonoString* ascii = NewStringIfShortAscii(utf8, std::strlen(utf8)))
        return ascii;
    return EmptyIfNull(mono_string_new(mono_domain_get(), utf8));
}

MonoString* MonoStringNewLength(const char* utf8, size_t length)
{
    if (utf8 != nullptr)
    {
        if (MonoString* ascii = NewStringIfShortAscii(utf8, length))
            return ascii;
    }
    return EmptyIfNull(mono_string_new_len(mono_domain_get(), utf8 != nullptr ? utf8 : "", utf8 != nullptr ? unsigned(length) : 0u));
}

MonoString* MonoStringFormat(const char* format, ...)
{
    char buffer[5120];
    va_list arguments;
    va_start(arguments, format);
    vsnprintf(buffer, sizeof(buffer), format, arguments);
    va_end(arguments);
    return MonoStringNew(buffer);
}

bool IsUtf16InAsciiRange(const uint16_t* units, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        if (units[i] >= 128)
            return false;
    return true;
}

bool FastTestAndConvertUtf16ToAscii(char* destination, const uint16_t* units, size_t count)
{
    for (size_t i = 0; i < count; ++i)
    {
        if (units[i] >= 128)
            return false;
        destination[i] = char(units[i]);
    }
    return true;
}

void fastUtf16ToAscii(char* destination, const uint16_t* units, size_t count)
{
    const char* sourceBegin = reinterpret_cast<const char*>(units);
    const char* sourceEnd = sourceBegin + count * 2;
    bool overlap = destination < sourceEnd && sourceBegin < destination + count;
    size_t i = 0;
    if (!overlap)
        for (; i + 8 <= count; i += 8)
            for (size_t j = 0; j < 8; ++j)
                destination[i + j] = char(units[i + j]);
    for (; i < count; ++i)
        destination[i] = char(units[i]);
}

uint32_t mono_array_length_safe(MonoArray* array)
{
    return array != nullptr ? uint32_t(mono_array_length(array)) : 0u;
}

MonoArray* mono_array_new_2d(uint32_t length0, uint32_t length1, MonoClass* elementClass)
{
    uintptr_t lengths[2] = {length0, length1};
    return mono_array_new_full(mono_domain_get(), mono_array_class_get(elementClass, 2), lengths, nullptr);
}

MonoArray* mono_array_new_3d(uint32_t length0, uint32_t length1, uint32_t length2, MonoClass* elementClass)
{
    uintptr_t lengths[3] = {length0, length1, length2};
    return mono_array_new_full(mono_domain_get(), mono_array_class_get(elementClass, 3), lengths, nullptr);
}

bool MonoObjectToBool(MonoObject* object)
{
    if (object == nullptr || ElementTypeOf(object) != kElementTypeBoolean)
        return false;
    return *static_cast<uint8_t*>(mono_object_unbox(object)) != 0;
}

int MonoObjectToInt(MonoObject* object)
{
    if (object == nullptr || ElementTypeOf(object) != kElementTypeI4)
        return -1;
    return *static_cast<int32_t*>(mono_object_unbox(object));
}

bool MonoSetObjectField(MonoObject* object, const char* fieldName, void* value)
{
    MonoClassField* field = mono_class_get_field_from_name(mono_object_get_class(object), fieldName);
    if (field == nullptr)
        return false;
    mono_field_set_value(object, field, value);
    return true;
}

MonoObject* mono_class_get_object(MonoClass* klass)
{
    if (klass == nullptr)
        return nullptr;
    MonoType* type = mono_class_get_type(klass);
    if (type == nullptr)
        return nullptr;
    return reinterpret_cast<MonoObject*>(mono_type_get_object(mono_domain_get(), type));
}

MonoClass* mono_type_get_class_or_element_class(MonoType* type)
{
    return mono_type_get_class(type);
}

MonoMethod* mono_reflection_method_get_method(MonoObject* methodObject)
{
    // The reflection object's first field holds the runtime method.
    MonoClassField* field = mono_class_get_field_from_name(mono_object_get_class(methodObject), "mhandle");
    if (field == nullptr)
        return nullptr;
    MonoMethod* method = nullptr;
    mono_field_get_value(methodObject, field, &method);
    return method;
}

MonoClass* FieldTypeOf(MonoClassField* field)
{
    return mono_class_from_mono_type(mono_field_get_type(field));
}

bool IsMonoFieldPrivate(MonoClassField* field) { return IsMonoFieldPrivate(mono_field_get_flags(field)); }
bool IsMonoFieldProtected(MonoClassField* field) { return IsMonoFieldProtected(mono_field_get_flags(field)); }
bool IsMonoFieldPublic(MonoClassField* field) { return IsMonoFieldPublic(mono_field_get_flags(field)); }

bool IsAbsoluteFilePathSafe(const std::string& path)
{
    return path.size() >= 2 && path[1] == ':';
}

int MonoDomainGetUniqueId()
{
    return s_DomainUniqueId;
}
void MonoDomainIncrementUniqueId()
{
    ++s_DomainUniqueId;
}

void mono_runtime_object_init_exception(MonoObject* object, MonoException** exception)
{
    // Tested before the walk: this Mono aborts when an unattached thread
    // looks methods up.
    if (!CheckThreadAttachedToScriptingRuntime())
        return;
    MonoClass* klass = mono_object_get_class(object);
    void* iter = nullptr;
    while (MonoMethod* method = mono_class_get_methods(klass, &iter))
    {
        MonoMethodSignature* signature = mono_method_signature(method);
        if (signature == nullptr)
        {
            ErrorString(Format("Error looking up signature for method %s.%s", mono_class_get_name(klass), mono_method_get_name(method)));
            continue;
        }
        if (std::strcmp(mono_method_get_name(method), ".ctor") != 0 || mono_signature_get_param_count(signature) != 0)
            continue;
        int sample = mono_profiler_begin(method, nullptr, object);
        MonoObject* thrown = nullptr;
        mono_runtime_invoke(method, object, nullptr, &thrown);
        mono_profiler_end(sample);
        *exception = reinterpret_cast<MonoException*>(thrown);
        return;
    }
    *exception = nullptr;
}

void mono_runtime_object_init_log_exception(MonoObject* object)
{
    if (object == nullptr)
        return;
    MonoException* exception = nullptr;
    mono_runtime_object_init_exception(object, &exception);
    if (exception != nullptr)
        Scripting::LogException(exception, 0, std::string());
}

MonoAssembly* mono_load_assembly_from_any_monopath(const char* fileName)
{
    MonoPathContainer::PathList* paths = MonoPathContainer::GetMonoPaths();
    if (paths == nullptr)
        return nullptr;
    for (const std::string& folder : *paths)
        if (MonoAssembly* assembly = mono_domain_assembly_open(mono_domain_get(), AppendPathName(folder, fileName).c_str()))
            return assembly;
    return nullptr;
}

MonoMethod* mono_norvo_find_method(const char* assemblyFileName, const char* nameSpace, const char* className, const char* methodName)
{
    MonoAssembly* assembly = mono_load_assembly_from_any_monopath(assemblyFileName);
    if (assembly == nullptr)
        return nullptr;
    MonoClass* klass = mono_class_from_name(mono_assembly_get_image(assembly), nameSpace, className);
    for (; klass != nullptr; klass = mono_class_get_parent(klass))
        if (MonoMethod* method = mono_class_get_method_from_name(klass, methodName, -1))
            return method;
    return nullptr;
}

namespace
{
    struct AssemblySearch
    {
        std::string name;
        MonoImage* image;
    };

    std::string WithoutDllExtension(const char* name)
    {
        std::string text = name != nullptr ? name : "";
        if (text.size() > 4 && StrICmp(text.substr(text.size() - 4).c_str(), ".dll") == 0)
            text.resize(text.size() - 4);
        return text;
    }
}

MonoClass* ClassFromScriptClassName(MonoImage* image, const char* nameSpace, const char* className)
{
    if (image == nullptr || className == nullptr)
        return nullptr;
    if (std::strchr(className, '+') == nullptr)
        return mono_class_from_name(image, nameSpace, className);
    // The runtime's own lookup takes nested classes joined by "/".
    std::string runtimeName = className;
    std::replace(runtimeName.begin(), runtimeName.end(), '+', '/');
    return mono_class_from_name(image, nameSpace, runtimeName.c_str());
}

constinit HookSlot<MonoClassWithAssemblyNameLookup> gMonoClassWithAssemblyNameHook;

MonoClass* GetMonoClassWithAssemblyName(const char* className, const char* nameSpace, const char* assemblyName)
{
    MonoClass* answer = nullptr;
    const MonoClassWithAssemblyNameLookup lookup = gMonoClassWithAssemblyNameHook.Get();
    if (lookup != nullptr && lookup(className, nameSpace, assemblyName, answer))
        return answer;
    std::string wanted = WithoutDllExtension(assemblyName);
    MonoImage* image = nullptr;
    if (wanted == "mscorlib")
        image = mono_get_corlib();
    else
    {
        AssemblySearch search{wanted, nullptr};
        mono_assembly_foreach([](void* assembly, void* user) {
            AssemblySearch& s = *static_cast<AssemblySearch*>(user);
            MonoImage* candidate = mono_assembly_get_image(static_cast<MonoAssembly*>(assembly));
            if (s.image == nullptr && s.name == mono_image_get_name(candidate))
                s.image = candidate;
        }, &search);
        image = search.image;
    }
    return ClassFromScriptClassName(image, nameSpace, className);
}

namespace Scripting
{
    std::string ErrorMessageForUnsupportedEnumField(MonoClassField* field)
    {
        char* typeName = mono_type_get_name(mono_field_get_type(field));
        std::string message = Format("Unsupported enum type '%s' used for field '%s' in class '%s'", typeName,
                                     mono_field_get_name(field), mono_class_get_name(mono_field_get_parent(field)));
        mono_free(typeName);
        return message;
    }

    bool IsSystemCollectionsGenericList(MonoClass* klass)
    {
        return klass != nullptr && std::strcmp(mono_class_get_name(klass), "List`1") == 0 &&
               mono_class_get_image(klass) == mono_get_corlib();
    }

    MonoClassField* BackingArrayFieldForListOfT(MonoClass* klass)
    {
        if (!IsSystemCollectionsGenericList(klass))
            return nullptr;
        void* iter = nullptr;
        mono_class_get_fields(klass, &iter);
        return mono_class_get_fields(klass, &iter);
    }

    void RuntimeObjectInitLogException(MonoObject* object)
    {
        mono_runtime_object_init_log_exception(object);
    }
}
