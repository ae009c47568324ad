#pragma once
// BT.601 studio-range YUV to RGB in 8.8 fixed point through lookup tables
// built once: planar 4:2:0 pictures (the Theora decoder's) and packed YUYV
// rows into a 32-bit image whose row 0 is the picture's bottom row.
#include <cstdint>

// One planar 4:2:0 picture. The plane sizes bound every read: a sample
// outside its plane is never read, and the pixel it belongs to is left.
struct YuvFrame
{
    const std::uint8_t* y = nullptr;
    const std::uint8_t* u = nullptr;
    const std::uint8_t* v = nullptr;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t y_stride = 0;
    std::int32_t uv_stride = 0;
    std::int32_t offset_x = 0;
    std::int32_t offset_y = 0;
    // Chroma samples to advance per two pixels (1 for 4:2:0).
    std::int32_t uv_step = 1;
    // Plane sizes in samples.
    std::int32_t y_plane_width = 0;
    std::int32_t y_plane_height = 0;
    std::int32_t uv_plane_width = 0;
    std::int32_t uv_plane_height = 0;
};

namespace yuv
{
    struct Rgb
    {
        std::uint8_t r, g, b;
    };

    // Once per process; later calls do nothing.
    void GenerateLookupTables();
    Rgb ToRgb(int y, int u, int v);

    // The image: `width` x `height` pixels of 4 bytes, rows `rowBytes` apart,
    // with one spare row ahead of row 0 (odd picture heights write their
    // extra decoded row there). Only bytes 1..3 (R, G, B) are written.
    // Pictures larger than the image write only what fits.
    void PlanarToImage(const YuvFrame& frame, std::uint8_t* image, int width, int height, int rowBytes);
    // Rows of Y0 U Y1 V bytes, `stride` 16-bit units apart; pixels become
    // 255, R, G, B. Odd last pixels of a row are left.
    void YUYVToImage(const std::uint16_t* source, int stride, std::uint8_t* image, int width, int height, int rowBytes);
}
