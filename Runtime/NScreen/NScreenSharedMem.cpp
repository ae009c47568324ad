/*
 * Maps a named POSIX shared-memory segment into this process and guards it with a mutex that lives
 * inside the segment itself. Init has to succeed before the lock or the header fields are used,
 * because those methods work from the base address it stores and do not check it. The owner
 * creates, sizes and finally unlinks the segment and sets up the mutex, while the other side opens
 * what is already there. Field reads and writes take no lock themselves, so callers bracket them
 * with Lock and Unlock.
 */
#include "Runtime/NScreen/NScreenSharedMem.h"

#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <sys/mman.h>
#include <time.h>
#include <unistd.h>

static_assert(sizeof(pthread_mutex_t) <= nscreen::kLockSize, "the lock fits its 44 bytes");
// 292 + 44 = 336: moving either offset alone would make the lock and the image overlap or leave a
// gap.
static_assert(nscreen::kLock + nscreen::kLockSize == nscreen::kImage, "the image follows the lock");

namespace
{
    pthread_mutex_t* LockAt(std::uint8_t* base) { return reinterpret_cast<pthread_mutex_t*>(base + nscreen::kLock); }
}

NScreenSharedMem::NScreenSharedMem(int payloadSize, bool owner, const std::string& name)
    : m_Length(payloadSize + int(nscreen::kImage)), m_Name(name), m_Owner(owner)
{
}

NScreenSharedMem::~NScreenSharedMem()
{
    // A null base means Init never succeeded or was never called, so there is no mapping to
    // release.
    if (m_Base == nullptr)
        return;
    // The mutex sits in the mapped memory, so it has to be destroyed before munmap.
    if (m_Owner)
        ShutdownMutex();
    close(m_Descriptor);
    munmap(m_Base, size_t(m_Length));
    if (m_Owner)
        shm_unlink(m_Name.c_str());
    m_Base = nullptr;
    m_Payload = nullptr;
    m_Descriptor = 0;
}

bool NScreenSharedMem::Init()
{
    m_Descriptor = -1;
    // The slash is added to the stored name, which the destructor later passes to shm_unlink; a
    // second Init on the same object would add another one.
    m_Name = "/" + m_Name;
    // Only the host makes the segment: a player that made it would leave an
    // empty one behind when no host runs.
    m_Descriptor = shm_open(m_Name.c_str(), m_Owner ? O_CREAT | O_RDWR : O_RDWR, 0600);
    // errno is copied first because printing may change it.
    if (m_Descriptor < 0)
    {
        // One line, with the cause in the user's terms where there is one.
        const int error = errno;
        if (!m_Owner && error == ENOENT)
            printf_console("NScreenSharedMem: no remote-screen host has made the segment '%s'\n", m_Name.c_str());
        else
            printf_console("NScreenSharedMem: the segment '%s' cannot be opened: %s\n", m_Name.c_str(),
                           strerror(error));
        return false;
    }
    if (m_Owner && ftruncate(m_Descriptor, off_t(m_Length)) != 0)
    {
        printf_console("NScreenSharedMem: the segment '%s' cannot be given its size: %s\n", m_Name.c_str(),
                       strerror(errno));
        close(m_Descriptor);
        m_Descriptor = -1;
        return false;
    }
    // A segment shorter than ours would fault on the first touch past its end.
    struct stat info;
    if (!m_Owner && (fstat(m_Descriptor, &info) != 0 || info.st_size < off_t(m_Length)))
    {
        printf_console("NScreenSharedMem: the segment '%s' is smaller than a remote screen's %lld bytes\n",
                       m_Name.c_str(), (long long)m_Length);
        close(m_Descriptor);
        m_Descriptor = -1;
        return false;
    }
    // MAP_SHARED makes writes visible to the other process; a private mapping would keep them
    // here.
    void* mapped = mmap(nullptr, size_t(m_Length), PROT_READ | PROT_WRITE, MAP_SHARED, m_Descriptor, 0);
    if (mapped == MAP_FAILED)
    {
        printf_console("NScreenSharedMem: the segment '%s' cannot be mapped: %s\n", m_Name.c_str(), strerror(errno));
        close(m_Descriptor);
        m_Descriptor = -1;
        return false;
    }
    m_Base = static_cast<std::uint8_t*>(mapped);
    m_Payload = m_Base + nscreen::kImage;
    if (m_Owner)
        InitializeMutex();
    return true;
}

void NScreenSharedMem::InitializeMutex()
{
    pthread_mutexattr_t attributes;
    pthread_mutexattr_init(&attributes);
    // Without the shared attribute the mutex would be valid only between threads of one process.
    pthread_mutexattr_setpshared(&attributes, PTHREAD_PROCESS_SHARED);
    pthread_mutexattr_setrobust(&attributes, PTHREAD_MUTEX_ROBUST);
    pthread_mutex_init(LockAt(m_Base), &attributes);
    pthread_mutexattr_destroy(&attributes);
}

void NScreenSharedMem::ShutdownMutex()
{
    pthread_mutex_destroy(LockAt(m_Base));
}

NScreenSharedMem::LockResult NScreenSharedMem::Lock(double timeoutSeconds)
{
    // The wait takes an absolute time, so the timeout is added to the current one. The monotonic
    // clock keeps a change of the wall clock from stretching or cutting the wait.
    timespec deadline;
    clock_gettime(CLOCK_MONOTONIC, &deadline);
    const double whole = std::floor(std::max(timeoutSeconds, 0.0));
    deadline.tv_sec += time_t(whole);
    // A negative timeout counts as 0. For 1.25 seconds, whole is 1 and 250,000,000 ns are added;
    // if the clock stood at 900,000,000 ns, the sum of 1,150,000,000 carries one second and leaves
    // 150,000,000.
    deadline.tv_nsec += long((std::max(timeoutSeconds, 0.0) - whole) * 1e9);
    if (deadline.tv_nsec >= 1000000000L)
    {
        deadline.tv_sec += 1;
        deadline.tv_nsec -= 1000000000L;
    }
    const int result = pthread_mutex_clocklock(LockAt(m_Base), CLOCK_MONOTONIC, &deadline);
    if (result == 0)
        return kLocked;
    if (result == EOWNERDEAD)
    {
        // The lock is held at this point. If it were unlocked without being marked consistent, it
        // would become permanently unusable for both sides.
        pthread_mutex_consistent(LockAt(m_Base));
        return kHolderDied;
    }
    // Every other error is reported as a timeout too; the lock is not held, so the caller must not
    // call Unlock.
    return kTimedOut;
}

void NScreenSharedMem::Unlock()
{
    pthread_mutex_unlock(LockAt(m_Base));
}

std::int32_t NScreenSharedMem::ReadInt(size_t offset) const
{
    std::int32_t value = 0;
    // Copied bytewise, so the offset needs no alignment; it is not checked against the segment's
    // length.
    std::memcpy(&value, m_Base + offset, sizeof(value));
    return value;
}

void NScreenSharedMem::WriteInt(size_t offset, std::int32_t value)
{
    std::memcpy(m_Base + offset, &value, sizeof(value));
}
