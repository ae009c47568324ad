// Clips without a resource file: downloads read through the kit's file
// callbacks, movie sound pulled from a byte queue, and samples a script
// generates through its reader.
#include "Runtime/Audio/AudioClipLegacyData.h"

#include "Platform/AudioKit/AudioKit.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/AssetBundles/WWW.h"
#include "Runtime/Audio/AudioKitCheck.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioModule.h"
#include "Runtime/Audio/AudioScriptBufferManager.h"
#include "Runtime/Audio/MovieAudioHooks.h"
#include "Runtime/Audio/sound/SoundManager.h"
#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"
#include "Runtime/Scripting/ScriptingExceptionLog.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Utilities/Word.h"

#include <algorithm>
#include <cstring>

// One lock serves the queues of all clips, so work on one makes the others wait. The functions
// below hold it for queue work alone and call no movie hook or script under it.
Mutex AudioClip::LegacyData::m_AudioQueueMutex;

namespace
{
    void LogNonLegacy(const char* operation, int instanceID)
    {
        DebugStringToFile(Format("Trying to call %s on non-legacy AudioClip!", operation), 0, __FILE__, __LINE__,
                          kLogModeError, instanceID);
    }

    // Tracker types cannot be streamed, but InitStream takes them when they are downloaded whole.
    bool IsTrackerType(int type)
    {
        return type == audiokit::kSoundTypeIT || type == audiokit::kSoundTypeMOD || type == audiokit::kSoundTypeS3M ||
               type == audiokit::kSoundTypeXM;
    }

    // What the download callbacks keep per open file.
    struct DownloadFile
    {
        // Not retained by this record, so the download must outlive the open file.
        WWW* download;
        std::uint64_t position;
        // Fixed when the file is opened. It bounds seeks even after more bytes have arrived.
        std::uint64_t estimatedSize;
    };

    // Holds the download's lock for a scope, so that each early return in the callbacks gives it
    // back.
    struct PartialDataLock
    {
        explicit PartialDataLock(WWW& download) : www(download) { www.LockPartialData(); }
        ~PartialDataLock() { www.UnlockPartialData(); }
        WWW& www;
    };

    const char* const kScriptPCMReadSignature = "static FMOD_RESULT AudioClip::ScriptPCMReadCallback(FMOD_SOUND *, void *, unsigned int)";
    const char* const kScriptPCMSetPositionSignature =
        "static FMOD_RESULT AudioClip::ScriptPCMSetPositionCallback(FMOD_SOUND *, int, unsigned int, FMOD_TIMEUNIT)";
    // Null when there is no audio manager. The script callbacks then run nothing and report
    // success.
    AudioScriptBufferManager* ScriptBuffers()
    {
        AudioManager* manager = GetAudioManagerPtr();
        return manager != nullptr ? manager->GetScriptBufferManager() : nullptr;
    }

    // Runs a clip's script method on a kit thread; an exception is logged
    // with the clip and reported as false.
    bool InvokeClipScript(ScriptingInvocation& invocation, int clipInstanceID)
    {
        invocation.logExceptions = false;
        MonoException* exception = nullptr;
        invocation.Invoke(&exception);
        if (exception == nullptr)
            return true;
        Scripting::LogException(exception, clipInstanceID, std::string());
        return false;
    }

    const char* const kMoviePCMReadSignature = "static FMOD_RESULT AudioClip::moviepcmread(FMOD_SOUND *, void *, unsigned int)";
}

// Initialised at compile time, so it can be read before other files' static objects are
// constructed. It may hold no table, which is why its users test the pointer first.
constinit HookSlot<const MovieAudioHooks*> gMovieAudioHooks;

// Does nothing when the block exists, so repeated calls keep the download reference, the queue and
// the script methods. Members that read m_LegacyData without a test rely on this having run.
void AudioClip::EnableLegacyMode()
{
    if (m_LegacyData == nullptr)
        m_LegacyData = NORVO_NEW(LegacyData, kMemAudio)();
}

