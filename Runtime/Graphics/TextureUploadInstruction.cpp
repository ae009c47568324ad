// How one streamed upload instruction reaches the device, and its
// scale-and-pad job: what the upload manager asks of the texture library.
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/AsyncUploadManager.h"
#include "Runtime/Graphics/CubemapTexture.h"
#include "Runtime/Graphics/ImageSizes.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TextureOp.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"
#include <algorithm>

namespace
{
    using namespace AsyncUploadFlags;

    // The mip count from the file, never past the chain of the data's size.
    int ClampedMipCount(const FileTextureUploadInstruction& instruction)
    {
        // The outer clamp to 1 keeps a zero width or height from giving an empty chain.
        const int chain = CalculateMipMapCount3D(std::max(instruction.m_Width, 1), std::max(instruction.m_Height, 1), 1);
        // A 256x256 image has 9 levels down to 1x1, so a file that asks for 12 gets 9; a count of
        // zero or less becomes 1.
        return std::max(1, std::min(instruction.GetMipCount(), chain));
    }

    // Filter, wrap, anisotropy and colour space are packed into m_Flags and are cut out here by
    // shift and mask; the mip bias has a field of its own.
    void ApplyParams(GfxDevice& device, const FileTextureUploadInstruction& instruction, TextureID texture, TextureDimension dimension)
    {
        const uint32_t flags = instruction.m_Flags;
        device.SetTextureParams(texture, dimension, TextureFilterMode(Get(flags, kFilterShift, kFilterMask)),
                                TextureWrapMode(Get(flags, kWrapShift, kWrapMask)), int(Get(flags, kAnisoShift, kAnisoMask)), instruction.m_MipBias,
                                (flags & kHasMipMap) != 0, TextureColorSpace(Get(flags, kColorSpaceShift, kColorSpaceMask)),
                                kShadowSamplingNone);
    }

    // Shared by the original, scaled and padded images. Data, size, dimensions and format come
    // from the caller, while mip count, usage mode, colour space and upload flags come from the
    // instruction.
    bool UploadImage(GfxDevice& device, const FileTextureUploadInstruction& instruction, TextureID texture, const uint8_t* data, uint64_t size,
                     int width, int height, TextureFormat format)
    {
        // The upload takes an int size, so a larger value must be turned away before the cast
        // below. Such an image leaves the texture's parameters unset as well.
        if (size > uint64_t(INT32_MAX))
            return false;
        const bool uploaded = Texture::UploadTexture2DData(texture, data, int(size), width, height, ClampedMipCount(instruction), format,
                                                           instruction.m_UploadFlags, TextureUsageMode(instruction.GetUsageMode()),
                                                           TextureColorSpace(Get(instruction.m_Flags, kColorSpaceShift, kColorSpaceMask)),
                                                           Texture::GetMasterTextureLimit(), device);
        // Parameters are applied whether or not the upload succeeded; the return value speaks for
        // the pixel data alone.
        ApplyParams(device, instruction, texture, kTexDim2D);
        return uploaded;
    }

