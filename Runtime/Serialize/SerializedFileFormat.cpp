/*
 * Decides by a fixed list whether a file's stored build target may be read; unlisted numbers are
 * refused.
 */
#include "Runtime/Serialize/SerializedFileFormat.h"

bool IsSerializedFileBuildTargetSupported(std::int32_t platform)
{
    switch (platform)
    {
        case 2: case 3: case 4: case 5: case 6: case 7: case 14: case 17: case 19: case 21: case 24: case 25: case 27:
            return true;
        default:
            return false;
    }
}
