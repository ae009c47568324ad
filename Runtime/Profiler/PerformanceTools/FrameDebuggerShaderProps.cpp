/*
 * Turns a shader stage's packed parameter block back into named floats, vectors, matrices and
 * textures for the frame debugger. CaptureShaderProps walks the block through a BlockReader: a
 * value list, one list per constant buffer, a texture count and the texture entries, with names
 * and value shapes taken from the program's parameters. The Add methods merge stages by name, so
 * the first stage to bring a property sets its value and later ones add only their bit. The vertex
 * stage has to be captured first, as it empties what earlier passes left.
 */
#include "Runtime/Profiler/PerformanceTools/FrameDebuggerShaderProps.h"

#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Profiler/PerformanceTools/FrameDebuggerData.h"
#include "Runtime/Shaders/ShaderKeywords.h"

#include <cstring>

namespace FrameDebugger
{
    namespace
    {
        // Null when the name is not listed yet. The pointer goes into the vector, so it must not
        // be kept across a push_back.
        template<typename Record>
        Record* FindByName(std::vector<Record>& records, Prismal::FastPropertyName name)
        {
            for (Record& record : records)
                if (record.name == name)
                    return &record;
            return nullptr;
        }

        // Shifting a 32-bit value by 32 or more, or by a negative count, is undefined, so such a
        // stage gives no bit. Stages 1 and 2 give 0x2 and 0x4, together 0x6.
        uint32_t StageBit(int stage) { return stage >= 0 && stage < 32 ? 1u << stage : 0u; }

        // A bounded walk over the packed block.
        class BlockReader
        {
        public:
            // Null data counts as an empty block, so a read fails before the pointer is used.
            BlockReader(const uint8_t* data, size_t size) : m_Data(data), m_Size(data != nullptr ? size : 0) {}
            bool Read(void* out, size_t bytes)
            {
                // m_Position never passes m_Size, so this subtraction cannot wrap, while
                // m_Position + bytes could. A failed read copies nothing and does not move the
                // position.
                if (bytes > m_Size - m_Position)
                    return false;
                std::memcpy(out, m_Data + m_Position, bytes);
                m_Position += bytes;
                return true;
            }

        private:
            const uint8_t* m_Data;
            size_t m_Size;
            size_t m_Position = 0;
        };

        // One list of index/value records ended by -1; false when the block is damaged.
        bool ReadValueList(ShaderProperties& props, int stage, const GpuProgramParameters::ValueParameterArray& list, BlockReader& reader)
        {
            for (;;)
            {
                int32_t index = 0;
                if (!reader.Read(&index, sizeof(index)))
                    return false;
                if (index == -1)
                    return true;
                // A record's length depends on its parameter, so with an unknown index the next
                // record cannot be found and the walk has to stop.
                if (index < 0 || size_t(index) >= list.size())
                    return false;
                const GpuProgramParameters::ValueParameter& param = list[size_t(index)];
                // Arrays travel as a matrix's 64 bytes, like matrices.
                if (param.m_IsMatrix || param.m_ArraySize > 1)
                {
                    Matrix4x4f value;
                    if (!reader.Read(value.m_Data, sizeof(value.m_Data)))
                        return false;
                    props.AddMatrix(param.m_Name, stage, value);
                    continue;
                }
                // A value takes 16 bytes whatever its column count. A one-column parameter uses
                // the first float; other counts are kept as a vector of four.
                float value[4];
                if (!reader.Read(value, sizeof(value)))
                    return false;
                if (param.m_ColCount == 1)
                    props.AddFloat(param.m_Name, stage, value[0]);
                else
                    props.AddVector(param.m_Name, stage, Vector4f(value[0], value[1], value[2], value[3]));
            }
        }
    }

    void ShaderProperties::Clear()
    {
        textures.clear();
        floats.clear();
        vectors.clear();
        matrices.clear();
    }

    // A name already listed keeps its first value and gains the stage's bit: 0.5 from the vertex
    // stage stays when the fragment stage brings 9.
    void ShaderProperties::AddFloat(Prismal::FastPropertyName name, int stage, float value)
    {
        if (Float* found = FindByName(floats, name))
            found->stages |= StageBit(stage);
        else
            floats.push_back(Float{name, StageBit(stage), value});
    }

    void ShaderProperties::AddVector(Prismal::FastPropertyName name, int stage, const Vector4f& value)
    {
        if (Vector* found = FindByName(vectors, name))
            found->stages |= StageBit(stage);
        else
            vectors.push_back(Vector{name, StageBit(stage), value});
    }

    void ShaderProperties::AddMatrix(Prismal::FastPropertyName name, int stage, const Matrix4x4f& value)
    {
        if (Matrix* found = FindByName(matrices, name))
            found->stages |= StageBit(stage);
        else
            matrices.push_back(Matrix{name, StageBit(stage), value});
    }

    void ShaderProperties::AddTexture(Prismal::FastPropertyName name, int stage, TextureID value)
    {
        if (Texture* found = FindByName(textures, name))
        {
            // Returning here also skips the texture lookup, so the ID and the name stay those of
            // the first stage.
            found->stages |= StageBit(stage);
            return;
        }
        ::Texture* texture = ::Texture::FindTextureByID(value);
        // The texture's name is stored at capture time, so showing it later does not need the
        // texture itself.
        Prismal::FastPropertyName textureName;
        textureName.Init(texture != nullptr ? texture->GetName() : "<none>");
        textures.push_back(Texture{name, StageBit(stage), value, textureName});
    }

    std::string FrameDebuggerEventData::ShaderKeywordsToString() const
    {
        std::string text;
        // Bits are visited in rising order, so equal keyword sets give equal text. An empty set
        // gives an empty string.
        for (int i = 0; i < ShaderKeywordSet::kBitCount; ++i)
        {
            if (!shaderKeywords.IsEnabled(i))
                continue;
            if (!text.empty())
                text += ' ';
            text += keywords::GetKeywordName(i);
        }
        return text;
    }

    void CaptureShaderProps(ShaderProperties& props, ShaderType stage, GpuProgramParameters* params, const uint8_t* buffer, size_t size)
    {
        // Stands before the null check, so a vertex stage without parameters still clears the last
        // pass's properties.
        if (stage == kShaderVertex)
            props.Clear();
        if (params == nullptr)
            return;
        BlockReader reader(buffer, size);
        // A damaged list ends the capture, but what was read before the damage stays in props.
        if (!ReadValueList(props, stage, params->GetValueParams(), reader))
            return;
        for (const GpuProgramParameters::ConstantBuffer& cb : params->GetConstantBuffers())
            if (!ReadValueList(props, stage, cb.m_ValueParams, reader))
                return;
        uint32_t textureCount = 0;
        if (!reader.Read(&textureCount, sizeof(textureCount)))
            return;
        const dynamic_array<GpuProgramParameters::TextureParameter>& textureParams = params->GetTextureParams();
        // The count comes with the block: never past the program's own texture list.
        if (textureCount > textureParams.size())
            textureCount = uint32_t(textureParams.size());
        for (uint32_t i = 0; i < textureCount; ++i)
        {
            GfxTextureParam entry;
            if (!reader.Read(&entry, sizeof(entry)))
                return;
            // Names go by position: entry i belongs to the program's texture parameter i, and only
            // the texture ID is taken from the entry.
            props.AddTexture(textureParams[i].m_Name, stage, entry.textureID);
        }
    }
}
