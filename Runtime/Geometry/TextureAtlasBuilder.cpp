// The texture atlas builder: sizes, packing, format choice and the copies
// into the atlas's pixel data.
#include "Runtime/Geometry/TextureAtlas.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

using TextureAtlas::Node;

namespace
{
    // These numbers travel through AtlasTexture and AtlasImageServices as plain ints, so they must
    // stay equal to the format values used there. The tests repeat the same literals.
    enum
    {
        kFormatARGB16 = 2,
        kFormatRGBA32 = 4,
        kFormatARGB32 = 5,
        kFormatDXT1 = 10,
        kFormatDXT5 = 12,
        kFormatRGBA16 = 13
    };

    // One mode holds for the whole atlas, not per source. The DXT5 mode also accepts DXT1 sources,
    // which CopyBlocks converts on the way, while a single source that cannot be copied as blocks
    // moves the whole atlas to pixels.
    enum CopyMode
    {
        kCopyPixels = 0,
        kCopyDXT1Blocks = 1,
        kCopyDXT5Blocks = 2
    };

    // Lower bound that PackTextureAtlas puts on the caller's maximum, so a zero or negative
    // maximum still gives a usable atlas side.
    const int kMinimumAtlasSize = 8;
    const int kMaxShrinkPasses = 100;
    const int kRGBA32BytesPerPixel = 4;
    const int kDefaultAwakeMode = 0;
    const char* const kNoServicesMessage = "Texture atlases cannot be packed: no image services are installed";

    // Pixel size a source takes up in the atlas, without padding. FitSide may halve it and
    // PlaceTextures may shrink it further, so it can be smaller than the texture itself.
    struct PackedSize
    {
        int width;
        int height;
    };

    // What the sources have in common. copyMode is only the first choice here, because
    // PlaceTextures drops it to pixels once it has to shrink.
    struct SourceSummary
    {
        int copyMode;
        bool allSixteenBit;
        bool anyMipmaps;
    };

    // The ranges are inclusive. DXT1 (10) and DXT5 (12) fall in the first one, while RGBA16 (13)
    // lies just past its end and counts as uncompressed.
    bool IsCompressedFormat(int format)
    {
        return (format >= 10 && format <= 12) || (format >= 28 && format <= 36) || (format >= 41 && format <= 59);
    }

    // The format of loaded image data wins over the stored one. Without image data a stored -1
    // counts as ARGB32, so such a source rules out both block copies and a 16-bit atlas.
    int GetCurrentFormat(const AtlasTexture& texture)
    {
        if (texture.HasImageData())
            return texture.GetImageDataFormat();
        const int stored = texture.GetStoredTextureFormat();
        return stored == -1 ? kFormatARGB32 : stored;
    }

    // Halves a side above the maximum until it is no longer above it.
    int FitSide(int side, int maximum, bool& scaled)
    {
        if (side <= maximum || side <= 4)
            return side;
        for (;;)
        {
            // Tested before halving, so the loop also ends once a side of 9 or less has been
            // halved. For example, 5000 against a maximum of 1024 goes 2500, 1250, 625.
            const bool smallest = side <= 9;
            side /= 2;
            // The flag is only ever raised, so one variable can collect the result for both width
            // and height.
            scaled = true;
            if (side <= maximum || smallest)
                return side;
        }
    }

    // Smallest power of two that is not below the value: 90 gives 128 and 64 stays 64. Zero gives
    // 1, so the result can be used as a divisor.
    int64_t NextPowerOfTwo(int64_t value)
    {
        int64_t power = 1;
        while (power < value)
            power *= 2;
        return power;
    }

    // Doubles in 64 bits so that a large side cannot overflow before it is capped. With a maximum
    // of 1000, 512 becomes 1000 rather than 1024.
    int DoubleSide(int side, int maximum)
    {
        return int(std::min<int64_t>(2 * int64_t(side), maximum));
    }

    // Widened before multiplying, since the product of two int sides can exceed 32 bits.
    int64_t Area(const PackedSize& size)
    {
        return int64_t(size.width) * size.height;
    }

