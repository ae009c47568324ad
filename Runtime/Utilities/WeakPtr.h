#pragma once
// Typed weak-pointer record: the object owns one reference and clears the
// pointer when it dies; every weak handle is one more reference.
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Utilities/WeakPtrSharedData.h"

template<class T>
class WeakPtr
{
public:
    class SharedData : public WeakPtrSharedData
    {
    public:
        SharedData(MemLabelId label, T* object) : WeakPtrSharedData(label), m_Object(object)
        {
            __atomic_add_fetch(&s_LiveCount, 1, __ATOMIC_RELAXED);
        }
        ~SharedData() override { __atomic_sub_fetch(&s_LiveCount, 1, __ATOMIC_RELAXED); }
        void* GetRawPtr() const override { return m_Object; }
        // Records of this type alive in the process (for the profiler).
        static int GetLiveCount() { return __atomic_load_n(&s_LiveCount, __ATOMIC_ACQUIRE); }
        T* Get() const { return m_Object; }
        void Clear() { m_Object = nullptr; }

    private:
        T* m_Object;
        static inline int s_LiveCount = 0;
    };

    static SharedData* CreateRecord(MemLabelId label, T* object) { return NORVO_NEW(SharedData, label)(label, object); }
};
