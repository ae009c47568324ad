// The internal calls of the audio settings, the listener, the source and
// the microphone, on the common frame of every binding: main-thread check
// with the member's name, then the native object or a NullReferenceException.
#include "Runtime/Audio/AudioBindings.h"
#include "Runtime/Audio/AudioBindingsSupport.h"
#include "Platform/AudioKit/AudioKit.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioKitCheck.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Bindings/BindingsUtility.h"
#include "Runtime/Bindings/ICallEntry.h"
#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ICallString.h"
#include "Runtime/Scripting/ScriptingIntPtrField.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Utilities/LogAssert.h"

#include <mono/metadata/appdomain.h>
#include <mono/metadata/class.h>
#include <mono/metadata/object.h>

#include <cmath>
#include <iterator>
#include <string>
#include <vector>

using namespace bindings;

namespace
{
    typedef AudioSource::Curve AudioBindingCurve;

    using namespace audiobindings;

    AudioSource& SourceOf(MonoObject* self) { return InstanceOrRaise<AudioSource>(self); }

    int SourceIDOrZero(MonoObject* self) { return InstanceIDOrZero<AudioSource>(self); }

    // ---- settings

    int AudioSettings_Get_Custom_PropDriverCapabilities()
    {
        AUDIO_MAIN_THREAD("get_driverCapabilities");
        return GetAudioManager().GetDriverSpeakerMode();
    }

    int AudioSettings_Get_Custom_PropSpeakerMode()
    {
        AUDIO_MAIN_THREAD("get_speakerMode");
        return GetAudioManager().GetDefaultSpeakerMode();
    }

    void ChangeConfiguration(const char* deprecation, const char* failure, int AudioManager::Configuration::*field, int value)
    {
        WarningString(deprecation);
        AudioManager& manager = GetAudioManager();
        AudioManager::Configuration configuration = manager.GetConfiguration();
        configuration.*field = value;
        if (!manager.SetConfiguration(configuration))
            WarningString(failure);
    }

    void AudioSettings_Set_Custom_PropSpeakerMode(int mode)
    {
        AUDIO_MAIN_THREAD("set_speakerMode");
        ChangeConfiguration("Setting AudioSettings.speakerMode is deprecated and has been replaced by audio project "
                            "settings and the AudioSettings.GetConfiguration/AudioSettings.Reset API.",
                            "Setting AudioSettings.speakerMode failed", &AudioManager::Configuration::speakerMode, mode);
    }

    // Read by the mixer's callers on any thread.
    double AudioSettings_Get_Custom_PropDspTime()
    {
        AudioManager* manager = GetAudioManagerPtr();
        return manager != nullptr ? manager->GetDSPTime() : 0.0;
    }

    int AudioSettings_Get_Custom_PropOutputSampleRate()
    {
        AUDIO_MAIN_THREAD("get_outputSampleRate");
        AudioManager& manager = GetAudioManager();
        if (manager.GetFMODSystem() != nullptr)
            return manager.GetOutputSampleRate();
        if (manager.IsAudioDisabled())
            ErrorString("Audio system is disabled, so AudioSettings.outputSampleRate cannot be queried. Please check the "
                        "audio project settings.");
        return 0;
    }

    void AudioSettings_Set_Custom_PropOutputSampleRate(int rate)
    {
        AUDIO_MAIN_THREAD("set_outputSampleRate");
        ChangeConfiguration("Setting AudioSettings.outputSampleRate is deprecated and has been replaced by audio project "
                            "settings and the AudioSettings.GetConfiguration/AudioSettings.Reset API.",
                            "Setting AudioSettings.outputSampleRate failed", &AudioManager::Configuration::sampleRate, rate);
    }

    void AudioSettings_CUSTOM_GetDSPBufferSize(int* bufferLength, int* numBuffers)
    {
        AUDIO_MAIN_THREAD("GetDSPBufferSize");
        AudioManager& manager = GetAudioManager();
        if (audiokit::System* system = manager.GetFMODSystem())
        {
            CheckAudioKitResult(system->getDSPBufferSize(reinterpret_cast<unsigned int*>(bufferLength), numBuffers),
                                __FILE__, __LINE__, "system->getDSPBufferSize((unsigned int*)bufferLength, numBuffers)");
            return;
        }
        if (manager.IsAudioDisabled())
            ErrorString("Audio system is disabled, so AudioSettings.GetDSPBufferSize cannot be called. Please check the "
                        "audio project settings.");
    }

    void AudioSettings_CUSTOM_SetDSPBufferSize(int bufferLength, int)
    {
        AUDIO_MAIN_THREAD("SetDSPBufferSize");
        ChangeConfiguration("SetDSPBufferSize is deprecated and has been replaced by audio project settings and the "
                            "AudioSettings.GetConfiguration/AudioSettings.Reset API.",
                            "SetDSPBufferSize failed", &AudioManager::Configuration::dspBufferSize, bufferLength);
    }

    // The script form: speaker mode, buffer size, rate, real and virtual voices.
    struct AudioConfigurationScripting
    {
        int speakerMode;
        int dspBufferSize;
        int sampleRate;
        int numRealVoices;
        int numVirtualVoices;
    };