    // Starts from the strictest answer, DXT1 blocks, and only moves away from it: DXT5 replaces
    // DXT1, and pixels replace either. Once the mode is pixels no later source can bring blocks
    // back, so the order of the sources does not matter.
    SourceSummary SummarizeSources(AtlasTexture* const* textures, int count, const bool* scaled)
    {
        SourceSummary summary = {kCopyDXT1Blocks, true, false};
        bool anyWithoutMipmaps = false;
        for (int i = 0; i < count; ++i)
        {
            const int format = GetCurrentFormat(*textures[i]);
            if (format != kFormatARGB16 && format != kFormatRGBA16)
                summary.allSixteenBit = false;
            // A halved source no longer has the dimensions of its stored blocks, so it has to go
            // through the pixel path even when its format is DXT.
            if (scaled[i] || (format != kFormatDXT1 && format != kFormatDXT5))
                summary.copyMode = kCopyPixels;
            else if (format == kFormatDXT5 && summary.copyMode == kCopyDXT1Blocks)
                summary.copyMode = kCopyDXT5Blocks;
            if (textures[i]->HasMipMap())
                summary.anyMipmaps = true;
            else
                anyWithoutMipmaps = true;
        }
        // Blocks copied level by level need every source to have the levels.
        if (summary.anyMipmaps && anyWithoutMipmaps)
            summary.copyMode = kCopyPixels;
        return summary;
    }

    // Packs into the current atlas size, growing it up to the maximum and
    // then shrinking the sizes to three quarters per pass. The tree holding
    // every placement, or null after the last shrink pass.
    std::unique_ptr<Node> PlaceTextures(dynamic_array<PackedSize>& sizes, const dynamic_array<int>& order, int maximum,
                                        int padding, int& copyMode, int& width, int& height, dynamic_array<Node*>& placements)
    {
        int shrinkPasses = 0;
        for (;;)
        {
            // Each attempt starts from an empty tree, because the atlas size or the source sizes
            // have changed since the last one. Pointers in placements from a failed attempt die
            // with its tree, and a successful attempt overwrites every entry.
            std::unique_ptr<Node> root(new Node(0.0f, 0.0f, float(width), float(height)));
            if (root == nullptr)
                return nullptr;
            bool placedAll = true;
            for (int index : order)
            {
                placements[index] = root->Insert(float(sizes[index].width), float(sizes[index].height), float(padding),
                                                 copyMode != kCopyPixels);
                if (placements[index] == nullptr)
                {
                    placedAll = false;
                    break;
                }
            }
            if (placedAll)
                return root;

            if (width == maximum && height == maximum)
            {
                // Only reached when the atlas is at its maximum on both sides. Every source
                // shrinks alike, so a side of 64 goes 48, 36, 27, 20. A source with either side at
                // 4 or less keeps both sides.
                for (PackedSize& size : sizes)
                {
                    if (size.width > 4 && size.height > 4)
                    {
                        size.width = 3 * size.width / 4;
                        size.height = 3 * size.height / 4;
                    }
                }
                // Resized sources no longer match their blocks.
                copyMode = kCopyPixels;
                ++shrinkPasses;
            }
            // Growth stops at the maximum: beyond it a size that is not a
            // power of two would keep doubling past what the device takes.
            else if (width == maximum)
                height = DoubleSide(height, maximum);
            else if (height == maximum)
                width = DoubleSide(width, maximum);
            else if (width < height)
                width = DoubleSide(width, maximum);
            else
                height = DoubleSide(height, maximum);
            // Ends the search after 100 failed attempts at full size. Without it, sources too
            // small to shrink but too many to fit would loop forever.
            if (shrinkPasses >= kMaxShrinkPasses)
                return nullptr;
        }
    }

    // The block modes dictate the format, since their bytes are copied without decoding to pixels.
    // Sixteen bits are kept only if every source has them and the device supports one of the two
    // formats, with ARGB16 tried first; anything else becomes ARGB32.
    int ChooseAtlasFormat(int copyMode, bool allSixteenBit, const AtlasImageServices& services)
    {
        if (copyMode == kCopyDXT1Blocks)
            return kFormatDXT1;
        if (copyMode == kCopyDXT5Blocks)
            return kFormatDXT5;
        if (allSixteenBit)
        {
            if (services.IsFormatSupported(kFormatARGB16))
                return kFormatARGB16;
            if (services.IsFormatSupported(kFormatRGBA16))
                return kFormatRGBA16;
        }
        return kFormatARGB32;
    }

