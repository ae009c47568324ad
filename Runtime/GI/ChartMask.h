#pragma once
// One 32-bit chart value per texel of a system's texture, row after row;
// texels of one UV chart share a value. Stored as i32 width, i32 height and
// the values.
#include <cstdint>

namespace Geo { class IGeoStream; }

class ChartMask
{
public:
    // Null when the record cannot be allocated; the data, left
    // uninitialised, exists only for a positive size.
    static ChartMask* Create(int width, int height);
    void Release();

    // A size that is not positive keeps the old data and succeeds; a size
    // whose values the stream does not hold fails.
    bool Load(Geo::IGeoStream& stream);
    bool Save(Geo::IGeoStream& stream) const;

    uint32_t* data = nullptr;
    int32_t width = 0;
    int32_t height = 0;

private:
    ChartMask() = default;
    ~ChartMask() = default;
};
