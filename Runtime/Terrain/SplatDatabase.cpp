/*
 * Keeps a terrain's texture layers and their weights, and bakes them into a base map and a smaller
 * specular or metallic map. Each alpha map holds the weights of four layers, one per channel.
 * RecalculateBasemap does all the baking: changes of layers or resolution run it at once, while
 * painted weights and material flags set m_BaseMapDirty for RecalculateBasemapIfDirty. On load the
 * bake may run on the loading thread into unregistered textures, which AwakeFromLoad then
 * registers and uploads on the main thread; if that bake built nothing, AwakeFromLoad bakes there
 * instead.
 */
#include "Runtime/Terrain/SplatDatabase.h"

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/CreateObjectFromCode.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TerrainTextures.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"
#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
    ProfilerInformation gGenerateBasemapMarker("Terrain.GenerateBasemap", kGroupRender);

    // Textures built or read here stay within this side; larger stored
    // settings are refused rather than allocated.
    const int kMaxSplatTextureSide = 4096;
    using TerrainTextures::kHideAndDontSave;


    // Truncation towards zero that stays defined for NaN and huge values.
    int64_t TruncToInt64(float v)
    {
        // NaN is the one value not equal to itself; it becomes 0.
        if (!(v == v))
            return 0;
        // The limit lies a little below 2^63, about 9.22e18, so whatever reaches the cast fits in
        // 64 bits.
        if (v >= 9.0e18f)
            return INT64_MAX;
        if (v <= -9.0e18f)
            return INT64_MIN;
        return int64_t(v);
    }

    // Clamps to the int range instead of wrapping: 3e9 gives 2147483647, and NaN gives 0.
    int TruncToInt(float v)
    {
        const int64_t t = TruncToInt64(v);
        return int(std::min<int64_t>(std::max<int64_t>(t, INT32_MIN), INT32_MAX));
    }

    // Rounds to the nearest byte: 0.5 gives 127.5 + 0.5 = 128. Values above 1 give 255, while
    // negative ones and NaN give 0.
    uint8_t ChannelToByte(float v)
    {
        if (v > 1.0f)
            return 255;
        return uint8_t(TruncToInt(std::max(v, 0.0f) * 255.0f + 0.5f));
    }

    // One layer's point sampler over its texture, in 16.16 fixed point.
    struct LayerSampler
    {
        dynamic_array<ColorRGBA32> pixels{kMemTempAlloc};
        // The same texels as 0 to 1 floats, filled only for a linear blend. They are still gamma
        // encoded; the blend squares them itself.
        dynamic_array<ColorRGBAf> linear{kMemTempAlloc};
        int stride = 1;
        // The upper 16 bits of a position are the texel index and the lower 16 the fraction. A
        // mask is size * 65536 - 1, so ANDing with it tiles a power-of-two size and never gives an
        // index beyond the last texel.
        uint32_t maskX = 0, maskY = 0, stepX = 0, stepY = 0, startX = 0, currentX = 0, currentY = 0;
        // Index of the first texel of the current source row, worked out once per output row.
        uint32_t rowOffset = 0;
    };

    // Scales four packed bytes by w / 256, two at a time. Masking leaves 8 free bits above each
    // byte, enough for 255 * 255 = 65025. A channel of 255 at weight 128 gives 127, and at weight
    // 255 gives 254. Callers add the results without clamping, so the weights of one texel must
    // not sum to more than 256, or a channel could carry into its neighbour.
    inline uint32_t BlendByte(uint32_t p, uint32_t w)
    {
        return (((w * (p & 0x00FF00FFu)) >> 8) & 0x00FF00FFu) + ((w * ((p >> 8) & 0x00FF00FFu)) & 0xFF00FF00u);
    }

    // Red goes in the lowest byte by shifting, so the layout does not depend on the machine's byte
    // order. StorePacked is the inverse.
    inline uint32_t Packed(const ColorRGBA32& c)
    {
        return uint32_t(c.r) | uint32_t(c.g) << 8 | uint32_t(c.b) << 16 | uint32_t(c.a) << 24;
    }

    inline void StorePacked(uint8_t* texel, uint32_t word)
    {
        texel[0] = uint8_t(word);
        texel[1] = uint8_t(word >> 8);
        texel[2] = uint8_t(word >> 16);
        texel[3] = uint8_t(word >> 24);
    }
}

SplatDatabase::SplatDatabase(TerrainData* owner) : m_Splats(kMemTerrain), m_AlphaTextures(kMemTerrain), m_Owner(owner)
{
}

