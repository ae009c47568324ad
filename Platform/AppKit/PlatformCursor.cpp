/*
 * Thin wrappers that pass cursor work to SDL and hide SDL_Cursor behind an untyped handle, which
 * the caller owns from either create call until the release call.
 */
#include "Platform/AppKit/PlatformCursor.h"
#include <SDL2/SDL.h>

PlatformCursorHandle CreateColorCursorRGBA(const std::uint8_t* rows, int width, int height, int hotX, int hotY)
{
    if (rows == nullptr || width <= 0 || height <= 0)
        return nullptr;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(rows), width, height, 32,
                                                              width * 4, SDL_PIXELFORMAT_RGBA32);
    if (surface == nullptr)
        return nullptr;
    // The surface only borrows the caller's rows and is needed just for this call, so it is freed
    // even when no cursor came back.
    SDL_Cursor* cursor = SDL_CreateColorCursor(surface, hotX, hotY);
    SDL_FreeSurface(surface);
    return cursor;
}

PlatformCursorHandle CreateArrowCursor()
{
    return SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
}

void SetActivePlatformCursor(PlatformCursorHandle cursor)
{
    if (cursor != nullptr)
        SDL_SetCursor(static_cast<SDL_Cursor*>(cursor));
}

void ReleasePlatformCursor(PlatformCursorHandle cursor)
{
    if (cursor != nullptr)
        SDL_FreeCursor(static_cast<SDL_Cursor*>(cursor));
}
