// The stored form of 2-D textures and cube maps, and the two ways loaded
// pixels reach the device: inline pixels upload on awake, streamed ones are
// queued on the loading thread and waited for on awake.
#include "Runtime/BaseClasses/ObjectSerialization.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/AsyncUploadManager.h"
#include "Runtime/Graphics/ImageSizes.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Serialize/StoredFileReadFailure.h"
#include "Runtime/Serialize/StoredStreamPath.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"
#include "Runtime/VirtualFileSystem/FileAccessor.h"
#include "Runtime/VirtualFileSystem/FileSystemEntry.h"
#include "Runtime/VirtualFileSystem/VirtualFileSystem.h"
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>

namespace
{
    // Transfer passes these flags with the fields it declares, so they end up in the type tree:
    // 0x10 shows there as MetaFlag 16 on m_Width, 0x1 as MetaFlag 1 on m_TextureFormat. A change
    // here changes the declared form.
    const TransferMetaFlags kNotEditable = TransferMetaFlags(0x10);
    const TransferMetaFlags kEditorHidden = TransferMetaFlags(0x1);
    const TransferInstructionFlags kAllocateEmptyBlocks = TransferInstructionFlags(0x01000000);
    const int kMaxStoredSide = 16384;
    const int kAwakeNoUpload = 32;

    // The memory label of the pixel block read for a texture.
    MemLabelId StoredBlockLabel(const Texture2D& texture)
    {
        return texture.GetMemoryLabel().identifier == kMemTextureCacheId ? kMemTextureCache : kMemTexture;
    }

    ProfilerInformation gTextureAwakeFromLoad("Texture.AwakeFromLoad", kGroupLoading);

    // Big-endian pixels: 16-bit formats swap per 16 bits, four floats per
    // 32 bits; bytes and halves of other formats stay as stored.
    void ConvertTextureEndianessRead(TextureFormat format, uint8_t* bytes, size_t size)
    {
        if (format == kTexFormatARGB4444 || format == kTexFormatRGB565 || format == kTexFormatRGBA4444)
            for (size_t i = 0; i + 1 < size; i += 2)
                std::swap(bytes[i], bytes[i + 1]);
        else if (format == kTexFormatARGBFloat)
            for (size_t i = 0; i + 3 < size; i += 4)
            {
                std::swap(bytes[i], bytes[i + 3]);
                std::swap(bytes[i + 1], bytes[i + 2]);
            }
    }
}

// The pixels of a readable texture's resource stream, into its CPU copy. A
// stream that cannot be read leaves the copy zeroed, with an error naming
// the texture and the stream.
static void ReadStreamedPixels(const Texture2D& texture, const StreamingInfo& stream, const StoredFile& file,
                               uint8_t* into, uint64_t bytes)
{
    const std::string path = GetFileSystem().ToAbsolute(stream.path.c_str());
    errno = 0;
    if (file.ReadAt(stream.offset, into, bytes))
        return;
    // errno is cleared before the read and copied right after it, before any later call can change
    // it, so the message describes this read and not an earlier failure.
    const int readError = errno;
    memset(into, 0, size_t(bytes));
    ErrorStringObject(
        Format("Texture2D '%s' could not read its %llu bytes of pixels at offset %llu of the resource stream "
               "'%s' (%s); its pixels read as black",
               texture.GetName(), (unsigned long long)bytes, (unsigned long long)stream.offset, path.c_str(),
               DescribeUnreadStoredBytes(file, stream.offset, bytes, readError).c_str())
            .c_str(),
        &texture);
}

// Sizes, format and counts come from the file: they must describe a block
// this texture can hold before anything is allocated.
static bool StoredLayoutValid(int width, int height, TextureFormat format, int imageSize, int imageCount, int mipCount)
{
    // Negative values have to go first: the checks below cast to uint64_t, where -1 would become a
    // huge number and pass as plenty of bytes.
    if (!IsValidTextureFormat(format) || width < 0 || height < 0 || width > kMaxStoredSide || height > kMaxStoredSide || imageSize < 0 ||
        imageCount < 0)
        return false;
    // The longest chain is that of the allowed size, not of the stored one. For 4 x 4 it has three
    // levels (4, 2, 1), so a count of 4 is refused. A side of zero counts as 1.
    const int fullChain = CalculateMipMapCount3D(std::max(GetNextAllowedTextureSize(width, true, format), 1),
                                                 std::max(GetNextAllowedTextureSize(height, true, format), 1), 1);
    if (mipCount < 1 || mipCount > fullChain)
        return false;
    // One image must hold all its levels: 4 x 4 RGBA32 with one level needs 64 bytes, so 63 is
    // refused. The size of crunched data does not follow from width and height, so it is exempt.
    if (!IsCrunchedTextureFormat(format) && uint64_t(imageSize) < CalculateMipMapOffset64(width, height, format, mipCount))
        return false;
    // Both factors are at most INT32_MAX, so the 64-bit product cannot overflow; in 32 bits, 4 x
    // 0x40000001 would wrap to 4. The total, with one pixel to spare, must stay within an int.
    return uint64_t(imageSize) * uint64_t(imageCount) + uint64_t(GetBytesForOnePixel(format)) <= uint64_t(INT32_MAX);
}

