// Seeds of the shader text parser: texts that reach every part of the
// grammar, and hostile ones (deep nesting, a token larger than a block of
// the string arena, huge numbers). Texts that stop inside every kind of
// block are in the committed corpus.
#include "Fuzz/Seeds/SeedSet.h"
#include <string>

namespace
{
    // Builds shader source texts in memory and hands them to the seed set as raw bytes, without a
    // terminating zero. Four hand-written texts go in as valid, each covering one area of the
    // grammar: properties, render state, compiled programs and directives. The hostile ones are
    // generated by repeating a short piece or a single character, so their size is set by a count
    // in the code. The seeds do not depend on each other or on their order.
    SeedBytes Bytes(const std::string& text)
    {
        return SeedBytes(text.begin(), text.end());
    }
}

void WriteShaderTextSeeds(SeedSet& seeds)
{
    seeds.AddValid("properties", Bytes(
        "Shader \"Seeds/Properties\" {\n"
        "Properties {\n"
        " [HideInInspector] [Gamma] _Color (\"Color\", Color) = (1, 0.5, 0, 1)\n"
        " _Vec (\"Vector\", Vector) = (1, 2, 3)\n"
        " _Range (\"Range\", Range(0, 2)) = 0.5\n"
        " [Toggle(FEATURE)] _Flt (\"Float\", Float) = 1\n"
        " _MainTex (\"Base\", 2D) = \"white\" { TexGen SphereMap Matrix [_M] LightmapMode }\n"
        " _Cube (\"Cube\", Cube) = \"\" {}\n"
        "}\n"
        "SubShader { Pass { } }\n"
        "Fallback \"Diffuse\", 1 Dependency \"Base\" = \"Other\" CustomEditor \"Editor\"\n"
        "}\n"));
    seeds.AddValid("render-state", Bytes(
        "Shader \"Seeds/State\" { Category { Tags { \"Queue\" = \"Transparent\" } ZWrite Off\n"
        "SubShader { LOD 200 Tags { RenderType = Opaque }\n"
        " Pass { Name \"base\" ZTest [_ZTest] Cull Front Blend SrcAlpha OneMinusSrcAlpha, One Zero BlendOp Add, Max\n"
        "  ColorMask RGB AlphaTest Greater [_Cutoff] Offset -1, -1 Lighting On SeparateSpecular Off\n"
        "  ColorMaterial AmbientAndDiffuse Color (1, 1, 1) AlphaToMask On GpuProgramID 3\n"
        "  Material { Diffuse [_Color] Ambient (1, 1, 1, 1) Shininess 0.5 }\n"
        "  Fog { Mode Linear Color (0, 0, 0, 0) Range 1, 100 Density 0.1 }\n"
        "  Stencil { Ref 2 ReadMask 255 Comp Always Pass Replace ZFailBack Keep }\n"
        "  BindChannels { Bind \"vertex\", vertex Bind \"texcoord\", texcoord0 }\n"
        "  SetTexture [_MainTex] { constantColor (1, 1, 1, 1) combine texture * primary double, texture * constant }\n"
        "  SetTexture [_Second] { combine previous lerp(texture) primary Matrix [norvo_LightmapMatrix] }\n"
        " }\n"
        " UsePass \"Other/PASS\" GrabPass { \"_Grab\" Name \"grab\" }\n"
        "} } }\n"));
    seeds.AddValid("programs", Bytes(
        "Shader \"Seeds/Programs\" { SubShader { Pass {\n"
        "Program \"vp\" { SubProgram \"d3d11\" { Bind \"vertex\" vertex Keywords { \"A\" \"B\" }\n"
        " ConstBuffer \"CB\" 64 Vector 0 [_V] 3 Matrix 16 [_M] BindCB \"CB\" 0 SetBuffer 1 [_Buf]\n"
        " SetTexture 0 [_MainTex] 2D 1 ScalarInt 4 [_I] VectorHalf 5 [_H] 2 GpuProgramIndex 7 \"code\" }\n"
        " SubProgram \"d3d9\" { Vector 0 [_Skipped] } }\n"
        "Program \"fp\" { SubProgram { \"!!fp\" } }\n"
        "} } }\n"));
    // The text opens with the three bytes of a UTF-8 byte order mark. The last hex escape ends at
    // the S of Shader because S is no hex digit; a word starting with A to F there would be taken
    // into the escape.
    seeds.AddValid("directives", Bytes(
        "\xEF\xBB\xBFShader \"\" {\n#line 40\n#warning careful\n/* outer /* inner */ */ // done\n#error stop\n}\n"));

    std::string nested = "Shader \"\" { ";
    // Deeper than the grammar's stack limit.
    for (int i = 0; i < 5000; ++i)
        nested += "Category { ";
    // No brace is closed, so the text ends 5000 categories deep, after 12 + 5000 * 11 = 55012
    // bytes.
    seeds.AddHostile("nested-categories", Bytes(nested));
    std::string comments = "Shader \"\" { ";
    for (int i = 0; i < 20000; ++i)
        comments += "/*";
    seeds.AddHostile("nested-comments", Bytes(comments));
    seeds.AddHostile("huge-name", Bytes("Shader \"" + std::string(100000, 'x') + "\" { }"));
    // 400 digits exceed even a double, while 60 digits exceed a float and every 64-bit integer but
    // still fit a double. The braces balance, so the numbers are what is hostile here.
    seeds.AddHostile("huge-numbers", Bytes("Shader \"\" { SubShader { LOD " + std::string(400, '9') + " Pass { Program \"vp\" { SubProgram {"
                                           " Vector -" + std::string(60, '9') + " [_V] -" + std::string(60, '9') + " } } } } }\n#line " + std::string(300, '9') + "\n"));
}
