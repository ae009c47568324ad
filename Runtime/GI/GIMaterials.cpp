/*
 * Collects the materials of renderers and terrains and derives from them the keys and values that
 * GI needs. A material's key is made by hashing each chosen property separately, sorting those
 * hashes and folding in the GI flags and shader keywords; the choice is either every saved
 * property or those the meta pass uses. The rest reads a texture with its scale and offset from a
 * material and works out which terrain chunks a rectangle touches.
 */
#include "Runtime/GI/GIMaterials.h"

#include "Runtime/GI/GIHashUtils.h"
#include "Runtime/GI/GIObjectHelpers.h"
#include "Runtime/Graphics/Renderer.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Interfaces/ITerrainManager.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/ShaderImpl/Pass.h"
#include "Runtime/Terrain/Terrain.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
    // Separate bits that can be combined: 3 means both realtime and baked, and adding 4 switches
    // both off.
    const uint32_t kRealtimeEmissive = 1;
    const uint32_t kBakedEmissive = 2;
    const uint32_t kEmissiveIsBlack = 4;

    bool HasFlagWithoutBlack(const Norvo::Material& material, uint32_t flag)
    {
        // The black bit wins over the others: flags 1 pass the realtime test, flags 5 do not.
        const uint32_t flags = material.GetGlobalIlluminationFlags();
        return (flags & flag) != 0 && (flags & kEmissiveIsBlack) == 0;
    }

    Hash128 StartPropertyHash(Prismal::FastPropertyName name)
    {
        Hash128 hash;
        hash.Reset();
        // The name enters as text and not as its index, so the key does not depend on how names
        // are numbered. The terminating zero is left out.
        const char* text = name.GetName();
        FoldIntoHash(hash, text, std::strlen(text));
        return hash;
    }

    void FoldScaleAndOffset(Hash128& hash, const Vector2f& scale, const Vector2f& offset)
    {
        // Plain arrays ensure that exactly the two component floats are hashed.
        const float scaleBytes[2] = {scale.x, scale.y};
        const float offsetBytes[2] = {offset.x, offset.y};
        FoldValueIntoHash(hash, scaleBytes);
        FoldValueIntoHash(hash, offsetBytes);
    }

    // A null set takes every property.
    template<class Wanted>
    Hash128 PropertiesHash(const Norvo::Material& material, Wanted wanted)
    {
        // Each wanted property gives one hash that starts from its name, so equal values under
        // different names stay distinct. For a texture just the scale and offset are folded in, so
        // assigning another texture leaves the key unchanged.
        const NorvoPropertySheet& sheet = material.GetSavedProperties();
        dynamic_array<Hash128> hashes(kMemTempAlloc);
        hashes.reserve(sheet.m_TexEnvs.size() + sheet.m_Floats.size() + sheet.m_Colors.size());
        for (const auto& entry : sheet.m_TexEnvs)
            if (wanted(entry.first))
            {
                Hash128 hash = StartPropertyHash(entry.first);
                FoldScaleAndOffset(hash, entry.second.m_Scale, entry.second.m_Offset);
                hashes.push_back(hash);
            }
        for (const auto& entry : sheet.m_Floats)
            if (wanted(entry.first))
            {
                Hash128 hash = StartPropertyHash(entry.first);
                FoldValueIntoHash(hash, entry.second);
                hashes.push_back(hash);
            }
        for (const auto& entry : sheet.m_Colors)
            if (wanted(entry.first))
            {
                Hash128 hash = StartPropertyHash(entry.first);
                const float colour[4] = {entry.second.r, entry.second.g, entry.second.b, entry.second.a};
                FoldValueIntoHash(hash, colour);
                hashes.push_back(hash);
            }
        // Sorting makes the key independent of the order in which the sheet stores its properties;
        // without it, equal materials could get different keys.
        std::sort(hashes.begin(), hashes.end(), SortByHashPred());
        Hash128 result = HashWithZeroSeeds(hashes.data(), hashes.size() * sizeof(Hash128));
        // Flags and keywords come last and unconditionally, so they affect the key even when no
        // property was wanted.
        FoldValueIntoHash(result, material.GetGlobalIlluminationFlags());
        const NorvoStr& keywords = material.GetShaderKeywords();
        FoldIntoHash(result, keywords.c_str(), keywords.size());
        return result;
    }

    Hash128 ZeroHash()
    {
        Hash128 hash;
        hash.Reset();
        return hash;
    }

    // Gives 0 to limit inclusive, where limit is one past the last chunk. Negative values and NaN
    // fail the first comparison and give 0.
    int ClampedIndex(float value, int limit)
    {
        // Truncation of an out-of-range float is undefined: clamp first.
        if (!(value > 0.0f))
            return 0;
        if (value >= float(limit))
            return limit;
        return int(value);
    }
}

