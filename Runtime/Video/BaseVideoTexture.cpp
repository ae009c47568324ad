#include "Runtime/Video/BaseVideoTexture.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ObjectSerialization.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Utilities/LogAssert.h"
#include <algorithm>
#include <vector>

namespace
{
    // Not counted to any texture.
    std::vector<BaseVideoTexture*>& VideoList()
    {
        static std::vector<BaseVideoTexture*> list;
        return list;
    }

    bool IsPowerOfTwo(int value)
    {
        return value > 0 && (value & (value - 1)) == 0;
    }
}

BaseVideoTexture::BaseVideoTexture(MemLabelId label, ObjectCreationMode mode) : Texture(label, mode)
{
    VideoList().push_back(this);
    yuv::GenerateLookupTables();
}

BaseVideoTexture::~BaseVideoTexture()
{
    // A texture destroyed without its main-thread clean-up leaves the list too.
    std::vector<BaseVideoTexture*>& list = VideoList();
    auto found = std::find(list.begin(), list.end(), this);
    if (found != list.end())
        list.erase(found);
    ReleaseVideoMemory();
}

void BaseVideoTexture::RegisterClass()
{
    if (Object::ClassIDToRTTI(Texture::kClassID) == nullptr)
        Texture::RegisterClass();
    Object::RegisterClass(kClassID, Texture::kClassID, GetClassStringStatic(), int(sizeof(BaseVideoTexture)), &ProduceNothing, true, false);
}

template<class TransferFunction>
void BaseVideoTexture::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}

IMPLEMENT_OBJECT_SERIALIZE(BaseVideoTexture)

void BaseVideoTexture::MainThreadCleanup()
{
    if (GfxDevice* device = GetUncheckedGfxDevice())
        device->DeleteTexture(m_TexID);
    std::vector<BaseVideoTexture*>& list = VideoList();
    auto found = std::find(list.begin(), list.end(), this);
    if (found != list.end())
        list.erase(found);
    Super::MainThreadCleanup();
}

size_t BaseVideoTexture::GetRuntimeMemorySize() const
{
    // The frame buffer the decoder fills, and the device copy it is uploaded to.
    return size_t(std::max(m_Width, 0)) * size_t(std::max(m_Height, 0)) * 4 + GetDeviceMemorySize(m_TexID);
}

bool BaseVideoTexture::ExtractImageImpl(ImageReference* image, ImageReference::BlitMode mode, bool, int) const
{
    if (m_ImageBuffer == nullptr || image == nullptr)
        return false;
    ImageReference source(m_Width, m_Height, m_Width * 4, GetBufferTextureFormat(), m_ImageBuffer);
    image->BlitImage(source, mode);
    return true;
}

void BaseVideoTexture::InitVideoMemory(int width, int height)
{
    // A movie with sound only has no picture to warn about.
    const bool picture = width > 0 && height > 0;
    if (picture && (!IsPowerOfTwo(width) || !IsPowerOfTwo(height)) && !IsNPOTTextureAllowed(false))
        WarningString("Warning! Video texture requires non-power-of-two-textures support in hardware.");
    m_Width = width;
    m_Height = height;
    if (m_IsReadable)
    {
        // A size that does not fit leaves no image at all.
        ReleaseVideoMemory();
        if (height == 2147483647)
        {
            ErrorString("integer overflow in addition");
            return;
        }
        // A picture without pixels (a movie with sound only) has no image.
        if (width > 0 && height > 0)
        {
            const std::uint32_t rows = std::uint32_t(height) + 1;
            const std::uint32_t count = std::uint32_t(width) * rows;
            if (count / std::uint32_t(width) != rows || count > 0x3FFFFFFFu)
            {
                ErrorString("integer overflow in multiplication");
                return;
            }
            m_Allocation = static_cast<std::uint32_t*>(NORVO_MALLOC_ALIGNED(GetMemoryLabel(), size_t(count) * 4, 16));
            if (m_Allocation == nullptr)
                return;
            m_ImageBuffer = m_Allocation + width;
            // Opaque black in ARGB32 (bytes FF 00 00 00).
            std::fill(m_ImageBuffer, m_ImageBuffer + size_t(width) * size_t(height), 0x000000FFu);
            UploadGfxTextureBuffer(m_ImageBuffer);
            m_DidUpdateThisFrame = true;
        }
    }
    ApplyVideoTextureParams();
}

