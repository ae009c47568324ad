#include <UnitTest++/UnitTest++.h>

#include <cmath>
#include <initializer_list>
#include <limits>
#include "Runtime/Graphics/Mesh/VertexData.h"
#include "Runtime/Misc/VertexWelding.h"
#include "Runtime/Testing/NativeTestReporter.h"

namespace
{
    template<typename T>
    dynamic_array<T> Array(std::initializer_list<T> values)
    {
        dynamic_array<T> array(kMemDynamicArray);
        for (const T& v : values)
            array.push_back(v);
        return array;
    }

    bool SameInfluence(const BoneInfluence& a, const BoneInfluence& b)
    {
        for (int k = 0; k < 4; ++k)
            if (a.weight[k] != b.weight[k] || a.boneIndex[k] != b.boneIndex[k])
                return false;
        return true;
    }

    const Vector3f vertexA(1, 0, 0);
    const Vector3f vertexB(0, 1, 0);

    struct SkinnedCase
    {
        BoneInfluence boneInfA, boneInfB;
        Vector3f positions[4];
        int influenceIsB[4];
        Vector3f keptPositions[3];
        int keptInfluenceIsB[3];
        unsigned short indices[4];
    };
}

SUITE(VertexWeldingTests)
{
    TEST(TestVertexWelding)
    {
        dynamic_array<Vector3f> dVertices = Array({Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 0, 0)});
        dynamic_array<unsigned short> dIndices = Array<unsigned short>({0, 1, 2, 3});
        dynamic_array<unsigned short> remap(kMemDynamicArray);
        CHECK(WeldVertexArray(dVertices, dIndices, remap));
        CHECK_EQUAL(2u, dVertices.size());
        CHECK(Vector3f(0, 0, 0) == dVertices[0]);
        CHECK(Vector3f(1, 0, 0) == dVertices[1]);
        const unsigned short expected[] = {0, 1, 1, 0};
        CHECK_ARRAY_EQUAL(expected, dIndices.data(), 4);
        CHECK_EQUAL(4u, remap.size());
        CHECK_ARRAY_EQUAL(expected, remap.data(), 4);
    }

    TEST(SkinVertexWelding_DifferentBoneIndexesOrWeights_DoNotWeld)
    {
        const SkinnedCase cases[] = {
            // identical weights, different bone indices
            {{{0.4F, 0.3F, 0.2F, 0.1F}, {3, 1, 2, 0}}, {{0.4F, 0.3F, 0.2F, 0.1F}, {3, 2, 1, 4}},
             {vertexB, vertexA, vertexA, vertexB}, {0, 0, 1, 0}, {vertexB, vertexA, vertexA}, {0, 0, 1}, {0, 1, 2, 0}},
            // identical bone indices, different weights
            {{{0.4F, 0.3F, 0.2F, 0.1F}, {0, 1, 2, 3}}, {{0.4F, 0.2F, 0.3F, 0.1F}, {0, 1, 2, 3}},
             {vertexA, vertexA, vertexA, vertexB}, {0, 0, 1, 0}, {vertexA, vertexA, vertexB}, {0, 1, 0}, {0, 0, 1, 2}},
        };
        for (const SkinnedCase& c : cases)
        {
            dynamic_array<Vector3f> dVertices(kMemDynamicArray);
            dynamic_array<BoneInfluence> dBoneInfluences(kMemDynamicArray);
            for (int v = 0; v < 4; ++v)
            {
                dVertices.push_back(c.positions[v]);
                dBoneInfluences.push_back(c.influenceIsB[v] ? c.boneInfB : c.boneInfA);
            }
            dynamic_array<unsigned short> dIndices = Array<unsigned short>({0, 1, 2, 3});
            dynamic_array<unsigned short> remap(kMemDynamicArray);
            CHECK(WeldVertexArray(dVertices, dBoneInfluences, dIndices, remap));
            CHECK_EQUAL(3u, dVertices.size());
            CHECK_EQUAL(3u, dBoneInfluences.size());
            for (int k = 0; k < 3; ++k)
            {
                CHECK(c.keptPositions[k] == dVertices[k]);
                CHECK(SameInfluence(c.keptInfluenceIsB[k] ? c.boneInfB : c.boneInfA, dBoneInfluences[k]));
            }
            CHECK_ARRAY_EQUAL(c.indices, dIndices.data(), 4);
            CHECK_EQUAL(4u, remap.size());
            CHECK_ARRAY_EQUAL(c.indices, remap.data(), 4);
        }
    }

    TEST(WeldVertexArray_FloatEquality_SignedZeroMerges_NaNNever_WeightsWithinTolerance)
    {
        const float nan = std::numeric_limits<float>::quiet_NaN();
        dynamic_array<Vector3f> signedZero = Array({Vector3f(0, 0, 0), Vector3f(-0.0F, 0, -0.0F)});
        dynamic_array<unsigned short> indices = Array<unsigned short>({1, 0});
        dynamic_array<unsigned short> remap(kMemDynamicArray);
        CHECK(WeldVertexArray(signedZero, indices, remap));
        CHECK_EQUAL(1u, signedZero.size());
        CHECK_EQUAL(0, indices[0]);

        dynamic_array<Vector3f> nans = Array({Vector3f(nan, 0, 0), Vector3f(nan, 0, 0)});
        CHECK(!WeldVertexArray(nans, indices, remap));
        CHECK_EQUAL(2u, nans.size());
        CHECK_EQUAL(1, remap[1]);

        dynamic_array<Vector3f> same = Array({vertexA, vertexA});
        dynamic_array<BoneInfluence> close = Array<BoneInfluence>({{{0.5F, 0.5F, 0, 0}, {1, 2, 0, 0}},
                                                                   {{0.5F + 5e-7F, 0.5F, 0, 0}, {1, 2, 0, 0}}});
        CHECK(WeldVertexArray(same, close, indices, remap));
        CHECK_EQUAL(1u, close.size());
    }

    TEST(WeldVertexArray_NoDuplicates_Empty_AndBadIndices)
    {
        dynamic_array<Vector3f> distinct = Array({vertexA, vertexB, Vector3f(0, 0, 1)});
        dynamic_array<unsigned short> indices = Array<unsigned short>({2, 1, 0});
        dynamic_array<unsigned short> remap(kMemDynamicArray);
        CHECK(!WeldVertexArray(distinct, indices, remap));
        const unsigned short identity[] = {0, 1, 2};
        CHECK_ARRAY_EQUAL(identity, remap.data(), 3);
        CHECK_EQUAL(2, indices[0]);

        dynamic_array<Vector3f> empty(kMemDynamicArray);
        CHECK(!WeldVertexArray(empty, indices, remap));
        CHECK_EQUAL(0u, remap.size());

        // An entry naming no position is left as it is.
        dynamic_array<Vector3f> twice = Array({vertexA, vertexA});
        dynamic_array<unsigned short> stray = Array<unsigned short>({1, 9, 0});
        CHECK(WeldVertexArray(twice, stray, remap));
        CHECK_EQUAL(0, stray[0]);
        CHECK_EQUAL(9, stray[1]);
    }

    TEST(WeldVertexArray_MoreThan16BitsOfPositions_IsRefused_Unchanged)
    {
        dynamic_array<Vector3f> many(65537, vertexA, kMemDynamicArray);
        dynamic_array<unsigned short> indices = Array<unsigned short>({0, 1, 2});
        dynamic_array<unsigned short> remap(kMemDynamicArray);
        CHECK(!WeldVertexArray(many, indices, remap));
        CHECK_EQUAL(65537u, many.size());
        CHECK_EQUAL(0u, remap.size());
        CHECK_EQUAL(2, indices[2]);

        many.resize_initialized(65536);
        CHECK(WeldVertexArray(many, indices, remap));
        CHECK_EQUAL(1u, many.size());
        CHECK_EQUAL(0, remap[65535]);
    }
}

