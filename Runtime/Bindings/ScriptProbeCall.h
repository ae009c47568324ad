/*
 * Runs one named scenario on a script class and returns its answer as text, so a native test can
 * compare a whole result with one string. The call operator picks an Add overload by the type of
 * each argument and fills the invocation from left to right. Vectors and rotations are passed by
 * address, so copies are kept in local containers until the invocation has run. The Bits functions
 * build the matching expected text for floats.
 */
#pragma once
// Test helper: calls a static probe method of the test game assembly with
// plain arguments and gives back its text result.
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Mono/ScriptManagerTestData.h"
#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"

#include <bit>
#include <cstdint>
#include <deque>
#include <initializer_list>
#include <string>

class ScriptProbeCall
{
public:
    // Keeps the pointer without copying the text, so className must outlive this object; a string
    // literal does.
    explicit ScriptProbeCall(const char* className) : m_ClassName(className) {}

    // The comma fold adds the arguments in the order written, which has to be the parameter order
    // of the script method.
    template<class... Arguments>
    std::string operator()(const char* scenario, Arguments... arguments)
    {
        ScriptingInvocation call(scriptmanagertest::GameClass("", m_ClassName), scenario);
        // A deque keeps the addresses of its elements when more are pushed at the end. A vector
        // could move them and leave earlier arguments pointing at freed memory.
        std::deque<Vector3f> vectors;
        std::deque<Quaternionf> rotations;
        (Add(call, vectors, rotations, arguments), ...);
        MonoObject* result = call.Invoke();
        return result != nullptr ? scripting_cpp_string_for(reinterpret_cast<MonoString*>(result)) : std::string("<no result>");
    }

private:
    using Vectors = std::deque<Vector3f>;
    using Rotations = std::deque<Quaternionf>;
    static void Add(ScriptingInvocation& call, Vectors&, Rotations&, int value) { call.arguments.AddInt(value); }
    static void Add(ScriptingInvocation& call, Vectors&, Rotations&, float value) { call.arguments.AddFloat(value); }
    // A null text is passed as a null object, so a scenario can be given a null string.
    static void Add(ScriptingInvocation& call, Vectors&, Rotations&, const char* value)
    {
        if (value != nullptr)
            call.arguments.AddString(value);
        else
            call.arguments.AddObject(nullptr);
    }
    static void Add(ScriptingInvocation& call, Vectors&, Rotations&, MonoObject* value) { call.arguments.AddObject(value); }
    static void Add(ScriptingInvocation& call, Vectors&, Rotations&, Object* value) { call.arguments.AddObject(Scripting::ScriptingWrapperFor(value)); }
    static void Add(ScriptingInvocation& call, Vectors& vectors, Rotations&, const Vector3f& value)
    {
        // The address handed on is that of the stored copy; value itself ends with this call,
        // before the invocation runs.
        vectors.push_back(value);
        call.arguments.AddStruct(&vectors.back());
    }
    static void Add(ScriptingInvocation& call, Vectors&, Rotations& rotations, const Quaternionf& value)
    {
        rotations.push_back(value);
        call.arguments.AddStruct(&rotations.back());
    }

    const char* m_ClassName;
};

// Probes write floats as the decimals of their bit patterns, so that results
// compare exactly; these give the text expected of them.
namespace scriptprobe
{
    // For example 1.0f has the bits 0x3F800000 and gives "1065353216". Since bits are compared,
    // 0.0f gives "0" but -0.0f gives "-2147483648".
    inline std::string Bits(float value) { return std::to_string(std::bit_cast<int32_t>(value)); }

    // Separated by spaces.
    inline std::string Bits(std::initializer_list<float> values)
    {
        // {0.5f, 1.0f} gives "1056964608 1065353216"; an empty list gives an empty text.
        std::string text;
        for (float value : values)
            text += (text.empty() ? "" : " ") + Bits(value);
        return text;
    }
}