void BaseVideoTexture::ApplyVideoTextureParams()
{
    if (GfxDevice* device = GetUncheckedGfxDevice())
        device->SetTextureParams(m_TexID, kTexDim2D, kTexFilterBilinear, kTexWrapClamp, 1, 0.0F, false, GetActiveTextureColorSpace(),
                                 kShadowSamplingNone);
}

void BaseVideoTexture::ReleaseVideoMemory()
{
    if (m_Allocation != nullptr)
        NORVO_FREE(GetMemoryLabel(), m_Allocation);
    m_Allocation = nullptr;
    m_ImageBuffer = nullptr;
}

void BaseVideoTexture::UploadGfxTextureBuffer(const std::uint32_t* pixels)
{
    GfxDevice* device = GetUncheckedGfxDevice();
    if (device == nullptr)
        return;
    device->DeleteTexture(m_TexID);
    device->UploadTexture2D(m_TexID, kTexDim2D, reinterpret_cast<const std::uint8_t*>(pixels), m_Width * m_Height * 4, m_Width, m_Height,
                            GetBufferTextureFormat(), 1, 3, kTexUsageNone, GetActiveTextureColorSpace());
    AddTextureToIDMap(m_TexID, this);
}

void BaseVideoTexture::UploadTextureData()
{
    if (m_ImageBuffer == nullptr)
    {
        // A source that keeps no image in main memory counts as updated.
        m_DidUpdateThisFrame = !m_IsReadable;
        return;
    }
    if (GfxDevice* device = GetUncheckedGfxDevice())
        device->UploadTextureSubData2D(m_TexID, reinterpret_cast<const std::uint8_t*>(m_ImageBuffer), m_Width * m_Height * 4, 0, 0, 0,
                                       m_Width, m_Height, GetBufferTextureFormat(), GetActiveTextureColorSpace());
    m_DidUpdateThisFrame = true;
}

void BaseVideoTexture::CreateGfxTextureAndUploadData()
{
    if (m_IsReadable)
    {
        UploadGfxTextureBuffer(m_ImageBuffer);
        m_DidUpdateThisFrame = true;
    }
    ApplyVideoTextureParams();
}

void BaseVideoTexture::YuvToRgb(const YuvFrame& frame)
{
    std::uint32_t* image = GetImageBuffer();
    if (image == nullptr || frame.u == nullptr || frame.height <= 0)
        return;
    const int rowBytes = int(GetRowBytesFromWidthAndFormat(GetDataWidth(), GetBufferTextureFormat()));
    yuv::PlanarToImage(frame, reinterpret_cast<std::uint8_t*>(image), GetDataWidth(), GetDataHeight(), rowBytes);
}

void BaseVideoTexture::YUYVToRGBA(const std::uint16_t* source, int stride)
{
    std::uint32_t* image = GetImageBuffer();
    if (image == nullptr)
        return;
    const int rowBytes = int(GetRowBytesFromWidthAndFormat(GetDataWidth(), GetBufferTextureFormat()));
    yuv::YUYVToImage(source, stride, reinterpret_cast<std::uint8_t*>(image), GetDataWidth(), GetDataHeight(), rowBytes);
}

void BaseVideoTexture::UpdateVideoTextures()
{
    // An update may add or remove textures: the end is read again each step.
    std::vector<BaseVideoTexture*>& list = VideoList();
    for (size_t i = 0; i < list.size(); ++i)
    {
        BaseVideoTexture* texture = list[i];
        texture->m_DidUpdateThisFrame = false;
        if (texture->m_IsPlaying)
            texture->Update();
    }
}

void BaseVideoTexture::PauseVideoTextures()
{
    for (size_t i = 0; i < VideoList().size(); ++i)
        VideoList()[i]->Pause();
}

void BaseVideoTexture::StopVideoTextures()
{
    for (size_t i = 0; i < VideoList().size(); ++i)
    {
        BaseVideoTexture* texture = VideoList()[i];
        texture->Stop();
        texture->UnloadFromGfxDevice(false);
        texture->UploadToGfxDevice();
    }
}

void BaseVideoTexture::SuspendVideoTextures()
{
    for (size_t i = 0; i < VideoList().size(); ++i)
        VideoList()[i]->Suspend();
}

void BaseVideoTexture::ResumeVideoTextures()
{
    for (size_t i = 0; i < VideoList().size(); ++i)
        VideoList()[i]->Resume();
}

int BaseVideoTexture::GetVideoTextureCount()
{
    return int(VideoList().size());
}

NORVO_DEFINE_CLASS_REGISTRATION(BaseVideoTexture)
