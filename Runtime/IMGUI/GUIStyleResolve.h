#pragma once
// Textures and fonts of styles and contents are held by instance ID and
// resolved on every use, loading them when they are not in memory.
class Texture;
namespace TextRenderingPrivate
{
    class Font;
}

namespace guistyle_detail
{
    // Null for 0 and for objects that are gone or of another class.
    Texture* ResolveTexture(int instanceID);
    TextRenderingPrivate::Font* ResolveFont(int instanceID);
}