namespace gi
{
    bool HasRealtimeEmissive(const Norvo::Material& material) { return HasFlagWithoutBlack(material, kRealtimeEmissive); }
    bool HasBakedEmissive(const Norvo::Material& material) { return HasFlagWithoutBlack(material, kBakedEmissive); }
    bool HasBakedEmissive(const Norvo::Material& material, bool alsoRealtime)
    {
        return HasBakedEmissive(material) || (alsoRealtime && HasRealtimeEmissive(material));
    }

    // Appends without clearing the array and returns how many were added. A material used in two
    // slots is added twice.
    int GetMaterials(const Renderer* renderer, dynamic_array<Norvo::Material*>& materials)
    {
        if (renderer == nullptr)
            return 0;
        int appended = 0;
        for (int slot = 0; slot < renderer->GetMaterialCount(); ++slot)
        {
            const PPtr<Norvo::Material> reference = renderer->GetMaterial(slot);
            // An empty slot has the id 0 and is skipped before the reference is resolved; one that
            // no longer resolves gives null below and is skipped as well.
            if (reference.GetInstanceID() == 0)
                continue;
            if (Norvo::Material* material = reference)
            {
                materials.push_back(material);
                ++appended;
            }
        }
        return appended;
    }

    int GetMaterials(Terrain* terrain, dynamic_array<Norvo::Material*>& materials)
    {
        ITerrainManager* manager = GetITerrainManager();
        if (terrain == nullptr || manager == nullptr)
            return 0;
        // A terrain contributes at most this one material.
        Norvo::Material* material = manager->TryGetSplatBaseMaterial(*terrain);
        if (material == nullptr)
            return 0;
        materials.push_back(material);
        return 1;
    }

    Hash128 ComputeAllPropsHash(const Norvo::Material* material)
    {
        if (material == nullptr)
            return ZeroHash();
        return PropertiesHash(*material, [](Prismal::FastPropertyName) { return true; });
    }

    Hash128 ComputeMetaPassHash(const Norvo::Material* material)
    {
        if (material == nullptr)
            return ZeroHash();
        const Prismal::Pass* pass = nullptr;
        int passIndex = -1;
        GetMetaShaderPass(*material, pass, passIndex);
        // A shader without a meta pass gives the same zero key as a null material.
        if (pass == nullptr)
            return ZeroHash();
        const PropertyNamesSet& names = pass->GetPropertyNames();
        // Capturing the set by reference is enough, as the test runs only during this call.
        return PropertiesHash(*material, [&names](Prismal::FastPropertyName name) { return names.Contains(name.index); });
    }
}

TextureST::TextureST(Norvo::Material& material, const std::string& name)
{
    Prismal::FastPropertyName property;
    property.Init(name.c_str());
    Init(material, property);
}

void TextureST::Init()
{
    *this = TextureST();
}

void TextureST::Init(Norvo::Material& material, Prismal::FastPropertyName name)
{
    // A missing property resets texture, scale and offset to their defaults, so nothing from an
    // earlier Init remains.
    if (!material.HasProperty(name))
    {
        Init();
        return;
    }
    Texture* found = material.GetTexture(name);
    // A texture of another class is stored as null, but its scale and offset are still taken
    // below.
    texture = found != nullptr && found->IsDerivedFrom(Texture2D::kClassID) ? static_cast<Texture2D*>(found) : nullptr;
    const Vector4f scaleAndOffset = material.GetTextureScaleAndOffset(name);
    scale = Vector2f(scaleAndOffset.x, scaleAndOffset.y);
    offset = Vector2f(scaleAndOffset.z, scaleAndOffset.w);
}

Hash128 ComputeHash(const TextureST& textureST)
{
    Hash128 hash;
    hash.Reset();
    // The texture itself does not enter this hash: two entries with different textures and equal
    // scale and offset hash alike.
    FoldScaleAndOffset(hash, textureST.scale, textureST.offset);
    return hash;
}

// The rectangle is in fractions of the terrain, and the end indices are exclusive. With 4 chunks,
// x 0.3 and width 0.4, the start is floor(1.2) = 1 and the end is ceil(2.8) = 3, so chunks 1 and 2
// are touched. Both chunk counts must be above zero because they are divisors.
TerrainChunkRange ComputeTerrainChunkRange(float x, float y, float width, float height, int chunksX, int chunksY)
{
    const float chunkWidth = 1.0f / float(chunksX);
    const float chunkHeight = 1.0f / float(chunksY);
    TerrainChunkRange range;
    range.x0 = ClampedIndex(std::floor(x / chunkWidth), chunksX);
    range.x1 = ClampedIndex(std::ceil((x + width) / chunkWidth), chunksX);
    range.y0 = ClampedIndex(std::floor(y / chunkHeight), chunksY);
    range.y1 = ClampedIndex(std::ceil((y + height) / chunkHeight), chunksY);
    return range;
}
