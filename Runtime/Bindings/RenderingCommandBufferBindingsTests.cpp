/*
 * Drives the command buffer calls from script and checks the bytes they record. Each probe run
 * goes through a script class, which performs one scenario and answers with text. The main fixture
 * also holds the native buffer behind the script object, so a test can build a second buffer by
 * calling the native Add methods directly and compare the two streams. Error paths are checked
 * through expected log messages and the exception text the probe returns.
 */
#include "Runtime/Bindings/InternalCallCensus.h"
#include "Runtime/Bindings/RuntimeBindingsTestSupport.h"
#include "Runtime/Camera/CommandBuffer/RenderingCommandBuffer.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include "Runtime/Utilities/LogAssert.h"

#include <UnitTest++/UnitTest++.h>

#include <cstdlib>
#include <cstring>
#include <string>

using namespace runtimebindingstest;
using scriptframetest::ScriptFrameFixture;

namespace
{
    template<class... Adders>
    std::string CommandBufferProbe(const char* scenario, Adders... adders)
    {
        // The adders supply the scenario's arguments in order, and the result is the script's
        // answer or the text of the exception it raised.
        return ProbeOf("CommandBufferProbe", scenario, adders...);
    }

    // The probe's held buffer: made on construction, its native side kept
    // alive by one extra reference so the test can read it after release.
    struct HeldCommandBufferFixture : ScriptFrameFixture
    {
        HeldCommandBufferFixture()
        {
            // The answer ends in a bar and the native address in decimal. What stands before that
            // bar is kept as text, for instance "Unnamed command buffer|0".
            const std::string made = CommandBufferProbe("New");
            // Searched from the end, because the part to keep contains a bar itself.
            const size_t bar = made.rfind('|');
            text = made.substr(0, bar);
            // If no address can be parsed the result is null. The fixture then takes no reference,
            // and each test stops at its REQUIRE line.
            buffer = reinterpret_cast<RenderingCommandBuffer*>(std::strtoll(made.c_str() + bar + 1, nullptr, 10));
            if (buffer != nullptr)
                buffer->AddRef();
        }
        ~HeldCommandBufferFixture() override
        {
            // Matches the AddRef in the constructor. The script's own reference is given back
            // separately.
            if (buffer != nullptr)
                buffer->Release();
        }

        // The held stream is byte for byte what expected recorded.
        bool StreamEquals(const RenderingCommandBuffer& expected) const
        {
            // The sizes are compared first. Only when they agree does memcmp run, so it cannot
            // read past the end of the shorter stream.
            return buffer->GetBufferSize() == expected.GetBufferSize() &&
                   std::memcmp(buffer->GetCommands().data(), expected.GetCommands().data(), expected.GetBufferSize()) == 0;
        }

        std::string text;
        // Holds one counted reference, or null if the probe gave no address.
        RenderingCommandBuffer* buffer = nullptr;
    };

    Prismal::FastPropertyName CommandBufferTestName(int index)
    {
        Prismal::FastPropertyName name;
        name.index = index;
        return name;
    }

    // What the script identifier of a name ID holds.
    RenderTextureParam CommandBufferTestTarget(int nameID)
    {
        RenderTextureParam param;
        // 15 is the type that stands for no built-in target. The instance ID keeps its default, so
        // the name ID alone identifies the texture.
        param.type = 15;
        param.nameID = nameID;
        return param;
    }
}

