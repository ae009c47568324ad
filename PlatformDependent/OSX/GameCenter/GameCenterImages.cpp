/*
 * Describes the pictures handed to the scripts by size, format and whether they have pixels; no
 * pixel data is copied here.
 */
#include "PlatformDependent/OSX/GameCenter/GameCenterImages.h"

namespace
{
    const int kTextureFormat = 5;
    const int kPlaceholderSize = 76;
}

namespace GameCenter
{
    GcTextureRef CreatePlaceholderImage()
    {
        auto texture = std::make_shared<GcTexture>();
        texture->width = kPlaceholderSize;
        texture->height = kPlaceholderSize;
        texture->format = kTextureFormat;
        texture->imageCount = 1;
        return texture;
    }

    // Reads through the reference without a check, so the image must not be null;
    // PhotoOrPlaceholder tests that first. A side below 1 truncates to 0, which leaves hasPixels
    // false.
    GcTextureRef GCImageToTexture2D(const gamekit::ImageRef& image)
    {
        auto texture = std::make_shared<GcTexture>();
        texture->width = int(image->width);
        texture->height = int(image->height);
        texture->format = kTextureFormat;
        texture->imageCount = 1;
        // A texture that cannot be initialised is still handed over, empty.
        texture->hasPixels = texture->width > 0 && texture->height > 0;
        return texture;
    }

    GcTextureRef PhotoOrPlaceholder(const gamekit::ImageRef& image)
    {
        return image != nullptr ? GCImageToTexture2D(image) : CreatePlaceholderImage();
    }
}
