// The animator's parameter, layer and state calls, applied to the controller
// playables of its graph: setters reach all of them, the rest asks the first.
#include "Runtime/Animation/Animator.h"

#include "Runtime/Animation/AnimatorControllerParameter.h"
#include "Runtime/Animation/Director/AnimatorControllerPlayable.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/LogUtility.h"
#include "Runtime/Utilities/Word.h"
#include "Runtime/kinetra/generic/Crc32.h"
#include "Runtime/kinetra/generic/ValueArray.h"

#include <mono/metadata/object.h>

#include <cstring>

namespace
{
// The result codes are separate bits, so the answers of several playables can be ORed into one int
// without one hiding another. kNoPlayable means that nothing was asked, which keeps it apart from
// an answer given by a playable.
const int kNoPlayable = 64;
const int kSuccess = 1;
const int kTypeMismatch = 2;
const int kParameterMissing = 4;
const int kCurveControlled = 16;

// The caller prepares the cache first and passes it by reference. The bound flag tells an animator
// without a playable (64) from a bound one whose list is empty, which gives 0: neither success nor
// an error.
template<class Call>
int SetOnAll(const std::vector<AnimatorControllerPlayable*>& playables, bool bound, Call call)
{
    if (!bound)
        return kNoPlayable;
    int result = 0;
    // The loop does not stop at a failure, so each playable gets the value. If one accepts it (1)
    // and another lacks the parameter (4), the result is 5, and ValidateParameterString takes that
    // as success because the success bit is set.
    for (AnimatorControllerPlayable* playable : playables)
        result |= call(*playable);
    return result;
}
} // namespace

bool Animator::ValidateHasAnimatorController() const
{
    return HasAnimatorController();
}

// The cache is prepared before it is walked, as in the other calls that loop over it. The lambda
// is run within SetOnAll and not kept, so capturing the arguments by reference is enough.
int Animator::SetFloat(int id, float value)
{
    PrepareAnimatorControllerPlayableCache();
    return SetOnAll(m_ControllerPlayableCache, m_BoundPlayable != nullptr,
                    [&](AnimatorControllerPlayable& playable) { return playable.SetFloat(id, value); });
}

int Animator::SetInteger(int id, int value)
{
    PrepareAnimatorControllerPlayableCache();
    return SetOnAll(m_ControllerPlayableCache, m_BoundPlayable != nullptr,
                    [&](AnimatorControllerPlayable& playable) { return playable.SetInteger(id, value); });
}

int Animator::SetBool(int id, bool value)
{
    PrepareAnimatorControllerPlayableCache();
    return SetOnAll(m_ControllerPlayableCache, m_BoundPlayable != nullptr,
                    [&](AnimatorControllerPlayable& playable) { return playable.SetBool(id, value); });
}

// Moves the parameter towards the value instead of setting it at once. One damped number is
// computed here and then written to all cached playables, so they receive the same value.
int Animator::SetFloatDamp(int id, float value, float dampTime, float deltaTime)
{
    PrepareAnimatorControllerPlayableCache();
    // This check has to come before the damping and allows the last line to pass true as the bound
    // flag.
    if (m_BoundPlayable == nullptr)
        return kNoPlayable;
    // A damp time of zero or less skips the smoothing, and the value is written as given.
    if (dampTime > 0.0f)
    {
        kinetra::dynamics::ScalDamp damp;
        for (AnimatorControllerPlayable* playable : m_ControllerPlayableCache)
        {
            // Starting from zero keeps the number defined even if the read writes nothing.
            float current = 0.0f;
            playable->GetFloat(id, current);
            damp.m_Value = current;
        }
        damp.m_DampTime = dampTime;
        // Evaluate works from the current value and the damp time, so both must be set before it.
        // Its result replaces the target in value, which the lambda below then captures.
        damp.Evaluate(value, deltaTime);
        value = damp.m_Value;
    }
    return SetOnAll(m_ControllerPlayableCache, true, [&](AnimatorControllerPlayable& playable) { return playable.SetFloat(id, value); });
}

// The output is zeroed before anything is asked, so a caller that ignores the result code still
// reads a defined number when no playable is there. GetInteger and GetBool keep the same rule. The
// unnamed bool has no effect.
int Animator::GetFloat(int id, float& value, bool)
{
    value = 0.0f;
    // FirstControllerPlayable is called only while a playable is bound. The getters below repeat
    // this test and differ only in what they return when there is none.
    AnimatorControllerPlayable* first = m_BoundPlayable != nullptr ? FirstControllerPlayable() : nullptr;
    return first != nullptr ? first->GetFloat(id, value) : kNoPlayable;
}