    void AudioSettings_CUSTOM_INTERNAL_CALL_GetConfiguration(AudioConfigurationScripting* out)
    {
        AUDIO_MAIN_THREAD("INTERNAL_CALL_GetConfiguration");
        const AudioManager::Configuration configuration = GetAudioManager().GetConfiguration();
        *out = AudioConfigurationScripting{configuration.speakerMode, configuration.dspBufferSize, configuration.sampleRate,
                                           configuration.realVoiceCount, configuration.virtualVoiceCount};
    }

    unsigned char AudioSettings_CUSTOM_INTERNAL_CALL_Reset(const AudioConfigurationScripting* in)
    {
        AUDIO_MAIN_THREAD("INTERNAL_CALL_Reset");
        AudioManager::Configuration configuration;
        configuration.speakerMode = in->speakerMode;
        configuration.dspBufferSize = in->dspBufferSize;
        configuration.sampleRate = in->sampleRate;
        configuration.realVoiceCount = in->numRealVoices;
        configuration.virtualVoiceCount = in->numVirtualVoices;
        return ToBool(GetAudioManager().SetConfiguration(configuration));
    }

    // ---- listener

    float AudioListener_Get_Custom_PropVolume()
    {
        AUDIO_MAIN_THREAD("get_volume");
        return GetAudioManager().GetVolume();
    }

    void AudioListener_Set_Custom_PropVolume(float volume)
    {
        AUDIO_MAIN_THREAD("set_volume");
        GetAudioManager().SetVolume(volume);
    }

    unsigned char AudioListener_Get_Custom_PropPause()
    {
        AUDIO_MAIN_THREAD("get_pause");
        return ToBool(GetAudioManager().GetListenerPause());
    }

    void AudioListener_Set_Custom_PropPause(unsigned char pause)
    {
        AUDIO_MAIN_THREAD("set_pause");
        GetAudioManager().SetListenerPause(pause != 0);
    }

    int AudioListener_Get_Custom_PropVelocityUpdateMode(MonoObject* self)
    {
        AUDIO_MAIN_THREAD("get_velocityUpdateMode");
        return InstanceOrRaise<AudioListener>(self).GetVelocityUpdateMode();
    }

    void AudioListener_Set_Custom_PropVelocityUpdateMode(MonoObject* self, int mode)
    {
        AUDIO_MAIN_THREAD("set_velocityUpdateMode");
        InstanceOrRaise<AudioListener>(self).SetVelocityUpdateMode(mode);
    }

    bool IsPowerOfTwo(int value) { return value > 0 && (value & (value - 1)) == 0; }

    // The master group of a running kit, else null (with the disabled error
    // when audio is off).
    audiokit::ChannelGroup* ListenerTapGroup(const char* disabledMessage, const char* channelMessage, int channel)
    {
        AudioManager& manager = GetAudioManager();
        audiokit::System* system = manager.GetFMODSystem();
        if (system == nullptr)
        {
            if (manager.IsAudioDisabled())
                ErrorString(disabledMessage);
            return nullptr;
        }
        audiokit::ChannelGroup* master = nullptr;
        if (system->getMasterChannelGroup(&master) != audiokit::kOK || master == nullptr)
            return nullptr;
        int outputChannels = 0;
        if (system->getSoftwareFormat(nullptr, nullptr, &outputChannels, nullptr, nullptr, nullptr) != audiokit::kOK ||
            channel < 0 || channel >= outputChannels)
            Scripting::RaiseArgumentException("%s", channelMessage);
        return master;
    }

    void AudioListener_CUSTOM_GetOutputDataHelper(MonoArray* samples, int channel)
    {
        AUDIO_MAIN_THREAD("GetOutputDataHelper");
        audiokit::ChannelGroup* master =
            ListenerTapGroup("Audio system is disabled, so AudioSettings.GetOutputData cannot be called. Please check the "
                             "audio project settings.",
                             "AudioListener.GetOutputDataHelper failed; invalid channel", channel);
        int length = 0;
        float* data = FloatsOf(samples, length);
        // Only lengths the kit keeps history for; others leave the array as it was.
        if (master == nullptr || data == nullptr || length > 16384)
            return;
        master->getWaveData(data, length, channel);
    }

    void AudioListener_CUSTOM_GetSpectrumDataHelper(MonoArray* samples, int channel, int window)
    {
        AUDIO_MAIN_THREAD("GetSpectrumDataHelper");
        audiokit::ChannelGroup* master =
            ListenerTapGroup("Audio system is disabled, so AudioSettings.GetSpectrumData cannot be called. Please check "
                             "the audio project settings.",
                             "AudioListener.GetSpectrumDataHelper failed; invalid channel", channel);
        int length = 0;
        float* data = FloatsOf(samples, length);
        if (master == nullptr || data == nullptr || !IsPowerOfTwo(length) || length < 64 || length > 8192 || window < 0 ||
            window > 5)
            return;
        master->getSpectrum(data, length, channel, audiokit::DSPFFTWindow(window));
    }

