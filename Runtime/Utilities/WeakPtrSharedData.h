#pragma once
// The record that every weak pointer to one object shares. It outlives the
// object: the object clears its pointer when it dies, and the record is freed
// when the last holder releases it. Typed records add the object pointer and
// return it from GetRawPtr.
#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/Threads/ThreadSharedObject.h"

class WeakPtrSharedData : public ThreadSharedObject
{
public:
    // Allocate the record under `label` (NORVO_NEW) and pass the same label.
    explicit WeakPtrSharedData(MemLabelId label);
    ~WeakPtrSharedData() override;

    virtual void* GetRawPtr() const = 0;
    const MemLabelId& GetMemLabel() const { return m_Label; }

    // The memory manager finds the allocator holding the block, whatever
    // label it was allocated under.
    static void operator delete(void* block);

    // Records alive in the process.
    static int GetGlobalCount() { return __atomic_load_n(&s_GlobalCountBase, __ATOMIC_ACQUIRE); }

private:
    static volatile int s_GlobalCountBase;
    MemLabelId m_Label;
};