// Lets go of the download and the movie but keeps the block itself. Both pointers end null, so a
// second call does nothing more.
void AudioClip::ReleaseLegacyData()
{
    if (m_LegacyData == nullptr)
        return;
    if (m_LegacyData->m_WWW != nullptr)
    {
        // The back pointer goes first: the release may destroy the download, and one that lives on
        // must not point at this clip.
        m_LegacyData->m_WWW->SetAudioClip(nullptr);
        m_LegacyData->m_WWW->Release();
        m_LegacyData->m_WWW = nullptr;
    }
    const MovieAudioHooks* hooks = gMovieAudioHooks.Get();
    // The movie holds its own pointer to the clip and has to drop it before the clip goes. Without
    // a hook table only the clip's side is cleared.
    if (m_LegacyData->m_MovieSource != nullptr && hooks != nullptr && hooks->forgetAudioClip)
        hooks->forgetAudioClip(m_LegacyData->m_MovieSource, this);
    m_LegacyData->m_MovieSource = nullptr;
}

// Needs the block, so callers run EnableLegacyMode first. A clip with no script object keeps the
// methods it had, null for a new block, and the callbacks then have nothing to run.
void AudioClip::CopyScriptMethods()
{
    if (GetCachedScriptingObject() == nullptr)
        return;
    const AudioScriptingClasses& classes = GetAudioScriptingClasses();
    m_LegacyData->m_PCMReaderMethod = classes.invokePCMReaderCallback;
    m_LegacyData->m_PCMSetPositionMethod = classes.invokePCMSetPositionCallback;
}

// Points the clip at a download, a movie or both. A soundType other than 0 overrides the URL's
// extension. A refused download is not retained. True means the source was accepted; its sound may
// still be empty, and ReadyToPlay then tries again.
bool AudioClip::InitStream(WWW* download, MoviePlayback* movie, bool stream, bool compressed, int soundType)
{
    EnableLegacyMode();
    LegacyData& data = *m_LegacyData;
    if (download != nullptr)
    {
        // A missing URL becomes an empty one, which has no extension, so the type must then come
        // from the caller.
        const char* url = download->GetUrl() != nullptr ? download->GetUrl() : "";
        std::string extension = GetPathNameExtension(std::string(url));
        // Lowered so that "song.MP3" finds the same format as "song.mp3"; the messages below print
        // this form.
        for (char& c : extension)
            c = ToLower(c);
        data.m_SoundType = soundType != 0 ? soundType : GetFormatFromExtension(extension.c_str());
        if (data.m_SoundType == audiokit::kSoundTypeUnknown)
        {
            ErrorStringObject(Format("Unable to determine the audio type from the URL (%s) . Please specify the type.", url), this);
            return false;
        }
        if (stream && IsTrackerType(data.m_SoundType))
        {
            ErrorStringObject("Tracker files (XM/IT/MOD/S3M) cannot be streamed in realtime but must be fully downloaded "
                              "before they can play.",
                              this);
            return false;
        }
        // Applies to whole downloads as well as streamed ones, and to a type the caller named.
        if (data.m_SoundType == audiokit::kSoundTypeMPEG)
        {
            ErrorStringObject(Format("Streaming of '%s' on this platform is not supported", extension.c_str()), this);
            return false;
        }
        // The clip holds one reference per download. Passing the same one again must not retain it
        // twice, since ReleaseLegacyData releases it once.
        if (data.m_WWW != download)
        {
            download->Retain();
            if (data.m_WWW != nullptr)
            {
                data.m_WWW->SetAudioClip(nullptr);
                data.m_WWW->Release();
            }
            data.m_WWW = download;
        }
        download->SetAudioClip(this);
        data.m_FromStream = true;
        data.m_WWWStream = stream;
        data.m_WWWCompressed = compressed;
        {
            // Growing the vector can move its buffer, so this needs the lock that readers of the
            // queue take.
            Mutex::AutoLock lock(LegacyData::m_AudioQueueMutex);
            if (data.m_AudioQueue.capacity() < LegacyData::kDownloadQueueCapacity)
                data.m_AudioQueue.reserve(LegacyData::kDownloadQueueCapacity);
        }
        if (!IsAudioDisabledForClips())
        {
            m_Sound.Release();
            m_Sound = CreateSound();
        }
    }
    // Assigned even when null, so a clip given a download alone no longer points at an earlier
    // movie.
    data.m_MovieSource = movie;
    if (movie == nullptr)
        return true;
    data.m_FromStream = true;
    if (!IsAudioDisabledForClips())
    {
        m_Sound.Release();
        m_Sound = CreateSound();
    }
    return true;
}

