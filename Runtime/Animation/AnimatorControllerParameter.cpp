/*
 * Guards the fields of a controller parameter and reports real changes to the controller's users.
 * Each setter compares first, then stores, then notifies through InvalidateController, so a user
 * that reacts at once already sees the new value. The default accessors also check the type and
 * log an error on a mismatch. The two conversion functions at the end go round all of this and
 * copy the raw fields to and from the script form.
 */
#include "Runtime/Animation/AnimatorControllerParameter.h"

#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"
#include "Runtime/Utilities/LogAssert.h"

#include <cmath>
#include <cstring>
#include <string>

namespace
{
bool AcceptsFloat(AnimatorControllerParameterType type) { return type == AnimatorControllerParameterTypeFloat; }
bool AcceptsInt(AnimatorControllerParameterType type) { return type == AnimatorControllerParameterTypeInt; }
bool AcceptsBool(AnimatorControllerParameterType type)
{
    return type == AnimatorControllerParameterTypeBool || type == AnimatorControllerParameterTypeTrigger;
}

// These texts complete the message of WrongType: "get" and kIntOnly give "Can't get DefaultInt for
// a Parameter that is not of type AnimatorControllerParameterTypeInt".
const char* const kFloatOnly = "DefaultFloat for a Parameter that is not of type AnimatorControllerParameterTypeFloat";
const char* const kIntOnly = "DefaultInt for a Parameter that is not of type AnimatorControllerParameterTypeInt";
const char* const kBoolOnly =
    "DefaultBool for a Parameter that is not of type AnimatorControllerParameterTypeBool or AnimatorControllerParameterTypeTrigger";

void WrongType(const char* verb, const char* what)
{
    ErrorString(std::string("Can't ") + verb + " " + what);
}

// A NaN on either side is always a change.
bool SameFloat(float a, float b) { return !std::isnan(a) && !std::isnan(b) && a == b; }
} // namespace

void AnimatorControllerParameter::InvalidateController()
{
    // With no controller, or one that has been destroyed, the change stays stored and nobody is
    // told.
    if (AnimatorController* controller = GetController())
        controller->OnInvalidateAnimatorController();
}

void AnimatorControllerParameter::SetName(const char* name)
{
    // Null counts as the empty name, so passing it to an unnamed parameter changes nothing and
    // sends no notice.
    const char* text = name != nullptr ? name : "";
    if (m_Name == text)
        return;
    m_Name = text;
    InvalidateController();
}

void AnimatorControllerParameter::SetType(AnimatorControllerParameterType type)
{
    if (m_Type == type)
        return;
    m_Type = type;
    InvalidateController();
}

float AnimatorControllerParameter::GetDefaultFloat() const
{
    if (!AcceptsFloat(m_Type))
    {
        WrongType("get", kFloatOnly);
        return 0.0f;
    }
    return m_DefaultFloat;
}

void AnimatorControllerParameter::SetDefaultFloat(float value)
{
    if (!AcceptsFloat(m_Type))
    {
        WrongType("set", kFloatOnly);
        return;
    }
    // The comparison is by value: -0.0 over 0.0 counts as the same, so the old sign stays and no
    // notice goes out.
    if (SameFloat(m_DefaultFloat, value))
        return;
    m_DefaultFloat = value;
    InvalidateController();
}

int AnimatorControllerParameter::GetDefaultInt() const
{
    if (!AcceptsInt(m_Type))
    {
        WrongType("get", kIntOnly);
        return 0;
    }
    return m_DefaultInt;
}

void AnimatorControllerParameter::SetDefaultInt(int value)
{
    if (!AcceptsInt(m_Type))
    {
        WrongType("set", kIntOnly);
        return;
    }
    if (m_DefaultInt == value)
        return;
    m_DefaultInt = value;
    InvalidateController();
}

bool AnimatorControllerParameter::GetDefaultBool() const
{
    if (!AcceptsBool(m_Type))
    {
        WrongType("get", kBoolOnly);
        return false;
    }
    return m_DefaultBool;
}

void AnimatorControllerParameter::SetDefaultBool(bool value)
{
    if (!AcceptsBool(m_Type))
    {
        WrongType("set", kBoolOnly);
        return;
    }
    if (m_DefaultBool == value)
        return;
    m_DefaultBool = value;
    InvalidateController();
}

AnimatorController* AnimatorControllerParameter::GetController() const
{
    return m_Controller;
}

void AnimatorControllerParameter::SetController(AnimatorController* controller)
{
    m_Controller = controller;
}

// All three defaults are copied whatever the type is. The fields are read directly because the
// accessors would log an error and give 0 for the two that don't fit the type.
void AnimatorControllerParameterToMono(const AnimatorControllerParameter& parameter, MonoAnimatorControllerParameter& mono)
{
    const NorvoStr& name = parameter.GetNameString();
    mono.name = scripting_string_new(name.c_str(), std::uint32_t(name.size()));
    mono.type = std::int32_t(parameter.GetType());
    // Bit for bit, so a NaN keeps its payload.
    std::memcpy(&mono.defaultFloat, &parameter.m_DefaultFloat, sizeof(float));
    mono.defaultInt = parameter.m_DefaultInt;
    mono.defaultBool = parameter.m_DefaultBool ? 1 : 0;
}

// Writes the fields directly, so defaults that don't match the type arrive too, with no error
// logged. A null script name becomes the empty name.
void AnimatorControllerParameterToCpp(const MonoAnimatorControllerParameter& mono, AnimatorControllerParameter& parameter)
{
    if (mono.name != nullptr)
    {
        const std::string text = scripting_cpp_string_for(mono.name);
        parameter.m_Name = NorvoStr(text.data(), text.size());
    }
    else
        parameter.m_Name = NorvoStr();
    parameter.m_Type = AnimatorControllerParameterType(mono.type);
    parameter.m_DefaultFloat = mono.defaultFloat;
    parameter.m_DefaultInt = mono.defaultInt;
    // Any nonzero byte reads as true.
    parameter.m_DefaultBool = mono.defaultBool != 0;
}
