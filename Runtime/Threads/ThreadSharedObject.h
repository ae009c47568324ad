#pragma once
// Base of objects shared between threads: an atomic reference count that is 1
// for the creator. The holder whose Release drops the count to 0 destroys the
// object through its virtual deleting destructor, so a derived class whose
// memory is not from the plain global new supplies its own operator delete.
#include "Runtime/Threads/AtomicOps.h"

class ThreadSharedObject
{
public:
    ThreadSharedObject() : m_RefCount(1) {}
    virtual ~ThreadSharedObject() {}
    ThreadSharedObject(const ThreadSharedObject&) = delete;
    ThreadSharedObject& operator=(const ThreadSharedObject&) = delete;

    void AddRef() { AtomicIncrement(&m_RefCount); }
    void Release()
    {
        if (AtomicDecrement(&m_RefCount) == 0)
            delete this;
    }
    int GetRefCount() const { return __atomic_load_n(&m_RefCount, __ATOMIC_ACQUIRE); }

private:
    volatile int m_RefCount;
};
