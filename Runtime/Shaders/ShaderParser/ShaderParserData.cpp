/*
 * Fills, merges and destroys the records of the shader parse tree. Property and parameter calls
 * append to lists in the order they arrive, and a vector or matrix parameter lands in whichever
 * constant buffer was opened last, so call order decides where it ends up. Channel bindings keep a
 * component-to-channel map plus two bit masks, and go through CheckChannelBinding first when the
 * caller asks for it. Destruction runs from the root down: deleting a ParserShader deletes its
 * sub-shaders, whose destructors delete their passes, and so on to the sub-programs.
 */
#include "Runtime/Shaders/ShaderParser/ShaderParserData.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Shaders/ShaderImpl/ShaderErrors.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Utilities/Word.h"
#include <cstdio>

namespace Prismal
{
    // An index here is also a bit number in ParserProperty::Flags: Normal at 3 becomes 1 << 3 = 8,
    // kFlagNormal. Names and enum have to keep the same order, and the constructor's loop bound of
    // 6 has to follow the length.
    const char* const kShaderPropertyFlagNames[6] = {"HideInInspector", "PerRendererData", "NoScaleOffset", "Normal", "HDR", "Gamma"};
    const char* const kShaderPropertyFlagSynonyms[6] = {nullptr, nullptr, nullptr, nullptr, nullptr, "sRGB"};

    // A text that matches a flag name or synonym, whatever its case, becomes a bit and is dropped;
    // other texts are kept whole, arguments included. HideInInspector, FooBar, PerRendererData
    // gives 1 | 2 = 3 and keeps FooBar. Repeating a flag changes nothing, because the bits are
    // ORed.
    ParserProperty::ParserProperty(const char* name, const char* description, Type type, const std::vector<std::string>& attributes)
        : m_Name(name)
        , m_Description(description)
        , m_Type(type)
        , m_Flags(kFlagNone)
        , m_DefValue{0.0F, 0.0F, 0.0F, 0.0F}
    {
        for (const std::string& attribute : attributes)
        {
            int flag = -1;
            for (int i = 0; i < 6 && flag < 0; ++i)
            {
                if (StrICmp(attribute.c_str(), kShaderPropertyFlagNames[i]) == 0
                    || (kShaderPropertyFlagSynonyms[i] != nullptr && StrICmp(attribute.c_str(), kShaderPropertyFlagSynonyms[i]) == 0))
                    flag = i;
            }
            if (flag >= 0)
                m_Flags = Flags(m_Flags | (1 << flag));
            else
                m_Attributes.push_back(attribute);
        }
    }

    namespace
    {
        void SetDefault(ParserProperty& property, float x, float y, float z, float w)
        {
            property.m_DefValue[0] = x;
            property.m_DefValue[1] = y;
            property.m_DefValue[2] = z;
            property.m_DefValue[3] = w;
        }
    }

    void ParserProperties::AddColorProperty(const char* name, const char* description, const Attributes& attributes, const Vector4f& value)
    {
        m_Props.emplace_back(name, description, ParserProperty::kColor, attributes);
        SetDefault(m_Props.back(), value.x, value.y, value.z, value.w);
    }

    void ParserProperties::AddVectorProperty(const char* name, const char* description, const Attributes& attributes, const Vector4f& value)
    {
        m_Props.emplace_back(name, description, ParserProperty::kVector, attributes);
        SetDefault(m_Props.back(), value.x, value.y, value.z, value.w);
    }

    void ParserProperties::AddFloatProperty(const char* name, const char* description, const Attributes& attributes, float value)
    {
        m_Props.emplace_back(name, description, ParserProperty::kFloat, attributes);
        // The constructor has already zeroed the other three components.
        m_Props.back().m_DefValue[0] = value;
    }

    void ParserProperties::AddRangeProperty(const char* name, const char* description, const Attributes& attributes, float value, float min, float max)
    {
        m_Props.emplace_back(name, description, ParserProperty::kRange, attributes);
        SetDefault(m_Props.back(), value, min, max, 0.0F);
    }

    void ParserProperties::AddTextureProperty(const char* name, const char* description, const Attributes& attributes, const ParserTextureProperty& texture)
    {
        m_Props.emplace_back(name, description, ParserProperty::kTexture, attributes);
        m_Props.back().m_TexProperty = texture;
    }

    ParserBindChannels::ParserBindChannels() : m_SourceMap(0), m_TargetMap(0)
    {
        // Unbound is kShaderChannelNone (-1) and not 0, since ChannelBit counts 0 as a channel
        // with a bit of its own.
        for (int& channel : m_Map)
            channel = kShaderChannelNone;
    }

    namespace
    {
        // An unknown channel name gives -1, which has no bit.
        uint32_t ChannelBit(int channel)
        {
            return channel >= 0 && channel < 32 ? 1u << channel : 0u;
        }
    }

    void ParserBindChannels::Bind(ShaderChannel channel, VertexComponent component, bool check, ShaderErrors* errors)
    {
        // A refused pair leaves the map and both masks as they were.
        if (check && !CheckChannelBinding(channel, component, errors))
            return;
        // kVertexCompNone fails this range test, so such a binding fills no map entry but still
        // marks its channel below: kShaderChannelTexCoord2 (5) sets m_TargetMap to 32 and leaves
        // m_SourceMap at 0.
        if (component >= 0 && component < kVertexCompCount)
        {
            m_Map[component] = channel;
            m_SourceMap |= 1u << component;
        }
        m_TargetMap |= ChannelBit(channel);
    }