    // Relies on sizes being the unscaled source sizes, which holds because any halving or
    // shrinking switches the mode to pixels. Source and destination pointers advance together
    // through their mip chains.
    void CopyBlocks(AtlasTexture& atlas, int atlasWidth, int atlasHeight, int atlasFormat, AtlasTexture* const* textures,
                    const dynamic_array<int>& order, const dynamic_array<PackedSize>& sizes,
                    const dynamic_array<Node*>& placements, const AtlasImageServices& services)
    {
        const int64_t blockBytes = atlasFormat == kFormatDXT1 ? 8 : 16;
        for (int index : order)
        {
            AtlasTexture& texture = *textures[index];
            if (!texture.HasImageData())
            {
                // The source still has its place and rectangle, because its stored format was
                // enough for packing. Its area keeps the zeros written by PackTextureAtlas.
                ErrorString(Format("Could not read texture data for texture '%s'. Make sure that Read/Write access is enabled in the texture importer advanced settings\n",
                                   texture.GetName()));
                continue;
            }
            const int sourceFormat = texture.GetImageDataFormat();
            const uint8_t* source = texture.GetImageData();
            uint8_t* destinationLevel = atlas.GetImageData();
            const Node& node = *placements[index];
            int x = int(node.x), y = int(node.y);
            float nodeWidth = node.width, nodeHeight = node.height;
            int sourceWidth = sizes[index].width, sourceHeight = sizes[index].height;
            int destinationWidth = atlasWidth, destinationHeight = atlasHeight;
            const int levels = std::min(texture.CountDataMipmaps(), atlas.CountDataMipmaps());
            for (int level = 0; level < levels; ++level)
            {
                // Offset in whole 4x4 blocks. In a 128 wide DXT1 level, y = 64 gives 16 * 128 / 4
                // = 512 blocks, or 4096 bytes, and x = 64 adds 16 blocks, or 128 bytes.
                uint8_t* destination = destinationLevel + (x / 4 + (int64_t(y / 4) * destinationWidth) / 4) * blockBytes;
                if (sourceFormat == atlasFormat)
                    services.BlitCopyCompressedImage(atlasFormat, source, sourceWidth, sourceHeight, destination, destinationWidth,
                                                     destinationHeight);
                else
                    services.BlitCopyCompressedDXT1ToDXT5(source, sourceWidth, sourceHeight, destination, destinationWidth,
                                                          destinationHeight);

                // Smaller levels only while the placement stays on whole blocks.
                if ((x / 2) % 4 != 0 || (y / 2) % 4 != 0 || nodeWidth < 8.0f || nodeHeight < 8.0f || level + 1 >= levels)
                    break;
                // Levels lie one after another, so each pointer skips the level just copied. This
                // has to happen before the dimensions are halved, and each side uses its own
                // format because DXT1 and DXT5 levels differ in size.
                source += services.CalculateImageSize(sourceWidth, sourceHeight, sourceFormat);
                destinationLevel += services.CalculateImageSize(destinationWidth, destinationHeight, atlasFormat);
                x /= 2;
                y /= 2;
                nodeWidth /= 2.0f;
                nodeHeight /= 2.0f;
                // A level never takes less than one block, so its sides stop at 4.
                sourceWidth = std::max(sourceWidth / 2, 4);
                sourceHeight = std::max(sourceHeight / 2, 4);
                destinationWidth = std::max(destinationWidth / 2, 4);
                destinationHeight = std::max(destinationHeight / 2, 4);
            }
        }
    }

    // Keeps the blit out of the padding: a node 66 wide with padding 2 leaves 64. At least one
    // pixel remains even when the padding uses up the node.
    int BlitSide(int size, float nodeSide, int padding)
    {
        int room = int(std::floor(nodeSide)) - padding;
        return std::min(size, room > 0 ? room : 1);
    }

    // Handles mixed, scaled and uncompressed sources. Each level is blitted from the texture's own
    // pixels if it gives a view of them, otherwise from a temporary RGBA32 extraction.
    void CopyPixels(AtlasTexture& atlas, AtlasTexture* const* textures, const dynamic_array<int>& order,
                    const dynamic_array<PackedSize>& sizes, const dynamic_array<Node*>& placements, int padding,
                    const AtlasImageServices& services)
    {
        // Pixels of sources that cannot be written in place, extracted as RGBA32.
        dynamic_array<uint8_t> extracted(kMemTempAlloc);
        for (int index : order)
        {
            AtlasTexture& texture = *textures[index];
            const Node& node = *placements[index];
            int x = int(node.x), y = int(node.y);
            int blitWidth = BlitSide(sizes[index].width, node.width, padding);
            int blitHeight = BlitSide(sizes[index].height, node.height, padding);
            int levelWidth = sizes[index].width, levelHeight = sizes[index].height;
            const int levels = std::min(texture.CountDataMipmaps(), atlas.CountDataMipmaps());
            for (int level = 0; level < levels; ++level)
            {
                AtlasImageView atlasLevel;
                if (!atlas.GetWriteImageReference(&atlasLevel, 0, level))
                    break;
                const AtlasImageView destination = services.ClipImage(atlasLevel, x, y, blitWidth, blitHeight);

                AtlasImageView source;
                if (!texture.GetWriteImageReference(&source, 0, level))
                {
                    // The extraction is requested at the packed size rather than the texture's
                    // own, so any scaling already happens there and the blit that follows can
                    // often be a plain copy.
                    const size_t bytes = services.CalculateImageSize(levelWidth, levelHeight, kFormatRGBA32);
                    extracted.resize_uninitialized(bytes);
                    source.format = kFormatRGBA32;
                    source.width = levelWidth;
                    source.height = levelHeight;
                    source.rowBytes = levelWidth * kRGBA32BytesPerPixel;
                    source.data = extracted.data();
                    // An unreadable texture has logged why; its place stays blank.
                    if (extracted.size() != bytes || !texture.ExtractImageImpl(&source, kAtlasBlitBilinearScale, 0))
                        break;
                }
                // A direct view has the texture's real size, so a halved or shrunk source differs
                // from its target and is filtered. Equal sizes are copied unchanged.
                const int mode = source.width == blitWidth && source.height == blitHeight ? kAtlasBlitCopy : kAtlasBlitBilinearScale;
                services.BlitImage(destination, source, mode);

                x /= 2;
                y /= 2;
                blitWidth /= 2;
                blitHeight /= 2;
                levelWidth = std::max(levelWidth / 2, 1);
                levelHeight = std::max(levelHeight / 2, 1);
            }
        }
    }
}

