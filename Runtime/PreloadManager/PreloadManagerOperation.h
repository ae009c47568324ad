#pragma once
// One queued load or unload: read on the loading thread (Perform), then made
// live on the main thread, optionally a slice per frame first
// (IntegrateTimeSliced), then at once (IntegrateMainThread).
#include "Runtime/Misc/AsyncOperation.h"
#include "Runtime/Utilities/NorvoStr.h"
#include <atomic>

class PreloadManagerOperation : public AsyncOperation
{
public:
    enum Status
    {
        kStatusWaiting = 0,    // queued or being performed
        kStatusPerformed = 1,  // the loading thread returned from Perform
        kStatusDone = 2        // integrated
    };

    bool IsDone() override { return GetStatus() == kStatusDone; }
    float GetProgress() override { return m_Progress.load(std::memory_order_relaxed); }
    int GetPriority() override { return m_Priority.load(std::memory_order_relaxed); }
    void SetPriority(int priority) override { m_Priority.store(priority, std::memory_order_relaxed); }
    bool GetAllowSceneActivation() override { return true; }
    void SetAllowSceneActivation(bool) override {}

    virtual void Perform() = 0;
    // False while slices are left; the operation then stays first in line.
    virtual bool IntegrateTimeSliced(int /*milliseconds*/) { return true; }
    virtual void IntegrateMainThread() {}
    // A synchronous load: the next frame drains every queue.
    virtual bool MustCompleteNextFrame() { return false; }
    // False keeps the loading thread waiting until this one is integrated.
    virtual bool GetAllowParallelExecution() const { return true; }
    virtual NorvoStr GetDebugName() = 0;

    // Sequentially consistent: the status hands the operation between threads.
    void SetStatus(Status status) { m_Status.store(status, std::memory_order_seq_cst); }
    Status GetStatus() const { return Status(m_Status.load(std::memory_order_seq_cst)); }
    void SetProgress(float progress) { m_Progress.store(progress, std::memory_order_relaxed); }

protected:
    ~PreloadManagerOperation() override = default;

private:
    std::atomic<int> m_Status{kStatusWaiting};
    std::atomic<int> m_Priority{0};
    std::atomic<float> m_Progress{0.0f};
};
