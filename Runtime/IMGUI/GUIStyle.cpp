// The style's choice of state, its font and line height, and the built-in
// skin lookup.
#include "Runtime/IMGUI/GUIStyle.h"

#include "Runtime/Graphics/Texture.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/GUIStyleResolve.h"
#include "Runtime/Misc/BuiltinResourceManager.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/TextRendering/Font.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>

using TextRenderingPrivate::Font;

float s_GUIStyleIconSizeX = 0.0F;
float s_GUIStyleIconSizeY = 0.0F;

namespace
{
    // These are instance IDs, with 0 for none, and not pointers. They are resolved again at each
    // use, so a font that can no longer be found leads to the next choice or a new load.
    int s_DefaultFont = 0;
    int s_BuiltinFont = 0;
    int s_SkinObject[3] = {0, 0, 0};

    int LoadBuiltinFontID()
    {
        // A missing resource and one that is not a font both give 0.
        Object* resource = GetBuiltinResourceManager().GetResource(Font::kClassID, "Arial.ttf");
        return dynamic_cast<Font*>(resource) != nullptr ? resource->GetInstanceID() : 0;
    }
}

namespace guistyle_detail
{
    Texture* ResolveTexture(int instanceID)
    {
        if (instanceID == 0)
            return nullptr;
        PPtr<Texture> texture;
        texture.SetInstanceID(instanceID);
        return texture;
    }

    Font* ResolveFont(int instanceID)
    {
        if (instanceID == 0)
            return nullptr;
        PPtr<Font> font;
        font.SetInstanceID(instanceID);
        return font;
    }
}

const GUIStyleState& GUIStyle::GetGUIStyleState(const GUIState& state, bool isHover, bool isActive, bool on,
                                                bool hasKeyboardFocus) const
{
    const GUIStyleState& hoverState = on ? onHover : hover;
    const GUIStyleState& focusedState = on ? onFocused : focused;
    const GUIStyleState& activeState = on ? onActive : active;
    auto hasBackground = [](const GUIStyleState& s) { return guistyle_detail::ResolveTexture(s.background) != nullptr; };

    // Later choices override earlier ones: hover, then keyboard focus, then active. A focused
    // style without a focused background uses its hover state even when the mouse is elsewhere.
    const GUIStyleState* candidate = nullptr;
    if (isHover && hasBackground(hoverState))
        candidate = &hoverState;
    if (hasKeyboardFocus)
    {
        if (hasBackground(focusedState))
            candidate = &focusedState;
        else if (hasBackground(hoverState))
            candidate = &hoverState;
    }
    // A pressed control shows its active state only while the mouse is also over it.
    if (isHover && isActive && hasBackground(activeState))
        candidate = &activeState;

    // A disabled GUI drops the candidate. An off control then gets normal, with or without a
    // background, while an on control gets onNormal only if that has one.
    const bool enabled = state.m_OnGUIState.m_Enabled != 0;
    if (!on)
        return enabled && candidate != nullptr ? *candidate : normal;
    if (enabled && candidate != nullptr)
        return *candidate;
    return hasBackground(onNormal) ? onNormal : normal;
}

Font* GUIStyle::GetCurrentFont() const
{
    if (Font* own = guistyle_detail::ResolveFont(font))
        return own;
    if (Font* fallback = guistyle_detail::ResolveFont(s_DefaultFont))
        return fallback;
    return GetBuiltinFont();
}

// Passing null clears the default, and GetCurrentFont then goes on to the built-in font.
void GUIStyle::SetDefaultFont(Font* value) { s_DefaultFont = value != nullptr ? value->GetInstanceID() : 0; }

Font* GUIStyle::GetBuiltinFont()
{
    if (Font* current = guistyle_detail::ResolveFont(s_BuiltinFont))
        return current;
    // Reached on first use and whenever the remembered font no longer resolves. A failed load
    // stores 0, so the next call tries again and logs again.
    s_BuiltinFont = LoadBuiltinFontID();
    Font* loaded = guistyle_detail::ResolveFont(s_BuiltinFont);
    if (loaded == nullptr)
        LogString("Couldn't load default font or font material!");
    return loaded;
}

float GUIStyle::GetLineHeight() const
{
    Font* current = GetCurrentFont();
    if (current == nullptr)
        return 0.0F;
    // The spacing is scaled from the font's own size to the style's: size 20 with a font of size
    // 10 and spacing 12 gives 20 * 12 / 10 = 24. Sizes above 500 count as 500, and a font size of
    // 0 on either side gives the plain spacing, which also avoids a division by zero.
    if (fontSize != 0 && current->m_FontSize != 0)
        return float(std::min(fontSize, 500)) * current->m_LineSpacing / float(current->m_FontSize);
    return current->m_LineSpacing;
}

Rectf GUIStyle::ClampRect(const Rectf& rect) const
{
    Rectf result = rect;
    if (fixedWidth != 0.0F)
        result.width = fixedWidth;
    if (fixedHeight != 0.0F)
        result.height = fixedHeight;
    return result;
}

MonoBehaviour* LoadBuiltinSkinResource(BuiltinResourceManager& resources)
{
    // The skin binds to its script asset while it is read: that must be in
    // memory first, or the skin's fields find no class to go into.
    resources.GetResource(MonoScript::kClassID, "GUISkin");
    return dynamic_cast<MonoBehaviour*>(resources.GetResource(MonoBehaviour::kClassID, "GameSkin/GameSkin.guiskin"));
}

MonoBehaviour* GetBuiltinSkin(int skin)
{
    // The skin is loaded again if its object has gone since the last call.
    if (s_SkinObject[0] == 0 || Object::IDToPointer(s_SkinObject[0]) == nullptr)
    {
        MonoBehaviour* resource = LoadBuiltinSkinResource(GetBuiltinResourceManager());
        s_SkinObject[0] = resource != nullptr ? resource->GetInstanceID() : 0;
    }
    // The range is tested before the slot is read. Slots 1 and 2 hold 0 and so give null.
    if (skin < 0 || skin > 2 || s_SkinObject[skin] == 0)
        return nullptr;
    return dynamic_cast<MonoBehaviour*>(Object::IDToPointer(s_SkinObject[skin]));
}

// The argument is ignored: every value gives slot 0.
MonoBehaviour* GetDefaultSkin(int) { return GetBuiltinSkin(0); }

void ResetGUIStyleStaticsForTests()
{
    s_DefaultFont = 0;
    s_BuiltinFont = 0;
    s_SkinObject[0] = s_SkinObject[1] = s_SkinObject[2] = 0;
}
