#pragma once
// Which vector instruction sets the processor and the operating system
// support, recorded once at program load.
#include <cstdint>

class CPUInfo
{
public:
    struct Registers
    {
        uint32_t eax, ebx, ecx, edx;
    };

    // Where the facts come from: the processor itself, or a test's table.
    struct Source
    {
        void (*cpuid)(uint32_t leaf, uint32_t subleaf, Registers& out);
        // Extended control register 0; only asked once the OS reports that it
        // saves extended state (the instruction faults otherwise).
        uint64_t (*xgetbv0)();
    };

    // The process's facts, detected at static initialisation.
    static const CPUInfo& Get();
    static Source ProcessorSource();

    // All flags false until Detect has run.
    CPUInfo() = default;
    void Detect(const Source& source);

    bool IsInitialized() const { return m_Initialized; }
    bool IsSSESupported() const { return m_IsSSESupported; }
    bool IsSSE2Supported() const { return m_IsSSE2Supported; }
    bool IsSSE3Supported() const { return m_IsSSE3Supported; }
    bool IsSupplementalSSE3Supported() const { return m_IsSupplementalSSE3Supported; }
    bool IsSSE41Supported() const { return m_IsSSE41Supported; }
    bool IsSSE42Supported() const { return m_IsSSE42Supported; }
    bool IsAVXSupported() const { return m_IsAVXSupported; }
    bool IsAVX2Supported() const { return m_IsAVX2Supported; }
    bool IsAVX512Supported() const { return m_IsAVX512Supported; }
    bool IsFP16CSupported() const { return m_IsFP16CSupported; }
    bool IsFMASupported() const { return m_IsFMASupported; }

private:
    bool m_Initialized = false;
    bool m_IsSSESupported = false;
    bool m_IsSSE2Supported = false;
    bool m_IsSSE3Supported = false;
    bool m_IsSupplementalSSE3Supported = false;
    bool m_IsSSE41Supported = false;
    bool m_IsSSE42Supported = false;
    bool m_IsAVXSupported = false;
    bool m_IsAVX2Supported = false;
    bool m_IsAVX512Supported = false;
    bool m_IsFP16CSupported = false;
    bool m_IsFMASupported = false;
};
