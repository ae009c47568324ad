/*
 * Owns the kit's system, the channel groups and the master unit, and keeps the lists of sources,
 * listeners, reverb zones and mixers. AwakeFromLoad bounds the stored settings, starts the kit
 * through InitFMOD and InitNormal, and restarts it when the settings differ from those it was
 * started with. Update then lets mixers, scheduled sources, listeners, enabled sources and zones
 * set their values before the kit's own update runs. Playback time comes from the kit's sample
 * clock less the paused ticks, counted from a base that moves when the output rate changes. Kit
 * callbacks reach this state through two globals, the manager pointer and the master record.
 */
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Utilities/OptionCheck.h"
#include "Runtime/Misc/UTF8.h"
#include "Platform/AudioKit/AudioKit.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioKitCallbacks.h"
#include "Runtime/Audio/AudioCustomFilter.h"
#include "Runtime/Audio/AudioEffectHost.h"
#include "Runtime/Audio/AudioFilter.h"
#include "Runtime/Audio/AudioKitCheck.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioMixer.h"
#include "Runtime/Audio/AudioMixerGroup.h"
#include "Runtime/Audio/AudioReverbZone.h"
#include "Runtime/Audio/AudioScriptBufferManager.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Audio/sound/SoundManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/ObjectSerialization.h"
#include "Runtime/Utilities/Argv.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

// Shared with the mixer thread: the callback of the master unit advances the tick, while InitFMOD
// and Update fill in the other fields.
AudioMasterDSPInternal g_AudioMasterDSPInternal = {0, 0, 0, 0};
static ProfilerInformation gAudioManagerUpdateMarker("AudioManager.Update", kGroupAudio);
static ProfilerInformation gAudioManagerFixedUpdateMarker("AudioManager.FixedUpdate", kGroupAudio);
// Set by InitFMOD and cleared when that manager goes. It can differ from GetAudioManagerPtr, which
// asks the manager context.
AudioManager* gAudioManager = nullptr;

namespace
{
    // Upper bounds that CheckConsistency applies to loaded values and to those a script passes in.
    const int kAudioMaxSampleRate = 96000;
    const int kAudioMaxDSPBufferSize = 8192;
    const int kAudioMaxVirtualVoices = 4095;
    const int kAudioMaxRealVoices = 255;
    const int kAudioMaxSpeakerMode = 7;
    const unsigned kAudioStreamBufferBytes = 64000;
    const int kAudioMaxInputChannels = 8;

    // Held by value for the life of the program, so the driver data text that InitNormal passes on
    // as a bare pointer stays valid during the call.
    AudioManager::OutputOverride s_AudioOutputOverride;
    bool s_AudioOutputOverridden = false;

    // "fmoddebuglevel": 0 without a value; a value that is not a whole
    // number of 0 or more that fits the kit's level is refused once with a
    // line that says which, as the screen options are.
    int DebugLevelOption()
    {
        const std::string text = GetValueTextForARGV("fmoddebuglevel");
        int level = 0;
        // An empty text counts as whole and leaves the level at 0, so a missing value causes no
        // message.
        const bool whole = text.empty() || ParseWholeNumber(text, level);
        if (whole && level >= 0)
            return level;
        // Static, so a restart of the kit with the same bad option does not print the line again.
        static bool refused = false;
        if (!refused)
        {
            // The text is not empty here, because an empty one has returned above, so reading its
            // first character is allowed. An optional sign must be followed by at least one digit:
            // "+5" passes, a lone "-" does not.
            const bool digits = text.find_first_not_of("0123456789", text[0] == '+' || text[0] == '-' ? 1 : 0) ==
                                    std::string::npos &&
                                text.size() > (text[0] == '+' || text[0] == '-' ? 1u : 0u);
            // "-3" is told about the lower bound, "99999999999" that it is too large, and "abc"
            // that it is no whole number.
            const char* why = whole || (digits && text[0] == '-') ? "the debug level is a whole number of at least 0"
                              : digits                            ? "larger than 2147483647, the largest debug level"
                                                                  : "the debug level is a whole number";
            printf_console("Ignoring -fmoddebuglevel %s: %s; it stays 0\n", ShownArgument(text).c_str(), why);
        }
        refused = true;
        return 0;
    }

    uint64_t ReadAudioKitClock(audiokit::System* system)
    {
        // Both halves start at 0, so a failed call reads as clock 0. With hi = 1 and lo = 5 the
        // result is 4294967301.
        unsigned hi = 0;
        unsigned lo = 0;
        system->getDSPClock(&hi, &lo);
        return (uint64_t(hi) << 32) | lo;
    }

    // Written so that NaN ends at the low bound.
    float ClampAudioSetting(float value, float low, float high)
    {
        return value >= low ? std::min(value, high) : low;
    }
}

AudioManager::AudioManager(MemLabelId label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode),
      m_Volume(1.0f),
      m_RolloffScale(1.0f),
      m_DopplerFactor(1.0f),
      m_DefaultSpeakerMode(2),
      m_SampleRate(0),
      m_DSPBufferSize(0),
      m_VirtualVoiceCount(512),
      m_RealVoiceCount(32),
      m_DisableAudio(false)
{
}

AudioManager::~AudioManager()
{
    // The list nodes sit inside the components, so emptying the lists drops the links without
    // deleting a component.
    m_Sources.clear();
    m_EnabledSources.clear();
    m_ScheduledSources.clear();
    m_Listeners.clear();
    m_ReverbZones.clear();
    m_Mixers.clear();
    NORVO_DELETE(m_ScriptBufferManager, kMemAudio);
    // A manager destroyed without its clean-up still lets the kit go.
    CloseAndReleaseFMOD();
    // A manager that never started a kit may be destroyed while another one runs; it must not
    // clear that one's pointer.
    if (gAudioManager == this)
        gAudioManager = nullptr;
}

void AudioManager::SetOutputOverrideForTests(const OutputOverride* override)
{
    // Null ends the override and resets the stored record. A change takes effect at the next start
    // of the kit, when InitNormal reads it.
    s_AudioOutputOverridden = override != nullptr;
    s_AudioOutputOverride = override != nullptr ? *override : OutputOverride();
}

