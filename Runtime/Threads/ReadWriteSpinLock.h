#pragma once
// Spin lock on one word: 0 when free, the number of readers while read, and
// kWriteLocked while a writer holds it. For short critical sections only.
#include "Runtime/Threads/ExtendedAtomicOps.h"
#include "Runtime/Threads/SpinPause.h"

class ReadWriteSpinLock
{
public:
    static constexpr atomic_word kWriteLocked = -15;

    ReadWriteSpinLock() = default;
    ReadWriteSpinLock(const ReadWriteSpinLock&) = delete;
    ReadWriteSpinLock& operator=(const ReadWriteSpinLock&) = delete;

    void WriteLock()
    {
        atomic_word expected = 0;
        while (!atomic_compare_exchange_strong(&m_Word, expected, kWriteLocked, memory_order_acquire))
        {
            SpinPause();
            expected = 0;
        }
    }

    void WriteUnlock() { atomic_store(&m_Word, 0, memory_order_release); }

    void ReadLock()
    {
        atomic_word seen = atomic_load(&m_Word, memory_order_relaxed);
        for (;;)
        {
            if (seen >= 0 && atomic_compare_exchange_strong(&m_Word, seen, seen + 1, memory_order_acquire))
                return;
            SpinPause();
            if (seen < 0)
                seen = atomic_load(&m_Word, memory_order_relaxed);
        }
    }

    void ReadUnlock() { atomic_fetch_sub(&m_Word, 1, memory_order_release); }

private:
    volatile atomic_word m_Word = 0;
};

// Holds a ReadWriteSpinLock for a scope, for writing unless asked to read.
class ReadWriteSpinAutoLock
{
public:
    explicit ReadWriteSpinAutoLock(ReadWriteSpinLock& lock, bool forWriting = true)
        : m_Lock(lock), m_ForWriting(forWriting)
    {
        if (m_ForWriting)
            m_Lock.WriteLock();
        else
            m_Lock.ReadLock();
    }
    ~ReadWriteSpinAutoLock()
    {
        if (m_ForWriting)
            m_Lock.WriteUnlock();
        else
            m_Lock.ReadUnlock();
    }
    ReadWriteSpinAutoLock(const ReadWriteSpinAutoLock&) = delete;
    ReadWriteSpinAutoLock& operator=(const ReadWriteSpinAutoLock&) = delete;

private:
    ReadWriteSpinLock& m_Lock;
    bool m_ForWriting;
};
