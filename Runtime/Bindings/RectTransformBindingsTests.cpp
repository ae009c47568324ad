/*
 * Runs the script class RectTransformProbe on a real rect transform and compares the returned
 * text. Floats are compared through their bit patterns, so a value that is merely close does not
 * pass for the stored one. The cases cover which writes count as changes and send a dimension
 * message, when the cached rectangle is computed again, and what a destroyed object raises.
 */
#include "Runtime/Bindings/ScriptProbeCall.h"
#include "Runtime/Graphics/RectTransform.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Mono/ScriptFrameFixture.h"

#include <UnitTest++/UnitTest++.h>

#include <bit>
#include <string>

using UI::RectTransform;

namespace
{
    // A rect transform whose game object counts its dimension messages.
    struct RectBindingsFixture : scriptframetest::ScriptFrameFixture
    {
        // The listener is added once the rect exists, so messages sent during its creation are not
        // counted.
        RectBindingsFixture() : rect(MakeRect("Panel")) { AddScript(*rect.GetGameObjectPtr(), "RectDimensionsListener"); }

        // Records the instance ID in the base fixture's list. The cast holds because the object is
        // created with a RectTransform, which then serves as its transform.
        RectTransform& MakeRect(const char* name)
        {
            Norvo::GameObject& gameObject = CreateGameObjectWithHideFlags(name, true, 0, "RectTransform", nullptr);
            gameObjects.push_back(gameObject.GetInstanceID());
            return *static_cast<RectTransform*>(gameObject.QueryComponentTransform());
        }

        ScriptProbeCall Run{"RectTransformProbe"};
        RectTransform& rect;
    };

    using scriptprobe::Bits;
}

SUITE(RectTransformBindingsTests)
{
    TEST_FIXTURE(RectBindingsFixture, Setters_IgnoreNearlyEqualValuesAndStoreBothOtherwise)
    {
        struct Case
        {
            const char* value;
            float x, y;
            std::string stored;
            int messages;  // -1: not this test's concern
        };
        // The rows share one rect and build on each other, so their order matters. Row four stores
        // 1000.0005; row five writes 1000.0, which is 0.0005 away and ignored, although that gap
        // is fifty times the 0.00001 of the second pivot row. The tolerance thus grows with the
        // value.
        const Case cases[] = {
            {"pivot", 0.5f, 0.5f, Bits({0.5f, 0.5f}), 0},
            {"pivot", 0.50001f, 0.5f, Bits({0.5f, 0.5f}), 0},
            // Past the absolute tolerance a new pivot moves the rectangle.
            {"pivot", 0.6f, 0.5f, Bits({0.6f, 0.5f}), -1},
            {"anchoredPosition", 1000.0005f, 0.0f, Bits({1000.0005f, 0.0f}), -1},
            // Within the relative tolerance of a large value: unchanged.
            {"anchoredPosition", 1000.0f, 0.0f, Bits({1000.0005f, 0.0f}), 0},
            // x alone compares equal, but both are stored as given.
            {"sizeDelta", 100.00002f, 120.0f, Bits({100.00002f, 120.0f}), 1},
            {"sizeDelta", 100.00002f, 120.0f, Bits({100.00002f, 120.0f}), 0},
            {"anchorMin", 0.0f, 0.0f, Bits({0.0f, 0.0f}), 0},
            {"anchorMax", 1.0f, 1.0f, Bits({1.0f, 1.0f}), 0},
        };
        for (const Case& c : cases)
        {
            const std::string result = Run("Set", &rect, c.value, c.x, c.y);
            // The text is the stored bits, " messages " and the count; the separator is 10
            // characters long, hence the offset below. If it is absent, as in an exception text,
            // the whole result meets the first check and the count is skipped.
            const size_t split = result.find(" messages ");
            CHECK_EQUAL(c.stored, result.substr(0, split));
            if (c.messages >= 0 && split != std::string::npos)
                CHECK_EQUAL(std::to_string(c.messages), result.substr(split + 10));
        }
    }

    TEST_FIXTURE(RectBindingsFixture, Rect_IsRecomputedWhileTheCacheIsAllZero)
    {
        // Size 100 with the pivot at 0.5 puts the corner at -0.5 * 100 = -50 on both axes.
        CHECK_EQUAL(Bits({-50.0f, -50.0f, 100.0f, 100.0f}), Run("Rect", &rect));
        // An empty size caches an all-zero rectangle; the reset brings the
        // size back without laying out.
        Run("Set", &rect, "sizeDelta", 0.0f, 0.0f);
        // This read is also a setup step: it leaves the all-zero rectangle in the cache that the
        // last check needs.
        CHECK_EQUAL(Bits({0.0f, 0.0f, 0.0f, 0.0f}), Run("Rect", &rect));
        rect.Reset();
        CHECK_EQUAL(Bits({-50.0f, -50.0f, 100.0f, 100.0f}), Run("Rect", &rect));
    }

    TEST_FIXTURE(RectBindingsFixture, DrivenByIsIgnoredAndDestroyedRectsRaise)
    {
        RectTransform& other = MakeRect("Other");
        // Neither an object nor null is kept: both assignments read back as null with no driven
        // properties.
        CHECK_EQUAL("null 0", Run("Driven", &rect, static_cast<Object*>(&other)));
        CHECK_EQUAL("null 0", Run("Driven", &rect, static_cast<MonoObject*>(nullptr)));

        // Taken before the destruction, since the reference to the other rect is no longer usable
        // afterwards and the calls below go through the wrapper.
        MonoObject* wrapper = Scripting::ScriptingWrapperFor(&other);
        DestroyObjectHighLevel(other.GetGameObjectPtr());
        const std::string nullReference = "System.NullReferenceException: ";
        CHECK_EQUAL(nullReference, Run("Rect", wrapper));
        CHECK_EQUAL(nullReference, Run("Set", wrapper, "pivot", 0.0f, 0.0f));
        CHECK_EQUAL(nullReference, Run("Driven", wrapper, static_cast<MonoObject*>(nullptr)));
    }
}
