%code requires {
// The grammar of shader texts. Its actions fill the tree hanging from
// g_ParserCurrentShader and change the top of the parser state stack.
#include "Runtime/Shaders/ShaderParser/ShaderParserData.h"
#include <cstdint>
#include <string>
#include <vector>

// A render-state value before it becomes a FloatVal: a literal, or a property.
struct ParserValuePair
{
    float val;
    int32_t prop;
};
}

%code {
#include "Runtime/Shaders/ShaderParser/ShaderParserInternal.h"
#include "Runtime/Shaders/ShaderParser/ShaderParserUtilities.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Shaders/ShaderImpl/ParserStateStack.h"
#include "Runtime/Shaders/ShaderImpl/ShaderErrors.h"
#include "Runtime/Shaders/ShaderImpl/ShaderTags.h"
#include <climits>
#include <cmath>
#include <cstring>

extern int yylineno;

using namespace Prismal;

namespace
{
    // The programs of the pass being read, indexed by ShaderType.
    ParserProgram* g_CurrentPrograms[kShaderTypeCount] = {};
    bool s_IgnoreCurrentSubProgram = false;

    template<class T>
    T* NewRecord()
    {
        return NORVO_NEW(T, kMemShader)();
    }

    template<class T>
    void DeleteRecord(T*& record)
    {
        NORVO_DELETE(record, kMemShader);
    }

    std::string TakeString(char*& text)
    {
        std::string result(text);
        ReleaseParserString(text);
        text = nullptr;
        return result;
    }

    NorvoStr TakeUpperCaseString(char*& text)
    {
        NorvoStr result(text);
        for (char& c : result)
        {
            if (c >= 'a' && c <= 'z')
                c = char(c - 'a' + 'A');
        }
        ReleaseParserString(text);
        text = nullptr;
        return result;
    }

    FastPropertyName TakePropertyName(char*& text)
    {
        FastPropertyName name;
        name.Init(text);
        ReleaseParserString(text);
        text = nullptr;
        return name;
    }

    ParserValuePair LiteralValue(float value)
    {
        return ParserValuePair{value, -1};
    }

    ParserValuePair PropertyValue(char*& text)
    {
        return ParserValuePair{0.0F, TakePropertyName(text).index};
    }

    FloatVal ToFloatVal(const ParserValuePair& value)
    {
        FastPropertyName name;
        name.index = value.prop;
        return FloatVal(value.val, name);
    }

    // Truncates toward zero; numbers past the int range stop at its ends.
    int NumberToInt(float number)
    {
        if (std::isnan(number))
            return 0;
        if (number >= 2147483647.0F)
            return INT_MAX;
        if (number <= -2147483648.0F)
            return INT_MIN;
        return int(number);
    }

    // Sizes, dimensions and row counts are never negative.
    int NumberToCount(float number)
    {
        const int count = NumberToInt(number);
        return count < 0 ? 0 : count;
    }

    void AddParserMessage(const std::string& message, bool warning)
    {
        if (g_ParserCurrentErrors != nullptr)
            g_ParserCurrentErrors->AddShaderError(message, yylineno, warning, false);
    }

    void WarnTextureMatrix(char*& name)
    {
        AddParserMessage("Fixed function texture matrix '" + TakeString(name) + "' used; they don't do anything now", true);
    }

    ParserShaderState& TopState()
    {
        return *TopParserState();
    }

    // A block that may change state works on a copy of the state around it.
    void PushShaderState()
    {
        PushParserState(NORVO_NEW(ParserShaderState, kMemShader)(TopState()));
    }

    void PopShaderState()
    {
        ParserShaderState* state = PopParserState();
        DeleteRecord(state);
    }

    void MergeTags(ShaderTagMap& into, ShaderTagMap*& tags)
    {
        // A key already present keeps its value.
        for (const ShaderTagMap::value_type& tag : *tags)
            into.insert(tag);
        DeleteRecord(tags);
    }

    void AddTag(ShaderTagMap& tags, char*& key, char*& value)
    {
        const int keyID = shadertag::GetShaderTagID(TakeString(key));
        tags[keyID] = shadertag::GetShaderTagID(TakeString(value));
    }

    void DestroyCurrentPrograms()
    {
        for (ParserProgram*& program : g_CurrentPrograms)
        {
            if (program != nullptr)
                DeleteRecord(program);
        }
    }

    void StoreProgram(char*& typeText, ParserProgram*& program)
    {
        static const char* const kTypeNames[] = {"vp", "fp", "gp", "hp", "dp"};
        int slot = 0;
        for (int i = 0; i < 5 && slot == 0; ++i)
        {
            if (strcmp(typeText, kTypeNames[i]) == 0)
                slot = i + 1;
        }
        const std::string type = TakeString(typeText);
        if (slot == 0)
        {
            AddParserMessage("Shader program had errors", false);
            DeleteRecord(program);
            return;
        }
        if (g_CurrentPrograms[slot] != nullptr)
        {
            AddParserMessage("Shader program of type '" + type + "' already exists", false);
            DeleteRecord(g_CurrentPrograms[slot]);
        }
        g_CurrentPrograms[slot] = program;
        program = nullptr;
    }

    void AddVectorParam(ParserSubProgram* subProgram, ShaderParamType type, float index, char*& name, int dimension)
    {
        const std::string text = TakeString(name);
        if (subProgram != nullptr)
            subProgram->AddVectorParam(type, NumberToInt(index), dimension, text);
    }

    void AddMatrixParam(ParserSubProgram* subProgram, ShaderParamType type, float index, char*& name, int rowCount)
    {
        const std::string text = TakeString(name);
        if (subProgram != nullptr)
            subProgram->AddMatrixParam(type, NumberToInt(index), text, rowCount);
    }

    void AddTextureParam(ParserSubProgram* subProgram, int index, char*& name, int dimension, int sampler)
    {
        const std::string text = TakeString(name);
        if (subProgram != nullptr)
            subProgram->AddTextureParam(index, text.c_str(), TextureDimension(dimension), sampler);
    }

    uint32_t CombinerWord(int scale, int first, int operation, int last)
    {
        return uint32_t(scale) << 24 | uint32_t(first) << 16 | uint32_t(operation) << 8 | uint32_t(last);
    }

    uint32_t RemovedCombiner(const char* name, uint32_t word)
    {
        AddParserMessage(std::string("Support for SetTexture combiner ") + name + " has been removed", true);
        return word;
    }

    ColorVal* NewColor(const ParserValuePair& r, const ParserValuePair& g, const ParserValuePair& b, const ParserValuePair& a)
    {
        ColorVal* color = NewRecord<ColorVal>();
        color->x = ToFloatVal(r);
        color->y = ToFloatVal(g);
        color->z = ToFloatVal(b);
        color->w = ToFloatVal(a);
        return color;
    }

    void TakeColor(ColorVal& into, ColorVal*& color)
    {
        into = *color;
        DeleteRecord(color);
    }

    void AddVectorLikeProperty(ParserProperties* properties, bool isColor, char*& name, char*& description,
                               std::vector<std::string>*& attributes, Vector4f*& value)
    {
        const std::string nameText = TakeString(name);
        const std::string descriptionText = TakeString(description);
        if (isColor)
            properties->AddColorProperty(nameText.c_str(), descriptionText.c_str(), *attributes, *value);
        else
            properties->AddVectorProperty(nameText.c_str(), descriptionText.c_str(), *attributes, *value);
        DeleteRecord(attributes);
        DeleteRecord(value);
    }

    void AddTextureProperty(ParserProperties* properties, char*& name, char*& description,
                            std::vector<std::string>*& attributes, int dimension, char*& defaultName)
    {
        ParserTextureProperty texture;
        texture.m_DefaultTextureName = TakeString(defaultName);
        texture.m_TexDim = TextureDimension(dimension);
        const std::string nameText = TakeString(name);
        const std::string descriptionText = TakeString(description);
        properties->AddTextureProperty(nameText.c_str(), descriptionText.c_str(), *attributes, texture);
        DeleteRecord(attributes);
    }
}

void ResetParserGrammarState()
{
    DestroyCurrentPrograms();
    s_IgnoreCurrentSubProgram = false;
}

void yyerror(const char* message)
{
    AddParserMessage(std::string("Parse error: ") + message, false);
}
}

