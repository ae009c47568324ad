#pragma once
// The built-in "Arial.ttf", the font of every text user that has none. Each
// user keeps its own cache of it: an instance ID, 0 until the font was
// found, so a destroyed font is looked up again instead of dangling.
namespace TextRenderingPrivate
{
    class Font;

    // The cached font, fetched from the built-in resources while the cache
    // names no live font; null when there is none.
    Font* GetBuiltinTextFont(int& cachedInstanceID);
}
