/*
 * Checks the shader lexer by scanning short texts and comparing the tokens, the final line number
 * and the recorded messages with expected values. The fixture points the parser's global allocator
 * and error list at its own members, so a text can be scanned with no parser around it. Scan pulls
 * tokens until the lexer returns 0 and turns each into words through Describe, which reads the
 * value left in the global yylval. That value belongs to the latest token, so a token has to be
 * described before the next one is fetched. The tests are mostly tables of text and expectation
 * run through Scan.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Allocator/StackAllocator.h"
#include "Runtime/Shaders/ShaderImpl/ShaderErrors.h"
#include "Runtime/Shaders/ShaderParser/ShaderParserInternal.h"
#include "Runtime/Shaders/ShaderParser/ShaderParserUtilities.h"
#include "ShaderBisonParser.h"
#include <cstdio>
#include <string>

SUITE(ShaderLexerTests)
{
    // Scans a whole text into one line of readable tokens, "NUMBER:2 IDENTIFIER:x".
    struct LexerFixture
    {
        // Scan clears this first, so afterwards it holds the messages of the latest text alone.
        ShaderErrors errors;
        // Shared by the scans of one test, since Scan does not reset it between texts.
        StackAllocator arena{0x8000, "ALLOC_TEMP_STRINGS"};
        int lineAfterScan = 0;

        LexerFixture()
        {
            g_ParserAllocator = &arena;
            g_ParserCurrentErrors = &errors;
        }

        ~LexerFixture()
        {
            // The destructor body runs before the members are destroyed, so the globals are
            // cleared while the arena and the error list still exist.
            g_ParserAllocator = nullptr;
            g_ParserCurrentErrors = nullptr;
        }

        // Tokens that carry a value print as NAME:value; keywords print as a bare word. The result
        // is a copy, so it stays valid when the next yylex call overwrites yylval.
        static std::string Describe(int token)
        {
            char text[64];
            switch (token)
            {
                case IDENTIFIER: return std::string("IDENTIFIER:") + yylval.strVal;
                // Appended as a C string, so a string token with a NUL inside prints only up to
                // it: x, NUL, y gives STRING:x.
                case STRING: return std::string("STRING:") + yylval.strVal;
                case BRACKETED: return std::string("BRACKETED:") + yylval.strVal;
                case NUMBER:
                    // %g drops trailing zeros, so the text 3. prints as NUMBER:3 and -.5 as
                    // NUMBER:-0.5.
                    snprintf(text, sizeof(text), "NUMBER:%g", double(yylval.floatVal));
                    return text;
                case TEXTURE_DIMENSION: return "TEXTURE_DIMENSION:" + std::to_string(yylval.intVal);
                case COMPARE_FUNC: return "COMPARE_FUNC:" + std::to_string(yylval.intVal);
                case COLOR_MASK: return "COLOR_MASK:" + std::to_string(yylval.intVal);
                case COLOR_MATERIAL_MODE: return "COLOR_MATERIAL_MODE:" + std::to_string(yylval.intVal);
                case COMBINER_SOURCE: return "COMBINER_SOURCE:" + std::to_string(yylval.intVal);
                case VERTEX_COMPONENT: return "VERTEX_COMPONENT:" + std::to_string(yylval.intVal);
                case BLEND_FACTOR: return "BLEND_FACTOR:" + std::to_string(yylval.intVal);
                case STENCIL_OP: return "STENCIL_OP:" + std::to_string(yylval.intVal);
                case FOG_MODE: return "FOG_MODE:" + std::to_string(yylval.intVal);
                case SHADER: return "shader";
                case SUBSHADER: return "subshader";
                case COLOR: return "color";
                case COMBINE: return "combine";
                case ZTEST: return "ztest";
                case COLORMASK: return "colormask";
                case COLORMATERIAL: return "colormaterial";
                case BIND: return "bind";
                case FOG: return "fog";
                case STENCIL: return "stencil";
                case STENCIL_PASS: return "stencil-pass";
                case PASS: return "pass";
                case MODE: return "mode";
                case ONE: return "one";
                case ON: return "ON";
                case OFF: return "OFF";
                default:
                    // A single-character token is its own character code, so a brace prints as
                    // itself in quotes. Named Bison tokens lie above that range; one without a
                    // case here falls through and prints as its number.
                    if (token > 0 && token < 256)
                        return std::string("'") + char(token) + "'";
                    return "token" + std::to_string(token);
            }
        }

        // The length comes from the string object, not from a terminator, so a NUL inside the text
        // reaches the lexer as long as the caller built the string with an explicit length.
        std::string Scan(const std::string& text)
        {
            errors.Clear();
            SetupLexer(text.c_str(), text.size());
            std::string tokens;
            for (int token = yylex(); token != 0; token = yylex())
            {
                if (!tokens.empty())
                    tokens += ' ';
                tokens += Describe(token);
            }
            // Read while the lexer is still set up, because the line belongs to the scan that
            // TearDownLexer ends.
            lineAfterScan = Prismal::GetParserLine();
            TearDownLexer();
            return tokens;
        }
    };

    TEST_FIXTURE(LexerFixture, Tokens_TableOfTexts)
    {
        const struct
        {
            const char* text;
            const char* tokens;
        } cases[] = {
            // Keywords ignore case; a longer identifier wins over a keyword.
            {"Shader SHADER shader", "shader shader shader"},
            {"Shaders #pragma _a#1", "IDENTIFIER:Shaders IDENTIFIER:#pragma IDENTIFIER:_a#1"},
            // A dimension word switches to texture-combine mode, where "combine" is a keyword.
            {"2d combine", "TEXTURE_DIMENSION:2 combine"},
            {"combine", "IDENTIFIER:combine"},
            {"2x", "NUMBER:2 IDENTIFIER:x"},
            // Numbers: no exponent, no plus sign.
            {"-.5 1e5 +1 3. -2", "NUMBER:-0.5 NUMBER:1 IDENTIFIER:e5 '+' NUMBER:1 NUMBER:3 NUMBER:-2"},
            {"- x", "'-' IDENTIFIER:x"},
            // Colour masks: runs of r, g, b, a and 0 right after "colormask".
            {"colormask 0", "colormask COLOR_MASK:0"},
            {"colormask ga", "colormask COLOR_MASK:5"},
            {"colormask RGBA", "colormask COLOR_MASK:15"},
            {"colormask always", "colormask IDENTIFIER:always"},
            {"colormask rgbx", "colormask IDENTIFIER:rgbx"},
            // Comparison words only right after "ztest", which they leave.
            {"ztest less less", "ztest COMPARE_FUNC:2 IDENTIFIER:less"},
            {"less", "IDENTIFIER:less"},
            {"ztest true less", "ztest ON COMPARE_FUNC:2"},
            // Everything between "colormaterial" and its mode word is skipped.
            {"colormaterial x y ambientanddiffuse x", "colormaterial COLOR_MATERIAL_MODE:2 IDENTIFIER:x"},
            {"colormaterial emission", "colormaterial COLOR_MATERIAL_MODE:1"},
            // Channel words after "bind": "color" is a channel there, a keyword elsewhere.
            {"bind \"c\", color color", "bind STRING:c ',' VERTEX_COMPONENT:1 color"},
            {"bind attr15", "bind VERTEX_COMPONENT:27"},
            {"bind texcoord7", "bind VERTEX_COMPONENT:11"},
            // Fog and stencil blocks know their own words until "}".
            {"fog { mode off } off", "fog '{' mode FOG_MODE:0 '}' OFF"},
            {"stencil { pass zero } zero", "stencil '{' stencil-pass STENCIL_OP:1 '}' BLEND_FACTOR:0"},
            // Literal forms.
            {"[_MainTex] [Range(1, 2)] [MyPower(0.3)]", "BRACKETED:_MainTex BRACKETED:Range(1, 2) BRACKETED:MyPower(0.3)"},
            {"[] [1a]", "'[' ']' '[' NUMBER:1 IDENTIFIER:a ']'"},
            {"[Foo(-1, 1)]", "'[' IDENTIFIER:Foo '(' NUMBER:-1 ',' NUMBER:1 ')' ']'"},
            {"\"a\" \"unclosed", "STRING:a '\"' IDENTIFIER:unclosed"},
            {"a // b\nc", "IDENTIFIER:a IDENTIFIER:c"},
            {"a /* b /* c */ d */ e", "IDENTIFIER:a IDENTIFIER:e"},
            {"a /*/ b */ c", "IDENTIFIER:a IDENTIFIER:c"},
        };
        for (const auto& c : cases)
        {
            CHECK_EQUAL(c.tokens, Scan(c.text));
            // Each row has to scan without a message; texts that produce one belong in the
            // directive test.
            CHECK(errors.IsEmpty());
        }
        // A NUL outside a string ends the text.
        CHECK_EQUAL("IDENTIFIER:a", Scan(std::string("a\0b", 3)));
        // ...but not inside a string.
        CHECK_EQUAL("STRING:x IDENTIFIER:z", Scan(std::string("\"x\0y\" z", 7)));
    }

    TEST_FIXTURE(LexerFixture, TwoWordCombinerSources_TakeExactlyOneSpace)
    {
        // The two spaces in "texture  alpha" are deliberate input: there, texture alone becomes
        // source 1 and alpha is left as an identifier, while "previous alpha" and "primary alpha"
        // each become one token, 4 and 7.
        const std::string tokens = Scan("settexture previous alpha texture  alpha primary alpha");
        // SETTEXTURE has no case in Describe, so the expected text is built from the generated
        // constant and survives a renumbering of the grammar.
        CHECK_EQUAL("token" + std::to_string(SETTEXTURE) + " COMBINER_SOURCE:4 COMBINER_SOURCE:1 IDENTIFIER:alpha COMBINER_SOURCE:7", tokens);
    }

    TEST_FIXTURE(LexerFixture, LineCounting)
    {
        const struct
        {
            const char* text;
            int line;
        } cases[] = {
            {"a", 1},
            {"a\r\nb\n\rc\rd\ne", 5},
            {"\"one\ntwo\nthree\"", 3},
            {"/* a\r\n b\n */ c", 3},
            {"#line 7\nx", 7},
            {"#line\t40 \nx\ny", 41},
            {"#line x", 0},
            {"#line 12", 12},
            // 255 digits would overflow: the line stops at the largest int.
            {"#line 99999999999999999999999999999999999999\n\n\r\n\"a\nb\" /*\n*/", 2147483647},
            {"colormaterial \n\n emission", 3},
        };
        for (const auto& c : cases)
        {
            // The returned tokens are dropped; only lineAfterScan matters here. The overflow row
            // puts breaks in plain text, a string and a comment, so counting in all three has to
            // hold at the limit.
            Scan(c.text);
            CHECK_EQUAL(c.line, lineAfterScan);
        }
        CHECK_EQUAL("STRING:one\ntwo\nthree", Scan("\"one\ntwo\nthree\""));
    }

    TEST_FIXTURE(LexerFixture, Directives_AddMessagesOrEndTheStream)
    {
        CHECK_EQUAL("IDENTIFIER:a IDENTIFIER:b", Scan("a\n#warning Foo \nb"));
        CHECK_EQUAL(1u, errors.GetErrorCount());
        // A failed CHECK does not stop the test, so this guard keeps begin() from being read on an
        // empty list.
        if (errors.GetErrorCount() == 1)
        {
            // The message runs up to the line break, so the blank before it is kept.
            CHECK_EQUAL("Foo ", errors.begin()->message);
            CHECK_EQUAL(2, errors.begin()->line);
            CHECK(errors.begin()->warning);
        }
        CHECK_EQUAL(3, lineAfterScan);

        // In each row the stream ends at the fault, so b after the unfinished #error is not
        // returned. A #warning followed only by blanks counts as having no text.
        const struct
        {
            const char* text;
            const char* tokens;
            const char* message;
        } endings[] = {
            {"a /* ha!", "IDENTIFIER:a", "Parse error: Block comment not closed (EOF in comment)"},
            {"a /* b /* c */ d", "IDENTIFIER:a", "Parse error: Block comment not closed (EOF in comment)"},
            {"a #warning", "IDENTIFIER:a", "Parse error: #warning not terminated"},
            {"a #warning   \nb", "IDENTIFIER:a", "Parse error: #warning not terminated"},
            {"a #warning no line break", "IDENTIFIER:a", "Parse error: #warning not terminated"},
            {"a #error\r\nb", "IDENTIFIER:a", "Parse error: #error not terminated"},
        };
        for (const auto& c : endings)
        {
            CHECK_EQUAL(c.tokens, Scan(c.text));
            CHECK_EQUAL(1u, errors.GetErrorCount());
            if (!errors.IsEmpty())
            {
                CHECK_EQUAL(c.message, errors.begin()->message);
                CHECK(!errors.begin()->warning);
            }
        }

        // Not directives: inside a comment or a string, or followed by identifier characters.
        CHECK_EQUAL("STRING:#warning x", Scan("// #error x\n\"#warning x\""));
        CHECK_EQUAL("IDENTIFIER:#warnings", Scan("#warnings"));
        CHECK(errors.IsEmpty());
    }

    TEST_FIXTURE(LexerFixture, TexturePropertyWithoutOptionBlock_StaysInTextureMode)
    {
        // "color" is no keyword in texture-combine mode; the closing brace leaves it.
        CHECK_EQUAL("TEXTURE_DIMENSION:2 STRING: IDENTIFIER:color", Scan("2D \"\" color"));
        CHECK_EQUAL("TEXTURE_DIMENSION:2 STRING: '{' '}' color", Scan("2D \"\" { } color"));
    }
}