%union {
    int intVal;
    float floatVal;
    char* strVal;
    uint32_t combiner;
    ParserValuePair value;
    Prismal::ColorVal* colorVal;
    Vector4f* vectorVal;
    std::vector<std::string>* stringList;
    Prismal::ParserProperties* properties;
    Prismal::ShaderTagMap* tags;
    Prismal::ParserBindChannels* bindChannels;
    Prismal::ParserBasePass* pass;
    Prismal::ParserGrabPass* grabPass;
    Prismal::ParserSubShader* subShader;
    std::vector<Prismal::ParserSetTexture>* stages;
    Prismal::ParserSetTexture* stage;
    Prismal::ParserProgram* program;
    Prismal::ParserSubProgram* subProgram;
}

/* A parse that stops early hands every value still on the stack back. */
%destructor { ReleaseParserString($$); $$ = nullptr; } <strVal>
%destructor { DeleteRecord($$); } <colorVal> <vectorVal> <stringList> <properties> <tags> <bindChannels>
%destructor { DeleteRecord($$); } <pass> <grabPass> <subShader> <stages> <stage> <program> <subProgram>

%token <strVal> IDENTIFIER STRING BRACKETED
%token <floatVal> NUMBER
%token <intVal> CULL_MODE BLEND_FACTOR BLEND_OP COMPARE_FUNC STENCIL_OP COLOR_MASK VERTEX_COMPONENT
%token <intVal> FOG_MODE COMBINER_SOURCE TEXTURE_DIMENSION COLOR_MATERIAL_MODE TEXGEN_MODE
%token ON OFF
%token SHADER PROPERTIES RANGE BINDCHANNELS TAGS LOD SUBSHADER CATEGORY FALLBACK DEPENDENCY CUSTOMEDITOR
%token SEPARATESPECULAR OFFSET NAME ZWRITE ALPHATOMASK CULL MATERIAL AMBIENT DIFFUSE SPECULAR EMISSION
%token SHININESS COLOR LIGHTING GPUPROGRAMID BIND ZTEST ALPHATEST FOG STENCIL COLORMASK COLORMATERIAL
%token BLEND BLENDOP PASS GRABPASS USEPASS PROGRAM SUBPROGRAM
%token SETTEXTURE FLOAT VECTOR MATRIX MATRIXHALF KEYWORDS CONSTBUFFER BINDCB SETBUFFER GPUPROGRAMINDEX
%token VECTORINT SCALARINT VECTORBOOL SCALARBOOL VECTORHALF SCALARHALF VECTORSHORT SCALARSHORT
%token CONSTANTCOLOR COMBINE ONE QUAD DOUBLE LERP DOT3 DOT3RGBA LIGHTMAPMODE TEXGEN
%token MODE DENSITY
%token REF READMASK WRITEMASK COMP COMPFRONT COMPBACK STENCIL_PASS FAIL ZFAIL
%token PASSFRONT FAILFRONT ZFAILFRONT PASSBACK FAILBACK ZFAILBACK

