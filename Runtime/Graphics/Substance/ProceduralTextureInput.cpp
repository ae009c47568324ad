/*
 * Prepares the pixels of a material's image inputs in the layout the engine asks for.
 * ApplyTextureInput finds the slot of an input, sets up an image and, for 16-bit formats, a
 * buffer, has the system extract the texture into the image and then converts it where the format
 * needs that. description.pixels points at whichever of the two holds the final pixels, so the
 * functions that free an image or a buffer first drop a pointer to it.
 */
#include "Runtime/Graphics/Substance/ProceduralTextureInput.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/Substance/ProceduralMaterialData.h"
#include "Runtime/Graphics/Substance/SubstanceSystem.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

#include <cstdint>
#include <cstring>

TextureInput& TextureInput::operator=(const TextureInput& other)
{
    // Copying onto itself would free the image and buffer in Clean and lose the pixels.
    if (this != &other)
        CopyFrom(other);
    return *this;
}

void TextureInput::Clean()
{
    SetBuffer(nullptr);
    ClearImage();
}

void TextureInput::CopyFrom(const TextureInput& other)
{
    Clean();
    textureID = other.textureID;
    description = other.description;
    // The pixels stay with the image and buffer they belong to.
    description.pixels = nullptr;
}

Image& TextureInput::GetImage()
{
    if (m_Image == nullptr)
        m_Image = NORVO_NEW(Image, kMemSubstance)();
    return *m_Image;
}

void TextureInput::ClearImage()
{
    // The comparison needs the image's data address, so it comes before the delete. A pointer into
    // the buffer is kept: 16-bit pixels outlive the image they were made from.
    if (m_Image != nullptr && description.pixels == m_Image->GetImageData())
        description.pixels = nullptr;
    if (m_Image != nullptr)
        NORVO_DELETE(m_Image, kMemSubstance);
    m_Image = nullptr;
}

void TextureInput::SetBuffer(void* buffer)
{
    // Takes ownership of the new buffer, which is later freed under kMemSubstance and must be
    // allocated there. It must not be the one already held, as that is freed first. Pointing
    // description.pixels at it is left to the caller.
    if (m_Buffer != nullptr && description.pixels == m_Buffer)
        description.pixels = nullptr;
    if (m_Buffer != nullptr)
        NORVO_FREE(kMemSubstance, m_Buffer);
    m_Buffer = buffer;
}

void TextureInput::CheckFor16bOrGrayscaleConversion(bool grayscale, bool to16Bits, int bytesPerPixel)
{
    if ((!grayscale && !to16Bits) || m_Image == nullptr || m_Image->GetImageData() == nullptr)
        return;
    const int width = m_Image->GetWidth();
    const int height = m_Image->GetHeight();
    // Grey levels are taken from RGB24 pixels; 16-bit colour widens every
    // channel the image has. Anything else would read past the rows.
    if (grayscale && m_Image->GetFormat() != kTexFormatRGB24)
        return;
    // The image must have half the bytes per pixel of the result: 4 for RGBA32 against 8 for
    // RGBA16.
    if (!grayscale && (bytesPerPixel <= 0 || GetBytesFromTextureFormat(m_Image->GetFormat()) != bytesPerPixel / 2))
        return;
    if (to16Bits && m_Buffer == nullptr)
        return;
    // The buffer is written without gaps between rows, so it must hold width * height *
    // bytesPerPixel bytes.
    uint16_t* wide = static_cast<uint16_t*>(m_Buffer);
    if (grayscale && to16Bits)
    {
        for (int y = 0; y < height; ++y)
        {
            const uint8_t* row = m_Image->GetRowPtr(y);
            // Dividing last keeps the fraction of the mean: 30, 60 and 91 give 181 * 256 / 3 =
            // 15445, not 60 * 256 = 15360. White gives 65280, which still fits 16 bits.
            for (int x = 0; x < width; ++x, row += 3)
                *wide++ = uint16_t(((row[0] + row[1] + row[2]) * 256) / 3);
        }
        return;
    }
    if (grayscale)
    {
        Image* grey = NORVO_NEW(Image, kMemSubstance)(width, height, kTexFormatAlpha8);
        for (int y = 0; y < height && grey->GetImageData() != nullptr; ++y)
        {
            const uint8_t* row = m_Image->GetRowPtr(y);
            uint8_t* target = grey->GetRowPtr(y);
            for (int x = 0; x < width; ++x, row += 3)
                target[x] = uint8_t((row[0] + row[1] + row[2]) / 3);
        }
        // The grey image is complete before the RGB24 one it was read from goes. ClearImage also
        // nulls description.pixels, which is then set to the new data.
        ClearImage();
        m_Image = grey;
        description.pixels = grey->GetImageData();
        return;
    }
    // Every 8-bit channel widens to 16 bits, in the same order.
    const int channels = bytesPerPixel / 2;
    for (int y = 0; y < height; ++y)
    {
        const uint8_t* row = m_Image->GetRowPtr(y);
        // 257 spreads a byte over the full 16-bit range: 1 becomes 257 and 255 becomes 65535.
        for (int i = 0; i < width * channels; ++i)
            *wide++ = uint16_t(row[i] * 257);
    }
}

