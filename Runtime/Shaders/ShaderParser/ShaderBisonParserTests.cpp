/*
 * Parses short shader texts and checks the tree, the messages and the parser's global state
 * afterwards. Parse returns null after a syntax error; otherwise the tests read the tree through
 * parsedForm and PassAt, and the messages through errors and OnlyMessage. ParsePassState does the
 * same for a few commands inside a pass and hands back that pass's state. Bad content in correct
 * syntax, such as an unknown program type, gives a message but still a tree, so many tests check
 * both. The last tests compare shader allocation counts to show that dropped or half-built values
 * are released.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Shaders/ShaderImpl/ParserStateStack.h"
#include "Runtime/Shaders/ShaderImpl/ShaderTags.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderParser/ShaderParserTestFixture.h"
#include <string>

SUITE(ShaderBisonParserTests)
{
    using namespace Prismal;
    using ShaderParserTesting::ParsedShaderFixture;
    using ShaderParserTesting::PropertyNameOf;

    // ---- Top level --------------------------------------------------------

    TEST_FIXTURE(ParsedShaderFixture, SmallestShader_Parses)
    {
        CHECK(Parse("Shader \"\" { }") != nullptr);
        CHECK(errors.IsEmpty());
        // A failed CHECK is recorded and the test runs on, so the tree needs its own null test
        // before it is read. The same guard recurs in the tests below.
        if (parsedForm == nullptr)
            return;
        CHECK(parsedForm->m_Name.empty());
        CHECK(parsedForm->m_Props.m_Props.empty());
        CHECK(parsedForm->m_SubShaders.empty());
    }

    TEST_FIXTURE(ParsedShaderFixture, SyntaxErrors_GiveOneErrorAtTheLineAndNoTree)
    {
        const struct
        {
            const char* text;
            int line;
        } cases[] = {
            {"", 1},
            {"Shader \"\" {\n SubShader {\n }\n}", 3},                         // a sub-shader without a pass
            {"Shader \"\" { Properties { } Properties { } }", 1},             // a second property block
            {"Shader \"\" {\n\n ZWrite Off }", 3},                             // a state command in the shader block
            {"Shader \"\" { SubShader { Pass { } Cull Off } }", 1},           // a command after the last pass
            {"Shader \"\" { }\n x", 2},                                        // a token after the closing brace
            {"Shader \"\" { SubShader { Tags { \"a\" = b } Pass { } } }", 1},  // a tag of two token kinds
            {"Shader \"\" { SubShader { GrabPass { Cull Off } } }", 1},       // state inside a grab pass
            {"Shader \"\" { Properties { _T (\"\", 2D) = \"\"\n _C (\"\", Color) = (1,1,1,1) } }", 2},
            {"Shader \"\" { SubShader { Pass { Program \"vp\" { SubProgram { SetTexture [_A] 2D Bind \"vertex\" vertex } } } } }", 1},
        };
        for (const auto& c : cases)
        {
            CHECK(Parse(c.text) == nullptr);
            CHECK_EQUAL("Parse error: syntax error", OnlyMessage());
            if (!errors.IsEmpty())
                CHECK_EQUAL(c.line, errors.begin()->line);
            // A failed parse has to clean up as fully as a good one. The state stack and the
            // current shader, errors and allocator are globals, so anything left behind would
            // carry over into the next parse.
            CHECK_EQUAL(0, ParserStateStackSize());
            CHECK(g_ParserCurrentShader == nullptr);
            CHECK(g_ParserCurrentErrors == nullptr);
            CHECK(g_ParserAllocator == nullptr);
        }
    }

    TEST_FIXTURE(ParsedShaderFixture, DeepNesting_RunsOutOfParserStackWithoutCrashing)
    {
        // The blocks are left open, so none of them can be completed and taken off the parser
        // stack; it grows with every level until its limit is reached.
        std::string text = "Shader \"\" { ";
        for (int i = 0; i < 6000; ++i)
            text += "Category { ";
        CHECK(Parse(text) == nullptr);
        // The message tells the two failures apart: had the parser reached the end of the text, it
        // would have said "syntax error", as for other unclosed texts.
        CHECK_EQUAL("Parse error: memory exhausted", OnlyMessage());
        // Each open Category may have saved a render state, and those have to be dropped as well
        // when the parser gives up.
        CHECK_EQUAL(0, ParserStateStackSize());
    }

    TEST_FIXTURE(ParsedShaderFixture, HeaderItems_FallbackDependencyEditorAndName)
    {
        // The number after the fallback name is accepted by the grammar, and the name is still
        // just "X". Dependency may be repeated; the pairs are kept in text order.
        CHECK(Parse("Shader \"My/Shader\" { Fallback \"X\", 2 Dependency \"Base\" = \"Other/Base\""
                    " Dependency \"Add\" = \"Other/Add\" CustomEditor \"MyEditor\" }") != nullptr);
        if (parsedForm != nullptr)
        {
            CHECK_EQUAL("My/Shader", parsedForm->m_Name);
            // The name also goes into a global, apart from the tree.
            CHECK_EQUAL("My/Shader", g_LastParsedShaderName);
            CHECK_EQUAL("X", parsedForm->m_FallbackName);
            CHECK(!parsedForm->m_FallbackOff);
            CHECK_EQUAL("MyEditor", parsedForm->m_CustomEditorName);
            CHECK_EQUAL(2u, parsedForm->m_Dependencies.size());
            if (parsedForm->m_Dependencies.size() == 2)
            {
                CHECK_EQUAL("Base", parsedForm->m_Dependencies[0].first);
                CHECK_EQUAL("Other/Base", parsedForm->m_Dependencies[0].second);
                CHECK_EQUAL("Add", parsedForm->m_Dependencies[1].first);
            }
        }
        // Off and False mean the same: the flag is set and the name stays empty, so a disabled
        // fallback can be told from a named one.
        for (const char* off : {"Shader \"\" { Fallback Off }", "Shader \"\" { Fallback False }"})
        {
            CHECK(Parse(off) != nullptr);
            if (parsedForm != nullptr)
            {
                CHECK(parsedForm->m_FallbackOff);
                CHECK(parsedForm->m_FallbackName.empty());
            }
        }
    }

    TEST_FIXTURE(ParsedShaderFixture, Properties_TypesAndDefaults)
    {
        CHECK(Parse("Shader \"\" { Properties {\n"
                    " _Color (\"Main Color\", Color) = (1, 0.5, 0.25, 0)\n"
                    " _Vec (\"V\", Vector) = (1, 2, 3)\n"
                    " _Flt (\"F\", Float) = 2.5\n"
                    " _Flt3 (\"F3\", Float) = (1, 2, 3)\n"
                    " _Range (\"R\", Range(0, 2)) = 0.5\n"
                    " _Cube (\"C\", Cube) = \"white\" { TexGen CubeReflect }\n"
                    " _Any (\"A\", Any) = \"\" { Matrix [_M] LightmapMode 2D }\n"
                    "} }") != nullptr);
        if (parsedForm == nullptr || parsedForm->m_Props.m_Props.size() != 7)
        {
            // A string literal is a non-null pointer, so its negation is false and this check
            // fails whenever it is reached, with the text showing up in the report.
            CHECK(!"expected seven properties");
            return;
        }
        const std::vector<ParserProperty>& props = parsedForm->m_Props.m_Props;
        // The rows follow the order of the declarations above. A parenthesised default with three
        // numbers gets 1 as its fourth, so (1, 2, 3) becomes 1, 2, 3, 1, while a single number
        // fills only the first slot and leaves zeros: 2.5 becomes 2.5, 0, 0, 0. The colour gives
        // all four numbers, so its 0 alpha is kept. Textures leave all four at zero.
        const struct
        {
            ParserProperty::Type type;
            float value[4];
        } expected[] = {
            {ParserProperty::kColor, {1, 0.5F, 0.25F, 0}},
            {ParserProperty::kVector, {1, 2, 3, 1}},
            {ParserProperty::kFloat, {2.5F, 0, 0, 0}},
            // A float or int written with a parenthesised default is a vector.
            {ParserProperty::kVector, {1, 2, 3, 1}},
            // Range: value, minimum, maximum.
            {ParserProperty::kRange, {0.5F, 0, 2, 0}},
            {ParserProperty::kTexture, {0, 0, 0, 0}},
            {ParserProperty::kTexture, {0, 0, 0, 0}},
        };
        for (size_t i = 0; i < 7; ++i)
        {
            CHECK_EQUAL(int(expected[i].type), int(props[i].m_Type));
            CHECK_ARRAY_EQUAL(expected[i].value, props[i].m_DefValue, 4);
        }
        CHECK_EQUAL("Main Color", props[0].m_Description);
        CHECK_EQUAL("white", props[5].m_TexProperty.m_DefaultTextureName);
        CHECK_EQUAL(int(kTexDimCUBE), int(props[5].m_TexProperty.m_TexDim));
        // The dimension stays the type's, whatever the option block says.
        CHECK_EQUAL(int(kTexDimAny), int(props[6].m_TexProperty.m_TexDim));

        // One warning comes from TexGen on _Cube and one from Matrix on _Any. LightmapMode is
        // accepted without a message.
        CHECK_EQUAL(2u, errors.GetErrorCount());
        for (const ShaderErrors::ShaderError& warning : errors)
            CHECK(warning.warning);
        // A set is used so that the check does not depend on the order in which the two warnings
        // are stored.
        const std::set<std::string> messages = {errors.begin()->message, std::next(errors.begin())->message};
        CHECK(messages.count("Fixed function TexGen used; it doesn't do anything now") == 1);
        CHECK(messages.count("Fixed function texture matrix '_M' used; they don't do anything now") == 1);
    }

    TEST_FIXTURE(ParsedShaderFixture, Tags_OuterBlocksWinAndLastWinsWithinABlock)
    {
        // Queue is set by the category first, so the sub-shader's "Transparent" is ignored. Inside
        // the sub-shader's own block RenderType is given twice and the later B replaces A. The
        // pass then tries C and loses to B. Tags can be written as quoted strings or as bare
        // words, as long as both sides are of one kind.
        CHECK(Parse("Shader \"\" { Category { Tags { \"Queue\" = \"Geometry\" }"
                    " SubShader { Tags { \"Queue\" = \"Transparent\" \"RenderType\" = \"A\" RenderType = B }"
                    " Pass { Tags { \"RenderType\" = \"C\" \"LightMode\" = \"Always\" } } } } }") != nullptr);
        if (parsedForm == nullptr)
            return;
        const ShaderTagMap& subShaderTags = parsedForm->m_SubShaders[0]->m_Tags;
        // The text says "Queue" and the lookup says "QUEUE"; both give the same tag, so tag names
        // ignore case. LIGHTMODE below relies on this too.
        const int queue = shadertag::GetShaderTagID("QUEUE");
        const int renderType = shadertag::GetShaderTagID("RenderType");
        CHECK_EQUAL(2u, subShaderTags.size());
        CHECK_EQUAL("Geometry", shadertag::GetShaderTagName(subShaderTags.at(queue)));
        CHECK_EQUAL("B", shadertag::GetShaderTagName(subShaderTags.at(renderType)));

        const ShaderTagMap& passTags = PassAt(0, 0).m_State.m_Tags;
        // The pass holds the inherited Queue and RenderType plus its own LightMode, which makes
        // three.
        CHECK_EQUAL(3u, passTags.size());
        CHECK_EQUAL("B", shadertag::GetShaderTagName(passTags.at(renderType)));
        CHECK_EQUAL("Always", shadertag::GetShaderTagName(passTags.at(shadertag::GetShaderTagID("LIGHTMODE"))));
    }

    TEST_FIXTURE(ParsedShaderFixture, Passes_ThreeKindsInOneListInTextOrder)
    {
        // The sub-shader sets a level of detail and a name before its first pass, and a cull mode
        // between the later passes, so inheritance can be checked at both points.
        CHECK(Parse("Shader \"\" { SubShader { LOD 200.9 Name \"first\"\n"
                    " Pass { Name \"base\" }\n"
                    " UsePass \"Other/Shader/PASSNAME\"\n"
                    " GrabPass { \"_Grab\" Name \"base\" Tags { \"A\" = \"1\" } Tags { \"A\" = \"2\" } }\n"
                    " Cull Front\n"
                    " Pass { }\n"
                    "} }") != nullptr);
        if (parsedForm == nullptr)
            return;
        const ParserSubShader& subShader = *parsedForm->m_SubShaders[0];
        // The fraction is cut off, not rounded: 200.9 becomes 200. The pass below inherits the cut
        // value.
        CHECK_EQUAL(200, subShader.m_LOD);
        CHECK_EQUAL(4u, subShader.m_Passes.size());
        if (subShader.m_Passes.size() != 4)
            return;
        CHECK_EQUAL(int(ParserBasePass::kPassNormal), subShader.m_Passes[0]->m_Type);
        // Pass names are stored in upper case, so "base" is found as "BASE". The pass's own name
        // replaces the inherited "first".
        CHECK_EQUAL("BASE", PassAt(0, 0).m_State.m_Name);
        CHECK_EQUAL(200, PassAt(0, 0).m_State.m_LOD);

        CHECK_EQUAL(int(ParserBasePass::kPassUse), subShader.m_Passes[1]->m_Type);
        // The list holds base pointers, and m_Type says which derived type a cast may assume.
        // Unlike a pass's own name, the path in UsePass is kept just as written.
        CHECK_EQUAL("Other/Shader/PASSNAME", static_cast<const ParserUsePass*>(subShader.m_Passes[1])->m_Name);

        CHECK_EQUAL(int(ParserBasePass::kPassGrab), subShader.m_Passes[2]->m_Type);
        const ParserGrabPass& grab = *static_cast<const ParserGrabPass*>(subShader.m_Passes[2]);
        CHECK_EQUAL("_Grab", grab.m_TextureName);
        CHECK_EQUAL("BASE", grab.m_Name);
        // Both Tags blocks set the same tag, so there is one entry. The earlier block wins, giving
        // "1", just as an outer block wins over an inner one.
        CHECK_EQUAL(1u, grab.m_Tags.size());
        if (grab.m_Tags.size() == 1)
            CHECK_EQUAL("1", shadertag::GetShaderTagName(grab.m_Tags.begin()->second));

        // A command between passes applies to the later passes only; the name set before the first stays.
        CHECK_EQUAL(2.0F, PassAt(0, 0).m_State.m_Cull.val);
        // Index 3 is the second ordinary pass, because the use pass and the grab pass take up
        // positions in the same list. Cull Front, written just before it, gives 1, while the first
        // pass still has the default 2.
        CHECK_EQUAL(1.0F, PassAt(0, 3).m_State.m_Cull.val);
        CHECK_EQUAL("FIRST", PassAt(0, 3).m_State.m_Name);
    }

    // ---- Render state -----------------------------------------------------

    TEST_FIXTURE(ParsedShaderFixture, RenderState_ValueForms)
    {
        // The member pointer picks the field to look at, so one loop can check unlike commands,
        // and the same text can appear twice for two fields, as Offset does. A literal sets the
        // number and leaves the property name empty; a bracketed name does the reverse and leaves
        // the number at 0. ColorMask letters add up, so RB gives 10, which is 8 + 2. A single
        // BlendOp word also sets the alpha operation, as RevSub shows; after a comma, alpha gets
        // its own.
        const struct
        {
            const char* commands;
            FloatVal ParserShaderState::*field;
            float value;
            const char* property;
        } cases[] = {
            {"ZTest True", &ParserShaderState::m_ZTest, 4, ""},
            {"ZTest Off", &ParserShaderState::m_ZTest, 0, ""},
            {"ZTest False", &ParserShaderState::m_ZTest, 0, ""},
            {"ZTest LEqual", &ParserShaderState::m_ZTest, 4, ""},
            {"ZTest Always", &ParserShaderState::m_ZTest, 8, ""},
            {"ZTest [_ZTest]", &ParserShaderState::m_ZTest, 0, "_ZTest"},
            {"ZWrite Off", &ParserShaderState::m_ZWrite, 0, ""},
            {"ZWrite [_ZWrite]", &ParserShaderState::m_ZWrite, 0, "_ZWrite"},
            {"AlphaToMask On", &ParserShaderState::m_AlphaToMask, 1, ""},
            {"ColorMask 0", &ParserShaderState::m_ColorMask, 0, ""},
            {"ColorMask RB", &ParserShaderState::m_ColorMask, 10, ""},
            {"ColorMask Off", &ParserShaderState::m_ColorMask, 0, ""},
            {"Cull Off", &ParserShaderState::m_Cull, 0, ""},
            {"Cull Back", &ParserShaderState::m_Cull, 2, ""},
            {"Cull [_Cull]", &ParserShaderState::m_Cull, 0, "_Cull"},
            {"BlendOp RevSub", &ParserShaderState::m_BlendOpAlpha, 2, ""},
            {"BlendOp Add, HSLLuminosity", &ParserShaderState::m_BlendOpAlpha, 35, ""},
            {"Offset -1, [_Units]", &ParserShaderState::m_OffsetFactor, -1, ""},
            {"Offset -1, [_Units]", &ParserShaderState::m_OffsetUnits, 0, "_Units"},
            {"AlphaTest Greater [_Cutoff]", &ParserShaderState::m_AlphaTestRef, 0, "_Cutoff"},
            {"AlphaTest True 0.1", &ParserShaderState::m_AlphaTestRef, 0.1F, ""},
        };
        // A row that fails to parse is skipped after its check, so the remaining rows are still
        // tested.
        for (const auto& c : cases)
        {
            const ParserShaderState* state = ParsePassState(c.commands);
            CHECK(state != nullptr);
            if (state == nullptr)
                continue;
            // The comparison is exact, so a parsed 0.1 must be the very same float as 0.1F.
            CHECK_EQUAL(c.value, (state->*c.field).val);
            CHECK_EQUAL(c.property, PropertyNameOf((state->*c.field).name));
        }
    }

    TEST_FIXTURE(ParsedShaderFixture, RenderState_AlphaTestFunction)
    {
        // The function is a plain int, so it does not fit the table of the test above. A function
        // taken from a property has no number at parse time and reads 0, the same as Off and
        // False. True stands for 4, the number ZTest gives LEqual.
        const struct
        {
            const char* commands;
            int function;
        } cases[] = {
            {"AlphaTest True 0.1", 4},
            {"AlphaTest Greater [_Cutoff]", 5},
            {"AlphaTest [_Func] 0.5", 0},
            {"AlphaTest Greater 1 AlphaTest Off", 0},
            {"AlphaTest False", 0},
        };
        for (const auto& c : cases)
        {
            const ParserShaderState* state = ParsePassState(c.commands);
            CHECK(state != nullptr);
            if (state != nullptr)
                CHECK_EQUAL(c.function, state->m_AlphaTestFunc);
        }
        // Off leaves the reference alone.
        const ParserShaderState* state = ParsePassState("AlphaTest Greater 0.3 AlphaTest Off");
        if (state != nullptr)
            CHECK_EQUAL(0.3F, state->m_AlphaTestRef.val);
    }

    TEST_FIXTURE(ParsedShaderFixture, RenderState_Blend)
    {
        // One pair of factors serves both colour and alpha, and a second pair after the comma is
        // for alpha alone: "One One, Zero SrcAlphaSaturate" gives 1, 1 and 0, 9. Off writes the
        // pair 1, 0, which replaces the destination with the source, so it also undoes a Blend
        // given earlier in the same pass. The ConstantColor pair is accepted but ends with those
        // same numbers.
        const struct
        {
            const char* commands;
            float src, dst, srcAlpha, dstAlpha;
        } cases[] = {
            {"Blend SrcAlpha OneMinusSrcAlpha", 5, 10, 5, 10},
            {"Blend One One, Zero SrcAlphaSaturate", 1, 1, 0, 9},
            {"Blend Off", 1, 0, 1, 0},
            {"Blend DstColor Zero Blend Off", 1, 0, 1, 0},
            {"Blend ConstantColor OneMinusConstantColor", 1, 0, 1, 0},
        };
        for (const auto& c : cases)
        {
            const ParserShaderState* state = ParsePassState(c.commands);
            CHECK(state != nullptr);
            if (state == nullptr)
                continue;
            CHECK_EQUAL(c.src, state->m_SrcBlend.val);
            CHECK_EQUAL(c.dst, state->m_DstBlend.val);
            CHECK_EQUAL(c.srcAlpha, state->m_SrcBlendAlpha.val);
            CHECK_EQUAL(c.dstAlpha, state->m_DstBlendAlpha.val);
        }
        // Property names follow the same rule as numbers: with one pair given, the source name
        // also reaches the alpha factor.
        const ParserShaderState* state = ParsePassState("Blend [_Src] [_Dst]");
        if (state != nullptr)
        {
            CHECK_EQUAL("_Src", PropertyNameOf(state->m_SrcBlendAlpha.name));
            CHECK_EQUAL("_Dst", PropertyNameOf(state->m_DstBlend.name));
        }
    }

    TEST_FIXTURE(ParsedShaderFixture, RenderState_ColoursAndFixedFunction)
    {
        // Three ways of giving a colour are mixed here: three numbers, four numbers and a
        // property.
        const ParserShaderState* state = ParsePassState(
            "Color (1, 0.5, 0) Lighting On SeparateSpecular On ColorMaterial AmbientAndDiffuse"
            " Material { Diffuse [_Diffuse] Shininess 0.7 Emission (0, 0, 1, 0.5) }");
        CHECK(state != nullptr);
        if (state == nullptr)
            return;
        CHECK_EQUAL(1.0F, state->m_Color.x.val);
        CHECK_EQUAL(0.5F, state->m_Color.y.val);
        // Only three numbers were written, so the fourth defaults to 1.
        CHECK_EQUAL(1.0F, state->m_Color.w.val);
        CHECK(state->m_Lighting);
        CHECK(state->m_SeparateSpecular);
        CHECK_EQUAL(2, state->m_ColorMaterial);
        CHECK_EQUAL("_Diffuse", PropertyNameOf(state->m_Diffuse.name));
        // A property binding sets the numbers to 0, including w, which is 1 for a colour written
        // with three numbers.
        CHECK_EQUAL(0.0F, state->m_Diffuse.w.val);
        CHECK_EQUAL(0.7F, state->m_Shininess.val);
        CHECK_EQUAL(0.5F, state->m_Emission.w.val);
        // Untouched material colours keep the root defaults.
        CHECK_EQUAL(1.0F, state->m_Ambient.w.val);

        state = ParsePassState("Color [_Color]");
        if (state != nullptr)
        {
            // The binding replaces the default colour in the same way at the top level of a pass
            // as inside the Material block.
            CHECK_EQUAL("_Color", PropertyNameOf(state->m_Color.name));
            CHECK_EQUAL(0.0F, state->m_Color.w.val);
        }
    }

    TEST_FIXTURE(ParsedShaderFixture, RenderState_FogBlockKeepsWhatItDoesNotName)
    {
        // The fog block stands in the sub-shader, so both passes inherit it. The first pass then
        // adds a block that names only the mode.
        CHECK(Parse("Shader \"\" { SubShader { Fog { Color (1, 0, 0, 1) Density 0.5 Range 1, 10 }"
                    " Pass { Fog { Mode Off } } Pass { } } }") != nullptr);
        if (parsedForm == nullptr)
            return;
        const ParserShaderState& first = PassAt(0, 0).m_State;
        // Mode Off changes the mode to 0 and nothing else; the colour, density and range below
        // come from the sub-shader's block.
        CHECK_EQUAL(0, first.m_FogMode);
        CHECK_EQUAL(1.0F, first.m_FogColor.x.val);
        CHECK_EQUAL(0.5F, first.m_FogDensity.val);
        CHECK_EQUAL(1.0F, first.m_FogStart.val);
        CHECK_EQUAL(10.0F, first.m_FogEnd.val);
        // The inherited density had replaced the default property binding.
        CHECK(!first.m_FogDensity.name.IsValid());
        // The second pass still has -1, the mode when no block has named one. So the Off from the
        // first pass ended with that pass, and the outer block did not set a mode by giving a
        // colour or density.
        CHECK_EQUAL(-1, PassAt(0, 1).m_State.m_FogMode);
    }

    TEST_FIXTURE(ParsedShaderFixture, RenderState_StencilBlock)
    {
        // The plain words, the Front words and the Back words each write their own fields, so the
        // three forms can be mixed in one block.
        const ParserShaderState* state = ParsePassState(
            "Stencil { Ref [_Ref] ReadMask 3 WriteMask 4 Comp Equal Pass Replace Fail Zero ZFail IncrWrap"
            " CompBack Never PassFront Invert FailBack DecrSat }");
        CHECK(state != nullptr);
        if (state == nullptr)
            return;
        CHECK_EQUAL("_Ref", PropertyNameOf(state->m_StencilRef.name));
        CHECK_EQUAL(3.0F, state->m_StencilReadMask.val);
        CHECK_EQUAL(4.0F, state->m_StencilWriteMask.val);
        // CompBack Never comes later in the block but leaves the plain comparison at Equal, which
        // is 3.
        CHECK_EQUAL(3.0F, state->m_StencilComp.val);
        CHECK_EQUAL(2.0F, state->m_StencilPass.val);
        CHECK_EQUAL(1.0F, state->m_StencilFail.val);
        CHECK_EQUAL(6.0F, state->m_StencilZFail.val);
        CHECK_EQUAL(1.0F, state->m_StencilCompBack.val);
        // The front comparison was not named. It keeps its default 8, the number ZTest uses for
        // Always, and does not pick up the plain Equal.
        CHECK_EQUAL(8.0F, state->m_StencilCompFront.val);
        CHECK_EQUAL(5.0F, state->m_StencilPassFront.val);
        CHECK_EQUAL(4.0F, state->m_StencilFailBack.val);
    }

    TEST_FIXTURE(ParsedShaderFixture, RenderState_BindChannelsMergeAndReportBadPairs)
    {
        // The first block binds vertex and normal; the second adds to them and does not start
        // afresh. Channel names ignore case, as "Vertex" and "normal" show. The last pair, normal
        // to texcoord, is not allowed.
        const ParserShaderState* state = ParsePassState(
            "BindChannels { Bind \"Vertex\", vertex Bind \"normal\", normal }"
            " BindChannels { Bind \"texcoord\", texcoord0 Bind \"Normal\", texcoord }");
        CHECK(state != nullptr);
        if (state == nullptr)
            return;
        CHECK_EQUAL(int(kShaderChannelVertex), state->m_Channels.m_Map[kVertexCompVertex]);
        CHECK_EQUAL(int(kShaderChannelNormal), state->m_Channels.m_Map[kVertexCompNormal]);
        CHECK_EQUAL(int(kShaderChannelTexCoord0), state->m_Channels.m_Map[kVertexCompTexCoord0]);
        // The map is indexed by the target and holds the source channel. The rejected pair leaves
        // its target at none, while the good pair from the same block, texcoord0, is kept.
        CHECK_EQUAL(int(kShaderChannelNone), state->m_Channels.m_Map[kVertexCompTexCoord]);
        // The bad pair is reported without failing the parse, so the pass is still there to be
        // checked.
        CHECK_EQUAL("Invalid channel binding (1 to 3)", OnlyMessage());
    }

    TEST_FIXTURE(ParsedShaderFixture, RenderState_NumbersPastTheIntRangeSaturate)
    {
        // Both numbers have twenty digits, too many for even a 64-bit integer, so a plain
        // conversion to int could not hold them. They must end at the nearest limit instead of
        // wrapping or failing the parse.
        const ParserShaderState* state = ParsePassState("LOD 99999999999999999999 GpuProgramID -99999999999999999999");
        CHECK(state != nullptr);
        if (state == nullptr)
            return;
        CHECK_EQUAL(2147483647, state->m_LOD);
        // The smallest int is written as a subtraction because 2147483648 does not itself fit in
        // an int, so negating it would give a wider type.
        CHECK_EQUAL(-2147483647 - 1, state->m_GpuProgramID);
    }

    // ---- Texture combiner stages -------------------------------------------

    TEST_FIXTURE(ParsedShaderFixture, TextureStages_CombinerWords)
    {
        // Without a combine command, a stage gets the default words whether or not it has braces.
        // One expression sets both words, and an expression after the comma sets alpha alone.
        // Comparing rows shows the scale in the top byte: 01 normally, 02 for double, 04 for quad.
        // Removed operators still parse and give a usable word along with the warning: dot3,
        // dot3rgba and +- share 0x01010203, and the three-operand forms give 0x0101A300, which is
        // the word of the quad row with scale 01.
        const struct
        {
            const char* stage;
            uint32_t rgb;
            uint32_t alpha;
            const char* warning;
        } cases[] = {
            {"SetTexture [_MainTex]", 0x01010000, 0x01050004, nullptr},
            {"SetTexture [_MainTex] { }", 0x01010000, 0x01050004, nullptr},
            {"SetTexture [_MainTex] { combine texture * primary }", 0x01010103, 0x01010103, nullptr},
            {"SetTexture [_MainTex] { combine texture * primary double, texture * constant }", 0x02010103, 0x01050106, nullptr},
            {"SetTexture [_MainTex] { combine previous lerp(texture) primary }", 0x01008103, 0x01008103, nullptr},
            {"SetTexture [_MainTex] { combine one - texture }", 0x01090000, 0x01090000, nullptr},
            {"SetTexture [_MainTex] { combine texture * primary + previous quad }", 0x0401A300, 0x0401A300, nullptr},
            {"SetTexture [_MainTex] { combine texture - primary alpha }", 0x01010407, 0x01010407, nullptr},
            {"SetTexture [_MainTex] { combine texture dot3 primary }", 0x01010203, 0x01010203, "Support for SetTexture combiner dot3 has been removed"},
            {"SetTexture [_MainTex] { combine texture dot3rgba primary }", 0x01010203, 0x01010203, "Support for SetTexture combiner dot3rgba has been removed"},
            {"SetTexture [_MainTex] { combine texture + - primary }", 0x01010203, 0x01010203, "Support for SetTexture combiner +- has been removed"},
            {"SetTexture [_MainTex] { combine texture * primary + - previous }", 0x0101A300, 0x0101A300, "Support for SetTexture combiner *+- has been removed"},
            {"SetTexture [_MainTex] { combine texture * primary - previous }", 0x0101A300, 0x0101A300, "Support for SetTexture combiner *- has been removed"},
            {"SetTexture [_MainTex] { matrix [_Other] }", 0x01010000, 0x01050004, "Fixed function texture matrix '_Other' used; they don't do anything now"},
        };
        for (const auto& c : cases)
        {
            // Texture stages are kept in the pass's own list and not in its render state, so the
            // whole shader is parsed here instead of going through ParsePassState.
            CHECK(Parse(std::string("Shader \"\" { SubShader { Pass { ") + c.stage + " } } }") != nullptr);
            if (parsedForm == nullptr || PassAt(0, 0).m_TexEnvs.size() != 1)
            {
                CHECK(!"expected one texture stage");
                continue;
            }
            const ParserSetTexture& stage = PassAt(0, 0).m_TexEnvs[0];
            CHECK_EQUAL("_MainTex", PropertyNameOf(stage.m_Texture));
            CHECK_EQUAL(c.rgb, stage.m_CombinerRGB);
            CHECK_EQUAL(c.alpha, stage.m_CombinerAlpha);
            // Rows without a warning expect the empty string, so an unexpected message fails them
            // too.
            CHECK_EQUAL(c.warning != nullptr ? c.warning : "", OnlyMessage());
            // The entry has to be marked as a warning, since the stage itself is kept.
            if (c.warning != nullptr && !errors.IsEmpty())
                CHECK(errors.begin()->warning);
        }
    }

    TEST_FIXTURE(ParsedShaderFixture, TextureStages_ConstantColourLightmapMatrixAndOrder)
    {
        // The keyword is accepted with a small or a capital first letter, and the colour as a
        // property or as numbers.
        CHECK(Parse("Shader \"\" { SubShader { Pass { SetTexture [_A] { constantColor [_Tint] matrix [norvo_LightmapMatrix] }"
                    " SetTexture [_B] { ConstantColor (1, 0, 0, 1) } } } }") != nullptr);
        // This matrix name sets a flag on the stage without a message, whereas [_Other] in the
        // table above draws a warning.
        CHECK(errors.IsEmpty());
        if (parsedForm == nullptr || PassAt(0, 0).m_TexEnvs.size() != 2)
            return;
        const ParserSetTexture& first = PassAt(0, 0).m_TexEnvs[0];
        CHECK_EQUAL("_A", PropertyNameOf(first.m_Texture));
        CHECK(first.m_HasConstantColor);
        CHECK(first.m_IsLightmapMatrix);
        CHECK_EQUAL("_Tint", PropertyNameOf(first.m_ConstantColor.name));
        const ParserSetTexture& second = PassAt(0, 0).m_TexEnvs[1];
        CHECK_EQUAL("_B", PropertyNameOf(second.m_Texture));
        CHECK_EQUAL(1.0F, second.m_ConstantColor.x.val);
        // Each stage starts clean. The flag set by the first must not carry over to the second,
        // which names no matrix.
        CHECK(!second.m_IsLightmapMatrix);
    }

    // ---- Program blocks ---------------------------------------------------

    TEST_FIXTURE(ParsedShaderFixture, Programs_TypesAndSlots)
    {
        // "xp" is no known program type, but the grammar takes any string there, so the parse
        // succeeds with a message.
        CHECK(Parse("Shader \"\" { SubShader { Pass { Program \"xp\" { SubProgram { } } } } }") != nullptr);
        CHECK_EQUAL("Shader program had errors", OnlyMessage());
        if (parsedForm != nullptr)
        {
            // The rejected program must not end up in some other slot, so every slot is looked at.
            for (const ParserProgram* program : PassAt(0, 0).m_Programs)
                CHECK(program == nullptr);
        }

        CHECK(Parse("Shader \"\" { SubShader { Pass {"
                    " Program \"fp\" { SubProgram { GpuProgramIndex 1 } }"
                    " Program \"fp\" { SubProgram { GpuProgramIndex 2 } }"
                    " Program \"vp\" { SubProgram { GpuProgramIndex 3.9 } } } } }") != nullptr);
        // Only the second fragment program is reported; the vertex program has a slot of its own.
        CHECK_EQUAL("Shader program of type 'fp' already exists", OnlyMessage());
        if (parsedForm == nullptr)
            return;
        const ParserPass& pass = PassAt(0, 0);
        CHECK(pass.m_Programs[kShaderFragment] != nullptr && pass.m_Programs[kShaderVertex] != nullptr);
        if (pass.m_Programs[kShaderFragment] != nullptr)
            CHECK_EQUAL(2, pass.m_Programs[kShaderFragment]->m_SubPrograms[0]->m_GpuProgramIndex);
        if (pass.m_Programs[kShaderVertex] != nullptr)
            CHECK_EQUAL(3, pass.m_Programs[kShaderVertex]->m_SubPrograms[0]->m_GpuProgramIndex);
    }

    TEST_FIXTURE(ParsedShaderFixture, Programs_ParametersAfterSetTextureAndBareTextureIndices)
    {
        const ParserSubProgram* sub = nullptr;
        // The tree is read only once Parse has succeeded, since && stops at the first false part.
        // If anything is missing, sub stays null and the check below fails without a crash.
        if (Parse("Shader \"\" { SubShader { Pass {\nProgram \"fp\" { SubProgram \"\" {\nSetTexture 0 [_MainTex] 2D\n"
                  "Float 0 [_Foo]\nVector 0 [_Foo]\nMatrix 0 [_Foo]\n}}\n}}}") != nullptr
            && PassAt(0, 0).m_Programs[kShaderFragment] != nullptr)
            sub = PassAt(0, 0).m_Programs[kShaderFragment]->m_SubPrograms[0];
        CHECK(sub != nullptr);
        // Float and Vector parameters share one list, which is why two vector parameters are
        // expected from one of each.
        if (sub != nullptr && sub->m_TextureParams.size() == 1 && sub->m_VectorParams.size() == 2 && sub->m_MatrixParams.size() == 1)
        {
            CHECK_EQUAL(0, sub->m_TextureParams[0].m_Index);
            // The sampler number after the dimension is optional. The next word here is Float, not
            // a number, so the sampler takes the texture's index.
            CHECK_EQUAL(0, sub->m_TextureParams[0].m_SamplerIndex);
            CHECK_EQUAL(int(kTexDim2D), int(sub->m_TextureParams[0].m_Dim));
            // The keyword sets the size when none is written: Float gives 1 component, Vector 4,
            // and a matrix 4 rows.
            CHECK_EQUAL(1, sub->m_VectorParams[0].m_Dim);
            CHECK_EQUAL(4, sub->m_VectorParams[1].m_Dim);
            CHECK_EQUAL(4, sub->m_MatrixParams[0].m_RowCount);
        }
        else
            CHECK(!"expected one texture, two vector and one matrix parameter");

        // Cleared so that a failed second parse cannot pass the check with the result of the
        // first.
        sub = nullptr;
        if (Parse("Shader \"\" { SubShader { Pass { Program \"vp\" { SubProgram { SetTexture [_A] 2D SetTexture [_B] Cube } } } } }") != nullptr
            && PassAt(0, 0).m_Programs[kShaderVertex] != nullptr)
            sub = PassAt(0, 0).m_Programs[kShaderVertex]->m_SubPrograms[0];
        CHECK(sub != nullptr && sub->m_TextureParams.size() == 2);
        if (sub != nullptr && sub->m_TextureParams.size() == 2)
        {
            for (int i = 0; i < 2; ++i)
            {
                // Without a written index, textures are numbered in text order from 0, and each
                // sampler follows its texture.
                CHECK_EQUAL(i, sub->m_TextureParams[i].m_Index);
                CHECK_EQUAL(i, sub->m_TextureParams[i].m_SamplerIndex);
            }
            CHECK_EQUAL(int(kTexDimCUBE), int(sub->m_TextureParams[1].m_Dim));
        }
    }

    TEST_FIXTURE(ParsedShaderFixture, Programs_OutsideAPassAreDroppedWhenAPassBegins)
    {
        // The program stands in the sub-shader, ahead of the pass. Render state would be inherited
        // from there, but programs are not, so the pass begins with empty slots.
        CHECK(Parse("Shader \"\" { SubShader { Program \"vp\" { SubProgram { \"a\" } } Pass { } } }") != nullptr);
        if (parsedForm != nullptr)
            CHECK(PassAt(0, 0).m_Programs[kShaderVertex] == nullptr);

        // With no pass after them they are destroyed when the parse ends.
        DestroyTree();
        // The tree of the previous parse has just been destroyed, so it is not part of this count
        // and cannot hide a leak by being freed later.
        const size_t allocationsBefore = GetMemoryManager().GetAllocCount(kMemShader);
        CHECK(Parse("Shader \"\" { Category { Program \"vp\" { SubProgram { \"a\" } } } }") != nullptr);
        DestroyTree();
        // With the tree gone as well, a higher count could only come from something the parse left
        // behind, such as the program that found no pass.
        CHECK_EQUAL(allocationsBefore, GetMemoryManager().GetAllocCount(kMemShader));
    }

    TEST_FIXTURE(ParsedShaderFixture, Programs_SubProgramItems)
    {
        // One sub-program holds each kind of item, with channel bindings and code first and
        // parameters after them. The optional numbers are written in some places and left out in
        // others to show the defaults beside the explicit values.
        CHECK(Parse("Shader \"\" { SubShader { Pass { Program \"vp\" { SubProgram \"\" {\n"
                    " Keywords { \"PARSER_TEST_A\" \"PARSER_TEST_B\" }\n"
                    " Bind \"vertex\" vertex Bind \"tangent\" attr3 Bind \"nonsense\" texcoord\n"
                    " \"first code\" \"!!code\"\n"
                    " Float 0 [_Foo] Vector 1 [_Foo] VectorHalf 2 [_V3] 3 ScalarInt 3 [_I] VectorBool 4 [_B] -2\n"
                    " Matrix 0 [_M] MatrixHalf 4 [_M3] 3\n"
                    " ConstBuffer \"CB\" 64 Vector 16 [_InCB] Matrix 0 [_MInCB] 2 BindCB \"CB\" 1\n"
                    " SetBuffer 2 [_Buffer]\n"
                    " SetTexture 0 [_MainTex] 2D\n"
                    " SetTexture [_A] 2D SetTexture [_B] Cube SetTexture 5 [_C] 3D 7 ConstBuffer \"Neg\" -64\n"
                    "} } } } }") != nullptr);
        // The unknown channel "nonsense" and the negative sizes give no message here, unlike a bad
        // pair in BindChannels.
        CHECK(errors.IsEmpty());
        if (parsedForm == nullptr || PassAt(0, 0).m_Programs[kShaderVertex] == nullptr)
            return;
        const ParserSubProgram& sub = *PassAt(0, 0).m_Programs[kShaderVertex]->m_SubPrograms[0];

        CHECK(sub.m_Keywords.IsEnabled(keywords::Create("PARSER_TEST_A")));
        CHECK(sub.m_Keywords.IsEnabled(keywords::Create("PARSER_TEST_B")));
        CHECK_EQUAL(int(kShaderChannelVertex), sub.m_Channels.m_Map[kVertexCompVertex]);
        // Numbered attributes are counted from the first attribute slot, so attr3 is three places
        // after it.
        CHECK_EQUAL(int(kShaderChannelTangent), sub.m_Channels.m_Map[kVertexCompAttrib0 + 3]);
        // Two code strings are given and the later one replaces the earlier; they are not joined.
        CHECK_EQUAL(std::string("!!code"), std::string(sub.m_ProgramCode.begin(), sub.m_ProgramCode.end()));
        // No GpuProgramIndex was written, and -1 marks that, since 0 could be a real index.
        CHECK_EQUAL(-1, sub.m_GpuProgramIndex);

        // Six vector parameters are written, but _InCB comes after the constant buffer opens and
        // is counted there, which leaves five here.
        CHECK_EQUAL(5u, sub.m_VectorParams.size());
        if (sub.m_VectorParams.size() == 5)
        {
            // A size left out comes from the keyword, so Float and ScalarInt give 1 and Vector
            // gives 4. VectorHalf has its 3 written out.
            const struct { ShaderParamType type; int index; int dim; } vectors[] = {
                {kShaderParamFloat, 0, 1}, {kShaderParamFloat, 1, 4}, {kShaderParamHalf, 2, 3}, {kShaderParamInt, 3, 1},
                {kShaderParamBool, 4, 0},  // a negative dimension becomes 0
            };
            for (int i = 0; i < 5; ++i)
            {
                CHECK_EQUAL(int(vectors[i].type), int(sub.m_VectorParams[i].m_Type));
                CHECK_EQUAL(vectors[i].index, sub.m_VectorParams[i].m_Index);
                CHECK_EQUAL(vectors[i].dim, sub.m_VectorParams[i].m_Dim);
            }
        }
        // _MInCB went to the constant buffer, so two of the three matrices remain. The written 3
        // rows replace the default of 4.
        CHECK_EQUAL(2u, sub.m_MatrixParams.size());
        if (sub.m_MatrixParams.size() == 2)
        {
            CHECK_EQUAL(4, sub.m_MatrixParams[0].m_RowCount);
            CHECK_EQUAL(3, sub.m_MatrixParams[1].m_RowCount);
            CHECK_EQUAL(int(kShaderParamHalf), int(sub.m_MatrixParams[1].m_Type));
        }
        // Parameters after a constant buffer opens belong to it.
        CHECK_EQUAL(2u, sub.m_ConstantBuffers.size());
        if (sub.m_ConstantBuffers.size() == 2)
        {
            CHECK_EQUAL("CB", sub.m_ConstantBuffers[0].m_Name);
            // The first buffer keeps its written size and owns _InCB and _MInCB. The second,
            // "Neg", asks for -64 and ends with 0, the same floor as for a negative vector
            // dimension.
            CHECK_EQUAL(64, sub.m_ConstantBuffers[0].m_Size);
            CHECK_EQUAL(1u, sub.m_ConstantBuffers[0].m_VectorParams.size());
            CHECK_EQUAL(1u, sub.m_ConstantBuffers[0].m_MatrixParams.size());
            CHECK_EQUAL(0, sub.m_ConstantBuffers[1].m_Size);
        }
        // Buffer bindings, buffers and textures are kept on the sub-program even when they are
        // written after a constant buffer opens; only vector and matrix parameters move into it.
        CHECK_EQUAL(1u, sub.m_ConstantBufferBindings.size());
        CHECK_EQUAL(1u, sub.m_BufferParams.size());

        CHECK_EQUAL(4u, sub.m_TextureParams.size());
        if (sub.m_TextureParams.size() == 4)
        {
            // Textures without an index carry on from the one before: after _MainTex at 0, _A gets
            // 1 and _B gets 2, each with a sampler of the same number. _C gives both numbers
            // itself, 5 for the texture and 7 for the sampler.
            const struct { const char* name; int index; int sampler; TextureDimension dim; } textures[] = {
                {"_MainTex", 0, 0, kTexDim2D}, {"_A", 1, 1, kTexDim2D}, {"_B", 2, 2, kTexDimCUBE}, {"_C", 5, 7, kTexDim3D},
            };
            for (int i = 0; i < 4; ++i)
            {
                CHECK_EQUAL(textures[i].name, sub.m_TextureParams[i].m_Name);
                CHECK_EQUAL(textures[i].index, sub.m_TextureParams[i].m_Index);
                CHECK_EQUAL(textures[i].sampler, sub.m_TextureParams[i].m_SamplerIndex);
                CHECK_EQUAL(int(textures[i].dim), int(sub.m_TextureParams[i].m_Dim));
            }
        }
    }

    TEST_FIXTURE(ParsedShaderFixture, StoppedParses_ReleaseEverythingOnTheStack)
    {
        // Each text stops with heap values of a different kind on the parser
        // stack. The first parse registers names and keywords; a second one
        // must give back every shader allocation it made.
        std::string longName(70000, 'n');
        // The texts break off inside a property list, a tag block, channel bindings, a colour, a
        // texture stage, keywords, program parameters, a grab pass and nested categories. Several
        // have finished items before the break, such as a complete pass or program, which must be
        // released too. The 70000-character name is far too long for a small inline string buffer,
        // so it has to live on the heap.
        const std::string texts[] = {
            "Shader \"" + longName + "\" { Properties { [A] [B] _X (\"" + longName + "\", Color) = (1, 2, 3 ",
            "Shader \"\" { Properties { _T (\"\", 2D) = \"\" { } } SubShader { Pass { } Pass { Tags { \"a\" = \"b\" ",
            "Shader \"\" { SubShader { Pass { BindChannels { Bind \"vertex\", vertex ",
            "Shader \"\" { SubShader { Pass { Color (1, 1, 1, 1 ",
            "Shader \"\" { SubShader { Pass { SetTexture [_A] { combine texture } SetTexture [_B] { constantColor (1,1,1,1) ",
            "Shader \"\" { SubShader { Pass { Program \"vp\" { SubProgram { Keywords { \"A\" \"" + longName + "\" ",
            "Shader \"\" { SubShader { Pass { Program \"fp\" { SubProgram \"d3d9\" { } } Program \"vp\" { SubProgram { Vector 0 [" + longName + "] ",
            "Shader \"\" { SubShader { GrabPass { Name \"x\" Tags { ",
            "Shader \"\" { Category { Program \"vp\" { SubProgram { } } } Category { Category { Pass ",
        };
        for (const std::string& text : texts)
        {
            Parse(text);
            // Taken between the two parses, so what the first one registered for good is already
            // in the count.
            const size_t allocationsBefore = GetMemoryManager().GetAllocCount(kMemShader);
            // A stopped parse returns no tree, so there is nothing to destroy before the counts
            // are compared; the parser itself has to have freed it all.
            CHECK(Parse(text) == nullptr);
            CHECK_EQUAL(allocationsBefore, GetMemoryManager().GetAllocCount(kMemShader));
            CHECK_EQUAL("Parse error: syntax error", OnlyMessage());
            // Some texts stop several blocks deep, as in the nested categories, and the states
            // saved for those open blocks must be gone as well.
            CHECK_EQUAL(0, ParserStateStackSize());
        }
    }
}