// Called by the kit for each block it mixes. The sound passes through unchanged; the purpose is
// the tick count, which grows by samples per channel and not by single floats.
audiokit::Result AudioMasterDSPProcessCallback(audiokit::DSPState*, float* in, float* out, unsigned int length,
                                               int inChannels, int)
{
    // The main thread reads the tick while the mixer writes it.
    __atomic_fetch_add(&g_AudioMasterDSPInternal.currentTick, uint64_t(length), __ATOMIC_RELAXED);
    // The length counts samples per channel: 1024 samples of 2 channels are 2048 floats or 8192
    // bytes. When input and output are the same buffer there is nothing to copy, and memcpy must
    // not be given overlapping ranges.
    if (in != out && inChannels > 0)
        memcpy(out, in, size_t(length) * size_t(inChannels) * sizeof(float));
    return audiokit::kOK;
}

Object* AudioManager::PRODUCE(MemLabelId label, ObjectCreationMode mode)
{
    return ProduceObjectOfClass<AudioManager>(label, mode);
}

void AudioManager::RegisterClass()
{
    // The base class has to be known first, because the registration below names it as the parent.
    if (Object::ClassIDToRTTI(GlobalGameManager::kClassID) == nullptr)
        GlobalGameManager::RegisterClass();
    Object::RegisterClass(kClassID, Super::kClassID, GetClassStringStatic(), int(sizeof(AudioManager)), &PRODUCE, false, false);
}

NORVO_DEFINE_CLASS_REGISTRATION(AudioManager)

AudioManager& GetAudioManager()
{
    return static_cast<AudioManager&>(GetManagerFromContext(ManagerContext::kAudioManager));
}

AudioManager* GetAudioManagerPtr()
{
    return static_cast<AudioManager*>(GetManagerPtrFromContext(ManagerContext::kAudioManager));
}

audiokit::System* GetAudioKitSystem()
{
    // Null both without a manager and while its kit is not running, so callers need a single test.
    AudioManager* manager = GetAudioManagerPtr();
    return manager != nullptr ? manager->GetFMODSystem() : nullptr;
}

template<class TransferFunction>
void AudioManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Volume, "m_Volume");
    transfer.Transfer(m_RolloffScale, "Rolloff Scale");
    transfer.Transfer(m_DopplerFactor, "Doppler Factor");
    transfer.Transfer(m_DefaultSpeakerMode, "Default Speaker Mode");
    transfer.Transfer(m_SampleRate, "m_SampleRate");
    transfer.Transfer(m_DSPBufferSize, "m_DSPBufferSize");
    transfer.Transfer(m_VirtualVoiceCount, "m_VirtualVoiceCount");
    transfer.Transfer(m_RealVoiceCount, "m_RealVoiceCount");
    transfer.Transfer(m_SpatializerPlugin, "m_SpatializerPlugin");
    // A string can end at any byte and a bool takes a single one, so the stream is aligned after
    // both.
    transfer.Align();
    transfer.Transfer(m_DisableAudio, "m_DisableAudio");
    transfer.Align();
}

IMPLEMENT_OBJECT_SERIALIZE(AudioManager)

void AudioManager::Reset()
{
    Super::Reset();
    // The same defaults as in the constructor; the two sets have to be changed together.
    m_Volume = 1.0f;
    m_RolloffScale = 1.0f;
    m_DopplerFactor = 1.0f;
    m_DefaultSpeakerMode = 2;
    m_SampleRate = 0;
    m_DSPBufferSize = 0;
    m_VirtualVoiceCount = 512;
    m_RealVoiceCount = 32;
    m_SpatializerPlugin.clear();
    m_DisableAudio = false;
}

void AudioManager::CheckConsistency()
{
    Super::CheckConsistency();
    m_Volume = ClampAudioSetting(m_Volume, 0.0f, 1.0f);
    m_RolloffScale = ClampAudioSetting(m_RolloffScale, 0.0f, 10.0f);
    m_DopplerFactor = ClampAudioSetting(m_DopplerFactor, 0.0f, 10.0f);
    m_DefaultSpeakerMode = std::clamp(m_DefaultSpeakerMode, 1, kAudioMaxSpeakerMode);
    // For rate and buffer size 0 is a valid setting that leaves the choice to the kit, so their
    // range starts there. Speaker mode and voice counts start at 1.
    m_SampleRate = std::clamp(m_SampleRate, 0, kAudioMaxSampleRate);
    m_DSPBufferSize = std::clamp(m_DSPBufferSize, 0, kAudioMaxDSPBufferSize);
    m_VirtualVoiceCount = std::clamp(m_VirtualVoiceCount, 1, kAudioMaxVirtualVoices);
    m_RealVoiceCount = std::clamp(m_RealVoiceCount, 1, kAudioMaxRealVoices);
}

void AudioManager::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    // The player's load runs no consistency pass: the kit starts and the
    // listener plays only with stored values in range.
    CheckConsistency();
    // Also stops here after a failed InitNormal, which sets this flag, so a broken start is not
    // tried again until the flag is loaded or reset to false.
    if (m_DisableAudio)
        return;
    if (m_FMODSystem == nullptr)
    {
        InitFMOD();
        m_ListenerPaused = false;
        if (m_FMODSystem == nullptr)
            return;
    }
    // A kit started just above already matches. The test catches a reload with new values, such as
    // a buffer size of 512 stored while the kit was started with 1024.
    if (ProjectDiffersFromActiveConfiguration())
    {
        ShutdownReinitializeAndReload();
        if (m_FMODSystem == nullptr)
            return;
    }
    // The stored volume replaces one that SetVolume put in place before. Only the two UseVol
    // groups take it; the IgnoreVol groups keep their own level.
    m_ListenerVolume = m_Volume;
    if (m_ChannelGroup_FX_UseVolume != nullptr)
        m_ChannelGroup_FX_UseVolume->setVolume(m_Volume);
    if (m_ChannelGroup_NoFX_UseVolume != nullptr)
        m_ChannelGroup_NoFX_UseVolume->setVolume(m_Volume);
    m_FMODSystem->set3DSettings(m_DopplerFactor, 1.0f, m_RolloffScale);
}

bool AudioManager::ProjectDiffersFromActiveConfiguration() const
{
    // Only settings that need a new start of the kit are compared; volume, Doppler and rolloff are
    // applied to the running one. The comparison is with what was asked for, not with what the
    // device granted.
    return m_ActiveConfiguration.sampleRate != m_SampleRate || m_ActiveConfiguration.dspBufferSize != m_DSPBufferSize ||
           m_ActiveConfiguration.speakerMode != m_DefaultSpeakerMode ||
           m_ActiveConfiguration.virtualVoiceCount != m_VirtualVoiceCount ||
           m_ActiveConfiguration.realVoiceCount != m_RealVoiceCount;
}

