/*
 * Feeds small shader texts to PreParseShader and inspects the tree, the messages and the globals
 * that remain, and calls the default-state and sub-program filter functions directly. The first
 * suite is about the language: directives, comments, long strings, attributes and state commands.
 * The second is about the driver: the byte order mark, clean-up after failed parses and filtering
 * by renderer. Trees belong to the tests, so they are deleted by hand in the first suite and by
 * the shared fixture in the second.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shaders/ShaderImpl/ParserStateStack.h"
#include "Runtime/Shaders/ShaderImpl/ShaderErrors.h"
#include "Runtime/Shaders/ShaderParser/ShaderParserData.h"
#include "Runtime/Shaders/ShaderParser/ShaderParserTestFixture.h"
#include "Runtime/Shaders/ShaderParser/ShaderParserUtilities.h"
#include <cstring>
#include <string>

SUITE(ShaderParserIntermTests)
{
    // Parses for the null renderer, which has no platform name, so sub-programs are not filtered
    // out by their tags.
    struct ParseTestFixture
    {
        ShaderErrors errors;

        ~ParseTestFixture() { errors.Clear(); }

        // Tells only whether a tree came back and deletes it at once; the messages stay in errors
        // for the test to read.
        bool ParseTest(const char* text)
        {
            errors.Clear();
            // The length comes from strlen, so a text given here ends at its first zero byte.
            Prismal::ParserShader* parsed = PreParseShader(text, strlen(text), kGfxRendererNull, errors);
            const bool returned = parsed != nullptr;
            NORVO_DELETE(parsed, kMemShader);
            return returned;
        }

        // The caller owns the tree and has to delete it, also when its checks fail.
        Prismal::ParserShader* ParseKeep(const char* text)
        {
            errors.Clear();
            return PreParseShader(text, strlen(text), kGfxRendererNull, errors);
        }
    };

    TEST_FIXTURE(ParseTestFixture, ShaderWarningWorks)
    {
        CHECK(ParseTest("Shader \"\" {\n#warning Foo\n}"));
        CHECK_EQUAL(1u, errors.GetErrorCount());
        if (errors.GetErrorCount() == 1)
        {
            CHECK(errors.begin()->warning);
            CHECK_EQUAL("Foo", errors.begin()->message);
            CHECK_EQUAL(2, errors.begin()->line);
        }
    }

    TEST_FIXTURE(ParseTestFixture, ShaderWarningSkippedInComments)
    {
        // The comment swallows the directive, so the text parses and leaves no message.
        CHECK(ParseTest("Shader \"\" {\n//#warning Foo\n}"));
        CHECK_EQUAL(0u, errors.GetErrorCount());
    }

    TEST_FIXTURE(ParseTestFixture, ShaderErrorWorks)
    {
        // An #error is recorded as an error, yet the tree is still returned, because null is kept
        // for a grammar that gave up. The message is the rest of the line, inner space included.
        CHECK(ParseTest("Shader \"\" {\n#error Hey Ho\n}"));
        CHECK_EQUAL(1u, errors.GetErrorCount());
        if (errors.GetErrorCount() == 1)
        {
            CHECK(!errors.begin()->warning);
            CHECK_EQUAL("Hey Ho", errors.begin()->message);
        }
    }

    TEST_FIXTURE(ParseTestFixture, UnterminatedBlockComment)
    {
        // Here the parse does fail. Only the first message is compared, since others may follow
        // it.
        CHECK(!ParseTest("/* ha!"));
        CHECK(!errors.IsEmpty());
        if (!errors.IsEmpty())
            CHECK_EQUAL("Parse error: Block comment not closed (EOF in comment)", errors.begin()->message);
    }

    TEST_FIXTURE(ParseTestFixture, ShaderLexerCanHandleExtremelyLongStrings)
    {
        // Far longer than one block of the string arena.
        std::string text = "Shader \"";
        // The letters run from a to p and start again, giving a million characters, about thirty
        // times the arena's block of 32768 bytes.
        for (int i = 0; i < 1000000; ++i)
            text += char('a' + i % 16);
        text += "\" { }";
        Prismal::ParserShader* parsed = ParseKeep(text.c_str());
        CHECK(parsed != nullptr);
        if (parsed != nullptr)
        {
            CHECK_EQUAL(1000000u, parsed->m_Name.size());
            // The global keeps its value after the parse, so it can be compared with the name in
            // the tree.
            CHECK_EQUAL(parsed->m_Name, g_LastParsedShaderName);
        }
        NORVO_DELETE(parsed, kMemShader);
    }

    TEST_FIXTURE(ParseTestFixture, ParseSubProgramParamsAfterSetTextureWorks)
    {
        // The parameter lines after SetTexture must still be read as parameters. The test asks
        // only that the text parses without messages and does not look at the values.
        CHECK(ParseTest("Shader \"\" { SubShader { Pass {\nProgram \"fp\" { SubProgram \"\" {\nSetTexture 0 [_MainTex] 2D\nFloat 0 [_Foo]\nVector 0 [_Foo]\nMatrix 0 [_Foo]\n}}\n}}}"));
        CHECK_EQUAL(0u, errors.GetErrorCount());
    }

    TEST_FIXTURE(ParseTestFixture, ParseCanHandleUTF8BOM)
    {
        // The S of Shader is no hex digit, so it ends the last escape. A letter from A to F in
        // that place would be taken as part of it.
        CHECK(ParseTest("\xEF\xBB\xBFShader \"foo\" { SubShader { Pass { } } }\n"));
        CHECK_EQUAL(0u, errors.GetErrorCount());
    }

    TEST_FIXTURE(ParseTestFixture, ParsePropertyAttribsWork)
    {
        // Each property tries another mix of attributes: none, built-in words, free words, and
        // words with arguments in brackets.
        Prismal::ParserShader* parsedForm = ParseKeep(
            "Shader \"\" { Properties {\n_Tex1 (\"\",2D) = \"\" {}\n[HideInInspector] _Tex2 (\"\",2D) = \"\" {}\n"
            "[FooBar] _Flt3 (\"\",Float) = 1\n[FooBar] [HideInInspector] [PerRendererData] _Tex4 (\"\",2D) = \"\" { }\n"
            "[Checkbox(MYFEATURE)] _Flt5 (\"\",Float) = 1\n[Range(1, 2)] _Tex6 (\"\",2D) = \"\" { }\n"
            "[MyPower(0.3)] _Flt7 (\"\",Float) = 1\n[Gamma] [sRGB] _Flt8 (\"\",Float) = 1\n}\nSubShader { Pass {} }\n}");
        CHECK(parsedForm);
        CHECK_EQUAL(0u, errors.GetErrorCount());
        if (parsedForm != nullptr)
        {
            const std::vector<Prismal::ParserProperty>& props = parsedForm->m_Props.m_Props;
            CHECK_EQUAL(8u, props.size());
            // The loop below reads eight entries, so it runs only when there are exactly that
            // many.
            if (props.size() == 8)
            {
                struct Expected
                {
                    const char* name;
                    int flags;  // -1: not checked
                    const char* attribute;  // the one attribute, or null for none
                };
                // Built-in words become flag bits and leave no string behind. _Tex4 carries
                // HideInInspector, which is 1, and PerRendererData, which adds 2, making 3, while
                // FooBar stays as its one string. Gamma and sRGB together give just 32.
                const Expected expected[] = {
                    {"_Tex1", 0, nullptr},
                    {"_Tex2", 1, nullptr},
                    {"_Flt3", 0, "FooBar"},
                    {"_Tex4", 3, "FooBar"},
                    {"_Flt5", -1, "Checkbox(MYFEATURE)"},
                    {"_Tex6", -1, "Range(1, 2)"},
                    {"_Flt7", -1, "MyPower(0.3)"},
                    {"_Flt8", 32, nullptr},
                };
                for (size_t i = 0; i < 8; ++i)
                {
                    CHECK_EQUAL(expected[i].name, props[i].m_Name);
                    if (expected[i].flags >= 0)
                        CHECK_EQUAL(expected[i].flags, int(props[i].m_Flags));
                    CHECK_EQUAL(expected[i].attribute != nullptr ? 1u : 0u, props[i].m_Attributes.size());
                    // The string is kept as written between the square brackets, with its
                    // arguments and the space after the comma.
                    if (expected[i].attribute != nullptr && props[i].m_Attributes.size() == 1)
                        CHECK_EQUAL(expected[i].attribute, props[i].m_Attributes[0]);
                }
            }
        }
        NORVO_DELETE(parsedForm, kMemShader);
    }

    TEST_FIXTURE(ParseTestFixture, ParseZTestAlphaTestColorMaskVariantsWork)
    {
        // Three passes write the same commands with different spellings, and the fourth takes its
        // mask from a property.
        Prismal::ParserShader* parsedForm = ParseKeep(
            "Shader \"\" { Properties {}\nSubShader {\n\tPass { ZTest True\tAlphaTest True 0.1\tColorMask 0 }\n"
            "\tPass { ZTest Off\tAlphaTest Off\t\tColorMask RB }\n\tPass { ZTest False\tAlphaTest False\t\tColorMask ga }\n"
            "\tPass { ColorMask [MyMask] }\n}\n}");
        CHECK(parsedForm);
        CHECK_EQUAL(0u, errors.GetErrorCount());
        // Checking the shape first keeps the indexing below in range; a wrong shape fails in the
        // else branch instead.
        if (parsedForm != nullptr && parsedForm->m_SubShaders.size() == 1 && parsedForm->m_SubShaders[0]->m_Passes.size() == 4)
        {
            const std::vector<Prismal::ParserBasePass*>& passes = parsedForm->m_SubShaders[0]->m_Passes;
            // True gives 4 for both tests, while Off and False both give 0. RB gives 10 and ga
            // gives 5, so lower-case channel letters count too.
            const struct
            {
                float zTest;
                int alphaTest;
                float colorMask;
            } expected[] = {{4, 4, 0}, {0, 0, 10}, {0, 0, 5}};
            for (int i = 0; i < 3; ++i)
            {
                // The cast holds because the text contains only Pass blocks.
                const Prismal::ParserShaderState& state = static_cast<const Prismal::ParserPass*>(passes[i])->m_State;
                CHECK_EQUAL(expected[i].zTest, state.m_ZTest.val);
                CHECK_EQUAL(expected[i].alphaTest, state.m_AlphaTestFunc);
                CHECK_EQUAL(expected[i].colorMask, state.m_ColorMask.val);
                // A mask written as letters or a number must not carry a property name.
                CHECK(!state.m_ColorMask.name.IsValid());
            }
            // For the bracketed mask only the property name is checked, not the number beside it.
            const Prismal::ParserShaderState& last = static_cast<const Prismal::ParserPass*>(passes[3])->m_State;
            CHECK_EQUAL("MyMask", ShaderParserTesting::PropertyNameOf(last.m_ColorMask.name));
        }
        else
            CHECK(!"expected one sub-shader of four passes");
        NORVO_DELETE(parsedForm, kMemShader);
    }
}

SUITE(ShaderParserUtilitiesTests)
{
    using ShaderParserTesting::ParsedShaderFixture;

    TEST(ComputeIgnoreCurrentSubProgram_MatchesRendererPlatformNames)
    {
        GraphicsCapsGLES& gles = GetGraphicsCaps().gles;
        // The capability record is global and is changed below, so a copy is kept and put back at
        // the end. A failed CHECK does not leave the test, so the restoring line is still reached.
        const GraphicsCapsGLES savedGLES = gles;
        // With no names in the list, the two GL rows of the table must come out as ignored.
        gles.shaderPlatformCount = 0;

        // The rows cover a tag without the renderer's name, a tag with several names, a difference
        // in case, renderers without a name, and null tags. Null is kept for every renderer, but
        // an empty tag is still a tag and is ignored for a GL renderer.
        const struct
        {
            GfxDeviceRenderer renderer;
            const char* tag;
            bool ignored;
        } cases[] = {
            {kGfxRendererD3D9, "d3d11", true},
            {kGfxRendererD3D9, "d3d9 d3d11", false},
            {kGfxRendererD3D11, "d3d11", false},
            {kGfxRendererD3D11, "d3d9", true},
            {kGfxRendererOpenGL, "opengl", false},
            {kGfxRendererOpenGL, "OpenGL", true},
            {kGfxRendererPS4, "ps3", true},
            {kGfxRendererMetal, "d3d11", false},
            {kGfxRendererNull, "d3d11", false},
            {kGfxRendererD3D9, nullptr, false},
            {kGfxRendererNull, nullptr, false},
            // GL renderers search the capability record's list; an empty list finds nothing.
            {kGfxRendererOpenGLCore, "glcore", true},
            {kGfxRendererOpenGLES20, "", true},
        };
        for (const auto& c : cases)
        {
            CHECK_EQUAL(c.ignored, ComputeIgnoreCurrentSubProgram(c.renderer, c.tag));
        }

        // Now the GL search can succeed: "d3d11 glcore" contains the second name and "gles" the
        // first, while "d3d11 metal" contains neither and stays ignored.
        gles.shaderPlatformNames[0] = "gles";
        gles.shaderPlatformNames[1] = "glcore";
        gles.shaderPlatformCount = 2;
        CHECK(!ComputeIgnoreCurrentSubProgram(kGfxRendererOpenGLCore, "d3d11 glcore"));
        CHECK(!ComputeIgnoreCurrentSubProgram(kGfxRendererOpenGLES3x, "gles"));
        CHECK(ComputeIgnoreCurrentSubProgram(kGfxRendererOpenGLES20, "d3d11 metal"));
        gles = savedGLES;
    }

    TEST(CreateDefaultShaderState_WritesRootDefaultsAndKeepsNameTagsAndBindings)
    {
        Prismal::ParserShaderState state;
        // The state is filled beforehand, because only old contents can show what the function
        // leaves alone and what it overwrites.
        state.m_Name = "KEEP";
        state.m_Tags[1] = 2;
        state.m_Channels.Bind(kShaderChannelNormal, kVertexCompNormal, false, nullptr);
        state.m_ZTest = Prismal::FloatVal(0.0F, state.m_ZTest.name);
        // Makes the depth test look tied to a property. The check for -1 further down fails if the
        // default replaces only the number.
        state.m_ZTest.name.index = 5;
        CreateDefaultShaderState(state);

        CHECK_EQUAL("KEEP", state.m_Name);
        // One tag means that the old one survived and that no default tags were added.
        CHECK_EQUAL(1u, state.m_Tags.size());
        CHECK_EQUAL(int(kShaderChannelNormal), state.m_Channels.m_Map[kVertexCompNormal]);

        // The rows refer to the fields of the state itself, so they read what the function wrote.
        const struct
        {
            const Prismal::FloatVal& value;
            float expected;
        } literals[] = {
            {state.m_ZTest, 4}, {state.m_ZWrite, 1}, {state.m_Cull, 2}, {state.m_SrcBlend, 1}, {state.m_DstBlend, 0},
            {state.m_SrcBlendAlpha, 1}, {state.m_DstBlendAlpha, 0}, {state.m_ColorMask, 15}, {state.m_StencilComp, 8},
            {state.m_StencilCompFront, 8}, {state.m_StencilCompBack, 8}, {state.m_StencilReadMask, 255},
            {state.m_StencilWriteMask, 255}, {state.m_StencilPassBack, 0}, {state.m_Color.w, 1.1F}, {state.m_Diffuse.w, 1},
        };
        for (const auto& literal : literals)
        {
            CHECK_EQUAL(literal.expected, literal.value.val);
            // An index of -1 stands for no property, so these defaults are plain numbers.
            CHECK_EQUAL(-1, literal.value.name.index);
        }
        // The fog values are the exception among the defaults: they follow named properties.
        CHECK_EQUAL("norvo_FogStart", ShaderParserTesting::PropertyNameOf(state.m_FogStart.name));
        CHECK_EQUAL("norvo_FogEnd", ShaderParserTesting::PropertyNameOf(state.m_FogEnd.name));
        CHECK_EQUAL("norvo_FogDensity", ShaderParserTesting::PropertyNameOf(state.m_FogDensity.name));
        CHECK_EQUAL("norvo_FogColor", ShaderParserTesting::PropertyNameOf(state.m_FogColor.name));
        CHECK_EQUAL(-1, state.m_FogMode);
        CHECK_EQUAL(-1, state.m_GpuProgramID);
    }

    TEST_FIXTURE(ParsedShaderFixture, PreParseShader_ByteOrderMarkOnlySkippedWhenWhole)
    {
        const std::string plain = "Shader \"bom\" { }";
        // The name is checked below as well, so skipping the mark must not cost the text its first
        // characters.
        CHECK(Parse("\xEF\xBB\xBF" + plain) != nullptr);
        CHECK_EQUAL(0u, errors.GetErrorCount());
        if (parsedForm != nullptr)
            CHECK_EQUAL("bom", parsedForm->m_Name);

        // Two bytes are never a mark: they reach the grammar as stray characters.
        CHECK(Parse("\xEF\xBB") == nullptr);
        // OnlyMessage is empty unless there is exactly one message, so this line also checks the
        // count.
        CHECK_EQUAL("Parse error: syntax error", OnlyMessage());
    }

    TEST_FIXTURE(ParsedShaderFixture, PreParseShader_AfterAnyParse_GlobalsAreEmpty)
    {
        // One text succeeds, one breaks off with blocks still open, and one reads a program
        // outside a pass. The last leaves a program in the grammar's slots for the driver to
        // clear.
        const char* const texts[] = {
            "Shader \"ok\" { SubShader { Pass { } } }",
            // Stops inside a category, a sub-shader, a pass and a stencil block: four states above the root.
            "Shader \"\" { Category { SubShader { Pass { Stencil { Ref 1 ",
            "Shader \"\" { Category { Program \"vp\" { SubProgram { \"code\" } } } }",
        };
        for (const char* text : texts)
        {
            // The result does not matter here, because the globals must be empty whether or not a
            // tree came back.
            Parse(text);
            CHECK(g_ParserCurrentShader == nullptr);
            CHECK(g_ParserCurrentErrors == nullptr);
            CHECK(g_ParserAllocator == nullptr);
            // Zero means that the root state has gone too, not just the states of the open blocks.
            CHECK_EQUAL(0, Prismal::ParserStateStackSize());
        }
    }

    TEST_FIXTURE(ParsedShaderFixture, PreParseShader_RendererFiltersSubPrograms)
    {
        // The first variant is tagged for the renderer used, the second for another, and the third
        // has no tag. The second also holds a keyword list, so skipping has to cope with
        // everything inside the block.
        const std::string text =
            "Shader \"\" { SubShader { Pass { Program \"vp\" {"
            " SubProgram \"d3d9\" { Vector 0 [_A] }"
            " SubProgram \"d3d11\" { Vector 1 [_B] Keywords { \"SKIPPED_WORD\" } }"
            " SubProgram { Vector 2 [_C] } } } } }";
        CHECK(Parse(text, kGfxRendererD3D9) != nullptr);
        if (parsedForm == nullptr)
            return;
        // The renderer is one of the globals that keep their value after the parse.
        CHECK_EQUAL(kGfxRendererD3D9, g_ParserCurrentRendererType);
        const Prismal::ParserProgram* program = PassAt(0, 0).m_Programs[kShaderVertex];
        CHECK(program != nullptr);
        if (program == nullptr)
            return;
        // The skipped variant adds nothing, and the next one is tested afresh.
        CHECK_EQUAL(2u, program->m_SubPrograms.size());
        // The parameter names tell which variants survived: _A from the matching one and _C from
        // the one without a tag. A skip flag left set would have lost _C.
        if (program->m_SubPrograms.size() == 2)
        {
            CHECK_EQUAL("_A", program->m_SubPrograms[0]->m_VectorParams[0].m_Name);
            CHECK_EQUAL("_C", program->m_SubPrograms[1]->m_VectorParams[0].m_Name);
        }
    }
}
