/*
 * One mutex guards both the system pointer and the count of opens in flight, so a pass takes the
 * system and is counted in a single step. Closing clears the pointer first, so new passes get null
 * while it waits. The last counted pass to leave wakes the waiting thread.
 */
#include "Runtime/Audio/sound/SoundKitOpenGate.h"

#include <condition_variable>
#include <mutex>

namespace
{
    std::mutex s_GateMutex;
    std::condition_variable s_GateDrained;
    audiokit::System* s_GateSystem = nullptr;
    int s_OpensInFlight = 0;
}

void SoundKitOpenGate::Open(audiokit::System* system)
{
    std::lock_guard<std::mutex> lock(s_GateMutex);
    s_GateSystem = system;
}

// A thread that holds a pass must not call this, as it would wait for itself.
void SoundKitOpenGate::CloseAndDrain()
{
    std::unique_lock<std::mutex> lock(s_GateMutex);
    s_GateSystem = nullptr;
    // Opens in flight are the kit's own work on local files: each ends.
    s_GateDrained.wait(lock, [] { return s_OpensInFlight == 0; });
}

bool SoundKitOpenGate::IsOpen()
{
    std::lock_guard<std::mutex> lock(s_GateMutex);
    return s_GateSystem != nullptr;
}

SoundKitOpenPass::SoundKitOpenPass()
{
    std::lock_guard<std::mutex> lock(s_GateMutex);
    m_System = s_GateSystem;
    if (m_System != nullptr)
        ++s_OpensInFlight;
}

SoundKitOpenPass::~SoundKitOpenPass()
{
    // A refused pass was never counted, so it must not lower the count.
    if (m_System == nullptr)
        return;
    std::lock_guard<std::mutex> lock(s_GateMutex);
    if (--s_OpensInFlight == 0)
        s_GateDrained.notify_all();
}