// One function writes and reads, so the order of its calls is the stored layout. Header values
// pass through locals: when writing they are filled from the block, when reading they are judged
// together before any of them sizes memory. Writing returns halfway; reading then either refuses
// the pixels, leaves them to the resource stream, or copies the inline ones into a new block.
template<class TransferFunction>
void Texture2D::Transfer(TransferFunction& transfer)
{
    UnshareTextureData();
    Super::Transfer(transfer);
    transfer.SetVersion(2);

    // Without a block these values are written as they stand. Zero sizes and counts are what the
    // reading half recognises as a texture without pixels, which it accepts without an error.
    int width = 0, height = 0, imageSize = 0, format = 0, mipCount = 1, imageCount = 0;
    if (!transfer.IsReading() && m_TexData != nullptr)
    {
        width = m_TexData->GetWidth();
        height = m_TexData->GetHeight();
        imageSize = m_TexData->GetImageSize();
        format = m_TexData->GetFormat();
        mipCount = m_TexData->GetMipCount();
        imageCount = m_TexData->GetImageCount();
    }
    transfer.Transfer(width, "m_Width", kNotEditable);
    transfer.Transfer(height, "m_Height", kNotEditable);
    transfer.Transfer(imageSize, "m_CompleteImageSize", kNotEditable);
    transfer.Transfer(format, "m_TextureFormat", kEditorHidden);
    if (transfer.IsVersionSmallerOrEqual(1))
    {
        bool mipMap = false;
        transfer.Transfer(mipMap, "m_MipMap", kNotEditable);
        const TextureFormat f = TextureFormat(format);
        // The flag only says that there is a full chain, so its length comes from the allowed
        // size: 100 x 60 is raised to 128 x 64 where only powers of two are allowed, which gives 8
        // levels.
        mipCount = mipMap ? CalculateMipMapCount3D(GetNextAllowedTextureSize(width, true, f), GetNextAllowedTextureSize(height, true, f), 1) : 1;
    }
    else
        transfer.Transfer(mipCount, "m_MipCount", kNotEditable);
    transfer.Transfer(m_IsReadable, "m_IsReadable");
    transfer.Transfer(m_ReadAllowed, "m_ReadAllowed", kNotEditable);
    transfer.Align();
    transfer.Transfer(imageCount, "m_ImageCount", kNotEditable);
    int dimension = int(m_TextureDimension);
    transfer.Transfer(dimension, "m_TextureDimension", kEditorHidden);
    transfer.Transfer(m_TextureSettings, "m_TextureSettings");
    int usage = int(m_UsageMode);
    transfer.Transfer(usage, "m_LightmapFormat");
    int colorSpace = int(m_ColorSpace);
    transfer.Transfer(colorSpace, "m_ColorSpace");

    if (!transfer.IsReading())
    {
        unsigned count = m_TexData != nullptr ? unsigned(uint64_t(imageSize) * uint64_t(imageCount)) : 0;
        transfer.TransferTypeless(&count, "image data", kEditorHidden);
        transfer.TransferTypelessData(count, m_TexData != nullptr ? m_TexData->GetRawData() : nullptr);
        transfer.Transfer(m_StreamData, "m_StreamData");
        return;
    }

    m_TextureDimension = TextureDimension(dimension);
    m_UsageMode = TextureUsageMode(usage);
    m_ColorSpace = TextureColorSpace(colorSpace);
    unsigned count = 0;
    transfer.TransferTypeless(&count, "image data", kEditorHidden);

    const TextureFormat textureFormat = TextureFormat(format);
    // Kept apart from the verdict on the layout: a texture without pixels is a legitimate record,
    // not a broken one, and must not log an error.
    const bool empty = width == 0 && height == 0 && imageCount == 0 && count == 0;
    const bool valid = StoredLayoutValid(width, height, textureFormat, imageSize, imageCount, mipCount);
    // The reader has already checked that the count's bytes are in the file.
    const uint64_t capacity = valid ? uint64_t(imageSize) * uint64_t(imageCount) : 0;
    // CPU memory is wanted for readable textures, or for any texture when the transfer asks for
    // it. Inline pixels get memory regardless, since they have to be held until AwakeFromLoad
    // uploads them.
    const bool wantsMemory = m_IsReadable || (transfer.GetFlags() & kAllocateEmptyBlocks) != 0;
    DestroyTexture();
    // A record read from a file is judged, whatever was set before.
    m_StreamFile.reset();
    m_StreamNamedByEngine = false;
    // A count of zero is not refused for being short, since the pixels may lie in a stream. One
    // inline byte for a 64-byte block is: an incomplete set of inline pixels is not loaded.
    if (empty || !valid || (count != 0 && count < capacity))
    {
        // A texture written without pixels reads back without a block.
        if (!empty && !valid)
            ErrorStringObject(Format("Texture2D '%s' has stored sizes, format or counts that do not describe its "
                                     "pixels (%d x %d, format %d, "
                                     "%d images of %d bytes, %d mips); the pixels are not loaded",
                                     GetName(), width, height, format, imageCount, imageSize, mipCount)
                                  .c_str(),
                              this);
        else if (!empty)
            ErrorStringObject(
                Format("Texture2D '%s' stores %u bytes of pixels for a block of %llu bytes; the pixels are not loaded",
                       GetName(), count, (unsigned long long)capacity)
                    .c_str(),
                this);
        // Even refused bytes have to be stepped over, or the stream record behind them would be
        // read from the wrong place.
        RefuseStoredPixels(transfer, count, !empty);
        // A readable texture stored without pixels still has its empty
        // block: uploading it again (each quality change uploads every
        // texture) then has nothing to do, rather than no block to read.
        if (empty && wantsMemory)
            m_TexData = new (kMemTexture)
                SharedTextureData(StoredBlockLabel(*this), 0, 0, textureFormat, imageSize, 0, mipCount, true, false);
        return;
    }
    // Pixels that are not inline lie in the resource stream named after them:
    // its record is read before any block is sized.
    if (count == 0)
    {
        // With no inline bytes the stream record is next in the file. If its file cannot be
        // opened, the sizes and the record are cleared together, so nothing is queued later and no
        // size is reported for absent pixels.
        transfer.Transfer(m_StreamData, "m_StreamData");
        if (!OpenStreamFile(SerializedFilePathOf(transfer)))
        {
            m_DataWidth = m_DataHeight = 0;
            m_StreamData = StreamingInfo();
            return;
        }
        if (wantsMemory && m_StreamData.path.empty())
        {
            ErrorStringObject(
                Format("Texture2D '%s' is readable but holds none of its %llu bytes of pixels, inline or in a "
                       "resource stream; the pixels are not loaded",
                       GetName(), (unsigned long long)capacity)
                    .c_str(),
                this);
            m_DataWidth = m_DataHeight = 0;
            m_StreamData = StreamingInfo();
            return;
        }
    }

    m_DataWidth = width;
    m_DataHeight = height;
    m_TextureFormat = textureFormat;
    // The device size may exceed the stored one: 100 x 60 with mips becomes 128 x 64 under
    // restricted support for sizes that are not powers of two. Later code compares the two sizes
    // to see whether an unscaled texture is needed as well.
    m_GLWidth = GetNextAllowedTextureSize(width, mipCount > 1, textureFormat);
    m_GLHeight = GetNextAllowedTextureSize(height, mipCount > 1, textureFormat);
    m_MipCount = mipCount;

    // The block is sized only for bytes known to be there: inline ones, or a
    // resource stream that holds the whole block (a short one fails when the
    // loader reads it, as any unreadable stream does).
    const bool allocate = count != 0 || (wantsMemory && StreamHoldsPixels(capacity));
    // Without memory the block still carries sizes, format and counts, which is all the upload
    // instruction takes from it.
    m_TexData = new (kMemTexture) SharedTextureData(StoredBlockLabel(*this), width, height, textureFormat, imageSize,
                                                    imageCount, mipCount, true, allocate);
    m_TexelSizeX = m_GLWidth > 0 ? 1.0F / float(m_GLWidth) : 1.0F;
    m_TexelSizeY = m_GLHeight > 0 ? 1.0F / float(m_GLHeight) : 1.0F;
    UpdatePOTStatus();
    if (count == 0)
    {
        // A readable texture's scripts read its pixels from the CPU copy:
        // they come from the stream now, the upload reads them on its own.
        if (m_IsReadable && m_TexData->HasData() && m_StreamFile != nullptr)
            ReadStreamedPixels(*this, m_StreamData, *m_StreamFile, m_TexData->GetRawData(), capacity);
        return;
    }

    if (count == capacity)
        transfer.TransferTypelessData(count, m_TexData->GetRawData());
    else
    {
        // More bytes than the block holds: keep what fits, step over the rest.
        ErrorStringObject("Texture2D stored more image data than its size and format describe; the rest is skipped", this);
        // All bytes are read, though only the first are kept, so that the stream record is found
        // behind them. With 80 bytes stored for a block of 64, the last 16 are dropped.
        dynamic_array<uint8_t> stored(kMemTempAlloc);
        stored.resize_uninitialized(count);
        transfer.TransferTypelessData(count, stored.data());
        if (capacity != 0)
            memcpy(m_TexData->GetRawData(), stored.data(), size_t(capacity));
    }
    if (transfer.IsSwappingBytes())
        ConvertTextureEndianessRead(textureFormat, m_TexData->GetRawData(), size_t(capacity));
    transfer.Transfer(m_StreamData, "m_StreamData");
    // Inline pixels are already in the block, so a stream that cannot be opened costs the texture
    // only its stream record, unlike the case without inline bytes.
    if (!OpenStreamFile(SerializedFilePathOf(transfer)))
        m_StreamData = StreamingInfo();
}

