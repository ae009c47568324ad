#pragma once
// The run-time block of clips without a resource file: their kit sound
// comes from a download, a movie's PCM queue or a script's reader.
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Scripting/Backend/ScriptingTypes.h"
#include "Runtime/Threads/Mutex.h"
#include <vector>

struct AudioClip::LegacyData
{
    // Movie sound waits here for the kit; at most this many bytes.
    static constexpr std::uint32_t kMaxQueuedBytes = 65535;
    static constexpr std::uint32_t kDownloadQueueCapacity = 65536;
    enum OpenState
    {
        kSoundOpen = 0,
        kSoundNotOpen = 3
    };

    int m_SoundType = 0;
    int m_SoundFormat = 0;
    std::vector<std::uint8_t> m_AudioQueue;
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
