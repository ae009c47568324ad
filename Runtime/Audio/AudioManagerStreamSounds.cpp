// The kit sounds of clips that play a download or a movie's sound.
#include "Runtime/Audio/AudioManager.h"

#include "Platform/AudioKit/AudioKit.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioClipLegacyData.h"
#include "Runtime/Audio/MovieAudioHooks.h"
#include "Runtime/Audio/sound/SoundManager.h"
#include "Runtime/BaseClasses/ObjectSerialization.h"

#include <cstring>

namespace
{
    // The block is zeroed first and cbsize written afterwards, since the memset would wipe it. A
    // caller fills in just the fields its sound needs, and the rest reach the kit as zero.
    audiokit::CreateSoundExInfo EmptySoundInfo()
    {
        audiokit::CreateSoundExInfo info;
        std::memset(&info, 0, sizeof(info));
        info.cbsize = audiokit::kCreateSoundExInfoSize;
        return info;
    }
}

// Gives null without a kit or a download, and also when the load fails; in that last case
// LoadStreamSound has recorded the result. The clip may be null here, unlike for a movie.
SoundHandle::Instance* AudioManager::CreateFMODSoundFromWWW(WWW* download, int soundType, int format, int frequency,
                                                            int channels, bool stream, bool compressed, AudioClip* clip)
{
    if (m_FMODSystem == nullptr || download == nullptr)
        return nullptr;
    audiokit::CreateSoundExInfo info = EmptySoundInfo();
    info.numchannels = channels;
    info.defaultfrequency = frequency;
    info.format = audiokit::SoundFormat(format);
    info.decodebuffersize = 16384;
    info.suggestedsoundtype = audiokit::SoundType(soundType);
    info.useropen = &AudioClip::WWWOpen;
    info.userclose = &AudioClip::WWWClose;
    info.userread = &AudioClip::WWWRead;
    info.userseek = &AudioClip::WWWSeek;
    std::uint32_t mode = audiokit::kModeSoftware | audiokit::kMode3D | audiokit::kModeLoopOff;
    mode |= soundType == audiokit::kSoundTypeMPEG ? audiokit::kModeMpegSearch : audiokit::kModeIgnoreTags;
    // stream wins over compressed: with both true the sound is opened as a stream, and compressed
    // matters for a fully loaded sample only.
    mode |= stream ? audiokit::kModeCreateStream
                   : compressed ? audiokit::kModeCreateCompressedSample : audiokit::kModeCreateSample;
    if (soundType == audiokit::kSoundTypeRaw)
        mode |= audiokit::kModeOpenRaw;
    // The name argument carries the address of the download, not text, so it must not be read or
    // logged as a path.
    return LoadStreamSound(reinterpret_cast<const char*>(download), mode, info, clip);
}

SoundHandle::Instance* AudioManager::CreateFMODSoundFromMovie(AudioClip* clip)
{
    // The clip is required here because the movie is fetched from it.
    if (m_FMODSystem == nullptr || clip == nullptr)
        return nullptr;
    const MovieAudioHooks* hooks = gMovieAudioHooks.Get();
    MoviePlayback* movie = clip->GetMovie();
    audiokit::CreateSoundExInfo info = EmptySoundInfo();
    info.length = 0xFFFFFFFFu;
    info.decodebuffersize = AudioClip::LegacyData::kMovieReadFrames;
    info.format = audiokit::kSoundFormatPCM16;
    // Rate and channel count are 0 unless the hooks are installed and the clip has a movie. The
    // load is still tried then, and its result decides.
    info.defaultfrequency = hooks != nullptr && movie != nullptr ? hooks->getAudioRate(movie) : 0;
    info.numchannels = hooks != nullptr && movie != nullptr ? hooks->getAudioChannelCount(movie) : 0;
    info.pcmreadcallback = &AudioClip::moviepcmread;
    const std::uint32_t mode = audiokit::kModeIgnoreTags | audiokit::kModeOpenUser | audiokit::kModeCreateStream |
                               audiokit::kModeSoftware | audiokit::kMode3D | audiokit::kModeLoopOff;
    // There is no name to open: the samples come from moviepcmread, set above.
    return LoadStreamSound(nullptr, mode, info, clip);
}

SoundHandle::Instance* AudioManager::LoadStreamSound(const char* name, std::uint32_t mode, audiokit::CreateSoundExInfo& info,
                                                     AudioClip* clip)
{
    // The kit's stream and sample memory of the sound is the clip's (the
    // manager's without one), as a profiler counts it.
    ObjectAllocationRootScope root(clip != nullptr ? static_cast<Object&>(*clip) : static_cast<Object&>(*this));
    SoundHandle::Instance* instance = nullptr;
    const int result = LoadFMODSound(&instance, name, mode, clip, 0, 0, &info);
    if (result == audiokit::kOK)
        return instance;
    // The failing result is kept on the manager, so a caller that gets null can still ask for the
    // reason.
    SetLastFMODError(result);
    return nullptr;
}
