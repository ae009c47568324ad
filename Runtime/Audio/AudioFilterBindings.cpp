// The reverb zone's and the filters' internal calls: a getter and a setter
// per property, each a Get or Set row. Zone setters clamp (the zone verifies
// and pushes); filter setters store and push unclamped.
#include "Runtime/Audio/AudioBindings.h"
#include "Runtime/Audio/AudioBindingsSupport.h"
#include "Runtime/Audio/AudioChorusFilter.h"
#include "Runtime/Audio/AudioDistortionFilter.h"
#include "Runtime/Audio/AudioEchoFilter.h"
#include "Runtime/Audio/AudioHighPassFilter.h"
#include "Runtime/Audio/AudioLowPassFilter.h"
#include "Runtime/Audio/AudioReverbFilter.h"
#include "Runtime/Audio/AudioReverbZone.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingIntPtrField.h"
#include "Runtime/Scripting/ScriptingUtility.h"

#include <cmath>
#include <cstdint>
#include <iterator>
#include <type_traits>

using namespace bindings;
using namespace audiobindings;

// Each list names (class, script property, value type, getter, setter).
#define AUDIO_REVERB_ZONE_PROPERTIES(X)                                                      \
    X(AudioReverbZone, minDistance, float, GetMinDistance, SetMinDistance)                   \
    X(AudioReverbZone, maxDistance, float, GetMaxDistance, SetMaxDistance)                   \
    X(AudioReverbZone, reverbPreset, int, GetReverbPreset, SetReverbPreset)                  \
    X(AudioReverbZone, room, int, GetRoom, SetRoom)                                          \
    X(AudioReverbZone, roomHF, int, GetRoomHF, SetRoomHF)                                    \
    X(AudioReverbZone, roomLF, int, GetRoomLF, SetRoomLF)                                    \
    X(AudioReverbZone, decayTime, float, GetDecayTime, SetDecayTime)                         \
    X(AudioReverbZone, decayHFRatio, float, GetDecayHFRatio, SetDecayHFRatio)                \
    X(AudioReverbZone, reflections, int, GetReflections, SetReflections)                     \
    X(AudioReverbZone, reflectionsDelay, float, GetReflectionsDelay, SetReflectionsDelay)    \
    X(AudioReverbZone, reverb, int, GetReverb, SetReverb)                                    \
    X(AudioReverbZone, reverbDelay, float, GetReverbDelay, SetReverbDelay)                   \
    X(AudioReverbZone, HFReference, float, GetHFReference, SetHFReference)                   \
    X(AudioReverbZone, LFReference, float, GetLFReference, SetLFReference)                   \
    X(AudioReverbZone, roomRolloffFactor, float, GetRoomRolloffFactor, SetRoomRolloffFactor) \
    X(AudioReverbZone, diffusion, float, GetDiffusion, SetDiffusion)                         \
    X(AudioReverbZone, density, float, GetDensity, SetDensity)

#define AUDIO_LOWPASS_PROPERTIES(X) \
    X(AudioLowPassFilter, cutoffFrequency, float, GetCutoffFrequency, SetCutoffFrequency)

#define AUDIO_LOWPASS_RESONANCE_PROPERTIES(X) \
    X(AudioLowPassFilter, lowpassResonanceQ, float, GetLowpassResonanceQ, SetLowpassResonanceQ)

#define AUDIO_HIGHPASS_PROPERTIES(X)                                                        \
    X(AudioHighPassFilter, cutoffFrequency, float, GetCutoffFrequency, SetCutoffFrequency) \
    X(AudioHighPassFilter, highpassResonanceQ, float, GetHighpassResonanceQ, SetHighpassResonanceQ)

#define AUDIO_DISTORTION_PROPERTIES(X) \
    X(AudioDistortionFilter, distortionLevel, float, GetDistortionLevel, SetDistortionLevel)

#define AUDIO_ECHO_PROPERTIES(X)                                           \
    X(AudioEchoFilter, decayRatio, float, GetDecayRatio, SetDecayRatio) \
    X(AudioEchoFilter, dryMix, float, GetDryMix, SetDryMix)             \
    X(AudioEchoFilter, wetMix, float, GetWetMix, SetWetMix)

