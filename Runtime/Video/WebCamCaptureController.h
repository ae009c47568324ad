#pragma once
// One open capture device for a webcam texture: it chooses the frame-rate
// range and capture size, receives frames on the serial queue "cameraQueue"
// and copies each, upside down, into the texture's image under its mutex.
// The main thread takes the same mutex to size and upload the image.
#include "Platform/Dispatch/DispatchSerialQueue.h"
#include "Platform/VideoCapture/VideoCapture.h"
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <mutex>

struct WebCamCaptureSize
{
    int width;
    int height;
};

// The capture sizes tried, smallest first.
extern const WebCamCaptureSize kWebCamCaptureSizes[6];

class WebCamCaptureController
{
public:
    WebCamCaptureController();
    ~WebCamCaptureController();

    // Opens device `deviceIndex` of the back end's list; false when it cannot.
    bool InitCapture(int deviceIndex, int width, int height, int fps, bool readable);
    bool Start();
    void Pause();
    // No frame is written after it returns.
    void Stop();

    // The image frames are copied into (null: frames only report their size).
    void SetTexture(std::uint32_t* image, int width, int height);
    // The same with the mutex already held.
    void SetTextureLocked(std::uint32_t* image, int width, int height);
    bool HasTexture() const { return m_ImageBuffer != nullptr; }

    std::mutex& GetImageMutex() { return m_ImageBufferMutex; }
    // Read with the mutex held.
    int GetFrameWidth() const { return m_Width; }
    int GetFrameHeight() const { return m_Height; }
    bool IsUpdated() const { return m_IsUpdated; }
    void ClearUpdated() { m_IsUpdated = false; }

    // Choices shared with tests: the first range closest to the requested
    // rate (-1 without ranges), and the size index closest in width that
    // `accepts` takes (-1 when none).
    static int ChooseFrameRateRange(const std::vector<VideoCaptureFrameRateRange>& ranges, float requested);
    template<class Accepts>
    static int ChooseCaptureSize(int requestedWidth, Accepts accepts)
    {
        int best = -1;
        for (int i = 0; i < 6; ++i)
        {
            const bool considered = best < 0 || std::abs(kWebCamCaptureSizes[i].width - requestedWidth) <
                                                    std::abs(kWebCamCaptureSizes[best].width - requestedWidth);
            if (considered && accepts(kWebCamCaptureSizes[i].width, kWebCamCaptureSizes[i].height))
                best = i;
        }
        return best;
    }

private:
    void OnFrame(const VideoCaptureFrame& frame);

    std::unique_ptr<VideoCaptureSession> m_Session;
    std::unique_ptr<DispatchSerialQueue> m_Queue;
    std::mutex m_ImageBufferMutex;
    std::uint32_t* m_ImageBuffer = nullptr;
    int m_ImageWidth = 0;
    int m_ImageHeight = 0;
    int m_Width = 0;
    int m_Height = 0;
    bool m_IsUpdated = false;
};
