/*
 * Opens a capture device by its position in the backend's list and shows its frames as a texture.
 * Play and Create open the device through OpenDevice, which makes the controller; the capture side
 * then marks the controller updated, and Update sizes the image once and uploads it. The main
 * thread and the capture queue share the image buffer under the controller's image mutex.
 * m_IsCreated tells whether a device is open and is separate from m_IsPlaying, which can be true
 * with no device at all.
 */
#include "Runtime/Video/WebCamTexture.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Video/WebCamCaptureController.h"
#include <algorithm>

namespace
{
    ProfilerInformation gWebCamUpdateMarker("Webcam.Update", kGroupRender);
    ProfilerInformation gWebCamUploadMarker("Webcam.UploadTexture", kGroupRender);
}

WebCamTexture::WebCamTexture(MemLabelId label, ObjectCreationMode mode) : BaseWebCamTexture(label, mode)
{
}

WebCamTexture::~WebCamTexture()
{
    ReleaseController();
}

void WebCamTexture::RegisterClass()
{
    // The class table puts it right under Texture.
    if (Object::ClassIDToRTTI(Texture::kClassID) == nullptr)
        Texture::RegisterClass();
    Object::RegisterClass(kClassID, Texture::kClassID, GetClassStringStatic(), int(sizeof(WebCamTexture)),
                          &ProduceObjectOfClass<WebCamTexture>, false, false);
}

void WebCamTexture::GetDeviceNames(std::vector<WebCamDeviceEntry>& list)
{
    list.clear();
    for (const VideoCaptureDeviceInfo& device : GetVideoCaptureBackend().ListDevices())
    {
        std::string name = device.name;
        auto taken = [&](const std::string& candidate) {
            return std::any_of(list.begin(), list.end(), [&](const WebCamDeviceEntry& entry) { return entry.name == candidate; });
        };
        // The suffix is always added to the device's own name, not to the last attempt: a third
        // "N" tries "N 1", finds it taken and becomes "N 2".
        for (int suffix = 1; taken(name); ++suffix)
            name = device.name + " " + std::to_string(suffix);
        list.push_back({name, device.frontFacing ? 1 : 0});
    }
}

int WebCamTexture::GetDeviceIdFromDeviceList(const std::string& name)
{
    std::vector<WebCamDeviceEntry> devices;
    GetDeviceNames(devices);
    if (!name.empty())
    {
        // The list has one entry per backend device in the same order, so this index also
        // identifies the device for InitCapture.
        for (size_t i = 0; i < devices.size(); ++i)
            if (devices[i].name == name)
                return int(i);
        ErrorString(("Cannot find webcam device " + name + ".").c_str());
        return -1;
    }
    if (!devices.empty())
        return 0;
    ErrorString("No available webcams are found. Either there is no webcam connected, or they are all in use by other applications "
                "(like a video chat program).");
    return -1;
}

bool WebCamTexture::OpenDevice()
{
    const int id = GetDeviceIdFromDeviceList(m_DeviceName);
    if (id == -1)
        return false;
    m_CaptureData.reset(new WebCamCaptureController());
    // The requested rate loses its fraction here: 29.97 is passed as 29.
    m_IsCreated = m_CaptureData->InitCapture(id, m_RequestedWidth, m_RequestedHeight, int(m_RequestedFPS), m_IsReadable);
    if (!m_IsCreated)
        ReleaseController();
    return m_IsCreated;
}

void WebCamTexture::Create()
{
    if (!m_IsCreated)
        OpenDevice();
}

void WebCamTexture::Play()
{
    if (!m_IsCreated)
        OpenDevice();
    // A failed start closes the device again, so the next Play opens it anew instead of starting a
    // dead session.
    if (m_IsCreated && !m_CaptureData->Start())
        Stop();
    // Without a device it counts as playing; the reason was logged.
    m_IsPlaying = true;
}

void WebCamTexture::Pause()
{
    // The controller stays open, so the next Play only has to start it again.
    if (m_IsCreated)
        m_CaptureData->Pause();
    m_IsPlaying = false;
}

void WebCamTexture::ReleaseController()
{
    // Capture is stopped before the controller is destroyed. Also runs after a failed open and
    // from the destructor, when there may be no controller.
    if (m_CaptureData != nullptr)
        m_CaptureData->Stop();
    m_CaptureData.reset();
    m_IsCreated = false;
}

void WebCamTexture::Stop()
{
    if (m_IsCreated)
    {
        // The controller goes first because it was given a pointer to the image buffer that
        // ReleaseVideoMemory frees.
        ReleaseController();
        ReleaseVideoMemory();
    }
    m_IsPlaying = false;
}

void WebCamTexture::Update()
{
    PROFILER_AUTO(gWebCamUpdateMarker);
    if (m_CaptureData == nullptr)
        return;
    // The capture queue waits while the image is sized and uploaded.
    std::lock_guard<std::mutex> lock(m_CaptureData->GetImageMutex());
    if (!m_CaptureData->IsUpdated())
        return;
    PROFILER_AUTO(gWebCamUploadMarker);
    if (!m_CaptureData->HasTexture())
    {
        InitVideoMemory(m_CaptureData->GetFrameWidth(), m_CaptureData->GetFrameHeight());
        // Hands the new buffer to the controller while the image mutex is already held, so the
        // capture queue can't see a half-made image.
        m_CaptureData->SetTextureLocked(GetImageBuffer(), GetDataWidth(), GetDataHeight());
    }
    UploadTextureData();
    m_CaptureData->ClearUpdated();
}

// Does nothing without a controller. The controller must not be released between this call and
// UnlockImageBuffer, or the two no longer match.
void WebCamTexture::LockImageBuffer() const
{
    if (m_CaptureData != nullptr)
        m_CaptureData->GetImageMutex().lock();
}

void WebCamTexture::UnlockImageBuffer() const
{
    if (m_CaptureData != nullptr)
        m_CaptureData->GetImageMutex().unlock();
}

NORVO_DEFINE_CLASS_REGISTRATION(WebCamTexture)
