// The audio manager's microphone recording.
#include "Runtime/Audio/Microphone.h"
#include "Platform/AudioKit/AudioKit.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/sound/SoundManager.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Misc/UserAuthorizationManager.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"
#include <cstring>

namespace
{
    const unsigned kMicrophoneAccess = 2;
    // Open-user sounds come from the description handed to LoadFMODSound instead of a file, so
    // CreateRecordSound has to fill in length, channels, rate and format itself.
    const unsigned kRecordSoundMode = audiokit::kModeOpenUser | audiokit::kModeSoftware | audiokit::kMode3D;

    bool HasMicrophoneAccess()
    {
        return GetUserAuthorizationManager().HasUserAuthorization(kMicrophoneAccess);
    }
}

RecordSoundFormat ChooseRecordSoundFormat(audiokit::Caps caps)
{
    // The order of these tests is the preference: a device offering both 8-bit and 24-bit gets
    // 8-bit, because that bit is looked at first.
    if (caps & audiokit::kCapsOutputFormatPCM16)
        return {audiokit::kSoundFormatPCM16, 2};
    if (caps & audiokit::kCapsOutputFormatPCM8)
        return {audiokit::kSoundFormatPCM8, 1};
    if (caps & audiokit::kCapsOutputFormatPCM24)
        return {audiokit::kSoundFormatPCM24, 3};
    if (caps & audiokit::kCapsOutputFormatPCM32)
        return {audiokit::kSoundFormatPCM32, 4};
    if (caps & audiokit::kCapsOutputFormatPCMFloat)
        return {audiokit::kSoundFormatPCMFloat, 4};
    return {audiokit::kSoundFormatPCM16, 2};
}

uint64_t GetRecordSoundBytes(int lengthSeconds, int frequency, int bytesPerSample)
{
    // Checked before the casts below, where a negative int would turn into a huge unsigned number.
    // CreateRecordSound treats the 0 as a refusal.
    if (lengthSeconds <= 0 || frequency <= 0 || bytesPerSample <= 0)
        return 0;
    // Each factor is widened before multiplying: 3600 s at 192000 Hz and 4 bytes is 2,764,800,000,
    // already past what an int holds.
    return uint64_t(lengthSeconds) * uint64_t(frequency) * uint64_t(bytesPerSample);
}

std::string MakeUniqueRecordDeviceName(const std::map<std::string, int>& taken, const std::string& reported)
{
    // The number is always added to the reported name, not to the last candidate, so a third "Mic"
    // becomes "Mic 2" and not "Mic 1 2".
    std::string candidate = reported;
    for (int suffix = 1; taken.count(candidate) != 0; ++suffix)
        candidate = reported + Format(" %i", suffix);
    return candidate;
}

std::vector<std::string> AudioManager::GetRecordDevices()
{
    // Cleared before the access check, so names from an earlier listing stop resolving once access
    // is gone.
    m_MicrophoneDeviceIDs.clear();
    std::vector<std::string> devices;
    if (m_FMODSystem == nullptr || !HasMicrophoneAccess())
        return devices;
    int count = 0;
    if (m_FMODSystem->getRecordNumDrivers(&count) != audiokit::kOK || count < 1)
        return devices;
    for (int i = 0; i < count; ++i)
    {
        // The kit is told 255 of the 256 zeroed bytes, which leaves a terminator at the end of the
        // longest name.
        char name[256] = {};
        m_FMODSystem->getRecordDriverInfo(i, name, 255, nullptr);
        const std::string unique = MakeUniqueRecordDeviceName(m_MicrophoneDeviceIDs, name);
        m_MicrophoneDeviceIDs[unique] = i;
        devices.push_back(unique);
    }
    return devices;
}

int AudioManager::GetMicrophoneDeviceIDFromName(const std::string& name)
{
    // The first lookup fills the map; later ones use that listing until GetRecordDevices runs
    // again. While it stays empty, every lookup lists the devices anew.
    if (m_MicrophoneDeviceIDs.empty())
        GetRecordDevices();
    std::map<std::string, int>::const_iterator found = m_MicrophoneDeviceIDs.find(name);
    // An unknown name gives 0, which is also the first device's index, so the result alone does
    // not tell the two apart.
    return found != m_MicrophoneDeviceIDs.end() ? found->second : 0;
}

void AudioManager::GetDeviceCaps(int index, int* minFrequency, int* maxFrequency)
{
    audiokit::Caps caps = 0;
    // Without a kit the error takes the same reporting path, and the caller's two frequencies stay
    // as they were.
    const int result = m_FMODSystem != nullptr ? m_FMODSystem->getRecordDriverCaps(index, &caps, minFrequency, maxFrequency)
                                               : int(audiokit::kErrUninitialized);
    if (result != audiokit::kOK)
        ReportError("Failed to get record driver caps", result);
}

