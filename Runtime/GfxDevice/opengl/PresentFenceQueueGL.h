#pragma once
// The fences of a context's last presents, oldest first: a present waits
// for the GPU to finish the frame that would put the CPU more frames ahead
// than the device's maximum of buffered frames allows.
#include <cstddef>
#include <cstdint>

struct __GLsync;

class PresentFenceQueueGL
{
public:
    // The most frames a script may let the CPU run ahead.
    static const int kMaxQueuedPresents = 10;
    // A GPU that has not finished a frame after this long no longer holds
    // the CPU back for it.
    static const uint64_t kWaitTimeoutNanoseconds = 1000000000ull;

    // True when the driver has the sync objects the queue needs.
    static bool IsAvailable();

    // After a present: fences the frame just presented, then waits for the
    // oldest frames until at most maxQueued remain. maxQueued of 0 or less
    // leaves pacing to the driver and keeps no fence.
    void AfterPresent(int maxQueued);
    // Deletes every fence without waiting (the context goes away).
    void Clear();
    int GetPendingCount() const { return m_Count; }
    // The waits for an older frame that found the GPU done with it (at once
    // or within the wait's time): each is a frame the CPU was held back for.
    int GetFinishedWaitCount() const { return m_FinishedWaits; }

private:
    void WaitForOldest();

    __GLsync* m_Fences[kMaxQueuedPresents + 1] = {};
    int m_First = 0;
    int m_Count = 0;
    int m_FinishedWaits = 0;
};
