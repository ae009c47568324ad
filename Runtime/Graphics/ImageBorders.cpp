// Border padding of partly used images and block copies of compressed ones.
#include "Runtime/Graphics/Image.h"
#include <algorithm>
#include <cstring>

// Fills to the right of each content row first, then the rows below. Content "a b" of size 2 by 1
// in a 4 by 2 image gives "a b b b" in row 0, and row 1 receives "a b" from row 0 and "b b" from
// the corner.
void PadImageBorder(ImageReference& image, int contentWidth, int contentHeight)
{
    const int width = image.GetWidth(), height = image.GetHeight();
    // Content of at least 1 by 1 is required because the edge is read at contentWidth - 1 and
    // contentHeight - 1.
    if (image.IsEmpty() || contentWidth < 1 || contentHeight < 1 || contentWidth > width || contentHeight > height)
        return;
    const size_t pixelBytes = size_t(GetBytesPerPixelOfFormat(image.GetFormat()));
    auto pixel = [&](int x, int y) { return image.GetRowPtr(y) + size_t(x) * pixelBytes; };

    for (int y = 0; y < contentHeight; ++y)
    {
        const uint8_t* edge = pixel(contentWidth - 1, y);
        for (int x = contentWidth; x < width; ++x)
            std::memcpy(pixel(x, y), edge, pixelBytes);
    }
    // The last content pixel, held in a local copy, fills the area that lies both right of and
    // below the content.
    uint8_t corner[16];
    std::memcpy(corner, pixel(contentWidth - 1, contentHeight - 1), pixelBytes);
    const size_t contentBytes = size_t(contentWidth) * pixelBytes;
    for (int y = contentHeight; y < height; ++y)
    {
        // The source row is always the last content row, which lies above y, so the two memcpy
        // ranges do not overlap.
        std::memcpy(pixel(0, y), pixel(0, contentHeight - 1), contentBytes);
        for (int x = contentWidth; x < width; ++x)
            std::memcpy(pixel(x, y), corner, pixelBytes);
    }
}

namespace
{
    // Bytes of one 4 by 4 block. A format not listed counts as 16, so a new 8-byte format has to
    // be added here or its row sizes come out doubled.
    size_t CompressedBlockBytes(TextureFormat format)
    {
        switch (format)
        {
            case kTexFormatDXT1:
            case kTexFormatETC_RGB4:
            case kTexFormatATC_RGB4:
            case kTexFormatEAC_R:
            case kTexFormatEAC_R_SIGNED:
            case kTexFormatETC2_RGB:
            case kTexFormatETC2_RGBA1: return 8;
            default: return 16;
        }
    }

    // Blocks along a side of the given pixels; none for a size below 1.
    size_t BlocksOf(int pixels)
    {
        // Rounds up to whole blocks: 1 to 4 pixels give 1, 5 give (5 + 3) / 4 = 2. Widening before
        // the addition keeps sizes near INT_MAX from overflowing.
        return pixels > 0 ? (size_t(pixels) + 3) / 4 : 0;
    }
}

// Neither buffer's length is passed, so the caller must provide whole block grids for both sizes.
// With 8-byte blocks, 8 by 8 pixels into 4 by 16 gives source rows of 16 bytes and destination
// rows of 8. Two rows of 8 bytes are copied, and clearRest zeroes the remaining two rows, 16
// bytes.
void BlitCopyCompressedImage(TextureFormat format, const uint8_t* source, int sourceWidth, int sourceHeight, uint8_t* destination,
                             int destinationWidth, int destinationHeight, bool clearRest)
{
    if (source == nullptr || destination == nullptr)
        return;
    const size_t blockBytes = CompressedBlockBytes(format);
    const size_t sourceRowBytes = BlocksOf(sourceWidth) * blockBytes;
    const size_t destinationRowBytes = BlocksOf(destinationWidth) * blockBytes;
    const size_t destinationRows = BlocksOf(destinationHeight);
    // A smaller destination grid gets what fits of each row and no more rows.
    const size_t copiedRows = std::min(BlocksOf(sourceHeight), destinationRows);
    const size_t copiedBytes = std::min(sourceRowBytes, destinationRowBytes);
    for (size_t row = 0; row < copiedRows; ++row)
    {
        // Each side advances by its own row bytes; using one stride for both would shear the
        // picture when the widths differ.
        uint8_t* target = destination + row * destinationRowBytes;
        std::memcpy(target, source + row * sourceRowBytes, copiedBytes);
        if (clearRest)
            std::memset(target + copiedBytes, 0, destinationRowBytes - copiedBytes);
    }
    if (clearRest && destinationRows > copiedRows)
        std::memset(destination + copiedRows * destinationRowBytes, 0, (destinationRows - copiedRows) * destinationRowBytes);
}

void BlitCopyCompressedDXT1ToDXT5(const uint8_t* source, int sourceWidth, int sourceHeight, uint8_t* destination,
                                  int destinationWidth, int destinationHeight)
{
    if (source == nullptr || destination == nullptr)
        return;
    const size_t rows = std::min(BlocksOf(sourceHeight), BlocksOf(destinationHeight));
    const size_t sourceBlocksPerRow = BlocksOf(sourceWidth);
    const size_t destinationBlocksPerRow = BlocksOf(destinationWidth);
    // Blocks beyond the smaller grid are neither read nor written, and the rest of a larger
    // destination keeps its old bytes.
    const size_t blocks = std::min(sourceBlocksPerRow, destinationBlocksPerRow);
    for (size_t row = 0; row < rows; ++row)
    {
        const uint8_t* from = source + row * sourceBlocksPerRow * 8;
        uint8_t* to = destination + row * destinationBlocksPerRow * 16;
        // A DXT5 block is 8 bytes of alpha followed by 8 bytes of colour, so the DXT1 block moves
        // unchanged into the second half. The 0xFF index bytes select code 7 for each texel, which
        // means 255 when the two end points are equal.
        for (size_t block = 0; block < blocks; ++block)
        {
            // Both alpha end points 255: every texel opaque.
            std::memset(to + block * 16, 0xFF, 8);
            std::memcpy(to + block * 16 + 8, from + block * 8, 8);
        }
    }
}
