#include "PlatformDependent/OSX/Cursors.h"

namespace
{
    Object* gDefaultCursorTexture = nullptr;
    Vector2f gDefaultCursorHotspot;
    int gInitializeCount = 0;
}

namespace Cursors
{
    void InitializeCursors(Object* texture, const Vector2f& hotspot)
    {
        gDefaultCursorTexture = texture;
        gDefaultCursorHotspot = hotspot;
        ++gInitializeCount;
    }

    Object* GetDefaultCursorTexture()
    {
        return gDefaultCursorTexture;
    }

    Vector2f GetDefaultCursorHotspot()
    {
        return gDefaultCursorHotspot;
    }

    int GetInitializeCount()
    {
        return gInitializeCount;
    }

    void CleanupCursors()
    {
        gDefaultCursorTexture = nullptr;
        gDefaultCursorHotspot = Vector2f();
        gInitializeCount = 0;
    }
}