SplatDatabase::~SplatDatabase()
{
    // Textures built on the loading thread and never registered are in no
    // object table: nothing else could free them.
    for (TerrainTextures::BuiltTexture* texture : {&m_BaseMap, &m_SpecularMetallicMap})
    {
        if (texture->IsUnregistered())
            texture->Destroy();
    }
}

// 0 when there is no owner; used to tie log messages to the terrain.
int SplatDatabase::OwnerInstanceID() const
{
    return m_Owner != nullptr ? m_Owner->GetInstanceID() : 0;
}

// Does nothing if a layer texture or alpha map cannot be resolved on this thread. No base map is
// built then, and AwakeFromLoad sees that and bakes itself.
void SplatDatabase::AwakeFromLoadThreaded()
{
    RecalculateBasemap(true);
}

void SplatDatabase::AwakeFromLoad(int)
{
    // Runs first, so that a bake below finds replacements for missing alpha maps.
    CheckConsistency();
    if (DidCreateOnLoadingThread())
        UploadBasemap();
    else
        RecalculateBasemap(false);
}

// An unregistered base map is itself the sign that the loading thread built it. UploadBasemap
// registers the map and so ends this state.
bool SplatDatabase::DidCreateOnLoadingThread() const
{
    return m_BaseMap.IsUnregistered();
}

void SplatDatabase::MainThreadCleanup()
{
    m_BaseMap.Destroy();
    m_SpecularMetallicMap.Destroy();
}

void SplatDatabase::CheckConsistency()
{
    // Rounds up to whole maps of four layers: 4 layers need 1 map, 5 need 2.
    const size_t needed = (m_Splats.size() + 3) / 4;
    // Entries the array lacks are left out: their layers weigh 0.
    for (size_t j = 0; j < needed && j < m_AlphaTextures.size(); ++j)
    {
        const int id = m_AlphaTextures[j].GetInstanceID();
        if (id != 0 && InstanceIDToObject(id) != nullptr)
            continue;
        // The first map starts with red at 1 and the others at 0, so the first layer covers the
        // terrain and the weights of each texel sum to 1.
        Texture2D* alphamap = AllocateAlphamap(j == 0 ? ColorRGBAf(1, 0, 0, 0) : ColorRGBAf(0, 0, 0, 0));
        m_AlphaTextures[j] = alphamap;
        m_BaseMapDirty = true;
    }
}

// Stores both values unclamped and bakes nothing; the code that allocates or indexes by them
// applies its own limits.
void SplatDatabase::Init(int alphamapResolution, int baseMapResolution)
{
    m_AlphamapResolution = alphamapResolution;
    m_BaseMapResolution = baseMapResolution;
}

// Chooses whether the second map holds the metallic value or the specular colour. A change only
// marks the bake as stale.
void SplatDatabase::SetMaterialRequiresMetallic(bool value)
{
    if (value != m_MaterialRequiresMetallic)
        m_BaseMapDirty = true;
    m_MaterialRequiresMetallic = value;
}

// Decides whether a layer texture without alpha gets the layer's smoothness as its alpha in the
// base map.
void SplatDatabase::SetMaterialRequiresSmoothness(bool value)
{
    if (value != m_MaterialRequiresSmoothness)
        m_BaseMapDirty = true;
    m_MaterialRequiresSmoothness = value;
}

namespace
{
    void ClearAlphaMap(Texture2D* texture, const ColorRGBAf& fill)
    {
        ImageReference image;
        if (texture == nullptr || !texture->GetWriteImageReference(&image, 0, 0))
        {
            ErrorString("Unable to retrieve image reference");
            return;
        }
        // Format 5 stores A, R, G, B.
        const uint8_t texel[4] = {ChannelToByte(fill.a), ChannelToByte(fill.r), ChannelToByte(fill.g), ChannelToByte(fill.b)};
        for (int y = 0; y < image.GetHeight(); ++y)
        {
            // Each row is addressed through the image, so the write does not assume that rows
            // follow each other without padding.
            uint8_t* row = image.GetRowPtr(y);
            for (int x = 0; x < image.GetWidth(); ++x)
                std::memcpy(row + x * 4, texel, 4);
        }
        texture->UpdateImageData();
    }
}

Texture2D* SplatDatabase::AllocateAlphamap(const ColorRGBAf& fill)
{
    Texture2D* texture = CreateObjectFromCode<Texture2D>(kAwakeDefault, kMemBaseObject);
    if (texture == nullptr)
        return nullptr;
    // Init accepts any value, so the side is limited here to 1 to 4096.
    const int size = std::clamp<int>(m_AlphamapResolution, 1, kMaxSplatTextureSide);
    // ClearAlphaMap writes four bytes per texel in this format's order, so the two must change
    // together.
    texture->ResizeWithFormat(size, size, kTexFormatARGB32, true);
    texture->SetWrapMode(1);
    ClearAlphaMap(texture, fill);
    // The number is the array's current length. SetSplatPrototypes appends after this call, so its
    // maps are named SplatAlpha 0, SplatAlpha 1 and so on.
    texture->SetName(Format("SplatAlpha %u", unsigned(m_AlphaTextures.size())).c_str());
    return texture;
}

