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
        SharedData(MemLabelId label, T* object) : WeakPtrSharedData(label), m_Object(object) {}
        void* GetRawPtr() const override { return m_Object; }
        T* Get() const { return m_Object; }
        void Clear() { m_Object = nullptr; }

    private:
        T* m_Object;
    };

    static SharedData* CreateRecord(MemLabelId label, T* object) { return NORVO_NEW(SharedData, label)(label, object); }
};
