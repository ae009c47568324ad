#pragma once
// The procedural system's front: input changes, the queue of materials
// waiting for generation, processor usage. There is no generator behind it
// yet, so a queued material is answered (its request counted off) when the
// queue is worked through, without new pixels.
#include "Runtime/Math/Vector4.h"

#include <atomic>
#include <deque>

class ProceduralMaterial;
class SubstanceData;
struct SubstanceHandle_;
struct SubstanceInput;

class SubstanceSystem
{
public:
    // Ignored for a broken material; otherwise clamps to the input's range
    // when it has one, rounds for integer inputs, stores the value and marks
    // the input changed.
    void QueueInput(ProceduralMaterial& material, SubstanceInput& input, const Vector4f& value);

    void QueueSubstance(ProceduralMaterial& material);
    // Answers every queued request of the material now.
    void WaitSubstance(ProceduralMaterial& material);
    // Works through the whole queue.
    void Update();
    // Drops every queued request (each is answered, so no material stays
    // processing for work that will never run).
    void ClearProcessingQueue();
    size_t GetQueueLength() const { return m_Queue.size(); }

    void ClearProceduralMaterialCache(ProceduralMaterial& material);
    int GetClearedCacheCount() const { return m_ClearedCaches; }

    int GetProcessorUsage() const { return m_ProcessorUsage; }
    // Takes effect at the next budget switch; the worker's priority follows
    // at once: its normal priority (2) for usage 2 and 3, else the lowest (0).
    void SetProcessorUsage(int usage);
    int GetWorkerPriority() const { return m_WorkerPriority; }

    // Switches the package's cores and memory budget to its raised (or
    // plain) budget; an out-of-memory report first raises the level by one
    // and switches without restarting the handle.
    void ApplyMemoryBudget(SubstanceData* data, bool raise, bool fromOutOfMemory);
    // Makes data the one package running with its raised budget; the one
    // before it returns to its plain budget.
    void UpdateMemoryBudget(SubstanceData* data);
    // The out-of-memory report of a computation: raises the budget up to
    // level 3 (no limit), then nothing more.
    void OnOutOfMemory(SubstanceData* data);
    SubstanceData* GetRaisedBudgetData() const { return m_RaisedBudget.load(); }

    // The data is going away: forget it (callable from any thread).
    void NotifySubstanceDataDestroyed(SubstanceData* data);
    void ReleaseSubstanceHandle(SubstanceHandle_* handle);

private:
    void Answer(int materialID);

    std::deque<int> m_Queue;
    int m_ProcessorUsage = 1;
    int m_WorkerPriority = 0;
    std::atomic<SubstanceData*> m_RaisedBudget{nullptr};
    int m_ClearedCaches = 0;
};

SubstanceSystem& GetSubstanceSystem();