// Adds or removes alpha maps only at the end of the array. Maps that stay keep their painted
// weights, which belong to layer positions: after a reorder, the layer now in position 2 takes the
// weights painted for the old one.
void SplatDatabase::SetSplatPrototypes(const dynamic_array<SplatPrototype>& layers)
{
    const size_t needed = (layers.size() + 3) / 4;
    while (m_AlphaTextures.size() < needed)
    {
        Texture2D* alphamap = AllocateAlphamap(m_AlphaTextures.empty() ? ColorRGBAf(1, 0, 0, 0) : ColorRGBAf(0, 0, 0, 0));
        // A null from a failed allocation is appended too, so the loop still ends.
        m_AlphaTextures.push_back(PPtr<Texture2D>(alphamap));
    }
    if (m_AlphaTextures.size() > needed)
    {
        // Destroyed before the array shrinks, as the references to them are dropped with it.
        for (size_t j = needed; j < m_AlphaTextures.size(); ++j)
            DestroySingleObject(static_cast<Texture2D*>(m_AlphaTextures[j]));
        m_AlphaTextures.resize_uninitialized(needed);
    }
    m_Splats = layers;
    RecalculateBasemap(false);
}

// Discards the painted weights: existing maps are resized and refilled so that the first layer
// covers everything. The size is clamped to 16 to 2048, so 5000 becomes 2048.
void SplatDatabase::SetAlphamapResolution(int resolution)
{
    m_AlphamapResolution = std::clamp<int>(resolution, 16, 2048);
    for (size_t j = 0; j < m_AlphaTextures.size(); ++j)
    {
        Texture2D* alphamap = m_AlphaTextures[j];
        if (alphamap == nullptr)
            continue;
        alphamap->ResizeWithFormat(m_AlphamapResolution, m_AlphamapResolution, kTexFormatARGB32, true);
        ClearAlphaMap(alphamap, j == 0 ? ColorRGBAf(1, 0, 0, 0) : ColorRGBAf(0, 0, 0, 0));
    }
    RecalculateBasemap(false);
}

void SplatDatabase::SetBaseMapResolution(int resolution)
{
    m_BaseMapResolution = std::clamp<int>(resolution, 16, 2048);
    RecalculateBasemap(false);
}

Texture2D* SplatDatabase::GetAlphaTexture(int index)
{
    if (index < 0 || size_t(index) >= m_AlphaTextures.size())
        return nullptr;
    return TerrainTextures::Resolve(m_AlphaTextures[index].GetInstanceID(), false);
}

// Resolve takes a flag for the loading thread, hence the negated argument.
bool SplatDatabase::CheckAlphamaps(bool onMainThread)
{
    for (const PPtr<Texture2D>& alphamap : m_AlphaTextures)
    {
        if (TerrainTextures::Resolve(alphamap.GetInstanceID(), !onMainThread) == nullptr)
            return false;
    }
    return true;
}

// Meant for the loading thread, as both lookups resolve for it. One unresolved texture is enough
// to put the whole bake off to the main thread, where a missing layer texture is reported and
// replaced by white.
bool SplatDatabase::CheckResourcesAvailable()
{
    for (const SplatPrototype& layer : m_Splats)
    {
        if (TerrainTextures::Resolve(layer.texture.GetInstanceID(), true) == nullptr)
            return false;
    }
    return CheckAlphamaps(false);
}