// Makes a clip whose samples come from a script's reader. False means that audio is disabled,
// which is not logged, or that the format was refused, which is. The result of CreateSound is not
// tested, so true does not promise a valid sound.
bool AudioClip::CreateUserSound(const std::string& name, std::uint32_t frames, int channels, int frequency, bool stream)
{
    if (IsAudioDisabledForClips())
        return false;
    // The kit mixes at most 8 channels, and an empty or rateless sound cannot play.
    if (channels < 1 || channels > 8 || frequency <= 0 || frames == 0)
    {
        ErrorStringObject(Format("AudioClip.Create failed; %d channels, frequency %d and %u samples cannot make a clip "
                                 "(1 to 8 channels, frequency and samples above 0).",
                                 channels, frequency, frames),
                          this);
        return false;
    }
    EnableLegacyMode();
    m_Sound.Release();
    m_Channels = channels;
    m_Frequency = frequency;
    // Floats take 32 bits, in step with the float format set below and the 4 bytes a sample in
    // CreateGeneratedSound.
    m_BitsPerSample = 32;
    m_LegacyData->m_IsUserSound = true;
    m_LegacyData->m_UserLengthSamples = frames;
    m_LegacyData->m_UserStream = stream;
    m_LegacyData->m_SoundFormat = audiokit::kSoundFormatPCMFloat;
    // The name and the script methods must be set before the sound is made: CreateGeneratedSound
    // passes the name to the kit, and the callbacks it registers look the methods up in the block.
    SetName(name.c_str());
    CopyScriptMethods();
    m_Sound = CreateSound();
    return true;
}

// Chooses the source in a fixed order: a download, then a movie, then generated samples, then the
// base sound. It needs the block to exist. An empty handle can mean "not yet" as well as "failed".
SoundHandle AudioClip::CreateLegacySound()
{
    if (IsAudioDisabledForClips())
        return SoundHandle();
    LegacyData& data = *m_LegacyData;
    if (data.m_FromStream)
    {
        AudioManager* manager = GetAudioManagerPtr();
        SoundManager* sounds = GetSoundManager();
        if (data.m_WWW != nullptr)
        {
            // A download that is not streamed plays once it is all there.
            if (!data.m_WWWStream && data.m_WWW->GetProgress() != 1.0f)
                return SoundHandle();
            SoundHandle::Instance* instance =
                manager != nullptr ? manager->CreateFMODSoundFromWWW(data.m_WWW, data.m_SoundType, data.m_SoundFormat,
                                                                     m_Frequency, m_Channels, data.m_WWWStream,
                                                                     data.m_WWWCompressed, this)
                                   : nullptr;
            // Without the sound manager nothing can take the new instance into a handle, so it is
            // destroyed here. A null from a failed creation takes the same path.
            if (instance == nullptr || sounds == nullptr)
            {
                DestroySoundHandleInstance(instance);
                return SoundHandle();
            }
            return sounds->GetHandleFromFMODSound(instance, 0, this);
        }
        if (data.m_MovieSource != nullptr)
        {
            SoundHandle::Instance* instance = manager != nullptr ? manager->CreateFMODSoundFromMovie(this) : nullptr;
            if (instance == nullptr || sounds == nullptr)
            {
                DestroySoundHandleInstance(instance);
                return SoundHandle();
            }
            return sounds->GetHandleFromFMODSound(instance, 0, this);
        }
        // Marked as streamed but with neither source left, as after ReleaseLegacyData: the clip
        // keeps the sound it has.
        return m_Sound;
    }
    if (data.m_IsUserSound)
        return CreateGeneratedSound();
    LoadBaseSound();
    return m_Sound;
}