void AudioManager::SetLastFMODError(int result)
{
    m_LastFMODErrorResult = result;
    m_LastErrorString = GetAudioKitErrorText(result);
}

bool AudioManager::ValidateFMODResult(int result, const char* message)
{
    // A failure is remembered and logged here, so callers need only return on false.
    if (result == audiokit::kOK)
        return true;
    SetLastFMODError(result);
    ErrorString(std::string(message) + m_LastErrorString);
    return false;
}

void AudioManager::ReportError(const char* message, int result)
{
    ErrorString(Format("%s. result=%d (%s)", message, result, GetAudioKitErrorText(result)));
}

bool AudioManager::InitFMOD()
{
    if (m_DisableAudio)
        return false;
    // The kit's threads and callbacks answer to the manager whose kit runs. A
    // manager made only to be written or read (a data folder writer makes one
    // while the live one mixes) never claims it, so it is never freed under
    // the mixer thread.
    gAudioManager = this;

    audiokit::debugSetLevel(DebugLevelOption());

    if (m_FMODSystem == nullptr)
    {
        // Installed before the system is created, so that its first allocations come from the same
        // functions that later release them.
        audiokit::memoryInitialize(nullptr, 0, &AudioKitMemoryAlloc, &AudioKitMemoryRealloc, &AudioKitMemoryFree,
                                   audiokit::kMemoryAll);
        if (!ValidateFMODResult(audiokit::systemCreate(&m_FMODSystem), "FMOD failed to initialize ... "))
        {
            // Other methods take a null pointer as the sign that no kit runs, so a failed creation
            // must not leave anything else in it.
            m_FMODSystem = nullptr;
            return false;
        }
        m_FMODSystem->setFileSystem(&AudioKitFileOpen, &AudioKitFileClose, &AudioKitFileRead, &AudioKitFileSeek,
                                    nullptr, nullptr, -1);
        // A new system's clock starts at 0.
        m_RateChangeTicks = 0;
        m_RateChangeDSPTime = 0.0;
    }

    // Without a usable output the kit is closed and audio turned off, which makes later calls of
    // InitFMOD and AwakeFromLoad return early.
    if (!InitNormal())
    {
        CloseAndReleaseFMOD();
        m_DisableAudio = true;
        return false;
    }

    if (!ValidateFMODResult(m_FMODSystem->setStreamBufferSize(kAudioStreamBufferBytes, audiokit::kTimeUnitRawBytes),
                            "FMOD failed to initialize ... "))
        return false;
    if (!ValidateFMODResult(m_FMODSystem->setCallback(&AudioManager::SystemCallback),
                            "FMOD failed to setup system callbacks ... "))
        return false;
    // Distance gains come from the sources themselves.
    if (!ValidateFMODResult(m_FMODSystem->set3DRolloffCallback(&AudioSource::RolloffCallback),
                            "FMOD failed to setup channel callbacks ... "))
        return false;
    if (!ValidateFMODResult(m_FMODSystem->getMasterChannelGroup(&m_ChannelGroup_FMODMaster),
                            "FMOD failed to setup channel groups ... "))
        return false;

    // The master unit counts every mixed sample from the kit's clock on.
    int outputRate = 0;
    m_FMODSystem->getSoftwareFormat(&outputRate, nullptr, nullptr, nullptr, nullptr, nullptr);
    g_AudioMasterDSPInternal.sampleRate = outputRate;
    g_AudioMasterDSPInternal.dspBufferSize = m_DSPBufferSize;
    // Starts from the kit's clock and not from 0, because the kit has been initialised before the
    // unit is attached and may have mixed already.
    __atomic_store_n(&g_AudioMasterDSPInternal.currentTick, ReadAudioKitClock(m_FMODSystem), __ATOMIC_RELAXED);
    audiokit::DSPDescription masterDescription;
    // Zeroed first, so callbacks and fields that are not set below read as absent. It also leaves
    // the name terminated, since the copy stops one byte short of the end.
    memset(&masterDescription, 0, sizeof(masterDescription));
    strncpy(masterDescription.name, "MasterDSP", sizeof(masterDescription.name) - 1);
    // No user data: its callback counts into the global record, which a
    // reader of units' tagged records must never take for one.
    masterDescription.read = &AudioMasterDSPProcessCallback;
    // A missing master unit does not stop the start: sound still plays, only the tick is no longer
    // advanced by the mixer.
    if (AUDIO_KIT_CHECK(m_FMODSystem->createDSP(&masterDescription, &m_MasterDSP)))
        AUDIO_KIT_CHECK(m_ChannelGroup_FMODMaster->addDSP(m_MasterDSP, NULL));
    else
        m_MasterDSP = nullptr;

    const char* const kGroupsFailed = "FMOD failed to setup channel groups ... ";
    // Builds two branches under the master: FX_IgnoreVol holds FX_UseVol, and NoFX_IgnoreVol holds
    // NoFX_UseVol. Listener filters on FX_IgnoreVol therefore process both FX groups, while a
    // volume set on a UseVol group leaves its parent alone. The chain of tests stops at the first
    // failure, so a group is not connected before it exists.
    if (!ValidateFMODResult(m_FMODSystem->createChannelGroup("FX_IgnoreVol", &m_ChannelGroup_FX_IgnoreVolume), kGroupsFailed) ||
        !ValidateFMODResult(m_FMODSystem->createChannelGroup("FX_UseVol", &m_ChannelGroup_FX_UseVolume), kGroupsFailed) ||
        !ValidateFMODResult(m_FMODSystem->createChannelGroup("NoFX_IgnoreVol", &m_ChannelGroup_NoFX_IgnoreVolume), kGroupsFailed) ||
        !ValidateFMODResult(m_FMODSystem->createChannelGroup("NoFX_UseVol", &m_ChannelGroup_NoFX_UseVolume), kGroupsFailed) ||
        !ValidateFMODResult(m_ChannelGroup_FMODMaster->addGroup(m_ChannelGroup_FX_IgnoreVolume), kGroupsFailed) ||
        !ValidateFMODResult(m_ChannelGroup_FX_IgnoreVolume->addGroup(m_ChannelGroup_FX_UseVolume), kGroupsFailed) ||
        !ValidateFMODResult(m_ChannelGroup_FMODMaster->addGroup(m_ChannelGroup_NoFX_IgnoreVolume), kGroupsFailed) ||
        !ValidateFMODResult(m_ChannelGroup_NoFX_IgnoreVolume->addGroup(m_ChannelGroup_NoFX_UseVolume), kGroupsFailed))
        return false;
    // Groups made again after a restart keep the listener volume a script set.
    AUDIO_KIT_CHECK(m_ChannelGroup_FX_UseVolume->setVolume(m_ListenerVolume));
    AUDIO_KIT_CHECK(m_ChannelGroup_NoFX_UseVolume->setVolume(m_ListenerVolume));

    // Needs the finished group tree, because it looks for its target among the inputs of the
    // master's head unit.
    FixMasterGroupRouting();
    // Zones still listed from before a restart get their kit reverbs back.
    for (List<ListNode<AudioReverbZone> >::iterator it = m_ReverbZones.begin(); it != m_ReverbZones.end();)
    {
        AudioReverbZone& zone = **it++;
        zone.Init();
    }

    // Records the settings as asked for, so that ProjectDiffersFromActiveConfiguration finds no
    // difference until one of them is changed.
    m_ActiveConfiguration.speakerMode = m_DefaultSpeakerMode;
    m_ActiveConfiguration.sampleRate = m_SampleRate;
    m_ActiveConfiguration.dspBufferSize = m_DSPBufferSize;
    m_ActiveConfiguration.virtualVoiceCount = m_VirtualVoiceCount;
    m_ActiveConfiguration.realVoiceCount = m_RealVoiceCount;

    m_SoundManager = NORVO_NEW(SoundManager, kMemAudio)(m_FMODSystem);
    return true;
}