// Works out the whole layout before it touches the atlas, so a failure to fit leaves the atlas as
// it was. Null entries are refused here; PackTextureAtlasSimple filters them out first. The
// rectangles are written before InitTexture, so they are already filled in if that call fails.
bool PackTextureAtlas(AtlasTexture* atlas, int maxAtlasSize, int textureCount, AtlasTexture* const* textures,
                      Rectf* outRects, int padding, int textureOptions)
{
    const AtlasImageServices* const services = gAtlasImageServicesHook.Get();
    if (services == nullptr)
    {
        ErrorString(kNoServicesMessage);
        return false;
    }
    if (atlas == nullptr || textures == nullptr || outRects == nullptr || textureCount < 1 || padding < 0)
        return false;
    for (int i = 0; i < textureCount; ++i)
    {
        if (textures[i] == nullptr)
            return false;
    }
    const int maximum = std::max(maxAtlasSize, kMinimumAtlasSize);

    dynamic_array<PackedSize> sizes(kMemTempAlloc);
    dynamic_array<bool> scaled(kMemTempAlloc);
    dynamic_array<int> order(kMemTempAlloc);
    dynamic_array<Node*> placements(kMemTempAlloc);
    sizes.resize_uninitialized(textureCount);
    scaled.resize_initialized(textureCount, false);
    order.resize_uninitialized(textureCount);
    placements.resize_initialized(textureCount, nullptr);
    if (sizes.size() != size_t(textureCount) || scaled.size() != sizes.size() || order.size() != sizes.size() ||
        placements.size() != sizes.size())
        return false;

    int64_t totalArea = 0;
    for (int i = 0; i < textureCount; ++i)
    {
        bool halved = false;
        // Each side is fitted on its own, so the aspect ratio can change: 3000x5000 with a maximum
        // of 1024 becomes 750x625.
        sizes[i].width = FitSide(std::max(textures[i]->GetDataWidth(), 0), maximum, halved);
        sizes[i].height = FitSide(std::max(textures[i]->GetDataHeight(), 0), maximum, halved);
        scaled[i] = halved;
        order[i] = i;
        totalArea += Area(sizes[i]);
    }
    // Nothing to lay out: the start size would divide by a zero width.
    if (totalArea == 0)
        return false;

    SourceSummary summary = SummarizeSources(textures, textureCount, scaled.data());
    // Places the largest areas first. Only the index list is sorted; sizes and placements stay
    // indexed by the caller's order. Sources of equal area may come out in either order.
    std::sort(order.begin(), order.end(), [&sizes](int a, int b) { return Area(sizes[a]) > Area(sizes[b]); });

    // Starts near a square that could just hold the total area. Two 64x64 sources have 8192
    // pixels, whose root truncates to 90, so the width is 128 and the height 8192 / 128 = 64.
    // PlaceTextures grows it if the layout needs more.
    int width = int(std::min<int64_t>(NextPowerOfTwo(int64_t(std::sqrt(float(totalArea)))), maximum));
    int height = int(std::min<int64_t>(NextPowerOfTwo(totalArea / width), maximum));
    // The tree has to live until the copies are done, because placements points to its nodes.
    std::unique_ptr<Node> root = PlaceTextures(sizes, order, maximum, padding, summary.copyMode, width, height, placements);
    if (root == nullptr)
        return false;

    for (int i = 0; i < textureCount; ++i)
    {
        const Node& node = *placements[i];
        const float w = float(sizes[i].width), h = float(sizes[i].height);
        const float atlasWidth = float(width), atlasHeight = float(height);
        // Rectangles are fractions of the final atlas and use the packed size, not the node's. A
        // 64 wide source at x = 64 in a 128 wide atlas gets x 0.5 and width 0.5.
        outRects[i] = Rectf(node.x / atlasWidth, node.y / atlasHeight, (w + node.x) / atlasWidth - node.x / atlasWidth,
                            (h + node.y) / atlasHeight - node.y / atlasHeight);
    }

    const int format = ChooseAtlasFormat(summary.copyMode, summary.allSixteenBit, *services);
    const int flags = textureOptions | (summary.anyMipmaps ? kAtlasTextureMipmapFlag : 0);
    if (!atlas->InitTexture(width, height, format, flags, 1, -1, 0))
    {
        ErrorString("Unable to init atlas texture");
        return false;
    }
    // The data pointer is fetched only after unsharing. Clearing then leaves zeros in the gaps, in
    // the padding and in the place of any source that cannot be read.
    atlas->UnshareTextureData();
    if (uint8_t* data = atlas->GetImageData())
        std::memset(data, 0, atlas->GetImageDataSize());

    if (summary.copyMode != kCopyPixels)
        CopyBlocks(*atlas, width, height, format, textures, order, sizes, placements, *services);
    else
        CopyPixels(*atlas, textures, order, sizes, placements, padding, *services);
    return true;
}

