// The parameter and layer queries of a controller playable: they read and
// write the controller memory that the next UpdateGraph evaluates.
#include "Runtime/Animation/Director/AnimatorControllerPlayable.h"

#include "Runtime/Animation/AnimationSetBindings.h"
#include "Runtime/Animation/AnimatorControllerParameter.h"
#include "Runtime/Animation/RuntimeAnimatorController.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"
#include "Runtime/kinetra/animation/AnimationSet.h"
#include "Runtime/kinetra/animation/Controller.h"
#include "Runtime/kinetra/generic/Crc32.h"
#include "Runtime/kinetra/generic/ValueArray.h"

#include <algorithm>

// Answers parameter and layer queries directly from the controller's constant and its per-instance
// memory. A parameter call turns the name hash into a position in the constant's value list, then
// checks it and reaches a typed slot in the memory through one shared template path, so setters
// and getters report the same result codes. Layer calls pass through a common index check before
// they touch the constant or the weights, except the lookup by name, which searches the layers
// itself. Setters change only the memory, which has to be built first. Warnings are logged against
// the controller's instance ID.
int AnimatorControllerPlayable::ContextInstanceID() const
{
    return m_AnimatorController != nullptr ? m_AnimatorController->GetInstanceID() : 0;
}

namespace
{
// The parameter's position in the controller's values, or -1.
int ParameterIndex(const AnimatorControllerPlayable::Memory& memory, int id)
{
    // A missing constant looks the same as an unknown parameter, so a caller that gets 0 or more
    // may dereference the constant without testing it again.
    if (memory.m_ControllerConstant == nullptr)
        return -1;
    // The cast keeps the bits: a hash passed in as the int -1 is searched for as 4294967295.
    return kinetra::FindValueIndex(memory.m_ControllerConstant->m_Values.Get(), std::uint32_t(id));
}

// Takes the position in the controller's whole value list, not the index inside a typed array.
// Without a controller, bindings, set or curve table, or with a position past the table, the
// parameter counts as free to write.
bool IsCurveDriven(RuntimeAnimatorController* controller, int index)
{
    if (controller == nullptr || index < 0)
        return false;
    const NorvoEngine::Animation::AnimationSetBindings* bindings = controller->GetAnimationSetBindings();
    if (bindings == nullptr || bindings->set == nullptr || bindings->set->m_ParameterCurveIndexArray == nullptr ||
        std::uint32_t(index) >= bindings->set->m_ParameterCount)
        return false;
    // The table holds one entry per parameter, and -1 marks one that no curve drives.
    return bindings->set->m_ParameterCurveIndexArray[index] != -1;
}

// Declared without a general body, so using a type other than the three specialised below fails to
// build instead of matching by accident.
template<typename T>
bool TypeMatches(std::uint32_t type);
template<>
bool TypeMatches<float>(std::uint32_t type)
{
    return type == AnimatorControllerParameterTypeFloat;
}
template<>
bool TypeMatches<int>(std::uint32_t type)
{
    return type == AnimatorControllerParameterTypeInt;
}
template<>
bool TypeMatches<bool>(std::uint32_t type)
{
    return type == AnimatorControllerParameterTypeBool || type == AnimatorControllerParameterTypeTrigger;
}

// The typed slot of a parameter, null when the memory's array is too short.
template<typename T>
T* SlotOf(kinetra::ValueArray& values, std::uint32_t index);
// The index counts within the array of this one kind, and is bounded by the memory's own count
// instead of the constant's.
template<>
float* SlotOf<float>(kinetra::ValueArray& values, std::uint32_t index)
{
    return index < values.m_FloatCount ? values.m_FloatValues.Get() + index : nullptr;
}
template<>
int* SlotOf<int>(kinetra::ValueArray& values, std::uint32_t index)
{
    return index < values.m_IntCount ? values.m_IntValues.Get() + index : nullptr;
}
template<>
bool* SlotOf<bool>(kinetra::ValueArray& values, std::uint32_t index)
{
    return index < values.m_BoolCount ? values.m_BoolValues.Get() + index : nullptr;
}

// Checks in this order: initialized, present, (for writes) not driven by a
// curve, type. Getters read a curve-driven parameter's last copied value.
template<typename T>
int Check(const AnimatorControllerPlayable& playable, int id, bool write, T*& slot)
{
    // Cleared before the first check, so every early return leaves the caller a null slot.
    slot = nullptr;
    if (!playable.IsInitialized())
        return kGetSetNotInitialized;
    const AnimatorControllerPlayable::Memory& memory = playable.GetMemory();
    const int index = ParameterIndex(memory, id);
    if (index < 0)
        return kGetSetParameterNotFound;
    // Tested before the type, so writing a curve-driven float through SetInteger reports the curve
    // and not the mismatch.
    if (write && IsCurveDriven(playable.GetAnimatorController(), index))
        return kGetSetControlledByCurve;
    // Two numberings meet here: index is the position among all values, m_Index the place among
    // values of the same storage kind. For a list of float, int, float, the last has position 2
    // but float slot 1.
    const kinetra::ValueConstant& parameter = memory.m_ControllerConstant->m_Values->m_ValueArray[index];
    if (!TypeMatches<T>(parameter.m_Type))
        return kGetSetTypeMismatch;
    slot = SlotOf<T>(*memory.m_ControllerMemory->m_Values, parameter.m_Index);
    return kGetSetSuccess;
}

// A const playable is enough, because its Memory record holds a pointer to non-const controller
// memory, and the value is stored through that.
template<typename T>
int Write(const AnimatorControllerPlayable& playable, int id, T value)
{
    T* slot;
    const int result = Check(playable, id, true, slot);
    // Testing the slot and not the result covers both a failed check and a typed array that is too
    // short.
    if (slot != nullptr)
        *slot = value;
    return result;
}

template<typename T>
int Read(const AnimatorControllerPlayable& playable, int id, T& value)
{
    T* slot;
    const int result = Check(playable, id, false, slot);
    // The output is assigned on every path, so a caller that ignores the result never reads an old
    // value.
    value = slot != nullptr ? *slot : T();
    return result;
}
} // namespace

