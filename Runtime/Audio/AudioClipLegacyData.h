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
    // Movie sound waits here for the kit: the largest read (8 channels of
    // 16 bits) fits beside one more block of the movie's decoder, so neither
    // side can wait on the other for good.
    static constexpr std::uint32_t kMaxQueuedBytes = kMovieReadFrames * 8 * 2 + 16384;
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
