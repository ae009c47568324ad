#include "Runtime/Camera/ReflectionProbes.h"
#include "Runtime/Graphics/CubemapTexture.h"
#include "Runtime/Graphics/GeneratedTextures.h"
#include "Runtime/Graphics/ImageConversion.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Math/ColorSpace.h"

namespace
{
    ReflectionProbes* s_ReflectionProbes = nullptr;

    // In gamma space the texture's own colour space plays no part.
    Vector4f DecodeValues(const Texture& texture, float intensity)
    {
        const TextureColorSpace space =
            GetActiveColorSpace() == kColorSpaceLinear ? texture.GetStoredColorSpace() : kTexColorSpaceLinear;
        return GetTextureDecodeValuesWithIntensity(texture.GetUsageMode(), space, intensity);
    }

    // An anchor placed without a probe of its own moves the sampling bounds
    // to itself.
    AABB AnchoredBounds(const AABB& worldBounds, PPtr<Transform> anchor)
    {
        AABB bounds = worldBounds;
        if (Transform* transform = anchor)
            bounds.GetCenter() = transform->GetPosition();
        return bounds;
    }
}

ReflectionProbes::ReflectionProbes() : m_DefaultIntensity(1.0F), m_CubeBounds(kMemRenderer) {}

void ReflectionProbes::InitializeClass()
{
    if (s_ReflectionProbes == nullptr)
        s_ReflectionProbes = NORVO_NEW(ReflectionProbes, kMemRenderer)();
}

void ReflectionProbes::CleanupClass()
{
    NORVO_DELETE(s_ReflectionProbes, kMemRenderer);
    s_ReflectionProbes = nullptr;
}

ReflectionProbes& GetReflectionProbes()
{
    ReflectionProbes::InitializeClass();
    return *s_ReflectionProbes;
}

void ReflectionProbes::SetDefaultTexture(PPtr<Texture> texture, float intensity)
{
    m_DefaultTexture = texture;
    m_DefaultIntensity = intensity;
    UpdateSampleData();
}

Texture* ReflectionProbes::GetDefaultTexture() const
{
    if (Texture* texture = m_DefaultTexture)
        return texture;
    return builtintex::GetBlackCube();
}

Vector4f ReflectionProbes::CalculateHDRDecodeValuesForDefaultTexture() const
{
    if (const Texture* texture = m_DefaultTexture)
        return DecodeValues(*texture, m_DefaultIntensity);
    if (const Texture* black = builtintex::GetBlackCube())
        return DecodeValues(*black, m_DefaultIntensity);
    return GetTextureDecodeValues(kTexUsageNone, kTexColorSpaceLinear);
}

ReflectionSample ReflectionProbes::GenerateDefaultSample() const
{
    ReflectionSample sample;
    const Texture* texture = m_DefaultTexture;
    const Vector4f decode = texture != nullptr ? DecodeValues(*texture, m_DefaultIntensity)
                                               : GetTextureDecodeValues(kTexUsageNone, kTexColorSpaceLinear);
    const TextureID id = texture != nullptr ? texture->GetTextureID() : builtintex::GetBlackCubeTextureID();
    for (ReflectionSampleEntry* entry : {&sample.first, &sample.second})
    {
        entry->box = AABB(Vector3f::zero, Vector3f::infinityVec);
        entry->texture = id;
        entry->hdrDecode = decode;
    }
    return sample;
}

void ReflectionProbes::UpdateSampleData()
{
    m_CubeBounds.resize_uninitialized(0);
    m_DefaultSample = GenerateDefaultSample();
}

void ReflectionProbes::GetSample(const AABB& worldBounds, PPtr<Transform> anchor, int usage, ReflectionSample& sample) const
{
    if (m_CubeBounds.empty())
    {
        sample = m_DefaultSample;
        return;
    }
    GetSample(worldBounds, AnchoredBounds(worldBounds, anchor), ~0u, 1, usage, sample);
}

void ReflectionProbes::GetSample(const AABB&, const AABB&, uint32_t, int32_t, int, ReflectionSample& sample) const
{
    // Probe slots come with the probe components; until then no object has
    // a probe to sample.
    sample = m_DefaultSample;
}
