/*
 * Runs the stack trace functions on the test's own live stack, so most expectations are relations
 * rather than fixed texts: two captures are compared with each other, or a stored hash is
 * recomputed from the captured addresses. Small non-inlined helpers give captures a known call
 * site or depth, and fake script runtime hooks are installed for the length of a block to decide
 * which addresses count as script code. Only the hash function is checked against literal values,
 * since its input does not depend on where the code was loaded.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Utilities/Stacktrace.h"
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace
{
    // Must stay a separate frame: the capture call inside it then has one fixed return address,
    // and two hashes can differ only by the addresses further up, such as the line that called
    // this helper.
    __attribute__((noinline)) uint32_t CaptureHash(void** frames, int maxFrames)
    {
        uint32_t hash = GetStacktrace(frames, maxFrames, 0);
        asm volatile("" ::: "memory");  // keeps the call from becoming a tail call
        return hash;
    }

    // Recurses depth times, then captures into saved.
    __attribute__((noinline)) int CaptureDeep(int depth, SavedStacktrace& saved, int maxFrames)
    {
        // A start depth of 300 puts 301 frames of this function on the stack, 300 down to 0,
        // before the capture happens in the innermost one.
        if (depth == 0)
        {
            GetStacktrace(saved, maxFrames, 0);
            return 0;
        }
        int deeper = CaptureDeep(depth - 1, saved, maxFrames);
        asm volatile("" : "+r"(deeper));  // keeps every level a real frame
        return deeper + 1;
    }

    std::vector<std::string> SplitLines(const std::string& text)
    {
        std::vector<std::string> lines;
        std::istringstream in(text);
        // getline drops the newline and yields no extra empty entry after a final one, so the
        // number of entries equals the number of text lines.
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }

    bool DescribeEveryAddress(void*, std::string& description)
    {
        description = "(wrapper) Game.Update ()";
        return true;
    }

    bool EveryOtherFrameIsScript(void* address, ManagedStackFrame& frame)
    {
        // The count is never reset, so the pattern script, native, script holds only for the first
        // run over a list of addresses. A second test using this hook could start on the wrong
        // parity.
        static int calls = 0;
        if (calls++ % 2 != 0)
            return false;
        frame.methodName = "Update";
        frame.imageName = "Assembly-CSharp.dll";
        // The low address byte travels out as the line number, which lets the test tell which
        // address a returned frame came from.
        frame.lineNumber = int(reinterpret_cast<uintptr_t>(address) & 0xff);
        return true;
    }
}

SUITE(StacktraceTests)
{
    TEST(HashStackFrames_FoldsAddressesTo32Bits)
    {
        struct Case { std::vector<uintptr_t> frames; uint32_t hash; };
        // The first address enters as its folded value; for a later one the hash so far is mixed
        // with itself shifted left by 7 and right by 21, then with the folded address. For 1 and 2
        // that is 1 ^ 128 ^ 2 = 131. The last case folds both addresses to 0xffffffff and ends at
        // 0xfffff87f, which is the one case where the right shift contributes.
        const Case cases[] = {
            { {}, 0u },
            { { 1 }, 1u },
            { { 1, 2 }, 1u ^ (1u << 7) ^ 2u },
            { { 0x100000000ull }, 1u },
            { { 0x123456789abcdef0ull }, 0x12345678u ^ 0x9abcdef0u },
            { { 0xffffffff00000000ull, 0x00000000ffffffffull }, 0xffffffffu ^ (0xffffffffu << 7) ^ (0xffffffffu >> 21) ^ 0xffffffffu },
        };
        for (const Case& c : cases)
        {
            std::vector<void*> frames;
            for (uintptr_t address : c.frames)
                frames.push_back(reinterpret_cast<void*>(address));
            CHECK_EQUAL(c.hash, HashStackFrames(frames.data(), frames.size()));
        }
    }

    TEST(SameCallSite_GivesSameHash)
    {
        void* frames[2][32];
        uint32_t hashes[2];
        volatile int captures = 2;  // a loop the optimizer cannot unroll into two call sites
        for (int i = 0; i < captures; ++i)
            hashes[i] = CaptureHash(frames[i], 32);
        void* otherFrames[32];
        uint32_t other = CaptureHash(otherFrames, 32);

        CHECK_EQUAL(hashes[0], hashes[1]);
        CHECK(hashes[0] != other);
        size_t count = 0;
        // The array was not initialized, so this relies on the null entry that the capture writes
        // behind the last frame; the bound of 32 covers a stack that fills the array and leaves no
        // room for it.
        while (count < 32 && frames[0][count] != nullptr)
            ++count;
        CHECK(count > 2);
        CHECK_EQUAL(HashStackFrames(frames[0], count), hashes[0]);
    }

    TEST(NoFrames_HashIsZero)
    {
        void* frames[8] = {};
        CHECK_EQUAL(0u, GetStacktrace(frames, 0, 0));
        // Skipping more frames than were captured moves nothing to the front, so the null
        // terminator lands in entry 0 over an address captured there.
        CHECK_EQUAL(0u, GetStacktrace(frames, 8, 1000));
        CHECK(frames[0] == nullptr);

        SavedStacktrace saved;
        GetStacktrace(saved, 0, 0);
        CHECK_EQUAL(0u, saved.GetHash());
        CHECK_EQUAL(0u, saved.GetFrameCount());
        GetStacktrace(saved, 64, 1000);
        CHECK_EQUAL(0u, saved.GetHash());
        CHECK_EQUAL(0u, saved.GetFrameCount());
        // The text form treats an oversized skip the same way and returns no lines at all.
        CHECK_EQUAL("", GetStacktrace(1000));
    }

    TEST(SavedStacktrace_DeepStacksFitOnStackAndHeapScratch)
    {
        // Deeper than the on-stack scratch holds, so both scratch sizes are exercised.
        const int kDepth = 300;
        SavedStacktrace all;
        CaptureDeep(kDepth, all, 1000);
        CHECK(all.GetFrameCount() > size_t(kDepth));
        const int maxFrames[] = { 8, 248, 249, 496, 600 };
        for (int max : maxFrames)
        {
            SavedStacktrace saved(kMemTempAlloc);
            CaptureDeep(kDepth, saved, max);
            // Both captures start from this test body with the same depth, so their full stacks
            // are equally deep. The minimum matters for limits that may exceed that depth, where
            // the stack itself ends the capture.
            CHECK_EQUAL(std::min(size_t(max), all.GetFrameCount()), saved.GetFrameCount());
            CHECK_EQUAL(HashStackFrames(saved.GetFrames(), saved.GetFrameCount()), saved.GetHash());
        }
    }

    TEST(SavedStacktrace_AppendsBehindHeldFrames)
    {
        SavedStacktrace saved;
        GetStacktrace(saved, 4, 0);
        // Copied by value, because appending may move the stored frames and leave a pointer from
        // GetFrames dangling.
        std::vector<void*> first(saved.GetFrames(), saved.GetFrames() + saved.GetFrameCount());
        // Three captured, the first skipped.
        GetStacktrace(saved, 3, 1);
        CHECK_EQUAL(4u + 2u, saved.GetFrameCount());
        CHECK(std::equal(first.begin(), first.end(), saved.GetFrames()));
        // The hash describes the latest capture only: the two frames appended at index 4, not the
        // six now held.
        CHECK_EQUAL(HashStackFrames(saved.GetFrames() + 4, 2), saved.GetHash());
        CHECK_EQUAL("", GetReadableStackTrace(saved));
    }

    TEST(TextStacktrace_LinesStartWithFrameNumberColumn)
    {
        // Skipped frames still count in the numbering, so with one left out the first line carries
        // number 1, padded to "1   ".
        std::vector<std::string> lines = SplitLines(GetStacktrace(1));
        CHECK(lines.size() > 3);
        for (size_t i = 0; i < lines.size(); ++i)
        {
            char column[8];
            snprintf(column, sizeof(column), "%-4d", int(i + 1));
            CHECK_EQUAL(column, lines[i].substr(0, 4));
        }
        std::string text = GetStacktrace(0);
        // Exported frames of the test framework's library are demangled.
        CHECK(text.find("UnitTest::") != std::string::npos);
        CHECK(text.find("_ZN") == std::string::npos);
    }

    TEST(TextStacktrace_ScriptRuntimeDescribesUnnamedFrames)
    {
        size_t unnamed = 0;
        std::vector<std::string> lines;
        {
            ScopedHook noRuntime(gMonoPmipHook, nullptr);
            std::vector<std::string> plain = SplitLines(GetStacktrace(0));
            // The comparison adds 1 for a line without a symbol name and 0 otherwise.
            for (const std::string& line : plain)
                unnamed += line.find("???") != std::string::npos;

            ScopedHook describing(gMonoPmipHook, DescribeEveryAddress);
            lines = SplitLines(GetStacktrace(0));
        }

        CHECK(unnamed > 0);
        size_t rewritten = 0;
        for (size_t i = 0; i < lines.size(); ++i)
        {
            CHECK(lines[i].find("???") == std::string::npos);
            if (lines[i].find("[Mono JITed code]") == std::string::npos)
                continue;
            ++rewritten;
            char column[8];
            // Nothing was skipped, so the line index is also the frame number that the rewritten
            // line has to keep.
            snprintf(column, sizeof(column), "%-4d", int(i));
            CHECK_EQUAL(std::string(column) + "[Mono JITed code]                  (wrapper) Game.Update ()", lines[i]);
        }
        // Both traces are taken from this test body and run through the same callers, so they hold
        // the same number of unnamed frames although their call lines differ.
        CHECK_EQUAL(unnamed, rewritten);
    }

    TEST(BufferForms_TruncateAndTerminate)
    {
        char full[4096];
        GetStacktrace(full, sizeof(full), 1);
        CHECK_EQUAL(0, strncmp(full, "0   ", 4));
        CHECK_EQUAL('\n', full[strlen(full) - 1]);
        // The first newline is also the last character, which proves that a limit of one frame
        // gives exactly one line.
        CHECK(strchr(full, '\n') == full + strlen(full) - 1);

        // One byte larger than the size passed on, so the 'x' at index 16 shows whether anything
        // was written past the 16 bytes allowed.
        char small[17];
        memset(small, 'x', sizeof(small));
        GetStacktrace(small, 16, 1);
        CHECK_EQUAL(15u, strlen(small));
        // Comparable although the calls are on different lines: frame 0 lies inside the capturing
        // routine, not in this test.
        CHECK_EQUAL(std::string(full, 15), std::string(small));
        CHECK_EQUAL('x', small[16]);

        void* frames[4];
        size_t count = 0;
        GetStacktrace(frames, 4, 0);
        while (count < 4 && frames[count] != nullptr)
            ++count;
        char readable[4096];
        GetReadableStackTrace(readable, sizeof(readable), frames, int(count));
        // One newline per address, so counting them counts the lines without depending on symbol
        // names.
        CHECK_EQUAL(count, size_t(std::count(readable, readable + strlen(readable), '\n')));
        char tiny[8];
        GetReadableStackTrace(tiny, sizeof(tiny), frames, int(count));
        CHECK_EQUAL(std::string(readable, 7), std::string(tiny));
        // The buffer still holds seven characters from the call before, so an empty result proves
        // that the terminator is written even for zero frames.
        GetReadableStackTrace(tiny, sizeof(tiny), frames, 0);
        CHECK_EQUAL("", std::string(tiny));
    }

    TEST(ManagedDetails_AskTheScriptRuntimePerAddress)
    {
        SavedStacktrace saved;
        GetStacktrace(saved, 6, 0);
        ManagedStackFrameArray frames;
        {
            ScopedHook noRuntime(gTryGetManagedStackFrameDetailsHook, nullptr);
            CHECK_EQUAL(0u, GetManagedStacktraceDetails(saved).size());

            ScopedHook everyOther(gTryGetManagedStackFrameDetailsHook, EveryOtherFrameIsScript);
            frames = GetManagedStacktraceDetails(saved);
        }

        // Script frames are those at even positions, so an odd count rounds up: 6 addresses give 3
        // frames, 5 would also give 3.
        CHECK_EQUAL((saved.GetFrameCount() + 1) / 2, frames.size());
        for (size_t i = 0; i < frames.size(); ++i)
        {
            CHECK_EQUAL("Update", frames[i].methodName);
            CHECK_EQUAL("", frames[i].sourceFile);
            // Result i belongs to address 2 * i, which shows that order is kept and rejected
            // addresses leave no gap.
            CHECK_EQUAL(int(reinterpret_cast<uintptr_t>(saved.GetFrames()[2 * i]) & 0xff), frames[i].lineNumber);
        }
    }
}
