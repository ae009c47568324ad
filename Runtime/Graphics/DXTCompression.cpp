#include "Runtime/Graphics/DXTCompression.h"
#include <cstring>

// The packaged stb_dxt builds its tables at compile time, so concurrent first
// calls need no guard.
#define STB_DXT_STATIC
#define STB_DXT_IMPLEMENTATION
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wsign-compare"
#endif
#include <stb/stb_dxt.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace
{
    // Copies the available cols × rows pixels and fills the rest of the 4 × 4
    // block from them: column c from column c - cols (3 columns: column 3
    // from column 1), row r from row r - rows.
    void GatherBlock(uint8_t (&block)[64], const uint8_t* src, size_t rowBytes, int cols, int rows)
    {
        static const int kColumnSource[4][4] = {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 1, 0, 1}, {0, 1, 2, 1}};
        static const int kRowSource[4][4] = {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 1, 0, 1}, {0, 1, 2, 0}};
        for (int r = 0; r < 4; ++r)
        {
            const int sourceRow = rows == 4 ? r : kRowSource[rows][r];
            const uint8_t* line = src + size_t(sourceRow) * rowBytes;
            for (int c = 0; c < 4; ++c)
            {
                const int sourceColumn = cols == 4 ? c : kColumnSource[cols][c];
                std::memcpy(&block[(r * 4 + c) * 4], line + size_t(sourceColumn) * 4, 4);
            }
        }
    }
}

void FastCompressImage(int width, int height, const uint8_t* src, uint8_t* dest, bool dxt5, bool dither)
{
    if (width < 1 || height < 1 || src == nullptr || dest == nullptr)
        return;
    const size_t rowBytes = size_t(width) * 4;
    const size_t blockBytes = dxt5 ? 16 : 8;
    const int mode = dither ? STB_DXT_DITHER : STB_DXT_NORMAL;
    uint8_t block[64];
    for (int y = 0; y < height; y += 4)
    {
        const int rows = y + 3 < height ? 4 : height - y;
        for (int x = 0; x < width; x += 4)
        {
            const int cols = x + 3 < width ? 4 : width - x;
            GatherBlock(block, src + size_t(y) * rowBytes + size_t(x) * 4, rowBytes, cols, rows);
            stb_compress_dxt_block(dest, block, dxt5 ? 1 : 0, mode);
            dest += blockBytes;
        }
    }
}