// Front end that tolerates null entries and duplicates. Rectangles of null entries are zeroed even
// if packing fails later, while the others are written only after it succeeds. With no usable
// texture, packing is skipped and the call still uploads if asked and returns true.
bool PackTextureAtlasSimple(AtlasTexture* atlas, int maxAtlasSize, int textureCount, AtlasTexture* const* textures,
                            Rectf* outRects, int padding, bool upload, bool makeNoLongerReadable)
{
    const AtlasImageServices* const services = gAtlasImageServicesHook.Get();
    if (services == nullptr)
    {
        ErrorString(kNoServicesMessage);
        return false;
    }
    if (atlas == nullptr || textureCount < 0 || (textureCount > 0 && (textures == nullptr || outRects == nullptr)))
        return false;
    const int maximum = std::min(maxAtlasSize, services->GetMaxTextureSize());

    // Each distinct texture is packed once; entries map to their first occurrence.
    dynamic_array<AtlasTexture*> distinct(kMemTempAlloc);
    dynamic_array<int> distinctIndex(kMemTempAlloc);
    distinctIndex.resize_initialized(textureCount, -1);
    for (int i = 0; i < textureCount; ++i)
    {
        if (textures[i] == nullptr)
        {
            outRects[i] = Rectf(0.0f, 0.0f, 0.0f, 0.0f);
            continue;
        }
        AtlasTexture** found = std::find(distinct.begin(), distinct.end(), textures[i]);
        // Taken before push_back, which may move the storage found points into. For a new texture
        // the value equals the current size, which is the index it is about to get. The entries a,
        // null, a, b map to 0, -1, 0, 1.
        distinctIndex[i] = int(found - distinct.begin());
        if (found == distinct.end())
            distinct.push_back(textures[i]);
    }

    if (!distinct.empty())
    {
        // A separate buffer keeps the caller's rectangles unchanged when packing fails after
        // computing some.
        dynamic_array<Rectf> distinctRects(distinct.size(), kMemTempAlloc);
        if (distinctRects.size() != distinct.size() ||
            !PackTextureAtlas(atlas, maximum, int(distinct.size()), distinct.data(), distinctRects.data(), padding, 0))
            return false;
        for (int i = 0; i < textureCount; ++i)
        {
            if (distinctIndex[i] >= 0)
                outRects[i] = distinctRects[distinctIndex[i]];
        }
    }

    if (upload)
        UploadTextureAtlas(atlas, makeNoLongerReadable);
    return true;
}

// Also usable on its own for a texture that was not just packed; a null atlas is ignored.
void UploadTextureAtlas(AtlasTexture* atlas, bool makeNoLongerReadable)
{
    if (atlas == nullptr)
        return;
    // Compressed atlases skip the rebuild and so keep the mip levels CopyBlocks wrote.
    if (!IsCompressedFormat(GetCurrentFormat(*atlas)))
        atlas->RebuildMipMap();
    if (makeNoLongerReadable)
        atlas->MakeNoLongerReadable();
    atlas->AwakeFromLoad(kDefaultAwakeMode);
}
