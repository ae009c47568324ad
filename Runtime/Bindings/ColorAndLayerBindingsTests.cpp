#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/Bindings/ScriptProbeCall.h"
#include "Runtime/Mono/ScriptFrameFixture.h"
#include "Runtime/Testing/NativeTestReporter.h"

#include <UnitTest++/UnitTest++.h>

namespace
{
    struct ColorAndLayerFixture : scriptframetest::ScriptFrameFixture
    {
        ColorAndLayerFixture() { GetTagManager().RegisterDefaultTagsAndLayerMasks(); }
        ScriptProbeCall Run{"ColorAndLayerProbe"};
    };
}

SUITE(ColorAndLayerBindingsTests)
{
    TEST_FIXTURE(ColorAndLayerFixture, HtmlColours_StoreWhiteOnFailure)
    {
        struct Case
        {
            const char* text;
            const char* expected;  // result, then r g b a
        };
        const Case cases[] = {
            {"#F0A", "True 255 0 170 255"},
            {"#F0A8", "True 255 0 170 136"},
            {"#0080FF40", "True 0 128 255 64"},
            {"RED", "True 255 0 0 255"},
            {"red", "True 255 0 0 255"},
            // Failures overwrite the caller's colour with opaque white.
            {"gray", "False 255 255 255 255"},
            {"#12345", "False 255 255 255 255"},
            {"", "False 255 255 255 255"},
            {nullptr, "False 255 255 255 255"},
        };
        for (const Case& c : cases)
            CHECK_EQUAL(c.expected, Run("Parse", c.text));
    }

    TEST_FIXTURE(ColorAndLayerFixture, LayerNames_ExactAndBounded)
    {
        CHECK_EQUAL("[Water]", Run("LayerName", 4));
        CHECK_EQUAL("[]", Run("LayerName", 3));
        CHECK_EQUAL("4", Run("Layer", "Water"));
        CHECK_EQUAL("-1", Run("Layer", "water"));
        CHECK_EQUAL("-1", Run("Layer", static_cast<const char*>(nullptr)));

        for (int layer : {32, -1})
        {
            ExpectLogMessageTriggeredByTest(LogType_Error, "Layer index out of bounds");
            CHECK_EQUAL("[]", Run("LayerName", layer));
        }
    }
}
