/*
 * Pins down the JSON text of single values by passing them through JSONWrite and JSONRead under
 * one member named v. Written gives the compact text of a value, ReadInto reads text over a value
 * the test has already filled, and some tests feed the output of the first into the second.
 * Expected strings are compared character by character, so member order, number format and version
 * marks are all held fixed. Several reads give just some members, to show which fields keep their
 * old content and which are reset.
 */
#include <UnitTest++/UnitTest++.h>

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/JSONSerialize/JSONRead.h"
#include "Runtime/JSONSerialize/JSONWrite.h"
#include "Runtime/Math/AnimationCurve.h"
#include "Runtime/Math/Gradient.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Utilities/NorvoStr.h"

#include <string>
#include <vector>

namespace
{
    // Takes the value by copy because Transfer wants a non-const reference: temporaries and const
    // objects can then be passed as they are.
    template<class T>
    std::string Written(T value, TransferInstructionFlags flags = kNoTransferInstructionFlags)
    {
        JSONWrite writer(flags);
        writer.Transfer(value, "v");
        NorvoStr text;
        writer.OutputToString(text);
        return std::string(text.c_str());
    }

    // Nothing is cleared before the read, so whatever the caller put into value shows afterwards
    // which members the text left alone.
    template<class T>
    void ReadInto(const char* json, T& value)
    {
        JSONRead reader(json, kNoTransferInstructionFlags, kMemTempAlloc, false);
        reader.Transfer(value, "v");
    }
}