// Chooses output, speaker mode, buffer size and sample rate, and then opens the device. The
// setters come before init, because the kit accepts these choices only while it is not
// initialised.
bool AudioManager::InitNormal()
{
    int driverCount = 0;
    if (!ValidateFMODResult(m_FMODSystem->getNumDrivers(&driverCount), "FMOD failed to get number of drivers ... "))
        return false;
    const bool overridden = s_AudioOutputOverridden;
    // Acts as if the machine had no device, which leads into the silent output below.
    if (overridden && s_AudioOutputOverride.noOutputDevices)
        driverCount = 0;
    if (overridden && !s_AudioOutputOverride.noOutputDevices && s_AudioOutputOverride.output != audiokit::kOutputAutodetect)
    {
        if (!ValidateFMODResult(m_FMODSystem->setOutput(s_AudioOutputOverride.output), "FMOD failed to initialize ... "))
            return false;
    }
    else if (driverCount == 0 || m_DisableAudio)
    {
        if (!ValidateFMODResult(m_FMODSystem->setOutput(audiokit::kOutputNoSound), "FMOD failed to initialize nosound device ... "))
            return false;
    }

    int driver = 0;
    // Stays at driver 0 if the call fails.
    m_FMODSystem->getDriver(&driver);
    audiokit::Caps caps = 0;
    audiokit::SpeakerMode driverSpeakerMode = audiokit::kSpeakerModeStereo;
    if (!ValidateFMODResult(m_FMODSystem->getDriverCaps(driver, &caps, nullptr, &driverSpeakerMode),
                            "FMOD failed to get driver capabilities ... "))
        return false;
    m_DriverCaps = caps;
    m_DriverSpeakerMode = driverSpeakerMode;

    m_ActiveConfiguration.speakerMode = m_DefaultSpeakerMode;
    m_ActiveConfiguration.sampleRate = m_SampleRate;
    m_ActiveConfiguration.dspBufferSize = m_DSPBufferSize;
    m_ActiveConfiguration.virtualVoiceCount = m_VirtualVoiceCount;
    m_ActiveConfiguration.realVoiceCount = m_RealVoiceCount;
    // The request is lowered to what the driver offers: mode 4 on a driver of mode 2 becomes 2,
    // while mode 1 on the same driver stays 1. The matrix mode is exempt and goes to the kit as
    // asked.
    int speakerMode = m_DefaultSpeakerMode;
    if (m_DriverSpeakerMode < speakerMode && speakerMode != audiokit::kSpeakerModeMatrix5Point1)
        speakerMode = m_DriverSpeakerMode;

    // The active configuration keeps the mode that was asked for.
    int result = m_FMODSystem->setSpeakerMode(audiokit::SpeakerMode(speakerMode));
    if (result != audiokit::kOK)
    {
        WarningString("FMOD could not set speaker mode to the one specified in the project settings. Falling back to stereo.");
        // Stereo is tried once; if that is refused as well, the start fails at the check below.
        result = m_FMODSystem->setSpeakerMode(audiokit::kSpeakerModeStereo);
    }
    if (!ValidateFMODResult(result, "FMOD failed to set speaker mode ... "))
        return false;

    // With 0 the kit keeps its own length. Otherwise the buffer count is read first, since the
    // setter takes both values and only the length is meant to change.
    if (m_DSPBufferSize != 0)
    {
        int bufferCount = 0;
        if (!ValidateFMODResult(m_FMODSystem->getDSPBufferSize(nullptr, &bufferCount), "FMOD failed to get DSP Buffer size ... "))
            return false;
        if (!ValidateFMODResult(m_FMODSystem->setDSPBufferSize(unsigned(m_DSPBufferSize), bufferCount),
                                "FMOD failed to set DSP Buffer size ... "))
            return false;
    }

    int currentRate = 0;
    audiokit::SoundFormat format = audiokit::kSoundFormatPCMFloat;
    audiokit::ResampleMethod resampler = audiokit::kResampleLinear;
    if (!ValidateFMODResult(m_FMODSystem->getSoftwareFormat(&currentRate, &format, nullptr, nullptr, &resampler, nullptr),
                            "FMOD failed to get driver capabilities ... "))
        return false;
    // A stored 0 takes the rate the kit reports: 0 with a current rate of 48000 asks for 48000.
    const int wantedRate = m_ActiveConfiguration.sampleRate != 0 ? m_ActiveConfiguration.sampleRate : currentRate;
    // A rate the kit refuses falls back to the device's without a message.
    result = m_FMODSystem->setSoftwareFormat(wantedRate, format, 0, kAudioMaxInputChannels, resampler);
    // Only a refused parameter leads to a second try; other errors go straight to the check below.
    if (result == audiokit::kErrInvalidParam)
        result = m_FMODSystem->setSoftwareFormat(currentRate, format, 0, kAudioMaxInputChannels, resampler);
    if (!ValidateFMODResult(result, "FMOD failed to get driver capabilities ... "))
        return false;

    // This is the number of voices mixed at the same time. The larger pool of channels, which may
    // be virtual, is given to init.
    if (!ValidateFMODResult(m_FMODSystem->setSoftwareChannels(m_RealVoiceCount), "FMOD failed to set software channel count ... "))
        return false;

    void* driverData = overridden && !s_AudioOutputOverride.driverData.empty()
                           ? const_cast<char*>(s_AudioOutputOverride.driverData.c_str())
                           : nullptr;
    result = m_FMODSystem->init(m_VirtualVoiceCount, audiokit::kInitNormal, driverData);
    // A device that cannot be opened is replaced by the silent output, so the game runs on with a
    // working kit. The result returned is then that of the second attempt.
    if (result != audiokit::kOK)
    {
        ErrorString("FMOD failed to initialize the output device, attempting to initialize the null output.");
        m_FMODSystem->setOutput(audiokit::kOutputNoSound);
        result = m_FMODSystem->init(m_VirtualVoiceCount, audiokit::kInitNormal, driverData);
    }
    return ValidateFMODResult(result, "FMOD failed to initialize ... ");
}