// Describes the generated sound to the kit and has it opened into m_Sound. The length is in bytes:
// 44100 stereo frames give 44100 * 2 * 4 = 352800.
SoundHandle AudioClip::CreateGeneratedSound()
{
    LegacyData& data = *m_LegacyData;
    audiokit::CreateSoundExInfo info;
    // Zeroed first, so fields that are not set below, and the read callback when it is left out,
    // reach the kit as zero or null.
    std::memset(&info, 0, sizeof(info));
    info.cbsize = audiokit::kCreateSoundExInfoSize;
    // 64-bit: 8 channels of 2^32 frames stay exact.
    info.length = std::uint64_t(m_Channels) * std::uint64_t(data.m_UserLengthSamples) * 4u;
    info.numchannels = m_Channels;
    info.defaultfrequency = m_Frequency;
    info.format = audiokit::SoundFormat(data.m_SoundFormat);
    info.suggestedsoundtype = audiokit::SoundType(data.m_SoundType);
    // A sample that kept its samples across a restart gets them back; its
    // reader filled it once and is not run again.
    if (data.m_UserStream || m_SamplesAcrossRestart.empty())
        info.pcmreadcallback = &AudioClip::ScriptPCMReadCallback;
    info.pcmsetposcallback = &AudioClip::ScriptPCMSetPositionCallback;
    const std::uint32_t commonMode = audiokit::kModeOpenUser | audiokit::kModeSoftware | audiokit::kMode3D | audiokit::kModeLoopNormal;
    // A stream asks the reader for samples as it plays; a sample is created whole.
    const std::uint32_t mode = commonMode | (data.m_UserStream ? audiokit::kModeCreateStream : audiokit::kModeCreateSample);
    SoundManager* sounds = GetSoundManager();
    if (sounds == nullptr)
        return SoundHandle();
    const int result = sounds->CreateSoundInternal(GetName(), mode, &info, m_Sound, 0, this);
    // A failure is reported but not returned, so the caller has to test the handle.
    if (result != audiokit::kOK)
        CheckAudioKitResult(result, __FILE__, __LINE__,
                            "GetSoundManager()->CreateSoundInternal (GetName(), mode, &exinfo, m_Sound, 0, this)");
    return m_Sound;
}

// Wraps a sound that is already open. When there is no sound manager it returns false before
// touching the clip or the instance, which then still belongs to the caller.
bool AudioClip::InitWSound(SoundHandle::Instance* instance)
{
    SoundManager* sounds = IsAudioDisabledForClips() ? nullptr : GetSoundManager();
    if (sounds == nullptr)
        return false;
    EnableLegacyMode();
    m_Sound.Release();
    CopyScriptMethods();
    m_Sound = sounds->GetHandleFromFMODSound(instance, 0, this);
    // Marked open at once, so ReadyToPlay does not try to load it again.
    m_LegacyData->m_OpenState = LegacyData::kSoundOpen;
    return m_Sound.IsValid();
}

