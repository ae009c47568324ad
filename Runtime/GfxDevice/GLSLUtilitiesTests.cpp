/*
 * Pins down the exact text that ExtractDefineBlock returns and leaves behind, newlines included.
 * The cases cover a missing output argument, nesting, names with a common prefix, repeated blocks,
 * absent or unclosed blocks, and a full shader source.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/GfxDevice/GLSLUtilities.h"
#include <string>

SUITE(GLSLUtilitiesTests)
{
    TEST(ExtractDefineBlock_Works)
    {
        std::string remainder;
        // The body begins right after the name, so it keeps the newline before bar. The newline
        // after "#endif" goes with the block, which is why foo and baz end up on adjacent lines.
        const std::string result = glsl::ExtractDefineBlock("VERTEX", "foo\n#ifdef VERTEX\nbar\n#endif\nbaz", &remainder);
        CHECK_EQUAL("\nbar\n", result);
        CHECK_EQUAL("foo\nbaz", remainder);
    }

    TEST(ExtractDefineBlock_ClearsPassedRemainder)
    {
        std::string remainder = "should be removed";
        // The old text must vanish even though nothing is left to put in its place.
        const std::string result = glsl::ExtractDefineBlock("VERTEX", "#ifdef VERTEX\nbar\n#endif\n", &remainder);
        CHECK_EQUAL("\nbar\n", result);
        CHECK_EQUAL("", remainder);
    }

    TEST(ExtractDefineBlock_WithNullRemainderArg_Works)
    {
        const std::string result = glsl::ExtractDefineBlock("VERTEX", "foo\n#ifdef VERTEX\nbar\n#endif\nbaz", nullptr);
        CHECK_EQUAL("\nbar\n", result);
    }

    TEST(ExtractDefineBlock_WithNestedIfConditions_Works)
    {
        // The first "#endif" closes the inner #if and belongs to the body; only the second ends
        // the block.
        const std::string result =
            glsl::ExtractDefineBlock("VERTEX", "foo\n#ifdef VERTEX\nbar\n#if UNRELATED\n#endif\n#endif\nbaz", nullptr);
        CHECK_EQUAL("\nbar\n#if UNRELATED\n#endif\n", result);
    }

    TEST(ExtractDefineBlock_WithoutBlockPresent_Works)
    {
        std::string remainder;
        // With no match the whole source is remainder, unchanged.
        const std::string result = glsl::ExtractDefineBlock("VERTEX", "foo\n", &remainder);
        CHECK_EQUAL("", result);
        CHECK_EQUAL("foo\n", remainder);
    }

    TEST(ExtractDefineBlock_DoesNotExtractBlocks_WithSamePrefix)
    {
        std::string remainder;
        // AAB is passed over because a B follows the prefix instead of white space. The AAC block
        // lies inside the AA body, so it is counted as nesting and returned with it.
        const std::string result = glsl::ExtractDefineBlock(
            "AA", "foo\n#ifdef AAB\n  boo\n#endif\n#ifdef AA\n  #ifdef AAC\n    bar\n  #endif\n#endif\nbaz", &remainder);
        CHECK_EQUAL("\n  #ifdef AAC\n    bar\n  #endif\n", result);
        CHECK_EQUAL("foo\n#ifdef AAB\n  boo\n#endif\nbaz", remainder);
    }

    TEST(ExtractDefineBlock_MultipleBlocksPresent_Works)
    {
        std::string remainder;
        // The bodies are joined without a separator; the empty line in the result comes from the
        // newline that ends the first body and the one that starts the second.
        const std::string result =
            glsl::ExtractDefineBlock("A", "foo\n#ifdef A\n boo\n#endif\nbar\n#ifdef A\n baz\n#endif\nboo", &remainder);
        CHECK_EQUAL("\n boo\n\n baz\n", result);
        CHECK_EQUAL("foo\nbar\nboo", remainder);
    }

    TEST(ExtractDefineBlock_WithoutOtherSideOfCondition_Works)
    {
        std::string remainder;
        // The space after MOO makes this a real opening, but without an "#endif" nothing is
        // extracted or removed.
        const std::string result = glsl::ExtractDefineBlock("MOO", "#ifdef MOO without ending", &remainder);
        CHECK_EQUAL("", result);
        CHECK_EQUAL("#ifdef MOO without ending", remainder);
    }

    TEST(ExtractDefineBlock_ComplexCaseFromRealShader_Works)
    {
        // Inside the first VERTEX block the depth climbs to 3 through two #ifndef lines, and the
        // third "#endif" brings it to 0. The "#if defined" blocks ahead of it never match the
        // opening text.
        const std::string source =
            "// Common stuff\n\n#if defined FOO\n#define HAZFOO\n#endif\n#if defined BAR\n#define HASBAR\n#endif\n\n"
            "#ifdef VERTEX\nvec3 VertexFoo(vec3 v) {\n\t#ifndef HAZBAR\n\t\treturn v;\n\t#else\n\t\t#ifndef HAZFOO\n"
            "\t\treturn v.xxx;\n\t\t#else\n\t\treturn v.yyy;\n\t\t#endif\n\t#endif\n}\n#endif\n\n// More common\n"
            "#ifdef VERTEX\nvoid main () {\n\tgl_Position = gl_ModelViewProjectionMatrix * gl_Vertex;\n}\n#endif\n\n"
            "#ifdef FRAGMENT\nvoid main() {\n\tgl_FragColor = gl_Color;\n}\n#endif\n";
        const std::string expectedVertex =
            "\nvec3 VertexFoo(vec3 v) {\n\t#ifndef HAZBAR\n\t\treturn v;\n\t#else\n\t\t#ifndef HAZFOO\n\t\treturn v.xxx;\n"
            "\t\t#else\n\t\treturn v.yyy;\n\t\t#endif\n\t#endif\n}\n\nvoid main () {\n"
            "\tgl_Position = gl_ModelViewProjectionMatrix * gl_Vertex;\n}\n";
        // Only one newline leaves with each block, so the blank lines around the cut remain: three
        // newlines stand before "// More common".
        const std::string expectedRemainder =
            "// Common stuff\n\n#if defined FOO\n#define HAZFOO\n#endif\n#if defined BAR\n#define HASBAR\n#endif\n\n\n"
            "// More common\n\n#ifdef FRAGMENT\nvoid main() {\n\tgl_FragColor = gl_Color;\n}\n#endif\n";
        std::string remainder;
        const std::string result = glsl::ExtractDefineBlock("VERTEX", source, &remainder);
        CHECK_EQUAL(expectedVertex, result);
        CHECK_EQUAL(expectedRemainder, remainder);
    }
}