    // ---- source

#define SOURCE_FLOAT_PROPERTY(Name, member, getter, setter)                   \
    float AudioSource_Get_Custom_Prop##Name(MonoObject* self)                 \
    {                                                                         \
        AUDIO_MAIN_THREAD("get_" member);                                     \
        return SourceOf(self).getter();                                       \
    }                                                                         \
    void AudioSource_Set_Custom_Prop##Name(MonoObject* self, float value)     \
    {                                                                         \
        AUDIO_MAIN_THREAD("set_" member);                                     \
        SourceOf(self).setter(value);                                         \
    }
#define SOURCE_BOOL_PROPERTY(Name, member, getter, setter)                            \
    unsigned char AudioSource_Get_Custom_Prop##Name(MonoObject* self)                 \
    {                                                                                 \
        AUDIO_MAIN_THREAD("get_" member);                                             \
        return ToBool(SourceOf(self).getter());                                       \
    }                                                                                 \
    void AudioSource_Set_Custom_Prop##Name(MonoObject* self, unsigned char value)     \
    {                                                                                 \
        AUDIO_MAIN_THREAD("set_" member);                                             \
        SourceOf(self).setter(value != 0);                                            \
    }
#define SOURCE_INT_PROPERTY(Name, member, getter, setter)                   \
    int AudioSource_Get_Custom_Prop##Name(MonoObject* self)                 \
    {                                                                       \
        AUDIO_MAIN_THREAD("get_" member);                                   \
        return SourceOf(self).getter();                                     \
    }                                                                       \
    void AudioSource_Set_Custom_Prop##Name(MonoObject* self, int value)     \
    {                                                                       \
        AUDIO_MAIN_THREAD("set_" member);                                   \
        SourceOf(self).setter(value);                                       \
    }

    SOURCE_FLOAT_PROPERTY(Volume, "volume", GetVolume, SetVolume)
    SOURCE_FLOAT_PROPERTY(Time, "time", GetSecPosition, SetSecPosition)
    SOURCE_BOOL_PROPERTY(Loop, "loop", GetLoop, SetLoop)
    SOURCE_BOOL_PROPERTY(IgnoreListenerVolume, "ignoreListenerVolume", GetIgnoreListenerVolume, SetIgnoreListenerVolume)
    SOURCE_BOOL_PROPERTY(PlayOnAwake, "playOnAwake", GetPlayOnAwake, SetPlayOnAwake)
    SOURCE_BOOL_PROPERTY(IgnoreListenerPause, "ignoreListenerPause", GetIgnoreListenerPause, SetIgnoreListenerPause)
    SOURCE_INT_PROPERTY(VelocityUpdateMode, "velocityUpdateMode", GetVelocityUpdateMode, SetVelocityUpdateMode)
    SOURCE_FLOAT_PROPERTY(PanStereo, "panStereo", GetStereoPan, SetStereoPan)
    SOURCE_FLOAT_PROPERTY(SpatialBlend, "spatialBlend", GetSpatialBlendMix, SetSpatialBlendMix)
    SOURCE_BOOL_PROPERTY(Spatialize, "spatialize", GetSpatialize, SetSpatialize)
    SOURCE_FLOAT_PROPERTY(ReverbZoneMix, "reverbZoneMix", GetReverbZoneMix, SetReverbZoneMix)
    SOURCE_BOOL_PROPERTY(BypassEffects, "bypassEffects", GetBypassEffects, SetBypassEffects)
    SOURCE_BOOL_PROPERTY(BypassListenerEffects, "bypassListenerEffects", GetBypassListenerEffects, SetBypassListenerEffects)
    SOURCE_BOOL_PROPERTY(BypassReverbZones, "bypassReverbZones", GetBypassReverbZones, SetBypassReverbZones)
    SOURCE_FLOAT_PROPERTY(DopplerLevel, "dopplerLevel", GetDopplerLevel, SetDopplerLevel)
    SOURCE_FLOAT_PROPERTY(Spread, "spread", GetSpread, SetSpread)
    SOURCE_INT_PROPERTY(Priority, "priority", GetPriority, SetPriority)
    SOURCE_BOOL_PROPERTY(Mute, "mute", GetMute, SetMute)
    SOURCE_FLOAT_PROPERTY(MinDistance, "minDistance", GetMinDistance, SetMinDistance)
    SOURCE_FLOAT_PROPERTY(MaxDistance, "maxDistance", GetMaxDistance, SetMaxDistance)
    SOURCE_INT_PROPERTY(RolloffMode, "rolloffMode", GetRolloffMode, SetRolloffMode)

    float AudioSource_Get_Custom_PropPitch(MonoObject* self)
    {
        AUDIO_MAIN_THREAD("get_pitch");
        return SourceOf(self).GetPitch();
    }

    void AudioSource_Set_Custom_PropPitch(MonoObject* self, float pitch)
    {
        AUDIO_MAIN_THREAD("set_pitch");
        if (std::isinf(pitch))
        {
            AudioWarning("Attempt to set pitch to infinite value from script ignored!", SourceIDOrZero(self));
            return;
        }
        if (std::isnan(pitch))
        {
            AudioWarning("Attempt to set pitch to NaN value from script ignored!", SourceIDOrZero(self));
            return;
        }
        SourceOf(self).SetPitch(pitch);
    }