%type <properties> opt_properties properties
%type <stringList> attributes string_list
%type <vectorVal> vector_literal
%type <tags> tags
%type <bindChannels> bind_items
%type <pass> pass
%type <grabPass> grab_items
%type <subShader> sub_shader_passes
%type <stages> texture_stages
%type <stage> texture_stage stage_items
%type <program> program_body
%type <subProgram> sub_program sub_program_items
%type <value> float_value switch_value compare_value stencil_op_value cull_value mask_value blend_factor_value blend_op_value
%type <colorVal> color_value
%type <intVal> on_off operand scale
%type <combiner> combine_expr

%expect 0
%start shader

%%

shader:
    SHADER STRING
        {
            g_LastParsedShaderName = $2;
            g_ParserCurrentShader->m_Name = TakeString($2);
        }
    '{' opt_properties
        {
            if ($5 != nullptr)
            {
                g_ParserCurrentShader->m_Props = *$5;
                DeleteRecord($5);
            }
        }
    shader_items '}'
    ;

opt_properties:
    %empty                              { $$ = nullptr; }
  | PROPERTIES '{' properties '}'       { $$ = $3; }
  ;

properties:
    %empty                              { $$ = NewRecord<ParserProperties>(); }
  | properties attributes IDENTIFIER '(' STRING ',' COLOR ')' '=' vector_literal
        { AddVectorLikeProperty($1, true, $3, $5, $2, $10); $$ = $1; }
  | properties attributes IDENTIFIER '(' STRING ',' VECTOR ')' '=' vector_literal
        { AddVectorLikeProperty($1, false, $3, $5, $2, $10); $$ = $1; }
  | properties attributes IDENTIFIER '(' STRING ',' FLOAT ')' '=' vector_literal
        { AddVectorLikeProperty($1, false, $3, $5, $2, $10); $$ = $1; }
  | properties attributes IDENTIFIER '(' STRING ',' FLOAT ')' '=' NUMBER
        {
            const std::string name = TakeString($3);
            const std::string description = TakeString($5);
            $1->AddFloatProperty(name.c_str(), description.c_str(), *$2, $10);
            DeleteRecord($2);
            $$ = $1;
        }
  | properties attributes IDENTIFIER '(' STRING ',' RANGE '(' NUMBER ',' NUMBER ')' ')' '=' NUMBER
        {
            const std::string name = TakeString($3);
            const std::string description = TakeString($5);
            $1->AddRangeProperty(name.c_str(), description.c_str(), *$2, $15, $9, $11);
            DeleteRecord($2);
            $$ = $1;
        }
  | properties attributes IDENTIFIER '(' STRING ',' TEXTURE_DIMENSION ')' '=' STRING
        { AddTextureProperty($1, $3, $5, $2, $7, $10); $$ = $1; }
  | properties attributes IDENTIFIER '(' STRING ',' TEXTURE_DIMENSION ')' '=' STRING '{' texture_options '}'
        { AddTextureProperty($1, $3, $5, $2, $7, $10); $$ = $1; }
  ;

attributes:
    %empty                              { $$ = NewRecord<std::vector<std::string>>(); }
  | attributes BRACKETED                { $1->push_back(TakeString($2)); $$ = $1; }
  ;

vector_literal:
    '(' NUMBER ',' NUMBER ',' NUMBER ',' NUMBER ')'
        { $$ = NewRecord<Vector4f>(); $$->Set($2, $4, $6, $8); }
  | '(' NUMBER ',' NUMBER ',' NUMBER ')'
        { $$ = NewRecord<Vector4f>(); $$->Set($2, $4, $6, 1.0F); }
  ;

