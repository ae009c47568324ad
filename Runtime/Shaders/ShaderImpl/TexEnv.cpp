/*
 * Chooses the texture ID a binding carries: the assigned texture, or a shared default for its
 * dimension. The defaults are looked up on every PrepareData call, so one registered later also
 * reaches environments that already exist.
 */
#include "Runtime/Shaders/ShaderImpl/TexEnv.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

#include <atomic>

namespace builtintex
{
    namespace
    {
        // One slot per dimension, indexed by enum value, hence the + 1. Relaxed access is enough
        // because each slot is a lone ID that publishes no other data.
        std::atomic<uint32_t> gDefaultTextures[kTexDimAny + 1];
    }

    void SetDefaultTexture(TextureDimension dimension, TextureID id)
    {
        // Dimensions outside the table are ignored.
        if (dimension >= kTexDimNone && dimension <= kTexDimAny)
            gDefaultTextures[dimension].store(id.m_ID, std::memory_order_relaxed);
    }

    TextureID GetDefaultTexture(TextureDimension dimension)
    {
        if (dimension < kTexDimNone || dimension > kTexDimAny)
            return TextureID();
        return TextureID(gDefaultTextures[dimension].load(std::memory_order_relaxed));
    }

    Prismal::TexEnv GetDefaultTexEnv(TextureDimension dimension)
    {
        Prismal::TexEnv texEnv;
        texEnv.m_TextureID = GetDefaultTexture(dimension);
        // m_ExpectedTexDim keeps its initial kTexDimAny.
        texEnv.m_TexDim = dimension;
        return texEnv;
    }
}

namespace Prismal
{
    void TexEnv::PrepareData(int textureUnit, int samplerUnit, GfxTextureParam* out) const
    {
        out->textureUnit = textureUnit;
        out->samplerUnit = samplerUnit;
        if (m_TextureID.IsValid())
        {
            out->textureID = m_TextureID;
            return;
        }
        // The declared dimension names the kind of default; "any" falls back
        // to a plain 2D texture.
        TextureDimension dimension = m_ExpectedTexDim != kTexDimAny ? m_ExpectedTexDim : m_TexDim;
        // A property declared "any" with nothing bound has m_TexDim none and so ends up with the
        // 2D default.
        if (dimension == kTexDimNone || dimension == kTexDimAny)
            dimension = kTexDim2D;
        // The ID is still 0 if that default has not been registered.
        out->textureID = builtintex::GetDefaultTexture(dimension);
    }

    TexEnv::TexEnv(const ParserTextureProperty& property) : m_ExpectedTexDim(property.m_TexDim)
    {
        if (!property.m_DefaultTextureName.empty())
            m_DefaultTextureName.Init(property.m_DefaultTextureName.c_str());
    }

    void TexEnv::SetTextureInfo(TextureID id, TextureDimension dimension, const FastPropertyName& name)
    {
        m_TextureID = id;
        m_TexDim = dimension;
        // Clearing a property, with an invalid ID and dimension none, is not a mismatch. An
        // invalid ID with a real dimension is still checked.
        const bool assigned = id.IsValid() || dimension != kTexDimNone;
        if (assigned && m_ExpectedTexDim != kTexDimAny && m_ExpectedTexDim != dimension)
        {
            ErrorString(Format("Error assigning '%s' texture to '%s' texture property '%s': Dimensions must match",
                               GetTextureDimensionName(dimension), GetTextureDimensionName(m_ExpectedTexDim),
                               name.GetName()));
        }
    }
}
