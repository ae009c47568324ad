/*
 * Checks which GL calls SetVertexStateGLES causes, using a fake driver that logs each call with
 * its arguments. A test describes channels in layout, binds them to shader inputs and calls Draw,
 * then compares the logged pointers, enables and disables. Clearing the log between two draws
 * shows what the second one adds to the state left by the first.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/GfxDevice/opengles/BufferGLES.h"
#include "Runtime/GfxDevice/opengles/VertexStateGLES.h"
#include "Runtime/GfxDevice/opengles/testing/FakeApiFixtureGLES.h"

// The core device's vertex input on the fake driver.
SUITE(VertexStateGLES)
{
    // One buffer serves as the only stream, so offsets in the tests are relative to a 32-byte
    // vertex.
    struct VertexStateFixture : FakeApiFixtureGLES
    {
        VertexStateFixture()
        {
            Init();
            buffer.SetGLName(77);
            streams[0].buffer = &buffer;
            streams[0].stride = 32;
        }

        void SetChannel(ShaderChannel channel, uint8_t stream, uint8_t offset, uint8_t format, uint8_t dimension)
        {
            ChannelInfo& info = layout.channels[channel];
            info.stream = stream;
            info.offset = offset;
            info.format = format;
            info.dimension = dimension;
        }

        // Passes one stream and a default vertex count of 0, so a channel in any stream but 0 has
        // no source. The declaration is rebuilt on each call; a repeated draw can be silent only
        // because its values match.
        void Draw(const ChannelAssigns& assigns, unsigned firstVertex = 0)
        {
            VertexDeclarationGLES declaration(layout);
            SetVertexStateGLES(assigns, &declaration, streams, firstVertex, 1, 0);
        }

        BufferGLES buffer;
        VertexStreamSource streams[1];
        VertexChannelsInfo layout;
    };

    TEST_FIXTURE(VertexStateFixture, InputsMapToLocations_SecondIdenticalDrawSendsNothing)
    {
        SetChannel(kShaderChannelVertex, 0, 0, kChannelFormatFloat, 3);
        SetChannel(kShaderChannelColor, 0, 12, kChannelFormatColor, 1);
        SetChannel(kShaderChannelTexCoord0, 0, 16, kChannelFormatFloat, 2);
        ChannelAssigns assigns;
        assigns.Bind(kShaderChannelVertex, kVertexCompVertex);
        assigns.Bind(kShaderChannelColor, kVertexCompColor);
        // The location follows the input, not the source channel: texcoord channel 0 on input 1
        // lands at 3 + 1 = 4.
        assigns.Bind(kShaderChannelTexCoord0, VertexComponent(kVertexCompTexCoord0 + 1));
        // Starting at vertex 2 adds 2 * 32 = 64 to each offset, hence 64, 76 and 80 below.
        Draw(assigns, 2);
        const std::vector<FakeCallGLES> pointers = driver.Calls("glVertexAttribPointer");
        REQUIRE CHECK_EQUAL(3u, pointers.size());
        // location, size, type, normalized, stride, pointer
        CHECK((std::vector<int64_t>{ 0, 3, GL_FLOAT, GL_FALSE, 32, 64 }) == pointers[0].args);
        // The colour was set up with dimension 1 but is sent as four normalized bytes.
        CHECK((std::vector<int64_t>{ 1, 4, GL_UNSIGNED_BYTE, GL_TRUE, 32, 76 }) == pointers[1].args);
        CHECK((std::vector<int64_t>{ 4, 2, GL_FLOAT, GL_FALSE, 32, 80 }) == pointers[2].args);
        // Locations not used are disabled, 0 never.
        const std::vector<FakeCallGLES> disabled = driver.Calls("glDisableVertexAttribArray");
        for (const FakeCallGLES& call : disabled)
            CHECK(call.args[0] != 0 && call.args[0] != 1 && call.args[0] != 4);

        driver.ClearCalls();
        Draw(assigns, 2);
        // Not even a buffer bind may be repeated.
        CHECK(driver.calls.empty());
    }

    TEST_FIXTURE(VertexStateFixture, InputUnusedByTheNextDraw_IsDisabled_LocationZeroStays)
    {
        SetChannel(kShaderChannelVertex, 0, 0, kChannelFormatFloat, 3);
        SetChannel(kShaderChannelNormal, 0, 12, kChannelFormatFloat, 3);
        ChannelAssigns both;
        both.Bind(kShaderChannelVertex, kVertexCompVertex);
        both.Bind(kShaderChannelNormal, kVertexCompNormal);
        Draw(both);
        driver.ClearCalls();
        // No bound inputs: only the normal's location 2 has to go off, as location 0 is exempt.
        ChannelAssigns none;
        Draw(none);
        const std::vector<FakeCallGLES> disabled = driver.Calls("glDisableVertexAttribArray");
        REQUIRE CHECK_EQUAL(1u, disabled.size());
        CHECK_EQUAL(2, disabled[0].args[0]);
    }

    TEST_FIXTURE(VertexStateFixture, StreamsOutsideTheListAndMissingChannelsAreLeftUnset)
    {
        // Stream 1 equals the stream count, which would select the default vertex buffer if the
        // default vertex count were not 0.
        SetChannel(kShaderChannelVertex, 1, 0, kChannelFormatFloat, 3);
        ChannelAssigns assigns;
        assigns.Bind(kShaderChannelVertex, kVertexCompVertex);
        // The tangent channel is bound but was never given a layout.
        assigns.Bind(kShaderChannelTangent, kVertexCompAttrib0);
        Draw(assigns);
        CHECK_EQUAL(0, driver.Count("glVertexAttribPointer"));
        CHECK_EQUAL(0, driver.Count("glEnableVertexAttribArray"));
    }

    TEST_FIXTURE(VertexStateFixture, LocationsFromMaxAttributesOnWarn)
    {
        // Locations 0 to 10 remain valid: texcoord 7 takes 10, the last one, and generic attribute
        // 11 is the first refused.
        Caps().gles.maxAttributes = 11;
        SetChannel(kShaderChannelTexCoord0, 0, 0, kChannelFormatFloat, 2);
        SetChannel(kShaderChannelTangent, 0, 8, kChannelFormatUInt32, 4);
        ChannelAssigns assigns;
        assigns.Bind(kShaderChannelTexCoord0, kVertexCompTexCoord7);
        assigns.Bind(kShaderChannelTangent, VertexComponent(kVertexCompAttrib0 + 11));
        logtest::LogCapture log;
        Draw(assigns);
        const std::vector<FakeCallGLES> pointers = driver.Calls("glVertexAttribPointer");
        REQUIRE CHECK_EQUAL(1u, pointers.size());
        CHECK_EQUAL(10, pointers[0].args[0]);
        CHECK_EQUAL("Warning: Exceeds maximum vertex attributes.\n", log.Text());

        // An integer channel below the limit takes the integer path.
        log.Clear();
        ChannelAssigns integer;
        // Generic inputs normally ask for normalized data; the UInt32 format takes precedence.
        integer.Bind(kShaderChannelTangent, VertexComponent(kVertexCompAttrib0 + 5));
        driver.ClearCalls();
        Draw(integer);
        CHECK_EQUAL(1, driver.Count("glVertexAttribIPointer"));
        CHECK_EQUAL(5, driver.Calls("glVertexAttribIPointer")[0].args[0]);
    }
}