// Fills out with one byte per layer for each alpha texel, all layers of a texel side by side. A
// first pass reports missing or mismatched maps and may correct m_AlphamapResolution, so a caller
// that indexes the result must read the resolution after this call.
void SplatDatabase::GetAlphamaps(dynamic_array<uint8_t>& out, bool onMainThread)
{
    const int n = int(m_Splats.size());
    for (size_t j = 0; j < m_AlphaTextures.size(); ++j)
    {
        Texture2D* alphamap = TerrainTextures::Resolve(m_AlphaTextures[j].GetInstanceID(), !onMainThread);
        if (alphamap == nullptr)
        {
            DebugStringToFile(Format("splatdatabase alphamap %d is null", int(j)).c_str(), 0, __FILE__, __LINE__, kLogModeError, OwnerInstanceID());
            continue;
        }
        if (alphamap->GetDataWidth() == m_AlphamapResolution)
            continue;
        if (j == 0)
        {
            DebugStringToFile(Format("splatdatabase alphamap %d texture size doesn't match alphamap resolution setting: please resave the terrain asset.", 0).c_str(),
                              0, __FILE__, __LINE__, kLogModeWarning, OwnerInstanceID());
            // The first map's real width overrides the stored setting, and later maps are compared
            // with the new value. One that differs is skipped below, so its layers weigh 0.
            m_AlphamapResolution = alphamap->GetDataWidth();
        }
        else
        {
            DebugStringToFile(Format("splatdatabase alphamap %d texture size doesn't match to other alphamap textures.", int(j)).c_str(), 0,
                              __FILE__, __LINE__, kLogModeError, OwnerInstanceID());
        }
    }

    // A stored resolution out of reach reads as one texel of no weight.
    const int a = m_AlphamapResolution >= 1 && m_AlphamapResolution <= kMaxSplatTextureSide ? m_AlphamapResolution : 1;
    // Cleared first so that every element counts as new and is set to 0, even when the caller
    // passes an array already in use.
    out.clear();
    out.resize_initialized(size_t(a) * size_t(a) * size_t(n), 0);
    if (n == 0)
        return;
    dynamic_array<ColorRGBA32> texels(kMemTempAlloc);
    for (size_t j = 0; j < m_AlphaTextures.size() && int(4 * j) < n; ++j)
    {
        Texture2D* alphamap = TerrainTextures::Resolve(m_AlphaTextures[j].GetInstanceID(), !onMainThread);
        if (alphamap == nullptr || alphamap->GetDataWidth() != a || alphamap->GetDataHeight() != a)
        {
            DebugStringToFile(Format("splatdatabase alphamap %d is invalid", int(j)).c_str(), 0, __FILE__, __LINE__, kLogModeError, OwnerInstanceID());
            continue;
        }
        texels.resize_uninitialized(size_t(a) * a);
        if (!alphamap->GetPixels32(0, texels.data(), int(texels.size())))
        {
            DebugStringToFile(Format("splatdatabase alphamap %d is invalid", int(j)).c_str(), 0, __FILE__, __LINE__, kLogModeError, OwnerInstanceID());
            continue;
        }
        // The last map may be partly used: with 6 layers, map 1 supplies 2 channels.
        const int channels = std::min(4, n - int(4 * j));
        for (size_t t = 0; t < texels.size(); ++t)
        {
            // With 6 layers, texel 10, map 1 and channel 1 land at 10 * 6 + 4 + 1 = 65, the weight
            // of layer 5.
            for (int k = 0; k < channels; ++k)
                out[t * n + 4 * j + k] = texels[t][k];
        }
    }
}

// The index must lie within m_AlphaTextures; the callers loop over that array. Null tells them to
// skip the map, which leaves its layers at 0 on a read and unchanged on a write.
Texture2D* SplatDatabase::AlphamapForRectangle(int index, int width, int height, bool writing)
{
    Texture2D* alphamap = TerrainTextures::Resolve(m_AlphaTextures[index].GetInstanceID(), false);
    if (alphamap == nullptr)
    {
        DebugStringToFile(Format("splatdatabase alphamap %d is null", index).c_str(), 0, __FILE__, __LINE__, kLogModeError, OwnerInstanceID());
        return nullptr;
    }
    // A rectangle larger than the texture cannot be read or written; nothing
    // is allocated for it. A write says so as the texture's own write would.
    if (width > alphamap->GetDataWidth() || height > alphamap->GetDataHeight())
    {
        if (writing)
            ErrorString("Texture rectangle is out of bounds");
        return nullptr;
    }
    return alphamap;
}

// out must hold width * height * layer count floats, ordered by row, then column, then layer.
// Nothing is written for an empty rectangle or when there are no layers.
void SplatDatabase::GetAlphamaps(int x, int y, int width, int height, float* out)
{
    const int n = int(m_Splats.size());
    if (width <= 0 || height <= 0 || out == nullptr || n == 0)
        return;
    // Layers without an alpha map weigh 0.
    std::fill(out, out + size_t(width) * size_t(height) * size_t(n), 0.0f);
    dynamic_array<ColorRGBAf> texels(kMemTempAlloc);
    for (size_t j = 0; j < m_AlphaTextures.size() && int(4 * j) < n; ++j)
    {
        Texture2D* alphamap = AlphamapForRectangle(int(j), width, height, false);
        if (alphamap == nullptr)
            continue;
        texels.resize_initialized(size_t(width) * height, ColorRGBAf(0, 0, 0, 0));
        // A failed read counts as weight 0 instead of passing on texels left from the previous
        // map.
        if (!alphamap->GetPixels(x, y, width, height, 0, texels.data(), 0))
            std::fill(texels.begin(), texels.end(), ColorRGBAf(0, 0, 0, 0));
        const int channels = std::min(4, n - int(4 * j));
        for (int r = 0; r < height; ++r)
        {
            for (int c = 0; c < width; ++c)
            {
                const ColorRGBAf& texel = texels[size_t(r) * width + c];
                const float values[4] = {texel.r, texel.g, texel.b, texel.a};
                // With 5 layers and a width of 4, row 1, column 2 and map 1 start at (4 + 2) * 5 +
                // 4 = 34.
                for (int k = 0; k < channels; ++k)
                    out[(size_t(r) * width + c) * n + 4 * j + k] = values[k];
            }
        }
    }
}