// Moves the transfer past the pixels and the stream record, and leaves the texture with a data
// size of zero. A texture stored without pixels keeps the stream record that was read; a refused
// one loses it.
template<class TransferFunction>
void Texture2D::RefuseStoredPixels(TransferFunction& transfer, unsigned count, bool refused)
{
    m_DataWidth = m_DataHeight = 0;
    transfer.TransferTypelessData(count, nullptr);
    m_StreamData = StreamingInfo();
    transfer.Transfer(m_StreamData, "m_StreamData");
    // Nothing is queued for pixels that were refused.
    if (refused)
        m_StreamData = StreamingInfo();
}

bool Texture2D::StreamHoldsPixels(uint64_t bytes) const
{
    // The size in the record is only a claim, so the length of the opened file is checked as well.
    // The sum is taken in 64 bits so that a large offset cannot wrap it: offset 16 and 64 bytes
    // need a file of at least 80.
    if (m_StreamData.path.empty() || m_StreamData.size < bytes || m_StreamFile == nullptr)
        return false;
    return m_StreamFile->Size() >= uint64_t(m_StreamData.offset) + bytes;
}

IMPLEMENT_OBJECT_SERIALIZE(Texture2D)

void Texture2D::AwakeFromLoadThreaded()
{
    Super::AwakeFromLoadThreaded();
    CreateFileTextureUploadInstruction();
}

