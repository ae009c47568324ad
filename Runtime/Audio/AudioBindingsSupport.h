#pragma once
// What every audio bindings unit shares: the call site the main-thread
// message names, object-tied messages and the float arrays of scripts.
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Bindings/BindingsUtility.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingIntPtrField.h"
#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"
#include "Runtime/Utilities/LogAssert.h"

namespace audiobindings
{
    // The generated unit the audio calls' error entries come from.
    inline constexpr char kAudioUnit[] = NORVO_BINDINGS_UNIT("Audio");

    inline bindings::BindingSite AudioSite(int line)
    {
        return bindings::BindingSite{kAudioUnit, line};
    }

    inline void AudioWarning(const char* message, int instanceID)
    {
        DebugStringToFile(message, 0, __FILE__, __LINE__, kLogModeWarning, instanceID);
    }

    inline void AudioError(const char* message, int instanceID)
    {
        DebugStringToFile(message, 0, __FILE__, __LINE__, kLogModeError, instanceID);
    }

    // The elements of a script float array (null when empty) and their count.
    inline float* FloatsOf(MonoArray* array, int& length)
    {
        length = array != nullptr ? int(scripting_array_length(array)) : 0;
        return length > 0 ? static_cast<float*>(scripting_array_element_ptr(array, 0, sizeof(float))) : nullptr;
    }

    // The instance ID of a script object's native object, 0 without one.
    template<class T>
    int InstanceIDOrZero(MonoObject* self)
    {
        T* native = bindings::NativeOf<T>(self);
        return native != nullptr ? native->GetInstanceID() : 0;
    }
}

namespace audiobindings
{
    // A new script AnimationCurve that owns a heap copy of `curve`; null
    // when the script object cannot be made. The script curve frees the
    // copy with the curves' label.
    template<class Curve>
    MonoObject* NewScriptCurveCopy(const Curve& curve)
    {
        MonoObject* wrapper = scripting_object_new(GetCoreScriptingClasses().animationCurve);
        if (wrapper == nullptr)
            return nullptr;
        Curve* copy = NORVO_NEW(Curve, kMemScriptingNativeRuntime)(curve);
        Scripting::ExchangeIntPtrField(Scripting::IntPtrFieldSlot(wrapper), copy);
        return wrapper;
    }
}

#define AUDIO_MAIN_THREAD(member) bindings::CheckMainThread(member, audiobindings::AudioSite(__LINE__))
