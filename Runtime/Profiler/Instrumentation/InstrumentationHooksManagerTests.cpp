#include <UnitTest++/UnitTest++.h>
#include "Runtime/Profiler/Instrumentation/InstrumentationHooksManager.h"
#include "Runtime/Profiler/Instrumentation/InstrumentationTestCode.h"
#include "Runtime/Profiler/Profiler.h"
#include <cstring>
#include <string>
#include <vector>

using namespace instrumentationtests;

namespace
{
    struct SampleRecordingFixture
    {
        ~SampleRecordingFixture() { hooks.UnpatchAll(); }
        ScopedSampleRecording recording;
        profiler::InstrumentationHooksManager hooks;
        ExecutablePage page;
    };

    // A real compiled function, aligned so its first bytes sit in one word.
    __attribute__((noipa, aligned(16), no_sanitize("address", "undefined"))) double MixValues(double a, double b, long c)
    {
        return a * b + double(c);
    }
}

SUITE(InstrumentationHooksManagerTests)
{
    TEST_FIXTURE(SampleRecordingFixture, PatchedFunction_OpensASampleAndKeepsArgumentsAndResult)
    {
        unsigned char* code = page.Put(0, kSumArguments, sizeof(kSumArguments));
        REQUIRE CHECK(hooks.PatchFunction("Game.Sum(long)", code, sizeof(kSumArguments)));
        SumArgumentsFunction sum = reinterpret_cast<SumArgumentsFunction>(code);
        CHECK_EQUAL(1 + 2 + 3 + 4 + 5 + 6 + 7 + 8, sum(1, 2, 3, 4, 5, 6, 7.9, 8.2));
        const std::vector<std::string> expected = {"begin Game.Sum(long)", "end"};
        CHECK(RecordedSamples() == expected);

        hooks.UnpatchFunction("Game.Sum(long)");
        CHECK(!hooks.IsFunctionPatched("Game.Sum(long)"));
        CHECK(std::memcmp(code, kSumArguments, sizeof(kSumArguments)) == 0);
        CHECK_EQUAL(21 + 15, sum(1, 2, 3, 4, 5, 6, 7.0, 8.0));
        CHECK_EQUAL(2u, unsigned(RecordedSamples().size()));  // unpatched: no more samples
    }

    TEST_FIXTURE(SampleRecordingFixture, CompiledFunction_PatchedRunsThroughTheTrampoline)
    {
        double (*volatile mix)(double, double, long) = MixValues;
        REQUIRE CHECK(hooks.PatchFunction("Tests.MixValues", reinterpret_cast<void*>(mix), 64));
        CHECK_EQUAL(2.5 * 4.0 + 3.0, mix(2.5, 4.0, 3));
        const std::vector<std::string> expected = {"begin Tests.MixValues", "end"};
        CHECK(RecordedSamples() == expected);
        hooks.UnpatchAll();
        CHECK_EQUAL(7.0, mix(2.0, 2.0, 3));
        CHECK_EQUAL(2u, unsigned(RecordedSamples().size()));
    }

    TEST_FIXTURE(SampleRecordingFixture, DeepRecursion_GrowsTheReturnStackAndUnwindsEveryCall)
    {
        unsigned char* code = page.Put(0, kRecursiveDepth, sizeof(kRecursiveDepth));
        REQUIRE CHECK(hooks.PatchFunction("Game.Depth", code, sizeof(kRecursiveDepth)));
        const long depth = 3000;  // well past the first block of return slots
        CHECK_EQUAL(depth, reinterpret_cast<DepthFunction>(code)(depth));
        REQUIRE CHECK_EQUAL(size_t(2 * (depth + 1)), RecordedSamples().size());
        CHECK_EQUAL("begin Game.Depth", RecordedSamples()[size_t(depth)]);
        CHECK_EQUAL("end", RecordedSamples()[size_t(depth + 1)]);
        CHECK_EQUAL(depth, reinterpret_cast<DepthFunction>(code)(depth));  // the stack is balanced again
    }

    TEST_FIXTURE(SampleRecordingFixture, JumpThunks_ArePatchedAtTheirFinalTarget)
    {
        unsigned char* body = page.Put(512, kSumArguments, sizeof(kSumArguments));
        // 64: FF 25 through a word at 96 to the body; 32: E9 to 64;
        // 0: EB forward to 32; 120: EB backward to 0.
        const unsigned char indirect[6] = {0xFF, 0x25, 0x1A, 0x00, 0x00, 0x00};  // rip + 26 = 96
        page.Put(64, indirect, sizeof(indirect));
        const uint64_t bodyAddress = uint64_t(reinterpret_cast<uintptr_t>(body));
        page.Put(96, reinterpret_cast<const unsigned char*>(&bodyAddress), 8);
        page.PutJump(32, page.At(64));
        const unsigned char forward[2] = {0xEB, 30};
        page.Put(0, forward, 2);
        const unsigned char backward[2] = {0xEB, 0x100 - 122};
        page.Put(120, backward, 2);

        CHECK(profiler::InstrumentationHooksManager::FollowJumpThunks(page.At(0)) == body);
        REQUIRE CHECK(hooks.PatchFunction("Game.Thunked", page.At(120), 0));
        const profiler::InstrumentationHooksManager::ProfilerHookInfo* hook = hooks.GetHookInfo("Game.Thunked");
        REQUIRE CHECK(hook != nullptr);
        CHECK(hook->site == body);
        CHECK_EQUAL(0xEB, int(page.At(120)[0]));  // the thunk itself is untouched
        CHECK_EQUAL(36, reinterpret_cast<SumArgumentsFunction>(page.At(120))(1, 2, 3, 4, 5, 6, 7.0, 8.0));
        CHECK_EQUAL(2u, unsigned(RecordedSamples().size()));
    }

    TEST_FIXTURE(SampleRecordingFixture, UnmovableFirstInstructions_AreRefusedAndLeftUnchanged)
    {
        struct Case
        {
            const char* what;
            std::vector<unsigned char> bytes;
            size_t offset;
        };
        const Case cases[] = {
            {"relative call", {0xE8, 0x10, 0x00, 0x00, 0x00, 0x90, 0x90, 0xC3}, 0},
            {"return", {0xC3, 0x90, 0x90, 0x90, 0x90, 0x90}, 0},
            {"conditional jump inside the first bytes", {0x48, 0x85, 0xFF, 0x74, 0x02, 0x90, 0x90, 0xC3}, 0},
            {"jrcxz", {0xE3, 0x02, 0x90, 0x90, 0x90, 0x90, 0xC3}, 0},
            {"rip-relative load", {0x48, 0x8B, 0x05, 0x10, 0x00, 0x00, 0x00, 0xC3}, 0},
            {"invalid in 64-bit mode", {0x06, 0x90, 0x90, 0x90, 0x90, 0x90, 0xC3}, 0},
            {"jump bytes would straddle a word", {0x48, 0x89, 0xF8, 0x48, 0x01, 0xF0, 0xC3}, 6},
        };
        for (const Case& c : cases)
        {
            unsigned char* code = page.Put(1024 + c.offset, c.bytes.data(), c.bytes.size());
            CHECK(!hooks.PatchFunction("Game.Refused", code, c.bytes.size()));
            CHECK(!hooks.IsFunctionPatched("Game.Refused"));
            if (std::memcmp(code, c.bytes.data(), c.bytes.size()) != 0)
                CHECK_EQUAL("unchanged", c.what);
        }
    }

    TEST_FIXTURE(SampleRecordingFixture, PatchFunction_RejectsNullAndEmptyNamesAndKeepsAnExistingHook)
    {
        unsigned char* first = page.Put(0, kSumArguments, sizeof(kSumArguments));
        unsigned char* second = page.Put(256, kSumArguments, sizeof(kSumArguments));
        CHECK(!hooks.PatchFunction("Game.Sum", nullptr, 0));
        CHECK(!hooks.PatchFunction("", first, 0));
        REQUIRE CHECK(hooks.PatchFunction("Game.Sum", first, 0));
        CHECK(hooks.PatchFunction("Game.Sum", second, 0));
        CHECK(hooks.GetHookInfo("Game.Sum")->site == first);
        CHECK(std::memcmp(second, kSumArguments, sizeof(kSumArguments)) == 0);
        const profiler::InstrumentationHooksManager::ProfilerHookInfo* hook = hooks.GetHookInfo("Game.Sum");
        CHECK(hook->savedCount >= 5 && std::memcmp(hook->savedBytes, kSumArguments, hook->savedCount) == 0);
        CHECK_EQUAL(0xE9, int(first[0]));
    }

    TEST_FIXTURE(SampleRecordingFixture, GetFunctionCallees_ListsDistinctDirectCallTargets)
    {
        // call t1; call t2; call t1; call rax; call t3; ret
        page.PutCall(0, page.At(512));
        page.PutCall(5, page.At(640));
        page.PutCall(10, page.At(512));
        const unsigned char indirect[2] = {0xFF, 0xD0};
        page.Put(15, indirect, 2);
        page.PutCall(17, page.At(768));
        const unsigned char ret[1] = {0xC3};
        page.Put(22, ret, 1);

        std::set<uintptr_t> callees = {1234};
        profiler::InstrumentationHooksManager::GetFunctionCallees(page.At(0), 23, callees);
        const std::set<uintptr_t> expected = {uintptr_t(page.At(512)), uintptr_t(page.At(640)), uintptr_t(page.At(768))};
        CHECK(callees == expected);

        // A window that ends inside a call decodes no further.
        profiler::InstrumentationHooksManager::GetFunctionCallees(page.At(0), 8, callees);
        CHECK_EQUAL(1u, unsigned(callees.size()));
    }
}
