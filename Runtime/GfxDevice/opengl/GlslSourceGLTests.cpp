/*
 * Checks the two text helpers without any GL: where the stage defines are inserted, and which
 * channel an attribute name and location end up bound to. The first test runs a table of sources
 * against complete expected texts; the second gathers several bindings in one ChannelAssigns and
 * then inspects them together.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/GfxDevice/opengl/GlslSourceGL.h"
#include "Runtime/Testing/NativeTestReporter.h"

SUITE(GlslSourceGL)
{
    TEST(InsertStageDefines_GoesAfterTheVersionLineOrAtTheStart)
    {
        const char* defines = "#define highp\n#define mediump\n#define lowp\n";
        struct Case
        {
            const char* code;
            const char* stage;
            std::string expected;
        };
        // The second case has a comment line first, so inserting after the first line would fail
        // where inserting after the version line passes. The last shows that empty code still
        // yields the defines.
        const Case cases[] = {
            { "#version 120\nvoid main(){}", "VERTEX", std::string("#version 120\n") + defines + "#define VERTEX\nvoid main(){}" },
            { "// x\n#version 120\nv", "FRAGMENT", std::string("// x\n#version 120\n") + defines + "#define FRAGMENT\nv" },
            { "void main(){}", "FRAGMENT", std::string(defines) + "#define FRAGMENT\nvoid main(){}" },
            // A version without a line break after it: nowhere to go but the start.
            { "#version 120", "VERTEX", std::string(defines) + "#define VERTEX\n#version 120" },
            { "", "VERTEX", std::string(defines) + "#define VERTEX\n" },
        };
        for (const Case& c : cases)
            CHECK_EQUAL(c.expected, glsl::InsertStageDefines(c.code, c.stage));
    }

    TEST(BindAttributeChannel_FixedNamesGenericLocationsAndUnknownNames)
    {
        ChannelAssigns assigns;
        glsl::BindAttributeChannel(assigns, "gl_Vertex", 0);
        // The locations given to the "gl_" names differ from their units on purpose. Unit 0 is
        // passed with location 5 and must still reach TexCoord0.
        glsl::BindAttributeChannel(assigns, "gl_MultiTexCoord0", 5);
        glsl::BindAttributeChannel(assigns, "gl_MultiTexCoord2", 6);
        glsl::BindAttributeChannel(assigns, "TANGENT", 3);
        glsl::BindAttributeChannel(assigns, "gl_MultiTexCoord5", 7);
        // Location 4 gives component 12 + 4 = 16, a valid target, but no channel has this name, so
        // 16 must stay unbound.
        glsl::BindAttributeChannel(assigns, "_myAttribute", 4);
        CHECK_EQUAL(kShaderChannelVertex, assigns.GetSourceForTarget(kVertexCompVertex));
        CHECK_EQUAL(kShaderChannelTexCoord0, assigns.GetSourceForTarget(kVertexCompTexCoord0));
        CHECK_EQUAL(kShaderChannelTexCoord2, assigns.GetSourceForTarget(VertexComponent(kVertexCompTexCoord0 + 2)));
        CHECK_EQUAL(kShaderChannelTangent, assigns.GetSourceForTarget(VertexComponent(15)));
        // Units 4 to 7 have no mesh channel; an unknown name binds nothing.
        CHECK_EQUAL(kShaderChannelNone, assigns.GetSourceForTarget(VertexComponent(kVertexCompTexCoord0 + 5)));
        CHECK_EQUAL(kShaderChannelNone, assigns.GetSourceForTarget(VertexComponent(16)));

        // A fresh object, so that IsEmpty and the source map reflect the unknown name alone.
        ChannelAssigns unknown;
        ExpectLogMessageTriggeredByTest(LogType_Error, "Unrecognized vertex attribute: gl_Foo");
        glsl::BindAttributeChannel(unknown, "gl_Foo", 2);
        CHECK(unknown.IsEmpty());
        CHECK_EQUAL(0u, unknown.GetSourceMap());
    }
}