    // The position calls rely on their callers' thread.
    int AudioSource_Get_Custom_PropTimeSamples(MonoObject* self)
    {
        return int(SourceOf(self).GetSamplePosition());
    }

    void AudioSource_Set_Custom_PropTimeSamples(MonoObject* self, int samples)
    {
        SourceOf(self).SetSamplePosition(std::uint32_t(samples));
    }

    MonoObject* AudioSource_Get_Custom_PropClip(MonoObject* self)
    {
        AUDIO_MAIN_THREAD("get_clip");
        return Scripting::ScriptingWrapperFor(SourceOf(self).GetAudioClip());
    }

    void AudioSource_Set_Custom_PropClip(MonoObject* self, MonoObject* clip)
    {
        AUDIO_MAIN_THREAD("set_clip");
        SourceOf(self).SetAudioClip(NativeOf<AudioClip>(clip));
    }

    MonoObject* AudioSource_Get_Custom_PropOutputAudioMixerGroup(MonoObject* self)
    {
        AUDIO_MAIN_THREAD("get_outputAudioMixerGroup");
        return Scripting::GetScriptingWrapperForInstanceID(SourceOf(self).GetOutputAudioMixerGroupInstanceID());
    }

    void AudioSource_Set_Custom_PropOutputAudioMixerGroup(MonoObject* self, MonoObject* group)
    {
        AUDIO_MAIN_THREAD("set_outputAudioMixerGroup");
        Object* native = NativeOf<Object>(group);
        SourceOf(self).SetOutputAudioMixerGroupInstanceID(native != nullptr ? native->GetInstanceID() : 0);
    }

    void AudioSource_CUSTOM_Play(MonoObject* self, std::uint64_t delay)
    {
        AUDIO_MAIN_THREAD("Play");
        AudioSource& source = SourceOf(self);
        if (delay != 0)
            AudioWarning("Delayed playback via the optional argument of Play is deprecated. Use PlayDelayed instead!",
                         source.GetInstanceID());
        // Samples at a fixed 44.1 kHz, as a delay (a negative time).
        source.Play(-(double(delay) / 44100.0));
    }

    void AudioSource_CUSTOM_PlayDelayed(MonoObject* self, float delay)
    {
        AUDIO_MAIN_THREAD("PlayDelayed");
        SourceOf(self).Play(delay < 0.0f ? 0.0 : -double(delay));
    }

    void AudioSource_CUSTOM_PlayScheduled(MonoObject* self, double time)
    {
        AUDIO_MAIN_THREAD("PlayScheduled");
        SourceOf(self).Play(time < 0.0 ? 0.0 : time);
    }

    void AudioSource_CUSTOM_SetScheduledStartTime(MonoObject* self, double time)
    {
        AUDIO_MAIN_THREAD("SetScheduledStartTime");
        SourceOf(self).SetScheduledStartTime(time);
    }

    void AudioSource_CUSTOM_SetScheduledEndTime(MonoObject* self, double time)
    {
        AUDIO_MAIN_THREAD("SetScheduledEndTime");
        SourceOf(self).SetScheduledEndTime(time);
    }

    void AudioSource_CUSTOM_Stop(MonoObject* self)
    {
        AUDIO_MAIN_THREAD("Stop");
        SourceOf(self).Stop(true);
    }

    void AudioSource_CUSTOM_INTERNAL_CALL_Pause(MonoObject* self)
    {
        AUDIO_MAIN_THREAD("INTERNAL_CALL_Pause");
        SourceOf(self).Pause();
    }

    void AudioSource_CUSTOM_INTERNAL_CALL_UnPause(MonoObject* self)
    {
        AUDIO_MAIN_THREAD("INTERNAL_CALL_UnPause");
        SourceOf(self).UnPause();
    }

    unsigned char AudioSource_Get_Custom_PropIsPlaying(MonoObject* self)
    {
        AUDIO_MAIN_THREAD("get_isPlaying");
        return ToBool(SourceOf(self).IsPlayingScripting());
    }

    void AudioSource_CUSTOM_PlayOneShot(MonoObject* self, MonoObject* clip, float volumeScale)
    {
        AUDIO_MAIN_THREAD("PlayOneShot");
        AudioClip* native = NativeOf<AudioClip>(clip);
        if (native == nullptr)
            return;
        SourceOf(self).PlayOneShot(*native, volumeScale);
    }

    void AudioSource_CUSTOM_SetCustomCurve(MonoObject* self, int type, MonoObject* curve)
    {
        AUDIO_MAIN_THREAD("SetCustomCurve");
        AudioBindingCurve* native = IntPtrFieldOf<AudioBindingCurve>(curve);
        if (curve == nullptr || native == nullptr)
            Scripting::RaiseNullExceptionObject(curve);
        if (native->GetKeyCount() == 0)
        {
            AudioError("AudioSource.SetCustomCurve must be passed an AnimationCurve with at least 1 element.",
                       SourceIDOrZero(self));
            return;
        }
        if (type < 0 || type > AudioSource::kCustomSpread)
        {
            AudioError("Unknown AudioSourceCurveType passed to AudioSource.SetCustomCurve.", SourceIDOrZero(self));
            return;
        }
        SourceOf(self).SetCustomCurve(AudioSource::CustomCurveType(type), *native);
    }