int Animator::GetInteger(int id, int& value)
{
    value = 0;
    AnimatorControllerPlayable* first = m_BoundPlayable != nullptr ? FirstControllerPlayable() : nullptr;
    return first != nullptr ? first->GetInteger(id, value) : kNoPlayable;
}

int Animator::GetBool(int id, bool& value)
{
    value = false;
    AnimatorControllerPlayable* first = m_BoundPlayable != nullptr ? FirstControllerPlayable() : nullptr;
    return first != nullptr ? first->GetBool(id, value) : kNoPlayable;
}

int Animator::SetTrigger(int id)
{
    AnimatorControllerPlayable* first = m_BoundPlayable != nullptr ? FirstControllerPlayable() : nullptr;
    return first != nullptr ? first->SetTrigger(id) : kNoPlayable;
}

int Animator::ResetTrigger(int id)
{
    AnimatorControllerPlayable* first = m_BoundPlayable != nullptr ? FirstControllerPlayable() : nullptr;
    return first != nullptr ? first->ResetTrigger(id) : kNoPlayable;
}

int Animator::ParameterControlledByCurve(int id)
{
    AnimatorControllerPlayable* first = m_BoundPlayable != nullptr ? FirstControllerPlayable() : nullptr;
    return first != nullptr ? first->ParameterControlledByCurve(id) : kNoPlayable;
}

// Without a playable the answer is false, so a caller cannot tell a missing parameter from a
// missing controller here; the calls that return a result code can.
bool Animator::HasParameter(int id)
{
    AnimatorControllerPlayable* first = m_BoundPlayable != nullptr ? FirstControllerPlayable() : nullptr;
    return first != nullptr && first->HasParameter(id);
}

int Animator::GetLayerCount()
{
    AnimatorControllerPlayable* first = m_BoundPlayable != nullptr ? FirstControllerPlayable() : nullptr;
    return first != nullptr ? first->GetLayerCount() : 0;
}

NorvoStr Animator::GetLayerName(int layer)
{
    AnimatorControllerPlayable* first = m_BoundPlayable != nullptr ? FirstControllerPlayable() : nullptr;
    return first != nullptr ? first->GetLayerName(layer) : NorvoStr();
}

// Gives -1 without a playable, since 0 would be a valid layer index.
int Animator::GetLayerIndex(const std::string& name)
{
    AnimatorControllerPlayable* first = m_BoundPlayable != nullptr ? FirstControllerPlayable() : nullptr;
    return first != nullptr ? first->GetLayerIndex(name) : -1;
}

// The fallback is -1 and not 0, so that it is not mistaken for a layer whose weight is zero.
float Animator::GetLayerWeight(int layer)
{
    AnimatorControllerPlayable* first = m_BoundPlayable != nullptr ? FirstControllerPlayable() : nullptr;
    return first != nullptr ? first->GetLayerWeight(layer) : -1.0f;
}

// Returns no result code and needs no bound check: with an empty cache the loop does nothing.
void Animator::SetLayerWeight(int layer, float weight)
{
    PrepareAnimatorControllerPlayableCache();
    for (AnimatorControllerPlayable* playable : m_ControllerPlayableCache)
        playable->SetLayerWeight(layer, weight);
}

std::vector<AnimatorControllerParameter> Animator::GetParameters()
{
    AnimatorControllerPlayable* first = m_BoundPlayable != nullptr ? FirstControllerPlayable() : nullptr;
    return first != nullptr ? first->GetParameters() : std::vector<AnimatorControllerParameter>();
}

bool Animator::IsInTransition(int layer)
{
    AnimatorControllerPlayable* first = m_BoundPlayable != nullptr ? FirstControllerPlayable() : nullptr;
    return first != nullptr && first->IsInTransition(layer);
}

// On false from a missing playable the clips array is left untouched, so the caller must not
// expect it to be emptied. The state and transition info calls below treat their output the same
// way.
bool Animator::GetAnimatorClipInfo(int layer, bool current, dynamic_array<AnimatorClipInfo>& clips)
{
    AnimatorControllerPlayable* first = m_BoundPlayable != nullptr ? FirstControllerPlayable() : nullptr;
    return first != nullptr && first->GetAnimatorClipInfo(layer, current, clips);
}

bool Animator::GetAnimatorStateInfo(int layer, StateInfoIndex which, AnimatorStateInfo& info)
{
    AnimatorControllerPlayable* first = m_BoundPlayable != nullptr ? FirstControllerPlayable() : nullptr;
    return first != nullptr && first->GetAnimatorStateInfo(layer, which, info);
}

