#pragma once
// One controller parameter as scripts see it: name, type and the default of
// that type, with the controller whose users hear of every change. A value
// record, filled from a controller constant's value array.
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Scripting/Backend/ScriptingTypes.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/Utilities/NorvoStr.h"

#include <cstdint>

class AnimatorController;
struct MonoAnimatorControllerParameter;

// The animation core's value type codes of the same kinds.
enum AnimatorControllerParameterType : std::int32_t
{
    AnimatorControllerParameterTypeFloat = 1,
    AnimatorControllerParameterTypeInt = 3,
    AnimatorControllerParameterTypeBool = 4,
    AnimatorControllerParameterTypeTrigger = 9
};

class AnimatorControllerParameter
{
public:
    DECLARE_SERIALIZE(AnimatorControllerParameter)

    const char* GetName() const { return m_Name.c_str(); }
    const NorvoStr& GetNameString() const { return m_Name; }
    void SetName(const char* name);
    AnimatorControllerParameterType GetType() const { return m_Type; }
    // The defaults stay as they are.
    void SetType(AnimatorControllerParameterType type);

    // Each default accessor checks the type first: another type logs an
    // error and reads as 0 (or false), or changes nothing.
    float GetDefaultFloat() const;
    void SetDefaultFloat(float value);
    int GetDefaultInt() const;
    void SetDefaultInt(int value);
    // Booleans and triggers.
    bool GetDefaultBool() const;
    void SetDefaultBool(bool value);

    AnimatorController* GetController() const;
    // Tells nobody.
    void SetController(AnimatorController* controller);

private:
    friend void AnimatorControllerParameterToMono(const AnimatorControllerParameter&, MonoAnimatorControllerParameter&);
    friend void AnimatorControllerParameterToCpp(const MonoAnimatorControllerParameter&, AnimatorControllerParameter&);
    void InvalidateController();

    NorvoStr m_Name;
    AnimatorControllerParameterType m_Type = AnimatorControllerParameterTypeFloat;
    float m_DefaultFloat = 0.0f;
    int m_DefaultInt = 0;
    bool m_DefaultBool = false;
    PPtr<AnimatorController> m_Controller;
};

// The instance fields of the script class, as this 64-bit host lays them out.
struct MonoAnimatorControllerParameter
{
    MonoString* name;
    std::int32_t type;
    float defaultFloat;
    std::int32_t defaultInt;
    std::uint8_t defaultBool;
};

void AnimatorControllerParameterToMono(const AnimatorControllerParameter& parameter, MonoAnimatorControllerParameter& mono);
// The controller is kept and nobody is told.
void AnimatorControllerParameterToCpp(const MonoAnimatorControllerParameter& mono, AnimatorControllerParameter& parameter);

template<class TransferFunction>
void AnimatorControllerParameter::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_Name);
    std::int32_t type = m_Type;
    transfer.Transfer(type, "m_Type");
    if (transfer.IsReading())
        m_Type = AnimatorControllerParameterType(type);
    TRANSFER(m_DefaultFloat);
    TRANSFER(m_DefaultInt);
    TRANSFER(m_DefaultBool);
    transfer.Align();
    TRANSFER(m_Controller);
}