// Only prepares the clip: the kit's sound is opened by a later ReadyToPlay. Null clears the movie
// and leaves the format and the other fields as they were.
void AudioClip::SetMoviePlayback(MoviePlayback* movie)
{
    if (IsAudioDisabledForClips())
        return;
    EnableLegacyMode();
    LegacyData& data = *m_LegacyData;
    data.m_MovieSource = movie;
    if (movie == nullptr)
        return;
    data.m_FromStream = true;
    // CreateLegacySound looks at the download first, so one left here would win over the movie.
    if (data.m_WWW != nullptr)
    {
        data.m_WWW->SetAudioClip(nullptr);
        data.m_WWW->Release();
        data.m_WWW = nullptr;
    }
    const MovieAudioHooks* hooks = gMovieAudioHooks.Get();
    // Without hooks both are 0, and the clip has no usable format.
    m_Channels = hooks != nullptr ? hooks->getAudioChannelCount(movie) : 0;
    m_Frequency = hooks != nullptr ? hooks->getAudioRate(movie) : 0;
    // Movie sound is 16-bit, and MaxQueuedBytes counts two bytes a sample on that ground.
    m_BitsPerSample = 16;
    data.m_SoundFormat = audiokit::kSoundFormatPCM16;
    data.m_SoundType = audiokit::kSoundTypeRaw;
    // Makes the next ReadyToPlay open a sound for this movie, even if the clip had one open
    // before.
    data.m_OpenState = LegacyData::kSoundNotOpen;
}

// Logs an error for a clip without a block. GetMovie below asks the same quietly, and answers even
// while audio is disabled.
MoviePlayback* AudioClip::GetMoviePlayback() const
{
    if (IsAudioDisabledForClips())
        return nullptr;
    if (m_LegacyData == nullptr)
    {
        LogNonLegacy("MoviePlayback *AudioClip::GetMoviePlayback() const", GetInstanceID());
        return nullptr;
    }
    return m_LegacyData->m_MovieSource;
}

MoviePlayback* AudioClip::GetMovie() const
{
    return m_LegacyData != nullptr ? m_LegacyData->m_MovieSource : nullptr;
}

// More than a query: when the sound is not open it tries to load it, so polling this is what
// starts a download or movie clip once its data is there.
bool AudioClip::ReadyToPlay()
{
    if (IsAudioDisabledForClips())
        return false;
    if (m_LegacyData == nullptr)
        return SoundHandleAPI::GetLoadState(m_Sound) == SoundHandleShared::kLoaded;
    LegacyData& data = *m_LegacyData;
    // Generated clips, and clips with neither download nor movie, have nothing to wait for.
    if ((data.m_WWW == nullptr && data.m_MovieSource == nullptr) || data.m_IsUserSound ||
        data.m_OpenState == LegacyData::kSoundOpen)
        return true;
    // Not open yet: a failed load leaves it not open.
    return LoadSound();
}

// Takes the whole block or none of it. False from a clip with a block means that the queue is full
// and the caller should offer the same bytes again later. The bytes are copied. The hooks are
// asked for the channel count before the lock is taken.
bool AudioClip::QueueAudioData(const void* bytes, std::uint32_t count)
{
    if (m_LegacyData == nullptr)
    {
        LogNonLegacy("bool AudioClip::QueueAudioData(void *, unsigned int)", GetInstanceID());
        return false;
    }
    // A movie made from a download tells its clip no channel count: the movie knows it.
    const MovieAudioHooks* hooks = gMovieAudioHooks.Get();
    MoviePlayback* movie = m_LegacyData->m_MovieSource;
    const int channels = movie != nullptr && hooks != nullptr ? hooks->getAudioChannelCount(movie) : m_Channels;
    Mutex::AutoLock lock(LegacyData::m_AudioQueueMutex);
    std::vector<std::uint8_t>& queue = m_LegacyData->m_AudioQueue;
    // Added in 64 bits, so a huge count cannot wrap and slip under the limit. In stereo, three
    // blocks of 16384 make 49152 and fit; a fourth would make 65536, above 65535.
    if (std::uint64_t(queue.size()) + count > LegacyData::MaxQueuedBytes(channels))
        return false;
    const std::uint8_t* first = static_cast<const std::uint8_t*>(bytes);
    queue.insert(queue.end(), first, first + count);
    // More sound means that the end marked earlier was not the end, so short reads wait again.
    m_LegacyData->m_AudioQueueEnded = false;
    return true;
}