// Moves reverb units that feed the unit above the master's head to a unit two levels below that
// head, so that their sound passes through the master chain. It changes nothing unless both ends
// of that path are found.
void AudioManager::FixMasterGroupRouting()
{
    if (m_FMODSystem == nullptr || m_ChannelGroup_FMODMaster == nullptr)
        return;
    // Run first, so the groups just connected have reached the kit's unit graph before it is
    // walked.
    m_FMODSystem->update();

    audiokit::DSP* dspMaster = nullptr;
    if (!AUDIO_KIT_CHECK(m_ChannelGroup_FMODMaster->getDSPHead(&dspMaster)) || dspMaster == nullptr)
        return;
    // A master head that feeds the output directly has no unit above it to take a reverb from.
    int outputs = 0;
    if (dspMaster->getNumOutputs(&outputs) != audiokit::kOK || outputs == 0)
        return;
    audiokit::DSP* dspMasterParent = nullptr;
    AUDIO_KIT_CHECK(dspMaster->getOutput(0, &dspMasterParent, NULL));
    audiokit::DSP* dspTarget = nullptr;
    // Follows the first input twice: from the master's head to the unit below it, and from there
    // one further down.
    AUDIO_KIT_CHECK(dspMaster->getInput(0, &dspTarget, NULL));
    if (dspTarget != nullptr)
        AUDIO_KIT_CHECK(dspTarget->getInput(0, &dspTarget, NULL));
    if (dspMasterParent == nullptr || dspTarget == nullptr)
        return;
    int numInputs = 0;
    AUDIO_KIT_CHECK(dspMasterParent->getNumInputs(&numInputs));
    for (int n = 0; n < numInputs; ++n)
    {
        audiokit::DSP* dspToBeRerouted = nullptr;
        if (!AUDIO_KIT_CHECK(dspMasterParent->getInput(n, &dspToBeRerouted, NULL)) || dspToBeRerouted == nullptr)
            continue;
        // Filled with zeros, so a failed getInfo leaves an empty name, which does not match the
        // one looked for.
        char namebuf[256] = {};
        AUDIO_KIT_CHECK(dspToBeRerouted->getInfo(namebuf, NULL, NULL, NULL, NULL));
        if (strcmp(namebuf, "SFX Reverb") != 0)
            continue;
        // The arguments cut the outputs and keep the inputs, so whatever feeds the reverb still
        // reaches it once it has its new place.
        AUDIO_KIT_CHECK(dspToBeRerouted->disconnectAll(false, true));
        AUDIO_KIT_CHECK(dspTarget->addInput(dspToBeRerouted, NULL));
    }
}

void AudioManager::ReleaseChannelGroups()
{
    audiokit::ChannelGroup** groups[] = {&m_ChannelGroup_FX_IgnoreVolume, &m_ChannelGroup_NoFX_IgnoreVolume,
                                         &m_ChannelGroup_FX_UseVolume, &m_ChannelGroup_NoFX_UseVolume};
    // Working through the addresses of the members lets the loop set each pointer to null, so a
    // second call finds nothing to release.
    for (audiokit::ChannelGroup** group : groups)
    {
        if (*group != nullptr)
            AUDIO_KIT_CHECK((*group)->release());
        *group = nullptr;
    }
    if (m_MasterDSP != nullptr)
        AUDIO_KIT_CHECK(m_MasterDSP->release());
    m_MasterDSP = nullptr;
    // Only forgotten and not released: it came from getMasterChannelGroup and belongs to the kit's
    // system.
    m_ChannelGroup_FMODMaster = nullptr;
}

audiokit::Result AudioManager::SystemCallback(audiokit::System* system, audiokit::SystemCallbackType type, void*, void*)
{
    if (type != audiokit::kSystemCallbackDeviceListChanged)
        return audiokit::kOK;
    int drivers = 0;
    const audiokit::Result counted = system->getNumDrivers(&drivers);
    if (counted != audiokit::kOK)
        return counted;
    // With no device left there is nothing to switch to, so no change is announced either.
    if (drivers == 0)
        return audiokit::kOK;
    const audiokit::Result switched = system->setDriver(0);
    // Only flags are set here. Update acts on them later, since a restart from this place would
    // release the system inside its own callback.
    if (gAudioManager != nullptr)
    {
        gAudioManager->m_ConfigurationChangePending = true;
        gAudioManager->m_DeviceWasChanged = true;
    }
    if (switched != audiokit::kOK)
    {
        WarningString(Format("Default audio device was changed, but the audio system failed to initialize it (%s). "
                             "Attempting to reset sound system.",
                             GetAudioKitErrorText(switched)));
        if (gAudioManager != nullptr)
            gAudioManager->m_ResetRequested = true;
        return switched;
    }
    return audiokit::kOK;
}

void AudioManager::MainThreadCleanup()
{
    m_Sources.clear();
    m_EnabledSources.clear();
    m_ScheduledSources.clear();
    m_Listeners.clear();
    m_ReverbZones.clear();
    m_Mixers.clear();
    // The destructor closes the kit again, so closing has to stand being repeated.
    CloseAndReleaseFMOD();
    Super::MainThreadCleanup();
    if (gAudioManager == this)
        gAudioManager = nullptr;
}