texture_options:
    %empty
  | texture_options TEXTURE_DIMENSION
  | texture_options TEXGEN TEXGEN_MODE  { AddParserMessage("Fixed function TexGen used; it doesn't do anything now", true); }
  | texture_options MATRIX BRACKETED    { WarnTextureMatrix($3); }
  | texture_options LIGHTMAPMODE
  ;

shader_items:
    %empty
  | shader_items shader_item
  ;

shader_item:
    category
  | sub_shader
  | fallback
  | dependency
  | custom_editor
  ;

category:
    CATEGORY '{' { PushShaderState(); } state_commands shader_items '}' { PopShaderState(); }
  ;

sub_shader:
    SUBSHADER '{' { PushShaderState(); } sub_shader_passes '}'
        {
            ParserSubShader* subShader = $4;
            $4 = nullptr;
            subShader->m_Tags = TopState().m_Tags;
            subShader->m_LOD = TopState().m_LOD;
            PopShaderState();
            g_ParserCurrentShader->m_SubShaders.push_back(subShader);
        }
  ;

sub_shader_passes:
    state_commands pass                     { $$ = NewRecord<ParserSubShader>(); $$->m_Passes.push_back($2); }
  | sub_shader_passes state_commands pass   { $1->m_Passes.push_back($3); $$ = $1; }
  ;

pass:
    PASS '{' { PushShaderState(); DestroyCurrentPrograms(); } state_commands texture_stages '}'
        {
            ParserPass* pass = NewRecord<ParserPass>();
            pass->m_State = TopState();
            pass->m_TexEnvs.swap(*$5);
            DeleteRecord($5);
            for (int i = 0; i < kShaderTypeCount; ++i)
            {
                pass->m_Programs[i] = g_CurrentPrograms[i];
                g_CurrentPrograms[i] = nullptr;
            }
            PopShaderState();
            $$ = pass;
        }
  | USEPASS STRING
        {
            ParserUsePass* pass = NewRecord<ParserUsePass>();
            pass->m_Name = TakeString($2);
            $$ = pass;
        }
  | GRABPASS '{' grab_items '}'         { $$ = $3; }
  ;

grab_items:
    %empty                              { $$ = NewRecord<ParserGrabPass>(); }
  | grab_items TAGS '{' tags '}'        { MergeTags($1->m_Tags, $4); $$ = $1; }
  | grab_items NAME STRING              { $1->m_Name = TakeUpperCaseString($3); $$ = $1; }
  | grab_items STRING                   { $1->m_TextureName = TakeString($2); $$ = $1; }
  ;

fallback:
    FALLBACK STRING                     { g_ParserCurrentShader->m_FallbackName = TakeString($2); }
  | FALLBACK STRING ',' NUMBER          { g_ParserCurrentShader->m_FallbackName = TakeString($2); }
  | FALLBACK OFF                        { g_ParserCurrentShader->m_FallbackOff = true; }
  ;

dependency:
    DEPENDENCY STRING '=' STRING
        {
            std::string dependencyName = TakeString($2);
            g_ParserCurrentShader->m_Dependencies.emplace_back(std::move(dependencyName), TakeString($4));
        }
  ;

custom_editor:
    CUSTOMEDITOR STRING                 { g_ParserCurrentShader->m_CustomEditorName = TakeString($2); }
  ;

tags:
    %empty                              { $$ = NewRecord<ShaderTagMap>(); }
  | tags IDENTIFIER '=' IDENTIFIER      { AddTag(*$1, $2, $4); $$ = $1; }
  | tags STRING '=' STRING              { AddTag(*$1, $2, $4); $$ = $1; }
  ;

/* Render-state commands: each changes the top state. */

state_commands:
    %empty
  | state_commands state_command
  ;

