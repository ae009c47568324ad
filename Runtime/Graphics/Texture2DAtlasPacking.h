#pragma once
// The texture atlas builder over Texture2D: the builder sees textures only
// through its own interface, and these lend it Texture2Ds (installing the
// image services it needs on first use).
#include "Runtime/Math/Rect.h"

class Texture2D;

// PackTextureAtlasSimple over Texture2Ds; null entries get an empty
// rectangle.
bool PackTexture2DAtlasSimple(Texture2D& atlas, int maxAtlasSize, int textureCount, Texture2D* const* textures,
                              Rectf* outRects, int padding, bool upload, bool makeNoLongerReadable);
// UploadTextureAtlas over a Texture2D.
void UploadTexture2DAtlas(Texture2D& atlas, bool makeNoLongerReadable);
