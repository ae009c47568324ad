#pragma once
// Script values for the RPC suites: boxed arguments, the argument array a
// script passes, and the receivers' log.
#include "Runtime/Mono/ScriptManagerTestData.h"
#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include <string>
#include <vector>

namespace rpctest
{
inline MonoClass* CorlibClass(const char* name) { return scripting_class_from_name(scripting_get_corlib(), "System", name); }

template<typename T>
MonoObject* Box(MonoClass* klass, T value) { return scripting_value_box(klass, &value); }
inline MonoObject* Int(int value) { return Box(CorlibClass("Int32"), value); }
inline MonoObject* Float(float value) { return Box(CorlibClass("Single"), value); }

inline MonoArray* Args(const std::vector<MonoObject*>& values)
{
    MonoArray* array = scripting_array_new(CorlibClass("Object"), sizeof(MonoObject*), uint32_t(values.size()));
    for (size_t i = 0; i < values.size(); ++i)
    {
        void* slot = scripting_array_element_ptr(array, uint32_t(i), sizeof(MonoObject*));
        scripting_gc_wbarrier_set_arrayref(array, slot, values[i]);
    }
    return array;
}

// The calls the receivers noted since the last look, space-separated.
inline std::string TakeCalls()
{
    ScriptingInvocation take(scriptmanagertest::GameClass("", "RpcLog"), "Take");
    MonoObject* result = take.Invoke();
    return result ? scripting_cpp_string_for(reinterpret_cast<MonoString*>(result)) : std::string("<none>");
}
}