state_command:
    LOD NUMBER                          { TopState().m_LOD = NumberToInt($2); }
  | NAME STRING                         { TopState().m_Name = TakeUpperCaseString($2); }
  | TAGS '{' tags '}'                   { MergeTags(TopState().m_Tags, $3); }
  | BINDCHANNELS '{' bind_items '}'     { TopState().m_Channels.MergeWith(*$3); DeleteRecord($3); }
  | MATERIAL '{' { PushShaderState(); } material_items '}'
        {
            ParserShaderState* block = PopParserState();
            ParserShaderState& state = TopState();
            state.m_Ambient = block->m_Ambient;
            state.m_Diffuse = block->m_Diffuse;
            state.m_Specular = block->m_Specular;
            state.m_Emission = block->m_Emission;
            state.m_Shininess = block->m_Shininess;
            DeleteRecord(block);
        }
  | FOG '{' { PushShaderState(); } fog_items '}'
        {
            ParserShaderState* block = PopParserState();
            ParserShaderState& state = TopState();
            state.m_FogStart = block->m_FogStart;
            state.m_FogEnd = block->m_FogEnd;
            state.m_FogDensity = block->m_FogDensity;
            state.m_FogColor = block->m_FogColor;
            state.m_FogMode = block->m_FogMode;
            DeleteRecord(block);
        }
  | STENCIL '{' { PushShaderState(); } stencil_items '}'
        {
            ParserShaderState* block = PopParserState();
            ParserShaderState& state = TopState();
            state.m_StencilRef = block->m_StencilRef;
            state.m_StencilReadMask = block->m_StencilReadMask;
            state.m_StencilWriteMask = block->m_StencilWriteMask;
            state.m_StencilComp = block->m_StencilComp;
            state.m_StencilPass = block->m_StencilPass;
            state.m_StencilFail = block->m_StencilFail;
            state.m_StencilZFail = block->m_StencilZFail;
            state.m_StencilCompFront = block->m_StencilCompFront;
            state.m_StencilPassFront = block->m_StencilPassFront;
            state.m_StencilFailFront = block->m_StencilFailFront;
            state.m_StencilZFailFront = block->m_StencilZFailFront;
            state.m_StencilCompBack = block->m_StencilCompBack;
            state.m_StencilPassBack = block->m_StencilPassBack;
            state.m_StencilFailBack = block->m_StencilFailBack;
            state.m_StencilZFailBack = block->m_StencilZFailBack;
            DeleteRecord(block);
        }
  | COLOR color_value                   { TakeColor(TopState().m_Color, $2); }
  | LIGHTING on_off                     { TopState().m_Lighting = $2 != 0; }
  | ALPHATOMASK switch_value            { TopState().m_AlphaToMask = ToFloatVal($2); }
  | ZTEST compare_value                 { TopState().m_ZTest = ToFloatVal($2); }
  | ZTEST ON                            { TopState().m_ZTest = FloatVal::Literal(4.0F); }
  | ZTEST OFF                           { TopState().m_ZTest = FloatVal::Literal(0.0F); }
  | ZWRITE switch_value                 { TopState().m_ZWrite = ToFloatVal($2); }
  | COLORMATERIAL COLOR_MATERIAL_MODE   { TopState().m_ColorMaterial = $2; }
  | COLORMASK mask_value                { TopState().m_ColorMask = ToFloatVal($2); }
  | ALPHATEST compare_value float_value
        {
            TopState().m_AlphaTestFunc = NumberToInt($2.val);
            TopState().m_AlphaTestRef = ToFloatVal($3);
        }
  | ALPHATEST ON float_value
        {
            TopState().m_AlphaTestFunc = 4;
            TopState().m_AlphaTestRef = ToFloatVal($3);
        }
  | ALPHATEST OFF                       { TopState().m_AlphaTestFunc = 0; }
  | CULL cull_value                     { TopState().m_Cull = ToFloatVal($2); }
  | CULL OFF                            { TopState().m_Cull = FloatVal::Literal(0.0F); }
  | BLEND blend_factor_value blend_factor_value
        {
            ParserShaderState& state = TopState();
            state.m_SrcBlend = state.m_SrcBlendAlpha = ToFloatVal($2);
            state.m_DstBlend = state.m_DstBlendAlpha = ToFloatVal($3);
        }
  | BLEND blend_factor_value blend_factor_value ',' blend_factor_value blend_factor_value
        {
            ParserShaderState& state = TopState();
            state.m_SrcBlend = ToFloatVal($2);
            state.m_DstBlend = ToFloatVal($3);
            state.m_SrcBlendAlpha = ToFloatVal($5);
            state.m_DstBlendAlpha = ToFloatVal($6);
        }
  | BLEND OFF
        {
            ParserShaderState& state = TopState();
            state.m_SrcBlend = state.m_SrcBlendAlpha = FloatVal::Literal(1.0F);
            state.m_DstBlend = state.m_DstBlendAlpha = FloatVal::Literal(0.0F);
        }
  | BLENDOP blend_op_value              { TopState().m_BlendOp = TopState().m_BlendOpAlpha = ToFloatVal($2); }
  | BLENDOP blend_op_value ',' blend_op_value
        {
            TopState().m_BlendOp = ToFloatVal($2);
            TopState().m_BlendOpAlpha = ToFloatVal($4);
        }
  | SEPARATESPECULAR on_off             { TopState().m_SeparateSpecular = $2 != 0; }
  | OFFSET float_value ',' float_value
        {
            TopState().m_OffsetFactor = ToFloatVal($2);
            TopState().m_OffsetUnits = ToFloatVal($4);
        }
  | GPUPROGRAMID NUMBER                 { TopState().m_GpuProgramID = NumberToInt($2); }
  | PROGRAM STRING '{' program_body '}' { StoreProgram($2, $4); }
  ;

bind_items:
    BIND STRING ',' VERTEX_COMPONENT
        {
            $$ = NewRecord<ParserBindChannels>();
            $$->Bind(GetShaderChannelFromName(TakeString($2)), VertexComponent($4), true, g_ParserCurrentErrors);
        }
  | bind_items BIND STRING ',' VERTEX_COMPONENT
        {
            $1->Bind(GetShaderChannelFromName(TakeString($3)), VertexComponent($5), true, g_ParserCurrentErrors);
            $$ = $1;
        }
  ;