void AudioManager::Update()
{
    PROFILER_AUTO(gAudioManagerUpdateMarker);
    if (m_FMODSystem == nullptr)
        return;
    // Scaled frame time: a time scale of 0 holds every snapshot transition.
    const float deltaTime = GetTimeManagerPtr() != nullptr ? GetTimeManagerPtr()->GetDeltaTime() : 0.0f;
    // The iterator moves on before the call, so a mixer may leave the list during its own update.
    for (List<ListNode<AudioMixer> >::iterator it = m_Mixers.begin(); it != m_Mixers.end();)
    {
        AudioMixer& mixer = **it++;
        mixer.Update(deltaTime);
    }
    ProcessScheduledSources();
    // The next node is taken first: a component may leave during its update.
    for (List<ListNode<AudioListener> >::iterator it = m_Listeners.begin(); it != m_Listeners.end();)
    {
        AudioListener& listener = **it++;
        listener.Update();
    }
    for (List<ListNode<AudioSource>>::iterator it = m_EnabledSources.begin(); it != m_EnabledSources.end();)
    {
        AudioSource& source = **it++;
        source.Update();
    }
    for (List<ListNode<AudioReverbZone> >::iterator it = m_ReverbZones.begin(); it != m_ReverbZones.end();)
    {
        AudioReverbZone& zone = **it++;
        zone.Update();
    }
    int outputRate = 0;
    // Read again in each frame, so the record follows a device that changed its rate.
    m_FMODSystem->getSoftwareFormat(&outputRate, nullptr, nullptr, nullptr, nullptr, nullptr);
    g_AudioMasterDSPInternal.sampleRate = outputRate;
    // Replaces the two lowest bits and keeps the others: flags of 4 become 5 while running and 7
    // while the application is paused.
    g_AudioMasterDSPInternal.flags = (g_AudioMasterDSPInternal.flags & ~3u) | 1u | (m_ApplicationPaused ? 2u : 0u);
    // Comes after the loops, so the positions and parameters set in this frame reach the kit
    // together.
    m_FMODSystem->update();
    // A device change the kit could not follow restarts it; one it followed
    // only tells the scripts.
    if (m_ResetRequested)
    {
        // Cleared before the restart, so a request raised while it runs is kept for the next
        // frame.
        m_ResetRequested = false;
        ShutdownReinitializeAndReload();
    }
    else
        HandlePendingAudioConfigurationCallback();
}

// Serves the components that measure velocity per physics step. The kit is not updated here; the
// values wait for the next Update.
void AudioManager::FixedUpdate()
{
    PROFILER_AUTO(gAudioManagerFixedUpdateMarker);
    if (m_FMODSystem == nullptr)
        return;
    for (List<ListNode<AudioListener> >::iterator it = m_Listeners.begin(); it != m_Listeners.end();)
    {
        AudioListener& listener = **it++;
        listener.FixedUpdate();
    }
    for (List<ListNode<AudioSource>>::iterator it = m_EnabledSources.begin(); it != m_EnabledSources.end();)
    {
        AudioSource& source = **it++;
        source.FixedUpdate();
    }
}

// Gives 0 without a kit, so callers that divide by the rate have to test it.
int AudioManager::GetOutputSampleRate() const
{
    int rate = 0;
    if (m_FMODSystem != nullptr)
        m_FMODSystem->getSoftwareFormat(&rate, nullptr, nullptr, nullptr, nullptr, nullptr);
    return rate;
}

void AudioManager::ProcessScheduledSources()
{
    if (m_FMODSystem == nullptr)
        return;
    // Read once for the whole loop: sources scheduled with the same delay get the same start tick
    // and begin on the same sample.
    const uint64_t now = ReadAudioKitClock(m_FMODSystem);
    for (List<ListNode<AudioSource> >::iterator it = m_ScheduledSources.begin(); it != m_ScheduledSources.end();)
    {
        AudioSource& source = **it++;
        // The sign carries the meaning: above 0 it is a point on the DSP time line, below 0 a
        // delay from now. At 48000 Hz a value of -0.5 starts 24000 ticks after the clock read
        // above.
        const double time = source.GetScheduledTime();
        // A time that is not a number of seconds starts at once.
        if (time != 0.0 && std::isfinite(time) && source.GetMainChannel().IsValid())
        {
            uint64_t start = 0;
            if (time > 0.0)
                start = ClockOfDSPTime(time);
            else
            {
                const uint64_t delay = AudioSecondsToClock(-time, double(GetOutputSampleRate()));
                // Stops at the largest tick instead of wrapping round; a wrapped sum would lie in
                // the past and start the sound at once.
                start = delay > ~uint64_t(0) - now ? ~uint64_t(0) : now + delay;
            }
            // Splits the tick into the high and low halves that ReadAudioKitClock joins.
            source.GetMainChannel()->setDelay(audiokit::kDelayTypeDSPClockStart, uint32_t(start >> 32), uint32_t(start));
            source.MarkScheduledStartDelay();
        }
        // The iterator already stands on the next source, so this node can leave the list here.
        // The source then moves to the playing list, where pause and mixer changes reach it.
        source.m_ScheduledNode.RemoveFromList();
        source.m_Node.RemoveFromList();
        m_Sources.push_back(source.m_Node);
        source.UpdateParameters();
        // Comes last, because a channel that is let run before its delay is set could be heard too
        // early.
        source.UpdatePauseState();
    }
}

void AudioManager::AddAudioSource(AudioSource* source)
{
    // Unlinking first keeps the node in one list at most; adding a source twice merely moves it to
    // the end.
    source->m_Node.RemoveFromList();
    m_Sources.push_back(source->m_Node);
    // A source enabled before the manager was there.
    if (!source->m_EnabledNode.IsInList())
        m_EnabledSources.push_back(source->m_EnabledNode);
}

void AudioManager::AddEnabledAudioSource(AudioSource* source)
{
    source->m_EnabledNode.RemoveFromList();
    m_EnabledSources.push_back(source->m_EnabledNode);
}

void AudioManager::RemoveAudioSource(AudioSource* source)
{
    // The enabled node stays linked, so a source that stopped playing still receives Update and
    // FixedUpdate while it is enabled.
    source->m_Node.RemoveFromList();
    source->m_ScheduledNode.RemoveFromList();
}

void AudioManager::ScheduleSource(AudioSource* source, double time)
{
    // Scheduling again replaces the earlier time and moves the source to the end of the queue. The
    // time follows the sign rule of ProcessScheduledSources.
    source->m_ScheduledNode.RemoveFromList();
    source->SetScheduledTimeInternal(time);
    m_ScheduledSources.push_back(source->m_ScheduledNode);
}