// Fills the whole request or leaves both the destination and the queue untouched, so the kit does
// not get a gap in the middle of a movie's sound. Only a queue marked as ended is padded.
bool AudioClip::GetQueuedAudioData(void** destination, std::uint32_t count)
{
    if (m_LegacyData == nullptr)
    {
        LogNonLegacy("bool AudioClip::GetQueuedAudioData(void **, unsigned int)", GetInstanceID());
        return false;
    }
    Mutex::AutoLock lock(LegacyData::m_AudioQueueMutex);
    std::vector<std::uint8_t>& queue = m_LegacyData->m_AudioQueue;
    if (queue.size() < count)
    {
        // The movie's last part is shorter than a read: it plays, then silence.
        if (!m_LegacyData->m_AudioQueueEnded || queue.empty())
            return false;
        // With 100 bytes left and 160 asked for, 100 are copied and 60 zeroed. The queue is then
        // empty, so the next request is refused although the end is still marked.
        std::memcpy(*destination, queue.data(), queue.size());
        std::memset(static_cast<std::uint8_t*>(*destination) + queue.size(), 0, count - queue.size());
        queue.clear();
        return true;
    }
    std::memcpy(*destination, queue.data(), count);
    // Moves the remaining bytes to the front, at most MaxQueuedBytes of them, so that queue.data()
    // is the next byte to play.
    queue.erase(queue.begin(), queue.begin() + count);
    return true;
}

// Removes no bytes; it lets the next read that is longer than the rest be padded with silence.
void AudioClip::EndQueuedAudio()
{
    if (m_LegacyData == nullptr)
        return;
    Mutex::AutoLock lock(LegacyData::m_AudioQueueMutex);
    m_LegacyData->m_AudioQueueEnded = true;
}

std::size_t AudioClip::GetQueuedAudioBytes() const
{
    if (m_LegacyData == nullptr)
        return 0;
    // The size is read under the lock because the decoder or the kit may be changing the vector on
    // another thread.
    Mutex::AutoLock lock(LegacyData::m_AudioQueueMutex);
    return m_LegacyData->m_AudioQueue.size();
}

void AudioClip::ClearQueue()
{
    if (m_LegacyData == nullptr)
    {
        LogNonLegacy("void AudioClip::ClearQueue()", GetInstanceID());
        return;
    }
    Mutex::AutoLock lock(LegacyData::m_AudioQueueMutex);
    m_LegacyData->m_AudioQueue.clear();
    // Sound queued after clearing is a new run, so the old end must not have it padded with
    // silence.
    m_LegacyData->m_AudioQueueEnded = false;
}

// Goes from the kit's sound to its clip: the user data gives a tagged record, the record an
// instance, the instance its parent clip. Null covers each failure on the way and a clip without a
// block, so callers may use m_LegacyData untested. The operation is only text for the log.
AudioClip* AudioClip::ClipOfSound(audiokit::Sound* sound, const char* operation)
{
    void* record = nullptr;
    if (sound == nullptr || sound->getUserData(&record) != audiokit::kOK)
        return nullptr;
    // The tag is compared before the cast, so a record owned by another type is not read as an
    // instance.
    const SoundHandle::Instance* instance =
        static_cast<const SoundHandle::Instance*>(TypeTaggedUserData::OwnerIf(record, SoundHandle::Instance::GetTypeTag()));
    AudioClip* clip = dynamic_cast<AudioClip*>(GetParentSampleClipFromInstance(instance));
    if (clip != nullptr && clip->m_LegacyData == nullptr)
    {
        LogNonLegacy(operation, clip->GetInstanceID());
        return nullptr;
    }
    return clip;
}

// Runs on the kit's streaming thread. "Not ready" asks the kit to try again later, and nothing has
// been written to its buffer then.
audiokit::Result AudioClip::moviepcmread(audiokit::Sound* sound, void* data, unsigned int bytes)
{
    AudioClip* clip = ClipOfSound(sound, kMoviePCMReadSignature);
    if (clip == nullptr)
        return audiokit::kErrFileNotFound;
    return clip->GetQueuedAudioData(&data, bytes) ? audiokit::kOK : audiokit::kErrNotReady;
}