#define AUDIO_CHORUS_PROPERTIES(X)                                  \
    X(AudioChorusFilter, dryMix, float, GetDryMix, SetDryMix)    \
    X(AudioChorusFilter, wetMix1, float, GetWetMix1, SetWetMix1) \
    X(AudioChorusFilter, wetMix2, float, GetWetMix2, SetWetMix2) \
    X(AudioChorusFilter, wetMix3, float, GetWetMix3, SetWetMix3) \
    X(AudioChorusFilter, delay, float, GetDelay, SetDelay)       \
    X(AudioChorusFilter, rate, float, GetRate, SetRate)          \
    X(AudioChorusFilter, depth, float, GetDepth, SetDepth)

#define AUDIO_REVERB_FILTER_PROPERTIES(X)                                                   \
    X(AudioReverbFilter, reverbPreset, int, GetReverbPreset, SetReverbPreset)               \
    X(AudioReverbFilter, dryLevel, float, GetDryLevel, SetDryLevel)                         \
    X(AudioReverbFilter, room, float, GetRoom, SetRoom)                                     \
    X(AudioReverbFilter, roomHF, float, GetRoomHF, SetRoomHF)                               \
    X(AudioReverbFilter, roomRolloff, float, GetRoomRolloff, SetRoomRolloff)                \
    X(AudioReverbFilter, decayTime, float, GetDecayTime, SetDecayTime)                      \
    X(AudioReverbFilter, decayHFRatio, float, GetDecayHFRatio, SetDecayHFRatio)             \
    X(AudioReverbFilter, reflectionsLevel, float, GetReflectionsLevel, SetReflectionsLevel) \
    X(AudioReverbFilter, reflectionsDelay, float, GetReflectionsDelay, SetReflectionsDelay) \
    X(AudioReverbFilter, reverbLevel, float, GetReverbLevel, SetReverbLevel)                \
    X(AudioReverbFilter, reverbDelay, float, GetReverbDelay, SetReverbDelay)                \
    X(AudioReverbFilter, diffusion, float, GetDiffusion, SetDiffusion)                      \
    X(AudioReverbFilter, density, float, GetDensity, SetDensity)                            \
    X(AudioReverbFilter, hfReference, float, GetHFReference, SetHFReference)                \
    X(AudioReverbFilter, roomLF, float, GetRoomLF, SetRoomLF)                               \
    X(AudioReverbFilter, lfReference, float, GetLFReference, SetLFReference)