bool Animator::GetAnimatorTransitionInfo(int layer, AnimatorTransitionInfo& info)
{
    AnimatorControllerPlayable* first = m_BoundPlayable != nullptr ? FirstControllerPlayable() : nullptr;
    return first != nullptr && first->GetAnimatorTransitionInfo(layer, info);
}

bool Animator::HasState(int layer, int id)
{
    AnimatorControllerPlayable* first = m_BoundPlayable != nullptr ? FirstControllerPlayable() : nullptr;
    return first != nullptr && first->HasState(layer, id);
}

NorvoStr Animator::GetAnimatorStateName(int layer, bool current)
{
    AnimatorControllerPlayable* first = m_BoundPlayable != nullptr ? FirstControllerPlayable() : nullptr;
    return first != nullptr ? first->GetAnimatorStateName(layer, current) : NorvoStr();
}

// Without a controller the call returns before the cache is prepared, silently and with no result
// for the caller.
void Animator::GotoState(int layer, int stateID, float normalizedTime, float transitionDuration, float transitionTime)
{
    if (!ValidateHasAnimatorController())
        return;
    PrepareAnimatorControllerPlayableCache();
    for (AnimatorControllerPlayable* playable : m_ControllerPlayableCache)
        playable->GotoState(layer, stateID, normalizedTime, transitionDuration, transitionTime);
}

void Animator::GotoStateInFixedTime(int layer, int stateID, float fixedTime, float transitionDuration, float transitionTime)
{
    if (!ValidateHasAnimatorController())
        return;
    PrepareAnimatorControllerPlayableCache();
    for (AnimatorControllerPlayable* playable : m_ControllerPlayableCache)
        playable->GotoStateInFixedTime(layer, stateID, fixedTime, transitionDuration, transitionTime);
}

// Reads m_ControllerPlayable directly and not through the cache, so the controller check must come
// before the dereference.
NorvoStr Animator::ResolveHash(int hash) const
{
    return HasAnimatorController() ? m_ControllerPlayable->ResolveHash(hash) : NorvoStr();
}

// Turns a result code into a warning text. Codes that name no parameter problem, such as
// kNoPlayable, give an empty string, which the caller takes as nothing to log.
std::string Animator::ParameterMessage(int result, const std::string& name)
{
    switch (result)
    {
        case kCurveControlled: return Format("Parameter '%s' is controlled by a curve.", name.c_str());
        case kParameterMissing: return Format("Parameter '%s' does not exist.", name.c_str());
        case kTypeMismatch: return Format("Parameter type '%s' does not match.", name.c_str());
        default: return std::string();
    }
}

// A misspelt or mistyped parameter is named while the animator logs
// warnings; once per animator and text, as a script sets it every frame.
void Animator::ValidateParameterString(int result, const std::string& name) const
{
    // Leaving here early avoids formatting a message on the usual path, where the parameter was
    // accepted.
    if (!m_LogWarnings || (result & kSuccess) != 0)
        return;
    const std::string message = ParameterMessage(result, name);
    if (!message.empty())
        LogRepeatingStringWithFlags(message, kLogModeWarning, GetInstanceID());
}

// Only the hash is known here, so it takes the place of the name: a missing id 7 is reported as
// "Parameter 'Hash 7' does not exist."
void Animator::ValidateParameterID(int result, int id) const
{
    ValidateParameterString(result, Format("Hash %d", id));
}

// The hash is taken over the UTF-8 bytes of the name, so both paths below must yield the same
// bytes for the same text. A null string gives 0 and is never dereferenced.
int Animator::ScriptingStringToCRC32(MonoString* name)
{
    if (name == nullptr)
        return 0;
    const mono_unichar2* units = mono_string_chars(name);
    const int length = mono_string_length(name);
    bool ascii = true;
    // Stops at the first unit of 0x80 or above. An é (0xE9) already ends the scan and sends the
    // whole name to the UTF-8 conversion.
    for (int i = 0; i < length && ascii; ++i)
        ascii = units[i] < 0x80;
    if (ascii)
    {
        std::string bytes(size_t(length), '\0');
        // Below 0x80 a UTF-16 unit and its UTF-8 byte have the same value, so narrowing loses
        // nothing and the general conversion can be skipped.
        for (int i = 0; i < length; ++i)
            bytes[size_t(i)] = char(units[i]);
        return int(kinetra::processCRC32(bytes.data(), bytes.size()));
    }
    const std::string utf8 = MonoStringToCpp(name);
    return int(kinetra::processCRC32(utf8.data(), utf8.size()));
}
