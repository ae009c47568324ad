// Debug textures of the registered systems: their inputs, their part of
// the atlas outputs and their lit input points.
#include "Runtime/GI/Enlighten/EnlightenDebugTextures.h"

#include "Runtime/GI/Enlighten/DynamicOutputTextures.h"
#include "Runtime/GI/Enlighten/EnlightenConversion.h"
#include "Runtime/GI/Enlighten/EnlightenRuntimeManager.h"
#include "Runtime/GI/Enlighten/HLRTManager.h"
#include "Runtime/Graphics/LightmapSettings.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Utilities/SpookyV2.h"
#include "Runtime/Utilities/Word.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace
{
    // Turns a colour channel into a byte, rounding to nearest: 0.5 gives 127.5 + 0.5 = 128, and
    // 0.25 gives 63.75 + 0.5 = 64.25, cut to 64.
    uint8_t ChannelByte(float value)
    {
        // The negated test also catches NaN, which fails every comparison. Converting NaN to an
        // integer further down would be undefined.
        if (!(value > 0.0f))
            return 0;
        if (value > 1.0f)
            return 255;
        return uint8_t(value * 255.0f + 0.5f);
    }

    // SpookyHash reads the two result words as its seeds and then overwrites them, so the returned
    // hash depends on both the seed and the value. Chained calls therefore depend on their order.
    Hash128 FoldInt(const Hash128& seed, int value)
    {
        Hash128 result = seed;
        SpookyHash::Hash128(&value, sizeof(value), &result.hashData.u64[0], &result.hashData.u64[1]);
        return result;
    }

    // Inputs are copied from the system's texture data of the albedo size.
    bool CopyInputTexels(const SystemCoreData& data, const uint8_t* texels, ColorRGBA32* out, int texelCount)
    {
        int width = 0, height = 0;
        if (texels == nullptr || !data.GetAlbedoSize(width, height))
            return false;
        const int64_t count = int64_t(width) * int64_t(height);
        // The count is formed in 64 bits so that a large size cannot wrap past this check. A
        // picture smaller than the buffer is accepted, and the texels after it keep what the
        // caller had there.
        if (count > int64_t(texelCount))
            return false;
        std::memcpy(static_cast<void*>(out), texels, size_t(count) * sizeof(ColorRGBA32));
        return true;
    }

    // Chunk counts come from the scene's file: a picture past this edge
    // is refused rather than allocated.
    const int64_t kMaxChunkedPictureEdge = 16384;

    // The chunks of a terrain whose first chunk is this system, each its
    // own system of the first chunk's size: false for any other system.
    bool GetTerrainChunks(const EnlightenSceneMapping& mapping, const Hash128& inputSystemHash, int& chunksX, int& chunksY)
    {
        // A true result also promises that both counts are positive, so callers may multiply and
        // loop with them unchecked.
        return mapping.GetTerrainNumChunks(chunksX, chunksY, inputSystemHash) && chunksX > 0 && chunksY > 0;
    }

    // Every chunk's picture of the type at its column and row of the
    // terrain: (width × chunksX) × (height × chunksY) texels into pixels.
    bool ComposeTerrainChunks(EnlightenRuntimeManager& manager, const EnlightenSceneMapping& mapping, const Hash128& inputSystemHash,
                              int type, int width, int height, int chunksX, int chunksY, dynamic_array<ColorRGBA32>& pixels)
    {
        // The products are taken in 64 bits and compared with the limit before anything is
        // allocated. The allocation below relies on both edges having passed.
        const int64_t pictureWidth = int64_t(width) * chunksX, pictureHeight = int64_t(height) * chunksY;
        if (pictureWidth > kMaxChunkedPictureEdge || pictureHeight > kMaxChunkedPictureEdge)
            return false;
        // The chunks' systems are taken as consecutive in the mapping, starting at this id. The
        // terrain's instance ID comes from the first renderer entry of that same system and is
        // needed to look up each chunk's placement.
        const int firstSystem = mapping.GetSystemIdFromInputSystemHash(inputSystemHash);
        const EnlightenRendererInformation* terrain = mapping.GetRenderersBegin(firstSystem);
        if (terrain == nullptr)
            return false;
        const int terrainID = terrain->renderer.GetInstanceID();
        const dynamic_array<EnlightenSystemInformation>& systems = mapping.GetSystems();
        // Sized before the chunks are read, so a later failure leaves a partly filled picture
        // behind. Callers must use the pixels only when the result is true.
        pixels.resize_initialized(size_t(pictureWidth) * size_t(pictureHeight), ColorRGBA32(0, 0, 0, 0));
        dynamic_array<ColorRGBA32> chunk(kMemTempAlloc);
        chunk.resize_initialized(size_t(width) * size_t(height), ColorRGBA32(0, 0, 0, 0));
        const int64_t chunkCount = int64_t(chunksX) * chunksY;
        for (int64_t m = 0; m < chunkCount; ++m)
        {
            // A chunk count larger than the remaining systems ends here rather than reading past
            // the array.
            const int64_t index = int64_t(firstSystem) + m;
            if (index >= int64_t(systems.size()))
                return false;
            const Hash128& chunkHash = systems[size_t(index)].inputSystemHash;
            // A chunk of a smaller size must not show the one before it.
            std::fill(chunk.begin(), chunk.end(), ColorRGBA32(0, 0, 0, 0));
            Vector4f st;
            // Only types that GetRuntimeTextureData can fill get through. Irradiance and
            // directionality fail here and are read from the atlas by CreateRuntimeTexture
            // instead.
            if (!manager.GetRuntimeTextureData(chunkHash, type, chunk.data(), width * height) ||
                !mapping.GetTerrainChunkUVST(st, terrainID, chunkHash))
                return false;
            // Offset divided by scale gives the chunk's position, and adding a half before the
            // floor absorbs float error: scale 0.5 with offset 0.5 gives 1, and a quotient of
            // 0.999 still gives 1 rather than 0.
            const int column = int(std::floor(st.z / st.x + 0.5f));
            const int row = int(std::floor(st.w / st.y + 0.5f));
            // This range check is what keeps the row copies below inside the picture.
            if (column < 0 || column >= chunksX || row < 0 || row >= chunksY)
                return false;
            // Rows are copied one by one because the picture is wider than a chunk. With 4 × 5
            // chunks in two columns, the chunk at column 1, row 1 starts at texel (1 × 5 + 0) × 8
            // + 4 = 44.
            for (int y = 0; y < height; ++y)
                std::memcpy(static_cast<void*>(&pixels[(size_t(row) * size_t(height) + size_t(y)) * size_t(pictureWidth) + size_t(column) * size_t(width)]),
                            &chunk[size_t(y) * size_t(width)], size_t(width) * sizeof(ColorRGBA32));
        }
        return true;
    }
}

