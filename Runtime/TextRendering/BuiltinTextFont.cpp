/*
 * Resolves the caller's cached ID to a live font, or else looks the font up and stores its ID.
 */
#include "Runtime/TextRendering/BuiltinTextFont.h"

#include "Runtime/Misc/BuiltinResourceManager.h"
#include "Runtime/TextRendering/Font.h"

namespace TextRenderingPrivate
{
    Font* GetBuiltinTextFont(int& cachedInstanceID)
    {
        if (cachedInstanceID != 0)
        {
            if (Font* cached = dynamic_cast<Font*>(InstanceIDToObject(cachedInstanceID)))
                return cached;
        }
        Font* font = dynamic_cast<Font*>(GetBuiltinResourceManager().GetResource(Font::kClassID, "Arial.ttf"));
        // A failed lookup stores 0, so the next call asks the resources again.
        cachedInstanceID = font != nullptr ? font->GetInstanceID() : 0;
        return font;
    }
}
