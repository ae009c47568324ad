#pragma once
// A video texture fed by a capture device: the requested size and rate, the
// device's name, and the pixel read-back scripts use.
#include "Runtime/Video/BaseVideoTexture.h"
#include <string>

class BaseWebCamTexture : public BaseVideoTexture
{
public:
    BaseWebCamTexture(MemLabelId label, ObjectCreationMode mode) : BaseVideoTexture(label, mode) {}

    virtual bool IsRunning() const = 0;
    // Held while the image is read: a capture thread may write into it.
    virtual void LockImageBuffer() const {}
    virtual void UnlockImageBuffer() const {}

    // The device name, else the first capture device's, else "no camera available.".
    std::string GetDevice() const;
    // The image converted into `format`; false (logged) when not running,
    // not readable or the destination is short.
    bool GetPixels(TextureFormat format, void* destination, size_t size) const;

    int m_RequestedWidth = 0;
    int m_RequestedHeight = 0;
    float m_RequestedFPS = 0.0F;
    std::string m_DeviceName;
};
