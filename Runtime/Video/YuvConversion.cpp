/*
 * Converts YUV pictures to 4-byte pixels with red, green and blue in bytes 1 to 3, using integer
 * lookup tables. Two converters read different layouts, separate planes and packed pairs of
 * pixels, and both pass each pixel through Store. The tables must be built before Store runs, so
 * every public entry that reaches it builds them first. Source rows run from the top down while
 * the image is written from its last row up.
 */
#include "Runtime/Video/YuvConversion.h"
#include <algorithm>
#include <mutex>

namespace
{
    std::int32_t sAdjCrr[256];
    std::int32_t sAdjCrg[256];
    std::int32_t sAdjCbg[256];
    std::int32_t sAdjCbb[256];
    std::int32_t sAdjY[256];
    std::uint8_t sClampBuff[1024];
    std::once_flag sTablesBuilt;

    void BuildTables()
    {
        for (std::int32_t i = 0; i < 256; ++i)
        {
            // The factors are scaled by 256 and the shift takes that out again; adding 128 rounds.
            // A chroma value of 128 gives 0, so grey stays grey.
            sAdjCrr[i] = ((i - 128) * 409 + 128) >> 8;
            sAdjCrg[i] = ((i - 128) * 208 + 128) >> 8;
            sAdjCbg[i] = ((i - 128) * 100 + 128) >> 8;
            sAdjCbb[i] = ((i - 128) * 516 + 128) >> 8;
            // 4768 is 16 * 298, so a luma of 16 becomes 0, and 0 becomes -19.
            sAdjY[i] = (i * 298 - 4768) >> 8;
        }
        for (int i = 0; i < 1024; ++i)
            sClampBuff[i] = std::uint8_t(std::clamp(i - 384, 0, 255));
    }

    // Takes y, u and v from 0 to 255. The sums then lie between -277 and 534, so with 384 added
    // the index stays between 107 and 918, inside the table. Byte 0 of the pixel is left alone.
    inline void Store(std::uint8_t* pixel, int y, int u, int v)
    {
        const std::int32_t luma = sAdjY[y];
        pixel[1] = sClampBuff[luma + sAdjCrr[v] + 384];
        pixel[2] = sClampBuff[luma - (sAdjCbg[u] + sAdjCrg[v]) + 384];
        pixel[3] = sClampBuff[luma + sAdjCbb[u] + 384];
    }
}

namespace yuv
{
    void GenerateLookupTables()
    {
        // Threads that arrive together wait until one of them has built the tables; later calls
        // pass straight through.
        std::call_once(sTablesBuilt, BuildTables);
    }

    Rgb ToRgb(int y, int u, int v)
    {
        GenerateLookupTables();
        std::uint8_t pixel[4] = {};
        // Keeps only the low 8 bits, so that values outside the range can't index past the tables:
        // 256 is read as 0.
        Store(pixel, y & 255, u & 255, v & 255);
        return {pixel[1], pixel[2], pixel[3]};
    }

    void PlanarToImage(const YuvFrame& frame, std::uint8_t* image, int width, int height, int rowBytes)
    {
        if (image == nullptr || frame.y == nullptr || frame.u == nullptr || frame.v == nullptr || frame.height <= 0 ||
            frame.width <= 0 || width <= 0 || height <= 0)
            return;
        // A zero stride or step is let through; negative ones would read before the planes.
        if (frame.offset_x < 0 || frame.offset_y < 0 || frame.y_stride < 0 || frame.uv_stride < 0 || frame.uv_step < 0)
            return;
        GenerateLookupTables();
        // Rows and columns of the picture whose samples lie in the planes.
        const int lumaRows = frame.y_plane_height - frame.offset_y;
        // A row can't supply more samples than its stride, even if the plane claims to be wider.
        const int lumaColumns = std::min(frame.y_plane_width, frame.y_stride) - frame.offset_x;
        // One chroma row serves two luma rows, so the vertical offset is halved.
        const int chromaRows = frame.uv_plane_height - frame.offset_y / 2;
        const int chromaColumns = std::min(frame.uv_plane_width, frame.uv_stride);
        const int pictureHeight = std::min(frame.height, height);
        const int pictureWidth = std::min(frame.width, width);
        for (int i = 0; i < pictureHeight; i += 2)
        {
            if (i / 2 >= chromaRows)
                break;
            std::uint8_t* rows[2] = {image + std::ptrdiff_t(pictureHeight - 1 - i) * rowBytes,
                                     image + std::ptrdiff_t(pictureHeight - 2 - i) * rowBytes};
            const std::uint8_t* luma[2] = {frame.y + std::ptrdiff_t(frame.offset_y + i) * frame.y_stride + frame.offset_x,
                                           frame.y + std::ptrdiff_t(frame.offset_y + i + 1) * frame.y_stride + frame.offset_x};
            const std::ptrdiff_t chromaRow = std::ptrdiff_t(i / 2 + frame.offset_y / 2) * frame.uv_stride + frame.offset_x / 2;
            for (int j = 0; j < pictureWidth; j += 2)
            {
                // uv_step is the distance between neighbouring chroma samples, so planes with
                // other data in between can be read too.
                const std::ptrdiff_t chromaColumn = frame.offset_x / 2 + std::ptrdiff_t(j / 2) * frame.uv_step;
                if (chromaColumn >= chromaColumns)
                    break;
                // One u and v pair colours a block of 2 by 2 pixels.
                const int u = frame.u[chromaRow + std::ptrdiff_t(j / 2) * frame.uv_step];
                const int v = frame.v[chromaRow + std::ptrdiff_t(j / 2) * frame.uv_step];
                for (int r = 0; r < 2; ++r)
                {
                    if (i + r >= lumaRows)
                        continue;
                    for (int c = 0; c < 2; ++c)
                    {
                        // Skips the right half of a block when the picture or the plane ends on an
                        // odd column.
                        if (j + c >= pictureWidth || j + c >= lumaColumns)
                            continue;
                        Store(rows[r] + std::ptrdiff_t(j + c) * 4, luma[r][j + c], u, v);
                    }
                }
            }
        }
    }

    // Every 4 bytes hold two pixels: first luma, u, second luma, v. Image rows are rowBytes apart,
    // while stride counts 16-bit units of the source.
    void YUYVToImage(const std::uint16_t* source, int stride, std::uint8_t* image, int width, int height, int rowBytes)
    {
        if (source == nullptr || image == nullptr || height <= 0 || width < 2 || stride < 0)
            return;
        GenerateLookupTables();
        const std::uint8_t* bytes = reinterpret_cast<const std::uint8_t*>(source);
        for (int r = 0; r < height; ++r)
        {
            // The stride is doubled to get bytes: 640 units are 1280 bytes per row.
            const std::uint8_t* from = bytes + std::ptrdiff_t(r) * stride * 2;
            std::uint8_t* to = image + std::ptrdiff_t(height - 1 - r) * rowBytes;
            // Only whole pairs are converted. With a width of 5, two pairs fill 4 pixels and the
            // last column keeps what it had.
            for (int p = 0; 2 * p + 1 < width; ++p, from += 4, to += 8)
            {
                // Store doesn't write byte 0, so it is set to 255 here.
                to[0] = 255;
                Store(to, from[0], from[1], from[3]);
                to[4] = 255;
                Store(to + 4, from[2], from[1], from[3]);
            }
        }
    }
}