// Takes the layout the float GetAlphamaps produces and stores the weights as given, without making
// them sum to 1.
void SplatDatabase::SetAlphamaps(int x, int y, int width, int height, const float* in)
{
    const int n = int(m_Splats.size());
    if (width <= 0 || height <= 0 || in == nullptr)
        return;
    dynamic_array<ColorRGBAf> texels(kMemTempAlloc);
    for (size_t j = 0; j < m_AlphaTextures.size(); ++j)
    {
        Texture2D* alphamap = AlphamapForRectangle(int(j), width, height, true);
        if (alphamap == nullptr)
            continue;
        // Without the clear, texels would keep the previous map's values in channels this map does
        // not fill. With 5 layers, the second map's green, blue and alpha are written as 0.
        texels.clear();
        texels.resize_initialized(size_t(width) * height, ColorRGBAf(0, 0, 0, 0));
        const int channels = std::min(4, n - int(4 * j));
        for (int r = 0; r < height; ++r)
        {
            for (int c = 0; c < width; ++c)
            {
                // Treats the four consecutive floats of a colour as an array that starts at red.
                float* texel = &texels[size_t(r) * width + c].r;
                for (int k = 0; k < channels; ++k)
                    texel[k] = in[(size_t(r) * width + c) * n + 4 * j + k];
            }
        }
        alphamap->SetPixels(x, y, width, height, width * height, texels.data(), 0, 0);
        alphamap->UpdateImageData();
    }
    // Only marks the bake as stale, so several painted rectangles can share one bake through
    // RecalculateBasemapIfDirty.
    m_BaseMapDirty = true;
}

// Returns a square RGBA32 texture with mipmaps, or null on failure. A new texture starts
// unregistered on either thread and stays so until UploadBasemap; one that already fits is reused
// as it is.
Texture2D* SplatDatabase::CreateOrResize(TerrainTextures::BuiltTexture& built, int size, bool onLoadingThread)
{
    Texture2D* texture = built.Get();
    if (texture == nullptr)
    {
        texture = TerrainTextures::NewUnregistered(onLoadingThread);
        // Adopted before it is initialised, so built owns the texture even when InitTexture fails,
        // and a later call finds it and resizes it.
        built.Adopt(texture);
        if (texture == nullptr || !texture->InitTexture(size, size, kTexFormatRGBA32, Texture2D::kMipMapFlag, 1, -1))
            return nullptr;
        return texture;
    }
    if (texture->GetDataWidth() != size || texture->GetDataHeight() != size || texture->GetDataFormat() != kTexFormatRGBA32 ||
        !texture->HasMipMap())
        return texture->ResizeWithFormat(size, size, kTexFormatRGBA32, true) ? texture : nullptr;
    return texture;
}

