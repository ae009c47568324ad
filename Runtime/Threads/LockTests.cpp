/*
 * Tests the locks by what they let through, not by their internals. One fixture template counts
 * under each lock type with 1, 2, 4 and 8 threads, and a second fixture mixes readers with
 * writers. The Mutex suite needs a second thread, since IsLocked answers differently to the owner
 * and to others: helper structs carry the mutex to that thread and bring its findings back in
 * atomics. The test bodies wait for the thread to exit before the struct it works on goes out of
 * scope.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Testing/MultiThreadedTestFixture.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Threads/ReadWriteSpinLock.h"
#include "Runtime/Threads/Semaphore.h"
#include "Runtime/Threads/SimpleLock.h"
#include "Runtime/Threads/Thread.h"
#include <atomic>
#include <thread>

namespace
{
    // Every thread bumps a plain counter under the lock; two holders at once
    // lose increments and leave the count short.
    template<typename LockType, typename ScopedLock, unsigned ThreadCount>
    class LockTypeTestFixture : public MultiThreadedTestFixture
    {
    public:
        static constexpr int kIterations = 10000;

        LockTypeTestFixture() : MultiThreadedTestFixture(ThreadCount, GetStartProcessor()) {}

        void Before() override { m_Counter = 0; }

        void ThreadFunc(unsigned long) override
        {
            for (int i = 0; i < kIterations; ++i)
            {
                // Taken and dropped on each pass, so the threads compete for the lock 10000 times
                // each. The one-argument ReadWriteSpinAutoLock has to be exclusive here, because
                // holders sharing the lock would lose increments.
                ScopedLock lock(m_Lock);
                ++m_Counter;
            }
        }

        // With 8 threads the count must be exactly 80000. The plain read relies on the threads
        // being done.
        void After() override { CHECK_EQUAL(kIterations * (int)ThreadCount, m_Counter); }

    private:
        LockType m_Lock;
        int m_Counter = 0;
    };

    // One thread meets no contention, so this variant shows only that the lock can be taken and
    // released over and over. The larger counts test exclusion.
    typedef LockTypeTestFixture<SimpleLock, SimpleLock::AutoLock, 1> SimpleLock1TestFixture;
    typedef LockTypeTestFixture<SimpleLock, SimpleLock::AutoLock, 2> SimpleLock2TestFixture;
    typedef LockTypeTestFixture<SimpleLock, SimpleLock::AutoLock, 4> SimpleLock4TestFixture;
    typedef LockTypeTestFixture<SimpleLock, SimpleLock::AutoLock, 8> SimpleLock8TestFixture;
    typedef LockTypeTestFixture<Mutex, Mutex::AutoLock, 1> Mutex1TestFixture;
    typedef LockTypeTestFixture<Mutex, Mutex::AutoLock, 2> Mutex2TestFixture;
    typedef LockTypeTestFixture<Mutex, Mutex::AutoLock, 4> Mutex4TestFixture;
    typedef LockTypeTestFixture<Mutex, Mutex::AutoLock, 8> Mutex8TestFixture;
    typedef LockTypeTestFixture<ReadWriteSpinLock, ReadWriteSpinAutoLock, 1> ReadWriteSpinLock1TestFixture;
    typedef LockTypeTestFixture<ReadWriteSpinLock, ReadWriteSpinAutoLock, 2> ReadWriteSpinLock2TestFixture;
    typedef LockTypeTestFixture<ReadWriteSpinLock, ReadWriteSpinAutoLock, 4> ReadWriteSpinLock4TestFixture;
    typedef LockTypeTestFixture<ReadWriteSpinLock, ReadWriteSpinAutoLock, 8> ReadWriteSpinLock8TestFixture;
}

// TEST_FIXTURE derives the test from the fixture, so Run is an inherited call, and the fixture's
// After makes the check.
TEST_FIXTURE(SimpleLock1TestFixture, SimpleLock1) { Run(); }
TEST_FIXTURE(SimpleLock2TestFixture, SimpleLock2) { Run(); }
TEST_FIXTURE(SimpleLock4TestFixture, SimpleLock4) { Run(); }
TEST_FIXTURE(SimpleLock8TestFixture, SimpleLock8) { Run(); }
TEST_FIXTURE(Mutex1TestFixture, Mutex1) { Run(); }
TEST_FIXTURE(Mutex2TestFixture, Mutex2) { Run(); }
TEST_FIXTURE(Mutex4TestFixture, Mutex4) { Run(); }
TEST_FIXTURE(Mutex8TestFixture, Mutex8) { Run(); }
TEST_FIXTURE(ReadWriteSpinLock1TestFixture, ReadWriteSpinLock1) { Run(); }
TEST_FIXTURE(ReadWriteSpinLock2TestFixture, ReadWriteSpinLock2) { Run(); }
TEST_FIXTURE(ReadWriteSpinLock4TestFixture, ReadWriteSpinLock4) { Run(); }
TEST_FIXTURE(ReadWriteSpinLock8TestFixture, ReadWriteSpinLock8) { Run(); }

namespace
{
    // Even threads write, odd threads read. Readers may share the lock; a
    // writer must be alone.
    class ReadersAndWritersFixture : public MultiThreadedTestFixture
    {
    public:
        static constexpr int kIterations = 5000;

        // Of the four threads two write and two read, which is why the test expects 2 *
        // kIterations, or 10000, writes.
        ReadersAndWritersFixture() : MultiThreadedTestFixture(4, GetStartProcessor()) {}

        void ThreadFunc(unsigned long threadIndex) override
        {
            bool writer = threadIndex % 2 == 0;
            for (int i = 0; i < kIterations; ++i)
            {
                ReadWriteSpinAutoLock lock(m_Lock, writer);
                if (writer)
                {
                    if (m_ReadersInside.load() != 0 || m_WritersInside.fetch_add(1) != 0)
                        ++m_Violations;
                    // A plain int on purpose of the test: only writers touch it, so two of them
                    // inside at once can lose an increment and leave the total short.
                    ++m_Written;
                    m_WritersInside.fetch_sub(1);
                }
                else
                {
                    m_ReadersInside.fetch_add(1);
                    // Other readers may be inside as well, so only the writer count matters here.
                    if (m_WritersInside.load() != 0)
                        ++m_Violations;
                    m_ReadersInside.fetch_sub(1);
                }
            }
        }

        ReadWriteSpinLock m_Lock;
        std::atomic<int> m_ReadersInside{0};
        std::atomic<int> m_WritersInside{0};
        // Atomic because readers share the lock and two of them may report a violation at the same
        // moment.
        std::atomic<int> m_Violations{0};
        int m_Written = 0;
    };

    // Lets a second thread try a mutex the test thread holds. Both flags start at the opposite of
    // the expected result, so the checks also fail if Probe never ran.
    struct MutexHolder
    {
        Mutex* mutex;
        std::atomic<bool> lockedSeenFromOtherThread{false};
        std::atomic<bool> tryLockSucceeded{true};

        static void* Probe(void* argument)
        {
            MutexHolder* holder = static_cast<MutexHolder*>(argument);
            holder->lockedSeenFromOtherThread = holder->mutex->IsLocked();
            holder->tryLockSucceeded = holder->mutex->TryLock();
            // A lock won here must be given back by this same thread before it exits, or the mutex
            // would stay held.
            if (holder->tryLockSucceeded)
                holder->mutex->Unlock();
            return nullptr;
        }
    };

    // Holds the mutex from the signal on; marks the release just before it
    // unlocks, so a waiter that returns has seen the mark.
    struct ReleasingHolder
    {
        Mutex* mutex;
        Semaphore locked;
        std::atomic<bool> released{false};

        static void* Hold(void* argument)
        {
            ReleasingHolder* holder = static_cast<ReleasingHolder*>(argument);
            // Lock comes before Signal, so whoever wakes on the signal finds the mutex already
            // taken.
            holder->mutex->Lock();
            holder->locked.Signal();
            // Gives the waiter time to reach BlockUntilUnlocked while the mutex is held. The
            // result does not hang on it: a waiter arriving after the unlock still finds the mark
            // set.
            for (int i = 0; i < 1000; ++i)
                std::this_thread::yield();
            // Set before Unlock. The other way round, a waiter could return between the two steps
            // and still read false.
            holder->released = true;
            holder->mutex->Unlock();
            return nullptr;
        }
    };
}

SUITE(ReadWriteSpinLock)
{
    TEST_FIXTURE(ReadersAndWritersFixture, ReadersShare_WritersAreAlone)
    {
        Run();
        CHECK_EQUAL(0, m_Violations.load());
        CHECK_EQUAL(2 * kIterations, m_Written);
    }

    TEST(ReadLocks_CanBeHeldTogether)
    {
        ReadWriteSpinLock lock;
        lock.ReadLock();
        // Would never return if one reader kept another out.
        lock.ReadLock();
        lock.ReadUnlock();
        lock.ReadUnlock();
        // Both read locks must be gone by now, or a writer could not get in and the test would
        // hang.
        ReadWriteSpinAutoLock writer(lock);
    }
}

SUITE(Mutex)
{
    TEST(IsLocked_IsFalseForTheOwner_AndTrueForOthers)
    {
        Mutex mutex;
        CHECK(!mutex.IsLocked());
        Mutex::AutoLock lock(mutex);
        // The mutex is now held twice by this thread. The explicit Unlock at the end drops one
        // hold and the AutoLock's destructor the other.
        mutex.Lock();   // recursive
        CHECK(!mutex.IsLocked());

        MutexHolder holder = {&mutex};
        Thread other;
        other.Run(MutexHolder::Probe, &holder);
        // Probe has to finish before its flags are read, and it runs while this thread still holds
        // the mutex.
        other.WaitForExit(false);
        CHECK(holder.lockedSeenFromOtherThread.load());
        CHECK(!holder.tryLockSucceeded.load());
        mutex.Unlock();
    }

    TEST(BlockUntilUnlocked_ReturnsAtOnceWhenFree_AndOnlyAfterAnotherHolderLetsGo)
    {
        Mutex mutex;
        // Nobody holds the mutex and no other thread exists to release it, so a call that waited
        // here would hang the test.
        mutex.BlockUntilUnlocked();
        CHECK(!mutex.IsLocked());

        ReleasingHolder holder;
        holder.mutex = &mutex;
        Thread other;
        other.Run(ReleasingHolder::Hold, &holder);
        // Without this wait BlockUntilUnlocked could run before Hold has locked, return at once
        // and find released still false.
        holder.locked.WaitForSignal();
        mutex.BlockUntilUnlocked();
        CHECK(holder.released.load());
        // Hold may still be inside Unlock when the waiter returns, so the thread must end before
        // holder and mutex are destroyed.
        other.WaitForExit(false);
        CHECK(!mutex.IsLocked());
    }
}
