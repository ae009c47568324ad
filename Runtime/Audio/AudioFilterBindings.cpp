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

namespace
{
    // The native curve type behind a script's curve object. The setter below uses it to read the
    // object's native pointer with the right type.
    typedef AudioLowPassFilter::Curve LowPassCurve;

    // The members' value types are the ones scripts pass.
    template<class Type, auto Getter, auto Setter>
    constexpr bool kScriptsPass = std::is_same_v<decltype(&Get<Getter>::template Call<"get">), Type (*)(MonoObject*)>&&
        std::is_same_v<decltype(&Set<Setter>::template Call<"set">), void (*)(MonoObject*, Type)>;
    // The runtime binds an internal call by name to a bare function pointer, so it can't notice a
    // wrong signature. A float read as an int would arrive as garbage, and these checks turn that
    // into a build error. The type must match exactly for the getter's result and for the setter's
    // argument.
    static_assert(kScriptsPass<float, &AudioReverbZone::GetMinDistance, &AudioReverbZone::SetMinDistance>);
    static_assert(kScriptsPass<float, &AudioReverbZone::GetMaxDistance, &AudioReverbZone::SetMaxDistance>);
    // The preset crosses the call as a plain int. A native member that returned an enum would fail
    // here even if the enum were stored as an int, because is_same accepts no conversion.
    static_assert(kScriptsPass<int, &AudioReverbZone::GetReverbPreset, &AudioReverbZone::SetReverbPreset>);
    // The zone keeps its room levels as whole numbers, unlike the reverb filter further down,
    // where the properties of the same names are floats. The two groups can't be copied from each
    // other without changing the type.
    static_assert(kScriptsPass<int, &AudioReverbZone::GetRoom, &AudioReverbZone::SetRoom>);
    static_assert(kScriptsPass<int, &AudioReverbZone::GetRoomHF, &AudioReverbZone::SetRoomHF>);
    static_assert(kScriptsPass<int, &AudioReverbZone::GetRoomLF, &AudioReverbZone::SetRoomLF>);
    // Times and ratios are floats, also in the zone.
    static_assert(kScriptsPass<float, &AudioReverbZone::GetDecayTime, &AudioReverbZone::SetDecayTime>);
    static_assert(kScriptsPass<float, &AudioReverbZone::GetDecayHFRatio, &AudioReverbZone::SetDecayHFRatio>);
    // Reflections and reverb each come as a pair of different types: the level is an int and its
    // delay a float. Swapping the two members by mistake would fail the check.
    static_assert(kScriptsPass<int, &AudioReverbZone::GetReflections, &AudioReverbZone::SetReflections>);
    static_assert(kScriptsPass<float, &AudioReverbZone::GetReflectionsDelay, &AudioReverbZone::SetReflectionsDelay>);
    static_assert(kScriptsPass<int, &AudioReverbZone::GetReverb, &AudioReverbZone::SetReverb>);
    static_assert(kScriptsPass<float, &AudioReverbZone::GetReverbDelay, &AudioReverbZone::SetReverbDelay>);
    // The check looks at types only. HFReference and LFReference are both floats, so exchanging
    // them in the table would still build; the name in a row has to be compared with its member by
    // eye.
    static_assert(kScriptsPass<float, &AudioReverbZone::GetHFReference, &AudioReverbZone::SetHFReference>);
    static_assert(kScriptsPass<float, &AudioReverbZone::GetLFReference, &AudioReverbZone::SetLFReference>);
    static_assert(kScriptsPass<float, &AudioReverbZone::GetRoomRolloffFactor, &AudioReverbZone::SetRoomRolloffFactor>);
    static_assert(kScriptsPass<float, &AudioReverbZone::GetDiffusion, &AudioReverbZone::SetDiffusion>);
    static_assert(kScriptsPass<float, &AudioReverbZone::GetDensity, &AudioReverbZone::SetDensity>);
    // The low-pass filter's cutoff curve has no check here, since it isn't a plain value: its
    // getter and setter are written out below with script objects as argument and result.
    static_assert(
        kScriptsPass<float, &AudioLowPassFilter::GetCutoffFrequency, &AudioLowPassFilter::SetCutoffFrequency>);
    static_assert(
        kScriptsPass<float, &AudioLowPassFilter::GetLowpassResonanceQ, &AudioLowPassFilter::SetLowpassResonanceQ>);
    // The high-pass filter has the same two float properties as the low-pass filter, but no curve,
    // so generated calls cover it completely.
    static_assert(
        kScriptsPass<float, &AudioHighPassFilter::GetCutoffFrequency, &AudioHighPassFilter::SetCutoffFrequency>);
    static_assert(
        kScriptsPass<float, &AudioHighPassFilter::GetHighpassResonanceQ, &AudioHighPassFilter::SetHighpassResonanceQ>);
    static_assert(
        kScriptsPass<float, &AudioDistortionFilter::GetDistortionLevel, &AudioDistortionFilter::SetDistortionLevel>);
    // The echo's delay is absent from this group. Its native setter takes whole milliseconds while
    // scripts pass a float, so it would fail the check; two functions below do the conversion.
    static_assert(kScriptsPass<float, &AudioEchoFilter::GetDecayRatio, &AudioEchoFilter::SetDecayRatio>);
    static_assert(kScriptsPass<float, &AudioEchoFilter::GetDryMix, &AudioEchoFilter::SetDryMix>);
    static_assert(kScriptsPass<float, &AudioEchoFilter::GetWetMix, &AudioEchoFilter::SetWetMix>);
    // The chorus has a feedback property for scripts too, but no native member to name here. It is
    // served by two stubs below.
    static_assert(kScriptsPass<float, &AudioChorusFilter::GetDryMix, &AudioChorusFilter::SetDryMix>);
    static_assert(kScriptsPass<float, &AudioChorusFilter::GetWetMix1, &AudioChorusFilter::SetWetMix1>);
    static_assert(kScriptsPass<float, &AudioChorusFilter::GetWetMix2, &AudioChorusFilter::SetWetMix2>);
    static_assert(kScriptsPass<float, &AudioChorusFilter::GetWetMix3, &AudioChorusFilter::SetWetMix3>);
    // Unlike the echo's, the chorus delay is a float on both sides and is passed on without
    // conversion.
    static_assert(kScriptsPass<float, &AudioChorusFilter::GetDelay, &AudioChorusFilter::SetDelay>);
    static_assert(kScriptsPass<float, &AudioChorusFilter::GetRate, &AudioChorusFilter::SetRate>);
    static_assert(kScriptsPass<float, &AudioChorusFilter::GetDepth, &AudioChorusFilter::SetDepth>);
    // The preset is the only int of the reverb filter; the rest of its properties are floats.
    static_assert(kScriptsPass<int, &AudioReverbFilter::GetReverbPreset, &AudioReverbFilter::SetReverbPreset>);
    static_assert(kScriptsPass<float, &AudioReverbFilter::GetDryLevel, &AudioReverbFilter::SetDryLevel>);
    // The zone's GetRoom returns an int, this one a float. Writing int here would stop the build,
    // which is the mistake to expect when a line is copied from the zone's group.
    static_assert(kScriptsPass<float, &AudioReverbFilter::GetRoom, &AudioReverbFilter::SetRoom>);
    static_assert(kScriptsPass<float, &AudioReverbFilter::GetRoomHF, &AudioReverbFilter::SetRoomHF>);
    // Called roomRolloff here and roomRolloffFactor on the zone. The script names in the table
    // differ in the same way.
    static_assert(kScriptsPass<float, &AudioReverbFilter::GetRoomRolloff, &AudioReverbFilter::SetRoomRolloff>);
    static_assert(kScriptsPass<float, &AudioReverbFilter::GetDecayTime, &AudioReverbFilter::SetDecayTime>);
    static_assert(kScriptsPass<float, &AudioReverbFilter::GetDecayHFRatio, &AudioReverbFilter::SetDecayHFRatio>);
    // The filter names its levels ReflectionsLevel and ReverbLevel, where the zone has plain
    // Reflections and Reverb. They are floats here and ints there.
    static_assert(
        kScriptsPass<float, &AudioReverbFilter::GetReflectionsLevel, &AudioReverbFilter::SetReflectionsLevel>);
    static_assert(
        kScriptsPass<float, &AudioReverbFilter::GetReflectionsDelay, &AudioReverbFilter::SetReflectionsDelay>);
    static_assert(kScriptsPass<float, &AudioReverbFilter::GetReverbLevel, &AudioReverbFilter::SetReverbLevel>);
    static_assert(kScriptsPass<float, &AudioReverbFilter::GetReverbDelay, &AudioReverbFilter::SetReverbDelay>);
    static_assert(kScriptsPass<float, &AudioReverbFilter::GetDiffusion, &AudioReverbFilter::SetDiffusion>);
    static_assert(kScriptsPass<float, &AudioReverbFilter::GetDensity, &AudioReverbFilter::SetDensity>);
    // The script names differ in case between the two classes: the table has hfReference for the
    // filter but HFReference for the zone. The names must be spelled as the scripts declare them,
    // so neither should be changed to match the other.
    static_assert(kScriptsPass<float, &AudioReverbFilter::GetHFReference, &AudioReverbFilter::SetHFReference>);
    static_assert(kScriptsPass<float, &AudioReverbFilter::GetRoomLF, &AudioReverbFilter::SetRoomLF>);
    static_assert(kScriptsPass<float, &AudioReverbFilter::GetLFReference, &AudioReverbFilter::SetLFReference>);