SUITE(RenderingCommandBufferBindingsTests)
{
    TEST_FIXTURE(ScriptFrameFixture, EveryDeclaredCallResolves)
    {
        std::string unresolved;
        int resolved = 0;
        // The first number counts the calls declared in script, the second those that found a
        // native function. Any that did not are listed by name in the last check.
        CHECK_EQUAL(25, bindingstest::CountInternalCalls("NorvoEngine.Rendering", "CommandBuffer", &unresolved, &resolved));
        CHECK_EQUAL(25, resolved);
        CHECK_EQUAL("", unresolved);
    }

    TEST_FIXTURE(HeldCommandBufferFixture, NewBuffer_IsUnnamedAndEmpty_RenameReadsBack)
    {
        REQUIRE CHECK(buffer != nullptr);
        CHECK_EQUAL("Unnamed command buffer|0", text);
        // The two escaped bytes are one accented letter in UTF-8, so this covers conversion in
        // both directions. The next check reads the name natively, which shows that it reached the
        // buffer.
        CHECK_EQUAL("Shadows \xC3\xA9", CommandBufferProbe("Rename", Str("Shadows \xC3\xA9")));
        CHECK_EQUAL("Shadows \xC3\xA9", buffer->GetName());
    }

    TEST_FIXTURE(HeldCommandBufferFixture, Recording_GrowsTheStream_ClearEmptiesIt)
    {
        REQUIRE CHECK(buffer != nullptr);
        // The first number picks the call to record, the next two are its arguments, and the flag
        // asks for a released buffer. The answer is the stream size afterwards.
        const std::string size = CommandBufferProbe("Record", Int(7), Int(3), Int(0), Bool(false));
        CHECK_EQUAL(std::to_string(buffer->GetBufferSize()), size);
        CHECK(buffer->GetBufferSize() > 0);
        CHECK_EQUAL("0", CommandBufferProbe("ClearHeld"));
    }

    TEST_FIXTURE(HeldCommandBufferFixture, ClearFlags_ColourIsOne_DepthBringsStencil)
    {
        REQUIRE CHECK(buffer != nullptr);
        struct Case
        {
            bool depth, color;
            uint32_t flags;
        };
        // Columns are depth, colour and the expected flags, covering all four combinations.
        const Case cases[] = {{true, false, 6}, {true, true, 7}, {false, false, 0}, {false, true, 1}};
        for (const Case& test : cases)
        {
            CommandBufferProbe("Record", Int(0), Int(test.depth), Int(test.color), Bool(false));
            RenderingCommandBuffer expected;
            expected.AddClearRenderTarget(test.flags, ColorRGBAf(0.25f, 0.5f, 0.75f, 1.0f), 0.5f, 0);
            // Each pass compares with a newly made buffer, so it holds only if Record starts from
            // an empty stream every time.
            CHECK(StreamEquals(expected));
        }
    }

    TEST_FIXTURE(HeldCommandBufferFixture, TemporaryDepthBits_BecomeNoneShortOrDeep)
    {
        REQUIRE CHECK(buffer != nullptr);
        // Script depth bits on the left, recorded format on the right. The pairs 17 and 16, then 1
        // and 0, sit on either side of the two thresholds.
        const int cases[][2] = {{24, 2}, {17, 2}, {16, 1}, {1, 1}, {0, 0}, {-1, 0}};
        for (const auto& test : cases)
        {
            CommandBufferProbe("Record", Int(1), Int(test[0]), Int(0), Bool(false));
            RenderingCommandBuffer expected;
            expected.AddGetTempRT(CommandBufferTestName(7), 64, 32, 7, test[1], 1, 0, 1);
            CHECK(StreamEquals(expected));
        }
    }

    TEST_FIXTURE(HeldCommandBufferFixture, MultipleTargets_OutsideOneToEightRecordNothing)
    {
        REQUIRE CHECK(buffer != nullptr);
        // One above the limit, the empty case and a negative argument. The size of "0" shows that
        // nothing was recorded.
        for (int count : {9, 0, -1})
        {
            ExpectLogMessageTriggeredByTest(LogType_Error, "Invalid color buffer count for SetRenderTarget");
            CHECK_EQUAL("0", CommandBufferProbe("Record", Int(2), Int(count), Int(0), Bool(false)));
        }
        // Refused before the buffer is looked at: no exception on a released one.
        ExpectLogMessageTriggeredByTest(LogType_Error, "Invalid color buffer count for SetRenderTarget");
        // The log expected above shows the count check ran first. Had the call resolved the buffer
        // before it, the exception would have come without that message.
        CHECK_EQUAL("System.NullReferenceException: GetRef", CommandBufferProbe("Record", Int(2), Int(9), Int(0), Bool(true)));
    }

    TEST_FIXTURE(HeldCommandBufferFixture, MultipleTargets_TwoRecordMipZeroAndNoFace)
    {
        REQUIRE CHECK(buffer != nullptr);
        CommandBufferProbe("Record", Int(2), Int(2), Int(0), Bool(false));
        const RenderTextureParam colors[] = {CommandBufferTestTarget(100), CommandBufferTestTarget(101)};
        RenderTextureParam depth;
        depth.type = 3;
        RenderingCommandBuffer expected;
        // Mip 0 and face -1 are the values the binding fixes itself; the probe does not supply
        // them.
        expected.AddSetRenderTarget(2, colors, depth, 0, -1);
        CHECK(StreamEquals(expected));
    }

    TEST_FIXTURE(HeldCommandBufferFixture, ColourAndEqualVector_RecordTheSameCommand)
    {
        REQUIRE CHECK(buffer != nullptr);
        CommandBufferProbe("Record", Int(3), Int(0), Int(0), Bool(false));
        RenderingCommandBuffer expected;
        expected.AddSetGlobalVector(CommandBufferTestName(5), Vector4f(1, 2, 3, 4));
        CHECK(StreamEquals(expected));
        // The vector was recorded by number 3 and the colour by number 4. Both are compared with
        // the same expected stream.
        CommandBufferProbe("Record", Int(4), Int(0), Int(0), Bool(false));
        CHECK(StreamEquals(expected));
    }

    TEST_FIXTURE(HeldCommandBufferFixture, BlitOfANullTexture_RecordsInstanceZero)
    {
        REQUIRE CHECK(buffer != nullptr);
        CHECK(CommandBufferProbe("Record", Int(5), Int(0), Int(0), Bool(false)) != "0");
        RenderTextureParam source;
        // Only the type is set, so the match relies on the default name ID being -1 and the
        // default instance ID 0, the values Blit_Texture writes for a null texture.
        source.type = 15;
        RenderingCommandBuffer expected;
        expected.AddBlitRenderTarget(source, CommandBufferTestTarget(9), nullptr, -1);
        CHECK(StreamEquals(expected));
    }

    TEST_FIXTURE(HeldCommandBufferFixture, IndirectDrawWithoutArguments_LogsAndRecordsNothing)
    {
        REQUIRE CHECK(buffer != nullptr);
        // The error is expected in both passes, since the arguments buffer is tested before the
        // command buffer.
        for (bool released : {false, true})
        {
            ExpectLogMessageTriggeredByTest(LogType_Error, "CommandBuffer.DrawProceduralIndirect with null buffer");
            CHECK_EQUAL(released ? "System.NullReferenceException: GetRef" : "0",
                        CommandBufferProbe("Record", Int(6), Int(0), Int(0), Bool(released)));
        }
    }

    TEST_FIXTURE(HeldCommandBufferFixture, ReleaseTwice_GivesBackOneReference_ThenGetRef)
    {
        REQUIRE CHECK(buffer != nullptr);
        // One reference belongs to the script object and one to the fixture. After two releases
        // from script the count must be 1: a drop to 0 would mean the second release had taken the
        // fixture's reference.
        CHECK_EQUAL(2, buffer->GetRefCount());
        CHECK_EQUAL("0 System.NullReferenceException: GetRef", CommandBufferProbe("ReleaseHeldTwice"));
        CHECK_EQUAL(1, buffer->GetRefCount());
    }

    TEST_FIXTURE(ScriptFrameFixture, ClearOnAReleasedBuffer_RaisesGetRef)
    {
        // Clear is bound through a template instead of a function of its own, so its handling of a
        // released buffer is tested separately.
        CHECK_EQUAL("System.NullReferenceException: GetRef", CommandBufferProbe("ClearReleased"));
    }
}
