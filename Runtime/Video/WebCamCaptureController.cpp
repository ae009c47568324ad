/*
 * Takes a capture session from opening to teardown. InitCapture has to succeed before Start finds
 * a session and a queue, and Stop drops both, so capturing again needs another InitCapture. Frames
 * reach OnFrame through the queue, and the mutex guards the image pointer, the sizes and the
 * updated flag shared with the main thread.
 */
#include "Runtime/Video/WebCamCaptureController.h"
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

const WebCamCaptureSize kWebCamCaptureSizes[6] = {{192, 144}, {320, 240}, {480, 360}, {640, 480}, {960, 540}, {1280, 720}};

WebCamCaptureController::WebCamCaptureController() = default;

WebCamCaptureController::~WebCamCaptureController()
{
    Stop();
}

int WebCamCaptureController::ChooseFrameRateRange(const std::vector<VideoCaptureFrameRateRange>& ranges, float requested)
{
    int chosen = -1;
    float best = std::numeric_limits<float>::infinity();
    for (size_t i = 0; i < ranges.size(); ++i)
    {
        // The distance is zero inside a range. For 18 with ranges 1-15 and 20-30 the distances are
        // 3 and 2, so index 1 wins; a tie keeps the earlier range. The inner max is needed because
        // std::clamp is undefined when the upper bound is below the lower.
        const float clamped = std::clamp(requested, ranges[i].minFrameRate, std::max(ranges[i].minFrameRate, ranges[i].maxFrameRate));
        const float distance = std::fabs(requested - clamped);
        if (distance < best)
        {
            best = distance;
            chosen = int(i);
        }
    }
    return chosen;
}

bool WebCamCaptureController::InitCapture(int deviceIndex, int width, int, int fps, bool)
{
    std::lock_guard<std::mutex> lock(m_ImageBufferMutex);
    m_ImageBuffer = nullptr;
    m_Width = m_Height = 0;
    VideoCaptureBackend& backend = GetVideoCaptureBackend();
    const std::vector<VideoCaptureDeviceInfo> devices = backend.ListDevices();
    if (deviceIndex < 0 || deviceIndex >= int(devices.size()))
        return false;
    // A device held by another program gives no session.
    m_Session = backend.Open(deviceIndex);
    if (m_Session == nullptr)
        return false;
    const std::vector<VideoCaptureFrameRateRange>& ranges = devices[size_t(deviceIndex)].frameRateRanges;
    const int range = ChooseFrameRateRange(ranges, float(fps));
    if (range >= 0)
        m_Session->SetFrameRateRange(ranges[size_t(range)]);
    // Non-readable textures would take frames on the main queue; this
    // player keeps every webcam image readable.
    m_Queue.reset(new DispatchSerialQueue("cameraQueue"));
    // Only the width decides. If all sizes are accepted, 600 gives 640x480 (40 away, against 120
    // for 480), and 800 also stays at 640, as 960 is equally far. With -1 no size is set on the
    // session.
    const int size = ChooseCaptureSize(width, [&](int w, int h) { return m_Session->CanCaptureSize(w, h); });
    if (size >= 0)
        m_Session->SetCaptureSize(kWebCamCaptureSizes[size].width, kWebCamCaptureSizes[size].height);
    return true;
}

bool WebCamCaptureController::Start()
{
    if (m_Session == nullptr || m_Queue == nullptr)
        return false;
    return m_Session->Start(*m_Queue, [this](const VideoCaptureFrame& frame) { OnFrame(frame); });
}

void WebCamCaptureController::Pause()
{
    if (m_Session != nullptr)
        m_Session->Pause();
}

void WebCamCaptureController::Stop()
{
    // The image goes first: taking the mutex waits for a copy in progress, and later frames see
    // null. The queue is drained before it is released, because its callbacks use this object.
    SetTexture(nullptr, 0, 0);
    if (m_Session != nullptr)
        m_Session->Stop();
    // Frames already queued find no image.
    if (m_Queue != nullptr)
        m_Queue->Drain();
    m_Session.reset();
    m_Queue.reset();
}

void WebCamCaptureController::SetTexture(std::uint32_t* image, int width, int height)
{
    std::lock_guard<std::mutex> lock(m_ImageBufferMutex);
    SetTextureLocked(image, width, height);
}

void WebCamCaptureController::SetTextureLocked(std::uint32_t* image, int width, int height)
{
    // The image is borrowed, so its owner must keep it alive until it is replaced or cleared here.
    m_ImageBuffer = image;
    m_ImageWidth = image != nullptr ? width : 0;
    m_ImageHeight = image != nullptr ? height : 0;
}

void WebCamCaptureController::OnFrame(const VideoCaptureFrame& frame)
{
    std::lock_guard<std::mutex> lock(m_ImageBufferMutex);
    m_Width = std::max(frame.width, 0);
    m_Height = std::max(frame.height, 0);
    if (m_ImageBuffer != nullptr && frame.bgra != nullptr && frame.rowBytes >= 0)
    {
        // A frame of another size than the image copies what fits.
        const int rows = std::min(m_Height, m_ImageHeight);
        // The stride also limits the copy, so a row never reads past its own bytes. A 640x480
        // frame into a 320x240 image copies 240 rows of 1280 bytes: image row 0 comes from frame
        // row 479, row 239 from frame row 240.
        const size_t rowBytes = size_t(std::min({m_Width, m_ImageWidth, frame.rowBytes / 4})) * 4;
        for (int r = 0; r < rows; ++r)
            std::memcpy(m_ImageBuffer + size_t(r) * size_t(m_ImageWidth), frame.bgra + size_t(m_Height - 1 - r) * size_t(frame.rowBytes),
                        rowBytes);
    }
    // Set even when nothing was copied, so the main thread learns the frame size before it has
    // supplied an image.
    m_IsUpdated = true;
}
