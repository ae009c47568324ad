#pragma once
// The parse tree of a shader text: plain records the grammar fills and shader
// construction reads afterwards. The root owns its sub-shaders, a sub-shader
// its passes, a pass its programs, a program its sub-programs; everything else
// is held by value.
#include "Runtime/Graphics/TextureTypes.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Shaders/ShaderImpl/FastPropertyName.h"
#include "Runtime/Shaders/ShaderImpl/FloatVal.h"
#include "Runtime/Shaders/ShaderImpl/TexEnv.h"
#include "Runtime/Shaders/ShaderKeywordSet.h"
#include "Runtime/Shaders/ShaderParser/ShaderParserTypes.h"
#include "Runtime/Utilities/NorvoStr.h"
#include "Runtime/Utilities/dynamic_array.h"
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

class ShaderErrors;

namespace Prismal
{
    struct ColorVal
    {
        FloatVal x, y, z, w;
        // The property that gives the whole colour; none when the components do.
        FastPropertyName name;
    };

    typedef std::map<int, int> ShaderTagMap;

    // ParserTextureProperty, the texture part of a parsed property, is in
    // TexEnv.h: the texture environments below the parser are made from it.

    // Attribute texts that are flags, in bit order; "sRGB" is the one synonym.
    extern const char* const kShaderPropertyFlagNames[6];
    extern const char* const kShaderPropertyFlagSynonyms[6];

    struct ParserProperty
    {
        enum Type
        {
            kColor = 0,
            kVector = 1,
            kFloat = 2,
            kRange = 3,
            kTexture = 4,
        };
        enum Flags
        {
            kFlagNone = 0,
            kFlagHideInInspector = 1 << 0,
            kFlagPerRendererData = 1 << 1,
            kFlagNoScaleOffset = 1 << 2,
            kFlagNormal = 1 << 3,
            kFlagHDR = 1 << 4,
            kFlagGamma = 1 << 5,
        };

        ParserProperty(const char* name, const char* description, Type type, const std::vector<std::string>& attributes);

        std::string m_Name;
        std::string m_Description;
        // The bracketed attributes that are not flags, in text order.
        std::vector<std::string> m_Attributes;
        Type m_Type;
        Flags m_Flags;
        // Range: value, minimum, maximum in x, y, z.
        float m_DefValue[4];
        ParserTextureProperty m_TexProperty;
    };

    struct ParserProperties
    {
        typedef std::vector<std::string> Attributes;

        void AddColorProperty(const char* name, const char* description, const Attributes& attributes, const Vector4f& value);
        void AddVectorProperty(const char* name, const char* description, const Attributes& attributes, const Vector4f& value);
        void AddFloatProperty(const char* name, const char* description, const Attributes& attributes, float value);
        void AddRangeProperty(const char* name, const char* description, const Attributes& attributes, float value, float min, float max);
        void AddTextureProperty(const char* name, const char* description, const Attributes& attributes, const ParserTextureProperty& texture);

        std::vector<ParserProperty> m_Props;
    };

    // Vertex-input bindings: which shader channel each vertex component feeds.
    struct ParserBindChannels
    {
        ParserBindChannels();

        void Bind(ShaderChannel channel, VertexComponent component, bool check, ShaderErrors* errors);
        // Takes over every component the other set binds; keeps the rest.
        void MergeWith(const ParserBindChannels& other);

        int m_Map[kVertexCompCount];
        uint32_t m_SourceMap;
        uint32_t m_TargetMap;
    };

    // One render state; the parser keeps a stack of them and each pass copies
    // the one in force at its end.
    struct ParserShaderState
    {
        NorvoStr m_Name;
        FloatVal m_ZTest;
        FloatVal m_ZWrite;
        int m_AlphaTestFunc = 0;
        FloatVal m_AlphaTestRef;
        FloatVal m_Shininess;
        FloatVal m_Cull;
        FloatVal m_OffsetFactor;
        FloatVal m_OffsetUnits;
        bool m_Lighting = false;
        FloatVal m_AlphaToMask;
        FloatVal m_SrcBlend, m_DstBlend;
        FloatVal m_SrcBlendAlpha, m_DstBlendAlpha;
        FloatVal m_BlendOp, m_BlendOpAlpha;
        FloatVal m_ColorMask;
        ColorVal m_Color;
        ColorVal m_Diffuse, m_Ambient, m_Specular, m_Emission;
        bool m_SeparateSpecular = false;
        FloatVal m_StencilPass, m_StencilFail, m_StencilZFail, m_StencilComp;
        FloatVal m_StencilPassFront, m_StencilFailFront, m_StencilZFailFront, m_StencilCompFront;
        FloatVal m_StencilPassBack, m_StencilFailBack, m_StencilZFailBack, m_StencilCompBack;
        FloatVal m_StencilReadMask, m_StencilWriteMask;
        FloatVal m_StencilRef;
        FloatVal m_FogStart, m_FogEnd, m_FogDensity;
        ColorVal m_FogColor;
        int m_FogMode = 0;
        int m_GpuProgramID = 0;
        int m_ColorMaterial = 0;
        ParserBindChannels m_Channels;
        ShaderTagMap m_Tags;
        int m_LOD = 0;
    };

