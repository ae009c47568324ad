#include "PlatformDependent/OSX/WindowMode/PlayerCursorHost.h"
#include "PlatformDependent/OSX/WindowMode/PlayerAppDelegate.h"
#include "PlatformDependent/OSX/WindowMode/ScreenManagerOSXStandalone.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Input/InputManager.h"
#include <iterator>

constinit HookSlot<PlayerCursorDrawing> gPlayerCursorDrawingHooks;
constinit HookSlot<PlayerCursorTextures> gPlayerCursorTextureHooks;

namespace
{
    int InstanceIDOf(Object* object)
    {
        return object != nullptr ? object->GetInstanceID() : 0;
    }
}

void PlayerCursorHost::RegisterTexture(Object* texture, const Cursors::CursorTexture& info,
                                       const std::vector<std::uint8_t>& pixels)
{
    // The pixels of a destroyed texture are never asked for again: a game
    // that makes its cursor textures as it goes would keep every copy.
    for (auto entry = m_Textures.begin(); entry != m_Textures.end();)
        entry = IsLoaded(entry->second.instanceID) ? std::next(entry) : m_Textures.erase(entry);
    m_Textures[texture] = Texture{InstanceIDOf(texture), info, pixels};
}

const PlayerCursorHost::Texture* PlayerCursorHost::Registered(Object* texture) const
{
    auto found = texture != nullptr ? m_Textures.find(texture) : m_Textures.end();
    if (found != m_Textures.end() && found->second.instanceID == InstanceIDOf(texture))
        return &found->second;
    return nullptr;
}

bool PlayerCursorHost::GetTexture(Object* texture, Cursors::CursorTexture& out)
{
    // Asked at every frame of a software cursor: the texture's own ID and
    // size, never its pixels.
    const auto describe = gPlayerCursorTextureHooks.Get().describe;
    if (texture != nullptr && describe != nullptr && describe(texture, out))
        return true;
    const Texture* known = Registered(texture);
    if (known == nullptr)
        return false;
    out = known->info;
    return true;
}

bool PlayerCursorHost::ReadPixels(Object* texture, std::vector<std::uint8_t>& rgba)
{
    // Read at every use: a game draws into its cursor textures.
    Cursors::CursorTexture info;
    const auto read = gPlayerCursorTextureHooks.Get().read;
    if (texture != nullptr && read != nullptr && read(texture, info, rgba))
    {
        RegisterTexture(texture, info, rgba);
        return true;
    }
    // The last reading of a texture that can no longer be read.
    const Texture* known = Registered(texture);
    if (known == nullptr)
        return false;
    rgba = known->pixels;
    return true;
}

Object* PlayerCursorHost::GetBlackTexture()
{
    const auto blackTexture = gPlayerCursorTextureHooks.Get().blackTexture;
    if (m_BlackTexture == nullptr && blackTexture != nullptr)
        return blackTexture();
    return m_BlackTexture;
}

int PlayerCursorHost::GetInstanceID(Object* object)
{
    return InstanceIDOf(object);
}

Object* PlayerCursorHost::ResolveInstanceID(int instanceID)
{
    Object* object = Object::IDToPointer(instanceID);
    return object != nullptr ? object : ReadObjectFromPersistentManager(instanceID);
}

bool PlayerCursorHost::IsLoaded(int instanceID)
{
    return instanceID != 0 && Object::IDToPointer(instanceID) != nullptr;
}

bool PlayerCursorHost::GetShowCursor()
{
    // What shows, not what the game wished: a locked cursor is hidden.
    ScreenManager* screen = GetScreenManagerPtr();
    return screen == nullptr || screen->IsCursorVisible();
}

Vector2f PlayerCursorHost::GetMousePosition()
{
    InputManager* input = GetInputManagerPtr();
    return input != nullptr ? input->GetMousePosition() : Vector2f();
}

void PlayerCursorHost::BeginScreenPixelDrawing()
{
    if (const auto begin = gPlayerCursorDrawingHooks.Get().begin)
        begin();
}

void PlayerCursorHost::EndScreenPixelDrawing()
{
    if (const auto end = gPlayerCursorDrawingHooks.Get().end)
        end();
}

void PlayerCursorHost::DrawGUITexture(float x, float y, float width, float height, Object* texture,
                                      const std::uint8_t tint[4])
{
    // Only the latest frame's draws are of interest.
    if (m_DrawCalls.size() >= 64)
        m_DrawCalls.clear();
    m_DrawCalls.push_back(DrawCall{x, y, width, height, texture});
    if (const auto draw = gPlayerCursorDrawingHooks.Get().draw)
        draw(x, y, width, height, texture, tint);
}

Vector2f StandaloneMousePointMapping(const Vector2f& global)
{
    ScreenManagerOSXStandalone* screen = GetStandaloneScreenManagerPtr();
    if (screen == nullptr)
        return global;
    float originX, originY;
    screen->GetMouseOrigin(originX, originY);
    return screen->WindowPointToGamePixels(Vector2f(global.x - originX, global.y - originY));
}