// Fills the kit's buffer from the clip's script reader. Without buffers, a script object or a
// reader method it reports success and leaves the buffer alone. A failure part way also ends in
// success, with the slices filled so far kept.
audiokit::Result AudioClip::ScriptPCMReadCallback(audiokit::Sound* sound, void* data, unsigned int bytes)
{
    AudioClip* clip = ClipOfSound(sound, kScriptPCMReadSignature);
    if (clip == nullptr)
        return audiokit::kErrFileEOF;
    AudioScriptBufferManager* buffers = ScriptBuffers();
    MonoObject* target = clip->GetCachedScriptingObject();
    if (buffers == nullptr || target == nullptr || clip->m_LegacyData->m_PCMReaderMethod.IsNull())
        return audiokit::kOK;
    // A kit thread must be attached to the script runtime before it touches the array or calls a
    // method, so this comes before both.
    buffers->AttachFilterThread();
    // Held while the script runs, because the array is shared. Readers of different clips
    // therefore run one after another.
    Mutex::AutoLock lock(buffers->GetPCMReadMutex());
    // A request longer than the shared array reaches the script in slices.
    const std::uint32_t floats = bytes / sizeof(float);
    for (std::uint32_t done = 0; done < floats;)
    {
        // 5000 floats go as 4096 and then 904.
        const std::uint32_t count = std::min(AudioScriptBufferManager::kPCMReadArrayLength, floats - done);
        MonoArray* array = buffers->GetPCMReadArray(count);
        if (array == nullptr)
            break;
        // The array is shared by every clip's reader: what a reader leaves
        // unwritten (a clip made without one writes nothing) is silence, never
        // the last samples another clip's reader gave.
        float* samples = static_cast<float*>(scripting_array_element_ptr(array, 0, sizeof(float)));
        std::memset(samples, 0, size_t(count) * sizeof(float));
        ScriptingInvocation invocation(target, clip->m_LegacyData->m_PCMReaderMethod);
        invocation.arguments.AddArray(array);
        // A reader that throws ends the request: its slice is not copied and no further slice is
        // asked for.
        if (!InvokeClipScript(invocation, clip->GetInstanceID()))
            break;
        std::memcpy(static_cast<float*>(data) + done, samples, size_t(count) * sizeof(float));
        done += count;
    }
    return audiokit::kOK;
}

// Tells the script that the kit moved to another position. It does not use the shared array, so it
// takes no lock. An exception in the script is logged, but the seek still succeeds.
audiokit::Result AudioClip::ScriptPCMSetPositionCallback(audiokit::Sound* sound, int, unsigned int position, unsigned int)
{
    AudioClip* clip = ClipOfSound(sound, kScriptPCMSetPositionSignature);
    if (clip == nullptr)
        return audiokit::kErrFileCouldNotSeek;
    AudioScriptBufferManager* buffers = ScriptBuffers();
    MonoObject* target = clip->GetCachedScriptingObject();
    if (buffers == nullptr || target == nullptr || clip->m_LegacyData->m_PCMSetPositionMethod.IsNull())
        return audiokit::kOK;
    buffers->AttachFilterThread();
    ScriptingInvocation invocation(target, clip->m_LegacyData->m_PCMSetPositionMethod);
    invocation.arguments.AddInt(int(position));
    InvokeClipScript(invocation, clip->GetInstanceID());
    return audiokit::kOK;
}

// ---- download file callbacks: the kit names the file by the download itself