SUITE(JSONValueFormTests)
{
    TEST(Vector3_WritesFloatMembersAndReadsOnlyThosePresent)
    {
        CHECK_EQUAL("{\"v\":{\"x\":1.0,\"y\":2.0,\"z\":3.0}}", Written(Vector3f(1, 2, 3)));
        Vector3f value(1, 2, 3);
        ReadInto("{\"v\":{\"y\":5}}", value);
        CHECK_EQUAL(1.0F, value.x);
        CHECK_EQUAL(5.0F, value.y);
        CHECK_EQUAL(3.0F, value.z);
    }

    // The version is a string, not a number, and stands before the fields it applies to.
    TEST(Rect_IsVersionTwo)
    {
        CHECK_EQUAL("{\"v\":{\"serializedVersion\":\"2\",\"x\":0.0,\"y\":0.0,\"width\":1.0,\"height\":1.0}}", Written(Rectf(0, 0, 1, 1)));
        Rectf rect(0, 0, 1, 1);
        ReadInto("{\"v\":{\"serializedVersion\":\"2\",\"width\":4}}", rect);
        CHECK_EQUAL(4.0F, rect.width);
        CHECK_EQUAL(1.0F, rect.height);
    }

    TEST(Color32_IsFourSmallIntegers)
    {
        const ColorRGBA32 red(255, 0, 0, 255);
        CHECK_EQUAL("{\"v\":{\"r\":255,\"g\":0,\"b\":0,\"a\":255}}", Written(red));
        std::vector<ColorRGBA32> two{red, red};
        const std::string array = Written(two);
        CHECK_EQUAL("{\"v\":[{\"r\":255,\"g\":0,\"b\":0,\"a\":255},{\"r\":255,\"g\":0,\"b\":0,\"a\":255}]}", array);
        std::vector<ColorRGBA32> read;
        ReadInto(array.c_str(), read);
        // REQUIRE ends the test on a wrong size, so the index below stays within the vector.
        REQUIRE CHECK(read.size() == 2);
        CHECK(read[1].GetPacked() == red.GetPacked());
        // 300 does not fit a byte and keeps its low eight bits: 300 - 256 = 44. Green is absent
        // from the text and stays 2.
        ColorRGBA32 wrapped(1, 2, 3, 4);
        ReadInto("{\"v\":{\"r\":300}}", wrapped);
        CHECK_EQUAL(44, int(wrapped.r));
        CHECK_EQUAL(2, int(wrapped.g));
    }

    TEST(LayerMask_OfVersionOneGainsTheNewLayers)
    {
        struct Case
        {
            const char* json;
            std::uint32_t bits;
        };
        // 33 is 0x21. Without a version it gains the upper sixteen bits, with version 2 it is
        // taken as it is, and 1 stays 1 even without a version, so the gain depends on the bits
        // already set.
        const Case cases[] = {
            {"{\"v\":{\"m_Bits\":33}}", 0xFFFF0021u},
            {"{\"v\":{\"serializedVersion\":\"2\",\"m_Bits\":33}}", 33u},
            {"{\"v\":{\"m_Bits\":1}}", 1u},
        };
        for (const Case& c : cases)
        {
            JSONLayerMask mask{0};
            ReadInto(c.json, mask);
            CHECK_EQUAL(c.bits, mask.bits);
        }
        CHECK_EQUAL("{\"v\":{\"serializedVersion\":\"2\",\"m_Bits\":33}}", Written(JSONLayerMask{33}));
        // Within one array the first element's version holds for all.
        std::vector<JSONLayerMask> masks;
        ReadInto("{\"v\":[{\"m_Bits\":33},{\"serializedVersion\":\"2\",\"m_Bits\":33}]}", masks);
        REQUIRE CHECK(masks.size() == 2);
        CHECK_EQUAL(0xFFFF0021u, masks[1].bits);
    }

    // Storage runs column by column, so the index is row + 4 x column: e01 lands at 0 + 4 x 1 = 4
    // and e30 at 3 + 4 x 0 = 3.
    TEST(Matrix_MembersNameRowThenColumn)
    {
        Matrix4x4f matrix;
        for (int i = 0; i < 16; ++i)
            matrix.GetPtr()[i] = 0.0F;
        ReadInto("{\"v\":{\"e01\":7,\"e30\":2}}", matrix);
        CHECK_EQUAL(7.0F, matrix.GetPtr()[4]);
        CHECK_EQUAL(2.0F, matrix.GetPtr()[3]);
        CHECK(Written(matrix).find("{\"v\":{\"e00\":0.0,\"e01\":7.0,") == 0);
    }

    // m_FileID holds the instance ID and m_PathID is written as 0. On reading, m_PathID has no
    // effect: alone it leaves the reference at 5.
    TEST(References_CarryTheInstanceID)
    {
        CHECK_EQUAL("{\"v\":{\"m_FileID\":-12,\"m_PathID\":0}}", Written(PPtr<Object>(-12)));
        CHECK_EQUAL("{\"v\":{\"m_FileID\":0,\"m_PathID\":0}}", Written(PPtr<Object>()));
        PPtr<Object> reference(5);
        ReadInto("{\"v\":{\"m_PathID\":3}}", reference);
        CHECK_EQUAL(5, reference.GetInstanceID());
        ReadInto("{\"v\":{\"m_FileID\":-4,\"m_PathID\":3}}", reference);
        CHECK_EQUAL(-4, reference.GetInstanceID());
    }

    TEST(Bounds_NestsItsVectors)
    {
        AABB box(Vector3f(1, 2, 3), Vector3f(4, 5, 6));
        CHECK_EQUAL("{\"v\":{\"m_Center\":{\"x\":1.0,\"y\":2.0,\"z\":3.0},\"m_Extent\":{\"x\":4.0,\"y\":5.0,\"z\":6.0}}}", Written(box));
    }

    // Starts with one key of each kind, and the empty object still brings both counts to two. The
    // second color key repeats the first, with red 10, and the times span the full range from 0 to
    // 65535.
    TEST(Gradient_FromEmptyObjectEndsWithTwoKeysOfEachKind)
    {
        GradientNEW gradient;
        gradient.SetNumColorKeys(1);
        gradient.SetNumAlphaKeys(1);
        gradient.GetKey(0) = ColorRGBA32(10, 20, 30, 40);
        ReadInto("{\"v\":{}}", gradient);
        CHECK_EQUAL(2, gradient.GetNumColorKeys());
        CHECK_EQUAL(2, gradient.GetNumAlphaKeys());
        CHECK_EQUAL(0, int(gradient.GetColorTime(0)));
        CHECK_EQUAL(65535, int(gradient.GetColorTime(1)));
        CHECK_EQUAL(10, int(gradient.GetKey(1).r));
        CHECK(Written(gradient).find("\"m_NumColorKeys\":2,\"m_NumAlphaKeys\":2}}") != std::string::npos);
    }

    TEST(AnimationCurve_RoundTripsItsKeys)
    {
        AnimationCurveTpl<float> curve;
        curve.GetKeys().push_back(KeyframeTpl<float>(0.5F, 2.0F));
        const std::string text = Written(curve);
        CHECK(text.find("{\"v\":{\"serializedVersion\":\"2\",\"m_Curve\":[{\"time\":0.5,\"value\":2.0,\"inSlope\":0.0,\"outSlope\":0.0}],") == 0);
        AnimationCurveTpl<float> read;
        ReadInto(text.c_str(), read);
        REQUIRE CHECK(read.GetKeys().size() == 1);
        CHECK_EQUAL(2.0F, read.GetKeys()[0].value);
        // A null in place of the key array empties the curve instead of leaving the key read
        // before.
        ReadInto("{\"v\":{\"m_Curve\":null}}", read);
        CHECK_EQUAL(0u, read.GetKeys().size());
    }

    TEST(GUIStyle_ReferencesTakeTheTextForm)
    {
        GUIStyle style;
        style.font = 17;
        style.normal.background = 9;
        const std::string text = Written(style);
        CHECK(text.find("\"m_Normal\":{\"m_Background\":{\"instanceID\":9},\"m_TextColor\":{") != std::string::npos);
        CHECK(text.find("\"m_Font\":{\"instanceID\":17}") != std::string::npos);

        GUIStyle read;
        read.font = 3;
        read.normal.background = 4;
        // An empty object given for the font itself resets it to 0. The empty m_Normal does not
        // mention its background, so that one keeps 4.
        ReadInto("{\"v\":{\"m_Font\":{},\"m_Normal\":{}}}", read);
        CHECK_EQUAL(0, read.font);
        CHECK_EQUAL(4, read.normal.background);
        ReadInto(text.c_str(), read);
        CHECK_EQUAL(17, read.font);
        CHECK_EQUAL(9, read.normal.background);
    }
}
