#pragma once
// The pixels one image input of a procedural material hands the engine:
// the feeding texture's instance ID, the description given to the engine,
// the image extracted from the texture and, for 16-bit formats, the
// converted pixels. A copy carries the ID and the description only.
#include "Platform/ProceduralKit/SubstanceKitTypes.h"

class Image;

struct TextureInput
{
    int textureID = 0;
    SubstanceTextureInput description;

    TextureInput() = default;
    TextureInput(const TextureInput& other) { CopyFrom(other); }
    TextureInput& operator=(const TextureInput& other);
    ~TextureInput() { Clean(); }

    void Clean();
    void CopyFrom(const TextureInput& other);
    bool HasImage() const { return m_Image != nullptr; }
    // Creates an empty image first when there is none.
    Image& GetImage();
    void ClearImage();
    void* GetBuffer() const { return m_Buffer; }
    // Frees the previous buffer.
    void SetBuffer(void* buffer);

    // Turns the extracted 8-bit image into what the engine asked for: grey
    // levels (8 bits: a new Alpha8 image; 16 bits: into the buffer) or
    // 16-bit channels into the buffer. bytesPerPixel is what the engine
    // receives per pixel.
    void CheckFor16bOrGrayscaleConversion(bool grayscale, bool to16Bits, int bytesPerPixel);

private:
    Image* m_Image = nullptr;
    void* m_Buffer = nullptr;
};