// ---- parameters

int AnimatorControllerPlayable::SetFloat(int id, const float& value)
{
    // T is deduced from the argument, so the setter's own signature selects the type check and the
    // array; no value is converted between kinds.
    return Write(*this, id, value);
}

int AnimatorControllerPlayable::SetInteger(int id, const int& value)
{
    return Write(*this, id, value);
}

int AnimatorControllerPlayable::SetBool(int id, const bool& value)
{
    return Write(*this, id, value);
}

int AnimatorControllerPlayable::SetTrigger(int id)
{
    // The literal deduces bool, which sends triggers through the boolean slots.
    return Write(*this, id, true);
}

int AnimatorControllerPlayable::ResetTrigger(int id)
{
    return Write(*this, id, false);
}

int AnimatorControllerPlayable::GetFloat(int id, float& value) const
{
    return Read(*this, id, value);
}

int AnimatorControllerPlayable::GetInteger(int id, int& value) const
{
    return Read(*this, id, value);
}

int AnimatorControllerPlayable::GetBool(int id, bool& value) const
{
    return Read(*this, id, value);
}

// Follows the order of the write check but leaves out the type, so it can be asked without knowing
// the parameter's kind.
int AnimatorControllerPlayable::ParameterControlledByCurve(int id) const
{
    if (!IsInitialized())
        return kGetSetNotInitialized;
    const int index = ParameterIndex(m_Memory, id);
    if (index < 0)
        return kGetSetParameterNotFound;
    return IsCurveDriven(m_AnimatorController, index) ? kGetSetControlledByCurve : kGetSetSuccess;
}

bool AnimatorControllerPlayable::HasParameter(int id) const
{
    return IsInitialized() && ParameterIndex(m_Memory, id) >= 0;
}

std::vector<AnimatorControllerParameter> AnimatorControllerPlayable::GetParameters() const
{
    std::vector<AnimatorControllerParameter> parameters;
    if (!IsInitialized() || m_Memory.m_ControllerConstant == nullptr)
        return parameters;
    const kinetra::ValueArrayConstant* constant = m_Memory.m_ControllerConstant->m_Values.Get();
    // These are the controller's defaults, not the live memory, so values set at run time don't
    // appear in the records.
    const kinetra::ValueArray* defaults = m_Memory.m_ControllerConstant->m_DefaultValues.Get();
    if (constant == nullptr)
        return parameters;
    parameters.reserve(constant->m_Count);
    for (std::uint32_t i = 0; i < constant->m_Count; ++i)
    {
        const kinetra::ValueConstant& value = constant->m_ValueArray[i];
        AnimatorControllerParameter parameter;
        // The temporary string behind c_str() lives until the end of this statement, long enough
        // for the call.
        parameter.SetName(m_AnimatorController != nullptr ? m_AnimatorController->StringFromID(value.m_ID).c_str() : "");
        parameter.SetType(AnimatorControllerParameterType(value.m_Type));
        if (defaults != nullptr)
        {
            // Type and bound are tested together; a value that fits no branch, such as a trigger,
            // keeps the default of a newly made record.
            if (value.m_Type == AnimatorControllerParameterTypeFloat && value.m_Index < defaults->m_FloatCount)
                parameter.SetDefaultFloat(defaults->m_FloatValues[value.m_Index]);
            else if (value.m_Type == AnimatorControllerParameterTypeInt && value.m_Index < defaults->m_IntCount)
                parameter.SetDefaultInt(defaults->m_IntValues[value.m_Index]);
            else if (value.m_Type == AnimatorControllerParameterTypeBool && value.m_Index < defaults->m_BoolCount)
                parameter.SetDefaultBool(defaults->m_BoolValues[value.m_Index]);
        }
        parameters.push_back(parameter);
    }
    return parameters;
}