// Describes the streamed pixels in an instruction and hands it to the upload manager, keeping the
// fence that AwakeFromLoad waits on. Returns false, with nothing queued, when there is no stream
// path, no block to describe, or a stream file that must be opened first does not open.
bool Texture2D::CreateFileTextureUploadInstruction()
{
    if (m_StreamData.path.empty() || m_TexData == nullptr)
        return false;
    // A later upload opens and judges the stream again.
    if (!m_StreamNamedByEngine && m_StreamFile == nullptr && !OpenStreamFile(m_StreamObjectFile))
        return false;
    using namespace AsyncUploadFlags;
    FileTextureUploadInstruction* instruction = GetAsyncUploadManager().CreateInstruction();
    // Another handler's file (an archive's) is read by name through the
    // reader's cache; anything else only from what was judged.
    if (m_StreamFile != nullptr && m_StreamFile->GetState() != StoredFile::kServedByName)
        instruction->m_StreamSource = m_StreamFile;
    m_StreamFile.reset();
    uint32_t uploadFlags = m_TextureUploaded ? 1u : 3u;
    // The class check leaves out derived types such as cube maps, even when they have the init
    // flag.
    if ((m_InitFlags & kOSDrawingCompatibleFlag) != 0 && GetClassID() == kClassID)
        uploadFlags |= kUploadOSDrawingCompatible;
    instruction->m_UploadFlags = uploadFlags;
    instruction->m_PaddedImage.Reset();
    instruction->m_ScaledImage.Reset();
    const TextureFormat format = GetTextureFormat();
    instruction->m_Format = format;
    instruction->m_PaddedImage.format = format;
    instruction->m_Path = GetFileSystem().ToAbsolute(m_StreamData.path.c_str()).c_str();
    instruction->m_Name = GetName();
    instruction->m_StreamOffset = m_StreamData.offset;
    instruction->m_DataWidth = GetDataWidth();
    instruction->m_DataHeight = GetDataHeight();
    instruction->m_ReadData = nullptr;
    instruction->m_DecrunchedData = nullptr;

    uint32_t flags = 0;
    flags = Set(flags, kMipCountShift, kMipCountMask, uint32_t(CountMipmaps()));
    flags = Set(flags, kUsageShift, kUsageMask, uint32_t(m_UsageMode));
    flags = Set(flags, kColorSpaceShift, kColorSpaceMask, uint32_t(GetActiveTextureColorSpace()));
    flags = Set(flags, kDimensionShift, kDimensionMask, uint32_t(GetDimension()));
    // Has to be set before the update call, which reads this bit to size the scaled and padded
    // images.
    if (m_TexData->GetMipCount() > 1)
        flags |= kHasMipMap;
    instruction->m_Flags = flags;
    instruction->m_Texture = this;
    instruction->m_JobKind = FileTextureUploadInstruction::kNoJob;

    UpdateFileTextureUploadInstruction(instruction);

    // These go into the instruction's own flags, not the local copy, because the update call has
    // changed them since: its mip count and scaling bits would be lost.
    instruction->m_Flags = Set(instruction->m_Flags, kFilterShift, kFilterMask, uint32_t(m_TextureSettings.m_FilterMode));
    instruction->m_Flags = Set(instruction->m_Flags, kAnisoShift, kAnisoMask, uint32_t(m_TextureSettings.GetAniso()));
    instruction->m_MipBias = m_TextureSettings.m_MipBias;
    m_TextureUploaded = true;
    instruction->m_TextureID = m_TexID;
    m_UploadFence = GetAsyncUploadManager().UploadStreamingTexture(instruction);
    return true;
}