// Picks a mip of each layer texture close to the base map's scale, steps through them in fixed
// point while blending by the alpha weights, then blends the specular or metallic colours the same
// way. On a main-thread call it uploads the result as well. An early return leaves m_BaseMapDirty
// as it was.
void SplatDatabase::RecalculateBasemap(bool onLoadingThread)
{
    if (onLoadingThread && !CheckResourcesAvailable())
        return;
    PROFILER_AUTO(gGenerateBasemapMarker);

    const int R = m_BaseMapResolution;
    Texture2D* baseMap = R >= 1 && R <= kMaxSplatTextureSide ? CreateOrResize(m_BaseMap, R, onLoadingThread) : nullptr;
    if (baseMap == nullptr)
    {
        DebugStringToFile("Unable to create base map", 0, __FILE__, __LINE__, kLogModeError, OwnerInstanceID());
        return;
    }
    const int alphaForSize = m_AlphamapResolution >= 1 ? m_AlphamapResolution : 1;
    // A quarter of the base map's side, but no finer than the alpha maps and at least 1: sides
    // 1024 and 512 give 256, while 2048 and 128 give 128.
    const int m2 = std::max(1, std::min(R / 4, alphaForSize));
    Texture2D* specularMap = CreateOrResize(m_SpecularMetallicMap, m2, onLoadingThread);
    if (specularMap == nullptr)
    {
        DebugStringToFile("Unable to create base map", 0, __FILE__, __LINE__, kLogModeError, OwnerInstanceID());
        return;
    }

    const Vector3f size = m_Owner != nullptr ? m_Owner->GetHeightmap().GetSize() : Vector3f(0, 0, 0);
    const int n = int(m_Splats.size());
    dynamic_array<LayerSampler> samplers(kMemTempAlloc);
    samplers.resize_initialized(size_t(n));
    bool anySRGB = false;
    for (int i = 0; i < n; ++i)
    {
        const SplatPrototype& layer = m_Splats[i];
        LayerSampler& sampler = samplers[i];
        Texture2D* texture = TerrainTextures::Resolve(layer.texture.GetInstanceID(), onLoadingThread);
        if (texture == nullptr)
        {
            DebugStringToFile(Format("TerrainData is missing splat texture %d.", i).c_str(), 0, __FILE__, __LINE__, kLogModeError,
                              OwnerInstanceID());
            // The layer still blends in by its weight, as plain white. Its steps and masks stay 0,
            // so every lookup hits this single texel.
            sampler.pixels.push_back(ColorRGBA32(255, 255, 255, 255));
            continue;
        }
        // One texture with a stored colour space other than 0 decides the flag for the whole base
        // map.
        if (texture->GetStoredColorSpace() != 0)
            anySRGB = true;
        const int w = texture->GetDataWidth();
        const int h = texture->GetDataHeight();
        // Repeats of the texture across the terrain: a size of 1000 with tiles of 10 gives 100.
        // The second tile axis runs along the terrain's z.
        const float tilesX = size.x / layer.tileSize.x;
        const float tilesY = size.z / layer.tileSize.y;
        // Base map pixels covered by one repeat: 1024 / 100 gives 10. The minimum of 1 keeps the
        // division below from dividing by 0.
        const int64_t tx = std::max<int64_t>(1, TruncToInt64(float(R) / tilesX));
        const int64_t ty = std::max<int64_t>(1, TruncToInt64(float(R) / tilesY));
        const int64_t quotient = (int64_t(w) * int64_t(h)) / (tx * ty);
        // Half the log2 of the texels per output pixel is the number of times both sides can be
        // halved. For a 512 x 512 texture and 10 x 10 pixels, 262144 / 100 = 2621, half its log2
        // is about 5.7, so level 5 with 16 x 16 texels is read. A quotient of 0 gives minus
        // infinity, hence a negative q and level 0.
        const int q = TruncToInt(log2f(float(quotient)) * 0.5f);
        const int mipCount = texture->CountDataMipmaps();
        const int level = q < 0 ? 0 : std::max(0, std::min(q, mipCount - 1));
        const TextureFormat format = texture->GetDataFormat() == kTexFormatNone ? kTexFormatARGB32 : texture->GetDataFormat();
        const int minSize = GetMinimumTextureMipSizeForFormat(format);
        // Small mips are read at the format's minimum size: with a minimum of 4, a side of 2
        // becomes 4.
        const int mw = std::max(w >> level, minSize);
        const int mh = std::max(h >> level, minSize);
        sampler.pixels.resize_initialized(size_t(mw) * size_t(mh), ColorRGBA32(0, 0, 0, 0));
        if (!texture->GetPixels32(level, sampler.pixels.data(), int(sampler.pixels.size())))
        {
            // A failed read leaves the layer's colour black, so it adds nothing to the colour sum.
            std::fill(sampler.pixels.begin(), sampler.pixels.end(), ColorRGBA32(0, 0, 0, 0));
            DebugStringToFile("Failed to get pixels of splat texture", 0, __FILE__, __LINE__, kLogModeError, OwnerInstanceID());
        }
        if (m_MaterialRequiresSmoothness && !HasAlphaTextureFormat(format) && !sampler.pixels.empty())
        {
            // Truncates: a smoothness of 0.5 gives 127. Textures whose format has alpha keep their
            // own.
            const uint8_t alpha = uint8_t(TruncToInt(layer.smoothness * 255.0f));
            for (ColorRGBA32& p : sampler.pixels)
                p.a = alpha;
        }
        sampler.stride = mw;
        sampler.maskX = uint32_t(mw) * 65536u - 1u;
        sampler.maskY = uint32_t(mh) * 65536u - 1u;
        // Source texels per output pixel in 16.16: 100 repeats of 16 texels over 1024 pixels are
        // 1.5625 texels, stored as 102400.
        sampler.stepX = uint32_t(TruncToInt64(tilesX * float(mw) / float(R) * 65536.0f));
        sampler.stepY = uint32_t(TruncToInt64(tilesY * float(mh) / float(R) * 65536.0f));
        // The offset in texels: 2.5 units on tiles of 10 with 16 texels is 4 texels. The cast
        // keeps the low 32 bits, so an offset of -2.5 wraps under the mask to texel 12.
        sampler.startX = uint32_t(TruncToInt64(layer.tileOffset.x / size.x * tilesX * float(mw) * 65536.0f));
        const uint32_t startY = uint32_t(TruncToInt64(layer.tileOffset.y / size.z * tilesY * float(mh) * 65536.0f));
        sampler.currentX = 0;
        // Half a step moves the sample to the centre of the output pixel. The vertical position
        // carries on from row to row, whereas the horizontal one restarts with each row.
        sampler.currentY = (startY + uint32_t(int32_t(sampler.stepY) / 2)) & sampler.maskY;
    }

    baseMap->SetStoredColorSpaceNoDirtyNoApply(anySRGB ? TextureColorSpace(1) : TextureColorSpace(0));
    // Colours are blended as squares only when the project is linear and some layer is marked;
    // otherwise the stored bytes are mixed directly.
    const bool linearBlend = anySRGB && GetActiveColorSpace() == kColorSpaceLinear;

    dynamic_array<uint8_t> weights(kMemTempAlloc);
    GetAlphamaps(weights, !onLoadingThread);
    // Read after GetAlphamaps, which may have changed the resolution. The limits match the ones
    // applied there, so the indices below stay inside weights.
    const int A = m_AlphamapResolution >= 1 && m_AlphamapResolution <= kMaxSplatTextureSide ? m_AlphamapResolution : 1;
    dynamic_array<float> floatWeights(kMemTempAlloc);
    if (linearBlend)
    {
        floatWeights.resize_uninitialized(weights.size());
        for (size_t i = 0; i < weights.size(); ++i)
            floatWeights[i] = float(weights[i]) / 255.0f;
        for (LayerSampler& sampler : samplers)
        {
            sampler.linear.resize_uninitialized(sampler.pixels.size());
            for (size_t p = 0; p < sampler.pixels.size(); ++p)
            {
                const ColorRGBA32& c = sampler.pixels[p];
                sampler.linear[p] = ColorRGBAf(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f);
            }
        }
    }

    baseMap->UnshareTextureData();
    ImageReference image;
    if (!baseMap->GetWriteImageReference(&image, 0, 0))
    {
        DebugStringToFile("Unable to create base map", 0, __FILE__, __LINE__, kLogModeError, OwnerInstanceID());
        return;
    }
    // Without layers the base map is plain white.
    if (n == 0)
    {
        for (int r = 0; r < image.GetHeight(); ++r)
            std::memset(image.GetRowPtr(r), 255, size_t(image.GetWidth()) * 4);
    }
    else
    {
        // Alpha texels per base map pixel in 16.16, taking the nearest one at or below. With sides
        // 512 and 1024 it is 32768, so row 5 reads alpha row 2.
        const int64_t W = (int64_t(A) * 65536) / R;
        for (int r = 0; r < R; ++r)
        {
            for (LayerSampler& sampler : samplers)
            {
                sampler.currentX = (uint32_t(int32_t(sampler.stepX) / 2) + sampler.startX) & sampler.maskX;
                sampler.rowOffset = (sampler.currentY >> 16) * uint32_t(sampler.stride);
            }
            const int64_t alphaRow = (int64_t(r) * W) >> 16;
            uint8_t* row = image.GetRowPtr(r);
            for (int c = 0; c < R; ++c)
            {
                const int64_t alphaColumn = (int64_t(c) * W) >> 16;
                const size_t t = size_t(alphaRow * A + alphaColumn);
                if (linearBlend)
                {
                    float acc[4] = {0, 0, 0, 0};
                    for (int i = 0; i < n; ++i)
                    {
                        LayerSampler& sampler = samplers[i];
                        const ColorRGBAf& p = sampler.linear[sampler.rowOffset + (sampler.currentX >> 16)];
                        sampler.currentX = (sampler.currentX + sampler.stepX) & sampler.maskX;
                        const float f = floatWeights[t * n + i];
                        // Squares stand in for the gamma curve and the root below undoes them.
                        // White and black at weight 0.5 each give sqrt(0.5) * 255, stored as 180,
                        // where the byte blend would give about 127.
                        acc[0] += f * p.r * p.r;
                        acc[1] += f * p.g * p.g;
                        acc[2] += f * p.b * p.b;
                        acc[3] += f * p.a * p.a;
                    }
                    for (int k = 0; k < 4; ++k)
                        row[c * 4 + k] = uint8_t(TruncToInt(std::sqrt(acc[k]) * 255.0f));
                }
                else
                {
                    uint32_t sum = 0;
                    for (int i = 0; i < n; ++i)
                    {
                        LayerSampler& sampler = samplers[i];
                        const uint32_t p = Packed(sampler.pixels[sampler.rowOffset + (sampler.currentX >> 16)]);
                        sampler.currentX = (sampler.currentX + sampler.stepX) & sampler.maskX;
                        sum += BlendByte(p, weights[t * n + i]);
                    }
                    StorePacked(row + c * 4, sum);
                }
            }
            // Moves down once per output row, after all its columns have used the old row offset.
            for (LayerSampler& sampler : samplers)
                sampler.currentY = (sampler.currentY + sampler.stepY) & sampler.maskY;
        }
    }

    // The specular colour, or the metallic value as grey, blended by the
    // same weights.
    dynamic_array<uint32_t> layerSpecular(kMemTempAlloc);
    for (const SplatPrototype& layer : m_Splats)
    {
        const Vector4f& s = layer.specularMetallic;
        // The metallic value is the fourth component, repeated as grey; the specular colour is the
        // first three.
        const ColorRGBA32 c = m_MaterialRequiresMetallic ? ColorRGBA32(ChannelToByte(s.w), ChannelToByte(s.w), ChannelToByte(s.w), 255)
                                                         : ColorRGBA32(ChannelToByte(s.x), ChannelToByte(s.y), ChannelToByte(s.z), 255);
        layerSpecular.push_back(Packed(c));
    }
    specularMap->UnshareTextureData();
    ImageReference specular;
    // If the map cannot be written, its old content stays and the base map is still finished.
    if (specularMap->GetWriteImageReference(&specular, 0, 0))
    {
        // The same mapping as for the base map, at this map's size: 512 over 256 gives a step of 2
        // alpha texels.
        const int64_t W2 = (int64_t(A) * 65536) / m2;
        for (int r = 0; r < m2; ++r)
        {
            uint8_t* row = specular.GetRowPtr(r);
            const int64_t alphaRow = (int64_t(r) * W2) >> 16;
            for (int c = 0; c < m2; ++c)
            {
                const int64_t alphaColumn = (int64_t(c) * W2) >> 16;
                const size_t t = size_t(alphaRow * A + alphaColumn);
                uint32_t sum = 0;
                for (int i = 0; i < n; ++i)
                    sum += BlendByte(layerSpecular[i], weights[t * n + i]);
                StorePacked(row + c * 4, sum);
            }
        }
    }

    // Only level 0 was written above, so the smaller levels are rebuilt from it before any upload.
    baseMap->RebuildMipMap();
    specularMap->RebuildMipMap();
    // A bake on the loading thread stops short of the upload, which AwakeFromLoad does later on
    // the main thread.
    if (!onLoadingThread)
        UploadBasemap();
    // Remembered so that GetBasemap can tell when the active colour space has changed since this
    // bake.
    m_ColorSpace = GetActiveColorSpace();
    m_BaseMapDirty = false;
}

