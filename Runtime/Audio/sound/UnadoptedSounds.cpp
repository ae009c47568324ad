#include "Runtime/Audio/sound/UnadoptedSounds.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace
{
    std::mutex s_UnadoptedMutex;
    // Few at a time: the clips of one loading batch.
    std::vector<SoundHandle::Instance*> s_Unadopted;
}

void HoldUnadoptedSound(SoundHandle::Instance& instance)
{
    std::lock_guard<std::mutex> lock(s_UnadoptedMutex);
    s_Unadopted.push_back(&instance);
}

void ForgetUnadoptedSound(SoundHandle::Instance& instance)
{
    std::lock_guard<std::mutex> lock(s_UnadoptedMutex);
    s_Unadopted.erase(std::remove(s_Unadopted.begin(), s_Unadopted.end(), &instance), s_Unadopted.end());
}

void DetachUnadoptedSounds()
{
    std::lock_guard<std::mutex> lock(s_UnadoptedMutex);
    // The system's release stops the kit's workers before it frees the
    // sounds, so one still loading in the background is freed there too.
    for (SoundHandle::Instance* instance : s_Unadopted)
    {
        instance->m_FSB = nullptr;
        instance->m_Sound = nullptr;
        instance->m_LoadState = SoundHandleShared::kUnloaded;
    }
    s_Unadopted.clear();
}