// Decides whether the stored size can go to the device as it is, needs a scaled or padded copy, or
// also needs an unscaled texture. Besides the instruction it changes the texture itself, including
// its texel size and, for always-padded textures, the device size.
void Texture2D::UpdateFileTextureUploadInstruction(FileTextureUploadInstruction* instruction)
{
    using namespace AsyncUploadFlags;
    instruction->m_ImageSize = uint32_t(std::max(m_TexData->GetImageSize(), 0));
    instruction->m_FaceSize = 0;
    instruction->m_ImageCount = m_TexData->GetImageCount();
    instruction->m_Width = m_TexData->GetWidth();
    instruction->m_Height = m_TexData->GetHeight();
    instruction->m_Flags = Set(instruction->m_Flags, kWrapShift, kWrapMask, uint32_t(m_TextureSettings.m_WrapMode));

    const TextureFormat format = GetTextureFormat();
    const int multiple = std::max(1, GetTextureSizeAllowedMultiple(format));
    const bool hasMips = (instruction->m_Flags & kHasMipMap) != 0;
    bool rebuild = m_DataWidth % multiple != 0 || m_DataHeight % multiple != 0;
    if (!rebuild && !m_PowerOfTwo)
        rebuild = !IsNPOTAllowed();
    if (rebuild)
    {
        instruction->m_Flags |= kNeedsScaleOrPad;
        const TextureFormat scaledFormat = IsCompressedTextureFormat(format) || IsASTCTextureFormat(format) ? TextureFormat(kTexFormatRGBA32) : format;
        // A crunched texture is de-crunched before its rebuild: the padded
        // copy is laid out in the DXT format the stream decodes to.
        const TextureFormat paddedFormat = format == kTexFormatDXT1Crunched ? TextureFormat(kTexFormatDXT1)
                                           : format == kTexFormatDXT5Crunched ? TextureFormat(kTexFormatDXT5)
                                                                              : format;
        const int width = GetNextAllowedTextureSize(m_DataWidth, hasMips, format);
        const int height = GetNextAllowedTextureSize(m_DataHeight, hasMips, format);
        auto describe = [&](TextureData& record, TextureFormat recordFormat) {
            record.format = recordFormat;
            record.width = width;
            record.height = height;
            const uint64_t size = hasMips ? CalculateImageMipMapSize64(width, height, recordFormat) : CalculateImageSize64(width, height, recordFormat);
            record.imageSize = int(std::min<uint64_t>(size, INT32_MAX));
            record.imageCount = instruction->m_ImageCount;
        };
        describe(instruction->m_ScaledImage, scaledFormat);
        describe(instruction->m_PaddedImage, paddedFormat);
        // Padding makes the allowed size the real device size. This has to come before the mip
        // count and the size comparison below, which both read m_GLWidth and m_GLHeight.
        if (m_UsageMode == kTexUsageAlwaysPadded)
        {
            m_GLWidth = width;
            m_GLHeight = height;
        }
    }
    else
    {
        instruction->m_Flags &= ~kNeedsScaleOrPad;
        m_TexelSizeX = m_DataWidth > 0 ? 1.0F / float(m_DataWidth) : 1.0F;
        m_TexelSizeY = m_DataHeight > 0 ? 1.0F / float(m_DataHeight) : 1.0F;
    }

    const int mipCount = HasMipMap() ? CalculateMipMapCount3D(m_GLWidth, m_GLHeight, 1) : 1;
    instruction->m_ScaledImage.mipCount = mipCount;
    instruction->m_PaddedImage.mipCount = mipCount;
    instruction->m_Flags = Set(instruction->m_Flags, kMipCountShift, kMipCountMask, uint32_t(mipCount));

    if (m_TexData->GetWidth() == m_GLWidth && m_TexData->GetHeight() == m_GLHeight)
    {
        instruction->m_Flags &= ~kUploadUnscaled;
        if (m_UsageMode == kTexUsageAlwaysPadded)
        {
            m_TexelSizeX = 1.0F / float(std::max(m_GLWidth, 1));
            m_TexelSizeY = 1.0F / float(std::max(m_GLHeight, 1));
        }
        return;
    }
    if (m_UsageMode == kTexUsageAlwaysPadded)
    {
        instruction->m_Flags &= ~kUploadUnscaled;
        m_TexelSizeX = 1.0F / float(std::max(m_GLWidth, 1));
        m_TexelSizeY = 1.0F / float(std::max(m_GLHeight, 1));
        return;
    }
    // What is left is a texture whose device size differs from its stored size without padding,
    // such as 100 x 60 on 128 x 64; its unscaled form is uploaded too, under a second ID.
    instruction->m_Flags |= kUploadUnscaled;
    m_UnscaledTextureUploaded = true;
    instruction->m_UnscaledTextureID = GetUnscaledTextureID();
}