    // Written by hand because the result is a script object built around a native curve, which the
    // generated getters of plain values don't produce.
    MonoObject* AudioLowPassFilter_Get_customCutoffCurve(MonoObject* self)
    {
        AUDIO_MAIN_THREAD("get_customCutoffCurve");
        return NewScriptCurveCopy(InstanceOrRaise<AudioLowPassFilter>(self).GetCustomLowpassLevelCurve());
    }

    // The checks run in a fixed order: first the curve argument, then its keys, and the filter
    // itself last. An empty curve set on a filter that no longer exists is therefore only logged,
    // and the missing filter is not raised.
    void AudioLowPassFilter_Set_customCutoffCurve(MonoObject* self, MonoObject* curve)
    {
        AUDIO_MAIN_THREAD("set_customCutoffCurve");
        LowPassCurve* native = IntPtrFieldOf<LowPassCurve>(curve);
        // Covers two cases: no curve object was passed at all, or the object has no native curve
        // behind it. The raise has to leave this function, because the next step uses `native`
        // without another test.
        if (curve == nullptr || native == nullptr)
            Scripting::RaiseNullExceptionObject(curve);
        // A curve without keys has no value to give at any distance. It is reported as an error
        // and not raised, so the script runs on and the filter keeps the curve it had.
        if (native->GetKeyCount() == 0)
        {
            // The ID ties the message to the filter. The variant that gives zero is used so that
            // reporting the error can't raise an exception of its own when the filter is gone.
            AudioError("AudioLowPassFilter.customCutoffCurve must be passed an AnimationCurve with at least 1 element.",
                       InstanceIDOrZero<AudioLowPassFilter>(self));
            return;
        }
        // Reached only with a curve of at least one key. This is also the first point where a
        // missing filter raises.
        InstanceOrRaise<AudioLowPassFilter>(self).SetCustomLowpassLevelCurve(*native);
    }

