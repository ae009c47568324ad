// DXT block helpers of the library.
#include "External/TextureCompressors/Crunch/crn_internal.h"
#include <algorithm>

namespace crnd
{
    // Scaling repeats each field's top bits in the low ones, so 0 stays 0 and the maximum becomes
    // 255: red 16 gives 128 | 4 = 132. Unscaled, the raw 5- and 6-bit values come back.
    color_quad_u8 dxt1_block::unpack_color(uint16 packed, bool scaled, uint32 alpha)
    {
        uint32 r = (packed >> 11) & 31;
        uint32 g = (packed >> 5) & 63;
        uint32 b = packed & 31;
        if (scaled)
        {
            r = (r << 3) | (r >> 2);
            g = (g << 2) | (g >> 4);
            b = (b << 3) | (b >> 2);
        }
        return color_quad_u8{uint8(r), uint8(g), uint8(b), uint8(std::min(alpha, 255u))};
    }

    // The bias sets the rounding: red 131 with bias 127 gives 4188 / 255 = 16, with bias 0 only
    // 15.
    uint16 dxt1_block::pack_color(uint32 r, uint32 g, uint32 b, bool scaled, uint32 bias)
    {
        if (scaled)
        {
            r = (r * 31 + bias) / 255;
            g = (g * 63 + bias) / 255;
            b = (b * 31 + bias) / 255;
        }
        // Clamping, not masking, keeps an oversized value from spilling into the neighbouring
        // field.
        r = std::min(r, 31u);
        g = std::min(g, 63u);
        b = std::min(b, 31u);
        return uint16(b | (g << 5) | (r << 11));
    }

    // Writes four entries: the endpoints, their truncated mean and transparent black.
    void dxt1_block::get_block_colors3(color_quad_u8* colors, uint16 c0, uint16 c1)
    {
        colors[0] = unpack_color(c0, true);
        colors[1] = unpack_color(c1, true);
        colors[2] = color_quad_u8{uint8((colors[0].r + colors[1].r) / 2), uint8((colors[0].g + colors[1].g) / 2),
                                  uint8((colors[0].b + colors[1].b) / 2), 255};
        colors[3] = color_quad_u8{0, 0, 0, 0};
    }

    void dxt1_block::get_block_colors4(color_quad_u8* colors, uint16 c0, uint16 c1)
    {
        colors[0] = unpack_color(c0, true);
        colors[1] = unpack_color(c1, true);
        colors[2] = color_quad_u8{uint8((2 * colors[0].r + colors[1].r) / 3), uint8((2 * colors[0].g + colors[1].g) / 3),
                                  uint8((2 * colors[0].b + colors[1].b) / 3), 255};
        colors[3] = color_quad_u8{uint8((colors[0].r + 2 * colors[1].r) / 3), uint8((colors[0].g + 2 * colors[1].g) / 3),
                                  uint8((colors[0].b + 2 * colors[1].b) / 3), 255};
    }

    // The order of the raw 16-bit endpoints picks the mode, so swapping them changes how a block
    // decodes. Equal endpoints take the three-colour branch, which returns 3 although colors must
    // still have room for four.
    uint32 dxt1_block::get_block_colors(color_quad_u8* colors, uint16 c0, uint16 c1)
    {
        if (c0 > c1)
        {
            get_block_colors4(colors, c0, c1);
            return 4;
        }
        get_block_colors3(colors, c0, c1);
        return 3;
    }

    // Index 0 is the low half and 1 the high half; a larger index would shift by 32 or more, which
    // is undefined.
    uint16 dxt1_block::unpack_endpoint(uint32 packed, uint32 index)
    {
        return uint16(packed >> (16 * index));
    }

    // A row takes two bytes, with even x in the low nibble: x = 3, y = 2 reads the high nibble of
    // byte 5. Multiplying by 17 maps 15 to 255.
    uint32 dxt3_block::get_alpha(uint32 x, uint32 y, bool scaled) const
    {
        const uint32 byte = m_alpha[x / 2 + 2 * y];
        const uint32 value = (x & 1) != 0 ? byte >> 4 : byte & 15;
        return scaled ? value * 17 : value;
    }

    // The scaled form rounds to nearest and undoes get_alpha exactly, as 17v * 15 / 255 is v.
    // Values too big for four bits wrap, so an unscaled 16 stores 0.
    void dxt3_block::set_alpha(uint32 x, uint32 y, uint32 value, bool scaled)
    {
        if (scaled)
            value = (value * 15 + 128) / 255;
        value &= 15;
        uint8& byte = m_alpha[x / 2 + 2 * y];
        byte = (x & 1) != 0 ? uint8((byte & 0x0F) | (value << 4)) : uint8((byte & 0xF0) | value);
    }

    // Endpoints 10 and 60 give 20, 30, 40 and 50 between them, followed by the fixed extremes 0
    // and 255.
    void dxt5_block::get_block_values6(uint32* values, uint32 a0, uint32 a1)
    {
        values[0] = a0;
        values[1] = a1;
        values[2] = (a0 * 4 + a1) / 5;
        values[3] = (a0 * 3 + a1 * 2) / 5;
        values[4] = (a0 * 2 + a1 * 3) / 5;
        values[5] = (a0 + a1 * 4) / 5;
        values[6] = 0;
        values[7] = 255;
    }

    // Six steps lie between the endpoints: 70 and 0 give 60, 50, 40, 30, 20, 10.
    void dxt5_block::get_block_values8(uint32* values, uint32 a0, uint32 a1)
    {
        values[0] = a0;
        values[1] = a1;
        for (uint32 i = 1; i <= 6; ++i)
            values[1 + i] = (a0 * (7 - i) + a1 * i) / 7;
    }

    // Equal endpoints fall into the six-value mode. Either way eight entries are written, so
    // values needs room for eight even when 6 is returned.
    uint32 dxt5_block::get_block_values(uint32* values, uint32 a0, uint32 a1)
    {
        if (a0 > a1)
        {
            get_block_values8(values, a0, a1);
            return 8;
        }
        get_block_values6(values, a0, a1);
        return 6;
    }
}