// The caller owns the returned instance. Null means failure, already reported except when there is
// no kit; clip may be null.
SoundHandle::Instance* AudioManager::CreateRecordSound(int index, int lengthSeconds, int frequency, AudioClip* clip)
{
    if (m_FMODSystem == nullptr)
        return nullptr;
    audiokit::Caps caps = 0;
    int result = m_FMODSystem->getRecordDriverCaps(index, &caps, nullptr, nullptr);
    if (result != audiokit::kOK)
    {
        ReportError("Failed to get record driver caps", result);
        return nullptr;
    }
    const RecordSoundFormat format = ChooseRecordSoundFormat(caps);
    const uint64_t bytes = GetRecordSoundBytes(lengthSeconds, frequency, format.bytesPerSample);
    // Catches bad input (0) and oversize alike: a day at 192000 Hz in float is 66,355,200,000
    // bytes, over the limit of 4,294,967,295.
    if (bytes == 0 || bytes > kMaxRecordSoundBytes)
    {
        ReportError("Failed to create sound clip for recording", audiokit::kErrInvalidParam);
        return nullptr;
    }

    audiokit::CreateSoundExInfo info;
    memset(&info, 0, sizeof(info));
    info.cbsize = audiokit::kCreateSoundExInfoSize;
    info.length = bytes;
    info.numchannels = 1;
    info.defaultfrequency = frequency;
    info.format = format.format;

    // Allocations made while loading are charged to the clip, or to the manager when there is
    // none.
    Object* owner = clip != nullptr ? static_cast<Object*>(clip) : static_cast<Object*>(this);
    const bool pushed = push_allocation_root(owner, nullptr, false);
    SoundHandle::Instance* instance = nullptr;
    result = LoadFMODSound(&instance, nullptr, kRecordSoundMode, clip, 0, 0, &info);
    // Popped before the result is looked at, so the failure return below leaves the root stack
    // balanced too.
    if (pushed)
        pop_allocation_root();
    if (result != audiokit::kOK)
    {
        DestroySoundHandleInstance(instance);
        ReportError("Failed to create sound clip for recording", result);
        return nullptr;
    }
    return instance;
}

int AudioManager::StartRecord(int index, bool loop, int lengthSeconds, int frequency)
{
    if (m_FMODSystem == nullptr || !HasMicrophoneAccess())
        return 0;
    // Length is checked first, so when both values are bad only the length is reported.
    if (lengthSeconds <= 0)
    {
        ErrorString("Length of the recording must be greater than zero (0)");
        return 0;
    }
    if (frequency <= 0)
    {
        ErrorString("Frequency must be greater than zero (0)");
        return 0;
    }
    AudioClip* clip = static_cast<AudioClip*>(Object::Produce(AudioClip::kClassID, 0, kMemBaseObject, kObjectCreationMainThread));
    if (clip == nullptr)
        return 0;
    SoundHandle::Instance* instance = CreateRecordSound(index, lengthSeconds, frequency, clip);
    if (instance == nullptr)
    {
        // CreateRecordSound has already logged the reason; only the clip is left to undo.
        DestroySingleObject(clip);
        return 0;
    }
    const int result = StartFMODRecord(m_FMODSystem, index, instance, loop);
    if (result != audiokit::kOK)
    {
        // The instance is not attached to the clip until InitWSound, so each has to be destroyed
        // separately.
        DestroySoundHandleInstance(instance);
        DestroySingleObject(clip);
        ReportError("Starting Microphone failed", result);
        return 0;
    }
    // The sound is attached only once recording has started, so no failure path has to take apart
    // a clip that already holds it.
    clip->Reset();
    clip->InitWSound(instance);
    clip->SetName("Microphone");
    return clip->GetInstanceID();
}

bool AudioManager::EndRecord(int index)
{
    if (m_FMODSystem == nullptr)
        return false;
    m_FMODSystem->recordStop(index);
    // True says that a kit was there to ask, not that the device had been recording.
    return true;
}

bool AudioManager::IsRecording(int index)
{
    if (m_FMODSystem == nullptr)
        return false;
    bool recording = false;
    m_FMODSystem->isRecording(index, &recording);
    return recording;
}

unsigned AudioManager::GetRecordPosition(int index)
{
    if (m_FMODSystem == nullptr)
        return 0;
    // Counted in samples, so a one-second recording at 48000 Hz stays within 48000.
    unsigned position = 0;
    m_FMODSystem->getRecordPosition(index, &position);
    return position;
}