material_items:
    %empty
  | material_items AMBIENT color_value  { TakeColor(TopState().m_Ambient, $3); }
  | material_items DIFFUSE color_value  { TakeColor(TopState().m_Diffuse, $3); }
  | material_items SPECULAR color_value { TakeColor(TopState().m_Specular, $3); }
  | material_items EMISSION color_value { TakeColor(TopState().m_Emission, $3); }
  | material_items SHININESS float_value { TopState().m_Shininess = ToFloatVal($3); }
  ;

fog_items:
    %empty
  | fog_items COLOR color_value         { TakeColor(TopState().m_FogColor, $3); }
  | fog_items MODE FOG_MODE             { TopState().m_FogMode = $3; }
  | fog_items DENSITY float_value       { TopState().m_FogDensity = ToFloatVal($3); }
  | fog_items RANGE float_value ',' float_value
        {
            TopState().m_FogStart = ToFloatVal($3);
            TopState().m_FogEnd = ToFloatVal($5);
        }
  ;

stencil_items:
    %empty
  | stencil_items REF float_value                   { TopState().m_StencilRef = ToFloatVal($3); }
  | stencil_items READMASK float_value              { TopState().m_StencilReadMask = ToFloatVal($3); }
  | stencil_items WRITEMASK float_value             { TopState().m_StencilWriteMask = ToFloatVal($3); }
  | stencil_items COMP compare_value                { TopState().m_StencilComp = ToFloatVal($3); }
  | stencil_items STENCIL_PASS stencil_op_value     { TopState().m_StencilPass = ToFloatVal($3); }
  | stencil_items FAIL stencil_op_value             { TopState().m_StencilFail = ToFloatVal($3); }
  | stencil_items ZFAIL stencil_op_value            { TopState().m_StencilZFail = ToFloatVal($3); }
  | stencil_items COMPFRONT compare_value           { TopState().m_StencilCompFront = ToFloatVal($3); }
  | stencil_items PASSFRONT stencil_op_value        { TopState().m_StencilPassFront = ToFloatVal($3); }
  | stencil_items FAILFRONT stencil_op_value        { TopState().m_StencilFailFront = ToFloatVal($3); }
  | stencil_items ZFAILFRONT stencil_op_value       { TopState().m_StencilZFailFront = ToFloatVal($3); }
  | stencil_items COMPBACK compare_value            { TopState().m_StencilCompBack = ToFloatVal($3); }
  | stencil_items PASSBACK stencil_op_value         { TopState().m_StencilPassBack = ToFloatVal($3); }
  | stencil_items FAILBACK stencil_op_value         { TopState().m_StencilFailBack = ToFloatVal($3); }
  | stencil_items ZFAILBACK stencil_op_value        { TopState().m_StencilZFailBack = ToFloatVal($3); }
  ;

float_value:
    NUMBER                              { $$ = LiteralValue($1); }
  | BRACKETED                           { $$ = PropertyValue($1); }
  ;

switch_value:
    BRACKETED                           { $$ = PropertyValue($1); }
  | ON                                  { $$ = LiteralValue(1.0F); }
  | OFF                                 { $$ = LiteralValue(0.0F); }
  ;

on_off:
    ON                                  { $$ = 1; }
  | OFF                                 { $$ = 0; }
  ;

compare_value:
    BRACKETED                           { $$ = PropertyValue($1); }
  | COMPARE_FUNC                        { $$ = LiteralValue(float($1)); }
  ;

stencil_op_value:
    BRACKETED                           { $$ = PropertyValue($1); }
  | STENCIL_OP                          { $$ = LiteralValue(float($1)); }
  ;

cull_value:
    BRACKETED                           { $$ = PropertyValue($1); }
  | CULL_MODE                           { $$ = LiteralValue(float($1)); }
  ;

mask_value:
    BRACKETED                           { $$ = PropertyValue($1); }
  | COLOR_MASK                          { $$ = LiteralValue(float($1)); }
  | OFF                                 { $$ = LiteralValue(0.0F); }
  ;

blend_factor_value:
    BRACKETED                           { $$ = PropertyValue($1); }
  | BLEND_FACTOR                        { $$ = LiteralValue(float($1)); }
  ;

blend_op_value:
    BRACKETED                           { $$ = PropertyValue($1); }
  | BLEND_OP                            { $$ = LiteralValue(float($1)); }
  ;

color_value:
    '(' float_value ',' float_value ',' float_value ',' float_value ')'
        { $$ = NewColor($2, $4, $6, $8); }
  | '(' float_value ',' float_value ',' float_value ')'
        { $$ = NewColor($2, $4, $6, LiteralValue(1.0F)); }
  | BRACKETED
        {
            $$ = NewRecord<ColorVal>();
            $$->name = TakePropertyName($1);
        }
  ;