bool ComputeLitPointTextureSize(int pointCount, int& width, int& height)
{
    // Also rejects the -1 that GetNumLitDusterPoints returns for an unknown system. Width and
    // height stay untouched.
    if (pointCount < 1)
        return false;
    width = std::max(1, int(std::floor(std::sqrt(float(pointCount)))));
    // The added 1 makes room for a partly filled last row: 17 points give width 4 and 17 / 4 + 1 =
    // 5.25, so 5 rows with 20 texels. An exact fit gets a spare row, as 16 points also give 4 × 5.
    height = int(float(pointCount) / float(width) + 1.0f);
    return true;
}

void WriteLitPointTexels(const dynamic_array<EnlightenDebugPoint>& points, ColorRGBA32* out, int texelCount)
{
    if (out == nullptr || texelCount < 1)
        return;
    // Unused texels end up with alpha 0, which tells them apart from a black point, whose alpha
    // GetLitDusterPoints sets to 1.
    for (int i = 0; i < texelCount; ++i)
        out[i] = ColorRGBA32(0, 0, 0, 0);
    const size_t count = std::min(points.size(), size_t(texelCount));
    for (size_t i = 0; i < count; ++i)
    {
        const float* c = points[i].color;
        out[i] = ColorRGBA32(ChannelByte(c[0]), ChannelByte(c[1]), ChannelByte(c[2]), ChannelByte(c[3]));
    }
}

const SystemCoreData* EnlightenRuntimeManager::FindSystemData(const Hash128& inputSystemHash) const
{
    // Lookup takes two steps: the input system hash leads to a content hash, and the data manager
    // is keyed by that one. Null means that either step found nothing.
    auto found = m_GuidToHash.find(inputSystemHash);
    return found != m_GuidToHash.end() ? m_DataManager.GetSystemData(found->second) : nullptr;
}

