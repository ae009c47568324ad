// The clip's internal calls: read-only properties, loading, sample access
// and the two calls with which scripts make clips they generate. A call that
// only calls one member is a Get or Invoke row.
#include "Runtime/Audio/AudioBindings.h"
#include "Runtime/Audio/AudioBindingsSupport.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Scripting/ICallString.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Utilities/Word.h"

#include <iterator>

using namespace bindings;
using namespace audiobindings;

namespace
{
    // Raises in the script when there is no clip behind the object, which is why the calls below
    // use the reference without a null test.
    AudioClip& ClipOf(MonoObject* self) { return InstanceOrRaise<AudioClip>(self); }

    int AudioClip_Get_Custom_PropSamples(MonoObject* self)
    {
        AUDIO_MAIN_THREAD("get_samples");
        return int(ClipOf(self).GetSampleCount());
    }

    int AudioClip_Get_Custom_PropLoadState(MonoObject* self)
    {
        AUDIO_MAIN_THREAD("get_loadState");
        AudioClip& clip = ClipOf(self);
        // Clips with a run-time block do not use the stored load state: they report 2 once ready
        // to play and 0 before that, with nothing in between.
        if (clip.HasLegacyData())
            return clip.ReadyToPlay() ? 2 : 0;
        // Indexed by the clip's own load state. States 1 and 2 look the same to scripts, and the
        // later ones move down by one: state 3 is reported as 2, state 4 as 3.
        static const int kScriptLoadState[] = {0, 1, 1, 2, 3};
        const int state = int(clip.GetLoadState());
        // A state outside the table reads as 0, so a new engine state needs an entry here before
        // scripts can see it.
        return state >= 0 && state < int(std::size(kScriptLoadState)) ? kScriptLoadState[state] : 0;
    }

    unsigned char AudioClip_CUSTOM_GetData(MonoObject* self, MonoArray* data, int offsetSamples)
    {
        AUDIO_MAIN_THREAD("GetData");
        AudioClip& clip = ClipOf(self);
        const int channels = clip.GetChannelCount();
        // Also protects the division by channels below.
        if (channels <= 0)
        {
            AudioError(Format("AudioClip.GetData failed; AudioClip %s contains no data", clip.GetName()).c_str(),
                       clip.GetInstanceID());
            return 0;
        }
        int length = 0;
        float* samples = FloatsOf(data, length);
        // The array length counts single floats, the clip counts frames: 9600 floats for 2
        // channels ask for 4800 frames. A remainder too small for a whole frame is not counted.
        return ToBool(clip.GetData(samples, std::uint32_t(length / channels), std::uint32_t(offsetSamples)));
    }

    unsigned char AudioClip_CUSTOM_SetData(MonoObject* self, MonoArray* data, int offsetSamples)
    {
        AUDIO_MAIN_THREAD("SetData");
        AudioClip& clip = ClipOf(self);
        const int channels = clip.GetChannelCount();
        // A clip without channels is logged and answered with 0, whereas bad arguments further
        // down raise an exception in the script.
        if (channels <= 0)
        {
            AudioError(Format("AudioClip.SetData failed; AudioClip %s contains no data", clip.GetName()).c_str(),
                       clip.GetInstanceID());
            return 0;
        }
        // The sign is tested before the cast, which would turn -1 into 4294967295. With 48000
        // samples the last accepted offset is 47999, and a clip with no samples refuses every
        // offset.
        if (offsetSamples < 0 || std::uint32_t(offsetSamples) >= clip.GetSampleCount())
            Scripting::RaiseArgumentException("AudioClip.SetData failed; invalid offsetSamples");
        int length = 0;
        const float* samples = FloatsOf(data, length);
        if (samples == nullptr)
            Scripting::RaiseArgumentException("AudioClip.SetData failed; invalid data");
        // The result is also false while audio is disabled, so a script can get it with valid
        // arguments.
        return ToBool(clip.SetData(samples, std::uint32_t(length / channels), std::uint32_t(offsetSamples)));
    }

