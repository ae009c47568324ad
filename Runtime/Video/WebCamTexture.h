#pragma once
// The webcam texture of this host: capture devices through the capture
// layer, frames copied by the capture queue, uploaded once per frame by the
// main thread when a new one arrived. The first frame sizes the image; its
// pixels show from the second frame on.
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Video/BaseWebCamTexture.h"
#include "Runtime/Video/WebCamDeviceRegistry.h"
#include <memory>

class WebCamCaptureController;

class WebCamTexture : public BaseWebCamTexture
{
    DECLARE_OBJECT_CLASS(WebCamTexture, BaseVideoTexture, 158)
public:
    WebCamTexture(MemLabelId label, ObjectCreationMode mode);
    ~WebCamTexture() override;

    int GetStorageMemorySize() const override { return 0; }
    void Update() override;
    void Play() override;
    void Pause() override;
    void Stop() override;
    TextureFormat GetBufferTextureFormat() const override { return kTexFormatBGRA32; }
    bool IsRunning() const override { return m_IsCreated; }
    void LockImageBuffer() const override;
    void UnlockImageBuffer() const override;
    virtual bool CaptureNextFrame() { return false; }
    virtual void HandleCaptureRequests() {}
    virtual Matrix4x4f GetWorldOffset() const { return Matrix4x4f::identity; }
    virtual Matrix4x4f GetCameraProjection() const { return Matrix4x4f::identity; }

    // The capture devices, names made unique by " 1", " 2", ...
    static void GetDeviceNames(std::vector<WebCamDeviceEntry>& list);
    // The index of the named device (empty: the first), -1 logged when none.
    static int GetDeviceIdFromDeviceList(const std::string& name);

    // Opens the device without starting it.
    void Create();

private:
    bool OpenDevice();
    void ReleaseController();

    bool m_IsCreated = false;
    std::unique_ptr<WebCamCaptureController> m_CaptureData;
};

void RegisterClass_WebCamTexture();