bool EnlightenRuntimeManager::GetRuntimeTextureSize(const Hash128& inputSystemHash, int type, int& width, int& height) const
{
    // Handled before the system core is looked at, since this size depends on the point count
    // alone.
    if (type == kGITextureTypeLitDusterPoints)
        return ComputeLitPointTextureSize(GetNumLitDusterPoints(inputSystemHash), width, height);
    const SystemCoreData* data = FindSystemData(inputSystemHash);
    if (data == nullptr || data->radSystemCore == nullptr)
        return false;
    // Both inputs share the albedo size and count as missing while their texel pointer is null.
    // The output types take their size from the system's metadata, so they report one even before
    // anything was solved.
    switch (type)
    {
        case kGITextureTypeAlbedo:
            return data->GetAlbedoTextureData() != nullptr && data->GetAlbedoSize(width, height);
        case kGITextureTypeEmissive:
            return data->GetEmissiveTextureData() != nullptr && data->GetAlbedoSize(width, height);
        // This type reports the output size although CreateRuntimeTexture refuses to make a
        // texture of it.
        case kGITextureTypeNone:
        case kGITextureTypeIrradiance:
        case kGITextureTypeDirectionality:
            width = data->radSystemCore->m_MetaData.m_OutputWidth;
            height = data->radSystemCore->m_MetaData.m_OutputHeight;
            return true;
        default:
            return false;
    }
}

bool EnlightenRuntimeManager::GetRuntimeTextureData(const Hash128& inputSystemHash, int type, ColorRGBA32* out, int texelCount)
{
    if (out == nullptr)
        return false;
    if (type == kGITextureTypeLitDusterPoints)
    {
        dynamic_array<EnlightenDebugPoint> points(kMemTempAlloc);
        if (!GetLitDusterPoints(inputSystemHash, points))
            return false;
        WriteLitPointTexels(points, out, texelCount);
        return true;
    }
    const SystemCoreData* data = FindSystemData(inputSystemHash);
    if (data == nullptr || data->radSystemCore == nullptr)
        return false;
    if (type == kGITextureTypeAlbedo)
        return CopyInputTexels(*data, data->GetAlbedoTextureData(), out, texelCount);
    if (type == kGITextureTypeEmissive)
        return CopyInputTexels(*data, data->GetEmissiveTextureData(), out, texelCount);
    // Irradiance and directionality also end here: their texels live in the atlas, which
    // CreateRuntimeTexture reads directly.
    return false;
}

// Lets a caller see whether a picture may have changed without building it. The system and type
// are folded first, then the update counter that belongs to the type. No lookup is made, so an
// unregistered system gets a hash too.
Hash128 EnlightenRuntimeManager::GetRuntimeTextureHash(const Hash128& inputSystemHash, int type) const
{
    const Hash128 hash = FoldInt(inputSystemHash, type);
    if (type == kGITextureTypeAlbedo || type == kGITextureTypeEmissive)
        return FoldInt(hash, m_AlbedoUpdateCount);
    if (type == kGITextureTypeIrradiance || type == kGITextureTypeDirectionality || type == kGITextureTypeLitDusterPoints)
        return FoldInt(hash, m_OutputUpdateCount);
    // Types without a counter have a hash that stays fixed for a given system.
    return hash;
}