    MonoObject* AudioSource_CUSTOM_GetCustomCurve(MonoObject* self, int type)
    {
        AUDIO_MAIN_THREAD("GetCustomCurve");
        if (type < 0 || type > AudioSource::kCustomSpread)
        {
            AudioError("Unknown AudioSourceCurveType passed to AudioSource.GetCustomCurve.", SourceIDOrZero(self));
            return nullptr;
        }
        return NewScriptCurveCopy(SourceOf(self).GetCustomCurve(AudioSource::CustomCurveType(type)));
    }

    void AudioSource_CUSTOM_GetOutputDataHelper(MonoObject* self, MonoArray* samples, int channel)
    {
        AUDIO_MAIN_THREAD("GetOutputDataHelper");
        AudioSource& source = SourceOf(self);
        int length = 0;
        float* data = FloatsOf(samples, length);
        if (data != nullptr)
            source.GetOutputData(data, length, channel);
    }

    void AudioSource_CUSTOM_GetSpectrumDataHelper(MonoObject* self, MonoArray* samples, int channel, int window)
    {
        AUDIO_MAIN_THREAD("GetSpectrumDataHelper");
        AudioSource& source = SourceOf(self);
        int length = 0;
        float* data = FloatsOf(samples, length);
        if (data != nullptr)
            source.GetSpectrumData(data, length, channel, audiokit::DSPFFTWindow(window));
    }

#define SOURCE_LEGACY_PROPERTY(Name, member)                                                                        \
    float AudioSource_Get_Custom_Prop##Name(MonoObject*)                                                          \
    {                                                                                                             \
        AUDIO_MAIN_THREAD("get_" member);                                                                         \
        ErrorString(member " is not supported anymore. Use min-, maxDistance and rolloffMode instead.");          \
        return 0.0f;                                                                                              \
    }                                                                                                             \
    void AudioSource_Set_Custom_Prop##Name(MonoObject*, float)                                                    \
    {                                                                                                             \
        AUDIO_MAIN_THREAD("set_" member);                                                                         \
        ErrorString(member " is not supported anymore. Use min-, maxDistance and rolloffMode instead.");          \
    }

    SOURCE_LEGACY_PROPERTY(MinVolume, "minVolume")
    SOURCE_LEGACY_PROPERTY(MaxVolume, "maxVolume")
    SOURCE_LEGACY_PROPERTY(RolloffFactor, "rolloffFactor")

    unsigned char AudioSource_CUSTOM_SetSpatializerFloat(MonoObject* self, int index, float value)
    {
        AUDIO_MAIN_THREAD("SetSpatializerFloat");
        return ToBool(SourceOf(self).SetSpatializerFloat(index, value));
    }

    unsigned char AudioSource_CUSTOM_GetSpatializerFloat(MonoObject* self, int index, float* value)
    {
        AUDIO_MAIN_THREAD("GetSpatializerFloat");
        return ToBool(SourceOf(self).GetSpatializerFloat(index, value));
    }

    // ---- microphone

    int MicrophoneIndex(MonoString* deviceName)
    {
        ICallString name(deviceName);
        return GetAudioManager().GetMicrophoneDeviceIDFromName(name.IsNull() ? std::string() : name.AsUTF8());
    }

    MonoObject* Microphone_CUSTOM_Start(MonoString* deviceName, unsigned char loop, int lengthSec, int frequency)
    {
        AUDIO_MAIN_THREAD("Start");
        const int clipID = GetAudioManager().StartRecord(MicrophoneIndex(deviceName), loop != 0, lengthSec, frequency);
        return clipID != 0 ? Scripting::GetScriptingWrapperForInstanceID(clipID) : nullptr;
    }

    void Microphone_CUSTOM_End(MonoString* deviceName)
    {
        AUDIO_MAIN_THREAD("End");
        GetAudioManager().EndRecord(MicrophoneIndex(deviceName));
    }

    MonoArray* Microphone_Get_Custom_PropDevices()
    {
        AUDIO_MAIN_THREAD("get_devices");
        const std::vector<std::string> names = GetAudioManager().GetRecordDevices();
        MonoArray* array = scripting_array_new(mono_get_string_class(), sizeof(MonoString*), uint32_t(names.size()));
        for (size_t i = 0; i < names.size(); ++i)
            mono_array_setref(array, i, scripting_string_new(names[i].c_str()));
        return array;
    }

    unsigned char Microphone_CUSTOM_IsRecording(MonoString* deviceName)
    {
        AUDIO_MAIN_THREAD("IsRecording");
        return ToBool(GetAudioManager().IsRecording(MicrophoneIndex(deviceName)));
    }

