/*
 * Runs CPUInfo::Detect against a fake processor held in globals, then compares the real process's
 * flags with those the Linux kernel lists. The fake functions are plain function pointers without
 * a context argument, which is why the register values and read counters are shared state. A test
 * therefore resets gProcessor before Detect, and resets a counter before checking it.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Misc/CPUInfo.h"
#include <fstream>
#include <set>
#include <sstream>
#include <string>

SUITE(CPUInfoTests)
{
    // A processor made of register values, counting the xgetbv reads.
    struct FakeProcessor
    {
        // The defaults describe a processor that has leaf 7 and an OS that enabled x87, SSE and
        // AVX state (0x7), but with no feature bits set. A test adds just the bits it is about.
        uint32_t maxLeaf = 7;
        CPUInfo::Registers leaf1{};
        CPUInfo::Registers leaf7{};
        uint64_t xcr0 = 0x7;
    };
    FakeProcessor gProcessor;
    int gXGetBVReads = 0;
    int gLeaf7Reads = 0;

    void FakeCPUID(uint32_t leaf, uint32_t, CPUInfo::Registers& out)
    {
        // Leaves above maxLeaf stay zero, so feature bits set in gProcessor cannot leak out of a
        // leaf that the fake does not have.
        out = CPUInfo::Registers{};
        if (leaf == 0)
            out.eax = gProcessor.maxLeaf;
        else if (leaf == 1 && gProcessor.maxLeaf >= 1)
            out = gProcessor.leaf1;
        else if (leaf == 7 && gProcessor.maxLeaf >= 7)
        {
            ++gLeaf7Reads;
            out = gProcessor.leaf7;
        }
    }

    uint64_t FakeXGetBV0()
    {
        ++gXGetBVReads;
        return gProcessor.xcr0;
    }

    const uint32_t kOSXSave = 1u << 27, kAVX = 1u << 28;
    const uint32_t kAVX2 = 1u << 5, kAVX512F = 1u << 16;

    TEST(Detect_GatesAVXFamilyOnTheOperatingSystemsSavedState)
    {
        struct Case
        {
            const char* what;
            uint32_t maxLeaf, ecx;
            uint64_t xcr0;
            bool avx, avx2, avx512;
            int xgetbvReads;
        };
        // The read count proves the order of the gates: XCR0 is read once if both the OSXSAVE and
        // AVX bits are set, and otherwise not at all. Detect needs bits 1 and 2 together: 0x3 &
        // 0x6 is 0x2 and 0x5 & 0x6 is 0x4, so both rows fail, while 0x7 & 0x6 is 0x6 and passes.
        const Case cases[] = {
            {"all enabled", 7, kOSXSave | kAVX, 0x7, true, true, true, 1},
            {"OS does not save state: xgetbv never run", 7, kAVX, 0x7, false, false, false, 0},
            {"AVX state off in XCR0", 7, kOSXSave | kAVX, 0x3, false, false, false, 1},
            {"SSE state off in XCR0", 7, kOSXSave | kAVX, 0x5, false, false, false, 1},
            {"no AVX bit", 7, kOSXSave, 0x7, false, false, false, 0},
            {"leaf 7 absent", 6, kOSXSave | kAVX, 0x7, true, false, false, 1},
        };
        for (const Case& c : cases)
        {
            gProcessor = FakeProcessor();
            gProcessor.maxLeaf = c.maxLeaf;
            gProcessor.leaf1.ecx = c.ecx;
            // The leaf 7 bits are set in every case, so a false AVX2 result comes from a gate and
            // not from a missing bit. With maxLeaf 6, AVX stays true but leaf 7 is not consulted.
            gProcessor.leaf7.ebx = kAVX2 | kAVX512F;
            gProcessor.xcr0 = c.xcr0;
            gXGetBVReads = 0;

            CPUInfo info;
            info.Detect(CPUInfo::Source{FakeCPUID, FakeXGetBV0});
            CHECK(info.IsInitialized());
            CHECK_EQUAL(c.avx, info.IsAVXSupported());
            CHECK_EQUAL(c.avx2, info.IsAVX2Supported());
            CHECK_EQUAL(c.avx512, info.IsAVX512Supported());
            CHECK_EQUAL(c.xgetbvReads, gXGetBVReads);
        }
    }

    TEST(Detect_ReadsEachLeafOneBit)
    {
        struct Case { uint32_t edx, ecx; bool (CPUInfo::*flag)() const; };
        const Case cases[] = {
            {1u << 25, 0, &CPUInfo::IsSSESupported},
            {1u << 26, 0, &CPUInfo::IsSSE2Supported},
            {0, 1u << 0, &CPUInfo::IsSSE3Supported},
            {0, 1u << 9, &CPUInfo::IsSupplementalSSE3Supported},
            {0, 1u << 19, &CPUInfo::IsSSE41Supported},
            {0, 1u << 20, &CPUInfo::IsSSE42Supported},
            {0, 1u << 29, &CPUInfo::IsFP16CSupported},
            {0, 1u << 12, &CPUInfo::IsFMASupported},
        };
        // Checking the whole list for each single bit also catches a flag that reads another
        // flag's bit. AVX is in the list but has no case of its own, so it must stay false
        // throughout.
        bool (CPUInfo::*const allFlags[])() const = {
            &CPUInfo::IsSSESupported, &CPUInfo::IsSSE2Supported, &CPUInfo::IsSSE3Supported,
            &CPUInfo::IsSupplementalSSE3Supported, &CPUInfo::IsSSE41Supported, &CPUInfo::IsSSE42Supported,
            &CPUInfo::IsFP16CSupported, &CPUInfo::IsFMASupported, &CPUInfo::IsAVXSupported,
        };
        for (const Case& c : cases)
        {
            gProcessor = FakeProcessor();
            gProcessor.leaf1.edx = c.edx;
            gProcessor.leaf1.ecx = c.ecx;
            CPUInfo info;
            info.Detect(CPUInfo::Source{FakeCPUID, FakeXGetBV0});
            // Member pointers compare equal only for the same getter, so exactly one flag in the
            // list is expected to be true for each case.
            for (auto flag : allFlags)
                CHECK_EQUAL(flag == c.flag, (info.*flag)());
        }
    }

    TEST(Detect_WithoutStandardLeavesReportsNothing)
    {
        gProcessor = FakeProcessor();
        gProcessor.maxLeaf = 0;
        // Every leaf 1 bit is set, yet a highest leaf of 0 must keep Detect from using them.
        // Detection still counts as done, so IsInitialized is true with no feature reported.
        gProcessor.leaf1 = CPUInfo::Registers{~0u, ~0u, ~0u, ~0u};
        gLeaf7Reads = 0;
        CPUInfo info;
        info.Detect(CPUInfo::Source{FakeCPUID, FakeXGetBV0});
        CHECK(info.IsInitialized());
        CHECK(!info.IsSSESupported() && !info.IsSSE2Supported() && !info.IsFMASupported() && !info.IsAVXSupported());
        CHECK_EQUAL(0, gLeaf7Reads);
    }

    // Returns the words of the first line that starts with "flags", which belongs to the first
    // processor listed. The set is empty if the file cannot be opened or has no such line.
    std::set<std::string> KernelCPUFlags()
    {
        std::ifstream cpuinfo("/proc/cpuinfo");
        std::string line;
        while (std::getline(cpuinfo, line))
        {
            if (line.compare(0, 5, "flags") != 0)
                continue;
            // Skips the label up to the colon; the stream then splits on whitespace, so "flags :
            // sse sse2" gives sse and sse2.
            std::istringstream words(line.substr(line.find(':') + 1));
            std::set<std::string> flags;
            std::string word;
            while (words >> word)
                flags.insert(word);
            return flags;
        }
        return {};
    }

    TEST(ProcessInfo_AgreesWithTheKernelsFlags)
    {
        const std::set<std::string> flags = KernelCPUFlags();
        if (flags.empty())
            return;  // no /proc on this machine
        const CPUInfo& info = CPUInfo::Get();
        CHECK(info.IsInitialized());
        struct Case { const char* flag; bool supported; };
        // The kernel's own spellings are needed here; it lists SSE3 as "pni".
        const Case cases[] = {
            {"sse", info.IsSSESupported()}, {"sse2", info.IsSSE2Supported()}, {"pni", info.IsSSE3Supported()},
            {"ssse3", info.IsSupplementalSSE3Supported()}, {"sse4_1", info.IsSSE41Supported()},
            {"sse4_2", info.IsSSE42Supported()}, {"avx", info.IsAVXSupported()}, {"avx2", info.IsAVX2Supported()},
            {"fma", info.IsFMASupported()}, {"f16c", info.IsFP16CSupported()},
            {"avx512f", info.IsAVX512Supported()},
        };
        for (const Case& c : cases)
        {
            CHECK_EQUAL(flags.count(c.flag) != 0, c.supported);
        }
    }
}