/* Fixed-function texture stages at the end of a pass. */

texture_stages:
    %empty                              { $$ = NewRecord<std::vector<ParserSetTexture>>(); }
  | texture_stages texture_stage        { $1->push_back(*$2); DeleteRecord($2); $$ = $1; }
  ;

texture_stage:
    SETTEXTURE BRACKETED
        {
            $$ = NewRecord<ParserSetTexture>();
            $$->m_Texture = TakePropertyName($2);
        }
  | SETTEXTURE BRACKETED '{' stage_items '}'
        {
            $$ = $4;
            $4 = nullptr;
            $$->m_Texture = TakePropertyName($2);
        }
  ;

stage_items:
    %empty                              { $$ = NewRecord<ParserSetTexture>(); }
  | stage_items CONSTANTCOLOR color_value
        {
            TakeColor($1->m_ConstantColor, $3);
            $1->m_HasConstantColor = true;
            $$ = $1;
        }
  | stage_items COMBINE combine_expr
        {
            $1->m_CombinerRGB = $1->m_CombinerAlpha = $3;
            $$ = $1;
        }
  | stage_items COMBINE combine_expr ',' combine_expr
        {
            $1->m_CombinerRGB = $3;
            $1->m_CombinerAlpha = $5 | 0x00040004u;
            $$ = $1;
        }
  | stage_items MATRIX BRACKETED
        {
            if (strcmp($3, "norvo_LightmapMatrix") == 0)
            {
                $1->m_IsLightmapMatrix = true;
                ReleaseParserString($3);
                $3 = nullptr;
            }
            else
                WarnTextureMatrix($3);
            $$ = $1;
        }
  ;

combine_expr:
    operand scale                                   { $$ = CombinerWord($2, $1, 0, 0); }
  | operand '*' operand scale                       { $$ = CombinerWord($4, $1, 1, $3); }
  | operand '+' operand scale                       { $$ = CombinerWord($4, $1, 2, $3); }
  | operand '-' operand scale                       { $$ = CombinerWord($4, $1, 4, $3); }
  | operand LERP '(' COMBINER_SOURCE ')' operand scale { $$ = CombinerWord($7, $1, 0x80 + $4, $6); }
  | operand '*' operand '+' operand scale           { $$ = CombinerWord($6, $1, 0xA0 + $3, $5); }
  | operand '+' '-' operand scale                   { $$ = RemovedCombiner("+-", CombinerWord($5, $1, 2, $4)); }
  | operand DOT3 operand scale                      { $$ = RemovedCombiner("dot3", CombinerWord($4, $1, 2, $3)); }
  | operand DOT3RGBA operand scale                  { $$ = RemovedCombiner("dot3rgba", CombinerWord($4, $1, 2, $3)); }
  | operand '*' operand '+' '-' operand scale       { $$ = RemovedCombiner("*+-", CombinerWord($7, $1, 0xA0 + $3, $6)); }
  | operand '*' operand '-' operand scale           { $$ = RemovedCombiner("*-", CombinerWord($6, $1, 0xA0 + $3, $5)); }
  ;

operand:
    COMBINER_SOURCE                     { $$ = $1; }
  | ONE '-' COMBINER_SOURCE             { $$ = $3 + 8; }
  ;

scale:
    %empty                              { $$ = 1; }
  | DOUBLE                              { $$ = 2; }
  | QUAD                                { $$ = 4; }
  ;

/* Program blocks: one per stage, one sub-program per compiled variant. */

program_body:
    %empty                              { $$ = NewRecord<ParserProgram>(); }
  | program_body sub_program
        {
            if ($2 != nullptr)
            {
                $1->m_SubPrograms.push_back($2);
                $2 = nullptr;
            }
            $$ = $1;
        }
  ;

sub_program:
    SUBPROGRAM STRING '{' { s_IgnoreCurrentSubProgram = ComputeIgnoreCurrentSubProgram(g_ParserCurrentRendererType, $2); }
    sub_program_items '}'
        {
            $$ = $5;
            $5 = nullptr;
            ReleaseParserString($2);
            $2 = nullptr;
            s_IgnoreCurrentSubProgram = false;
        }
  | SUBPROGRAM '{' { s_IgnoreCurrentSubProgram = false; } sub_program_items '}'
        {
            $$ = $4;
            $4 = nullptr;
            s_IgnoreCurrentSubProgram = false;
        }
  ;