    int Microphone_CUSTOM_GetPosition(MonoString* deviceName)
    {
        return int(GetAudioManager().GetRecordPosition(MicrophoneIndex(deviceName)));
    }

    void Microphone_CUSTOM_GetDeviceCaps(MonoString* deviceName, int* minFrequency, int* maxFrequency)
    {
        AUDIO_MAIN_THREAD("GetDeviceCaps");
        GetAudioManager().GetDeviceCaps(MicrophoneIndex(deviceName), minFrequency, maxFrequency);
    }

    const ICallEntry kSettingsCalls[] = {
        NORVO_ICALL("NorvoEngine.AudioSettings::get_driverCapabilities", AudioSettings_Get_Custom_PropDriverCapabilities),
        NORVO_ICALL("NorvoEngine.AudioSettings::get_speakerMode", AudioSettings_Get_Custom_PropSpeakerMode),
        NORVO_ICALL("NorvoEngine.AudioSettings::set_speakerMode", AudioSettings_Set_Custom_PropSpeakerMode),
        NORVO_ICALL("NorvoEngine.AudioSettings::get_dspTime", AudioSettings_Get_Custom_PropDspTime),
        NORVO_ICALL("NorvoEngine.AudioSettings::get_outputSampleRate", AudioSettings_Get_Custom_PropOutputSampleRate),
        NORVO_ICALL("NorvoEngine.AudioSettings::set_outputSampleRate", AudioSettings_Set_Custom_PropOutputSampleRate),
        NORVO_ICALL("NorvoEngine.AudioSettings::GetDSPBufferSize", AudioSettings_CUSTOM_GetDSPBufferSize),
        NORVO_ICALL("NorvoEngine.AudioSettings::SetDSPBufferSize", AudioSettings_CUSTOM_SetDSPBufferSize),
        NORVO_ICALL("NorvoEngine.AudioSettings::INTERNAL_CALL_GetConfiguration", AudioSettings_CUSTOM_INTERNAL_CALL_GetConfiguration),
        NORVO_ICALL("NorvoEngine.AudioSettings::INTERNAL_CALL_Reset", AudioSettings_CUSTOM_INTERNAL_CALL_Reset),
    };

