#pragma once
// What the player's cursors ask of their neighbours: the object table, the
// screen manager's cursor visibility and the input manager's mouse. Texture
// read-back is a recording: a texture is known only once registered here.
// Draws are recorded, and drawn by the GUI texture routine once the
// renderers, above this library, have installed it.
#include "PlatformDependent/OSX/Cursors.h"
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
void SetPlayerCursorDrawing(const PlayerCursorDrawing& drawing);
const PlayerCursorDrawing& GetPlayerCursorDrawing();

class PlayerCursorHost : public Cursors::CursorHost
{
public:
    struct DrawCall
    {
        float x, y, width, height;
        Object* texture;
    };

    // Stand-in for the texture's own size and pixels (RGBA32, rows bottom-up).
    void RegisterTexture(Object* texture, const Cursors::CursorTexture& info, const std::vector<std::uint8_t>& pixels);
    void SetBlackTexture(Object* texture) { m_BlackTexture = texture; }
    const std::vector<DrawCall>& GetDrawCalls() const { return m_DrawCalls; }

    bool GetTexture(Object* texture, Cursors::CursorTexture& out) override;
    bool ReadPixels(Object* texture, std::vector<std::uint8_t>& rgba) override;
    int GetInstanceID(Object* object) override;
    Object* ResolveInstanceID(int instanceID) override;
    Object* GetBlackTexture() override { return m_BlackTexture; }
    bool GetShowCursor() override;
    Vector2f GetMousePosition() override;
    void BeginScreenPixelDrawing() override;
    void EndScreenPixelDrawing() override;
    void DrawGUITexture(float x, float y, float width, float height, Object* texture, const std::uint8_t tint[4]) override;

private:
    struct Texture
    {
        Cursors::CursorTexture info;
        std::vector<std::uint8_t> pixels;
    };
    std::map<Object*, Texture> m_Textures;
    Object* m_BlackTexture = nullptr;
    std::vector<DrawCall> m_DrawCalls;
};

// The window's mouse mapping: global points into game-view pixels, scaled
// in full screen, relative to the window's content otherwise.
Vector2f StandaloneMousePointMapping(const Vector2f& global);
