/*
 * Checks which GL calls the vertex input makes, by handing it a call table that records names and
 * arguments. The fixture supplies one interleaved stream in system memory and a state object whose
 * cache lives through all draws of a test. Tests change the layout, the streams or the assigns
 * between draws and look at what the next draw sends.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/GfxDevice/opengl/BufferGL.h"
#include "Runtime/GfxDevice/opengl/VertexInputGL.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include <GL/glew.h>
#include <string>
#include <vector>

// The legacy vertex input against recording GL calls.
SUITE(VertexInputGL)
{
    // Both vectors grow together, so the same index means the same call as long as they are
    // cleared together. They are shared by the suite because the table holds plain function
    // pointers, which cannot carry a fixture.
    std::vector<std::string> s_Calls;
    std::vector<std::vector<double>> s_Args;

    void Record(const char* name, std::vector<double> args)
    {
        // Arguments are kept as doubles, which hold integers exactly up to 2 to the power of 53,
        // enough for ordinary user-space addresses.
        s_Calls.push_back(name);
        s_Args.push_back(std::move(args));
    }

    const VertexInputCallsGL kRecorder = {
        [](unsigned target, unsigned buffer) { Record("glBindBuffer", { double(target), double(buffer) }); },
        [](int size, unsigned type, int stride, const void* p) {
            Record("glVertexPointer", { double(size), double(type), double(stride), double(uintptr_t(p)) });
        },
        [](int size, unsigned type, int stride, const void* p) {
            Record("glColorPointer", { double(size), double(type), double(stride), double(uintptr_t(p)) });
        },
        [](unsigned type, int stride, const void* p) {
            Record("glNormalPointer", { double(type), double(stride), double(uintptr_t(p)) });
        },
        [](int size, unsigned type, int stride, const void* p) {
            Record("glTexCoordPointer", { double(size), double(type), double(stride), double(uintptr_t(p)) });
        },
        [](unsigned unit) { Record("glClientActiveTexture", { double(unit) }); },
        [](unsigned index, int size, unsigned type, unsigned char normalized, int stride, const void* p) {
            Record("glVertexAttribPointer",
                   { double(index), double(size), double(type), double(normalized), double(stride), double(uintptr_t(p)) });
        },
        [](unsigned array) { Record("glEnableClientState", { double(array) }); },
        [](unsigned array) { Record("glDisableClientState", { double(array) }); },
        [](unsigned index) { Record("glEnableVertexAttribArray", { double(index) }); },
        [](unsigned index) { Record("glDisableVertexAttribArray", { double(index) }); },
        [](float r, float g, float b, float a) { Record("glColor4f", { r, g, b, a }); },
    };

    struct InputFixture
    {
        InputFixture() : savedCaps(GetGraphicsCaps()), buffer(state)
        {
            // The caps are global and bound the loops of DisableVertexAttribs. Fixed values keep
            // the tests independent of the machine, and the destructor puts the saved ones back.
            GetGraphicsCaps().maxTextureCoords = 8;
            GetGraphicsCaps().maxVertexAttribs = 16;
            // A system-memory buffer: no GL calls to make it.
            buffer.UpdateBuffer(kGfxBufferModeSystemMemory, kGfxBufferLabelDefault, 256, nullptr);
            streams[0].buffer = &buffer;
            streams[0].stride = 24;
            // The fields are stream, byte offset, format and dimension. Position takes bytes 0 to
            // 11, colour 12 to 15 and the texture coordinate 16 to 23, which fills the stride of
            // 24.
            layout.channels[kShaderChannelVertex] = ChannelInfo{ 0, 0, kChannelFormatFloat, 3 };
            layout.channels[kShaderChannelColor] = ChannelInfo{ 0, 12, kChannelFormatColor, 4 };
            layout.channels[kShaderChannelTexCoord0] = ChannelInfo{ 0, 16, kChannelFormatFloat, 2 };
            s_Calls.clear();
            s_Args.clear();
        }
        ~InputFixture()
        {
            GetGraphicsCaps() = savedCaps;
            s_Calls.clear();
            s_Args.clear();
        }
        void Draw(const ChannelAssigns& assigns, unsigned firstVertex = 0)
        {
            // Built anew from layout for each draw, so a test can edit layout in between. The
            // cache compares values and not declarations, so a new object alone causes no calls.
            VertexDeclarationGL declaration(layout);
            BindDefaultVertexArray(&state, assigns, &declaration, streams, firstVertex, 1, kRecorder);
        }
        int Count(const char* name) const
        {
            int count = 0;
            for (const std::string& call : s_Calls)
                count += call == name ? 1 : 0;
            return count;
        }

        GraphicsCaps savedCaps;
        // Declared before buffer, whose constructor takes it.
        DeviceStateGL state;
        VertexBufferGL buffer;
        VertexStreamSource streams[1];
        VertexChannelsInfo layout;
    };

    TEST_FIXTURE(InputFixture, ArraysAreSetOnce_AnIdenticalSecondDrawSendsNothing)
    {
        ChannelAssigns assigns;
        assigns.Bind(kShaderChannelVertex, kVertexCompVertex);
        assigns.Bind(kShaderChannelColor, kVertexCompColor);
        assigns.Bind(kShaderChannelTexCoord0, VertexComponent(kVertexCompTexCoord0 + 2));
        // Expected order: bind at 0, vertex pointer and enable at 1 and 2, colour at 3 and 4, then
        // the client texture unit at 5, the texture coordinate pointer at 6 and its enable at 7.
        // The checks on s_Args below rely on these positions.
        Draw(assigns, 1);
        CHECK_EQUAL(1, Count("glVertexPointer"));
        CHECK_EQUAL(1, Count("glColorPointer"));
        CHECK_EQUAL(1, Count("glTexCoordPointer"));
        CHECK_EQUAL(3, Count("glEnableClientState"));
        // Even buffer name 0 is expected to be bound once; the later arrays find it already bound.
        CHECK_EQUAL(1, Count("glBindBuffer"));
        // Client memory: the address is the copy's plus the first vertex.
        const double base = double(uintptr_t(buffer.GetSystemData()));
        CHECK_EQUAL(base + 24, s_Args[1][3]);
        CHECK_EQUAL(double(GL_TEXTURE2), s_Args[5][0]);

        // Only the names are cleared, so from here on the indices of s_Args no longer match and
        // just counts are checked.
        s_Calls.clear();
        Draw(assigns, 1);
        CHECK(s_Calls.empty());
        // Another first vertex moves every pointer, enables nothing again.
        Draw(assigns, 2);
        CHECK_EQUAL(3, Count("glVertexPointer") + Count("glColorPointer") + Count("glTexCoordPointer"));
        CHECK_EQUAL(0, Count("glEnableClientState"));
    }

    TEST_FIXTURE(InputFixture, MissingColourDrawsWhite_UnusedArraysAreDisabled)
    {
        ChannelAssigns all;
        all.Bind(kShaderChannelVertex, kVertexCompVertex);
        all.Bind(kShaderChannelColor, kVertexCompColor);
        Draw(all);
        // A default ChannelInfo has dimension 0, which the binding takes as a channel the layout
        // lacks.
        layout.channels[kShaderChannelColor] = ChannelInfo();
        s_Calls.clear();
        s_Args.clear();
        Draw(all);
        // REQUIRE ends the test if the count is wrong, before s_Args is indexed. The position
        // array is unchanged, so the colour call comes first and the disable last.
        REQUIRE CHECK_EQUAL(1, Count("glColor4f"));
        CHECK((std::vector<double>{ 1, 1, 1, 1 }) == s_Args[0]);
        CHECK_EQUAL(1, Count("glDisableClientState"));
        CHECK_EQUAL(double(GL_COLOR_ARRAY), s_Args.back()[0]);
    }

    TEST_FIXTURE(InputFixture, StreamsOutsideTheListAndBuffersWithoutStorageAreSkipped)
    {
        // Draw passes a stream count of 1, so index 1 is the first one outside the list.
        layout.channels[kShaderChannelVertex].stream = 1;
        ChannelAssigns assigns;
        assigns.Bind(kShaderChannelVertex, kVertexCompVertex);
        Draw(assigns);
        // Never given a size, so it has neither a GL name nor system memory.
        VertexBufferGL empty(state);
        streams[0].buffer = &empty;
        layout.channels[kShaderChannelVertex].stream = 0;
        Draw(assigns);
        CHECK(s_Calls.empty());
    }

    TEST_FIXTURE(InputFixture, NumberedAttributesAreNormalisedAndDisabledWhenNoLongerRead)
    {
        layout.channels[kShaderChannelTangent] = ChannelInfo{ 0, 8, kChannelFormatByte, 4 };
        ChannelAssigns assigns;
        assigns.Bind(kShaderChannelTangent, VertexComponent(kVertexCompAttrib0 + 3));
        Draw(assigns);
        REQUIRE CHECK_EQUAL(1, Count("glVertexAttribPointer"));
        // Index 0 is the buffer bind, so index 1 holds the attribute call: number, size, type,
        // normalised flag, stride and address.
        CHECK_EQUAL(3.0, s_Args[1][0]);
        CHECK_EQUAL(double(GL_BYTE), s_Args[1][2]);
        CHECK_EQUAL(double(GL_TRUE), s_Args[1][3]);
        s_Calls.clear();
        s_Args.clear();
        ChannelAssigns none;
        // Without assigns no input is marked as used, so the one enabled attribute is switched off
        // and nothing else is sent.
        Draw(none);
        CHECK((std::vector<std::string>{ "glDisableVertexAttribArray" }) == s_Calls);
        CHECK_EQUAL(3.0, s_Args[0][0]);
    }
}