    const ICallEntry kListenerAndSourceCalls[] = {
        NORVO_ICALL("NorvoEngine.AudioListener::get_volume", AudioListener_Get_Custom_PropVolume),
        NORVO_ICALL("NorvoEngine.AudioListener::set_volume", AudioListener_Set_Custom_PropVolume),
        NORVO_ICALL("NorvoEngine.AudioListener::get_pause", AudioListener_Get_Custom_PropPause),
        NORVO_ICALL("NorvoEngine.AudioListener::set_pause", AudioListener_Set_Custom_PropPause),
        NORVO_ICALL("NorvoEngine.AudioListener::get_velocityUpdateMode", AudioListener_Get_Custom_PropVelocityUpdateMode),
        NORVO_ICALL("NorvoEngine.AudioListener::set_velocityUpdateMode", AudioListener_Set_Custom_PropVelocityUpdateMode),
        NORVO_ICALL("NorvoEngine.AudioListener::GetOutputDataHelper", AudioListener_CUSTOM_GetOutputDataHelper),
        NORVO_ICALL("NorvoEngine.AudioListener::GetSpectrumDataHelper", AudioListener_CUSTOM_GetSpectrumDataHelper),
        NORVO_ICALL("NorvoEngine.AudioSource::get_volume", AudioSource_Get_Custom_PropVolume),
        NORVO_ICALL("NorvoEngine.AudioSource::set_volume", AudioSource_Set_Custom_PropVolume),
        NORVO_ICALL("NorvoEngine.AudioSource::get_pitch", AudioSource_Get_Custom_PropPitch),
        NORVO_ICALL("NorvoEngine.AudioSource::set_pitch", AudioSource_Set_Custom_PropPitch),
        NORVO_ICALL("NorvoEngine.AudioSource::get_time", AudioSource_Get_Custom_PropTime),
        NORVO_ICALL("NorvoEngine.AudioSource::set_time", AudioSource_Set_Custom_PropTime),
        NORVO_ICALL("NorvoEngine.AudioSource::get_timeSamples", AudioSource_Get_Custom_PropTimeSamples),
        NORVO_ICALL("NorvoEngine.AudioSource::set_timeSamples", AudioSource_Set_Custom_PropTimeSamples),
        NORVO_ICALL("NorvoEngine.AudioSource::get_clip", AudioSource_Get_Custom_PropClip),
        NORVO_ICALL("NorvoEngine.AudioSource::set_clip", AudioSource_Set_Custom_PropClip),
        NORVO_ICALL("NorvoEngine.AudioSource::get_outputAudioMixerGroup", AudioSource_Get_Custom_PropOutputAudioMixerGroup),
        NORVO_ICALL("NorvoEngine.AudioSource::set_outputAudioMixerGroup", AudioSource_Set_Custom_PropOutputAudioMixerGroup),
        NORVO_ICALL("NorvoEngine.AudioSource::Play", AudioSource_CUSTOM_Play),
        NORVO_ICALL("NorvoEngine.AudioSource::PlayDelayed", AudioSource_CUSTOM_PlayDelayed),
        NORVO_ICALL("NorvoEngine.AudioSource::PlayScheduled", AudioSource_CUSTOM_PlayScheduled),
        NORVO_ICALL("NorvoEngine.AudioSource::SetScheduledStartTime", AudioSource_CUSTOM_SetScheduledStartTime),
        NORVO_ICALL("NorvoEngine.AudioSource::SetScheduledEndTime", AudioSource_CUSTOM_SetScheduledEndTime),
        NORVO_ICALL("NorvoEngine.AudioSource::Stop", AudioSource_CUSTOM_Stop),
        NORVO_ICALL("NorvoEngine.AudioSource::INTERNAL_CALL_Pause", AudioSource_CUSTOM_INTERNAL_CALL_Pause),
        NORVO_ICALL("NorvoEngine.AudioSource::INTERNAL_CALL_UnPause", AudioSource_CUSTOM_INTERNAL_CALL_UnPause),
        NORVO_ICALL("NorvoEngine.AudioSource::get_isPlaying", AudioSource_Get_Custom_PropIsPlaying),
        NORVO_ICALL("NorvoEngine.AudioSource::PlayOneShot", AudioSource_CUSTOM_PlayOneShot),
        NORVO_ICALL("NorvoEngine.AudioSource::get_loop", AudioSource_Get_Custom_PropLoop),
        NORVO_ICALL("NorvoEngine.AudioSource::set_loop", AudioSource_Set_Custom_PropLoop),
        NORVO_ICALL("NorvoEngine.AudioSource::get_ignoreListenerVolume", AudioSource_Get_Custom_PropIgnoreListenerVolume),
        NORVO_ICALL("NorvoEngine.AudioSource::set_ignoreListenerVolume", AudioSource_Set_Custom_PropIgnoreListenerVolume),
        NORVO_ICALL("NorvoEngine.AudioSource::get_playOnAwake", AudioSource_Get_Custom_PropPlayOnAwake),
        NORVO_ICALL("NorvoEngine.AudioSource::set_playOnAwake", AudioSource_Set_Custom_PropPlayOnAwake),
        NORVO_ICALL("NorvoEngine.AudioSource::get_ignoreListenerPause", AudioSource_Get_Custom_PropIgnoreListenerPause),
        NORVO_ICALL("NorvoEngine.AudioSource::set_ignoreListenerPause", AudioSource_Set_Custom_PropIgnoreListenerPause),
        NORVO_ICALL("NorvoEngine.AudioSource::get_velocityUpdateMode", AudioSource_Get_Custom_PropVelocityUpdateMode),
        NORVO_ICALL("NorvoEngine.AudioSource::set_velocityUpdateMode", AudioSource_Set_Custom_PropVelocityUpdateMode),
        NORVO_ICALL("NorvoEngine.AudioSource::get_panStereo", AudioSource_Get_Custom_PropPanStereo),
        NORVO_ICALL("NorvoEngine.AudioSource::set_panStereo", AudioSource_Set_Custom_PropPanStereo),
        NORVO_ICALL("NorvoEngine.AudioSource::get_spatialBlend", AudioSource_Get_Custom_PropSpatialBlend),
        NORVO_ICALL("NorvoEngine.AudioSource::set_spatialBlend", AudioSource_Set_Custom_PropSpatialBlend),
        NORVO_ICALL("NorvoEngine.AudioSource::get_spatialize", AudioSource_Get_Custom_PropSpatialize),
        NORVO_ICALL("NorvoEngine.AudioSource::set_spatialize", AudioSource_Set_Custom_PropSpatialize),
        NORVO_ICALL("NorvoEngine.AudioSource::SetCustomCurve", AudioSource_CUSTOM_SetCustomCurve),
        NORVO_ICALL("NorvoEngine.AudioSource::GetCustomCurve", AudioSource_CUSTOM_GetCustomCurve),
        NORVO_ICALL("NorvoEngine.AudioSource::get_reverbZoneMix", AudioSource_Get_Custom_PropReverbZoneMix),
        NORVO_ICALL("NorvoEngine.AudioSource::set_reverbZoneMix", AudioSource_Set_Custom_PropReverbZoneMix),
        NORVO_ICALL("NorvoEngine.AudioSource::get_bypassEffects", AudioSource_Get_Custom_PropBypassEffects),
        NORVO_ICALL("NorvoEngine.AudioSource::set_bypassEffects", AudioSource_Set_Custom_PropBypassEffects),
        NORVO_ICALL("NorvoEngine.AudioSource::get_bypassListenerEffects", AudioSource_Get_Custom_PropBypassListenerEffects),
        NORVO_ICALL("NorvoEngine.AudioSource::set_bypassListenerEffects", AudioSource_Set_Custom_PropBypassListenerEffects),
        NORVO_ICALL("NorvoEngine.AudioSource::get_bypassReverbZones", AudioSource_Get_Custom_PropBypassReverbZones),
        NORVO_ICALL("NorvoEngine.AudioSource::set_bypassReverbZones", AudioSource_Set_Custom_PropBypassReverbZones),
        NORVO_ICALL("NorvoEngine.AudioSource::get_dopplerLevel", AudioSource_Get_Custom_PropDopplerLevel),
        NORVO_ICALL("NorvoEngine.AudioSource::set_dopplerLevel", AudioSource_Set_Custom_PropDopplerLevel),
        NORVO_ICALL("NorvoEngine.AudioSource::get_spread", AudioSource_Get_Custom_PropSpread),
        NORVO_ICALL("NorvoEngine.AudioSource::set_spread", AudioSource_Set_Custom_PropSpread),
        NORVO_ICALL("NorvoEngine.AudioSource::get_priority", AudioSource_Get_Custom_PropPriority),
        NORVO_ICALL("NorvoEngine.AudioSource::set_priority", AudioSource_Set_Custom_PropPriority),
        NORVO_ICALL("NorvoEngine.AudioSource::get_mute", AudioSource_Get_Custom_PropMute),
        NORVO_ICALL("NorvoEngine.AudioSource::set_mute", AudioSource_Set_Custom_PropMute),
        NORVO_ICALL("NorvoEngine.AudioSource::get_minDistance", AudioSource_Get_Custom_PropMinDistance),
        NORVO_ICALL("NorvoEngine.AudioSource::set_minDistance", AudioSource_Set_Custom_PropMinDistance),
        NORVO_ICALL("NorvoEngine.AudioSource::get_maxDistance", AudioSource_Get_Custom_PropMaxDistance),
        NORVO_ICALL("NorvoEngine.AudioSource::set_maxDistance", AudioSource_Set_Custom_PropMaxDistance),
        NORVO_ICALL("NorvoEngine.AudioSource::get_rolloffMode", AudioSource_Get_Custom_PropRolloffMode),
        NORVO_ICALL("NorvoEngine.AudioSource::set_rolloffMode", AudioSource_Set_Custom_PropRolloffMode),
        NORVO_ICALL("NorvoEngine.AudioSource::GetOutputDataHelper", AudioSource_CUSTOM_GetOutputDataHelper),
        NORVO_ICALL("NorvoEngine.AudioSource::GetSpectrumDataHelper", AudioSource_CUSTOM_GetSpectrumDataHelper),
        NORVO_ICALL("NorvoEngine.AudioSource::get_minVolume", AudioSource_Get_Custom_PropMinVolume),
        NORVO_ICALL("NorvoEngine.AudioSource::set_minVolume", AudioSource_Set_Custom_PropMinVolume),
        NORVO_ICALL("NorvoEngine.AudioSource::get_maxVolume", AudioSource_Get_Custom_PropMaxVolume),
        NORVO_ICALL("NorvoEngine.AudioSource::set_maxVolume", AudioSource_Set_Custom_PropMaxVolume),
        NORVO_ICALL("NorvoEngine.AudioSource::get_rolloffFactor", AudioSource_Get_Custom_PropRolloffFactor),
        NORVO_ICALL("NorvoEngine.AudioSource::set_rolloffFactor", AudioSource_Set_Custom_PropRolloffFactor),
        NORVO_ICALL("NorvoEngine.AudioSource::SetSpatializerFloat", AudioSource_CUSTOM_SetSpatializerFloat),
        NORVO_ICALL("NorvoEngine.AudioSource::GetSpatializerFloat", AudioSource_CUSTOM_GetSpatializerFloat),
    };