Texture2D* EnlightenRuntimeManager::CreateRuntimeTexture(const Hash128& inputSystemHash, int type)
{
    int width = 0, height = 0;
    if (!GetRuntimeTextureSize(inputSystemHash, type, width, height))
        return nullptr;
    // Every type needs the system's entry in the scene mapping, even those whose texels do not
    // come from the atlas.
    const LightmapSettings* settings = GetLightmapSettingsPtr();
    const EnlightenSystemInformation* system =
        settings != nullptr ? settings->GetEnlightenSceneMapping().GetEnlightenSystemForInputSystemHash(inputSystemHash) : nullptr;
    if (system == nullptr)
        return nullptr;
    const EnlightenSceneMapping& mapping = settings->GetEnlightenSceneMapping();
    // A chunked terrain is shown whole from its first chunk.
    int chunksX = 0, chunksY = 0;
    const bool chunked = GetTerrainChunks(mapping, inputSystemHash, chunksX, chunksY);
    dynamic_array<ColorRGBA32> pixels(kMemTempAlloc);
    if (type == kGITextureTypeIrradiance || type == kGITextureTypeDirectionality)
    {
        // Atlases are found by the radiosity system hash, not by the input system hash used for
        // everything else here.
        Texture2D* atlas = GetSystemTexture(system->radiositySystemHash, type == kGITextureTypeIrradiance ? kDynamicIrradiance : kDynamicDirectionality);
        if (atlas == nullptr)
            return nullptr;
        // With a 4 × 4 output and 2 × 2 chunks each edge is (4 - 1) × 2 + 1 = 7 texels, not 8.
        if (chunked)
        {
            // Neighbouring chunks share their edge texels in the atlas.
            const int64_t wide = int64_t(width - 1) * chunksX + 1, high = int64_t(height - 1) * chunksY + 1;
            if (wide > kMaxChunkedPictureEdge || high > kMaxChunkedPictureEdge)
                return nullptr;
            width = int(wide);
            height = int(high);
        }
        pixels.resize_uninitialized(size_t(width) * size_t(height));
        // One rectangle is read from the first chunk's offset, so this depends on the chunks lying
        // side by side in the atlas.
        if (!atlas->GetPixels(system->atlasOffsetX, system->atlasOffsetY, width, height, 0, pixels.data(), 0))
            return nullptr;
    }
    else if (type == kGITextureTypeNone)
        return nullptr;
    else if (chunked)
    {
        if (!ComposeTerrainChunks(*this, mapping, inputSystemHash, type, width, height, chunksX, chunksY, pixels))
            return nullptr;
        // The size grows only after composing, because ComposeTerrainChunks expects the size of a
        // single chunk. The texture below needs the whole: 4 × 5 becomes 8 × 10 for 2 × 2 chunks.
        width *= chunksX;
        height *= chunksY;
    }
    else
    {
        pixels.resize_uninitialized(size_t(width) * size_t(height));
        if (!GetRuntimeTextureData(inputSystemHash, type, pixels.data(), width * height))
            return nullptr;
    }

    // Emissive and irradiance are marked as RGBM so that their texels are decoded as such. The
    // other types are shown as plain sRGB colours.
    const bool rgbm = type == kGITextureTypeEmissive || type == kGITextureTypeIrradiance;
    Texture2D* texture = BuildSystemTexture(width, height, kTexFormatRGBA32, rgbm ? kTexUsageLightmapRGBM : kTexUsageNone,
                                            Format("Norvo GI textype:%d (%dx%d)", type, width, height).c_str());
    if (texture == nullptr)
        return nullptr;
    if (!rgbm)
        texture->SetStoredColorSpace(kTexColorSpaceSRGB);
    texture->SetPixels32(0, pixels.data(), int(pixels.size()));
    texture->UpdateImageDataDontTouchMipmap();
    // Irradiance and directionality keep the filter mode they were built with.
    if (type != kGITextureTypeIrradiance && type != kGITextureTypeDirectionality)
        texture->SetFilterMode(0);
    return texture;
}

// Returns -1 when the system, its data or its input workspace is missing, which keeps that case
// apart from a system with no points.
int EnlightenRuntimeManager::GetNumLitDusterPoints(const Hash128& inputSystemHash) const
{
    const SystemCoreData* data = FindSystemData(inputSystemHash);
    const Enlighten::BaseSystem* system = FindSystem(inputSystemHash);
    if (data == nullptr || data->inputWorkspace == nullptr || system == nullptr)
        return -1;
    return system->GetInputPointCount();
}

// Appends to the given array without clearing it, and leaves it untouched on failure.
bool EnlightenRuntimeManager::GetLitDusterPoints(const Hash128& inputSystemHash, dynamic_array<EnlightenDebugPoint>& points)
{
    const Enlighten::BaseSystem* system = FindSystem(inputSystemHash);
    auto content = m_GuidToHash.find(inputSystemHash);
    const Enlighten::InputWorkspace* workspace = nullptr;
    Enlighten::InputLightingBuffer* copied = nullptr;
    if (system == nullptr || content == m_GuidToHash.end() || !GetInputLightingData(content->second, &workspace, &copied))
        return false;
    // The solves write the points' light on the kit's threads: read a copy.
    std::unique_ptr<Enlighten::InputLightingBuffer> buffer(copied);
    // The unique_ptr above owns the copied buffer and frees it on return, so what is needed from
    // it must be in this vector by then.
    std::vector<Enlighten::BaseSystem::LitPoint> lit;
    system->GetLitPoints(*buffer, lit);
    for (const Enlighten::BaseSystem::LitPoint& point : lit)
    {
        EnlightenDebugPoint debug;
        debug.flags = 1u << 24;
        debug.color[0] = point.colour[0];
        debug.color[1] = point.colour[1];
        debug.color[2] = point.colour[2];
        // Full alpha marks the texel as holding a point once WriteLitPointTexels has turned it
        // into 255.
        debug.color[3] = 1.0f;
        std::memcpy(debug.position, point.position, sizeof(debug.position));
        std::memcpy(debug.normal, point.normal, sizeof(debug.normal));
        points.push_back(debug);
    }
    return true;
}
