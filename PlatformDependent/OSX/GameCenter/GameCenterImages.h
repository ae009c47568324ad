#pragma once
// Textures handed to the scripts with players and achievements.
#include "Platform/GameKit/GameKit.h"
#include "PlatformDependent/OSX/GameCenter/GameCenterScriptBridge.h"

namespace GameCenter
{
    // 76 x 76, format 5, one image, no pixels.
    GcTextureRef CreatePlaceholderImage();
    // Sized to the image (truncated), format 5, with its pixels.
    GcTextureRef GCImageToTexture2D(const gamekit::ImageRef& image);
    // The placeholder when the service gave no image.
    GcTextureRef PhotoOrPlaceholder(const gamekit::ImageRef& image);
}