// The rows of one property; the member's value type must be the one scripts pass.
#define AUDIO_PROPERTY_ROWS(Class, name, Type, Getter, Setter)                                                         \
    AUDIO_ROW("NorvoEngine." #Class "::get_" #name, Get<&Class::Getter>),                                              \
        AUDIO_ROW("NorvoEngine." #Class "::set_" #name, Set<&Class::Setter>),
#define AUDIO_PROPERTY_TYPE(Class, name, Type, Getter, Setter)                                                         \
    static_assert(std::is_same_v<decltype(&Get<&Class::Getter>::Call<"get">), Type (*)(MonoObject*)> &&                \
                      std::is_same_v<decltype(&Set<&Class::Setter>::Call<"set">), void (*)(MonoObject*, Type)>,        \
                  "scripts pass " #Class "." #name " as " #Type);

namespace
{
    typedef AudioLowPassFilter::Curve LowPassCurve;

    AUDIO_REVERB_ZONE_PROPERTIES(AUDIO_PROPERTY_TYPE)
    AUDIO_LOWPASS_PROPERTIES(AUDIO_PROPERTY_TYPE)
    AUDIO_LOWPASS_RESONANCE_PROPERTIES(AUDIO_PROPERTY_TYPE)
    AUDIO_HIGHPASS_PROPERTIES(AUDIO_PROPERTY_TYPE)
    AUDIO_DISTORTION_PROPERTIES(AUDIO_PROPERTY_TYPE)
    AUDIO_ECHO_PROPERTIES(AUDIO_PROPERTY_TYPE)
    AUDIO_CHORUS_PROPERTIES(AUDIO_PROPERTY_TYPE)
    AUDIO_REVERB_FILTER_PROPERTIES(AUDIO_PROPERTY_TYPE)

    MonoObject* AudioLowPassFilter_Get_customCutoffCurve(MonoObject* self)
    {
        AUDIO_MAIN_THREAD("get_customCutoffCurve");
        return NewScriptCurveCopy(InstanceOrRaise<AudioLowPassFilter>(self).GetCustomLowpassLevelCurve());
    }

    void AudioLowPassFilter_Set_customCutoffCurve(MonoObject* self, MonoObject* curve)
    {
        AUDIO_MAIN_THREAD("set_customCutoffCurve");
        LowPassCurve* native = IntPtrFieldOf<LowPassCurve>(curve);
        if (curve == nullptr || native == nullptr)
            Scripting::RaiseNullExceptionObject(curve);
        if (native->GetKeyCount() == 0)
        {
            AudioError("AudioLowPassFilter.customCutoffCurve must be passed an AnimationCurve with at least 1 element.",
                       InstanceIDOrZero<AudioLowPassFilter>(self));
            return;
        }
        InstanceOrRaise<AudioLowPassFilter>(self).SetCustomLowpassLevelCurve(*native);
    }

    float AudioEchoFilter_Get_delay(MonoObject* self)
    {
        AUDIO_MAIN_THREAD("get_delay");
        return float(InstanceOrRaise<AudioEchoFilter>(self).GetDelay());
    }

    // Whole milliseconds: NaN stores 0, values beyond the unsigned range saturate.
    void AudioEchoFilter_Set_delay(MonoObject* self, float value)
    {
        AUDIO_MAIN_THREAD("set_delay");
        AudioEchoFilter& filter = InstanceOrRaise<AudioEchoFilter>(self);
        unsigned int milliseconds = 0;
        if (value >= 4294967295.0f)
            milliseconds = 0xFFFFFFFFu;
        else if (value > 0.0f)
            milliseconds = unsigned(std::trunc(double(value)));
        filter.SetDelay(milliseconds);
    }

    // Feedback has no native field: no object is looked up.
    float AudioChorusFilter_Get_feedback(MonoObject*)
    {
        AUDIO_MAIN_THREAD("get_feedback");
        return 0.0f;
    }

    void AudioChorusFilter_Set_feedback(MonoObject*, float)
    {
        AUDIO_MAIN_THREAD("set_feedback");
    }

    const ICallEntry kAudioFilterCalls[] = {
        AUDIO_REVERB_ZONE_PROPERTIES(AUDIO_PROPERTY_ROWS)
        AUDIO_LOWPASS_PROPERTIES(AUDIO_PROPERTY_ROWS)
        NORVO_ICALL("NorvoEngine.AudioLowPassFilter::get_customCutoffCurve", AudioLowPassFilter_Get_customCutoffCurve),
        NORVO_ICALL("NorvoEngine.AudioLowPassFilter::set_customCutoffCurve", AudioLowPassFilter_Set_customCutoffCurve),
        AUDIO_LOWPASS_RESONANCE_PROPERTIES(AUDIO_PROPERTY_ROWS)
        AUDIO_HIGHPASS_PROPERTIES(AUDIO_PROPERTY_ROWS)
        AUDIO_DISTORTION_PROPERTIES(AUDIO_PROPERTY_ROWS)
        NORVO_ICALL("NorvoEngine.AudioEchoFilter::get_delay", AudioEchoFilter_Get_delay),
        NORVO_ICALL("NorvoEngine.AudioEchoFilter::set_delay", AudioEchoFilter_Set_delay),
        AUDIO_ECHO_PROPERTIES(AUDIO_PROPERTY_ROWS)
        AUDIO_CHORUS_PROPERTIES(AUDIO_PROPERTY_ROWS)
        NORVO_ICALL("NorvoEngine.AudioChorusFilter::get_feedback", AudioChorusFilter_Get_feedback),
        NORVO_ICALL("NorvoEngine.AudioChorusFilter::set_feedback", AudioChorusFilter_Set_feedback),
        AUDIO_REVERB_FILTER_PROPERTIES(AUDIO_PROPERTY_ROWS)
    };
}

AudioCallRange GetAudioFilterCalls()
{
    return {kAudioFilterCalls, int(std::size(kAudioFilterCalls))};
}
