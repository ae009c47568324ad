#pragma once
// The run-time block of clips without a resource file: their kit sound
// comes from a download, a movie's PCM queue or a script's reader.
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Scripting/Backend/ScriptingTypes.h"
#include "Runtime/Threads/Mutex.h"
#include <vector>

struct AudioClip::LegacyData
{
    // The kit reads a movie's sound this many sample frames at a time.
    static constexpr std::uint32_t kMovieReadFrames = 4096;
    // The movie's decoder offers its sound in blocks of this size.
    static constexpr std::uint32_t kMovieBlockBytes = 16384;
    static constexpr std::uint32_t kMaxQueuedBytes = 65535;
    // Movie sound waits here for the kit: up to three of the decoder's
    // blocks. A read of 16-bit sound larger than those (7 or 8 channels)
    // gets room for itself and all but a byte of one more block, so neither
    // side can wait on the other for good.
    static constexpr std::uint32_t MaxQueuedBytes(int channels)
    {
        const std::uint32_t read = kMovieReadFrames * 2u * std::uint32_t(channels > 0 ? channels : 0);
        return read + kMovieBlockBytes - 1 > kMaxQueuedBytes ? read + kMovieBlockBytes - 1 : kMaxQueuedBytes;
    }
    static constexpr std::uint32_t kDownloadQueueCapacity = 65536;
    enum OpenState
    {
        kSoundOpen = 0,
        kSoundNotOpen = 3
    };

    int m_SoundType = 0;
    int m_SoundFormat = 0;
    std::vector<std::uint8_t> m_AudioQueue;
    // The movie queued its last sound: a read longer than the rest takes it.
    bool m_AudioQueueEnded = false;
    bool m_IsUserSound = false;
    std::uint32_t m_UserLengthSamples = 0;
    bool m_UserStream = true;
    WWW* m_WWW = nullptr;
    bool m_FromStream = false;
    MoviePlayback* m_MovieSource = nullptr;
    int m_OpenState = kSoundNotOpen;
    ScriptingMethodMono m_PCMReaderMethod = ScriptingMethodMono::Null;
    ScriptingMethodMono m_PCMSetPositionMethod = ScriptingMethodMono::Null;
    bool m_WWWStream = false;
    bool m_WWWCompressed = false;

    // Guards the queue of every clip (movie decoder against the kit's streaming thread).
    static Mutex m_AudioQueueMutex;
};
