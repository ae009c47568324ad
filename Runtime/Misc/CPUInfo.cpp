/*
 * Turns CPUID register bits into the support flags. Detect reads its facts through a Source,
 * either the processor functions here or a test's own, and Get runs it once on the processor and
 * keeps the result for the process. AVX depends on the operating system's saved state as well as
 * the CPU bit, and the leaf 7 flags depend on AVX.
 */
#include "Runtime/Misc/CPUInfo.h"
#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

namespace
{
    // The bit must be 0 to 31, since a larger shift of a 32-bit word is undefined.
    bool Bit(uint32_t word, int bit)
    {
        return ((word >> bit) & 1u) != 0;
    }

    void ProcessorCPUID(uint32_t leaf, uint32_t subleaf, CPUInfo::Registers& out)
    {
        // __get_cpuid_count leaves its outputs alone when the leaf is unsupported, so the zeros
        // make such a leaf read as no features.
        out = CPUInfo::Registers{};
#if defined(__x86_64__) || defined(__i386__)
        __get_cpuid_count(leaf, subleaf, &out.eax, &out.ebx, &out.ecx, &out.edx);
#else
        (void)leaf;
        (void)subleaf;
#endif
    }

    uint64_t ProcessorXGetBV0()
    {
#if defined(__x86_64__) || defined(__i386__)
        uint32_t low, high;
        __asm__ volatile("xgetbv" : "=a"(low), "=d"(high) : "c"(0));
        return ((uint64_t)high << 32) | low;
#else
        return 0;
#endif
    }

    // Detect at program load, before anything asks.
    struct DetectAtLoad
    {
        DetectAtLoad() { CPUInfo::Get(); }
    } s_DetectAtLoad;
}

CPUInfo::Source CPUInfo::ProcessorSource()
{
    return Source{ProcessorCPUID, ProcessorXGetBV0};
}

const CPUInfo& CPUInfo::Get()
{
    // A function-local static is initialised on first use, so another static initialiser may call
    // Get before s_DetectAtLoad has run.
    static const CPUInfo info = []
    {
        CPUInfo detected;
        detected.Detect(ProcessorSource());
        return detected;
    }();
    return info;
}

void CPUInfo::Detect(const Source& source)
{
    // leaf1 and leaf7 start at zero so that a leaf which is not read clears its flags; leaf0 is
    // left to the source, which must fill it.
    Registers leaf0, leaf1{}, leaf7{};
    source.cpuid(0, 0, leaf0);
    const uint32_t maxLeaf = leaf0.eax;
    if (maxLeaf >= 1)
        source.cpuid(1, 0, leaf1);

    m_IsSSESupported = Bit(leaf1.edx, 25);
    m_IsSSE2Supported = Bit(leaf1.edx, 26);
    m_IsSSE3Supported = Bit(leaf1.ecx, 0);
    m_IsSupplementalSSE3Supported = Bit(leaf1.ecx, 9);
    m_IsSSE41Supported = Bit(leaf1.ecx, 19);
    m_IsSSE42Supported = Bit(leaf1.ecx, 20);
    m_IsFP16CSupported = Bit(leaf1.ecx, 29);
    m_IsFMASupported = Bit(leaf1.ecx, 12);

    const bool osSavesExtendedState = Bit(leaf1.ecx, 27);
    m_IsAVXSupported = false;
    if (osSavesExtendedState && Bit(leaf1.ecx, 28))
    {
        // SSE (bit 1) and AVX (bit 2) register state both enabled by the OS.
        const uint64_t xcr0 = source.xgetbv0();
        m_IsAVXSupported = (xcr0 & 0x6) == 0x6;
    }

    m_IsAVX2Supported = false;
    m_IsAVX512Supported = false;
    if (m_IsAVXSupported && maxLeaf >= 7)
    {
        source.cpuid(7, 0, leaf7);
        m_IsAVX2Supported = Bit(leaf7.ebx, 5);
        m_IsAVX512Supported = Bit(leaf7.ebx, 16);
    }
    m_Initialized = true;
}
