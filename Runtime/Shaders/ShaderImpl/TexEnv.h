#pragma once
// The texture environment of a texture property: the bound texture, its
// dimension, the dimension the shader declares and the default texture.
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/GfxDeviceObjects.h"
#include "Runtime/Graphics/TextureTypes.h"
#include "Runtime/Shaders/ShaderImpl/FastPropertyName.h"
#include <string>

namespace Prismal
{
    // What a parsed texture property declares (Prismal::ParserProperty of
    // ShaderParserData.h holds one): here, with the texture environments
    // made from it, below the parser.
    struct ParserTextureProperty
    {
        std::string m_DefaultTextureName;
        TextureDimension m_TexDim = kTexDimAny;
    };

    struct TexEnv
    {
        TextureID m_TextureID;
        TextureDimension m_TexDim = kTexDimNone;
        TextureDimension m_ExpectedTexDim = kTexDimAny;
        FastPropertyName m_DefaultTextureName;

        TexEnv() = default;
        explicit TexEnv(const ParserTextureProperty& property);

        // A texture of another dimension than the declared one is reported
        // with the property's name and assigned all the same.
        void SetTextureInfo(TextureID id, TextureDimension dimension, const FastPropertyName& name);

        // The binding of this environment on the given units; without a
        // texture, the built-in default texture of its dimension.
        void PrepareData(int textureUnit, int samplerUnit, GfxTextureParam* out) const;
    };

    static_assert(sizeof(TexEnv) == 16, "texture records keep their 32-bit layout");
}

// The built-in default texture of each dimension: a table of IDs the
// texture side fills once its built-in textures exist (0 until then).
namespace builtintex
{
    void SetDefaultTexture(TextureDimension dimension, TextureID id);
    // 0 for a dimension outside none..any.
    TextureID GetDefaultTexture(TextureDimension dimension);
    // The environment a lookup answers when no sheet has the texture: the
    // default texture with its dimension, accepting any declared one.
    Prismal::TexEnv GetDefaultTexEnv(TextureDimension dimension);
}