void SplatDatabase::RecalculateBasemapIfDirty()
{
    if (m_BaseMapDirty)
        RecalculateBasemap(false);
}

// Main thread only. Registration and its settings happen once per texture, whereas the final awake
// runs after each bake so that the new pixels take effect.
void SplatDatabase::UploadBasemap()
{
    for (TerrainTextures::BuiltTexture* built : {&m_BaseMap, &m_SpecularMetallicMap})
    {
        Texture2D* texture = built->Get();
        if (texture == nullptr)
            continue;
        if (built->IsUnregistered())
        {
            built->Register();
            texture->SetHideFlags(kHideAndDontSave);
            texture->SetWrapMode(1);
        }
        texture->AwakeFromLoad(kAwakeDefault);
    }
}

// Bakes again when the active colour space differs from the one last baked for. It does not look
// at m_BaseMapDirty, so pending edits need RecalculateBasemapIfDirty first. Returns null until the
// map has been registered.
Texture2D* SplatDatabase::GetBasemap()
{
    if (m_ColorSpace != int(GetActiveColorSpace()))
        RecalculateBasemap(false);
    return m_BaseMap.IsRegistered() ? m_BaseMap.Get() : nullptr;
}

// Makes no colour space check of its own. Both maps come from the same bake, so calling GetBasemap
// first brings this one up to date too.
Texture2D* SplatDatabase::GetSpecularMetallicMap()
{
    return m_SpecularMetallicMap.IsRegistered() ? m_SpecularMetallicMap.Get() : nullptr;
}