void AudioManager::UnScheduleSource(AudioSource* source)
{
    source->m_ScheduledNode.RemoveFromList();
}

bool AudioManager::IsScheduled(const AudioSource* source) const
{
    return source->m_ScheduledNode.IsInList();
}

void AudioManager::AddAudioListener(AudioListener* listener)
{
    // A listener that is added again moves to the end and so becomes the one GetAudioListener
    // returns.
    listener->m_Node.RemoveFromList();
    m_Listeners.push_back(listener->m_Node);
}

void AudioManager::RemoveAudioListener(AudioListener* listener)
{
    listener->m_Node.RemoveFromList();
}

void AudioManager::AddAudioReverbZone(AudioReverbZone* zone)
{
    zone->m_Node.RemoveFromList();
    m_ReverbZones.push_back(zone->m_Node);
}

void AudioManager::RemoveAudioReverbZone(AudioReverbZone* zone)
{
    zone->m_Node.RemoveFromList();
}

AudioListener* AudioManager::GetAudioListener() const
{
    if (m_Listeners.empty())
        return nullptr;
    // The listener added last is the current one; when it leaves, the one before it takes over.
    // The cast is there because this method is const while the list is read through a non-const
    // reference.
    return const_cast<List<ListNode<AudioListener> >&>(m_Listeners).back().GetData();
}

void AudioManager::OnMixerChanged()
{
    // This loop advances after the call, unlike the one below, so ConfigureFMODGroups must leave
    // the source in this list.
    for (List<ListNode<AudioSource> >::iterator it = m_Sources.begin(); it != m_Sources.end(); ++it)
        (**it).ConfigureFMODGroups();
    for (List<ListNode<AudioMixer> >::iterator it = m_Mixers.begin(); it != m_Mixers.end();)
    {
        AudioMixer& mixer = **it++;
        mixer.SetupGroups();
    }
}

void AudioManager::AddAudioMixer(AudioMixer* mixer)
{
    mixer->GetManagerNode().RemoveFromList();
    m_Mixers.push_back(mixer->GetManagerNode());
}

void AudioManager::RemoveAudioMixer(AudioMixer* mixer)
{
    mixer->GetManagerNode().RemoveFromList();
}

void AudioManager::CleanupDependentMixers(AudioMixer* mixer)
{
    // Collected first: a clean-up reaches further mixers down the chain.
    dynamic_array<AudioMixer*> dependents(kMemTempAlloc);
    for (List<ListNode<AudioMixer> >::iterator it = m_Mixers.begin(); it != m_Mixers.end(); ++it)
    {
        AudioMixer* candidate = it->GetData();
        AudioMixerGroup* output = candidate->GetOutputAudioMixerGroup();
        // A mixer depends on the given one when its output group belongs to it. If C feeds B and B
        // feeds A, cleaning up A collects only B here, and C is reached through the clean-up of B.
        if (output != nullptr && output->GetAudioMixerReference().GetInstanceID() == mixer->GetInstanceID())
            dependents.push_back(candidate);
    }
    for (AudioMixer* dependent : dependents)
        dependent->Cleanup();
}

int AudioManager::GetAutomaticUpdateMode(Norvo::GameObject* gameObject)
{
    const ClassIDType kRigidbodyClassID = ClassIDType(54);
    if (gameObject == nullptr)
        return AudioSource::kVelocityUpdateDynamic;
    // Starts at the object itself and climbs to the root, since a child of a rigid body moves with
    // it in physics steps. Measured per frame, such an object would seem to stand still in frames
    // without a step. Only the exact component type counts.
    for (Transform* transform = gameObject->GetTransformPtr(); transform != nullptr; transform = transform->GetParent())
    {
        Norvo::GameObject* owner = transform->GetGameObjectPtr();
        if (owner != nullptr && owner->QueryComponentExactTypeImplementation(kRigidbodyClassID) != nullptr)
            return AudioSource::kVelocityUpdateFixed;
    }
    return AudioSource::kVelocityUpdateDynamic;
}

void AudioManager::UpdateListener(const audiokit::Vector& position, const audiokit::Vector& velocity,
                                  const audiokit::Vector& up, const audiokit::Vector& forward)
{
    // Listeners share slot 0, so within one pass of the manager's loop the last in the list has
    // the final word. The kit wants forward before up, the reverse of this method's parameters.
    if (m_FMODSystem != nullptr)
        AUDIO_KIT_CHECK(m_FMODSystem->set3DListenerAttributes(0, &position, &velocity, &forward, &up));
}

AudioScriptBufferManager* AudioManager::GetScriptBufferManager()
{
    if (m_DisableAudio)
        return nullptr;
    // Made on first request and kept until the destructor deletes it; a restart of the kit does
    // not touch it here.
    if (m_ScriptBufferManager == nullptr)
        m_ScriptBufferManager = NORVO_NEW(AudioScriptBufferManager, kMemAudio)();
    return m_ScriptBufferManager;
}

void AudioManager::UpdateSoundManager()
{
    if (m_SoundManager != nullptr)
        m_SoundManager->Update();
}

void AudioManager::SetApplicationPause(bool paused)
{
    // A repeated call with the same state ends here, so neither the pause count nor the sources
    // are touched.
    if (paused == m_ApplicationPaused)
        return;
    m_ApplicationPaused = paused;
    UpdatePauseCount();
    UpdateSourcesPauseState();
}

void AudioManager::SetListenerPause(bool paused)
{
    if (paused == m_ListenerPaused)
        return;
    m_ListenerPaused = paused;
    // The flag has to be stored before this call, which reads it to tell whether a pause begins or
    // ends.
    UpdatePauseCount();
    UpdateSourcesPauseState();
}

void AudioManager::UpdateSourcesPauseState()
{
    for (List<ListNode<AudioSource> >::iterator it = m_Sources.begin(); it != m_Sources.end(); ++it)
        (**it).UpdatePauseState();
}

// Adds up the ticks spent paused, so that GetDSPTime can leave them out. A pause that begins at
// tick 48000 and ends at 96000 adds 48000.
void AudioManager::UpdatePauseCount()
{
    if (m_FMODSystem == nullptr)
        return;
    const uint64_t now = ReadAudioKitClock(m_FMODSystem);
    // Application and listener pauses form one span: it begins with the first and ends when
    // neither is left, so an overlap is not counted twice.
    const bool paused = m_ApplicationPaused || m_ListenerPaused;
    if (paused && m_PauseStartTicks == 0)
        m_PauseStartTicks = now;
    else if (!paused && m_PauseStartTicks != 0)
    {
        m_PausedTicks += now - m_PauseStartTicks;
        m_PauseStartTicks = 0;
    }
}