// With a stream path the upload may already be queued, so this registers the IDs, waits for the
// fence and drops a block that is no longer needed. Without one, the inline pixels are uploaded
// here.
void Texture2D::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    if ((int(mode) & kAwakeNoUpload) != 0)
        return;
    if (!m_StreamData.path.empty())
    {
        AddTextureToIDMap(m_TexID, this);
        // The same test by which the upload instruction asked for an unscaled texture. It reads
        // the block, so it has to run before the release below.
        if (m_TexData != nullptr && (m_TexData->GetWidth() != m_GLWidth || m_TexData->GetHeight() != m_GLHeight) &&
            m_UsageMode != kTexUsageAlwaysPadded)
            AddTextureToIDMap(GetUnscaledTextureID(), this);
        GfxDevice* device = GetUncheckedGfxDevice();
        // A fence of 0 stands for no queued upload, so there is nothing to wait for.
        if (device != nullptr && m_UploadFence != 0)
            device->SyncAsyncResourceUpload(m_TexID, m_UploadFence, GetAsyncUploadManager().GetBufferSizeMB());
        // The device has the pixels; only a readable texture keeps a copy.
        if (m_TexData != nullptr && !(m_IsReadable && m_TexData->HasData()))
        {
            m_TexData->Release();
            m_TexData = nullptr;
        }
        return;
    }
    if (m_TexData != nullptr)
    {
        PROFILER_AUTO(gTextureAwakeFromLoad);
        UploadTexture(false);
    }
}