    struct ParserSubProgram
    {
        struct VectorParameter
        {
            std::string m_Name;
            ShaderParamType m_Type;
            int m_Index;
            int m_Dim;
        };
        struct MatrixParameter
        {
            std::string m_Name;
            ShaderParamType m_Type;
            int m_Index;
            int m_RowCount;
        };
        struct TextureParameter
        {
            std::string m_Name;
            int m_Index;
            int m_SamplerIndex;
            TextureDimension m_Dim;
        };
        struct BufferBinding
        {
            std::string m_Name;
            int m_Index;
        };
        struct ConstantBuffer
        {
            std::string m_Name;
            std::vector<MatrixParameter> m_MatrixParams;
            std::vector<VectorParameter> m_VectorParams;
            int m_Size;
        };

        ParserSubProgram();

        void SetKeywords(const std::vector<std::string>& names);
        // Opens a constant buffer: vector and matrix parameters after it go into it.
        void SetConstBuffer(const char* name, int size);
        void BindCB(const char* name, int index);
        void AddVectorParam(ShaderParamType type, int index, int dimension, const std::string& name);
        void AddMatrixParam(ShaderParamType type, int index, const std::string& name, int rowCount);
        void AddTextureParam(int index, const char* name, TextureDimension dimension, int samplerIndex);
        void AddBufferParam(int index, const char* name);

        ShaderGpuProgramType m_GpuProgramType = kShaderGpuProgramUnknown;
        dynamic_array<uint8_t> m_ProgramCode;
        // The entry of the shader's program blob holding the code; -1: the code is in m_ProgramCode.
        int m_GpuProgramIndex = -1;
        ParserBindChannels m_Channels;
        ShaderKeywordSet m_Keywords;
        std::vector<VectorParameter> m_VectorParams;
        std::vector<MatrixParameter> m_MatrixParams;
        std::vector<TextureParameter> m_TextureParams;
        std::vector<BufferBinding> m_BufferParams;
        std::vector<ConstantBuffer> m_ConstantBuffers;
        std::vector<BufferBinding> m_ConstantBufferBindings;
    };

    // The compiled variants of one program stage.
    struct ParserProgram
    {
        ParserProgram() = default;
        ~ParserProgram();
        ParserProgram(const ParserProgram&) = delete;
        ParserProgram& operator=(const ParserProgram&) = delete;

        std::vector<ParserSubProgram*> m_SubPrograms;
    };

    struct ParserBasePass
    {
        enum PassType
        {
            kPassNormal = 0,
            kPassUse = 1,
            kPassGrab = 2,
        };

        explicit ParserBasePass(int type) : m_Type(type) {}
        virtual ~ParserBasePass() = default;
        ParserBasePass(const ParserBasePass&) = delete;
        ParserBasePass& operator=(const ParserBasePass&) = delete;

        int m_Type;
    };

    // One fixed-function texture stage of a pass.
    struct ParserSetTexture
    {
        static constexpr uint32_t kDefaultCombinerRGB = 0x01010000;
        static constexpr uint32_t kDefaultCombinerAlpha = 0x01050004;

        FastPropertyName m_Texture;
        uint32_t m_CombinerRGB = kDefaultCombinerRGB;
        uint32_t m_CombinerAlpha = kDefaultCombinerAlpha;
        ColorVal m_ConstantColor;
        bool m_HasConstantColor = false;
        bool m_IsLightmapMatrix = false;
    };

    struct ParserPass : ParserBasePass
    {
        ParserPass() : ParserBasePass(kPassNormal), m_Programs() {}
        ~ParserPass() override;

        ParserShaderState m_State;
        std::vector<ParserSetTexture> m_TexEnvs;
        // Indexed by ShaderType; null where the pass has no program.
        ParserProgram* m_Programs[kShaderTypeCount];
    };

    struct ParserUsePass : ParserBasePass
    {
        ParserUsePass() : ParserBasePass(kPassUse) {}

        NorvoStr m_Name;
    };

    struct ParserGrabPass : ParserBasePass
    {
        ParserGrabPass() : ParserBasePass(kPassGrab) {}

        NorvoStr m_Name;
        // Empty: the default grab texture.
        std::string m_TextureName;
        ShaderTagMap m_Tags;
    };

    struct ParserSubShader
    {
        ParserSubShader() = default;
        ~ParserSubShader();
        ParserSubShader(const ParserSubShader&) = delete;
        ParserSubShader& operator=(const ParserSubShader&) = delete;

        std::vector<ParserBasePass*> m_Passes;
        ShaderTagMap m_Tags;
        int m_LOD = 0;
    };

    struct ParserShader
    {
        ParserShader() = default;
        ~ParserShader();
        ParserShader(const ParserShader&) = delete;
        ParserShader& operator=(const ParserShader&) = delete;

        ParserProperties m_Props;
        std::vector<ParserSubShader*> m_SubShaders;
        std::string m_Name;
        std::string m_CustomEditorName;
        std::string m_FallbackName;
        // (dependency name, shader name), in text order.
        std::vector<std::pair<std::string, std::string>> m_Dependencies;
        bool m_FallbackOff = false;
    };
}

// Whether a channel may be fed by a vertex component; reports the pair when not.
bool CheckChannelBinding(ShaderChannel channel, VertexComponent component, ShaderErrors* errors);