void AudioManager::SetVolume(float volume)
{
    if (m_FMODSystem == nullptr)
        return;
    if (m_ChannelGroup_FX_UseVolume != nullptr)
        m_ChannelGroup_FX_UseVolume->setVolume(volume);
    if (m_ChannelGroup_NoFX_UseVolume != nullptr)
        m_ChannelGroup_NoFX_UseVolume->setVolume(volume);
    // Kept apart from m_Volume, the stored setting, and used by InitFMOD to give new groups the
    // same level after a restart. Without a kit the call is dropped and nothing is kept.
    m_ListenerVolume = volume;
}

uint64_t AudioManager::GetRealDSPTime() const
{
    // Raw ticks that run on during a pause, unlike the seconds of GetDSPTime.
    return m_FMODSystem != nullptr ? ReadAudioKitClock(m_FMODSystem) : 0;
}

double AudioManager::GetDSPTime() const
{
    if (m_FMODSystem == nullptr)
        return 0.0;
    int rate = 0;
    m_FMODSystem->getSoftwareFormat(&rate, nullptr, nullptr, nullptr, nullptr, nullptr);
    // Guards the division below.
    if (rate <= 0)
        return 0.0;
    // During a pause the clock is held at the tick where it began, so the time stands still.
    const uint64_t clock = (m_ApplicationPaused || m_ListenerPaused) ? m_PauseStartTicks : ReadAudioKitClock(m_FMODSystem);
    // At 48000 Hz, with clock 144000, 48000 paused ticks and no rate change, this gives 96000 /
    // 48000 = 2 seconds.
    return m_RateChangeDSPTime + double(clock - m_RateChangeTicks - m_PausedTicks) / double(rate);
}

uint64_t AudioManager::ClockOfDSPTime(double seconds) const
{
    // The reverse of GetDSPTime: with the same 48000 paused ticks, 2 seconds lead back to 48000 +
    // 96000 = 144000. Ticks past the largest value stop there instead of wrapping.
    const uint64_t base = m_RateChangeTicks + m_PausedTicks;
    const uint64_t ticks = AudioSecondsToClock(seconds - m_RateChangeDSPTime, double(GetOutputSampleRate()));
    return ticks > ~uint64_t(0) - base ? ~uint64_t(0) : base + ticks;
}

// Keeps the time continuous when the rate changes. At 44100 Hz, 441000 ticks are 10 seconds;
// divided by a new rate of 48000 they would read as 9.19. So the time reached is stored, and only
// later ticks are divided by the new rate.
void AudioManager::KeepDSPTimeAcrossRateChange(int rateBefore, uint64_t clockBefore, double dspTimeBefore)
{
    if (m_FMODSystem == nullptr || GetOutputSampleRate() == rateBefore)
        return;
    m_RateChangeTicks = clockBefore;
    m_RateChangeDSPTime = dspTimeBefore;
    // The pauses so far are in the time kept; one still running counts on
    // from here.
    m_PausedTicks = 0;
    // A pause start older than the new base would make the unsigned subtraction in GetDSPTime wrap
    // to a huge value.
    if (m_PauseStartTicks != 0)
        m_PauseStartTicks = clockBefore;
}

AudioManager::Configuration AudioManager::GetConfiguration() const
{
    if (m_FMODSystem == nullptr)
        return Configuration{0, 0, 0, 0, 0};
    // The project may leave rate and buffer to the device: the kit says what runs.
    Configuration configuration = m_ActiveConfiguration;
    unsigned int bufferLength = 0;
    // The asked value stays in place if the kit cannot answer. Speaker mode and voice counts are
    // returned as they were asked for.
    if (AUDIO_KIT_CHECK(m_FMODSystem->getDSPBufferSize(&bufferLength, nullptr)))
        configuration.dspBufferSize = int(bufferLength);
    int rate = 0;
    if (AUDIO_KIT_CHECK(m_FMODSystem->getSoftwareFormat(&rate, nullptr, nullptr, nullptr, nullptr, nullptr)))
        configuration.sampleRate = rate;
    return configuration;
}

bool AudioManager::SetConfiguration(const Configuration& configuration)
{
    // Without a running kit nothing is restarted, so nothing is taken.
    if (m_FMODSystem == nullptr)
        return false;
    m_DefaultSpeakerMode = configuration.speakerMode;
    m_SampleRate = configuration.sampleRate;
    m_DSPBufferSize = configuration.dspBufferSize;
    m_VirtualVoiceCount = configuration.virtualVoiceCount;
    m_RealVoiceCount = configuration.realVoiceCount;
    // Stored values are bounded as loaded ones are.
    CheckConsistency();
    // Restarts even when the new values equal the old ones.
    ShutdownReinitializeAndReload();
    // A system pointer alone is no proof of success; an update that reports an uninitialised kit
    // shows that the restart did not finish.
    return m_FMODSystem != nullptr && m_FMODSystem->update() != audiokit::kErrUninitialized;
}

AudioEffectInternalDefinition* AudioManager::GetCurrentSpatializerDefinition() const
{
    // No plugin chosen and a chosen name without a matching definition both give null, so callers
    // cannot tell the two apart.
    if (m_SpatializerPlugin.empty())
        return nullptr;
    dynamic_array<AudioEffectInternalDefinition*> spatializers(kMemTempAlloc);
    GetAudioSpatializerDefinitions(spatializers);
    for (AudioEffectInternalDefinition* definition : spatializers)
        if (m_SpatializerPlugin == definition->GetName())
            return definition;
    return nullptr;
}

int AudioManager::GetSpeakerCount() const
{
    // Indexed by speaker mode, with entry 0 only filling the place: mode 2 gives 2 speakers and
    // mode 5 gives 6. CheckConsistency also lets mode 7 through, which lies beyond the table and
    // is answered with 2, as is a missing kit.
    static const int kSpeakersOfMode[] = {0, 1, 2, 4, 5, 6, 8};
    if (m_FMODSystem != nullptr && m_ActiveConfiguration.speakerMode >= 1 && m_ActiveConfiguration.speakerMode <= 6)
        return kSpeakersOfMode[m_ActiveConfiguration.speakerMode];
    return 2;
}