    // Picks the bytes for each target texture: the source as read, or the images that ScaleAndPad
    // has filled. A dimension other than 2D or cube uploads nothing and returns false.
    bool UploadInstruction(GfxDevice& device, FileTextureUploadInstruction& instruction)
    {
        // Decrunched bytes take precedence over the bytes read from the file. ScaleAndPad makes
        // the same choice, and the two must agree.
        const uint8_t* source = instruction.m_DecrunchedData != nullptr ? instruction.m_DecrunchedData : instruction.m_ReadData;
        const uint32_t flags = instruction.m_Flags;
        bool uploaded = false;
        if (instruction.GetDimension() == kTexDim2D)
        {
            // A crunched format is never taken from the rebuilt images, even with kNeedsScaleOrPad
            // set; it goes up at the size in the file.
            const bool rebuilt = (flags & kNeedsScaleOrPad) != 0 && !IsCrunchedTextureFormat(instruction.m_Format);
            if (!rebuilt)
            {
                uploaded = UploadImage(device, instruction, instruction.m_TextureID, source, instruction.m_ImageSize, instruction.m_Width,
                                       instruction.m_Height, instruction.m_Format);
                // Without a rebuild both textures receive the same bytes at the same size.
                if ((flags & kUploadUnscaled) != 0)
                    uploaded = UploadImage(device, instruction, instruction.m_UnscaledTextureID, source, instruction.m_ImageSize,
                                           instruction.m_Width, instruction.m_Height, instruction.m_Format);
            }
            else if (instruction.GetUsageMode() == kTexUsageAlwaysPadded)
            {
                // In this usage mode ScaleAndPad fills only the padded image, so that one goes to
                // the main texture. The clamp matters because a negative int would turn into a
                // huge uint64_t.
                const TextureData& padded = instruction.m_PaddedImage;
                uploaded = UploadImage(device, instruction, instruction.m_TextureID, padded.data, uint64_t(std::max(padded.imageSize, 0)),
                                       padded.width, padded.height, padded.format);
            }
            else
            {
                // Here the main texture gets the scaled image, and the unscaled texture, if asked
                // for, gets the padded one.
                const TextureData& scaled = instruction.m_ScaledImage;
                uploaded = UploadImage(device, instruction, instruction.m_TextureID, scaled.data, uint64_t(std::max(scaled.imageSize, 0)),
                                       scaled.width, scaled.height, scaled.format);
                if ((flags & kUploadUnscaled) != 0)
                {
                    const TextureData& padded = instruction.m_PaddedImage;
                    uploaded = UploadImage(device, instruction, instruction.m_UnscaledTextureID, padded.data,
                                           uint64_t(std::max(padded.imageSize, 0)), padded.width, padded.height, padded.format);
                }
            }
        }
        else if (instruction.GetDimension() == kTexDimCUBE)
        {
            // The size is checked before it is cast to int. When it is too large, uploaded stays
            // false, but the parameters below are still set.
            if (instruction.m_ImageSize <= uint32_t(INT32_MAX))
                uploaded = UploadCubemapData(instruction.m_TextureID, source, int(instruction.m_ImageSize), int(instruction.m_FaceSize),
                                             instruction.m_Width, instruction.m_Height, ClampedMipCount(instruction), instruction.m_Format,
                                             instruction.m_UploadFlags, TextureColorSpace(Get(flags, kColorSpaceShift, kColorSpaceMask)), device);
            ApplyParams(device, instruction, instruction.m_TextureID, kTexDimCUBE);
        }
        // Only the main texture is named; m_UnscaledTextureID gets no name.
        if (!instruction.m_Name.empty())
            device.SetTextureName(instruction.m_TextureID, instruction.m_Name.c_str());
        return uploaded;
    }

    // Fills m_ScaledImage and m_PaddedImage level by level. It has to finish before
    // UploadInstruction runs on the same instruction, since that reads both for a rebuilt 2D
    // texture.
    void ScaleAndPad(FileTextureUploadInstruction& instruction)
    {
        // The view describes the source bytes in place: it takes their pointer, so they must stay
        // alive until the loops end.
        TextureData view;
        view.data = instruction.m_DecrunchedData != nullptr ? instruction.m_DecrunchedData : instruction.m_ReadData;
        view.imageSize = int(std::min<uint64_t>(instruction.m_ImageSize, INT32_MAX));
        view.width = instruction.m_Width;
        view.height = instruction.m_Height;
        view.imageCount = instruction.m_ImageCount;
        view.format = instruction.m_Format;
        view.mipCount = ClampedMipCount(instruction);
        const bool padOnly = instruction.GetUsageMode() == kTexUsageAlwaysPadded;
        for (int image = 0; image < instruction.m_ImageCount; ++image)
        {
            for (int level = 0; level < view.mipCount; ++level)
            {
                // Scaling is skipped for a source without area, for a missing scaled buffer, and
                // for images or levels that the buffer does not hold. A mipCount of 0 counts as
                // one level, so level 0 is still written.
                if (!padOnly && instruction.m_Width != 0 && instruction.m_Height != 0 && instruction.m_ScaledImage.data != nullptr &&
                    image < instruction.m_ScaledImage.imageCount && level < std::max(instruction.m_ScaledImage.mipCount, 1))
                {
                    ImageReference scaled = instruction.m_ScaledImage.GetImageReference(image, level);
                    // The level is not passed on; it only selects the destination, whose size
                    // decides how far the image is scaled.
                    TextureOp<TextureData>::ExtractImage(view, &scaled, ImageReference::kBlitScaleBilinear, true, image);
                }
                // Padding runs for every image and level, also when the scaling above was skipped.
                TextureOp<TextureData>::ExtractMipLevel(view, &instruction.m_PaddedImage, image, level, true, false);
            }
        }
    }

    // The cast is unchecked, so the object handed in must be a Texture2D or derive from it.
    AsyncFence TextureFence(const Object& object)
    {
        return static_cast<const Texture2D&>(object).GetAsyncFence();
    }

    // The entries are matched by position, so their order must follow the members of the struct.
    // The table has static storage, which keeps the installed pointer valid.
    const AsyncUploadTextureHooks kHooks = {UploadInstruction, ScaleAndPad, TextureFence};

    // The hooks are reached through a global pointer, and the null install takes them away again
    // at cleanup.
    void InstallHooks(void*) { gAsyncUploadTextureHooks.Install(&kHooks); }
    void RemoveHooks(void*) { gAsyncUploadTextureHooks.Install(nullptr); }

    RegisterRuntimeInitializeAndCleanup gUploadHooks(InstallHooks, RemoveHooks);
}