sub_program_items:
    %empty                              { $$ = s_IgnoreCurrentSubProgram ? nullptr : NewRecord<ParserSubProgram>(); }
  | sub_program_items STRING
        {
            if ($1 != nullptr)
            {
                const uint8_t* code = reinterpret_cast<const uint8_t*>($2);
                $1->m_ProgramCode.assign(code, code + strlen($2));
            }
            ReleaseParserString($2);
            $2 = nullptr;
            $$ = $1;
        }
  | sub_program_items GPUPROGRAMINDEX NUMBER
        {
            if ($1 != nullptr)
                $1->m_GpuProgramIndex = NumberToInt($3);
            $$ = $1;
        }
  | sub_program_items BIND STRING VERTEX_COMPONENT
        {
            const ShaderChannel channel = GetShaderChannelFromName(TakeString($3));
            if ($1 != nullptr)
                $1->m_Channels.Bind(channel, VertexComponent($4), false, nullptr);
            $$ = $1;
        }
  | sub_program_items FLOAT NUMBER BRACKETED            { AddVectorParam($1, kShaderParamFloat, $3, $4, 1); $$ = $1; }
  | sub_program_items VECTOR NUMBER BRACKETED           { AddVectorParam($1, kShaderParamFloat, $3, $4, 4); $$ = $1; }
  | sub_program_items VECTOR NUMBER BRACKETED NUMBER    { AddVectorParam($1, kShaderParamFloat, $3, $4, NumberToCount($5)); $$ = $1; }
  | sub_program_items SCALARINT NUMBER BRACKETED        { AddVectorParam($1, kShaderParamInt, $3, $4, 1); $$ = $1; }
  | sub_program_items VECTORINT NUMBER BRACKETED NUMBER { AddVectorParam($1, kShaderParamInt, $3, $4, NumberToCount($5)); $$ = $1; }
  | sub_program_items SCALARBOOL NUMBER BRACKETED       { AddVectorParam($1, kShaderParamBool, $3, $4, 1); $$ = $1; }
  | sub_program_items VECTORBOOL NUMBER BRACKETED NUMBER { AddVectorParam($1, kShaderParamBool, $3, $4, NumberToCount($5)); $$ = $1; }
  | sub_program_items SCALARHALF NUMBER BRACKETED       { AddVectorParam($1, kShaderParamHalf, $3, $4, 1); $$ = $1; }
  | sub_program_items VECTORHALF NUMBER BRACKETED NUMBER { AddVectorParam($1, kShaderParamHalf, $3, $4, NumberToCount($5)); $$ = $1; }
  | sub_program_items SCALARSHORT NUMBER BRACKETED      { AddVectorParam($1, kShaderParamShort, $3, $4, 1); $$ = $1; }
  | sub_program_items VECTORSHORT NUMBER BRACKETED NUMBER { AddVectorParam($1, kShaderParamShort, $3, $4, NumberToCount($5)); $$ = $1; }
  | sub_program_items MATRIX NUMBER BRACKETED           { AddMatrixParam($1, kShaderParamFloat, $3, $4, 4); $$ = $1; }
  | sub_program_items MATRIX NUMBER BRACKETED NUMBER    { AddMatrixParam($1, kShaderParamFloat, $3, $4, NumberToCount($5)); $$ = $1; }
  | sub_program_items MATRIXHALF NUMBER BRACKETED       { AddMatrixParam($1, kShaderParamHalf, $3, $4, 4); $$ = $1; }
  | sub_program_items MATRIXHALF NUMBER BRACKETED NUMBER { AddMatrixParam($1, kShaderParamHalf, $3, $4, NumberToCount($5)); $$ = $1; }
  | sub_program_items SETTEXTURE NUMBER BRACKETED TEXTURE_DIMENSION NUMBER
        { AddTextureParam($1, NumberToInt($3), $4, $5, NumberToInt($6)); $$ = $1; }
  | sub_program_items SETTEXTURE NUMBER BRACKETED TEXTURE_DIMENSION
        { AddTextureParam($1, NumberToInt($3), $4, $5, NumberToInt($3)); $$ = $1; }
  | sub_program_items SETTEXTURE BRACKETED TEXTURE_DIMENSION
        {
            const int index = $1 != nullptr ? int($1->m_TextureParams.size()) : 0;
            AddTextureParam($1, index, $3, $4, index);
            $$ = $1;
        }
  | sub_program_items KEYWORDS '{' string_list '}'
        {
            if ($1 != nullptr)
                $1->SetKeywords(*$4);
            DeleteRecord($4);
            $$ = $1;
        }
  | sub_program_items CONSTBUFFER STRING NUMBER
        {
            const std::string name = TakeString($3);
            if ($1 != nullptr)
                $1->SetConstBuffer(name.c_str(), NumberToCount($4));
            $$ = $1;
        }
  | sub_program_items BINDCB STRING NUMBER
        {
            const std::string name = TakeString($3);
            if ($1 != nullptr)
                $1->BindCB(name.c_str(), NumberToInt($4));
            $$ = $1;
        }
  | sub_program_items SETBUFFER NUMBER BRACKETED
        {
            const std::string name = TakeString($4);
            if ($1 != nullptr)
                $1->AddBufferParam(NumberToInt($3), name.c_str());
            $$ = $1;
        }
  ;

string_list:
    %empty                              { $$ = NewRecord<std::vector<std::string>>(); }
  | string_list STRING                  { $1->push_back(TakeString($2)); $$ = $1; }
  ;

%%