NorvoStr AnimatorControllerPlayable::ResolveHash(int hash) const
{
    return m_AnimatorController != nullptr ? m_AnimatorController->StringFromID(unsigned(hash)) : NorvoStr();
}

void AnimatorControllerPlayable::ValidateParameterString(int result, const std::string& name) const
{
    const std::string quoted = "'" + name + "'";
    const struct
    {
        int bit;
        std::string text;
    } reports[] = {{kGetSetTypeMismatch, "Parameter type " + quoted + " does not match."},
                   {kGetSetParameterNotFound, "Parameter " + quoted + " does not exist."},
                   {kGetSetNotInitialized, "Animator has not been initialized."},
                   {kGetSetControlledByCurve, "Parameter " + quoted + " is controlled by a curve."}};
    // Each bit is tested separately, so a combined result logs several warnings, in table order.
    for (const auto& report : reports)
        if ((result & report.bit) != 0)
            DebugStringToFile(report.text, 0, __FILE__, __LINE__, kLogModeWarning, ContextInstanceID());
}

void AnimatorControllerPlayable::ValidateParameterID(int result, int id) const
{
    // The hash is printed as a signed number, so 4294967295 appears as "Hash -1".
    ValidateParameterString(result, Format("Hash %d", id));
}

// ---- layers

bool AnimatorControllerPlayable::ValidateLayerIndex(int layer) const
{
    if (!IsInitialized() || m_Memory.m_ControllerConstant == nullptr)
        return false;
    // With 3 layers, 0 to 2 pass, while -1 and 3 go on to the warning.
    if (layer >= 0 && std::uint32_t(layer) < m_Memory.m_ControllerConstant->m_LayerCount)
        return true;
    DebugStringToFile(Format("Invalid Layer Index '%d'", layer), 0, __FILE__, __LINE__, kLogModeWarning, ContextInstanceID());
    return false;
}

int AnimatorControllerPlayable::GetLayerCount() const
{
    return IsInitialized() && m_Memory.m_ControllerConstant != nullptr ? int(m_Memory.m_ControllerConstant->m_LayerCount) : 0;
}

NorvoStr AnimatorControllerPlayable::GetLayerName(int layer) const
{
    if (!ValidateLayerIndex(layer) || m_AnimatorController == nullptr)
        return NorvoStr();
    return m_AnimatorController->StringFromID(m_Memory.m_ControllerConstant->m_LayerArray[layer]->m_Binding);
}

int AnimatorControllerPlayable::GetLayerIndex(const std::string& name) const
{
    // Only the hash is compared, so two names that share their first 127 bytes find the same
    // layer: the one with the lowest index.
    const std::uint32_t id = kinetra::processCRC32(name.data(), std::min<std::size_t>(name.size(), 127));
    if (!IsInitialized() || m_Memory.m_ControllerConstant == nullptr)
        return -1;
    const kinetra::animation::ControllerConstant& constant = *m_Memory.m_ControllerConstant;
    for (std::uint32_t i = 0; i < constant.m_LayerCount; ++i)
        if (constant.m_LayerArray[i]->m_Binding == id)
            return int(i);
    return -1;
}

float AnimatorControllerPlayable::GetLayerWeight(int layer) const
{
    // The fallback also applies before the memory is built, when layer 0 already reports full
    // weight.
    if (!ValidateLayerIndex(layer))
        return layer == 0 ? 1.0f : 0.0f;
    const kinetra::animation::ControllerMemory& memory = *m_Memory.m_ControllerMemory;
    // The check above used the constant's layer count; the weights array has its own count in the
    // memory, so it is tested as well.
    return std::uint32_t(layer) < memory.m_LayerCount ? memory.m_LayerWeights[layer] : 0.0f;
}

void AnimatorControllerPlayable::SetLayerWeight(int layer, float weight)
{
    if (!ValidateLayerIndex(layer))
        return;
    kinetra::animation::ControllerMemory& memory = *m_Memory.m_ControllerMemory;
    // The weight is stored as given, without clamping to 0..1.
    if (std::uint32_t(layer) < memory.m_LayerCount)
        memory.m_LayerWeights[layer] = weight;
}
