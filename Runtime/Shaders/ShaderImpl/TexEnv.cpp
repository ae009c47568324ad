#include "Runtime/Shaders/ShaderImpl/TexEnv.h"
#include "Runtime/Shaders/ShaderParser/ShaderParserData.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

namespace Prismal
{
    TexEnv::TexEnv(const ParserTextureProperty& property) : m_ExpectedTexDim(property.m_TexDim)
    {
        if (!property.m_DefaultTextureName.empty())
            m_DefaultTextureName.Init(property.m_DefaultTextureName.c_str());
    }

    void TexEnv::SetTextureInfo(TextureID id, TextureDimension dimension, const FastPropertyName& name)
    {
        m_TextureID = id;
        m_TexDim = dimension;
        const bool assigned = id.IsValid() || dimension != kTexDimNone;
        if (assigned && m_ExpectedTexDim != kTexDimAny && m_ExpectedTexDim != dimension)
        {
            ErrorString(Format("Error assigning %s texture to %s texture property '%s': Dimensions must match",
                               GetTextureDimensionName(dimension), GetTextureDimensionName(m_ExpectedTexDim),
                               name.GetName()));
        }
    }
}