audiokit::Result AudioClip::WWWOpen(const char* name, int, std::uint64_t* fileSize, void** handle, void** userData)
{
    // The name is the download's own address, not text. It must have been made from a WWW*, since
    // the cast back checks nothing.
    WWW* download = reinterpret_cast<WWW*>(const_cast<char*>(name));
    if (download == nullptr || fileSize == nullptr || handle == nullptr || userData == nullptr)
        return audiokit::kErrInvalidParam;
    // The count and the progress are read under one lock so that they belong to the same moment;
    // the estimate divides one by the other.
    PartialDataLock lock(*download);
    const std::uint64_t arrived = download->GetPartialSize();
    const float progress = download->GetProgress();
    // Nothing yet, or no progress to estimate the size from: not yet.
    if (arrived == 0 || !(progress > 0.0f))
        return audiokit::kErrNotReady;
    // 1000 bytes at progress 0.25 give 4000. The progress is above 0 here, and the negated test
    // above has turned NaN away as well. Capping it at 1 keeps the estimate from falling below
    // what has arrived.
    const double estimate = double(arrived) * (1.0 / double(std::min(progress, 1.0f)));
    // Converting a double of 2^64 or more to an integer is undefined, so estimates from 1.8e19,
    // just below that, become the largest value. The max covers rounding, which could put the
    // estimate under the arrived count.
    const std::uint64_t size = estimate >= 1.8e19 ? UINT64_MAX : std::max<std::uint64_t>(arrived, std::uint64_t(estimate));
    *fileSize = size;
    *userData = NORVO_NEW(DownloadFile, kMemAudio)(DownloadFile{download, 0, size});
    *handle = download;
    // The outputs are written on success alone. The record now belongs to the open file until
    // WWWClose deletes it.
    return audiokit::kOK;
}

audiokit::Result AudioClip::WWWClose(void* handle, void* userData)
{
    if (handle == nullptr)
        return audiokit::kErrInvalidParam;
    DownloadFile* file = static_cast<DownloadFile*>(userData);
    // Deletes the record but does not release the download, since WWWOpen took no reference to it.
    NORVO_DELETE(file, kMemAudio);
    return audiokit::kOK;
}

// Copies what has arrived, up to the request, and moves the position on. A short read also reports
// its bytes, so with 200 of 800 available the kit gets those 200 together with "not ready" or the
// end of the file.
audiokit::Result AudioClip::WWWRead(void* handle, void* buffer, unsigned int bytes, unsigned int* bytesRead, void* userData)
{
    DownloadFile* file = static_cast<DownloadFile*>(userData);
    if (handle == nullptr || file == nullptr)
        return audiokit::kErrInvalidParam;
    PartialDataLock lock(*file->download);
    const std::uint64_t arrived = file->download->GetPartialSize();
    // Keeps the unsigned subtraction below from wrapping to a huge count.
    if (arrived < file->position)
        return audiokit::kErrNotReady;
    const std::uint64_t count = std::min<std::uint64_t>(arrived - file->position, bytes);
    if (count > 0)
        std::memcpy(buffer, file->download->GetPartialData() + file->position, size_t(count));
    // Moves on after short reads too, so the next request continues behind the bytes already
    // handed over.
    file->position += count;
    if (bytesRead != nullptr)
        *bytesRead = unsigned(count);
    // A request that ends exactly at the last byte still succeeds; the read after it reports the
    // end.
    if (count == bytes)
        return audiokit::kOK;
    // Short of the request while more is coming: the kit plays silence and asks again.
    return file->download->IsDone() ? audiokit::kErrFileEOF : audiokit::kErrNotReady;
}

// Moves the position within both what has arrived and the size told to the kit. With 1000 bytes
// arrived, 1000 is accepted and 1001 refused. A refused seek leaves the position as it was.
audiokit::Result AudioClip::WWWSeek(void* handle, std::uint64_t position, void* userData)
{
    DownloadFile* file = static_cast<DownloadFile*>(userData);
    if (handle == nullptr || file == nullptr)
        return audiokit::kErrInvalidParam;
    PartialDataLock lock(*file->download);
    if (position > file->download->GetPartialSize() || position > file->estimatedSize)
        return audiokit::kErrFileCouldNotSeek;
    file->position = position;
    return audiokit::kOK;
}
