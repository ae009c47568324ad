#pragma once
// PNG and JPEG bytes into a Texture2D: format by the first byte, decoded
// straight into the texture or, for a DXT load, into 32-bit pixels that are
// then compressed level by level. Bytes that do not decode show an 8 x 8
// question mark and still count as loaded.
#include <cstddef>

class Texture2D;

enum LoadImageCompression
{
    kLoadImageUncompressed = 0,
    kLoadImageDXT = 1,
    kLoadImageDXTDithered = 2,
};

// Loads and uploads. False only when the texture cannot even become the
// error image.
bool LoadMemoryBufferIntoTexture(Texture2D& texture, const void* data, size_t size, LoadImageCompression compression, bool markNonReadable);
// Loads without uploading.
bool LoadMemoryBufferIntoTextureInternal(Texture2D& texture, const void* data, size_t size, LoadImageCompression compression,
                                         bool markNonReadable);

// For worker threads: a new texture without an instance ID, loaded; the
// main thread then gives it its ID, uploads and awakes it, and the call
// waits for that. Null when the texture could not be made.
Texture2D* CreateTextureFromBufferOnBackgroundThread(const void* data, size_t size, bool markNonReadable);
// The same without the error image: null for bytes that do not decode.
Texture2D* CreateTextureFromImageOnBackgroundThread(const void* data, size_t size, bool markNonReadable);
void UpdateTextureImageDataOnMainThread(Texture2D& texture);
