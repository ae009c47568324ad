// The internal calls of the audio settings, the listener, the source and
// the microphone, on the common frame of every binding: main-thread check
// with the member's name, then the native object or a NullReferenceException.
// A call that only calls one member is a Get, Set or Invoke row.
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
    // The curve type the source keeps its custom curves in; a script's curve object is read as a
    // pointer to one.
    typedef AudioSource::Curve AudioBindingCurve;

    using namespace audiobindings;

    // For calls that cannot go on without the native source: a missing one raises, so callers use
    // the reference without a check. Where it is called matters, since anything refused before it
    // never reaches the exception.
    AudioSource& SourceOf(MonoObject* self) { return InstanceOrRaise<AudioSource>(self); }

    // Names the source in a log message. It serves the paths that refuse a bad argument, where the
    // message matters more than whether the source still exists; zero then stands for no object.
    int SourceIDOrZero(MonoObject* self) { return InstanceIDOrZero<AudioSource>(self); }

    // ---- settings

    void ChangeConfiguration(const char* deprecation, const char* failure, int AudioManager::Configuration::*field, int value)
    {
        // The deprecated setters of the settings share this path. The warning comes before the
        // attempt, so a script is told of the deprecation whether or not the change is then
        // accepted.
        WarningString(deprecation);
        AudioManager& manager = GetAudioManager();
        // This is a copy of the whole configuration. One field is replaced and the copy is handed
        // back, so the other settings keep their present values: with a rate of 48000 and a buffer
        // of 1024, setting the rate to 44100 submits 44100 and still 1024.
        AudioManager::Configuration configuration = manager.GetConfiguration();
        // The caller picks the field as a pointer to member, so this works for the int fields of
        // the configuration and no others.
        configuration.*field = value;
        // The script-side setters return nothing, so a refused configuration can show itself only
        // as this second warning.
        if (!manager.SetConfiguration(configuration))
            WarningString(failure);
    }

    void AudioSettings_Set_Custom_PropSpeakerMode(int mode)
    {
        // The thread check stands ahead of the deprecation warning and of any change, as in the
        // other checked calls, and it is given the member's name as scripts know it.
        AUDIO_MAIN_THREAD("set_speakerMode");
        ChangeConfiguration("Setting AudioSettings.speakerMode is deprecated and has been replaced by audio project "
                            "settings and the AudioSettings.GetConfiguration/AudioSettings.Reset API.",
                            "Setting AudioSettings.speakerMode failed", &AudioManager::Configuration::speakerMode, mode);
    }

    // Read by the mixer's callers on any thread.
    double AudioSettings_Get_Custom_PropDspTime()
    {
        // The pointer form is used because there may be no manager when this is read; the time is
        // then 0 rather than a failure. There is no main-thread check here, unlike in the other
        // settings calls, because other threads read it too.
        AudioManager* manager = GetAudioManagerPtr();
        return manager != nullptr ? manager->GetDSPTime() : 0.0;
    }

    int AudioSettings_Get_Custom_PropOutputSampleRate()
    {
        AUDIO_MAIN_THREAD("get_outputSampleRate");
        AudioManager& manager = GetAudioManager();
        // The running kit answers when there is one. Without it the result is 0, and an error is
        // logged only when audio is disabled by the settings; a kit that is absent for another
        // reason gives 0 with no message.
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

    // Both results go out through the pointers, and only the kit writes them. When no kit is
    // running they keep whatever the caller had put there, so a script's variables are not reset
    // to zero.
    void AudioSettings_CUSTOM_GetDSPBufferSize(int* bufferLength, int* numBuffers)
    {
        AUDIO_MAIN_THREAD("GetDSPBufferSize");
        AudioManager& manager = GetAudioManager();
        if (audiokit::System* system = manager.GetFMODSystem())
        {
            // The kit wants the length as unsigned while scripts pass a signed int; both have the
            // same size, so the pointer is only viewed differently. The text is the call as it
            // should appear when a failing result is reported, so it has to be kept in step with
            // the call.
            CheckAudioKitResult(system->getDSPBufferSize(reinterpret_cast<unsigned int*>(bufferLength), numBuffers),
                                __FILE__, __LINE__, "system->getDSPBufferSize((unsigned int*)bufferLength, numBuffers)");
            return;
        }
        if (manager.IsAudioDisabled())
            ErrorString("Audio system is disabled, so AudioSettings.GetDSPBufferSize cannot be called. Please check the "
                        "audio project settings.");
    }

    // The second argument, the number of buffers, has no name because it is not used: only the
    // length reaches the configuration. A call with 512 and 4 changes the buffer size to 512 and
    // drops the 4.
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
        // Scripts hand over a pointer to this memory, so the order and the int type of the fields
        // are a contract with the script's own struct. GetConfiguration also fills it by position,
        // so moving a field here without moving its value there would swap two settings without an
        // error from the compiler.
        int speakerMode;
        int dspBufferSize;
        int sampleRate;
        int numRealVoices;
        int numVirtualVoices;
    };

    void AudioSettings_CUSTOM_INTERNAL_CALL_GetConfiguration(AudioConfigurationScripting* out)
    {
        // The configuration is read once into a local, so the five values handed out belong to the
        // same state.
        AUDIO_MAIN_THREAD("INTERNAL_CALL_GetConfiguration");
        const AudioManager::Configuration configuration = GetAudioManager().GetConfiguration();
        *out = AudioConfigurationScripting{configuration.speakerMode, configuration.dspBufferSize, configuration.sampleRate,
                                           configuration.realVoiceCount, configuration.virtualVoiceCount};
    }

    unsigned char AudioSettings_CUSTOM_INTERNAL_CALL_Reset(const AudioConfigurationScripting* in)
    {
        AUDIO_MAIN_THREAD("INTERNAL_CALL_Reset");
        // It starts from a default configuration and not from the current one, so a script
        // replaces all five settings at once. To change one, it reads the present values with
        // GetConfiguration, edits them and passes the whole struct back.
        AudioManager::Configuration configuration;
        configuration.speakerMode = in->speakerMode;
        configuration.dspBufferSize = in->dspBufferSize;
        configuration.sampleRate = in->sampleRate;
        configuration.realVoiceCount = in->numRealVoices;
        configuration.virtualVoiceCount = in->numVirtualVoices;
        // A refusal is not logged here, unlike in the deprecated setters, because the script gets
        // the result. It travels as one byte, the form this binding returns a bool in.
        return ToBool(GetAudioManager().SetConfiguration(configuration));
    }

    // ---- listener

    bool IsPowerOfTwo(int value) { return value > 0 && (value & (value - 1)) == 0; }

    // The master group of a running kit, else null (with the disabled error
    // when audio is off).
    audiokit::ChannelGroup* ListenerTapGroup(const char* disabledMessage, const char* channelMessage, int channel)
    {
        // Shared by the listener's two readers of output. It returns null when there is nothing to
        // read from, which callers treat as a quiet no-op, and it raises only for a bad channel on
        // a running kit. Without a kit the channel is not looked at, so a wrong one goes unnoticed
        // then.
        AudioManager& manager = GetAudioManager();
        audiokit::System* system = manager.GetFMODSystem();
        if (system == nullptr)
        {
            // Only disabled audio gets the message. If the kit is missing for some other reason
            // the caller sees the same null without an error.
            if (manager.IsAudioDisabled())
                ErrorString(disabledMessage);
            return nullptr;
        }
        // Starts as null so that the test after the call covers both an error code and a success
        // that delivered no group.
        audiokit::ChannelGroup* master = nullptr;
        if (system->getMasterChannelGroup(&master) != audiokit::kOK || master == nullptr)
            return nullptr;
        // The count of output channels is the limit for the channel: with stereo output it is 2,
        // so 0 and 1 pass while 2 and -1 raise. A failed format query takes the same branch, since
        // no channel can then be shown to be valid, and it raises the same message.
        int outputChannels = 0;
        if (system->getSoftwareFormat(nullptr, nullptr, &outputChannels, nullptr, nullptr, nullptr) != audiokit::kOK ||
            channel < 0 || channel >= outputChannels)
            Scripting::RaiseArgumentException("%s", channelMessage);
        return master;
    }

    void AudioListener_CUSTOM_GetOutputDataHelper(MonoArray* samples, int channel)
    {
        AUDIO_MAIN_THREAD("GetOutputDataHelper");
        // The group is fetched before the array is looked at, so a bad channel raises even when
        // the array is null or too long.
        audiokit::ChannelGroup* master =
            ListenerTapGroup("Audio system is disabled, so AudioSettings.GetOutputData cannot be called. Please check the "
                             "audio project settings.",
                             "AudioListener.GetOutputDataHelper failed; invalid channel", channel);
        // FloatsOf gives both the data and, through its second argument, the element count; the
        // tests below need both, so this has to come before them.
        int length = 0;
        float* data = FloatsOf(samples, length);
        // Only lengths the kit keeps history for; others leave the array as it was.
        if (master == nullptr || data == nullptr || length > 16384)
            return;
        // The kit writes straight into the script array's own storage, length floats for this one
        // channel, with no copy in between.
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
        // The lengths that pass are the powers of two from 64 to 8192. 1024 passes because 1024
        // and 1023 share no bit; 96 fails because 96 and 95 share the bit 64. Zero and negative
        // lengths are stopped by the helper before its bit test. Refused input leaves the array as
        // it was, with no message.
        if (master == nullptr || data == nullptr || !IsPowerOfTwo(length) || length < 64 || length > 8192 || window < 0 ||
            window > 5)
            return;
        // The window test above bounds the number to 0 through 5, which is what makes this cast to
        // the kit's enum meaningful.
        master->getSpectrum(data, length, channel, audiokit::DSPFFTWindow(window));
    }

    // ---- source

    void AudioSource_Set_Custom_PropPitch(MonoObject* self, float pitch)
    {
        AUDIO_MAIN_THREAD("set_pitch");
        // This test catches both infinities. It and the NaN test run before the source is
        // resolved, so a bad pitch on a missing source gives a warning with ID 0 and not an
        // exception. The source keeps its former pitch in both cases.
        if (std::isinf(pitch))
        {
            AudioWarning("Attempt to set pitch to infinite value from script ignored!", SourceIDOrZero(self));
            return;
        }
        // NaN needs a test of its own: it is not infinite, and it compares false with every
        // number, so an ordinary range check would let it through.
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
        // The position is narrowed to a signed int because that is the type of the script
        // property.
        return int(SourceOf(self).GetSamplePosition());
    }

    void AudioSource_Set_Custom_PropTimeSamples(MonoObject* self, int samples)
    {
        // The script's int is reinterpreted as unsigned, so a negative value does not stay
        // negative: -1 reaches the source as 4294967295.
        SourceOf(self).SetSamplePosition(std::uint32_t(samples));
    }

    MonoObject* AudioSource_Get_Custom_PropOutputAudioMixerGroup(MonoObject* self)
    {
        AUDIO_MAIN_THREAD("get_outputAudioMixerGroup");
        // The source holds its group as an instance ID and not as a pointer, so the script object
        // is looked up from that ID on each read.
        return Scripting::GetScriptingWrapperForInstanceID(SourceOf(self).GetOutputAudioMixerGroupInstanceID());
    }

    void AudioSource_Set_Custom_PropOutputAudioMixerGroup(MonoObject* self, MonoObject* group)
    {
        AUDIO_MAIN_THREAD("set_outputAudioMixerGroup");
        // The group is taken as a plain Object because only its instance ID is needed. When no
        // native object is behind it the ID is 0, and this is how a script detaches a source from
        // its group by assigning null.
        Object* native = NativeOf<Object>(group);
        SourceOf(self).SetOutputAudioMixerGroupInstanceID(native != nullptr ? native->GetInstanceID() : 0);
    }

    // Play on the source takes one number for three meanings: negative is a delay in seconds from
    // now, zero is at once and positive is a time to start at. Here the delay comes in samples, so
    // 22050 becomes -0.5, half a second, whatever rate the output runs at. A delay of 0 becomes
    // negative zero, which compares equal to zero and so is not below it.
    void AudioSource_CUSTOM_Play(MonoObject* self, std::uint64_t delay)
    {
        AUDIO_MAIN_THREAD("Play");
        // Resolved before the warning, which names the source by its ID; a missing source
        // therefore raises and logs no deprecation message.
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
        // The sign is turned because a delay is a negative time to the source: 1.5 becomes -1.5. A
        // negative delay is cut to 0 first, since turning its sign would give a positive number,
        // which means a start time and not a wait.
        SourceOf(self).Play(delay < 0.0f ? 0.0 : -double(delay));
    }

    void AudioSource_CUSTOM_PlayScheduled(MonoObject* self, double time)
    {
        AUDIO_MAIN_THREAD("PlayScheduled");
        // Positive times go through unchanged as the moment to start. A negative one becomes 0,
        // because the source would otherwise take it as a delay: -2 would mean two seconds from
        // now.
        SourceOf(self).Play(time < 0.0 ? 0.0 : time);
    }

    void AudioSource_CUSTOM_Stop(MonoObject* self)
    {
        AUDIO_MAIN_THREAD("Stop");
        SourceOf(self).Stop(true);
    }

    void AudioSource_CUSTOM_PlayOneShot(MonoObject* self, MonoObject* clip, float volumeScale)
    {
        AUDIO_MAIN_THREAD("PlayOneShot");
        AudioClip* native = NativeOf<AudioClip>(clip);
        // No clip is not an error: the call does nothing. As this comes before the source is
        // resolved, a null clip on a missing source does not raise either.
        if (native == nullptr)
            return;
        SourceOf(self).PlayOneShot(*native, volumeScale);
    }

    void AudioSource_CUSTOM_SetCustomCurve(MonoObject* self, int type, MonoObject* curve)
    {
        AUDIO_MAIN_THREAD("SetCustomCurve");
        // The script's curve object only carries a pointer to the native curve; this reads that
        // field.
        AudioBindingCurve* native = IntPtrFieldOf<AudioBindingCurve>(curve);
        // Two cases raise here: no curve object at all, and an object whose native curve is gone.
        // The second would otherwise be dereferenced in the next test.
        if (curve == nullptr || native == nullptr)
            Scripting::RaiseNullExceptionObject(curve);
        // A curve without keys is refused with an error and not an exception, and the source keeps
        // the curve it had. The curve is tested before the type, so if both are wrong only this
        // message appears.
        if (native->GetKeyCount() == 0)
        {
            AudioError("AudioSource.SetCustomCurve must be passed an AnimationCurve with at least 1 element.",
                       SourceIDOrZero(self));
            return;
        }
        // kCustomSpread is taken as the last curve type. A type added after it would be refused
        // here and in GetCustomCurve until both tests name the new last one.
        if (type < 0 || type > AudioSource::kCustomSpread)
        {
            AudioError("Unknown AudioSourceCurveType passed to AudioSource.SetCustomCurve.", SourceIDOrZero(self));
            return;
        }
        // The source is resolved last, after both arguments have passed, so only a call with a
        // good curve and type raises for a missing source.
        SourceOf(self).SetCustomCurve(AudioSource::CustomCurveType(type), *native);
    }

    MonoObject* AudioSource_CUSTOM_GetCustomCurve(MonoObject* self, int type)
    {
        AUDIO_MAIN_THREAD("GetCustomCurve");
        // The same range as in SetCustomCurve, tested before the cast to the enum. An unknown type
        // gives the script null along with the error, so the caller has to expect null.
        if (type < 0 || type > AudioSource::kCustomSpread)
        {
            AudioError("Unknown AudioSourceCurveType passed to AudioSource.GetCustomCurve.", SourceIDOrZero(self));
            return nullptr;
        }
        // The script receives a new curve object made from the source's curve; to change the
        // source it has to pass a curve to SetCustomCurve.
        return NewScriptCurveCopy(SourceOf(self).GetCustomCurve(AudioSource::CustomCurveType(type)));
    }

    void AudioSource_CUSTOM_GetOutputDataHelper(MonoObject* self, MonoArray* samples, int channel)
    {
        AUDIO_MAIN_THREAD("GetOutputDataHelper");
        // Resolved before the array is looked at, so a missing source raises even when the array
        // is null. The listener's form has no such step, since it reads the master group.
        AudioSource& source = SourceOf(self);
        int length = 0;
        float* data = FloatsOf(samples, length);
        // Only a null array is filtered here; the length and channel go to the source as the
        // script gave them.
        if (data != nullptr)
            source.GetOutputData(data, length, channel);
    }

    void AudioSource_CUSTOM_GetSpectrumDataHelper(MonoObject* self, MonoArray* samples, int channel, int window)
    {
        AUDIO_MAIN_THREAD("GetSpectrumDataHelper");
        AudioSource& source = SourceOf(self);
        int length = 0;
        // As in the output reader, the data pointer and the length come from one call and describe
        // the same array, which the source fills in place.
        float* data = FloatsOf(samples, length);
        if (data != nullptr)
            source.GetSpectrumData(data, length, channel, audiokit::DSPFFTWindow(window));
    }

    // The first of six accessors for three retired properties. They still have entries in the
    // table, so old scripts get an explanation and not a missing method. The object is unnamed
    // because it is never resolved: a missing source logs the same error and raises nothing.
    // Getters answer 0.
    float AudioSource_Get_Custom_PropMinVolume(MonoObject*)
    {
        AUDIO_MAIN_THREAD("get_minVolume");
        ErrorString("minVolume is not supported anymore. Use min-, maxDistance and rolloffMode instead.");
        return 0.0f;
    }
    // The value is dropped, so reading the property afterwards still gives 0.
    void AudioSource_Set_Custom_PropMinVolume(MonoObject*, float)
    {
        AUDIO_MAIN_THREAD("set_minVolume");
        ErrorString("minVolume is not supported anymore. Use min-, maxDistance and rolloffMode instead.");
    }
    // Answers 0 like the minimum, so a script that compares the two sees them equal.
    float AudioSource_Get_Custom_PropMaxVolume(MonoObject*)
    {
        AUDIO_MAIN_THREAD("get_maxVolume");
        ErrorString("maxVolume is not supported anymore. Use min-, maxDistance and rolloffMode instead.");
        return 0.0f;
    }
    // Nothing is stored here either; the main-thread check is still made first, so a call from
    // another thread is treated as in the live properties.
    void AudioSource_Set_Custom_PropMaxVolume(MonoObject*, float)
    {
        AUDIO_MAIN_THREAD("set_maxVolume");
        ErrorString("maxVolume is not supported anymore. Use min-, maxDistance and rolloffMode instead.");
    }
    // The 0 is a fixed answer and says nothing about the rolloff the source really uses.
    float AudioSource_Get_Custom_PropRolloffFactor(MonoObject*)
    {
        AUDIO_MAIN_THREAD("get_rolloffFactor");
        ErrorString("rolloffFactor is not supported anymore. Use min-, maxDistance and rolloffMode instead.");
        return 0.0f;
    }
    // Has no effect on the source's rolloff mode or distances, which have their own properties.
    void AudioSource_Set_Custom_PropRolloffFactor(MonoObject*, float)
    {
        AUDIO_MAIN_THREAD("set_rolloffFactor");
        ErrorString("rolloffFactor is not supported anymore. Use min-, maxDistance and rolloffMode instead.");
    }

    // ---- microphone

    int MicrophoneIndex(MonoString* deviceName)
    {
        // Turns a script's device name into the manager's device number, as each microphone call
        // that takes a name does first. A null name becomes an empty string, so the manager always
        // gets a real string and decides itself which device that means.
        ICallString name(deviceName);
        return GetAudioManager().GetMicrophoneDeviceIDFromName(name.IsNull() ? std::string() : name.AsUTF8());
    }

    MonoObject* Microphone_CUSTOM_Start(MonoString* deviceName, unsigned char loop, int lengthSec, int frequency)
    {
        AUDIO_MAIN_THREAD("Start");
        // The manager answers with the instance ID of the clip it records into, and 0 means that
        // recording did not start. The script then gets null, so it can test the result without
        // catching an exception. The loop flag arrives as a byte, and any value but 0 counts as
        // true.
        const int clipID = GetAudioManager().StartRecord(MicrophoneIndex(deviceName), loop != 0, lengthSec, frequency);
        return clipID != 0 ? Scripting::GetScriptingWrapperForInstanceID(clipID) : nullptr;
    }

    void Microphone_CUSTOM_End(MonoString* deviceName)
    {
        AUDIO_MAIN_THREAD("End");
        // The device is looked up by name again, so a script has to pass the same name it gave to
        // Start.
        GetAudioManager().EndRecord(MicrophoneIndex(deviceName));
    }

    MonoArray* Microphone_Get_Custom_PropDevices()
    {
        AUDIO_MAIN_THREAD("get_devices");
        // The names are taken once into a local list, so the array's size and the loop below agree
        // even if the set of devices changes meanwhile. With no devices the script gets an empty
        // array and not null.
        const std::vector<std::string> names = GetAudioManager().GetRecordDevices();
        // The elements are references to strings, hence the pointer size; the slots stay null
        // until the loop fills them.
        MonoArray* array = scripting_array_new(mono_get_string_class(), sizeof(MonoString*), uint32_t(names.size()));
        for (size_t i = 0; i < names.size(); ++i)
            mono_array_setref(array, i, scripting_string_new(names[i].c_str()));
        return array;
    }

    unsigned char Microphone_CUSTOM_IsRecording(MonoString* deviceName)
    {
        AUDIO_MAIN_THREAD("IsRecording");
        // The manager's bool is turned into the single byte this call returns to the script.
        return ToBool(GetAudioManager().IsRecording(MicrophoneIndex(deviceName)));
    }

    int Microphone_CUSTOM_GetPosition(MonoString* deviceName)
    {
        // Like the source's position calls, this one makes no main-thread check. The manager's
        // position is narrowed to the signed int the script method returns.
        return int(GetAudioManager().GetRecordPosition(MicrophoneIndex(deviceName)));
    }

    void Microphone_CUSTOM_GetDeviceCaps(MonoString* deviceName, int* minFrequency, int* maxFrequency)
    {
        AUDIO_MAIN_THREAD("GetDeviceCaps");
        // The script's two result pointers go to the manager as they are, so what they hold
        // afterwards is up to the manager.
        GetAudioManager().GetDeviceCaps(MicrophoneIndex(deviceName), minFrequency, maxFrequency);
    }

    // Each row ties a script method's full name to its native function, and the text has to match
    // the script side exactly. Rows with a Get, Set or Invoke build the function from a member;
    // naming GetAudioManager as well makes them act on the manager, for static properties without
    // a script object. Calls that need more than one step have a function above.
    const ICallEntry kSettingsCalls[] = {
        NORVO_ICALL_OF_AT("NorvoEngine.AudioSettings::get_driverCapabilities", kAudioUnit,
                          Get<&AudioManager::GetDriverSpeakerMode, &GetAudioManager>),
        NORVO_ICALL_OF_AT("NorvoEngine.AudioSettings::get_speakerMode", kAudioUnit,
                          Get<&AudioManager::GetDefaultSpeakerMode, &GetAudioManager>),
        NORVO_ICALL("NorvoEngine.AudioSettings::set_speakerMode", AudioSettings_Set_Custom_PropSpeakerMode),
        NORVO_ICALL("NorvoEngine.AudioSettings::get_dspTime", AudioSettings_Get_Custom_PropDspTime),
        NORVO_ICALL("NorvoEngine.AudioSettings::get_outputSampleRate", AudioSettings_Get_Custom_PropOutputSampleRate),
        NORVO_ICALL("NorvoEngine.AudioSettings::set_outputSampleRate", AudioSettings_Set_Custom_PropOutputSampleRate),
        NORVO_ICALL("NorvoEngine.AudioSettings::GetDSPBufferSize", AudioSettings_CUSTOM_GetDSPBufferSize),
        NORVO_ICALL("NorvoEngine.AudioSettings::SetDSPBufferSize", AudioSettings_CUSTOM_SetDSPBufferSize),
        NORVO_ICALL("NorvoEngine.AudioSettings::INTERNAL_CALL_GetConfiguration",
                    AudioSettings_CUSTOM_INTERNAL_CALL_GetConfiguration),
        NORVO_ICALL("NorvoEngine.AudioSettings::INTERNAL_CALL_Reset", AudioSettings_CUSTOM_INTERNAL_CALL_Reset),
    };

    // The listener's volume and pause belong to the manager and so apply to all listeners, while
    // its velocity update mode is read from the component itself, as the missing second template
    // argument shows. A source row that names a function above and not a member does so because it
    // checks arguments, converts them or reports something.
    const ICallEntry kListenerAndSourceCalls[] = {
        NORVO_ICALL_OF_AT("NorvoEngine.AudioListener::get_volume", kAudioUnit,
                          Get<&AudioManager::GetVolume, &GetAudioManager>),
        NORVO_ICALL_OF_AT("NorvoEngine.AudioListener::set_volume", kAudioUnit,
                          Set<&AudioManager::SetVolume, &GetAudioManager>),
        NORVO_ICALL_OF_AT("NorvoEngine.AudioListener::get_pause", kAudioUnit,
                          Get<&AudioManager::GetListenerPause, &GetAudioManager>),
        NORVO_ICALL_OF_AT("NorvoEngine.AudioListener::set_pause", kAudioUnit,
                          Set<&AudioManager::SetListenerPause, &GetAudioManager>),
        NORVO_ICALL_OF_AT("NorvoEngine.AudioListener::get_velocityUpdateMode", kAudioUnit,
                          Get<&AudioListener::GetVelocityUpdateMode>),
        NORVO_ICALL_OF_AT("NorvoEngine.AudioListener::set_velocityUpdateMode", kAudioUnit,
                          Set<&AudioListener::SetVelocityUpdateMode>),
        NORVO_ICALL("NorvoEngine.AudioListener::GetOutputDataHelper", AudioListener_CUSTOM_GetOutputDataHelper),
        NORVO_ICALL("NorvoEngine.AudioListener::GetSpectrumDataHelper", AudioListener_CUSTOM_GetSpectrumDataHelper),
        NORVO_ICALL_OF_AT("NorvoEngine.AudioSource::get_volume", kAudioUnit, Get<&AudioSource::GetVolume>),
        NORVO_ICALL_OF_AT("NorvoEngine.AudioSource::set_volume", kAudioUnit, Set<&AudioSource::SetVolume>),
        NORVO_ICALL_OF_AT("NorvoEngine.AudioSource::get_pitch", kAudioUnit, Get<&AudioSource::GetPitch>),
        NORVO_ICALL("NorvoEngine.AudioSource::set_pitch", AudioSource_Set_Custom_PropPitch),
        NORVO_ICALL_OF_AT("NorvoEngine.AudioSource::get_time", kAudioUnit, Get<&AudioSource::GetSecPosition>),
        NORVO_ICALL_OF_AT("NorvoEngine.AudioSource::set_time", kAudioUnit, Set<&AudioSource::SetSecPosition>),
        NORVO_ICALL("NorvoEngine.AudioSource::get_timeSamples", AudioSource_Get_Custom_PropTimeSamples),
        NORVO_ICALL("NorvoEngine.AudioSource::set_timeSamples", AudioSource_Set_Custom_PropTimeSamples),
        NORVO_ICALL_OF_AT("NorvoEngine.AudioSource::get_clip", kAudioUnit, Get<&AudioSource::GetAudioClip>),
        NORVO_ICALL_OF_AT("NorvoEngine.AudioSource::set_clip", kAudioUnit, Set<&AudioSource::SetAudioClip>),
        NORVO_ICALL("NorvoEngine.AudioSource::get_outputAudioMixerGroup",
                    AudioSource_Get_Custom_PropOutputAudioMixerGroup),
        NORVO_ICALL("NorvoEngine.AudioSource::set_outputAudioMixerGroup",
                    AudioSource_Set_Custom_PropOutputAudioMixerGroup),
        NORVO_ICALL("NorvoEngine.AudioSource::Play", AudioSource_CUSTOM_Play),
        NORVO_ICALL("NorvoEngine.AudioSource::PlayDelayed", AudioSource_CUSTOM_PlayDelayed),
        NORVO_ICALL("NorvoEngine.AudioSource::PlayScheduled", AudioSource_CUSTOM_PlayScheduled),
        NORVO_ICALL_OF_AT("NorvoEngine.AudioSource::SetScheduledStartTime", kAudioUnit,
                          Invoke<&AudioSource::SetScheduledStartTime>),
        NORVO_ICALL_OF_AT("NorvoEngine.AudioSource::SetScheduledEndTime", kAudioUnit,
                          Invoke<&AudioSource::SetScheduledEndTime>),
        NORVO_ICALL("NorvoEngine.AudioSource::Stop", AudioSource_CUSTOM_Stop),
        NORVO_ICALL_OF_AT("NorvoEngine.AudioSource::INTERNAL_CALL_Pause", kAudioUnit, Invoke<&AudioSource::Pause>),
        NORVO_ICALL_OF_AT("NorvoEngine.AudioSource::INTERNAL_CALL_UnPause", kAudioUnit, Invoke<&AudioSource::UnPause>),
        NORVO_ICALL_OF_AT("NorvoEngine.AudioSource::get_isPlaying", kAudioUnit, Get<&AudioSource::IsPlayingScripting>),
        NORVO_ICALL("NorvoEngine.AudioSource::PlayOneShot", AudioSource_CUSTOM_PlayOneShot),
        NORVO_ICALL_OF_AT("NorvoEngine.AudioSource::get_loop", kAudioUnit, Get<&AudioSource::GetLoop>),
        NORVO_ICALL_OF_AT("NorvoEngine.AudioSource::set_loop", kAudioUnit, Set<&AudioSource::SetLoop>),
        NORVO_ICALL_OF_AT("NorvoEngine.AudioSource::get_ignoreListenerVolume", kAudioUnit,
                          Get<&AudioSource::GetIgnoreListenerVolume>),
        NORVO_ICALL_OF_AT("NorvoEngine.AudioSource::set_ignoreListenerVolume", kAudioUnit,
                          Set<&AudioSource::SetIgnoreListenerVolume>),
        NORVO_ICALL_OF_AT("NorvoEngine.AudioSource::get_playOnAwake", kAudioUnit, Get<&AudioSource::GetPlayOnAwake>),
        NORVO_ICALL_OF_AT("NorvoEngine.AudioSource::set_playOnAwake", kAudioUnit, Set<&AudioSource::SetPlayOnAwake>),
        NORVO_ICALL_OF_AT("NorvoEngine.AudioSource::get_ignoreListenerPause", kAudioUnit,
                          Get<&AudioSource::GetIgnoreListenerPause>),
        NORVO_ICALL_OF_AT("NorvoEngine.AudioSource::set_ignoreListenerPause", kAudioUnit,
                          Set<&AudioSource::SetIgnoreListenerPause>),
        NORVO_ICALL_OF_AT("NorvoEngine.AudioSource::get_velocityUpdateMode", kAudioUnit,
                          Get<&AudioSource::GetVelocityUpdateMode>),
        NORVO_ICALL_OF_AT("NorvoEngine.AudioSource::set_velocityUpdateMode", kAudioUnit,
                          Set<&AudioSource::SetVelocityUpdateMode>),
        NORVO_ICALL_OF_AT("NorvoEngine.AudioSource::get_panStereo", kAudioUnit, Get<&AudioSource::GetStereoPan>),
        NORVO_ICALL_OF_AT("NorvoEngine.AudioSource::set_panStereo", kAudioUnit, Set<&AudioSource::SetStereoPan>),
        NORVO_ICALL_OF_AT("NorvoEngine.AudioSource::get_spatialBlend", kAudioUnit,
                          Get<&AudioSource::GetSpatialBlendMix>),
        NORVO_ICALL_OF_AT("NorvoEngine.AudioSource::set_spatialBlend", kAudioUnit,
                          Set<&AudioSource::SetSpatialBlendMix>),
        NORVO_ICALL_OF_AT("NorvoEngine.AudioSource::get_spatialize", kAudioUnit, Get<&AudioSource::GetSpatialize>),
        NORVO_ICALL_OF_AT("NorvoEngine.AudioSource::set_spatialize", kAudioUnit, Set<&AudioSource::SetSpatialize>),
        NORVO_ICALL("NorvoEngine.AudioSource::SetCustomCurve", AudioSource_CUSTOM_SetCustomCurve),
        NORVO_ICALL("NorvoEngine.AudioSource::GetCustomCurve", AudioSource_CUSTOM_GetCustomCurve),
        NORVO_ICALL_OF_AT("NorvoEngine.AudioSource::get_reverbZoneMix", kAudioUnit,
                          Get<&AudioSource::GetReverbZoneMix>),
        NORVO_ICALL_OF_AT("NorvoEngine.AudioSource::set_reverbZoneMix", kAudioUnit,
                          Set<&AudioSource::SetReverbZoneMix>),
        NORVO_ICALL_OF_AT("NorvoEngine.AudioSource::get_bypassEffects", kAudioUnit,
                          Get<&AudioSource::GetBypassEffects>),
        NORVO_ICALL_OF_AT("NorvoEngine.AudioSource::set_bypassEffects", kAudioUnit,
                          Set<&AudioSource::SetBypassEffects>),
        NORVO_ICALL_OF_AT("NorvoEngine.AudioSource::get_bypassListenerEffects", kAudioUnit,
                          Get<&AudioSource::GetBypassListenerEffects>),
        NORVO_ICALL_OF_AT("NorvoEngine.AudioSource::set_bypassListenerEffects", kAudioUnit,
                          Set<&AudioSource::SetBypassListenerEffects>),
        NORVO_ICALL_OF_AT("NorvoEngine.AudioSource::get_bypassReverbZones", kAudioUnit,
                          Get<&AudioSource::GetBypassReverbZones>),
        NORVO_ICALL_OF_AT("NorvoEngine.AudioSource::set_bypassReverbZones", kAudioUnit,
                          Set<&AudioSource::SetBypassReverbZones>),
        NORVO_ICALL_OF_AT("NorvoEngine.AudioSource::get_dopplerLevel", kAudioUnit, Get<&AudioSource::GetDopplerLevel>),
        NORVO_ICALL_OF_AT("NorvoEngine.AudioSource::set_dopplerLevel", kAudioUnit, Set<&AudioSource::SetDopplerLevel>),
        NORVO_ICALL_OF_AT("NorvoEngine.AudioSource::get_spread", kAudioUnit, Get<&AudioSource::GetSpread>),
        NORVO_ICALL_OF_AT("NorvoEngine.AudioSource::set_spread", kAudioUnit, Set<&AudioSource::SetSpread>),
        NORVO_ICALL_OF_AT("NorvoEngine.AudioSource::get_priority", kAudioUnit, Get<&AudioSource::GetPriority>),
        NORVO_ICALL_OF_AT("NorvoEngine.AudioSource::set_priority", kAudioUnit, Set<&AudioSource::SetPriority>),
        NORVO_ICALL_OF_AT("NorvoEngine.AudioSource::get_mute", kAudioUnit, Get<&AudioSource::GetMute>),
        NORVO_ICALL_OF_AT("NorvoEngine.AudioSource::set_mute", kAudioUnit, Set<&AudioSource::SetMute>),
        NORVO_ICALL_OF_AT("NorvoEngine.AudioSource::get_minDistance", kAudioUnit, Get<&AudioSource::GetMinDistance>),
        NORVO_ICALL_OF_AT("NorvoEngine.AudioSource::set_minDistance", kAudioUnit, Set<&AudioSource::SetMinDistance>),
        NORVO_ICALL_OF_AT("NorvoEngine.AudioSource::get_maxDistance", kAudioUnit, Get<&AudioSource::GetMaxDistance>),
        NORVO_ICALL_OF_AT("NorvoEngine.AudioSource::set_maxDistance", kAudioUnit, Set<&AudioSource::SetMaxDistance>),
        NORVO_ICALL_OF_AT("NorvoEngine.AudioSource::get_rolloffMode", kAudioUnit, Get<&AudioSource::GetRolloffMode>),
        NORVO_ICALL_OF_AT("NorvoEngine.AudioSource::set_rolloffMode", kAudioUnit, Set<&AudioSource::SetRolloffMode>),
        NORVO_ICALL("NorvoEngine.AudioSource::GetOutputDataHelper", AudioSource_CUSTOM_GetOutputDataHelper),
        NORVO_ICALL("NorvoEngine.AudioSource::GetSpectrumDataHelper", AudioSource_CUSTOM_GetSpectrumDataHelper),
        NORVO_ICALL("NorvoEngine.AudioSource::get_minVolume", AudioSource_Get_Custom_PropMinVolume),
        NORVO_ICALL("NorvoEngine.AudioSource::set_minVolume", AudioSource_Set_Custom_PropMinVolume),
        NORVO_ICALL("NorvoEngine.AudioSource::get_maxVolume", AudioSource_Get_Custom_PropMaxVolume),
        NORVO_ICALL("NorvoEngine.AudioSource::set_maxVolume", AudioSource_Set_Custom_PropMaxVolume),
        NORVO_ICALL("NorvoEngine.AudioSource::get_rolloffFactor", AudioSource_Get_Custom_PropRolloffFactor),
        NORVO_ICALL("NorvoEngine.AudioSource::set_rolloffFactor", AudioSource_Set_Custom_PropRolloffFactor),
        NORVO_ICALL_OF_AT("NorvoEngine.AudioSource::SetSpatializerFloat", kAudioUnit,
                          Invoke<&AudioSource::SetSpatializerFloat>),
        NORVO_ICALL_OF_AT("NorvoEngine.AudioSource::GetSpatializerFloat", kAudioUnit,
                          Invoke<&AudioSource::GetSpatializerFloat>),
    };

    // These rows all name written functions, since each has to translate a device name, build an
    // array or turn an ID into a script object.
    const ICallEntry kMicrophoneCalls[] = {
        NORVO_ICALL("NorvoEngine.Microphone::Start", Microphone_CUSTOM_Start),
        NORVO_ICALL("NorvoEngine.Microphone::End", Microphone_CUSTOM_End),
        NORVO_ICALL("NorvoEngine.Microphone::get_devices", Microphone_Get_Custom_PropDevices),
        NORVO_ICALL("NorvoEngine.Microphone::IsRecording", Microphone_CUSTOM_IsRecording),
        NORVO_ICALL("NorvoEngine.Microphone::GetPosition", Microphone_CUSTOM_GetPosition),
        NORVO_ICALL("NorvoEngine.Microphone::GetDeviceCaps", Microphone_CUSTOM_GetDeviceCaps),
    };
}

// Joins this unit's three tables with those of the clip and the filters, which are kept elsewhere.
// The list is built anew on each call and belongs to the caller.
std::vector<ICallEntry> GetAudioBindingTable()
{
    std::vector<ICallEntry> table;
    // A range is a pointer to the first row and a count, so the end is one past the last row: 10
    // rows copy indices 0 to 9.
    const auto append = [&table](AudioCallRange range) { table.insert(table.end(), range.rows, range.rows + range.count); };
    // The count is taken from the array itself, so a row added to a table is picked up without
    // changing a number here.
    append({kSettingsCalls, int(std::size(kSettingsCalls))});
    append(GetAudioClipCalls());
    append({kListenerAndSourceCalls, int(std::size(kListenerAndSourceCalls))});
    append(GetAudioFilterCalls());
    append({kMicrophoneCalls, int(std::size(kMicrophoneCalls))});
    return table;
}

// Until this has run, the script methods named in the table have no native function registered by
// this unit.
void ExportAudioBindings()
{
    RegisterICalls(GetAudioBindingTable());
}

// Counts the same joined table that is registered, clip and filter rows included, so the number
// cannot drift from it. Each call builds the whole table to do so.
int GetAudioBindingCount()
{
    return int(GetAudioBindingTable().size());
}
