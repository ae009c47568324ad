#pragma once
// The player's cursors. Until the windowed shell lands the default cursor is
// only remembered: a texture (or none, the system arrow) and its hot spot.
#include "Runtime/Math/Vector2.h"

class Object;

namespace Cursors
{
    // With a texture: a cursor built from it; without: the system arrow.
    // Either becomes the default cursor and is set at once.
    void InitializeCursors(Object* texture, const Vector2f& hotspot);
    // Null for the system arrow.
    Object* GetDefaultCursorTexture();
    Vector2f GetDefaultCursorHotspot();
    // How often the default cursor was set up since the start (or the last reset).
    int GetInitializeCount();
    void CleanupCursors();
}
