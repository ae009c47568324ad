#include "Runtime/Video/BaseWebCamTexture.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Video/WebCamTexture.h"

std::string BaseWebCamTexture::GetDevice() const
{
    if (!m_DeviceName.empty())
        return m_DeviceName;
    std::vector<WebCamDeviceEntry> devices;
    WebCamTexture::GetDeviceNames(devices);
    return devices.empty() ? std::string("no camera available.") : devices.front().name;
}

bool BaseWebCamTexture::GetPixels(TextureFormat format, void* destination, size_t size) const
{
    if (!IsRunning())
    {
        ErrorString("Cannot get pixels when webcam is not running");
        return false;
    }
    if (!m_IsReadable)
    {
        ErrorString("Cannot get pixels when webcam is non-readable");
        return false;
    }
    const int width = GetDataWidth(), height = GetDataHeight();
    if (width <= 0 || height <= 0 || destination == nullptr ||
        size < size_t(GetRowBytesFromWidthAndFormat(width, format)) * size_t(height))
    {
        ErrorString("Buffer is too small to get image data");
        return false;
    }
    LockImageBuffer();
    // Before the first pixels the destination keeps what it holds.
    if (m_ImageBuffer != nullptr)
    {
        ImageReference source(width, height, width * 4, GetBufferTextureFormat(), m_ImageBuffer);
        ImageReference target(width, height, int(GetRowBytesFromWidthAndFormat(width, format)), format, destination);
        target.BlitImage(source, ImageReference::kBlitCopy);
    }
    UnlockImageBuffer();
    return true;
}
