#pragma once
// Hand-assembled x86-64 functions in a page of their own, for the tests
// that patch code and run it, and a recorder of the samples they open.
#include <cstddef>
#include <cstdint>
#include "Runtime/Profiler/Profiler.h"
#include <cstring>
#include <string>
#include <sys/mman.h>
#include <vector>

namespace instrumentationtests
{
    // rdi + rsi + rdx + rcx + r8 + r9 + (long)xmm0 + (long)xmm1
    const unsigned char kSumArguments[] = {
        0x48, 0x89, 0xF8, 0x48, 0x01, 0xF0, 0x48, 0x01, 0xD0, 0x48, 0x01, 0xC8, 0x4C, 0x01, 0xC0, 0x4C, 0x01, 0xC8,
        0xF2, 0x48, 0x0F, 0x2C, 0xD0, 0x48, 0x01, 0xD0, 0xF2, 0x48, 0x0F, 0x2C, 0xD1, 0x48, 0x01, 0xD0, 0xC3};
    // depth(n) = n == 0 ? 0 : depth(n - 1) + 1, calling itself directly (E8).
    const unsigned char kRecursiveDepth[] = {
        0x53, 0x48, 0x89, 0xFB, 0x0F, 0x1F, 0x00, 0x48, 0x85, 0xDB, 0x74, 0x0F, 0x48, 0x8D, 0x7B, 0xFF,
        0xE8, 0xEB, 0xFF, 0xFF, 0xFF, 0x48, 0x83, 0xC0, 0x01, 0x5B, 0xC3, 0x31, 0xC0, 0x5B, 0xC3};

    typedef long (*SumArgumentsFunction)(long, long, long, long, long, long, double, double);
    typedef long (*DepthFunction)(long);

    class ExecutablePage
    {
    public:
        static constexpr size_t kSize = 4096;
        ExecutablePage()
        {
            void* mapped = mmap(nullptr, kSize, PROT_READ | PROT_WRITE | PROT_EXEC, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
            m_Base = mapped == MAP_FAILED ? nullptr : static_cast<unsigned char*>(mapped);
            if (m_Base != nullptr)
                std::memset(m_Base, 0xCC, kSize);  // int3 everywhere else
        }
        ~ExecutablePage()
        {
            if (m_Base != nullptr)
                munmap(m_Base, kSize);
        }
        ExecutablePage(const ExecutablePage&) = delete;
        ExecutablePage& operator=(const ExecutablePage&) = delete;

        unsigned char* At(size_t offset) { return m_Base + offset; }
        unsigned char* Put(size_t offset, const unsigned char* bytes, size_t count)
        {
            std::memcpy(m_Base + offset, bytes, count);
            return m_Base + offset;
        }
        // E9 rel32 at `offset` to `target`.
        unsigned char* PutJump(size_t offset, const unsigned char* target)
        {
            unsigned char* at = m_Base + offset;
            const int32_t rel = int32_t(target - (at + 5));
            at[0] = 0xE9;
            std::memcpy(at + 1, &rel, 4);
            return at;
        }
        // E8 rel32 at `offset` to `target`.
        void PutCall(size_t offset, const unsigned char* target)
        {
            PutJump(offset, target);
            m_Base[offset] = 0xE8;
        }

    private:
        unsigned char* m_Base;
    };
    // Profiler hooks that note every sample opened and closed.
    inline std::vector<std::string>& RecordedSamples()
    {
        static std::vector<std::string> samples;
        return samples;
    }
    inline void RecordBegin(ProfilerInformation* information, const Object*)
    {
        // Clobbers what a C++ call may: the trampoline has to keep the arguments.
        volatile double scratch = 1.5;
        scratch = scratch * 3.25;
        RecordedSamples().push_back(std::string("begin ") + information->name);
    }
    inline void RecordEnd() { RecordedSamples().push_back("end"); }
    inline void IgnoreThread(const char*, const char*) {}
    inline void IgnoreNothing() {}
    inline void IgnoreBool(bool) {}
    inline void IgnoreMode(ProfilerMode) {}
    inline void IgnoreFrame(int) {}
    inline const ProfilerHooks* SampleRecordingHooks()
    {
        static const ProfilerHooks hooks = {RecordBegin, RecordEnd, IgnoreThread, IgnoreNothing, IgnoreBool, IgnoreMode, IgnoreFrame};
        return &hooks;
    }

    // Records samples for the scope, restoring the hooks before it.
    class ScopedSampleRecording
    {
    public:
        ScopedSampleRecording() { RecordedSamples().clear(); }

    private:
        ScopedHook<const ProfilerHooks*> m_Recording{gProfilerHooks, SampleRecordingHooks()};
    };
}
