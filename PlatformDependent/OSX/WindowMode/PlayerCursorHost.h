#pragma once
// What the player's cursors ask of their neighbours: the object table, the
// screen manager's cursor visibility and the input manager's mouse. A
// texture's ID and size come from the texture itself, through the texture
// layer above this library; its pixels are read back only when the cursors
// ask for them (a hardware cursor made of it), and the last reading is kept
// for a texture that can no longer be read. Draws are
// recorded, and drawn by the GUI texture routine once the renderers, above
// this library, have installed it.
#include "PlatformDependent/OSX/Cursors.h"
#include "Runtime/Core/Hook.h"
#include <map>
#include <vector>

// The screen-pixel bracket and the textured-rectangle draw of the software
// cursor; any entry may be null.
struct PlayerCursorDrawing
{
    void (*begin)() = nullptr;
    void (*end)() = nullptr;
    void (*draw)(float x, float y, float width, float height, Object* texture, const std::uint8_t tint[4]) = nullptr;
};
extern HookSlot<PlayerCursorDrawing> gPlayerCursorDrawingHooks;

// What the texture layer reads of a cursor texture; any entry may be null.
struct PlayerCursorTextures
{
    // The texture's ID and size, without its pixels; false for an object
    // that is no texture.
    bool (*describe)(Object* texture, Cursors::CursorTexture& info) = nullptr;
    // The texture's ID and size and its RGBA32 pixels, rows bottom-up; false
    // for an object that is no readable texture.
    bool (*read)(Object* texture, Cursors::CursorTexture& info, std::vector<std::uint8_t>& pixels) = nullptr;
    // The built-in black texture that hides the system cursor.
    Object* (*blackTexture)() = nullptr;
};
extern HookSlot<PlayerCursorTextures> gPlayerCursorTextureHooks;

class PlayerCursorHost : public Cursors::CursorHost
{
public:
    struct DrawCall
    {
        float x, y, width, height;
        Object* texture;
    };

    // The texture's size and pixels (RGBA32, rows bottom-up) as the cursors
    // will see them; the texture layer's reading, or a test's.
    void RegisterTexture(Object* texture, const Cursors::CursorTexture& info, const std::vector<std::uint8_t>& pixels);
    void SetBlackTexture(Object* texture) { m_BlackTexture = texture; }
    size_t GetRegisteredTextureCount() const { return m_Textures.size(); }
    const std::vector<DrawCall>& GetDrawCalls() const { return m_DrawCalls; }

    bool GetTexture(Object* texture, Cursors::CursorTexture& out) override;
    bool ReadPixels(Object* texture, std::vector<std::uint8_t>& rgba) override;
    int GetInstanceID(Object* object) override;
    Object* ResolveInstanceID(int instanceID) override;
    bool IsLoaded(int instanceID) override;
    Object* GetBlackTexture() override;
    bool GetShowCursor() override;
    Vector2f GetMousePosition() override;
    void BeginScreenPixelDrawing() override;
    void EndScreenPixelDrawing() override;
    void DrawGUITexture(float x, float y, float width, float height, Object* texture, const std::uint8_t tint[4]) override;

private:
    struct Texture
    {
        // Tells a registered texture from a later object at its address.
        int instanceID;
        Cursors::CursorTexture info;
        std::vector<std::uint8_t> pixels;
    };
    // What a test registered, or the last reading; null when neither.
    const Texture* Registered(Object* texture) const;
    std::map<Object*, Texture> m_Textures;
    Object* m_BlackTexture = nullptr;
    std::vector<DrawCall> m_DrawCalls;
};

// The window's mouse mapping: global points into game-view pixels, scaled
// in full screen, relative to the window's content otherwise.
Vector2f StandaloneMousePointMapping(const Vector2f& global);
