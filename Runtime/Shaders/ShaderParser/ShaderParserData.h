#pragma once
// Records of a parsed shader's property block.
#include "Runtime/Graphics/TextureTypes.h"
#include <string>

namespace Prismal
{
    // The default texture of a texture property.
    struct ParserTextureProperty
    {
        std::string m_DefaultTextureName;
        TextureDimension m_TexDim = kTexDimAny;
    };
}