namespace
{
    struct EnginePixelFormat
    {
        int format;
        int channels;
        TextureFormat extracted;
    };
    // Single-channel formats are extracted as RGB24, the only layout the grey conversion accepts.
    const EnginePixelFormat kEnginePixelFormats[] = {
        {kSubstancePixelFormatRGBA8, 4, kTexFormatRGBA32}, {kSubstancePixelFormatRGB8, 3, kTexFormatRGB24},
        {kSubstancePixelFormatL8, 1, kTexFormatRGB24},     {kSubstancePixelFormatRGBA16, 4, kTexFormatRGBA32},
        {kSubstancePixelFormatRGB16, 3, kTexFormatRGB24},  {kSubstancePixelFormatL16, 1, kTexFormatRGB24},
    };
}

void ProceduralMaterialData::ApplyTextureInput(unsigned inputIndex, const SubstanceTextureInput& preferred)
{
    SubstanceSystem& system = GetSubstanceSystem();
    const SubstanceInput* requested = nullptr;
    size_t imagesBefore = 0;
    // Slots follow the order of the image inputs, so the slot is the number of image inputs before
    // the requested one. With image, number, image at engine indexes 4, 6 and 9, index 9 gives
    // slot 1.
    for (const SubstanceInput& input : m_Inputs)
    {
        if (input.internalIndex == inputIndex)
        {
            requested = &input;
            break;
        }
        if (input.IsImage())
            ++imagesBefore;
    }
    if (requested == nullptr || imagesBefore >= textureInputs.size())
    {
        system.SubstanceThreadErrorMessage("Failed to push Substance texture input : unexpected error", materialID, 0);
        return;
    }
    TextureInput& target = textureInputs[imagesBefore];

    const int format = preferred.pixelFormat;
    const EnginePixelFormat* wanted = nullptr;
    for (const EnginePixelFormat& entry : kEnginePixelFormats)
    {
        if (entry.format == format)
            wanted = &entry;
    }
    if (wanted == nullptr)
    {
        DebugStringToFile(Format("Failed to push Substance texture input : unsupported format %d for input %s", format,
                                 requested->name.c_str()),
                          0, __FILE__, __LINE__, kLogModeError);
        return;
    }
    // Bit 0x10 means two bytes per channel, and both bits of 0xC together mean a single grey
    // channel. Format 28 (0x1C) has both, hence 1 * 2 = 2 bytes per pixel.
    const bool wide = (format & 0x10) != 0;
    const bool grey = (format & 0xC) == 0xC;
    const int bytesPerPixel = wanted->channels * (wide ? 2 : 1);

    // After an L8 conversion the slot holds an Alpha8 image instead of RGB24, so the next call
    // sets it up again; 16-bit formats keep their extracted image and can reuse it.
    const bool reusable = target.description.width == preferred.width &&
                          target.description.height == preferred.height && target.description.pixelFormat == format &&
                          target.HasImage() && target.GetImage().GetFormat() == wanted->extracted &&
                          // A wide set-up whose buffer could not be allocated is made again.
                          (!wide || target.GetBuffer() != nullptr);
    if (!reusable)
    {
        target.description = preferred;
        target.description.pixelFormat = uint8_t(format);
        Image& image = target.GetImage();
        image.SetImage(preferred.width, preferred.height, wanted->extracted, true);
        target.SetBuffer(nullptr);
        if (!wide)
            target.description.pixels = image.GetImageData();
        else
        {
            // The cast on the first factor makes the whole product size_t instead of int.
            const size_t bytes = size_t(preferred.width) * size_t(bytesPerPixel) * preferred.height;
            void* buffer = malloc_internal(bytes, 16, kMemSubstance, kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__);
            if (buffer == nullptr)
            {
                system.SubstanceThreadErrorMessage("Could not allocate memory for textureInput.buffer (ApplyTextureInput)", materialID, 0);
                return;
            }
            target.description.pixels = buffer;
            // The slot's buffer was emptied above, so this frees nothing and leaves the pointer
            // just set alone.
            target.SetBuffer(buffer);
        }
    }
    if (target.textureID != 0)
    {
        system.ExtractTexture(materialID, target.textureID, &target.GetImage());
        target.CheckFor16bOrGrayscaleConversion(grey, wide, bytesPerPixel);
    }
    else
    {
        // No texture: the engine sees zeros in every format.
        target.GetImage().ClearImage(ColorRGBA32(0, 0, 0, 0), ImageReference::CLEAR_COLOR_ALPHA);
        // The buffer exists here: a reused wide slot was tested for it, and a failed allocation
        // has already returned.
        if (wide)
            std::memset(target.GetBuffer(), 0, size_t(preferred.width) * size_t(bytesPerPixel) * preferred.height);
    }
    system.AddMaterialWithImageInput(GetHandle(), materialID);
}

void ProceduralMaterialData::ReleaseTextureInputs()
{
    // Buffers stay, so 16-bit pixels remain readable through the description, while 8-bit pixels
    // go with their image and leave a null pointer. Without an image the slot is set up anew by
    // the next ApplyTextureInput.
    for (TextureInput& input : textureInputs)
        input.ClearImage();
}
