#pragma once
// The procedural system's front: input changes, the queue of materials
// waiting for generation, processor usage. There is no generator behind it
// yet, so a queued material is answered (its request counted off) when the
// queue is worked through, without new pixels.
#include "Runtime/Math/Vector4.h"

#include <deque>

class ProceduralMaterial;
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
    void SetProcessorUsage(int usage) { m_ProcessorUsage = usage; }

private:
    void Answer(int materialID);

    std::deque<int> m_Queue;
    int m_ProcessorUsage = 1;
    int m_ClearedCaches = 0;
};

SubstanceSystem& GetSubstanceSystem();