    // Turns the stored whole milliseconds into the float that scripts expect, so 500 reads back as
    // 500.0. A float holds whole numbers exactly up to 16777216; above that the value read may be
    // rounded.
    float AudioEchoFilter_Get_delay(MonoObject* self)
    {
        AUDIO_MAIN_THREAD("get_delay");
        return float(InstanceOrRaise<AudioEchoFilter>(self).GetDelay());
    }

    // Whole milliseconds: NaN stores 0, values beyond the unsigned range saturate.
    void AudioEchoFilter_Set_delay(MonoObject* self, float value)
    {
        AUDIO_MAIN_THREAD("set_delay");
        // The filter is looked up before the value is converted, so a missing filter raises
        // whatever value was passed.
        AudioEchoFilter& filter = InstanceOrRaise<AudioEchoFilter>(self);
        // The starting value is also the result for what neither branch takes: zero, negative
        // numbers and NaN, for which both comparisons are false. Setting -5 stores 0.
        unsigned int milliseconds = 0;
        // As a float this literal rounds up to 4294967296, one more than an unsigned int can hold.
        // The largest float below it is 4294967040, which fits, so the other branch never converts
        // a value out of range, which would be undefined. Positive infinity is caught here too.
        if (value >= 4294967295.0f)
            milliseconds = 0xFFFFFFFFu;
        else if (value > 0.0f)
            milliseconds = unsigned(std::trunc(double(value)));
        // The fraction is dropped and not rounded: 12.9 stores 12, and 0.5 stores 0. A script that
        // sets 12.9 therefore reads back 12.
        filter.SetDelay(milliseconds);
    }