namespace
{
    WeldVerticesInput PositionsInput(const float* xyz, uint32_t count, float threshold)
    {
        WeldVerticesInput input;
        input.channels.push_back({kChannelFormatFloat, 3, xyz, 12, threshold});
        input.vertexCount = count;
        return input;
    }
}

SUITE(WeldVerticesTests)
{
    TEST(Threshold_IsInclusive)
    {
        const float xyz[] = {0, 0, 0, 0.5F, 0, 0};
        struct Case { float threshold; size_t welded; };
        const Case cases[] = {{0.5F, 1}, {0.49F, 2}, {0.0F, 2}};
        for (const Case& c : cases)
        {
            WeldVerticesOutput output;
            WeldVertices(PositionsInput(xyz, 2, c.threshold), output);
            CHECK_EQUAL(c.welded, output.weldedToSource.size());
            CHECK_EQUAL(2u, output.sourceToWelded.size());
        }
    }

    TEST(WeldedVertices_AreNumberedByTheirSmallestSource)
    {
        // Vertex 2 equals vertex 0 and sorts first along the key direction.
        const float xyz[] = {-1, -1, -1, 5, 5, 5, -1, -1, -1};
        WeldVerticesOutput output;
        WeldVertices(PositionsInput(xyz, 3, 0.01F), output);
        const uint32_t weldedToSource[] = {0, 1};
        const uint32_t sourceToWelded[] = {0, 1, 0};
        CHECK_EQUAL(2u, output.weldedToSource.size());
        CHECK_ARRAY_EQUAL(weldedToSource, output.weldedToSource.data(), 2);
        CHECK_ARRAY_EQUAL(sourceToWelded, output.sourceToWelded.data(), 3);
    }

    TEST(EveryChannelMustMatch_AndNaNNeverWelds)
    {
        const float xyz[] = {1, 2, 3, 1, 2, 3, 1, 2, 3, 0, 0, std::numeric_limits<float>::quiet_NaN(), 0, 0,
                             std::numeric_limits<float>::quiet_NaN()};
        const uint8_t colours[] = {1, 2, 3, 4, 1, 2, 3, 4, 1, 2, 3, 5, 0, 0, 0, 0, 0, 0, 0, 0};
        WeldVerticesInput input = PositionsInput(xyz, 5, 0.0F);
        input.channels.push_back({kChannelFormatColor, 4, colours, 4, 0.0F});
        WeldVerticesOutput output;
        WeldVertices(input, output);
        const uint32_t sourceToWelded[] = {0, 0, 1, 2, 3};
        CHECK_ARRAY_EQUAL(sourceToWelded, output.sourceToWelded.data(), 5);
    }

    TEST(VertexDataForm_WeldsEveryPresentChannel_AndTheExtraValues)
    {
        struct Vertex
        {
            float position[3];
            uint8_t colour[4];
        };
        Vertex vertices[3] = {{{1, 2, 3}, {9, 9, 9, 9}}, {{1, 2, 3}, {9, 9, 9, 9}}, {{1, 2, 3}, {9, 9, 9, 8}}};
        VertexDataInfo info;
        info.m_Channels[kShaderChannelVertex] = {0, 0, kChannelFormatFloat, 3};
        info.m_Channels[kShaderChannelColor] = {0, 12, kChannelFormatColor, 4};
        info.m_Streams[0] = {(1u << kShaderChannelVertex) | (1u << kShaderChannelColor), 0, sizeof(Vertex)};
        info.m_Data = reinterpret_cast<uint8_t*>(vertices);
        info.m_VertexCount = 3;

        struct Case { std::initializer_list<unsigned int> extra; uint32_t sourceToWelded[3]; };
        const Case cases[] = {{{}, {0, 0, 1}}, {{4, 5, 4}, {0, 1, 2}}, {{4, 4, 4}, {0, 0, 1}}, {{1, 2}, {0, 0, 1}}};
        for (const Case& c : cases)
        {
            WeldVerticesOutput output;
            WeldVertices(info, Array<unsigned int>(c.extra), 0.001F, output);
            CHECK_ARRAY_EQUAL(c.sourceToWelded, output.sourceToWelded.data(), 3);
        }

        info.m_Channels[kShaderChannelVertex].dimension = 2;
        WeldVerticesOutput output;
        ExpectLogMessageTriggeredByTest(LogType_Error, "WeldVertices expects float3 positions as first channel");
        WeldVertices(info, Array<unsigned int>({}), 0.001F, output);
        CHECK_EQUAL(0u, output.sourceToWelded.size());
    }

    TEST(BadChannels_AreReported)
    {
        const float xy[] = {0, 0, 0, 0};
        WeldVerticesInput input;
        input.channels.push_back({kChannelFormatFloat, 2, xy, 8, 0.1F});
        input.vertexCount = 2;
        WeldVerticesOutput output;
        output.weldedToSource.push_back(7);
        ExpectLogMessageTriggeredByTest(LogType_Error, "WeldVertices expects float3 positions as first channel");
        WeldVertices(input, output);
        CHECK_EQUAL(1u, output.weldedToSource.size());
        CHECK_EQUAL(0u, output.sourceToWelded.size());

        const float xyz[] = {0, 0, 0, 0, 0, 0};
        const uint32_t words[] = {1, 2};
        WeldVerticesInput unsupported = PositionsInput(xyz, 2, 0.1F);
        unsupported.channels.push_back({kChannelFormatUInt32, 1, words, 4, 0.0F});
        ExpectLogMessageTriggeredByTest(LogType_Error, "Unsupported channel type in WeldVertices");
        WeldVertices(unsupported, output);
        CHECK_EQUAL(1u, output.weldedToSource.size());  // counts as matching
    }
}