    const ICallEntry kMicrophoneCalls[] = {
        NORVO_ICALL("NorvoEngine.Microphone::Start", Microphone_CUSTOM_Start),
        NORVO_ICALL("NorvoEngine.Microphone::End", Microphone_CUSTOM_End),
        NORVO_ICALL("NorvoEngine.Microphone::get_devices", Microphone_Get_Custom_PropDevices),
        NORVO_ICALL("NorvoEngine.Microphone::IsRecording", Microphone_CUSTOM_IsRecording),
        NORVO_ICALL("NorvoEngine.Microphone::GetPosition", Microphone_CUSTOM_GetPosition),
        NORVO_ICALL("NorvoEngine.Microphone::GetDeviceCaps", Microphone_CUSTOM_GetDeviceCaps),
    };
}

std::vector<ICallEntry> GetAudioBindingTable()
{
    std::vector<ICallEntry> table;
    const auto append = [&table](AudioCallRange range) { table.insert(table.end(), range.rows, range.rows + range.count); };
    append({kSettingsCalls, int(std::size(kSettingsCalls))});
    append(GetAudioClipCalls());
    append({kListenerAndSourceCalls, int(std::size(kListenerAndSourceCalls))});
    append(GetAudioFilterCalls());
    append({kMicrophoneCalls, int(std::size(kMicrophoneCalls))});
    return table;
}

void ExportAudioBindings()
{
    for (const ICallEntry& entry : GetAudioBindingTable())
        scripting_add_internal_call(entry.name, entry.function);
}

int GetAudioBindingCount()
{
    return int(GetAudioBindingTable().size());
}
