/*
 * Pins down how the two maps of ChannelAssigns behave as components are bound, unbound and merged,
 * and which names GetShaderChannelFromName accepts. The asymmetry between the maps matters most:
 * target bits follow the components fed at the moment, while source bits only accumulate.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/GfxDevice/ChannelAssigns.h"

SUITE(ChannelAssignsTests)
{
    TEST(Default_IsEmptyAndEqualToDefault)
    {
        ChannelAssigns a;
        ChannelAssigns b;
        // This holds only if the constructor fills the channel array as well as the maps, since
        // the comparison covers its bytes.
        CHECK(a == b);
        CHECK_EQUAL(0u, a.GetTargetMap());
        CHECK_EQUAL(0u, a.GetSourceMap());
        for (int c = 0; c < kVertexCompCount; ++c)
            CHECK_EQUAL(kShaderChannelNone, a.GetSourceForTarget(VertexComponent(c)));
        b.Bind(kShaderChannelVertex, kVertexCompVertex);
        CHECK(a != b);
    }

    TEST(Bind_SetsBothMaps_AndComponentMinusOneMarksOnlyTheChannel)
    {
        ChannelAssigns assigns;
        assigns.Bind(kShaderChannelColor, kVertexCompNone);
        CHECK_EQUAL(0u, assigns.GetTargetMap());
        CHECK_EQUAL(1u << 2, assigns.GetSourceMap());

        assigns.Bind(kShaderChannelTexCoord1, VertexComponent(kVertexCompAttrib15));
        // Attribute 15 is component 27, the last one, so this also covers the top end of the array
        // and of the target map.
        CHECK_EQUAL(1u << 27, assigns.GetTargetMap());
        CHECK_EQUAL((1u << 2) | (1u << 4), assigns.GetSourceMap());
        CHECK_EQUAL(kShaderChannelTexCoord1, assigns.GetSourceForTarget(VertexComponent(kVertexCompAttrib15)));
    }

    TEST(Unbind_ClearsTheComponent_ButKeepsTheSourceBit)
    {
        ChannelAssigns assigns;
        assigns.Bind(kShaderChannelNormal, kVertexCompNormal);
        assigns.Unbind(kVertexCompNormal);
        CHECK_EQUAL(0u, assigns.GetTargetMap());
        CHECK_EQUAL(1u << 1, assigns.GetSourceMap());
        CHECK_EQUAL(kShaderChannelNone, assigns.GetSourceForTarget(kVertexCompNormal));
        // Not equal to an empty record: the source map still says normal.
        CHECK(assigns != ChannelAssigns());
    }

    TEST(MergeWith_TakesTheOthersFedComponents)
    {
        ChannelAssigns a;
        a.Bind(kShaderChannelVertex, kVertexCompVertex);
        a.Bind(kShaderChannelColor, kVertexCompColor);
        ChannelAssigns b;
        // The colour component is fed in both records, so this one decides which side wins: the
        // argument of MergeWith does.
        b.Bind(kShaderChannelTangent, kVertexCompColor);
        b.Bind(kShaderChannelTexCoord0, kVertexCompTexCoord0);
        b.Bind(kShaderChannelNormal, kVertexCompNone);  // a used-only channel is not merged
        a.MergeWith(b);
        CHECK_EQUAL(kShaderChannelVertex, a.GetSourceForTarget(kVertexCompVertex));
        CHECK_EQUAL(kShaderChannelTangent, a.GetSourceForTarget(kVertexCompColor));
        CHECK_EQUAL(kShaderChannelTexCoord0, a.GetSourceForTarget(kVertexCompTexCoord0));
        CHECK_EQUAL((1u << 0) | (1u << 1) | (1u << 4), a.GetTargetMap());
        // Bit 2 (colour) remains although the tangent has replaced that channel, because merging
        // never removes a source bit. Bits 7 and 3 come from the fed components of b; bit 1
        // (normal) is absent, as no component there takes it.
        CHECK_EQUAL((1u << 0) | (1u << 2) | (1u << 7) | (1u << 3), a.GetSourceMap());
    }

    TEST(GetShaderChannelFromName_IgnoresCase)
    {
        const struct
        {
            const char* name;
            ShaderChannel channel;
        } cases[] = {
            {"VERTEX", kShaderChannelVertex}, {"normal", kShaderChannelNormal}, {"Color", kShaderChannelColor},
            {"texcoord", kShaderChannelTexCoord0}, {"TEXCOORD1", kShaderChannelTexCoord1},
            {"texcoord2", kShaderChannelTexCoord2}, {"TexCoord3", kShaderChannelTexCoord3},
            {"TANGENT", kShaderChannelTangent}, {"TEXCOORD4", kShaderChannelNone}, {"TEXCOORD0", kShaderChannelNone},
            {"", kShaderChannelNone}, {"VERTEX ", kShaderChannelNone},
        };
        // The last rows show that matching is exact apart from case: the first coordinate set has
        // no number in its name, and a trailing space is not trimmed.
        for (const auto& c : cases)
            CHECK_EQUAL(c.channel, GetShaderChannelFromName(c.name));
    }
}
