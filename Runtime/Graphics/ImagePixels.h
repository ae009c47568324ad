#pragma once
// Single pixels and rectangles of raw image memory read and written by
// format, with wrapped coordinates, DXT reads through block decoding and
// bilinear sampling. Raw memory has tight rows: pixel (x, y) lies at
// data + (y · width + x) · bytes per pixel.
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/TextureTypes.h"
#include "Runtime/Math/Color.h"
#include <cstdint>

extern const char* const kUnsupportedGetPixelOpFormatMessage;
extern const char* const kUnsupportedSetPixelOpFormatMessage;

// Any integer into 0 ... size - 1; 0 for a size below 1.
int RepeatInt(int x, int size);
// Repeat for kTexWrapRepeat, clamp for every other mode.
int TextureWrap(int x, int size, TextureWrapMode wrapMode);

// Unsupported formats log kUnsupportedGetPixelOpFormatMessage and give opaque white.
template<class T> T ReadPixel(const uint8_t* pixel, TextureFormat format);
template<> ColorRGBA32 ReadPixel<ColorRGBA32>(const uint8_t* pixel, TextureFormat format);
template<> ColorRGBAf ReadPixel<ColorRGBAf>(const uint8_t* pixel, TextureFormat format);
// Unsupported formats log kUnsupportedSetPixelOpFormatMessage and write nothing.
void WritePixel(uint8_t* pixel, const ColorRGBA32& color, TextureFormat format);
void WritePixel(uint8_t* pixel, const ColorRGBAf& color, TextureFormat format);

// An image without pixels (no data, width or height below 1) reads as opaque white.
template<class T> T GetImagePixel(const uint8_t* data, int width, int height, TextureFormat format, TextureWrapMode wrapMode, int x, int y);
template<> ColorRGBA32 GetImagePixel<ColorRGBA32>(const uint8_t* data, int width, int height, TextureFormat format,
                                                  TextureWrapMode wrapMode, int x, int y);
template<> ColorRGBAf GetImagePixel<ColorRGBAf>(const uint8_t* data, int width, int height, TextureFormat format,
                                                TextureWrapMode wrapMode, int x, int y);
// Texture coordinates without a half-texel offset: u = 0 is pixel 0 exactly.
ColorRGBAf GetImagePixelBilinear(const uint8_t* data, int width, int height, TextureFormat format, TextureWrapMode wrapMode, float u,
                                 float v);

// blockWidth values per row, rows from y upward.
template<class T>
bool GetImagePixelBlock(const uint8_t* data, int width, int height, TextureFormat format, int x, int y, int blockWidth, int blockHeight,
                        T* colors);
template<> bool GetImagePixelBlock<ColorRGBA32>(const uint8_t* data, int width, int height, TextureFormat format, int x, int y,
                                                int blockWidth, int blockHeight, ColorRGBA32* colors);
template<> bool GetImagePixelBlock<ColorRGBAf>(const uint8_t* data, int width, int height, TextureFormat format, int x, int y,
                                               int blockWidth, int blockHeight, ColorRGBAf* colors);

// Uses the image's row bytes; nothing without data.
void SetImagePixel(ImageReference& image, int x, int y, TextureWrapMode wrapMode, const ColorRGBAf& color);
bool SetImagePixelBlock(uint8_t* data, int width, int height, TextureFormat format, int x, int y, int blockWidth, int blockHeight,
                        int colorCount, const ColorRGBAf* colors);
