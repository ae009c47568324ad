/*
 * Tests the module's restart, its once-per-run setup and the parser state stack. The state under
 * test is global, so the restart runs in a child process, the LOD test restores the limit it
 * changes, and the stack test ends with an empty stack.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Shaders/ShaderImpl/ParserStateStack.h"
#include "Runtime/Shaders/ShaderImpl/PrismalModule.h"
#include "Runtime/Shaders/ShaderImpl/ShaderTags.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderParser/ShaderParserUtilities.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include "Runtime/Utilities/LogTestHelpers.h"
#include <limits>

SUITE(PrismalModuleTests)
{
    TEST(StartUp_MakesTheRoot_ShutDownFreesItAndTheTables)
    {
        // The module is process-wide; a child takes it down and up again.
        logtest::ChildResult child = logtest::RunInChildProcess([] {
            const bool upAtStart = Prismal::GetPrismalContainer() != nullptr;
            // Registers a tag that the shutdown discards, so the ID printed below comes from the
            // rebuilt table.
            shadertag::GetShaderTagID("__w45_Tag");
            Prismal::StaticDestroyPrismal();
            const bool downAfterDestroy = Prismal::GetPrismalContainer() == nullptr;
            Prismal::StaticInitializePrismal();
            printf("%d %d %d %d %d\n", upAtStart, downAfterDestroy, Prismal::GetPrismalContainer() != nullptr,
                   shadertag::GetShaderTagID("__w45_Tag"), keywords::GetRegisteredCount());
        });
        CHECK_EQUAL(0, child.exitCode);
        // Up, down and up again give three 1s; then come the tag's ID, 12, and the 31 registered
        // keywords. Adding a tag or keyword at start-up shifts the last two.
        CHECK_EQUAL("1 1 1 12 31\n", child.output);
    }

    TEST(InitPrismal_RunsOncePerRun_CleanupReleasesTheLastShaderName)
    {
        const int32_t previousLOD = Prismal::g_GlobalMaximumShaderLOD;
        // Forces the flag down, since earlier code in the process may already have run
        // InitPrismal.
        CleanupPrismal();
        // 300 is a marker: the first InitPrismal must overwrite it, the second must leave it.
        Prismal::g_GlobalMaximumShaderLOD = 300;
        InitPrismal();
        CHECK_EQUAL(std::numeric_limits<int32_t>::max(), Prismal::g_GlobalMaximumShaderLOD);
        Prismal::g_GlobalMaximumShaderLOD = 300;
        InitPrismal();
        CHECK_EQUAL(300, Prismal::g_GlobalMaximumShaderLOD);

        // Long enough to need heap memory, so the capacity check can tell a release from a mere
        // clear().
        g_LastParsedShaderName = std::string(200, 'n');
        CleanupPrismal();
        CHECK(g_LastParsedShaderName.empty());
        CHECK(g_LastParsedShaderName.capacity() < 200);
        InitPrismal();
        Prismal::g_GlobalMaximumShaderLOD = previousLOD;
    }

    TEST(StateStack_IsLastInFirstOut_AndAnEmptyStackAssertsAndAnswersNull)
    {
        CHECK_EQUAL(0, Prismal::ParserStateStackSize());
        // Made-up addresses; the stack stores and returns pointers without reading through them.
        Prismal::ParserShaderState* a = reinterpret_cast<Prismal::ParserShaderState*>(0x10);
        Prismal::ParserShaderState* b = reinterpret_cast<Prismal::ParserShaderState*>(0x20);
        Prismal::PushParserState(a);
        Prismal::PushParserState(b);
        CHECK_EQUAL(b, Prismal::TopParserState());
        CHECK_EQUAL(b, Prismal::PopParserState());
        CHECK_EQUAL(a, Prismal::PopParserState());
        CHECK_EQUAL(0, Prismal::ParserStateStackSize());

        ExpectLogMessageTriggeredByTest(LogType_Assert, "PopParserState: the parser state stack is empty");
        ExpectLogMessageTriggeredByTest(LogType_Assert, "TopParserState: the parser state stack is empty");
        CHECK(Prismal::PopParserState() == nullptr);
        CHECK(Prismal::TopParserState() == nullptr);

        Prismal::PushParserState(a);
        Prismal::ClearParserStateStack();
        CHECK_EQUAL(0, Prismal::ParserStateStackSize());
    }
}
