/*
 * Calls a managed probe method by name and returns its string. The small makers at the end each
 * wrap one value in a function that appends it to the call, and ProbeOf runs these before
 * invoking.
 */
#pragma once
// Shared by the runtime bindings suites: runs a RuntimeBindingProbe scenario
// of the test game with the given arguments and answers its text.
#include "Runtime/Mono/ScriptFrameFixture.h"
#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"
#include "Runtime/Scripting/ScriptingInvocation.h"

#include <string>

namespace runtimebindingstest
{
    template<class... Adders>
    std::string ProbeOf(const char* probeClass, const char* scenario, Adders... adders)
    {
        // The adders run from left to right, so they must be given in the order of the scenario's
        // parameters.
        ScriptingInvocation call(scriptmanagertest::GameClass("", probeClass), scenario);
        (adders(call.arguments), ...);
        MonoObject* result = call.Invoke();
        // A null result gets its own text, so it cannot be mistaken for an empty string.
        return result != nullptr ? scripting_cpp_string_for(reinterpret_cast<MonoString*>(result)) : std::string("<no result>");
    }

    template<class... Adders>
    std::string Probe(const char* scenario, Adders... adders)
    {
        return ProbeOf("RuntimeBindingProbe", scenario, adders...);
    }

    inline auto Float(float value) { return [value](ScriptingArguments& arguments) { arguments.AddFloat(value); }; }
    inline auto Int(int value) { return [value](ScriptingArguments& arguments) { arguments.AddInt(value); }; }
    inline auto Bool(bool value) { return [value](ScriptingArguments& arguments) { arguments.AddBoolean(value); }; }
    // Keeps only the pointer, so the text must live until the probe has run. Null is passed on as
    // a null object reference.
    inline auto Str(const char* value)
    {
        return [value](ScriptingArguments& arguments) {
            if (value != nullptr)
                arguments.AddString(value);
            else
                arguments.AddObject(nullptr);
        };
    }
    inline auto Obj(MonoObject* value) { return [value](ScriptingArguments& arguments) { arguments.AddObject(value); }; }
}