    void ParserBindChannels::MergeWith(const ParserBindChannels& other)
    {
        for (int component = 0; component < kVertexCompCount; ++component)
        {
            // The map decides, not the other set's m_SourceMap: a component bound to
            // kShaderChannelNone has a source bit but no channel, and skipping it keeps the
            // binding already here.
            const int channel = other.m_Map[component];
            if (channel == kShaderChannelNone)
                continue;
            m_Map[component] = channel;
            m_SourceMap |= 1u << component;
            m_TargetMap |= ChannelBit(channel);
        }
    }

    ParserSubProgram::ParserSubProgram()
    {
        m_VectorParams.reserve(8);
        m_MatrixParams.reserve(4);
        m_TextureParams.reserve(4);
    }

    void ParserSubProgram::SetKeywords(const std::vector<std::string>& names)
    {
        // Starting from an empty set makes a second call replace the first call's keywords; an
        // empty list clears them.
        m_Keywords.Reset();
        for (const std::string& name : names)
            m_Keywords.Enable(keywords::Create(name.c_str()));
    }

    void ParserSubProgram::SetConstBuffer(const char* name, int size)
    {
        ConstantBuffer buffer;
        buffer.m_Name = name;
        buffer.m_Size = size;
        m_ConstantBuffers.push_back(std::move(buffer));
    }

    void ParserSubProgram::BindCB(const char* name, int index)
    {
        // Only the name ties a binding to its buffer. Nothing is looked up, so this may come
        // before or after the matching SetConstBuffer.
        m_ConstantBufferBindings.push_back(BufferBinding{name, index});
    }

    void ParserSubProgram::AddVectorParam(ShaderParamType type, int index, int dimension, const std::string& name)
    {
        // No method closes a buffer, so parameters meant for the sub-program itself have to be
        // added before the first SetConstBuffer.
        std::vector<VectorParameter>& params = m_ConstantBuffers.empty() ? m_VectorParams : m_ConstantBuffers.back().m_VectorParams;
        params.push_back(VectorParameter{name, type, index, dimension});
    }

    void ParserSubProgram::AddMatrixParam(ShaderParamType type, int index, const std::string& name, int rowCount)
    {
        std::vector<MatrixParameter>& params = m_ConstantBuffers.empty() ? m_MatrixParams : m_ConstantBuffers.back().m_MatrixParams;
        params.push_back(MatrixParameter{name, type, index, rowCount});
    }

    void ParserSubProgram::AddTextureParam(int index, const char* name, TextureDimension dimension, int samplerIndex)
    {
        // Textures go to the sub-program's own list even while a constant buffer is open.
        m_TextureParams.push_back(TextureParameter{name, index, samplerIndex, dimension});
    }

    void ParserSubProgram::AddBufferParam(int index, const char* name)
    {
        m_BufferParams.push_back(BufferBinding{name, index});
    }

    ParserProgram::~ParserProgram()
    {
        // A sub-program may sit in one program only, or it would be deleted twice.
        for (ParserSubProgram*& subProgram : m_SubPrograms)
            NORVO_DELETE(subProgram, kMemShader);
    }

    ParserPass::~ParserPass()
    {
        for (ParserProgram*& program : m_Programs)
        {
            if (program != nullptr)
                NORVO_DELETE(program, kMemShader);
        }
    }

    ParserSubShader::~ParserSubShader()
    {
        // The virtual destructor of ParserBasePass makes this reach ~ParserPass, and through it
        // the programs.
        for (ParserBasePass*& pass : m_Passes)
            NORVO_DELETE(pass, kMemShader);
    }

    ParserShader::~ParserShader()
    {
        for (ParserSubShader*& subShader : m_SubShaders)
            NORVO_DELETE(subShader, kMemShader);
    }
}

bool CheckChannelBinding(ShaderChannel channel, VertexComponent component, ShaderErrors* errors)
{
    // The last test relies on enum order: the texture coordinate channels and the tangent form one
    // run that may pair with any texture coordinate component. Generic attributes and
    // kVertexCompNone take any channel, while vertex, normal and color components take only their
    // own.
    const bool valid = (channel == kShaderChannelVertex && component == kVertexCompVertex)
        || component == kVertexCompNone
        || (component >= kVertexCompAttrib0 && component <= kVertexCompAttrib15)
        || (channel == kShaderChannelNormal && component == kVertexCompNormal)
        || (channel == kShaderChannelColor && component == kVertexCompColor)
        || (channel >= kShaderChannelTexCoord0 && channel <= kShaderChannelTangent && component >= kVertexCompTexCoord && component <= kVertexCompTexCoord7);
    if (!valid && errors != nullptr)
    {
        // The longest text, with two 11-character integers, is 52 characters plus the terminator,
        // so 64 is enough.
        char message[64];
        snprintf(message, sizeof(message), "Invalid channel binding (%d to %d)", int(channel), int(component));
        errors->AddShaderError(message, 0, false, false);
    }
    return valid;
}

