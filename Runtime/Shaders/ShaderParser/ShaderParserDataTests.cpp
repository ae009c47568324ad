/*
 * Tests the parse-tree records and the channel name lookup without parsing any shader text:
 * records are built by hand, their methods called, and the resulting fields, maps and masks
 * compared. Where many inputs share one rule, a table of cases drives a single loop. Behaviour
 * that depends on the order of calls, such as merging bindings or opening a constant buffer, is
 * written out step by step.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Shaders/ShaderImpl/ShaderErrors.h"
#include "Runtime/Shaders/ShaderParser/ShaderParserData.h"
#include <string>
#include <vector>

SUITE(ShaderParserDataTests)
{
    using namespace Prismal;

    TEST(ParserProperty_FlagAttributesBecomeBitsOthersStayInOrder)
    {
        // Gamma and srgb name the same bit, so together they still give 32, while hdr, NORMAL and
        // noscaleoffset add up to 28 in any order or case. Texts with arguments are not flags and
        // must come back unchanged and in order.
        const struct
        {
            std::vector<std::string> attributes;
            int flags;
            std::vector<std::string> kept;
        } cases[] = {
            {{"HideInInspector", "FooBar", "PerRendererData"}, 3, {"FooBar"}},
            {{"sRGB"}, 32, {}},
            {{"Gamma", "srgb"}, 32, {}},
            {{"hdr", "NORMAL", "noscaleoffset"}, 16 | 8 | 4, {}},
            {{"Checkbox(MYFEATURE)", "Range(1, 2)", "MyPower(0.3)"}, 0, {"Checkbox(MYFEATURE)", "Range(1, 2)", "MyPower(0.3)"}},
        };
        for (const auto& c : cases)
        {
            const ParserProperty property("_P", "desc", ParserProperty::kFloat, c.attributes);
            CHECK_EQUAL(c.flags, int(property.m_Flags));
            CHECK(c.kept == property.m_Attributes);
            // No texture was given, so this is the dimension a fresh texture record starts with.
            CHECK_EQUAL(int(kTexDimAny), int(property.m_TexProperty.m_TexDim));
        }

        ParserProperties properties;
        properties.AddRangeProperty("_R", "", {}, 0.5F, 0.0F, 1.0F);
        // The values are stored without arithmetic, so they can be compared exactly.
        const float range[4] = {0.5F, 0.0F, 1.0F, 0.0F};
        CHECK_ARRAY_EQUAL(range, properties.m_Props[0].m_DefValue, 4);
    }

    TEST(ParserBindChannels_CheckedBindings)
    {
        // The valid rows include both ends of the texture coordinate rule, up to the tangent on
        // the last component, and a generic attribute that accepts the normal channel. The invalid
        // rows cross channels and components that exist but do not belong together.
        const struct
        {
            ShaderChannel channel;
            VertexComponent component;
            bool valid;
        } cases[] = {
            {kShaderChannelVertex, kVertexCompVertex, true},
            {kShaderChannelNormal, kVertexCompNormal, true},
            {kShaderChannelColor, kVertexCompColor, true},
            {kShaderChannelTexCoord0, kVertexCompTexCoord, true},
            {kShaderChannelTangent, kVertexCompTexCoord7, true},
            {kShaderChannelNormal, VertexComponent(kVertexCompAttrib0 + 5), true},
            {kShaderChannelNormal, kVertexCompTexCoord, false},
            {kShaderChannelVertex, kVertexCompNormal, false},
            {kShaderChannelColor, kVertexCompVertex, false},
        };
        for (const auto& c : cases)
        {
            // Errors and masks accumulate, so each case needs fresh objects.
            ShaderErrors errors;
            ParserBindChannels bindings;
            bindings.Bind(c.channel, c.component, true, &errors);
            CHECK_EQUAL(c.valid, errors.IsEmpty());
            // The component indexes the map here, so kVertexCompNone cannot be a row of this
            // table; it has a test of its own.
            CHECK_EQUAL(c.valid ? int(c.channel) : -1, bindings.m_Map[c.component]);
            CHECK_EQUAL(c.valid ? 1u << c.component : 0u, bindings.m_SourceMap);
            CHECK_EQUAL(c.valid ? 1u << c.channel : 0u, bindings.m_TargetMap);
        }

        ShaderErrors errors;
        ParserBindChannels bindings;
        bindings.Bind(kShaderChannelNormal, kVertexCompTexCoord, true, &errors);
        CHECK_EQUAL(1u, errors.GetErrorCount());
        // A failed CHECK does not end the test, so this guard keeps begin() from being read on an
        // empty list.
        if (!errors.IsEmpty())
        {
            // The message prints enum values, normal as 1 and the texture coordinate component as
            // 3, so renumbering either enum changes the expected text.
            CHECK_EQUAL("Invalid channel binding (1 to 3)", errors.begin()->message);
            CHECK_EQUAL(0, errors.begin()->line);
        }
    }

    TEST(ParserBindChannels_UnboundComponentAndUnknownChannel)
    {
        ParserBindChannels bindings;
        // The null error sink is fine because this pair is valid and nothing gets reported.
        bindings.Bind(kShaderChannelTexCoord2, kVertexCompNone, true, nullptr);
        CHECK_EQUAL(1u << 5, bindings.m_TargetMap);
        CHECK_EQUAL(0u, bindings.m_SourceMap);
        for (int component : bindings.m_Map)
            CHECK_EQUAL(-1, component);

        // A sub-program may name a channel that does not exist: no target bit.
        ParserBindChannels unknown;
        // The check is off because CheckChannelBinding would refuse this pair.
        unknown.Bind(kShaderChannelNone, kVertexCompTexCoord, false, nullptr);
        CHECK_EQUAL(0u, unknown.m_TargetMap);
        CHECK_EQUAL(1u << kVertexCompTexCoord, unknown.m_SourceMap);
    }

    TEST(ParserBindChannels_MergeWithTakesOnlyWhatTheOtherBinds)
    {
        ParserBindChannels receiving;
        receiving.Bind(kShaderChannelVertex, kVertexCompVertex, false, nullptr);
        receiving.Bind(kShaderChannelTexCoord1, kVertexCompTexCoord0, false, nullptr);
        ParserBindChannels other;
        // Binds the same component as the receiver but to another channel, so the merge has a
        // conflict to settle.
        other.Bind(kShaderChannelTexCoord0, kVertexCompTexCoord0, false, nullptr);

        receiving.MergeWith(other);
        CHECK_EQUAL(int(kShaderChannelVertex), receiving.m_Map[kVertexCompVertex]);
        CHECK_EQUAL(int(kShaderChannelTexCoord0), receiving.m_Map[kVertexCompTexCoord0]);
        // Starts at 1 because component 0 is the vertex, which is bound and was checked above.
        for (int component = 1; component < kVertexCompCount; ++component)
        {
            if (component != kVertexCompTexCoord0)
                CHECK_EQUAL(-1, receiving.m_Map[component]);
        }
        CHECK_EQUAL(1u << kVertexCompVertex | 1u << kVertexCompTexCoord0, receiving.m_SourceMap);
        // The replaced channel's bit stays: the mask says what was ever used.
        CHECK_EQUAL(1u << kShaderChannelVertex | 1u << kShaderChannelTexCoord1 | 1u << kShaderChannelTexCoord0, receiving.m_TargetMap);
    }

    TEST(ParserSubProgram_ConstantBufferScopingAndKeywords)
    {
        ParserSubProgram sub;
        // Added before any buffer is open, so it must stay in the sub-program's own list; the two
        // parameters after SetConstBuffer must not join it.
        sub.AddMatrixParam(kShaderParamFloat, 0, "_Global", 4);
        sub.SetConstBuffer("CB", 64);
        sub.AddMatrixParam(kShaderParamFloat, 0, "_InCB", 4);
        sub.AddVectorParam(kShaderParamFloat, 64, 4, "_VecInCB");
        sub.AddTextureParam(0, "_Tex", kTexDim2D, 0);
        CHECK_EQUAL(1u, sub.m_MatrixParams.size());
        CHECK(sub.m_VectorParams.empty());
        CHECK_EQUAL(1u, sub.m_ConstantBuffers[0].m_MatrixParams.size());
        CHECK_EQUAL(1u, sub.m_ConstantBuffers[0].m_VectorParams.size());
        CHECK_EQUAL(1u, sub.m_TextureParams.size());

        sub.SetKeywords({"DATA_TEST_KEYWORD"});
        CHECK(!sub.m_Keywords.IsEmpty());
        // An empty list has to remove the keyword set just before, which shows that the call
        // replaces and does not add.
        sub.SetKeywords({});
        CHECK(sub.m_Keywords.IsEmpty());
    }

    TEST(GetShaderChannelFromName_UpperCasesAndKnowsEightNames)
    {
        // Plain texcoord stands for the first set, but texcoord0 is not an accepted spelling and
        // gives kShaderChannelNone, just like texcoord4.
        const struct
        {
            const char* name;
            ShaderChannel channel;
        } cases[] = {
            {"vertex", kShaderChannelVertex}, {"Normal", kShaderChannelNormal}, {"COLOR", kShaderChannelColor},
            {"texcoord", kShaderChannelTexCoord0}, {"texcoord2", kShaderChannelTexCoord2}, {"TANGENT", kShaderChannelTangent},
            {"texcoord4", kShaderChannelNone}, {"texcoord0", kShaderChannelNone}, {"", kShaderChannelNone},
        };
        for (const auto& c : cases)
            CHECK_EQUAL(int(c.channel), int(GetShaderChannelFromName(c.name)));
    }
}
