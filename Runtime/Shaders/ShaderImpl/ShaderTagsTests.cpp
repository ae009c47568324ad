#include <UnitTest++/UnitTest++.h>
#include "Runtime/Shaders/ShaderImpl/ShaderTags.h"
#include "Runtime/Utilities/LogTestHelpers.h"

SUITE(ShaderTagsTests)
{
    TEST(FixedNames_CompareWithoutCase_AndValuesShareTheTable)
    {
        CHECK_EQUAL(0, shadertag::GetShaderTagID("lightmode"));
        CHECK_EQUAL("LIGHTMODE", shadertag::GetShaderTagName(0));
        CHECK_EQUAL(7, shadertag::GetShaderTagID("Queue"));
        CHECK_EQUAL(shadertag::GetShaderTagID("true"), shadertag::GetShaderTagID("TRUE"));
        CHECK_EQUAL(6, shadertag::GetShaderTagID("TRUE"));
        CHECK_EQUAL("true", shadertag::GetShaderTagName(6));
        CHECK_EQUAL("<unknown tag>", shadertag::GetShaderTagName(-1));
    }

    TEST(NewNames_TakeTheNextIDs_FromTwelve)
    {
        // The table is process-wide; a child starts it afresh.
        logtest::ChildResult child = logtest::RunInChildProcess([] {
            shadertag::Cleanup();
            shadertag::Initialize();
            const int first = shadertag::GetShaderTagID("RenderType");
            const int second = shadertag::GetShaderTagID("Opaque");
            printf("%d %d %d %d %s\n", first, second, shadertag::GetShaderTagID("rendertype"),
                   shadertag::GetShaderTagID("Opaque"), shadertag::GetShaderTagName(12).c_str());
        });
        CHECK_EQUAL(0, child.exitCode);
        CHECK_EQUAL("12 13 12 13 RenderType\n", child.output);
    }
}