    // Feedback has no native field: no object is looked up.
    float AudioChorusFilter_Get_feedback(MonoObject*)
    {
        // The thread check is kept although nothing is read, so the property follows the same rule
        // as the others. The object isn't looked up, so asking a filter that no longer exists
        // gives 0 and doesn't raise.
        AUDIO_MAIN_THREAD("get_feedback");
        return 0.0f;
    }

    // Accepts the value and drops it: a script that sets 0.7 still reads 0 afterwards. The
    // function has to exist because the table offers the setter to scripts.
    void AudioChorusFilter_Set_feedback(MonoObject*, float)
    {
        AUDIO_MAIN_THREAD("set_feedback");
    }

    // Pairs each script name with the function that serves it. NORVO_ICALL_OF_AT takes a generated
    // Get or Set with the audio unit, NORVO_ICALL a function written out above. A new plain
    // property needs two rows here and a type check above. The checks don't cover the names: a row
    // for get_roomHF that used GetRoomLF would build and quietly return the wrong value, since
    // both are ints.
    const ICallEntry kAudioFilterCalls[] = {
        NORVO_ICALL_OF_AT("NorvoEngine.AudioReverbZone::get_minDistance", kAudioUnit,
                          Get<&AudioReverbZone::GetMinDistance>),
        NORVO_ICALL_OF_AT("NorvoEngine.AudioReverbZone::set_minDistance", kAudioUnit,
                          Set<&AudioReverbZone::SetMinDistance>),
        NORVO_ICALL_OF_AT("NorvoEngine.AudioReverbZone::get_maxDistance", kAudioUnit,
                          Get<&AudioReverbZone::GetMaxDistance>),
        NORVO_ICALL_OF_AT("NorvoEngine.AudioReverbZone::set_maxDistance", kAudioUnit,
                          Set<&AudioReverbZone::SetMaxDistance>),
        NORVO_ICALL_OF_AT("NorvoEngine.AudioReverbZone::get_reverbPreset", kAudioUnit,
                          Get<&AudioReverbZone::GetReverbPreset>),
        NORVO_ICALL_OF_AT("NorvoEngine.AudioReverbZone::set_reverbPreset", kAudioUnit,
                          Set<&AudioReverbZone::SetReverbPreset>),
        NORVO_ICALL_OF_AT("NorvoEngine.AudioReverbZone::get_room", kAudioUnit, Get<&AudioReverbZone::GetRoom>),
        NORVO_ICALL_OF_AT("NorvoEngine.AudioReverbZone::set_room", kAudioUnit, Set<&AudioReverbZone::SetRoom>),
        NORVO_ICALL_OF_AT("NorvoEngine.AudioReverbZone::get_roomHF", kAudioUnit, Get<&AudioReverbZone::GetRoomHF>),
        NORVO_ICALL_OF_AT("NorvoEngine.AudioReverbZone::set_roomHF", kAudioUnit, Set<&AudioReverbZone::SetRoomHF>),
        NORVO_ICALL_OF_AT("NorvoEngine.AudioReverbZone::get_roomLF", kAudioUnit, Get<&AudioReverbZone::GetRoomLF>),
        NORVO_ICALL_OF_AT("NorvoEngine.AudioReverbZone::set_roomLF", kAudioUnit, Set<&AudioReverbZone::SetRoomLF>),
        NORVO_ICALL_OF_AT("NorvoEngine.AudioReverbZone::get_decayTime", kAudioUnit,
                          Get<&AudioReverbZone::GetDecayTime>),
        NORVO_ICALL_OF_AT("NorvoEngine.AudioReverbZone::set_decayTime", kAudioUnit,
                          Set<&AudioReverbZone::SetDecayTime>),
        NORVO_ICALL_OF_AT("NorvoEngine.AudioReverbZone::get_decayHFRatio", kAudioUnit,
                          Get<&AudioReverbZone::GetDecayHFRatio>),
        NORVO_ICALL_OF_AT("NorvoEngine.AudioReverbZone::set_decayHFRatio", kAudioUnit,
                          Set<&AudioReverbZone::SetDecayHFRatio>),
        NORVO_ICALL_OF_AT("NorvoEngine.AudioReverbZone::get_reflections", kAudioUnit,
                          Get<&AudioReverbZone::GetReflections>),
        NORVO_ICALL_OF_AT("NorvoEngine.AudioReverbZone::set_reflections", kAudioUnit,
                          Set<&AudioReverbZone::SetReflections>),
        NORVO_ICALL_OF_AT("NorvoEngine.AudioReverbZone::get_reflectionsDelay", kAudioUnit,
                          Get<&AudioReverbZone::GetReflectionsDelay>),
        NORVO_ICALL_OF_AT("NorvoEngine.AudioReverbZone::set_reflectionsDelay", kAudioUnit,
                          Set<&AudioReverbZone::SetReflectionsDelay>),
        NORVO_ICALL_OF_AT("NorvoEngine.AudioReverbZone::get_reverb", kAudioUnit, Get<&AudioReverbZone::GetReverb>),
        NORVO_ICALL_OF_AT("NorvoEngine.AudioReverbZone::set_reverb", kAudioUnit, Set<&AudioReverbZone::SetReverb>),
        NORVO_ICALL_OF_AT("NorvoEngine.AudioReverbZone::get_reverbDelay", kAudioUnit,
                          Get<&AudioReverbZone::GetReverbDelay>),
        NORVO_ICALL_OF_AT("NorvoEngine.AudioReverbZone::set_reverbDelay", kAudioUnit,
                          Set<&AudioReverbZone::SetReverbDelay>),
        NORVO_ICALL_OF_AT("NorvoEngine.AudioReverbZone::get_HFReference", kAudioUnit,
                          Get<&AudioReverbZone::GetHFReference>),
        NORVO_ICALL_OF_AT("NorvoEngine.AudioReverbZone::set_HFReference", kAudioUnit,
                          Set<&AudioReverbZone::SetHFReference>),
        NORVO_ICALL_OF_AT("NorvoEngine.AudioReverbZone::get_LFReference", kAudioUnit,
                          Get<&AudioReverbZone::GetLFReference>),
        NORVO_ICALL_OF_AT("NorvoEngine.AudioReverbZone::set_LFReference", kAudioUnit,
                          Set<&AudioReverbZone::SetLFReference>),
        NORVO_ICALL_OF_AT("NorvoEngine.AudioReverbZone::get_roomRolloffFactor", kAudioUnit,
                          Get<&AudioReverbZone::GetRoomRolloffFactor>),
        NORVO_ICALL_OF_AT("NorvoEngine.AudioReverbZone::set_roomRolloffFactor", kAudioUnit,
                          Set<&AudioReverbZone::SetRoomRolloffFactor>),
        NORVO_ICALL_OF_AT("NorvoEngine.AudioReverbZone::get_diffusion", kAudioUnit,
                          Get<&AudioReverbZone::GetDiffusion>),
        NORVO_ICALL_OF_AT("NorvoEngine.AudioReverbZone::set_diffusion", kAudioUnit,
                          Set<&AudioReverbZone::SetDiffusion>),
        NORVO_ICALL_OF_AT("NorvoEngine.AudioReverbZone::get_density", kAudioUnit, Get<&AudioReverbZone::GetDensity>),
        NORVO_ICALL_OF_AT("NorvoEngine.AudioReverbZone::set_density", kAudioUnit, Set<&AudioReverbZone::SetDensity>),
        NORVO_ICALL_OF_AT("NorvoEngine.AudioLowPassFilter::get_cutoffFrequency", kAudioUnit,
                          Get<&AudioLowPassFilter::GetCutoffFrequency>),
        NORVO_ICALL_OF_AT("NorvoEngine.AudioLowPassFilter::set_cutoffFrequency", kAudioUnit,
                          Set<&AudioLowPassFilter::SetCutoffFrequency>),
        NORVO_ICALL("NorvoEngine.AudioLowPassFilter::get_customCutoffCurve", AudioLowPassFilter_Get_customCutoffCurve),
        NORVO_ICALL("NorvoEngine.AudioLowPassFilter::set_customCutoffCurve", AudioLowPassFilter_Set_customCutoffCurve),
        NORVO_ICALL_OF_AT("NorvoEngine.AudioLowPassFilter::get_lowpassResonanceQ", kAudioUnit,
                          Get<&AudioLowPassFilter::GetLowpassResonanceQ>),
        NORVO_ICALL_OF_AT("NorvoEngine.AudioLowPassFilter::set_lowpassResonanceQ", kAudioUnit,
                          Set<&AudioLowPassFilter::SetLowpassResonanceQ>),
        NORVO_ICALL_OF_AT("NorvoEngine.AudioHighPassFilter::get_cutoffFrequency", kAudioUnit,
                          Get<&AudioHighPassFilter::GetCutoffFrequency>),
        NORVO_ICALL_OF_AT("NorvoEngine.AudioHighPassFilter::set_cutoffFrequency", kAudioUnit,
                          Set<&AudioHighPassFilter::SetCutoffFrequency>),
        NORVO_ICALL_OF_AT("NorvoEngine.AudioHighPassFilter::get_highpassResonanceQ", kAudioUnit,
                          Get<&AudioHighPassFilter::GetHighpassResonanceQ>),
        NORVO_ICALL_OF_AT("NorvoEngine.AudioHighPassFilter::set_highpassResonanceQ", kAudioUnit,
                          Set<&AudioHighPassFilter::SetHighpassResonanceQ>),
        NORVO_ICALL_OF_AT("NorvoEngine.AudioDistortionFilter::get_distortionLevel", kAudioUnit,
                          Get<&AudioDistortionFilter::GetDistortionLevel>),
        NORVO_ICALL_OF_AT("NorvoEngine.AudioDistortionFilter::set_distortionLevel", kAudioUnit,
                          Set<&AudioDistortionFilter::SetDistortionLevel>),
        NORVO_ICALL("NorvoEngine.AudioEchoFilter::get_delay", AudioEchoFilter_Get_delay),
        NORVO_ICALL("NorvoEngine.AudioEchoFilter::set_delay", AudioEchoFilter_Set_delay),
        NORVO_ICALL_OF_AT("NorvoEngine.AudioEchoFilter::get_decayRatio", kAudioUnit,
                          Get<&AudioEchoFilter::GetDecayRatio>),
        NORVO_ICALL_OF_AT("NorvoEngine.AudioEchoFilter::set_decayRatio", kAudioUnit,
                          Set<&AudioEchoFilter::SetDecayRatio>),
        NORVO_ICALL_OF_AT("NorvoEngine.AudioEchoFilter::get_dryMix", kAudioUnit, Get<&AudioEchoFilter::GetDryMix>),
        NORVO_ICALL_OF_AT("NorvoEngine.AudioEchoFilter::set_dryMix", kAudioUnit, Set<&AudioEchoFilter::SetDryMix>),
        NORVO_ICALL_OF_AT("NorvoEngine.AudioEchoFilter::get_wetMix", kAudioUnit, Get<&AudioEchoFilter::GetWetMix>),
        NORVO_ICALL_OF_AT("NorvoEngine.AudioEchoFilter::set_wetMix", kAudioUnit, Set<&AudioEchoFilter::SetWetMix>),
        NORVO_ICALL_OF_AT("NorvoEngine.AudioChorusFilter::get_dryMix", kAudioUnit, Get<&AudioChorusFilter::GetDryMix>),
        NORVO_ICALL_OF_AT("NorvoEngine.AudioChorusFilter::set_dryMix", kAudioUnit, Set<&AudioChorusFilter::SetDryMix>),
        NORVO_ICALL_OF_AT("NorvoEngine.AudioChorusFilter::get_wetMix1", kAudioUnit,
                          Get<&AudioChorusFilter::GetWetMix1>),
        NORVO_ICALL_OF_AT("NorvoEngine.AudioChorusFilter::set_wetMix1", kAudioUnit,
                          Set<&AudioChorusFilter::SetWetMix1>),
        NORVO_ICALL_OF_AT("NorvoEngine.AudioChorusFilter::get_wetMix2", kAudioUnit,
                          Get<&AudioChorusFilter::GetWetMix2>),
        NORVO_ICALL_OF_AT("NorvoEngine.AudioChorusFilter::set_wetMix2", kAudioUnit,
                          Set<&AudioChorusFilter::SetWetMix2>),
        NORVO_ICALL_OF_AT("NorvoEngine.AudioChorusFilter::get_wetMix3", kAudioUnit,
                          Get<&AudioChorusFilter::GetWetMix3>),
        NORVO_ICALL_OF_AT("NorvoEngine.AudioChorusFilter::set_wetMix3", kAudioUnit,
                          Set<&AudioChorusFilter::SetWetMix3>),
        NORVO_ICALL_OF_AT("NorvoEngine.AudioChorusFilter::get_delay", kAudioUnit, Get<&AudioChorusFilter::GetDelay>),
        NORVO_ICALL_OF_AT("NorvoEngine.AudioChorusFilter::set_delay", kAudioUnit, Set<&AudioChorusFilter::SetDelay>),
        NORVO_ICALL_OF_AT("NorvoEngine.AudioChorusFilter::get_rate", kAudioUnit, Get<&AudioChorusFilter::GetRate>),
        NORVO_ICALL_OF_AT("NorvoEngine.AudioChorusFilter::set_rate", kAudioUnit, Set<&AudioChorusFilter::SetRate>),
        NORVO_ICALL_OF_AT("NorvoEngine.AudioChorusFilter::get_depth", kAudioUnit, Get<&AudioChorusFilter::GetDepth>),
        NORVO_ICALL_OF_AT("NorvoEngine.AudioChorusFilter::set_depth", kAudioUnit, Set<&AudioChorusFilter::SetDepth>),
        NORVO_ICALL("NorvoEngine.AudioChorusFilter::get_feedback", AudioChorusFilter_Get_feedback),
        NORVO_ICALL("NorvoEngine.AudioChorusFilter::set_feedback", AudioChorusFilter_Set_feedback),
        NORVO_ICALL_OF_AT("NorvoEngine.AudioReverbFilter::get_reverbPreset", kAudioUnit,
                          Get<&AudioReverbFilter::GetReverbPreset>),
        NORVO_ICALL_OF_AT("NorvoEngine.AudioReverbFilter::set_reverbPreset", kAudioUnit,
                          Set<&AudioReverbFilter::SetReverbPreset>),
        NORVO_ICALL_OF_AT("NorvoEngine.AudioReverbFilter::get_dryLevel", kAudioUnit,
                          Get<&AudioReverbFilter::GetDryLevel>),
        NORVO_ICALL_OF_AT("NorvoEngine.AudioReverbFilter::set_dryLevel", kAudioUnit,
                          Set<&AudioReverbFilter::SetDryLevel>),
        NORVO_ICALL_OF_AT("NorvoEngine.AudioReverbFilter::get_room", kAudioUnit, Get<&AudioReverbFilter::GetRoom>),
        NORVO_ICALL_OF_AT("NorvoEngine.AudioReverbFilter::set_room", kAudioUnit, Set<&AudioReverbFilter::SetRoom>),
        NORVO_ICALL_OF_AT("NorvoEngine.AudioReverbFilter::get_roomHF", kAudioUnit, Get<&AudioReverbFilter::GetRoomHF>),
        NORVO_ICALL_OF_AT("NorvoEngine.AudioReverbFilter::set_roomHF", kAudioUnit, Set<&AudioReverbFilter::SetRoomHF>),
        NORVO_ICALL_OF_AT("NorvoEngine.AudioReverbFilter::get_roomRolloff", kAudioUnit,
                          Get<&AudioReverbFilter::GetRoomRolloff>),
        NORVO_ICALL_OF_AT("NorvoEngine.AudioReverbFilter::set_roomRolloff", kAudioUnit,
                          Set<&AudioReverbFilter::SetRoomRolloff>),
        NORVO_ICALL_OF_AT("NorvoEngine.AudioReverbFilter::get_decayTime", kAudioUnit,
                          Get<&AudioReverbFilter::GetDecayTime>),
        NORVO_ICALL_OF_AT("NorvoEngine.AudioReverbFilter::set_decayTime", kAudioUnit,
                          Set<&AudioReverbFilter::SetDecayTime>),
        NORVO_ICALL_OF_AT("NorvoEngine.AudioReverbFilter::get_decayHFRatio", kAudioUnit,
                          Get<&AudioReverbFilter::GetDecayHFRatio>),
        NORVO_ICALL_OF_AT("NorvoEngine.AudioReverbFilter::set_decayHFRatio", kAudioUnit,
                          Set<&AudioReverbFilter::SetDecayHFRatio>),
        NORVO_ICALL_OF_AT("NorvoEngine.AudioReverbFilter::get_reflectionsLevel", kAudioUnit,
                          Get<&AudioReverbFilter::GetReflectionsLevel>),
        NORVO_ICALL_OF_AT("NorvoEngine.AudioReverbFilter::set_reflectionsLevel", kAudioUnit,
                          Set<&AudioReverbFilter::SetReflectionsLevel>),
        NORVO_ICALL_OF_AT("NorvoEngine.AudioReverbFilter::get_reflectionsDelay", kAudioUnit,
                          Get<&AudioReverbFilter::GetReflectionsDelay>),
        NORVO_ICALL_OF_AT("NorvoEngine.AudioReverbFilter::set_reflectionsDelay", kAudioUnit,
                          Set<&AudioReverbFilter::SetReflectionsDelay>),
        NORVO_ICALL_OF_AT("NorvoEngine.AudioReverbFilter::get_reverbLevel", kAudioUnit,
                          Get<&AudioReverbFilter::GetReverbLevel>),
        NORVO_ICALL_OF_AT("NorvoEngine.AudioReverbFilter::set_reverbLevel", kAudioUnit,
                          Set<&AudioReverbFilter::SetReverbLevel>),
        NORVO_ICALL_OF_AT("NorvoEngine.AudioReverbFilter::get_reverbDelay", kAudioUnit,
                          Get<&AudioReverbFilter::GetReverbDelay>),
        NORVO_ICALL_OF_AT("NorvoEngine.AudioReverbFilter::set_reverbDelay", kAudioUnit,
                          Set<&AudioReverbFilter::SetReverbDelay>),
        NORVO_ICALL_OF_AT("NorvoEngine.AudioReverbFilter::get_diffusion", kAudioUnit,
                          Get<&AudioReverbFilter::GetDiffusion>),
        NORVO_ICALL_OF_AT("NorvoEngine.AudioReverbFilter::set_diffusion", kAudioUnit,
                          Set<&AudioReverbFilter::SetDiffusion>),
        NORVO_ICALL_OF_AT("NorvoEngine.AudioReverbFilter::get_density", kAudioUnit,
                          Get<&AudioReverbFilter::GetDensity>),
        NORVO_ICALL_OF_AT("NorvoEngine.AudioReverbFilter::set_density", kAudioUnit,
                          Set<&AudioReverbFilter::SetDensity>),
        NORVO_ICALL_OF_AT("NorvoEngine.AudioReverbFilter::get_hfReference", kAudioUnit,
                          Get<&AudioReverbFilter::GetHFReference>),
        NORVO_ICALL_OF_AT("NorvoEngine.AudioReverbFilter::set_hfReference", kAudioUnit,
                          Set<&AudioReverbFilter::SetHFReference>),
        NORVO_ICALL_OF_AT("NorvoEngine.AudioReverbFilter::get_roomLF", kAudioUnit, Get<&AudioReverbFilter::GetRoomLF>),
        NORVO_ICALL_OF_AT("NorvoEngine.AudioReverbFilter::set_roomLF", kAudioUnit, Set<&AudioReverbFilter::SetRoomLF>),
        NORVO_ICALL_OF_AT("NorvoEngine.AudioReverbFilter::get_lfReference", kAudioUnit,
                          Get<&AudioReverbFilter::GetLFReference>),
        NORVO_ICALL_OF_AT("NorvoEngine.AudioReverbFilter::set_lfReference", kAudioUnit,
                          Set<&AudioReverbFilter::SetLFReference>),
    };
}

// The only way to the table from outside, as the array itself is local to this source. It has
// static storage, so the pointer handed out stays valid while the program runs and the caller has
// nothing to free.
AudioCallRange GetAudioFilterCalls()
{
    // The count is taken from the array itself, so adding or removing a row needs no change here.
    // The cast is needed because std::size gives an unsigned size, and braces don't allow
    // narrowing it to an int member unless the value is a constant that fits.
    return {kAudioFilterCalls, int(std::size(kAudioFilterCalls))};
}
