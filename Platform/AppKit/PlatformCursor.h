#pragma once
// System cursor objects over SDL: made from RGBA pixels with a hot spot, or
// the system arrow; one is active at a time. Null handles do nothing.
#include <cstdint>

typedef void* PlatformCursorHandle;

// Rows run top-down, four bytes per pixel; null when SDL cannot make one.
PlatformCursorHandle CreateColorCursorRGBA(const std::uint8_t* rows, int width, int height, int hotX, int hotY);
PlatformCursorHandle CreateArrowCursor();
void SetActivePlatformCursor(PlatformCursorHandle cursor);
void ReleasePlatformCursor(PlatformCursorHandle cursor);
