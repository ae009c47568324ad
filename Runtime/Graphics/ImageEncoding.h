#pragma once
// PNG and JPEG encoding of pixel buffers and images into growable byte
// arrays or files.
#include "Runtime/Graphics/Image.h"
#include "Runtime/Utilities/dynamic_array.h"
#include <cstddef>
#include <cstdint>

typedef void (*ImageWriteFunction)(void* user, const void* bytes, size_t count);

// Rows from the last row of the buffer down, so the file is top-down. RGB
// for RGB24, else RGBA; the buffer must be in that layout.
bool ConvertBufferToPNGBuffer(const void* pixels, int width, int height, int rowBytes, TextureFormat format, void* user,
                              ImageWriteFunction write);
// RGB24 rows; quality is clamped into 1..100. False on an encoding error.
bool ConvertBufferToJPGBuffer(const void* pixels, int width, int height, int rowBytes, int quality, void* user, ImageWriteFunction write);

// Appended to bytes; true when bytes is non-empty afterwards.
bool ConvertImageToPNGBuffer(const ImageReference& image, dynamic_array<uint8_t>& bytes);
bool ConvertImageToJPGBuffer(const ImageReference& image, dynamic_array<uint8_t>& bytes, int quality);
bool ConvertImageToPNGFile(const ImageReference& image, const char* path);
