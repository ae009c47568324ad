#pragma once
// The player's mouse cursor: a default from the player settings (a texture
// and its hot spot, or the system arrow), replaced by scripts with hardware
// cursors made from a texture's pixels (cached per texture) or software
// cursors (the system cursor made invisible and the texture drawn at the
// mouse every frame). What textures, the screen and the GUI drawing give
// comes through a host; the system cursor objects through the platform.
// Main thread only.
#include "Runtime/Core/Hook.h"
#include "Runtime/Math/Vector2.h"
#include <cstdint>
#include <vector>

class Object;

namespace Cursors
{
    typedef void* CursorHandle;

    struct CursorTexture
    {
        std::uint32_t textureID = 0;
        int width = 0;
        int height = 0;
    };

    // The neighbours a cursor asks: textures, the screen, the mouse, drawing.
    class CursorHost
    {
    public:
        virtual ~CursorHost() {}
        // False for an object that is no texture.
        virtual bool GetTexture(Object* texture, CursorTexture& out) = 0;
        // The texture's RGBA32 pixels, rows bottom-up; false when unreadable.
        virtual bool ReadPixels(Object* texture, std::vector<std::uint8_t>& rgba) = 0;
        virtual int GetInstanceID(Object* object) = 0;
        // The object of an instance ID, loaded when needed; null when gone.
        virtual Object* ResolveInstanceID(int instanceID) = 0;
        // Whether the object is in memory now; never loads it.
        virtual bool IsLoaded(int instanceID) = 0;
        // The built-in black 4 x 4 texture; null before it exists.
        virtual Object* GetBlackTexture() = 0;
        // Whether the cursor shows now (hidden while locked).
        virtual bool GetShowCursor() = 0;
        // Mouse position, origin bottom-left.
        virtual Vector2f GetMousePosition() = 0;
        // Pixel coordinates for the whole screen, saving the matrices, and back.
        virtual void BeginScreenPixelDrawing() = 0;
        virtual void EndScreenPixelDrawing() = 0;
        // x, y, width, height; a negative height draws downwards.
        virtual void DrawGUITexture(float x, float y, float width, float height, Object* texture,
                                    const std::uint8_t tint[4]) = 0;
    };

    // The system's cursor objects.
    class CursorPlatform
    {
    public:
        virtual ~CursorPlatform() {}
        // Rows top-down.
        virtual CursorHandle CreateColorCursor(const std::uint8_t* rgba, int width, int height, int hotX, int hotY) = 0;
        virtual CursorHandle CreateArrowCursor() = 0;
        virtual void SetActiveCursor(CursorHandle cursor) = 0;
        virtual void ReleaseCursor(CursorHandle cursor) = 0;
    };

    // The built-ins: a host that knows no textures, and SDL; null puts them
    // back. The player's window mode installs its host.
    extern HookSlot<CursorHost*> gCursorHostHook;
    extern HookSlot<CursorPlatform*> gCursorPlatformHook;

    enum CursorMode
    {
        kHardwareCursor = 0,
        kSoftwareCursor = 1
    };

    // With a texture: a cursor built from it; without: the system arrow.
    // Either becomes the default cursor and is set at once.
    void InitializeCursors(Object* texture, const Vector2f& hotspot);
    void SetCursor(Object* texture, const Vector2f& hotspot, int mode);
    void ResetCursor();
    Object* GetSoftwareCursor();
    Vector2f GetCursorHotspot();
    CursorHandle GetHardwareCursor();
    CursorHandle CreateNSCursor(Object* texture, const Vector2f& hotspot);
    void RenderSoftwareCursor();
    void CleanupCursors();

    // The texture the default cursor was made from (null for the arrow).
    Object* GetDefaultCursorTexture();
    Vector2f GetDefaultCursorHotspot();
    // How often the default cursor was set up since the start (or the last clean-up).
    int GetInitializeCount();
    size_t GetCachedCursorCount();
}
