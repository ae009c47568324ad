/*
 * Turns renderer numbers into display names and element counts into primitive counts, without
 * touching a device.
 */
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

const char* GetGfxDeviceTypeName(GfxDeviceRenderer renderer)
{
    static const char* const kNames[kGfxRendererCount] = {
        "OpenGL", "Direct3D 9", "Direct3D 11", "PS3", "Null", "", "Xbox 360", "", "OpenGL ES 2", "", "",
        "OpenGL ES 3", "PS Vita", "PS4", "Xbox One", "PSM", "Metal", "OpenGL Core", "Direct3D 12",
        "Nintendo 3DS", "Wii U"};
    // Compared unsigned, so negative values fall outside too.
    const uint32_t index = (uint32_t)renderer;
    return index < (uint32_t)kGfxRendererCount ? kNames[index] : "Unknown device type";
}

uint32_t GetPrimitiveCount(uint32_t count, GfxPrimitiveType topology)
{
    switch (topology)
    {
        case kPrimitiveTriangles: return count / 3;
        // The guard keeps an unsigned count of 0 or 1 from wrapping to a huge number.
        case kPrimitiveTriangleStrip: return count >= 2 ? count - 2 : 0;
        // Whole quads are counted before doubling: 7 gives 7 / 4 * 2 = 2, whereas multiplying
        // first would give 3.
        case kPrimitiveQuads: return count / 4 * 2;
        case kPrimitiveLines: return count / 2;
        case kPrimitiveLineStrip: return count >= 1 ? count - 1 : 0;
        case kPrimitivePoints: return count;
        default: return 0;
    }
}