    // First half of making a clip from a script. The object is empty until Init_Internal gives it
    // a name, a format and a sound.
    MonoObject* AudioClip_CUSTOM_Construct_Internal()
    {
        AUDIO_MAIN_THREAD("Construct_Internal");
        // No sound and no run-time block yet, and no awakening.
        AudioClip* clip = static_cast<AudioClip*>(ProduceObjectOfClass<AudioClip>(kMemBaseObject, kObjectCreationMainThread));
        // The object gets its instance ID before a script can hold it through the wrapper.
        Object::AllocateAndAssignInstanceID(clip);
        return Scripting::ScriptingWrapperFor(clip);
    }

    // The channel count arrives whole: the clip refuses what it cannot play.
    void AudioClip_CUSTOM_Init_Internal(MonoObject* self, MonoString* name, int lengthSamples, int channels, int frequency,
                                        unsigned char stream)
    {
        AUDIO_MAIN_THREAD("Init_Internal");
        AudioClip& clip = ClipOf(self);
        ICallString text(name);
        // A null name becomes an empty one. A negative length becomes 0, since a plain cast would
        // turn -1 into 4294967295 frames. Whether the sound could be made is not returned to the
        // script.
        clip.CreateUserSound(text.IsNull() ? std::string() : text.AsUTF8(), lengthSamples > 0 ? std::uint32_t(lengthSamples) : 0u,
                             channels, frequency, stream != 0);
    }

    // Ties the full name of each managed method to its native function. The length property is
    // bound to GetLengthSec, so scripts receive seconds; binding GetLength would give them
    // milliseconds.
    const ICallEntry kAudioClipCalls[] = {
        NORVO_ICALL_OF_AT("NorvoEngine.AudioClip::get_length", kAudioUnit, Get<&AudioClip::GetLengthSec>),
        NORVO_ICALL("NorvoEngine.AudioClip::get_samples", AudioClip_Get_Custom_PropSamples),
        NORVO_ICALL_OF_AT("NorvoEngine.AudioClip::get_channels", kAudioUnit, Get<&AudioClip::GetChannelCount>),
        NORVO_ICALL_OF_AT("NorvoEngine.AudioClip::get_frequency", kAudioUnit, Get<&AudioClip::GetFrequency>),
        NORVO_ICALL_OF_AT("NorvoEngine.AudioClip::get_isReadyToPlay", kAudioUnit, Get<&AudioClip::ReadyToPlay>),
        NORVO_ICALL_OF_AT("NorvoEngine.AudioClip::get_loadType", kAudioUnit, Get<&AudioClip::GetLoadTypeValue>),
        NORVO_ICALL_OF_AT("NorvoEngine.AudioClip::LoadAudioData", kAudioUnit, Invoke<&AudioClip::LoadAudioData>),
        NORVO_ICALL_OF_AT("NorvoEngine.AudioClip::UnloadAudioData", kAudioUnit, Invoke<&AudioClip::UnloadAudioData>),
        NORVO_ICALL_OF_AT("NorvoEngine.AudioClip::get_preloadAudioData", kAudioUnit,
                          Get<&AudioClip::GetPreloadAudioData>),
        NORVO_ICALL("NorvoEngine.AudioClip::get_loadState", AudioClip_Get_Custom_PropLoadState),
        NORVO_ICALL_OF_AT("NorvoEngine.AudioClip::get_loadInBackground", kAudioUnit,
                          Get<&AudioClip::GetLoadInBackground>),
        NORVO_ICALL("NorvoEngine.AudioClip::GetData", AudioClip_CUSTOM_GetData),
        NORVO_ICALL("NorvoEngine.AudioClip::SetData", AudioClip_CUSTOM_SetData),
        NORVO_ICALL("NorvoEngine.AudioClip::Construct_Internal", AudioClip_CUSTOM_Construct_Internal),
        NORVO_ICALL("NorvoEngine.AudioClip::Init_Internal", AudioClip_CUSTOM_Init_Internal),
    };
}

AudioCallRange GetAudioClipCalls()
{
    // The count is taken from the array, so a new row is included without a change here. The
    // returned pointer stays valid because the table has static storage.
    return {kAudioClipCalls, int(std::size(kAudioClipCalls))};
}
