#include "PlatformDependent/OSX/WindowMode/PlayerCursorHost.h"
#include "PlatformDependent/OSX/WindowMode/PlayerAppDelegate.h"
#include "PlatformDependent/OSX/WindowMode/ScreenManagerOSXStandalone.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Input/InputManager.h"

namespace
{
    PlayerCursorDrawing s_PlayerCursorDrawing;
}

void SetPlayerCursorDrawing(const PlayerCursorDrawing& drawing) { s_PlayerCursorDrawing = drawing; }

const PlayerCursorDrawing& GetPlayerCursorDrawing() { return s_PlayerCursorDrawing; }

void PlayerCursorHost::RegisterTexture(Object* texture, const Cursors::CursorTexture& info,
                                       const std::vector<std::uint8_t>& pixels)
{
    m_Textures[texture] = Texture{info, pixels};
}

bool PlayerCursorHost::GetTexture(Object* texture, Cursors::CursorTexture& out)
{
    auto found = m_Textures.find(texture);
    if (found == m_Textures.end())
        return false;
    out = found->second.info;
    return true;
}

bool PlayerCursorHost::ReadPixels(Object* texture, std::vector<std::uint8_t>& rgba)
{
    auto found = m_Textures.find(texture);
    if (found == m_Textures.end())
        return false;
    rgba = found->second.pixels;
    return true;
}

int PlayerCursorHost::GetInstanceID(Object* object)
{
    return object != nullptr ? object->GetInstanceID() : 0;
}

Object* PlayerCursorHost::ResolveInstanceID(int instanceID)
{
    Object* object = Object::IDToPointer(instanceID);
    return object != nullptr ? object : ReadObjectFromPersistentManager(instanceID);
}

bool PlayerCursorHost::GetShowCursor()
{
    ScreenManager* screen = GetScreenManagerPtr();
    return screen == nullptr || screen->GetShowCursor();
}

Vector2f PlayerCursorHost::GetMousePosition()
{
    InputManager* input = GetInputManagerPtr();
    return input != nullptr ? input->GetMousePosition() : Vector2f();
}

void PlayerCursorHost::BeginScreenPixelDrawing()
{
    if (s_PlayerCursorDrawing.begin != nullptr)
        s_PlayerCursorDrawing.begin();
}

void PlayerCursorHost::EndScreenPixelDrawing()
{
    if (s_PlayerCursorDrawing.end != nullptr)
        s_PlayerCursorDrawing.end();
}

void PlayerCursorHost::DrawGUITexture(float x, float y, float width, float height, Object* texture,
                                      const std::uint8_t tint[4])
{
    // Only the latest frame's draws are of interest.
    if (m_DrawCalls.size() >= 64)
        m_DrawCalls.clear();
    m_DrawCalls.push_back(DrawCall{x, y, width, height, texture});
    if (s_PlayerCursorDrawing.draw != nullptr)
        s_PlayerCursorDrawing.draw(x, y, width, height, texture, tint);
}

Vector2f StandaloneMousePointMapping(const Vector2f& global)
{
    ScreenManagerOSXStandalone* screen = GetStandaloneScreenManagerPtr();
    if (screen == nullptr)
        return global;
    float originX, originY;
    screen->GetMouseOrigin(originX, originY);
    Vector2f local(global.x - originX, global.y - originY);
    if (screen->IsFullScreen())
    {
        float scaleX, scaleY;
        screen->GetMouseScale(scaleX, scaleY);
        local.x *= scaleX;
        local.y *= scaleY;
    }
    return local;
}
